/*
 * Converts texels between a format's channel layout and 32-bit words, with alpha in bits 24-31
 * down to red in 0-7, magnifies those words 2x or 4x, and wraps another texture source so that
 * locking it yields the magnified copy. LoadImage and PreCache first look for a cache file, then
 * for a texture already registered under the path, and only then build an UpScaleTextureLoader
 * around the file's loader and load it. LockLayers builds the magnified data on the first of
 * nested locks and writes the cache file while holding it; UnlockLayers frees the data when the
 * last lock goes.
 */
#include "Game/Upscale/Upscaler.h"

#include <cstring>
#include <vector>

#include "Game/App/GameHelpers.h"
#include "Game/Upscale/ScaledData.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "Source/Texture/TextureLoader.h"
#include "Source/Texture/TextureManager.h"

namespace
{
using Ombrel::TextureInfo;

// Bytes beyond the texel width are not read, so a 16-bit texel leaves the top 16 bits of the value
// 0.
u32 ReadTexel(const u8* at, int bytes)
{
    u32 value = 0;
    // Little-endian texels of 1, 2 or 4 bytes, read bytewise: layers need not be aligned.
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<u32>(at[i]) << (8 * i);
    return value;
}

// A format's channel slots (alpha, blue, green, red) from its descriptions, which fill the
// texel from the top bits down. None and Luminance are not carried and take no room.
struct TexelLayout
{
    int texelBits;
    int pos[4];
    int bits[4];
};

// Walks the channel descriptions in order and gives each carried channel the bits just below the
// previous one: for descriptions listing red 5, green 6 and blue 5 bits in a 16-bit texel, red
// takes bits 11-15, green 5-10 and blue 0-4, while alpha keeps position 0 and width 0.
TexelLayout LayoutOf(const TextureInfo::PixelFormat& format)
{
    TexelLayout layout = {static_cast<int>(format.GetBitsPerPixel()), {0, 0, 0, 0}, {0, 0, 0, 0}};
    int running = layout.texelBits;
    for (const TextureInfo::ChannelDescription& channel : format.channelInfo)
    {
        int slot = -1;
        switch (channel.Type)
        {
        case TextureInfo::ChannelDescription::Alpha: slot = 0; break;
        case TextureInfo::ChannelDescription::Blue: slot = 1; break;
        case TextureInfo::ChannelDescription::Green: slot = 2; break;
        case TextureInfo::ChannelDescription::Red: slot = 3; break;
        default: break;
        }
        if (slot < 0)
            continue;
        running -= channel.Bits;
        layout.pos[slot] = running;
        layout.bits[slot] = channel.Bits;
    }
    return layout;
}

// Positions and widths in slot order alpha, blue, green, red; ExtractRawTexels produces this
// layout and IntractRawTexels consumes it.
const TexelLayout INTERMEDIATE_LAYOUT = {32, {24, 16, 8, 0}, {8, 8, 8, 8}};

// Spreads the two layouts into the flat argument list of TransformTexelBits, slots 0 to 3 in each
// group.
void Transform(const TexelLayout& from, const TexelLayout& to, const void* source, void* destination, int count)
{
    TransformTexelBits(source, destination, count, from.texelBits, from.pos[0], from.pos[1], from.pos[2], from.pos[3],
                       from.bits[0], from.bits[1], from.bits[2], from.bits[3], to.texelBits, to.pos[0], to.pos[1],
                       to.pos[2], to.pos[3], to.bits[0], to.bits[1], to.bits[2], to.bits[3]);
}
}

