/*
 * Loads a font file into memory through FreeType, chooses a character map, and turns characters at
 * a requested point size into glyph images kept in a texture atlas reached through the font
 * interface. FetchGlyph hashes the character, size, font id and effect, and looks that key up in
 * the atlas. On a miss, RenderGlyph rasterises the glyph into a padded 16-bit buffer, applies
 * stroke, blur, inner glow or bevel, converts the buffer to the atlas texture mode and adds it.
 * FetchGlyphMetrics returns only advance and baseline, cached per character, height and
 * resolution. FreeType work runs under the interface's critical section, and SetFontSize runs
 * inside it before any glyph load, because the face's size is shared state.
 */
#include "Source/Font/FontCacheObjectTTF.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Source/File/File.h"
#include "Source/Font/FontInterface.h"

namespace Ombrel
{

namespace
{

// A float truncated to an unsigned 32-bit value; negative and NaN give 0, too large
// values saturate.
u32 TruncateToU32(float value)
{
    // !(value > 0) also catches NaN, which fails every comparison. 4294967040 is the largest float
    // below 2^32, so anything from there upward saturates; for example, -3 gives 0, 1e10 gives
    // 0xFFFFFFFF and 12.9 gives 12.
    if (!(value > 0.0f))
        return 0;
    if (value >= 4294967040.0f)
        return 0xFFFFFFFFu;
    return (u32)value;
}

// Padding beyond this cannot fit an atlas page, whatever the effect.
const int MAX_PADDING = 4096;

// Handles NaN and negatives the same way, then clamps to MAX_PADDING and truncates: 2.7 gives 2
// and 5000 gives 4096.
int PaddingFromSize(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value > (float)MAX_PADDING)
        return MAX_PADDING;
    return (int)value;
}

} // namespace

// Glyphs.

GlyphTTF::GlyphTTF(FontCacheObjectTTF* parentFont, unsigned long character, float pointSize,
                   _Vector2<float> offset, _Vector2<float> padding)
    : m_character((u32)character), m_pointSize(pointSize), m_offset(offset), m_page(nullptr),
      m_uvTopLeft(0.0f, 0.0f), m_uvBottomRight(0.0f, 0.0f), m_padding(padding), m_position(0.0f, 0.0f),
      m_size(0.0f, 0.0f), m_angle(0.0f), m_parentFont(parentFont)
{
}

// The result is the horizontal offset alone, which FetchGlyph and RenderGlyphMetrics fill with the
// glyph's advance scaled by the inverse global scalar.
float GlyphTTF::GetKerning(GlyphTTF* next) const
{
    return m_offset.x;
}

// Fonts.

FontCacheObjectTTF::FontCacheObjectTTF(const char* filename, FontInterface* fontInterface, int texWidth,
                                       int texHeight)
{
    // Init runs first so that every early return below leaves a consistent, unloaded object.
    Init();
    m_textureWidth = texWidth;
    m_textureHeight = texHeight;
    m_fontInterface = fontInterface;
    if (m_fontInterface != nullptr)
        m_fontUID = m_fontInterface->GetNewFontUID();
    // Without a usable interface or a file name, the font stays unloaded with a null face, which
    // every fetch checks.
    if (!CheckFreeType() || filename == nullptr)
        return;

    CriticalSectionLock lock(m_fontInterface->GetFreeTypeCriticalSection());
    // strncpy leaves the copy unterminated when the name fills the buffer, so the last byte is
    // forced to 0 and longer names are truncated.
    std::strncpy(m_fileName, filename, sizeof(m_fileName) - 1);
    m_fileName[sizeof(m_fileName) - 1] = 0;

    File file(filename, 0, 0);
    if (!file.Load(nullptr, 0))
        return;
    const u32 size = file.Size();
    // FreeType reads a memory face from this buffer for the face's whole life, so the file
    // contents are copied and the File can be unloaded right after. At least one byte is
    // allocated; for an empty file, face creation then fails.
    m_fontData = new unsigned char[size > 0 ? size : 1];
    if (size > 0)
        std::memcpy(m_fontData, file.Data(), size);
    FT_Face face = nullptr;
    const FT_Error error = FT_New_Memory_Face(m_fontInterface->GetLibrary(), m_fontData, (FT_Long)size, 0, &face);
    file.Unload();
    m_loaded = true;
    // On failure the copy is freed and m_loaded is reset, so a font counts as loaded only when it
    // has a face.
    if (error != 0)
    {
        delete[] m_fontData;
        m_fontData = nullptr;
        m_loaded = false;
        return;
    }
    m_face = face;

    FT_CharMap chosen = nullptr;
    // Platform 3 with encoding 1 is the Windows Unicode map from the TrueType standard, so it is
    // preferred; the first map is the fallback.
    for (int i = 0; i < face->num_charmaps; ++i)
    {
        if (face->charmaps[i]->platform_id == 3 && face->charmaps[i]->encoding_id == 1)
        {
            chosen = face->charmaps[i];
            break;
        }
    }
    if (chosen == nullptr && face->num_charmaps > 0)
        chosen = face->charmaps[0];
    if (chosen != nullptr)
        FT_Set_Charmap(face, chosen);
}

