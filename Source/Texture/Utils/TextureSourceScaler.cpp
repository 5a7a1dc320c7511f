/*
 * Resamples uncompressed pixel blocks in 16.16 fixed point and uses that to build a resized copy
 * of a texture source. BuildResized picks each mip level's sizes and calls
 * TextureLayerScaler::Prepare to derive per-channel byte offsets and masks, then Rescale for every
 * layer. Rescale chooses masked channel access, whole-byte access, or a byte-only enlarging path.
 * Rows are first scaled horizontally into u32 temporary rows, four values per pixel with each
 * value at the top of its u32. They are then combined vertically, by linear blending when
 * enlarging or by weighted box sums when reducing. Rows with multi-byte number groups are read
 * through a big-endian copy.
 */
#include "Source/Texture/Utils/TextureSourceScaler.h"

#include <algorithm>
#include <cstring>

#include "Source/Texture/Utils/TextureConverter.h"

namespace Ombrel
{

u32 NEXT_POWER(u32 v)
{
    // Above 2^31 no u32 power of two is at or above v, so 0 is returned; otherwise 5 gives 8 and 8
    // gives 8.
    if (v == 0 || v > 0x80000000u)
        return 0;
    u32 p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

u32 PREV_POWER(u32 v)
{
    u32 p = 1;
    // Comparing with v / 2 keeps p from overflowing: for 5, p goes 1, 2, 4 and stops since 4 > 2;
    // 0 and 1 both give 1.
    while (p <= v / 2)
        p <<= 1;
    return p;
}

bool ResizeTarget(u32 method, u32 srcWidth, u32 srcHeight, u32 newWidth, u32 newHeight, u32& width, u32& height)
{
    if (method == TextureSourceScaler::RM_PREV_POW2)
    {
        width = PREV_POWER(srcWidth);
        height = PREV_POWER(srcHeight);
    }
    else if (method == TextureSourceScaler::RM_SPECIFIED)
    {
        width = newWidth;
        height = newHeight;
    }
    else
    {
        // Any method other than the two above rounds each side up to a power of two.
        width = NEXT_POWER(srcWidth);
        height = NEXT_POWER(srcHeight);
    }
    // The format stores 16-bit sizes: NEXT_POWER(40000) is 65536, which fails here.
    return width <= 0xFFFF && height <= 0xFFFF;
}

// ---------------------------------------------------------------------------------------

TextureLayerScaler::TextureLayerScaler()
    : m_srcWidth(0), m_srcHeight(0), m_dstWidth(0), m_dstHeight(0), m_bytesPerPixel(0)
{
    std::memset(m_chnlManip, 0, sizeof(m_chnlManip));
}

bool TextureLayerScaler::Prepare(const TextureInfo::DataInfo& format, u32 srcWidth, u32 srcHeight, u32 dstWidth,
                                 u32 dstHeight)
{
    m_fmt = format;
    m_srcWidth = srcWidth;
    m_srcHeight = srcHeight;
    m_dstWidth = dstWidth;
    m_dstHeight = dstHeight;
    const u32 bits = format.GetBitsPerPixel();
    // Set before the checks, so GetBytesPerPixel reports the format's size even when Prepare
    // refuses it.
    m_bytesPerPixel = bits / 8;
    if (format.IsCompressed() || bits == 0 || bits % 8 != 0)
        return false;

    // Channels 0 to 3 are laid end to end from bit 0, each starting where the previous ended; p is
    // the running bit position, and bits count from the most significant bit of each byte.
    u32 p = 0;
    u8 tail = 0;
    for (u32 c = 0; c < 4; ++c)
    {
        ChannelManipInfo& info = m_chnlManip[c];
        const u32 end = p + format.channelInfo[c].Bits;
        // For 5-6-5: channel 0 is byte 0 with mask 0xF8, channel 1 spans bytes 0 and 1 with masks
        // 0x07 and 0xE0, channel 2 is byte 1 with mask 0x1F, and channel 3 takes 0 bytes.
        const u32 numBytes = (end + 7) / 8 - p / 8;
        if (numBytes > 4)
            return false;
        info.numBytes = (u8)numBytes;
        info.byteOffset = (u8)(p / 8);
        std::memset(info.mask, 0, sizeof(info.mask));
        if (numBytes > 0)
        {
            // The first byte excludes the bits that the previous channel's tail holds in the byte
            // they share.
            info.mask[0] = (u8)~tail;
            for (u32 i = 1; i < numBytes; ++i)
                info.mask[i] = 0xFF;
        }
        // tail marks this channel's bits in its last byte; 0 when the channel ends on a byte
        // boundary, so the next channel starts on a fresh byte.
        tail = (end % 8) == 0 ? 0 : (u8)(0xFF << (8 - end % 8));
        if (tail != 0 && numBytes > 0)
            info.mask[numBytes - 1] &= tail;
        p = end;
    }
    AllocBuffers();
    return true;
}

void TextureLayerScaler::AllocBuffers()
{
    // One more row for the enlarging byte path's blend.
    const size_t rows = (size_t)(TEMP_ROW_COUNT + 1) * m_dstWidth * 4;
    // Three rows of dstWidth pixels, four u32 values each. The buffers only grow, so a scaler
    // reused across mip levels keeps its largest allocation.
    if (m_tempRows.size() < rows)
        m_tempRows.resize(rows);
    // The swap buffer holds exactly one source row.
    const size_t rowBytes = (size_t)m_srcWidth * m_bytesPerPixel;
    if (m_bigEndianTempBuff.size() < rowBytes)
        m_bigEndianTempBuff.resize(rowBytes);
}

// The channel's bytes, masked, assembled most significant first and moved to the top
// of a u32: other channels' bits are 0 and the value keeps its place in the window.
u32 TextureLayerScaler::ExtractValue(const u8* pixel, u32 channel) const
{
    const ChannelManipInfo& info = m_chnlManip[channel];
    if (info.numBytes == 0)
        return 0;
    u32 v = 0;
    for (u32 i = 0; i < info.numBytes; ++i)
        v = (v << 8) | (pixel[info.byteOffset + i] & info.mask[i]);
    // For 5-6-5 channel 1 with bytes 0xAB, 0xCD: (0x03 << 8 | 0xC0) << 16 = 0x03C00000.
    return info.numBytes == 4 ? v : v << (32 - 8 * info.numBytes);
}

void TextureLayerScaler::WriteValue(u32 value, u8* pixel, u32 channel) const
{
    const ChannelManipInfo& info = m_chnlManip[channel];
    if (info.numBytes == 0)
        return;
    // Undoes ExtractValue's shift. Bits outside the masks keep their value in the target, so
    // channels sharing a byte are written independently.
    if (info.numBytes < 4)
        value >>= 32 - 8 * info.numBytes;
    for (u32 i = 0; i < info.numBytes; ++i)
    {
        const u8 b = (u8)(value >> (8 * (info.numBytes - 1 - i)));
        u8& target = pixel[info.byteOffset + i];
        target = (u8)((target & ~info.mask[i]) | (b & info.mask[i]));
    }
}

// Channels read and written through their masks: any layout Prepare accepts.
struct TextureLayerScaler::MaskedChannels
{
    const TextureLayerScaler& scaler;
    u32 Extract(const u8* pixel, u32 channel) const { return scaler.ExtractValue(pixel, channel); }
    void Write(u32 value, u8* pixel, u32 channel) const { scaler.WriteValue(value, pixel, channel); }
};

// Channels that are each one whole byte or absent (8-bit RGBA, RGB, luminance, alpha):
// the masked forms reduce to a byte at the top of the u32 and back.
struct TextureLayerScaler::ByteChannels
{
    u8 offset[4];
    bool present[4];

    // False when some channel is not a whole single byte.
    bool From(const ChannelManipInfo (&info)[4])
    {
        for (u32 c = 0; c < 4; ++c)
        {
            present[c] = info[c].numBytes != 0;
            offset[c] = info[c].byteOffset;
            if (present[c] && (info[c].numBytes != 1 || info[c].mask[0] != 0xFF))
                return false;
        }
        return true;
    }
    u32 Extract(const u8* pixel, u32 channel) const
    {
        return present[channel] ? (u32)pixel[offset[channel]] << 24 : 0;
    }
    void Write(u32 value, u8* pixel, u32 channel) const
    {
        if (present[channel])
            pixel[offset[channel]] = (u8)(value >> 24);
    }
};

const u8* TextureLayerScaler::SrcRowToBigEndian(const u8* row)
{
    // With at most one number group the row is read in place. Otherwise it is swapped into the
    // one-row buffer, which the next call overwrites, so each returned row must be used before the
    // next call.
    if (m_fmt.numberFmt.GetNumGroups() <= 1)
        return row;
    SwapBetweenBigEndian(m_bigEndianTempBuff.data(), row, m_srcWidth * m_bytesPerPixel, m_fmt.numberFmt);
    return m_bigEndianTempBuff.data();
}

template <typename Channels>
void TextureLayerScaler::ScaleRow(const Channels& channels, const u8* srcRow, u32* out) const
{
    const u32 bpp = m_bytesPerPixel;
    if (m_srcWidth == m_dstWidth)
    {
        for (u32 x = 0; x < m_dstWidth; ++x)
            for (u32 c = 0; c < 4; ++c)
                out[x * 4 + c] = channels.Extract(srcRow + x * bpp, c);
        return;
    }
    // step is source pixels per output pixel in 16.16: 3 into 4 gives 49152, that is 0.75.
    const u64 step = (u64)m_srcWidth * 65536 / m_dstWidth;
    if (m_srcWidth < m_dstWidth)
    {
        for (u32 c = 0; c < 4; ++c)
        {
            u64 left = 0;
            u64 right = channels.Extract(srcRow, c);
            for (u32 x = 0; x < m_dstWidth; ++x)
            {
                const u64 pos = x * step;
                const u64 f = pos & 0xFFFF;
                // f < step only at x = 0 or when the position has just crossed into a new source
                // pixel, so each source pixel is extracted once and the left/right pair slides
                // along. For 3 into 4 the positions are 0, 0.75, 1.5, 2.25, giving p0, p0/4 +
                // 3p1/4, (p1 + p2)/2, p2.
                if (f < step)
                {
                    left = right;
                    u64 next = (pos >> 16) + 1;
                    // Past the last source pixel, the last pixel is repeated.
                    if (next >= m_srcWidth)
                        next = m_srcWidth - 1;
                    right = channels.Extract(srcRow + next * bpp, c);
                }
                // u64 because values reach 2^32 before weighting; +0x8000 rounds to nearest.
                out[x * 4 + c] = (u32)((left * (65536 - f) + right * f + 0x8000) >> 16);
            }
        }
        return;
    }
    // Box filter: output x covers [x*step, x*step + step) in 16.16, and a partly covered first or
    // last source pixel counts by the fraction covered.
    for (u32 c = 0; c < 4; ++c)
    {
        for (u32 x = 0; x < m_dstWidth; ++x)
        {
            const u64 start = x * step;
            const u64 end = start + step;
            u64 sum = 0;
            u64 first = start >> 16;
            if ((start & 0xFFFF) != 0)
            {
                sum += ((u64)channels.Extract(srcRow + first * bpp, c) * (65536 - (start & 0xFFFF))) >> 16;
                ++first;
            }
            const u64 last = end >> 16;
            for (u64 i = first; i < last && i < m_srcWidth; ++i)
                sum += channels.Extract(srcRow + i * bpp, c);
            if ((end & 0xFFFF) != 0 && last < m_srcWidth)
                sum += ((u64)channels.Extract(srcRow + last * bpp, c) * (end & 0xFFFF)) >> 16;
            // Dividing by step averages over the box width: for 4 into 2, step is 131072, and
            // output 0 sums pixels 0 and 1 and halves the sum.
            out[x * 4 + c] = (u32)(((sum << 16) + 0x8000) / step);
        }
    }
}

// Rows when enlarging: each output row lies between two scaled source rows, with the
// weight f of the lower one; each source row is scaled once, into the two temporary rows.
template <typename Scale, typename Emit>
void TextureLayerScaler::EnlargeRows(const u8* src, Scale scale, Emit emit, u8* dst)
{
    const size_t srcStride = (size_t)m_srcWidth * m_bytesPerPixel;
    const size_t dstStride = (size_t)m_dstWidth * m_bytesPerPixel;
    u32* previous = m_tempRows.data();
    u32* current = m_tempRows.data() + (size_t)m_dstWidth * 4;
    // The same 16.16 step as ScaleRow's, over rows.
    const u64 step = (u64)m_srcHeight * 65536 / m_dstHeight;
    // The first source row is scaled before the loop; at y = 0, f is 0 < step, so it is swapped
    // into previous and row 1 is scaled into current.
    scale(SrcRowToBigEndian(src), current);
    for (u32 y = 0; y < m_dstHeight; ++y)
    {
        const u64 pos = y * step;
        const u64 f = pos & 0xFFFF;
        // A new source row is scaled only when the position crosses into one; swapping reuses the
        // two buffers instead of copying.
        if (f < step)
        {
            u32* t = previous;
            previous = current;
            current = t;
            const u64 next = (pos >> 16) + 1;
            if (next < m_srcHeight)
                scale(SrcRowToBigEndian(src + next * srcStride), current);
            else
                std::memcpy(current, previous, (size_t)m_dstWidth * 4 * sizeof(u32));
        }
        emit(previous, current, f, dst + y * dstStride);
    }
}

template <typename Channels>
void TextureLayerScaler::RescaleWith(const Channels& channels, const u8* src, u8* dst)
{
    const size_t srcStride = (size_t)m_srcWidth * m_bytesPerPixel;
    const size_t dstStride = (size_t)m_dstWidth * m_bytesPerPixel;
    // The second temporary row; the first belongs to EnlargeRows as its previous row.
    u32* current = m_tempRows.data() + (size_t)m_dstWidth * 4;
    const u32 values = m_dstWidth * 4;
    // Zeroed first because Write keeps unmasked bits, so bytes that no channel covers end up 0.
    std::memset(dst, 0, dstStride * m_dstHeight);

    if (m_srcHeight == m_dstHeight)
    {
        for (u32 y = 0; y < m_dstHeight; ++y)
        {
            ScaleRow(channels, SrcRowToBigEndian(src + y * srcStride), current);
            u8* out = dst + y * dstStride;
            for (u32 x = 0; x < m_dstWidth; ++x)
                for (u32 c = 0; c < 4; ++c)
                    channels.Write(current[x * 4 + c], out + x * m_bytesPerPixel, c);
        }
    }
    else if (m_srcHeight < m_dstHeight)
    {
        EnlargeRows(
            src, [&](const u8* row, u32* out) { ScaleRow(channels, row, out); },
            [&](const u32* previousRow, const u32* currentRow, u64 f, u8* out) {
                for (u32 x = 0; x < m_dstWidth; ++x)
                    for (u32 c = 0; c < 4; ++c)
                    {
                        const u64 a = previousRow[x * 4 + c], b = currentRow[x * 4 + c];
                        channels.Write((u32)((a * (65536 - f) + b * f + 0x8000) >> 16), out + x * m_bytesPerPixel,
                                       c);
                    }
            },
            dst);
    }
    else
    {
        // Box filter over rows, weighted like the horizontal reduction.
        const u64 step = (u64)m_srcHeight * 65536 / m_dstHeight;
        // One sum for each of the four values of every destination pixel.
        m_rowSums.assign(values, 0);
        for (u32 y = 0; y < m_dstHeight; ++y)
        {
            const u64 start = y * step;
            const u64 end = start + step;
            std::fill(m_rowSums.begin(), m_rowSums.end(), 0);
            // Each source row overlapping [start, end) adds its values weighted by the overlap,
            // 65536 for a full row. For 4 rows into 3 (step 87381), output 0 takes all of row 0
            // and a third of row 1; output 1 takes two thirds each of rows 1 and 2. A row shared
            // by two outputs is scaled again for each.
            for (u64 row = start >> 16; row < m_srcHeight && (row << 16) < end; ++row)
            {
                const u64 from = start > (row << 16) ? start : (row << 16);
                const u64 to = end < ((row + 1) << 16) ? end : ((row + 1) << 16);
                const u64 weight = to - from;
                ScaleRow(channels, SrcRowToBigEndian(src + row * srcStride), current);
                for (u32 i = 0; i < values; ++i)
                    m_rowSums[i] += weight == 65536 ? (u64)current[i] : ((u64)current[i] * weight) >> 16;
            }
            u8* out = dst + y * dstStride;
            for (u32 x = 0; x < m_dstWidth; ++x)
                for (u32 c = 0; c < 4; ++c)
                    channels.Write((u32)(((m_rowSums[x * 4 + c] << 16) + 0x8000) / step), out + x * m_bytesPerPixel, c);
        }
    }
    // Swaps the whole written block in place between big-endian and the format's number order,
    // matching the per-row swap of the source.
    SwapBetweenBigEndian(dst, (u32)(dstStride * m_dstHeight), m_fmt.numberFmt);
}

// Whole-byte channels, neither side reduced: RescaleWith's arithmetic on bytes. A column's
// linear step, (L << 24) * (65536 - f) + (R << 24) * f + 0x8000 >> 16, is exactly
// (L * (65536 - f) + R * f) << 8, and a row's step keeps the top byte of its 32-bit sum;
// the source columns and weights of each output column are worked out once.
void TextureLayerScaler::EnlargeBytes(const ByteChannels& channels, const u8* src, u8* dst)
{
    const u32 bpp = m_bytesPerPixel;
    const size_t srcStride = (size_t)m_srcWidth * bpp;
    const size_t dstStride = (size_t)m_dstWidth * bpp;
    // Kept in locals: the byte and word stores below could otherwise alias the members.
    const u32 width = m_dstWidth;
    const u32 values = width * 4;
    // Per output column: the byte offsets of the left and right source pixels, and the 16-bit
    // weight of the right one.
    std::vector<u32> columns((size_t)m_dstWidth * 3);
    u32* const left = columns.data();
    u32* const right = left + m_dstWidth;
    u32* const weight = right + m_dstWidth;
    const u64 columnStep = (u64)m_srcWidth * 65536 / m_dstWidth;
    for (u32 x = 0; x < m_dstWidth; ++x)
    {
        // Same width: weight 0, the column itself.
        const u64 pos = m_srcWidth == m_dstWidth ? (u64)x << 16 : x * columnStep;
        const u32 i = (u32)(pos >> 16);
        left[x] = i * bpp;
        // The last column pairs the last pixel with itself.
        right[x] = (i + 1 < m_srcWidth ? i + 1 : m_srcWidth - 1) * bpp;
        weight[x] = (u32)(pos & 0xFFFF);
    }
    // Bytes of no channel stay zero; when the channels cover the pixel, every byte is written.
    u32 coveredBytes = 0;
    for (u32 c = 0; c < 4; ++c)
        if (channels.present[c])
            coveredBytes |= 1u << channels.offset[c];
    // RGB in 3 bytes covers mask 0b111 and skips the clear. A 4-byte pixel with 3 channels is
    // cleared; bpp above 4 is always cleared, which also keeps the shift in range.
    if (bpp > 4 || coveredBytes != (1u << bpp) - 1)
        std::memset(dst, 0, dstStride * m_dstHeight);

    auto scaleRow = [&](const u8* row, u32* out) {
        for (u32 c = 0; c < 4; ++c)
        {
            u32* o = out + c;
            if (!channels.present[c])
            {
                for (u32 x = 0; x < width; ++x)
                    o[x * 4] = 0;
                continue;
            }
            const u8* r = row + channels.offset[c];
            for (u32 x = 0; x < width; ++x)
                o[x * 4] = (r[left[x]] * (65536 - weight[x]) + r[right[x]] * weight[x]) << 8;
        }
    };
    auto writeRow = [&](const u32* top, u8* out) {
        for (u32 c = 0; c < 4; ++c)
        {
            if (!channels.present[c])
                continue;
            const u32* v = top + c;
            u8* o = out + channels.offset[c];
            for (u32 x = 0; x < width; ++x)
                o[x * bpp] = (u8)(v[x * 4] >> 24);
        }
    };

    if (m_srcHeight == m_dstHeight)
    {
        u32* current = m_tempRows.data();
        for (u32 y = 0; y < m_dstHeight; ++y)
        {
            scaleRow(SrcRowToBigEndian(src + y * srcStride), current);
            writeRow(current, dst + y * dstStride);
        }
    }
    else
    {
        // The third temporary row, the one AllocBuffers adds, holds the blend, since EnlargeRows
        // uses the first two.
        u32* blended = m_tempRows.data() + 2 * (size_t)m_dstWidth * 4;
        EnlargeRows(
            src, scaleRow,
            [&](const u32* previousRow, const u32* currentRow, u64 f, u8* out) {
                const u32 n = values;
                for (u32 i = 0; i < n; ++i)
                    blended[i] = (u32)(((u64)previousRow[i] * (65536 - f) + (u64)currentRow[i] * f + 0x8000) >> 16);
                writeRow(blended, out);
            },
            dst);
    }
    SwapBetweenBigEndian(dst, (u32)(dstStride * m_dstHeight), m_fmt.numberFmt);
}

void TextureLayerScaler::Rescale(const u8* src, u8* dst)
{
    ByteChannels bytes;
    // Layouts that are not whole bytes go through the masks. Whole-byte layouts take the byte path
    // only when neither side shrinks, because EnlargeBytes has no box filter.
    if (!bytes.From(m_chnlManip))
        RescaleWith(MaskedChannels{*this}, src, dst);
    else if (m_srcWidth <= m_dstWidth && m_srcHeight <= m_dstHeight)
        EnlargeBytes(bytes, src, dst);
    else
        RescaleWith(bytes, src, dst);
}

void TextureLayerScaler::RescaleChannelByChannel(const u8* src, u8* dst)
{
    RescaleWith(MaskedChannels{*this}, src, dst);
}

// ---------------------------------------------------------------------------------------

TextureSourceScaler::TextureSourceScaler(const TextureSourcePtr& src, u32 newWidth, u32 newHeight)
    : ResizingTextureSource(src, newWidth, newHeight)
{
}

TextureSourceScaler::TextureSourceScaler(const TextureSourcePtr& src, ResizeMethod method)
    : ResizingTextureSource(src, method)
{
}

TextureDataBuffer* TextureSourceScaler::BuildResized(const Data* src, u32 width, u32 height)
{
    const TextureInfo::DataInfo& info = src->format;
    TextureDataBuffer* buffer = new TextureDataBuffer();
    buffer->format = info;
    buffer->format.width = (u16)width;
    buffer->format.height = (u16)height;
    bool ok = buffer->GenerateLayers();
    TextureLayerScaler scaler;
    const u32 bpp = info.GetBitsPerPixel() / 8;
    for (u32 m = 0; ok && m < info.mipmaps; ++m)
    {
        const u32 dw = MipSide(width, m), dh = MipSide(height, m);
        const u32 sw = MipSide(info.width, m), sh = MipSide(info.height, m);
        // A level that keeps its size is copied without calling Prepare, so it passes even in a
        // format Prepare refuses.
        const bool same = dw == sw && dh == sh;
        // Prepare runs again for each level because its sizes change; the scaler's buffers keep
        // the largest allocation.
        if (!same && !scaler.Prepare(info, sw, sh, dw, dh))
            ok = false;
        for (u32 l = 0; ok && l < info.layers; ++l)
        {
            u32 srcSize = 0, dstSize = 0;
            const u8* from = static_cast<const u8*>(src->GetLayer(l, m, srcSize));
            u8* to = buffer->GetLayerWritable(l, m, dstSize);
            if (from == nullptr || to == nullptr)
            {
                ok = false;
                break;
            }
            if (same)
            {
                // Copies the shorter of the two blocks.
                std::memcpy(to, from, srcSize < dstSize ? srcSize : dstSize);
                continue;
            }
            // A block shorter than its description is not read past its end.
            if ((u64)sw * sh * bpp > srcSize)
            {
                ok = false;
                break;
            }
            scaler.Rescale(from, to);
        }
    }
    if (!ok)
    {
        delete buffer;
        return nullptr;
    }
    return buffer;
}

}  // namespace Ombrel