void TransformTexelBits(const void* source, void* destination, int count, int sourceTexelBits, int sourcePos0,
                        int sourcePos1, int sourcePos2, int sourcePos3, int sourceBits0, int sourceBits1,
                        int sourceBits2, int sourceBits3, int destTexelBits, int destPos0, int destPos1,
                        int destPos2, int destPos3, int destBits0, int destBits1, int destBits2, int destBits3)
{
    const int sourcePos[4] = {sourcePos0, sourcePos1, sourcePos2, sourcePos3};
    const int sourceBits[4] = {sourceBits0, sourceBits1, sourceBits2, sourceBits3};
    const int destPos[4] = {destPos0, destPos1, destPos2, destPos3};
    const int destBits[4] = {destBits0, destBits1, destBits2, destBits3};
    const u8* in = static_cast<const u8*>(source);
    u8* out = static_cast<u8*>(destination);
    // Whole bytes per texel, so a 24-bit source still advances 3 bytes per texel although its
    // value reads as 0.
    const int inBytes = sourceTexelBits / 8;
    const int outBytes = destTexelBits / 8;
    const bool readable = sourceTexelBits == 8 || sourceTexelBits == 16 || sourceTexelBits == 32;
    for (int i = 0; i < count; ++i)
    {
        const u32 value = readable ? ReadTexel(in, inBytes) : 0;
        in += inBytes;
        u32 result = 0;
        for (int slot = 0; slot < 4; ++slot)
        {
            const int d = destBits[slot];
            if (d == 0)
                continue;
            const int s = sourceBits[slot];
            u32 c;
            if (s != 0)
            {
                // Narrowing drops low bits. Widening multiplies by the integer ratio of the full
                // values: a 4-bit 15 times 255 / 15 = 17 gives 255, while a 5-bit 31 times 255 /
                // 31 = 8 gives 248.
                c = (value >> sourcePos[slot]) & static_cast<u32>((1ull << s) - 1);
                if (s > d)
                    c >>= (s - d);
                else if (s < d)
                    c *= static_cast<u32>(((1ull << d) - 1) / ((1ull << s) - 1));
            }
            else
            {
                // A missing channel is full when its slot has a place in the source, else 0.
                c = sourcePos[slot] != 0 ? static_cast<u32>((1ull << d) - 1) : 0;
            }
            result |= c << destPos[slot];
        }
        // Stores only the low outBytes bytes of the result, little-endian.
        for (int b = 0; b < outBytes; ++b)
            out[b] = static_cast<u8>(result >> (8 * b));
        out += outBytes;
    }
}

void ExtractRawTexels(const Ombrel::TextureInfo::DataInfo& format, int width, int height, const void* source,
                      void* destination)
{
    // Covers width x height texels and fills every channel of the 32-bit intermediate words.
    Transform(LayoutOf(format), INTERMEDIATE_LAYOUT, source, destination, width * height);
}

void IntractRawTexels(const Ombrel::TextureInfo::DataInfo& format, int width, int height, const void* source,
                      void* destination)
{
    // Converts the intermediate words back into the format's own layout, width x height texels.
    Transform(INTERMEDIATE_LAYOUT, LayoutOf(format), source, destination, width * height);
}

