#pragma once
// A texture source that presents another source resized, by default to the next powers
// of two; and the resampler of one block of pixels it is built on.

#include <vector>

#include "Source/Texture/TextureDataBuffer.h"
#include "Source/Texture/Utils/ResizingTextureSource.h"

namespace Ombrel
{

// Smallest power of two at or above v (0 gives 0, and so does a v above 2^31).
u32 NEXT_POWER(u32 v);
// Largest power of two at or below v (0 gives 1).
u32 PREV_POWER(u32 v);

// Resamples blocks of one format in 16.16 fixed point, channel by channel: linear
// interpolation when enlarging, a box filter with fractional edge weights when reducing.
class TextureLayerScaler
{
public:
    struct ChannelManipInfo
    {
        u8 numBytes;
        u8 byteOffset;
        u8 mask[4];
    };

    enum
    {
        TEMP_ROW_COUNT = 2
    };

    TextureLayerScaler();

    // False when the format cannot be resampled: compressed, not whole bytes per pixel,
    // or a channel touching more than four bytes.
    bool Prepare(const TextureInfo::DataInfo& format, u32 srcWidth, u32 srcHeight, u32 dstWidth, u32 dstHeight);
    // Rows are packed: stride = bytes per pixel x width.
    void Rescale(const u8* src, u8* dst);
    // The same result, each channel always taken apart through its bit masks (Rescale does
    // so only for channels that are not whole single bytes).
    void RescaleChannelByChannel(const u8* src, u8* dst);

    u32 GetBytesPerPixel() const { return m_bytesPerPixel; }

private:
    struct MaskedChannels;
    struct ByteChannels;

    u32 ExtractValue(const u8* pixel, u32 channel) const;
    void WriteValue(u32 value, u8* pixel, u32 channel) const;
    const u8* SrcRowToBigEndian(const u8* row);
    template <typename Channels>
    void RescaleWith(const Channels& channels, const u8* src, u8* dst);
    template <typename Channels>
    void ScaleRow(const Channels& channels, const u8* srcRow, u32* out) const;
    template <typename Scale, typename Emit>
    void EnlargeRows(const u8* src, Scale scale, Emit emit, u8* dst);
    void EnlargeBytes(const ByteChannels& channels, const u8* src, u8* dst);
    void AllocBuffers();

    TextureInfo::DataInfo m_fmt;
    u32 m_srcWidth, m_srcHeight, m_dstWidth, m_dstHeight;
    ChannelManipInfo m_chnlManip[4];
    u32 m_bytesPerPixel;
    std::vector<u32> m_tempRows;
    std::vector<u8> m_bigEndianTempBuff;
    std::vector<u64> m_rowSums;
};

class TextureSourceScaler : public ResizingTextureSource
{
public:
    TextureSourceScaler(const TextureSourcePtr& src, u32 newWidth, u32 newHeight);
    TextureSourceScaler(const TextureSourcePtr& src, ResizeMethod method);

protected:
    TextureDataBuffer* BuildResized(const Data* src, u32 width, u32 height) override;
};

// Target size for a resize method; false when it does not fit the 16-bit sizes.
bool ResizeTarget(u32 method, u32 srcWidth, u32 srcHeight, u32 newWidth, u32 newHeight, u32& width, u32& height);

}  // namespace Ombrel
