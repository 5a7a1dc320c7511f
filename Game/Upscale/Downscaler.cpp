/*
 * Reduces textures by an integer factor and caches the result on disk. LoadImage registers a
 * DownScaleTextureLoader under the reduced name. The first LockLayers locks the cache file's
 * loader if it can; otherwise it locks the wrapped source, builds the copy with
 * BuildDownscaledData and DownScaleRGB, and writes the cache. Nested locks share one m_data, and
 * m_cacheSource decides who owns it: when it is set, the cache loader holds the data and is
 * unlocked, and otherwise this object deletes it.
 */
#include "Game/Upscale/Downscaler.h"

#include <cstring>
#include <vector>

#include "Game/Upscale/ScaledData.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "Source/Texture/TextureLoader.h"
#include "Source/Texture/TextureManager.h"

namespace
{
typedef ScaledData DownscaledData;

// 32-bit texels with alpha in the top byte and three 8-bit colour channels below it.
bool Reducible(const Ombrel::TextureInfo::PixelFormat& format)
{
    return !format.IsCompressed() && format.GetBitsPerPixel() == 32 &&
           format.channelInfo[0].Type == Ombrel::TextureInfo::ChannelDescription::Alpha &&
           format.channelInfo[1].Bits == 8 && format.channelInfo[2].Bits == 8 && format.channelInfo[3].Bits == 8;
}

// The reduced copy of layer 0, mip 0 of s. Other formats, layers shorter than their
// texels and textures narrower or lower than the factor are kept as they are.
DownscaledData* BuildDownscaledData(const Ombrel::TextureSource::Data& s, int factor)
{
    DownscaledData* data = new DownscaledData(s);
    u32 size = 0;
    const u8* layer = ScaledCache::FirstLayer(s, size);
    const int w = s.format.width;
    const int h = s.format.height;
    // A factor of 0 or below gives 0 and so takes the copied path. For 101 x 61 at factor 4 the
    // result is 25 x 15, a 1500-byte buffer, and DownScaleRGB never reads the last column and row.
    const int rw = factor > 0 ? w / factor : 0;
    const int rh = factor > 0 ? h / factor : 0;
    if (!Reducible(s.format) || !ScaledCache::HoldsAllTexels(s, layer, size) || rw == 0 || rh == 0)
    {
        data->CopyBuffer(layer, size);
        return data;
    }
    // Copying into 32-bit words lets DownScaleRGB read whole texels from a u32 array instead of
    // the byte layer.
    std::vector<u32> source(static_cast<size_t>(w) * h);
    std::memcpy(source.data(), layer, source.size() * 4);
    const size_t count = static_cast<size_t>(rw) * rh;
    u8* buffer = new u8[count * 4];
    DownScaleTextureLoader::DownScaleRGB(reinterpret_cast<u32*>(buffer), source.data(), rw, rh, w, h, factor);
    data->format.width = static_cast<u16>(rw);
    data->format.height = static_cast<u16>(rh);
    data->SetBuffer(buffer, static_cast<u32>(count * 4));
    return data;
}
}

DownScaleTextureLoader::DownScaleTextureLoader(const Ombrel::SmartPtr<Ombrel::TextureSource>& source, int factor,
                                               const Ombrel::AsciiString& name)
    : m_source(source), m_data(nullptr), m_lockCount(0), m_factor(factor), m_cachePath(name)
{
}

DownScaleTextureLoader::~DownScaleTextureLoader()
{
    // With m_cacheSource set, m_data came from the cache file's loader and goes back to it;
    // otherwise it was built here.
    if (m_cacheSource)
    {
        if (m_data)
            m_cacheSource->UnlockLayers(m_data);
    }
    else
    {
        delete m_data;
    }
}