namespace
{
typedef ScaledData UpscaledData;

// Any type other than 2x or 4x counts as 1, and BuildUpscaledData passes such data through
// unscaled.
int ScaleFactor(UPSCALE_TYPE type)
{
    return type == UPSCALE_2X ? 2 : type == UPSCALE_4X ? 4 : 1;
}

// The magnified copy of layer 0, mip 0 of s. Compressed and mipmapped textures, texel
// widths the conversion cannot read, layers shorter than their texels, and sizes that
// would not fit the format's 16-bit fields are passed through at their own size.
UpscaledData* BuildUpscaledData(const Ombrel::TextureSource::Data& s, UPSCALE_TYPE type)
{
    // The copy starts with the source's format as one layer and one mipmap; only width, height and
    // the buffer change below.
    UpscaledData* data = new UpscaledData(s);
    u32 size = 0;
    const u8* layer = ScaledCache::FirstLayer(s, size);
    const int f = ScaleFactor(type);
    const u32 bpp = s.format.GetBitsPerPixel();
    const u32 w = s.format.width;
    const u32 h = s.format.height;
    // For example, a 300 x 200 layer at 4x becomes 1200 x 800, which fits; a 20000-wide layer at
    // 4x would be 80000 wide and is passed through.
    const bool scalable = !s.format.IsCompressed() && s.format.mipmaps <= 1 && f > 1 &&
                          ScaledCache::HoldsAllTexels(s, layer, size) &&
                          (bpp == 8 || bpp == 16 || bpp == 32) && w * f <= 0xFFFF && h * f <= 0xFFFF;
    if (!scalable)
    {
        // Layer 0 is passed through as read; a null layer gives an empty buffer of size 0.
        data->CopyBuffer(layer, size);
        return data;
    }
    const u32 wf = w * f;
    const u32 hf = h * f;
    data->format.width = static_cast<u16>(wf);
    data->format.height = static_cast<u16>(hf);
    // Texel count after magnification, in size_t; 256 x 128 at 2x gives 512 x 256 = 131072.
    const size_t count = static_cast<size_t>(wf) * hf;
    if (bpp == 32)
    {
        // The words go in as stored, whatever their channel order.
        std::vector<u32> source(static_cast<size_t>(w) * h);
        if (!source.empty())
            std::memcpy(source.data(), layer, source.size() * 4);
        // One spare byte follows the words; the recorded size covers only count x 4 bytes.
        u8* buffer = new u8[count * 4 + 1];
        UpScaleTextureLoader::UpScale(source.data(), reinterpret_cast<u32*>(buffer), w, h, type);
        data->SetBuffer(buffer, static_cast<u32>(count * 4));
        return data;
    }
    // This one buffer is used twice: first for the unmagnified intermediate words, then for the
    // magnified texels re-packed with 16 trailing bytes. (count + 4) x 4 bytes covers both,
    // because here bpp is 8 or 16, so the texels take at most count x 2 bytes.
    u8* work = new u8[(count + 4) * 4];
    ExtractRawTexels(s.format, w, h, layer, work);
    // The magnifier writes count words here, at the scaled width and height.
    u32* magnified = new u32[count + 1];
    UpScaleTextureLoader::UpScale(reinterpret_cast<const u32*>(work), magnified, w, h, type);
    // Re-packs the magnified words, at the scaled size, into the source's own layout, overwriting
    // the intermediate words.
    IntractRawTexels(s.format, wf, hf, magnified, work);
    delete[] magnified;
    // The layer counts 16 bytes after the texels; they mean nothing and are zeroed.
    const size_t texelBytes = count * bpp / 8;
    std::memset(work + texelBytes, 0, 16);
    data->SetBuffer(work, static_cast<u32>(texelBytes + 16));
    return data;
}

// Screens that get magnified textures are tablet-sized, high-density or both.
bool MagnifyingDisplay()
{
    return IsiPadResolution() || IsDeviceRetinaDisplay();
}

UPSCALE_TYPE DisplayScale()
{
    // Matches the scale LoadImage(path) picks, so the file PreCache writes is the one that load
    // reads.
    return IsiPadResolution() && IsDeviceRetinaDisplay() ? UPSCALE_4X : UPSCALE_2X;
}
}

UpScaleTextureLoader::UpScaleTextureLoader(const Ombrel::SmartPtr<Ombrel::TextureSource>& source,
                                           const Ombrel::AsciiString& cachePath, UPSCALE_TYPE type)
    : m_source(source), m_data(nullptr), m_lockCount(0), m_type(type), m_cachePath(cachePath)
{
}

UpScaleTextureLoader::~UpScaleTextureLoader()
{
    delete m_data;
}

Ombrel::Texture2DPtr UpScaleTextureLoader::LoadImage(const Ombrel::AsciiString& path)
{
    // Asks the display for both answers and defers to the bool form.
    return LoadImage(path, IsiPadResolution(), IsDeviceRetinaDisplay());
}

Ombrel::Texture2DPtr UpScaleTextureLoader::LoadImage(const Ombrel::AsciiString& path, bool tabletSized,
                                                     bool highDensity)
{
    if (!tabletSized && !highDensity)
        return Ombrel::Simple2DSystem::LoadImage(path.c_str());
    return LoadMagnified(path, tabletSized && highDensity ? UPSCALE_4X : UPSCALE_2X);
}

Ombrel::Texture2DPtr UpScaleTextureLoader::LoadImage(const Ombrel::AsciiString& path, UPSCALE_TYPE type)
{
    // The caller picks the scale, but it is used only on a magnifying display.
    if (!MagnifyingDisplay())
        return Ombrel::Simple2DSystem::LoadImage(path.c_str());
    return LoadMagnified(path, type);
}

