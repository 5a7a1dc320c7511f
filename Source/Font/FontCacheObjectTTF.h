#pragma once
// One TrueType font: the whole file in memory, opened with FreeType, whose glyphs are
// rendered on demand (with an optional effect) into the font interface's shared atlas
// and found there again by a 96-bit key.

#include <map>
#include <tuple>

#include "Source/Texture/TextureAtlas.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

struct FT_FaceRec_;

namespace Ombrel
{

class FontInterface;
class FontCacheObjectTTF;

// A glyph as handed out; lengths in layout units (glyph pixels x the inverse scalar).
class GlyphTTF
{
public:
    GlyphTTF(FontCacheObjectTTF* parentFont, unsigned long character, float pointSize,
             _Vector2<float> offset, _Vector2<float> padding);

    // The advance, whatever follows: layout steps from glyph to glyph with it.
    float GetKerning(GlyphTTF* next) const;
    FontCacheObjectTTF* GetParentFont() const { return m_parentFont; }

    u32 m_character;
    float m_pointSize;
    // x: the advance from the image's left edge; y: the image's lower edge above the baseline.
    _Vector2<float> m_offset;
    // Null for a metrics-only glyph.
    TextureAtlasPage* m_page;
    _Vector2<float> m_uvTopLeft;
    _Vector2<float> m_uvBottomRight;
    // The transparent margin around the glyph on each side (the effect's room).
    _Vector2<float> m_padding;
    // The pen position in the owning string.
    _Vector2<float> m_position;
    // The image with its padding; zero for a metrics-only glyph.
    _Vector2<float> m_size;
    float m_angle;
    FontCacheObjectTTF* m_parentFont;
};

class FontCacheObjectTTF
{
public:
    enum FONT_EFFECT_ENUM
    {
        FONT_EFFECT_NONE = 0,
        FONT_EFFECT_STROKE = 1,
        FONT_EFFECT_BLUR = 2,
        FONT_EFFECT_INNERGLOW = 3,
        FONT_EFFECT_BEVEL_SOFT = 4,
        __FONT_EFFECT_MAX_VALUE_PLUS_1,
        FONT_EFFECT_MAX_VALUE = __FONT_EFFECT_MAX_VALUE_PLUS_1 - 1
    };

    // A glyph effect and its parameters; part of every glyph's atlas key.
    struct EffectSettings
    {
        enum Consants
        {
            BEVEL_SIZE_BITS = 6,
            BEVEL_DEPTH_BITS = 6,
            BEVEL_AZIMUTH_BITS = 4,
            BEVEL_ZENITH_BITS = 2
        };

        struct SizeSettings
        {
            float size;
        };

        struct BevelSettings
        {
            // Width in glyph pixels.
            float size;
            // Steepness, 0 to 10.
            float depth;
            // Direction of the light in the glyph plane, radians.
            float azimuth;
            // Elevation of the light, radians, 0 to pi/2.
            float zenith;

            unsigned long GetPackedDepth() const;
            float GetDepthQuantized() const;
            unsigned long GetPackedAzimuth() const;
            float GetQuantizedAzimuth() const;
            unsigned long GetPackedZenith() const;
            float GetQuantizedZenith() const;
        };

        // The union is left as it is.
        EffectSettings() : type(FONT_EFFECT_NONE) {}

        static EffectSettings Stroke(float size);
        static EffectSettings Blur(float size);
        static EffectSettings InnerGlow(float size);
        static EffectSettings Bevel(float size, float depth, float azimuth, float zenith);

        // Into 0..6.28318; values that are not finite give 0.
        static float WrapAngleRadians(float angle);
        static unsigned long PackFloat(float value, float min, float max, unsigned long bits);
        static float UnpackFloat(unsigned long value, float min, float max, unsigned long bits);

        FONT_EFFECT_ENUM type;
        union
        {
            SizeSettings stroke;
            SizeSettings blur;
            SizeSettings innerGlow;
            BevelSettings bevel;
        };
    };

