/*
 * Builds, once per GL context, a table that maps engine pixel formats to GL upload formats. The
 * table holds seven fixed uncompressed entries, plus the PVRTC formats the driver lists among its
 * compressed formats and the DXT formats its extension string names. It is sorted by engine format
 * with the same comparator the lookups use. FindBestFormat can therefore binary-search for an
 * exact match, and otherwise falls back to FindBestRawFormat, which scans the uncompressed entries
 * by conversion ranking. Rebuild, through RebuildableSingleton, discards the table and queries the
 * current context again.
 */
#include "Source/Texture/OpenGL/GLFormatFinder.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>

#include "Source/Texture/OpenGL/ExtensionSupportTester.h"

#ifndef GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
#define GL_COMPRESSED_RGBA_S3TC_DXT1_EXT 0x83F1
#endif
#ifndef GL_COMPRESSED_RGBA_S3TC_DXT3_EXT
#define GL_COMPRESSED_RGBA_S3TC_DXT3_EXT 0x83F2
#endif
#ifndef GL_COMPRESSED_RGBA_S3TC_DXT5_EXT
#define GL_COMPRESSED_RGBA_S3TC_DXT5_EXT 0x83F3
#endif

namespace Ombrel
{
namespace QNX6
{

namespace
{
typedef TextureInfo::ChannelDescription CD;
typedef TextureInfo::PixelFormat PF;
typedef GLFormatFinder::PixelFormatMapping Mapping;

// Unlisted channels default to an empty description; the format is uncompressed with setting 0 and
// integer groups as given.
Mapping Raw(s32 glFormat, s32 glType, u32 groups, CD c0, CD c1 = CD(), CD c2 = CD(), CD c3 = CD())
{
    Mapping m;
    m.glFormat = glFormat;
    m.glType = glType;
    m.ombrelFormat = PF(TextureInfo::Compression::Raw, 0, c0, c1, c2, c3,
                        TextureInfo::NumberFormat::MakeIntFormat(1, groups));
    return m;
}

Mapping Compressed(s32 glFormat, const PF& format)
{
    Mapping m;
    m.glFormat = glFormat;
    m.glType = 0;
    m.ombrelFormat = format;
    return m;
}

const u32 UNCOMPRESSED_COUNT = 7;
const u32 OPTIONAL_COUNT = 7;

// Lives only while the table is built.
class CompressionSupportTester
{
public:
    CompressionSupportTester() : m_numFormats(0), m_formats(nullptr)
    {
        GLint count = 0;
        glGetIntegerv(GL_NUM_COMPRESSED_TEXTURE_FORMATS, &count);
        // A zero or negative count leaves the list empty, so IsOffered always answers false;
        // counts of 0x10000 or more are refused as well.
        if (count > 0 && count < 0x10000)
        {
            m_numFormats = count;
            m_formats = new s32[count];
            glGetIntegerv(GL_COMPRESSED_TEXTURE_FORMATS, reinterpret_cast<GLint*>(m_formats));
        }
    }
    ~CompressionSupportTester() { delete[] m_formats; }

    bool IsOffered(s32 format) const
    {
        for (s32 i = 0; i < m_numFormats; ++i)
            if (m_formats[i] == format)
                return true;
        return false;
    }

private:
    s32 m_numFormats;
    s32* m_formats;
};

// A strict order from Compare; sort and lower_bound must both use it so the search follows the
// sorted layout.
bool LessByFormat(const Mapping& a, const Mapping& b)
{
    return PF::Compare(a.ombrelFormat, b.ombrelFormat) < 0;
}
}  // namespace

GLFormatFinder& GLFormatFinder::GetInstance()
{
    return OpenGL::RebuildableSingleton<GLFormatFinder>::Get();
}

void GLFormatFinder::Rebuild()
{
    OpenGL::RebuildableSingleton<GLFormatFinder>::Rebuild();
}

GLFormatFinder::GLFormatFinder() : m_mappingCount(0), m_mappings(nullptr)
{
    const Mapping uncompressed[UNCOMPRESSED_COUNT] = {
        Raw(GL_ALPHA, GL_UNSIGNED_BYTE, 1, CD(8, CD::Alpha)),
        Raw(GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2, CD(4, CD::Red), CD(4, CD::Green), CD(4, CD::Blue), CD(4, CD::Alpha)),
        Raw(GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 2, CD(5, CD::Red), CD(5, CD::Green), CD(5, CD::Blue), CD(1, CD::Alpha)),
        Raw(GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, CD(5, CD::Red), CD(6, CD::Green), CD(5, CD::Blue)),
        Raw(GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 2, CD(8, CD::Alpha), CD(8, CD::Luminance)),
        Raw(GL_RGB, GL_UNSIGNED_BYTE, 1, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue)),
        Raw(GL_RGBA, GL_UNSIGNED_BYTE, 4, CD(8, CD::Alpha), CD(8, CD::Blue), CD(8, CD::Green), CD(8, CD::Red)),
    };