Ombrel::Texture2DPtr UpScaleTextureLoader::LoadMagnified(const Ombrel::AsciiString& path, UPSCALE_TYPE type)
{
    const Ombrel::AsciiString cachePath = GetCacheFilePath(path);
    // A cached file is already magnified and is loaded as a plain image.
    if (Ombrel::File::Exists(cachePath.c_str(), ScaledCache::FileSystemHash()))
        return Ombrel::Simple2DSystem::LoadImage(cachePath.c_str());
    // Whatever is registered under the path already, plain or not.
    Ombrel::TexturePtr registered = Ombrel::TextureManager::GetInstance().Find(path.c_str());
    if (registered)
        return registered;
    // A path with no loader yields an empty texture pointer.
    Ombrel::SmartPtr<Ombrel::TextureSource> loader = Ombrel::TextureLoader::CreateLoader(path);
    if (!loader)
        return Ombrel::Texture2DPtr();
    // The wrapper carries the cache path, so its first lock writes the cache file.
    Ombrel::SmartPtr<Ombrel::TextureSource> source(new UpScaleTextureLoader(loader, cachePath, type));
    return Ombrel::Texture::Load(source, Ombrel::Texture::P2RM_SCALE);
}

bool UpScaleTextureLoader::PreCache(const Ombrel::AsciiString& path)
{
    return PreCache(path, DisplayScale());
}

bool UpScaleTextureLoader::PreCache(const Ombrel::AsciiString& path, UPSCALE_TYPE type)
{
    // Nothing is cached on a display that is not magnified, and false is returned.
    if (!MagnifyingDisplay())
        return false;
    const Ombrel::AsciiString cachePath = GetCacheFilePath(path);
    if (Ombrel::File::Exists(cachePath.c_str(), ScaledCache::FileSystemHash()))
        return true;
    Ombrel::SmartPtr<Ombrel::TextureSource> loader = Ombrel::TextureLoader::CreateLoader(path);
    if (!loader)
        return false;
    Ombrel::SmartPtr<Ombrel::TextureSource> source(new UpScaleTextureLoader(loader, cachePath, type));
    // The cache file written on the way is what counts; the texture goes at once.
    return static_cast<bool>(Ombrel::Texture::Load(source, Ombrel::Texture::P2RM_SCALE));
}

// For example, "textures/a.tex" maps to "upscaled_textures/textures/a.tex"; the callers apply the
// cache file-system hash when they check or open it.
Ombrel::AsciiString UpScaleTextureLoader::GetCacheFilePath(const Ombrel::AsciiString& path)
{
    return Ombrel::AsciiString("upscaled_textures/") + path;
}

void UpScaleTextureLoader::UpScale(const u32* source, u32* destination, int width, int height, UPSCALE_TYPE type)
{
    // The magnifier's tables are set up once, on the first call; the flag is a plain static bool.
    static bool s_initialised = false;
    if (!s_initialised)
    {
        QWX_Init();
        s_initialised = true;
    }
    QWX_Upscale(source, destination, width, height, type);
}

const Ombrel::TextureSource::Data* UpScaleTextureLoader::LockLayers()
{
    // Nested locks share one magnified copy.
    if (++m_lockCount > 1)
        return m_data;
    Ombrel::TextureSource::AutoLock lock(m_source);
    if (!lock)
    {
        // A failed source lock resets the count to 0, so the next lock tries again.
        m_lockCount = 0;
        return nullptr;
    }
    m_data = BuildUpscaledData(*lock, m_type);
    // The writer locks this source once more and gets the same data.
    ScaledCache::Write(m_cachePath, this);
    return m_data;
}

void UpScaleTextureLoader::UnlockLayers(const Data* data)
{
    // Unlocks that pass other data, or that come while no lock is held, are ignored.
    if (data != m_data || m_lockCount <= 0)
        return;
    if (--m_lockCount == 0)
    {
        // The last unlock frees the magnified copy; a later lock builds it again and writes the
        // cache file again.
        delete m_data;
        m_data = nullptr;
    }
}

// Both the hash and the debug name come from the wrapped source.
u32 UpScaleTextureLoader::GetHash()
{
    return m_source->GetHash();
}

Ombrel::AsciiString UpScaleTextureLoader::Debug_ToString()
{
    return Ombrel::AsciiString("(UpScaleTextureLoader)") + m_source->Debug_ToString();
}
