#pragma once
// One line of UTF-8 text in one font, size, colour, spacing and glyph effect, baked into
// coloured glyph quads grouped by atlas page. What is applied after baking (colour stops,
// alpha, text on a circle) is recorded and applied again by every rebuild.
//
// Glyph space: x right, y up, origin at the pen's start on the baseline, glyph pixels.

#include <list>
#include <string>

#include "Source/Font/FontCacheObjectTTF.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Rectangle.h"
#include "Source/Types/Vector2.h"
#include "Source/Types/Vector3.h"
#include "Source/Types/Vector4.h"

namespace Ombrel
{

class BakedStringTTF_Surface;
class TextureAtlasPage;

// Horizontal part in bits 0-1, vertical part in bits 2-3.
enum ALIGNMENT_TYPE
{
    ALIGN_LEFT = 1,
    ALIGN_RIGHT = 2,
    ALIGN_HCENTRE = 3,
    ALIGN_HCENTER = 3,
    ALIGN_TOP = 4,
    ALIGN_TOP_LEFT = 5,
    ALIGN_TOP_RIGHT = 6,
    ALIGN_TOP_CENTRE = 7,
    ALIGN_TOP_CENTER = 7,
    ALIGN_BOTTOM = 8,
    ALIGN_BOTTOM_LEFT = 9,
    ALIGN_BOTTOM_RIGHT = 10,
    ALIGN_BOTTOM_CENTRE = 11,
    ALIGN_BOTTOM_CENTER = 11,
    ALIGN_VCENTRE = 12,
    ALIGN_VCENTER = 12,
    ALIGN_LEFT_CENTRE = 13,
    ALIGN_LEFT_CENTER = 13,
    ALIGN_RIGHT_CENTRE = 14,
    ALIGN_RIGHT_CENTER = 14,
    ALIGN_CENTRE = 15,
    ALIGN_CENTER = 15,
    // Acted on by bitmap fonts only.
    ALIGN_JUSTIFY = 16,
    // Acted on by text boxes only.
    ALIGN_TEXTBOX = 32
};

class GradientPoint
{
public:
    GradientPoint(Colour colour, float fraction) : m_colour(colour), m_fraction(fraction) {}

    Colour m_colour;
    // Where a split colour sits; not read for the two stops of a top-to-bottom gradient.
    float m_fraction;
};

class BakedStringEffect
{
public:
    BakedStringEffect() : m_alpha(0), m_useAlpha(false), m_radius(0.0f), m_spacing(1.0f) {}
    ~BakedStringEffect() { m_colours.clear(); }

    void AddColour(Colour colour, float fraction) { m_colours.push_back(GradientPoint(colour, fraction)); }

    u8 m_alpha;
    bool m_useAlpha;
    // Stop 0 is the base colour; with two or more, stops 0 and 1 are the top and bottom
    // of a gradient and the rest are splits.
    std::list<GradientPoint> m_colours;
    // Text on a circle of this radius; 0 is straight text.
    float m_radius;
    // Glyph pixels added to every advance.
    float m_spacing;
    FontCacheObjectTTF::EffectSettings m_settings;
};

class BakedStringTTF
{
public:
    BakedStringTTF(FontCacheObjectTTF* font, const char* string, float pointSize, Colour colour, long spacing,
                   FontCacheObjectTTF::EffectSettings effect);
    ~BakedStringTTF();

    void Init();
    void Shutdown();
    // Drops glyphs and quads; the next Draw rebuilds with the recorded effects.
    void Release();
    // Builds nothing: the caller follows with FullInternalRebuild.
    void SetText(const char* text);
    const char* GetText() const { return m_text; }

    void FullInternalRebuild();
    void BuildGlyphs();
    void ApplyFormatting_LeftJustify();
    void BuildSurfaces();
    BakedStringTTF_Surface* FindOrCreateSurface(TextureAtlasPage* texturePage);
    void ApplyEffects();
    void UpdateBounds();
    void DeleteGlyphs();
    void DeleteSurfaces();

    void ApplyFormatting_Circle(float radius);
    void ApplyGradient_TopBottom(Colour ColourA, Colour ColourB);
    void ApplyGradientSplit(Colour ColourA, float fraction);
    void ApplyAlpha(unsigned char alpha);
    // Not recorded: a rebuild straightens the text again.
    void ApplyRotation(float degrees);

    void ApplyFormatting_Circle_Internal(float radius);
    void ApplyGradient_TopBottom_Internal(Colour ColourA, Colour ColourB);
    void ApplyGradientSplit_Internal(Colour ColourA, float fraction);
    void ApplyAlpha_Internal(unsigned char alpha);

    void ResetClipping();
    void ClipAgainstPlanes(_Vector4<float>* planes, int planeCount);

    // rotation in degrees; bounds is the reference rectangle of the alignment (m_bounds
    // when null).
    void Draw(const _Vector3<float>& translate, _Vector2<float> scale, float rotation, ALIGNMENT_TYPE alignment,
              OmbrelRectangleT<long>* bounds);
    bool AreSurfacesValid() const { return m_surfacesValid; }

    // Leaves the first line of input in input and the rest in remainder. width -1 means
    // no limit; outStringLength and brokeWord may be null.
    static void FitStringToWidth(FontCacheObjectTTF* font, std::string& input, std::string& remainder,
                                 float pointSize, long spacing, int width, float* outStringLength,
                                 bool* brokeWord);

    // Glyph space: top is the largest y, so Height() is zero or negative.
    OmbrelRectangleT<long> m_bounds;
    BakedStringEffect m_effect;
    float m_pointSize;
    FontCacheObjectTTF* m_font;
    std::list<GlyphTTF*> m_glyphs;
    std::list<BakedStringTTF_Surface*> m_surfaces;
    char* m_text;
    bool m_glyphsBuilt;
    bool m_surfacesValid;
    bool m_circleFormatted;
    float m_textWidth;

private:
    BakedStringTTF(const BakedStringTTF&);
    BakedStringTTF& operator=(const BakedStringTTF&);
};

} // namespace Ombrel