    FontCacheObjectTTF(const char* filename, FontInterface* fontInterface, int texWidth, int texHeight);
    virtual ~FontCacheObjectTTF();

    void Delete();
    bool CheckFreeType() const;
    bool IsLoaded() const { return m_loaded; }
    int GetFontUID() const { return m_fontUID; }

    void SetFontSize(float pointSize);
    TextureAtlasRec::HashType MakeHash(unsigned long character, float pointSize, int fIndex,
                                       const EffectSettings& effect) const;

    // The caller owns the glyphs these return. Virtual so that layout can be driven by
    // fonts that do not come from a file.
    virtual GlyphTTF* FetchGlyph(unsigned long character, float pointSize, const EffectSettings& effect);
    virtual GlyphTTF* FetchGlyphMetrics(unsigned long character, float pointSize);
    float GetKerningForPair(unsigned long charA, unsigned long charB, float pointSize);
    GlyphTTF* RenderGlyphMetrics(unsigned long character, float pointSize);
    TextureAtlasRec* RenderGlyph(unsigned long character, float pointSize, const EffectSettings& effect);

    // Lower-case letters of Latin-1 become upper case.
    static unsigned long UpperCaseReplacement(unsigned long character);

    // The effects, in place on buffers of 16-bit glyph pixels (alpha high, luminance low).
    static void BuildStrokes(unsigned short* buffer, unsigned long width, unsigned long height,
                             unsigned long strokeSize);
    static void BuildBlur(unsigned short* buffer, int width, int height, int blurSize);
    static void BuildInnerGlow(unsigned short* buffer, int width, int height, int blurSize);
    static void BuildBevel(unsigned short* buffer, unsigned long width, unsigned long height,
                           const EffectSettings::BevelSettings& settings);
    static void InvertAlpha(unsigned short* destBuffer, int width, int height);
    static void BuildMask(unsigned short* maskBuffer, unsigned short* destBuffer, int width, int height);
    static void BuildBlurLA(unsigned short* buffer, int width, int height, int blurSize);
    static void PlotBrush(unsigned long dx, unsigned long dy, unsigned char* brushBuffer,
                          unsigned long brushWidth, unsigned long brushHeight, unsigned short* destBuffer,
                          int width, int height, unsigned long brushRadius);
    static void BuildUpsize(const unsigned short* buffer, int width, int height, unsigned short* output,
                            int multiplier);
    static void BuildDownsize(const unsigned short* buffer, unsigned short* output, int width, int height,
                              int multiplier);

    bool m_loaded;
    // Set for the game's font: every text is folded to capitals.
    bool m_upperCaseOnly;
    char m_fileName[256];
    int m_textureWidth;
    int m_textureHeight;
    FontInterface* m_fontInterface;
    unsigned char* m_fontData;
    FT_FaceRec_* m_face;
    float m_pointSize;
    unsigned long m_resolution;
    int m_fontUID;
    // The size last given to FreeType (26.6), or NO_CHAR_SIZE while it has its own.
    u32 m_charHeight;
    enum : u32
    {
        NO_CHAR_SIZE = 0xFFFFFFFFu
    };

private:
    // What a rendered glyph tells of its placement, by character and FreeType size
    // (height, resolution): text fitting asks for the same glyphs over and over.
    struct GlyphPlacement
    {
        float advance;
        float baseline;
        bool empty;
    };
    typedef std::tuple<unsigned long, u32, unsigned long> PlacementKey;
    std::map<PlacementKey, GlyphPlacement> m_placements;

    FontCacheObjectTTF(const FontCacheObjectTTF&);
    FontCacheObjectTTF& operator=(const FontCacheObjectTTF&);

    void Init();
    // Steps 3 and 4 of rendering: the slot's image and metrics in pixels. False when
    // FreeType fails.
    bool LoadGlyphImage(unsigned long character, float& advance, float& baseline);
};

} // namespace Ombrel