FontCacheObjectTTF::~FontCacheObjectTTF()
{
    Delete();
}

void FontCacheObjectTTF::Init()
{
    m_loaded = false;
    m_upperCaseOnly = false;
    m_fileName[0] = 0;
    m_textureWidth = 0;
    m_textureHeight = 0;
    m_fontInterface = nullptr;
    m_fontData = nullptr;
    m_face = nullptr;
    m_pointSize = 0.0f;
    m_resolution = 0;
    m_fontUID = 0;
    m_charHeight = NO_CHAR_SIZE;
    m_placements.clear();
}

// The face is released before the data it reads, under the FreeType lock when an interface exists.
// Cached placements go with the face they were measured on.
void FontCacheObjectTTF::Delete()
{
    if (m_face != nullptr)
    {
        if (m_fontInterface != nullptr)
        {
            CriticalSectionLock lock(m_fontInterface->GetFreeTypeCriticalSection());
            FT_Done_Face(m_face);
        }
        else
        {
            FT_Done_Face(m_face);
        }
        m_face = nullptr;
    }
    delete[] m_fontData;
    m_fontData = nullptr;
    m_loaded = false;
    m_placements.clear();
}

bool FontCacheObjectTTF::CheckFreeType() const
{
    return m_fontInterface != nullptr && m_fontInterface->CheckFreeType();
}

// Callers hold the FreeType lock. If the size and resolution already match, nothing changes, so
// repeated calls are cheap.
void FontCacheObjectTTF::SetFontSize(float pointSize)
{
    if (!CheckFreeType() || m_face == nullptr)
        return;
    if (pointSize == m_pointSize && m_fontInterface->m_resolution == m_resolution)
        return;
    m_pointSize = pointSize;
    m_resolution = m_fontInterface->m_resolution;
    // 26.6 fixed point; FreeType takes the height for the width too.
    const u32 height = TruncateToU32(m_fontInterface->m_globalScalar * pointSize * 64.0f);
    // Example: a scalar of 2 and 12 points give 12 × 2 × 64 = 1536, which FreeType reads as 24
    // points at the interface's resolution.
    FT_Set_Char_Size(m_face, 0, (FT_F26Dot6)height, 0, (FT_UInt)m_resolution);
    // This 26.6 height forms part of RenderGlyphMetrics' placement key.
    m_charHeight = height;
}

unsigned long FontCacheObjectTTF::UpperCaseReplacement(unsigned long c)
{
    // Moves the Latin-1 lowercase ranges a–z, à–ö and ø–þ down by 0x20. 0xF7, 0xFF and everything
    // else pass through unchanged.
    if ((c >= 0x61 && c <= 0x7A) || (c >= 0xE0 && c <= 0xF6) || (c >= 0xF8 && c <= 0xFE))
        return c - 0x20;
    return c;
}