    OptionalFormatMapping optional[OPTIONAL_COUNT];
    {
        // The block scope ends the tester, freeing its list of driver formats, before the table is
        // allocated.
        CompressionSupportTester compression;
        const bool s3tc = OpenGL::ExtensionSupportTester::IsSupported("GL_EXT_texture_compression_s3tc");
        // s3tc covers DXT1, so either extension enables DXT1; DXT3 and DXT5 need s3tc itself.
        const bool dxt1 = s3tc || OpenGL::ExtensionSupportTester::IsSupported("GL_EXT_texture_compression_dxt1");
        const bool pvr2 = compression.IsOffered(GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG);
        const bool pvr4 = compression.IsOffered(GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG);
        const bool pvr2a = compression.IsOffered(GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG);
        const bool pvr4a = compression.IsOffered(GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG);
        optional[0] = {pvr2, Compressed(GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, PF::PF_PVR2)};
        optional[1] = {pvr4, Compressed(GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, PF::PF_PVR4)};
        optional[2] = {pvr2a, Compressed(GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, PF::PF_PVR2_ALPHA)};
        optional[3] = {pvr4a, Compressed(GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, PF::PF_PVR4_ALPHA)};
        optional[4] = {dxt1, Compressed(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, PF::PF_DXT1)};
        optional[5] = {s3tc, Compressed(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, PF::PF_DXT3)};
        optional[6] = {s3tc, Compressed(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, PF::PF_DXT5)};
    }

    // The entries are counted first so the array is allocated at its exact size; with no
    // compressed support it holds only the seven uncompressed entries.
    m_mappingCount = UNCOMPRESSED_COUNT;
    for (u32 i = 0; i < OPTIONAL_COUNT; ++i)
        m_mappingCount += optional[i].isSupported ? 1 : 0;
    m_mappings = new Mapping[m_mappingCount];
    u32 n = 0;
    for (u32 i = 0; i < UNCOMPRESSED_COUNT; ++i)
        m_mappings[n++] = uncompressed[i];
    for (u32 i = 0; i < OPTIONAL_COUNT; ++i)
        if (optional[i].isSupported)
            m_mappings[n++] = optional[i].mapping;
    // stable_sort keeps the fill order among equal formats. An uncompressed entry therefore stays
    // ahead of an optional one with the same engine format, and lower_bound returns the earlier
    // one.
    std::stable_sort(m_mappings, m_mappings + m_mappingCount, &LessByFormat);
}

GLFormatFinder::~GLFormatFinder()
{
    delete[] m_mappings;
}

const GLFormatFinder::PixelFormatMapping* GLFormatFinder::FindBestFormat(const TextureInfo::PixelFormat& format) const
{
    const Mapping* begin = m_mappings;
    const Mapping* end = begin + m_mappingCount;
    // Only ombrelFormat is set; the comparator reads nothing else.
    Mapping key;
    key.ombrelFormat = format;
    const Mapping* exact = std::lower_bound(begin, end, key, &LessByFormat);
    // lower_bound returns the first entry not less than the key, which may still differ, so
    // equality is checked before the entry is accepted.
    if (exact != end && PF::Compare(exact->ombrelFormat, format) == 0)
        return exact;
    return FindBestRawFormat(format);
}

const GLFormatFinder::PixelFormatMapping* GLFormatFinder::FindBestRawFormat(const TextureInfo::PixelFormat& format) const
{
    const Mapping* begin = m_mappings;
    const Mapping* end = begin + m_mappingCount;
    const Mapping* best = nullptr;
    // Strict less-than keeps the earlier of two equal rankings. An entry ranked 0xFFFFFFFF is
    // never chosen, so the result is null only when every uncompressed entry ranks that high.
    u32 bestRanking = 0xFFFFFFFFu;
    for (const Mapping* m = begin; m != end; ++m)
    {
        if (m->ombrelFormat.compression.format != TextureInfo::Compression::Raw)
            continue;
        const u32 ranking = PF::GetConversionRanking(format.channelInfo, m->ombrelFormat.channelInfo);
        if (ranking < bestRanking)
        {
            bestRanking = ranking;
            best = m;
        }
    }
    return best;
}

const GLFormatFinder::PixelFormatMapping* GLFormatFinder::GetFormatAt(s32 index) const
{
    if (index < 0 || (u32)index >= m_mappingCount)
        return nullptr;
    return &m_mappings[index];
}

}  // namespace QNX6
}  // namespace Ombrel