Ombrel::Texture2DPtr DownScaleTextureLoader::LoadImage(const Ombrel::AsciiString& path, bool enable, int factor)
{
    if (!enable || factor <= 1)
        return Ombrel::Simple2DSystem::LoadImage(path.c_str());
    // Each factor gets its own directory, named with one character computed from the factor; the
    // full name is also the cache path.
    Ombrel::AsciiString name("downscaled_textures_");
    name = name + static_cast<char>(48 + factor);
    name = name + '/';
    name = name + path;
    Ombrel::TextureManager& textures = Ombrel::TextureManager::GetInstance();
    Ombrel::TexturePtr reduced = textures.Find(name.c_str());
    if (reduced)
        return reduced;
    // A plain texture already loaded is used unreduced.
    Ombrel::TexturePtr plain = textures.Find(path.c_str());
    if (plain)
        return plain;
    Ombrel::SmartPtr<Ombrel::TextureSource> loader = Ombrel::TextureLoader::CreateLoader(path);
    if (!loader)
        return Ombrel::Texture2DPtr();
    Ombrel::SmartPtr<Ombrel::TextureSource> source(new DownScaleTextureLoader(loader, factor, name));
    return textures.Load(name.c_str(), source);
}

void DownScaleTextureLoader::DownScaleRGB(u32* destination, const u32* source, int destWidth, int destHeight,
                                          int sourceWidth, int, int factor)
{
    // Output (x, y) reads the factor x factor block that starts at source column x * factor and
    // row y * factor.
    const u32 area = static_cast<u32>(factor * factor);
    for (int y = 0; y < destHeight; ++y)
    {
        for (int x = 0; x < destWidth; ++x)
        {
            u32 sum0 = 0, sum8 = 0, sum16 = 0, alpha = 0;
            for (int by = 0; by < factor; ++by)
            {
                const u32* row = source + static_cast<size_t>(y * factor + by) * sourceWidth + x * factor;
                for (int bx = 0; bx < factor; ++bx)
                {
                    const u32 texel = row[bx];
                    sum0 += texel & 0xFF;
                    sum8 += (texel >> 8) & 0xFF;
                    sum16 += (texel >> 16) & 0xFF;
                    // Alpha is the block's maximum, so alphas 0, 0, 255 and 0 give 255.
                    if ((texel >> 24) > alpha)
                        alpha = texel >> 24;
                }
            }
            // Means truncate: bits 0-7 of 10, 20, 30 and 41 sum to 101, and 101 / 4 gives 25.
            destination[static_cast<size_t>(y) * destWidth + x] =
                alpha << 24 | (sum16 / area) << 16 | (sum8 / area) << 8 | (sum0 / area);
        }
    }
}

const Ombrel::TextureSource::Data* DownScaleTextureLoader::LockLayers()
{
    if (++m_lockCount > 1)
        return m_data;
    // A missing cache file, or a failure to load or lock it, falls through to rebuilding.
    if (Ombrel::File::Exists(m_cachePath.c_str(), ScaledCache::FileSystemHash()))
    {
        m_cacheSource = Ombrel::TextureLoader::CreateLoader(m_cachePath);
        if (m_cacheSource)
        {
            m_data = m_cacheSource->LockLayers();
            if (m_data)
                return m_data;
        }
    }
    // No usable cache file: reduce from the texture and write the cache afresh.
    m_cacheSource = Ombrel::SmartPtr<Ombrel::TextureSource>();
    // m_cacheSource, cleared above, stays empty, so UnlockLayers and the destructor delete the
    // built data themselves.
    Ombrel::TextureSource::AutoLock lock(m_source);
    if (!lock)
    {
        // Resetting the count lets the next LockLayers try again instead of handing the null
        // m_data to nested callers.
        m_lockCount = 0;
        return nullptr;
    }
    m_data = BuildDownscaledData(*lock, m_factor);
    ScaledCache::Write(m_cachePath, this);
    return m_data;
}

void DownScaleTextureLoader::UnlockLayers(const Data* data)
{
    // A foreign pointer or an unlock without a lock is ignored, so the count never drops below
    // zero.
    if (data != m_data || m_lockCount <= 0)
        return;
    if (--m_lockCount == 0)
    {
        if (m_cacheSource)
            m_cacheSource->UnlockLayers(m_data);
        else
            delete m_data;
        m_data = nullptr;
    }
}

u32 DownScaleTextureLoader::GetHash()
{
    return m_source->GetHash();
}

Ombrel::AsciiString DownScaleTextureLoader::Debug_ToString()
{
    return Ombrel::AsciiString("(DownScaleTextureLoader)") + m_source->Debug_ToString();
}