TextureAtlasRec::HashType FontCacheObjectTTF::MakeHash(unsigned long character, float pointSize, int fIndex,
                                                       const EffectSettings& effect) const
{
    // Effect sizes are scaled by the global scalar (1 without an interface), while the point size
    // enters the key unscaled.
    const float scalar = m_fontInterface != nullptr ? m_fontInterface->m_globalScalar : 1.0f;
    TextureAtlasRec::HashBuilder builder;
    const u32 code = (u32)character;
    // Fixed bit widths: 21 bits hold any code point up to 0x10FFFF, 8 hold the font id, 16 hold
    // the size in 1/64 points (12 points is 768) and 3 hold the effect type. Because the id is the
    // font's UID, different fonts keep separate entries.
    builder.Write(&code, 21);
    const u32 font = (u32)fIndex;
    builder.Write(&font, 8);
    const u32 size = TruncateToU32(pointSize * 64.0f);
    builder.Write(&size, 16);
    const u32 type = (u32)effect.type;
    builder.Write(&type, 3);
    switch (effect.type)
    {
    case FONT_EFFECT_STROKE:
    case FONT_EFFECT_BLUR:
    case FONT_EFFECT_INNERGLOW:
    {
        // Stroke, blur and inner glow share one size field; for example, size 3 with scalar 2
        // writes 6.
        const u32 effectSize = TruncateToU32(effect.stroke.size * scalar);
        builder.Write(&effectSize, 32);
        break;
    }
    case FONT_EFFECT_BEVEL_SOFT:
    {
        u32 bevelSize = TruncateToU32(effect.bevel.size * scalar);
        // The bevel size is clamped to 63 before being packed into BEVEL_SIZE_BITS.
        if (bevelSize > 63)
            bevelSize = 63;
        builder.Write(&bevelSize, EffectSettings::BEVEL_SIZE_BITS);
        const u32 depth = (u32)effect.bevel.GetPackedDepth();
        builder.Write(&depth, EffectSettings::BEVEL_DEPTH_BITS);
        const u32 azimuth = (u32)effect.bevel.GetPackedAzimuth();
        builder.Write(&azimuth, EffectSettings::BEVEL_AZIMUTH_BITS);
        const u32 zenith = (u32)effect.bevel.GetPackedZenith();
        builder.Write(&zenith, EffectSettings::BEVEL_ZENITH_BITS);
        break;
    }
    default:
        break;
    }
    return builder.GetHash();
}

GlyphTTF* FontCacheObjectTTF::FetchGlyph(unsigned long character, float pointSize, const EffectSettings& effect)
{
    if (!CheckFreeType() || m_face == nullptr)
        return nullptr;
    TextureAtlas* atlas = m_fontInterface->GetAtlas();
    if (atlas == nullptr)
        return nullptr;
    // Done before hashing, so a lowercase letter and its capital share one atlas entry.
    if (m_upperCaseOnly)
        character = UpperCaseReplacement(character);

    const TextureAtlasRec::HashType key = MakeHash(character, pointSize, m_fontUID, effect);
    TextureAtlasRec* record = atlas->FindItem(key);
    // On a miss the glyph is rendered and added under the same key, so later calls find it.
    if (record == nullptr)
        record = RenderGlyph(character, pointSize, effect);
    if (record == nullptr)
        return nullptr;

    const float inverse = m_fontInterface->m_inverseGlobalScalar;
    // Each call returns a new GlyphTTF whose offset, padding and size are atlas pixels divided
    // back by the scalar; for example, with scalar 2 a 40-pixel-wide record gives a width of 20.
    GlyphTTF* glyph = new GlyphTTF(this, character, pointSize, record->m_customOffset * inverse,
                                   record->m_customPadding * inverse);
    glyph->m_page = record->m_parentPage;
    glyph->m_uvTopLeft = record->m_UV0;
    glyph->m_uvBottomRight = record->m_UV1;
    glyph->m_size = _Vector2<float>((float)record->m_width * inverse, (float)record->m_height * inverse);
    return glyph;
}

GlyphTTF* FontCacheObjectTTF::FetchGlyphMetrics(unsigned long character, float pointSize)
{
    if (!CheckFreeType() || m_face == nullptr)
        return nullptr;
    if (m_upperCaseOnly)
        character = UpperCaseReplacement(character);
    // Measures without touching the atlas or uploading a bitmap.
    return RenderGlyphMetrics(character, pointSize);
}

float FontCacheObjectTTF::GetKerningForPair(unsigned long charA, unsigned long charB, float pointSize)
{
    if (!CheckFreeType() || m_face == nullptr)
        return 0.0f;
    CriticalSectionLock lock(m_fontInterface->GetFreeTypeCriticalSection());
    SetFontSize(pointSize);
    const FT_UInt left = FT_Get_Char_Index(m_face, (FT_ULong)charA);
    const FT_UInt right = FT_Get_Char_Index(m_face, (FT_ULong)charB);
    FT_Vector delta;
    if (FT_Get_Kerning(m_face, left, right, FT_KERNING_DEFAULT, &delta) != 0)
        return 0.0f;
    // FreeType reports kerning in 26.6 units, so a delta of -128 is -2 pixels, or -1 after an
    // inverse scalar of 0.5. Any error gives 0.
    return (float)delta.x / 64.0f * m_fontInterface->m_inverseGlobalScalar;
}

bool FontCacheObjectTTF::LoadGlyphImage(unsigned long character, float& advance, float& baseline)
{
    // The face's transform is shared state, so it is reset to identity with a zero offset before
    // loading, leaving no earlier transform on this glyph.
    FT_Matrix identity;
    identity.xx = 0x10000;
    identity.xy = 0;
    identity.yx = 0;
    identity.yy = 0x10000;
    FT_Vector origin;
    origin.x = 0;
    origin.y = 0;
    FT_Set_Transform(m_face, &identity, &origin);
    const FT_UInt index = FT_Get_Char_Index(m_face, (FT_ULong)character);
    if (FT_Load_Glyph(m_face, index, FT_LOAD_RENDER) != 0)
        return false;
    const FT_GlyphSlot slot = m_face->glyph;
    // Advance is the 26.6 advance truncated to whole pixels, less the left bearing: 640 and 1 give
    // 9. Baseline is the glyph's bottom relative to the baseline: a bearing of 448 and a height of
    // 640 give -3, a descender.
    advance = (float)(long)((double)slot->advance.x / 64.0) - (float)slot->bitmap_left;
    baseline = (float)(slot->metrics.horiBearingY - slot->metrics.height) / 64.0f;
    return true;
}

GlyphTTF* FontCacheObjectTTF::RenderGlyphMetrics(unsigned long character, float pointSize)
{
    if (!CheckFreeType() || m_face == nullptr)
        return nullptr;
    CriticalSectionLock lock(m_fontInterface->GetFreeTypeCriticalSection());
    SetFontSize(pointSize);
    // Because the key holds character, 26.6 height and resolution, a new size or resolution is
    // measured afresh while repeats skip FreeType.
    const PlacementKey key(character, m_charHeight, m_resolution);
    std::map<PlacementKey, GlyphPlacement>::const_iterator known = m_placements.find(key);
    if (known == m_placements.end())
    {
        GlyphPlacement placement;
        if (!LoadGlyphImage(character, placement.advance, placement.baseline))
            return nullptr;
        const FT_Bitmap& bitmap = m_face->glyph->bitmap;
        placement.empty = bitmap.width == 0 || bitmap.rows == 0;
        known = m_placements.insert(std::make_pair(key, placement)).first;
    }
    const GlyphPlacement& placement = known->second;
    const float inverse = m_fontInterface->m_inverseGlobalScalar;
    // One row of vertical padding for a visible glyph matches RenderGlyph's default for an
    // effect-free glyph, and an empty glyph gets none, as in RenderGlyph's blank path.
    const _Vector2<float> padding(0.0f, placement.empty ? 0.0f : 1.0f);
    return new GlyphTTF(this, character, pointSize, _Vector2<float>(placement.advance, placement.baseline) * inverse,
                        padding * inverse);
}

TextureAtlasRec* FontCacheObjectTTF::RenderGlyph(unsigned long character, float pointSize,
                                                 const EffectSettings& effect)
{
    if (!CheckFreeType() || m_face == nullptr)
        return nullptr;
    TextureAtlas* atlas = m_fontInterface->GetAtlas();
    if (atlas == nullptr)
        return nullptr;
    CriticalSectionLock lock(m_fontInterface->GetFreeTypeCriticalSection());
    SetFontSize(pointSize);

    // These defaults also serve inner glow. Stroke and blur reserve room for the effect, so size 3
    // gives padX 4 and padY 5; bevel uses one pixel each way.
    int padX = 0;
    int padY = 1;
    switch (effect.type)
    {
    case FONT_EFFECT_STROKE:
    case FONT_EFFECT_BLUR:
        padX = PaddingFromSize(effect.stroke.size + 1.0f);
        padY = PaddingFromSize(1.0f + effect.stroke.size + 1.0f);
        break;
    case FONT_EFFECT_BEVEL_SOFT:
        padX = 1;
        padY = 1;
        break;
    default:
        break;
    }

    float advance = 0.0f;
    float baseline = 0.0f;
    if (!LoadGlyphImage(character, advance, baseline))
        return nullptr;
    const FT_Bitmap& bitmap = m_face->glyph->bitmap;
    const int w = (int)bitmap.width;
    const int h = (int)bitmap.rows;
    const int mode = m_fontInterface->GetTextureMode();
    // A8 gives 1 byte, A8L8 gives 2, and any other mode gives 4.
    const int bytesPerPixel = mode == ATLAS_TEXTURE_MODE_A8 ? 1 : mode == ATLAS_TEXTURE_MODE_A8L8 ? 2 : 4;
    const TextureAtlasRec::HashType key = MakeHash(character, pointSize, m_fontUID, effect);

    // Blank glyphs such as a space still get a 1×1 transparent entry carrying advance and
    // baseline, so they are cached and spaced like other glyphs.
    if (w == 0 || h == 0)
    {
        unsigned char clear[4] = {0, 0, 0, 0};
        TextureAtlasRec* record = atlas->AddTexture(clear, 1, 1, key);
        if (record != nullptr)
        {
            record->m_customOffset = _Vector2<float>(advance, baseline);
            record->m_customPadding = _Vector2<float>(0.0f, 0.0f);
        }
        return record;
    }

    // Padding goes on both sides, so a 10×12 bitmap with padding 4 and 5 becomes 18×22.
    const long ww = (long)w + 2L * padX;
    const long hh = (long)h + 2L * padY;
    // The atlas refuses anything larger than a page; so is the scratch buffer bounded.
    if (ww > m_fontInterface->m_atlasWidth || hh > m_fontInterface->m_atlasHeight)
        return nullptr;
    // Only 8-bit grey and 1-bit mono bitmaps are copied; any other pixel mode yields no glyph.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
        return nullptr;

    // Each texel takes two bytes and starts as 0x00FF: zero coverage in the high byte and a fixed
    // 0xFF low byte, so the padding stays empty.
    unsigned short* buffer = m_fontInterface->ResizePixelBuffer((unsigned long)(ww * hh * 2));
    if (buffer == nullptr)
        return nullptr;
    for (long i = 0; i < ww * hh; ++i)
        buffer[i] = 0x00FF;
    // Rows are pitch bytes apart; a negative pitch stores the bottom row first.
    const long pitch = bitmap.pitch;
    for (int y = 0; y < h; ++y)
    {
        const unsigned char* row =
            pitch >= 0 ? bitmap.buffer + (long)y * pitch : bitmap.buffer + (long)(h - 1 - y) * (-pitch);
        for (int x = 0; x < w; ++x)
        {
            unsigned int c;
            // Mono rows pack eight pixels per byte, most significant bit first, and a set bit
            // becomes full coverage of 255.
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                c = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            else
                c = row[x];
            // Coverage goes into the high byte, so grey 128 becomes 0x80FF.
            buffer[(y + padY) * ww + (x + padX)] = (unsigned short)((c << 8) | 0xFF);
        }
    }

    // Effects run in place on the padded buffer, with their sizes re-derived through
    // PaddingFromSize to stay within the padding reserved above.
    switch (effect.type)
    {
    case FONT_EFFECT_STROKE:
        if (effect.stroke.size > 0.0f)
            BuildStrokes(buffer, (unsigned long)ww, (unsigned long)hh, (unsigned long)PaddingFromSize(effect.stroke.size));
        break;
    case FONT_EFFECT_BLUR:
        if (effect.blur.size > 0.0f)
            BuildBlur(buffer, (int)ww, (int)hh, PaddingFromSize(effect.blur.size));
        break;
    case FONT_EFFECT_INNERGLOW:
        if (effect.innerGlow.size > 0.0f)
            BuildInnerGlow(buffer, (int)ww, (int)hh, PaddingFromSize(effect.innerGlow.size));
        break;
    case FONT_EFFECT_BEVEL_SOFT:
        BuildBevel(buffer, (unsigned long)ww, (unsigned long)hh, effect.bevel);
        break;
    default:
        break;
    }

    TextureAtlasRec* record = nullptr;
    // A 16-bit atlas takes the buffer as it is. For one byte per texel only the coverage byte is
    // kept; for four, the texel is shifted up and ORed with 0xFFFF, so 0x80FF becomes 0x80FFFFFF,
    // copied in host byte order.
    if (bytesPerPixel == 2)
    {
        record = atlas->AddTexture(reinterpret_cast<u8*>(buffer), (int)ww, (int)hh, key);
    }
    else
    {
        std::vector<u8> converted((size_t)(ww * hh * bytesPerPixel));
        for (long i = 0; i < ww * hh; ++i)
        {
            if (bytesPerPixel == 1)
            {
                converted[(size_t)i] = (u8)(buffer[i] >> 8);
            }
            else
            {
                const u32 value = ((u32)buffer[i] << 16) | 0xFFFFu;
                std::memcpy(&converted[(size_t)i * 4], &value, 4);
            }
        }
        record = atlas->AddTexture(converted.data(), (int)ww, (int)hh, key);
    }
    if (record == nullptr)
        return nullptr;
    // Offset and padding are stored in atlas pixels, and FetchGlyph divides them back by the
    // scalar.
    record->m_customOffset = _Vector2<float>(advance, baseline);
    record->m_customPadding = _Vector2<float>((float)padX, (float)padY);
    return record;
}

} // namespace Ombrel
