/*
 * Turns one UTF-8 string into drawable meshes. Glyphs are fetched per character from the font,
 * laid out left to right (or bent around a circle), grouped into one surface per atlas page, and
 * then recoloured or faded in place. FullInternalRebuild runs that order: glyphs, layout,
 * surfaces, effects. m_effect records the colours, circle radius and alpha so ApplyEffects can
 * replay them after surfaces are rebuilt. The public Apply methods record a setting and apply it;
 * the _Internal ones only apply it. The static FitStringToWidth measures glyphs without building
 * the string and cuts the text at a line break.
 */
#include "Source/Font/BakedStringTTF.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Source/Display/MatrixManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/BakedStringTTF_Surface.h"
#include "Source/Font/FontInterface.h"
#include "Source/Font/WordWrap.h"
#include "Source/Types/Utf8String.h"

namespace Ombrel
{

namespace
{

FontInterface* InterfaceOf(FontCacheObjectTTF* font)
{
    // A font carrying its own interface uses that interface's scalars; otherwise the global
    // instance is used.
    if (font != nullptr && font->m_fontInterface != nullptr)
        return font->m_fontInterface;
    return FontInterface::GetInstance();
}

char* CopyText(const char* text)
{
    // A null text becomes an empty string, so m_text is never null after SetText or the
    // constructor.
    if (text == nullptr)
        text = "";
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

// Triangles of one atlas page: batched by the 2D renderer inside its frame; there is
// nothing to draw them with outside one.
void DrawTriList(const QUADCUSTOMVERTEX* verts, long count, TextureAtlasPage* page)
{
    if (verts == nullptr || count <= 0 || !Simple2DSystem::InStartEndFrameBlock())
        return;
    Simple2DSystem::DrawTris(page, verts, count, IIndexBufferDefinition::PT_TriList,
                             Simple2DSystem::ALPHA_TYPE_NORMAL);
}

} // namespace

BakedStringTTF::BakedStringTTF(FontCacheObjectTTF* font, const char* string, float pointSize, Colour colour,
                               long spacing, FontCacheObjectTTF::EffectSettings effect)
    : m_bounds(999999, -999999, -999999, 999999)
{
    Init();
    FontInterface* fi = InterfaceOf(font);
    // The requested size is scaled by the interface's global point-size factor before glyphs are
    // fetched.
    m_pointSize = pointSize * FontInterface::GetInstance()->m_pointSizeScalar;
    m_font = font;
    m_effect.AddColour(colour, 0.0f);
    // Example: a spacing modifier of 1, spacing 2 and an inverse scalar of 0.5 give 1.5 between
    // glyphs.
    m_effect.m_spacing =
        (float)(FontInterface::GetInstance()->m_horizontalLineSpacingModifier + spacing) * fi->m_inverseGlobalScalar;
    m_effect.m_settings = effect;
    switch (effect.type)
    {
    case FontCacheObjectTTF::FONT_EFFECT_STROKE:
    case FontCacheObjectTTF::FONT_EFFECT_BLUR:
    case FontCacheObjectTTF::FONT_EFFECT_INNERGLOW:
        // For stroke, blur and inner glow, the effect size is scaled by the global scalar and
        // rounded up: 1.2 at a scalar of 2 becomes 3.
        m_effect.m_settings.stroke.size = std::ceil(effect.stroke.size * FontInterface::GetInstance()->m_globalScalar);
        break;
    default:
        break;
    }
    m_text = CopyText(string);
    FullInternalRebuild();
    // The interface holds a reference to each live string until the destructor removes it.
    FontInterface::GetInstance()->AddStringRef(this);
}

BakedStringTTF::~BakedStringTTF()
{
    Shutdown();
    FontInterface::GetInstance()->RemoveStringRef(this);
}

void BakedStringTTF::Init()
{
    m_pointSize = 12.0f;
    m_text = nullptr;
    m_font = nullptr;
    m_glyphsBuilt = false;
    m_surfacesValid = false;
    m_circleFormatted = false;
    m_textWidth = 0.0f;
}

void BakedStringTTF::Shutdown()
{
    DeleteGlyphs();
    DeleteSurfaces();
    ResetClipping();
    delete[] m_text;
    m_text = nullptr;
}

void BakedStringTTF::Release()
{
    // Unlike Shutdown, the text is kept, so Draw can rebuild the string with FullInternalRebuild.
    DeleteGlyphs();
    DeleteSurfaces();
    ResetClipping();
}

void BakedStringTTF::SetText(const char* text)
{
    // No rebuild happens here; the new text is used by the next BuildGlyphs.
    char* copy = CopyText(text);
    delete[] m_text;
    m_text = copy;
}

void BakedStringTTF::FullInternalRebuild()
{
    BuildGlyphs();
    ApplyFormatting_LeftJustify();
    BuildSurfaces();
    ApplyEffects();
}

void BakedStringTTF::BuildGlyphs()
{
    // Glyphs are owned by this string and deleted on every rebuild.
    DeleteGlyphs();
    if (m_font != nullptr && m_text != nullptr)
    {
        for (Utf8StringIterator it(m_text); *it != 0; it++)
        {
            // A line feed kept at the end of a line is never drawn.
            if (WordWrap::IsLineFeed(*it))
                continue;
            // A character the font cannot supply (no FreeType, a full atlas) is left out.
            GlyphTTF* glyph = m_font->FetchGlyph(*it, m_pointSize, m_effect.m_settings);
            if (glyph != nullptr)
                m_glyphs.push_back(glyph);
        }
    }
    // Set even without a font or text, so the later steps proceed with an empty list.
    m_glyphsBuilt = true;
}

void BakedStringTTF::ApplyFormatting_LeftJustify()
{
    if (!m_glyphsBuilt)
        return;
    // Moving glyphs makes existing surfaces stale, and layout also cancels any circle formatting.
    DeleteSurfaces();
    m_circleFormatted = false;
    m_textWidth = 0.0f;
    float pen = 0.0f;
    const float s = m_effect.m_spacing;
    for (auto it = m_glyphs.begin(); it != m_glyphs.end(); ++it)
    {
        GlyphTTF* glyph = *it;
        glyph->m_position = _Vector2<float>(pen, glyph->m_offset.y);
        glyph->m_angle = 0.0f;
        auto next = std::next(it);
        // Each glyph advances the pen by its kerning to the next glyph plus spacing plus one. Two
        // glyphs with kerning 10 and spacing 0 sit at 0 and 11.
        if (next != m_glyphs.end())
            pen += glyph->GetKerning(*next) + s + 1.0f;
        else
            m_textWidth = glyph->m_offset.x + pen + s + 1.0f;
    }
}

BakedStringTTF_Surface* BakedStringTTF::FindOrCreateSurface(TextureAtlasPage* texturePage)
{
    // Linear search, so each atlas page gets exactly one surface.
    for (BakedStringTTF_Surface* surface : m_surfaces)
        if (surface->m_page == texturePage)
            return surface;
    BakedStringTTF_Surface* surface = new BakedStringTTF_Surface();
    surface->m_page = texturePage;
    m_surfaces.push_back(surface);
    return surface;
}

void BakedStringTTF::BuildSurfaces()
{
    if (!m_glyphsBuilt)
        BuildGlyphs();
    if (m_surfacesValid)
        DeleteSurfaces();
    m_surfacesValid = true;
    for (GlyphTTF* glyph : m_glyphs)
        FindOrCreateSurface(glyph->m_page)->AddGlyph(glyph);
    // Surfaces start in the first recorded colour, or white when none is recorded; gradients are
    // laid over it by ApplyEffects.
    const platColour base =
        m_effect.m_colours.empty() ? Colour::White.PlatformColour() : m_effect.m_colours.front().m_colour.PlatformColour();
    for (BakedStringTTF_Surface* surface : m_surfaces)
    {
        surface->m_colour = base;
        surface->FinishMesh();
    }
    UpdateBounds();
}

void BakedStringTTF::UpdateBounds()
{
    // Reset to the inverted sentinel, so a string with no surfaces keeps it.
    m_bounds.Set(999999, -999999, -999999, 999999);
    for (BakedStringTTF_Surface* surface : m_surfaces)
    {
        surface->UpdateBounds();
        if (surface->m_bounds.left < m_bounds.left)
            m_bounds.left = surface->m_bounds.left;
        if (surface->m_bounds.bottom < m_bounds.bottom)
            m_bounds.bottom = surface->m_bounds.bottom;
        if (surface->m_bounds.right > m_bounds.right)
            m_bounds.right = surface->m_bounds.right;
        if (surface->m_bounds.top > m_bounds.top)
            m_bounds.top = surface->m_bounds.top;
    }
}

void BakedStringTTF::ApplyEffects()
{
    // The circle layout goes first because it rebuilds the surfaces, which resets them to the base
    // colour.
    if (m_effect.m_radius != 0.0f)
        ApplyFormatting_Circle_Internal(m_effect.m_radius);
    // The first two colours form the top-to-bottom gradient, and each further colour is split in
    // at its recorded fraction. A single colour is already applied as the base.
    if (m_effect.m_colours.size() > 1)
    {
        auto it = m_effect.m_colours.begin();
        const Colour top = it->m_colour;
        ++it;
        const Colour bottom = it->m_colour;
        ++it;
        ApplyGradient_TopBottom_Internal(top, bottom);
        for (; it != m_effect.m_colours.end(); ++it)
            ApplyGradientSplit_Internal(it->m_colour, it->m_fraction);
    }
    // Alpha goes last so it survives the colour passes.
    if (m_effect.m_useAlpha)
        ApplyAlpha_Internal(m_effect.m_alpha);
}

void BakedStringTTF::DeleteGlyphs()
{
    for (GlyphTTF* glyph : m_glyphs)
        delete glyph;
    m_glyphs.clear();
    m_glyphsBuilt = false;
}

void BakedStringTTF::DeleteSurfaces()
{
    for (BakedStringTTF_Surface* surface : m_surfaces)
        delete surface;
    m_surfaces.clear();
    m_surfacesValid = false;
}

void BakedStringTTF::ApplyFormatting_Circle(float radius)
{
    m_effect.m_radius = radius;
    ApplyFormatting_Circle_Internal(radius);
}

void BakedStringTTF::ApplyFormatting_Circle_Internal(float radius)
{
    if (!m_glyphsBuilt)
        return;
    DeleteSurfaces();
    ApplyFormatting_LeftJustify();
    m_circleFormatted = true;
    // Converts arc length to degrees: a radius of 100 gives about 0.573 degrees per pixel.
    const float degreesPerPixel = 360.0f / (radius * 6.2831855f);
    // Offsetting by half the text width centres the text at the top of the circle.
    const float rotOffset = (m_textWidth / 2.0f) * degreesPerPixel;
    for (GlyphTTF* glyph : m_glyphs)
    {
        const float x = glyph->m_position.x;
        const float y = glyph->m_position.y;
        const float w = glyph->m_size.x;
        const float p = glyph->m_padding.x;
        // A glyph at x = textWidth / 2 gets rot = pi/2, so it sits straight up at distance y +
        // radius. Smaller x moves counter-clockwise.
        const float rot = -(degreesPerPixel * x - rotOffset) * 0.017453292f + 1.5707964f;
        const float depth = y + radius;
        glyph->m_position = _Vector2<float>(std::cos(rot) * depth, std::sin(rot) * depth);
        // Each glyph is tilted along the arc at its horizontal middle, less its padding.
        glyph->m_angle = -(degreesPerPixel * (w / 2.0f + x - p) - rotOffset) * 0.017453292f;
    }
    BuildSurfaces();
}

void BakedStringTTF::ApplyGradient_TopBottom(Colour ColourA, Colour ColourB)
{
    // Replaces the whole colour list, so earlier splits are dropped.
    m_effect.m_colours.clear();
    m_effect.AddColour(ColourA, 0.0f);
    m_effect.AddColour(ColourB, 1.0f);
    ApplyGradient_TopBottom_Internal(ColourA, ColourB);
}

void BakedStringTTF::ApplyGradientSplit(Colour ColourA, float fraction)
{
    // Appended after the existing colours, so ApplyEffects replays it after the top-bottom
    // gradient.
    m_effect.AddColour(ColourA, fraction);
    ApplyGradientSplit_Internal(ColourA, fraction);
}

void BakedStringTTF::ApplyAlpha(unsigned char alpha)
{
    m_effect.m_useAlpha = true;
    m_effect.m_alpha = alpha;
    ApplyAlpha_Internal(alpha);
}

void BakedStringTTF::ApplyGradient_TopBottom_Internal(Colour ColourA, Colour ColourB)
{
    if (!m_surfacesValid)
        return;
    for (BakedStringTTF_Surface* surface : m_surfaces)
        surface->Transform_LinearGradient_TopBottom(ColourA, ColourB, m_bounds);
}

void BakedStringTTF::ApplyGradientSplit_Internal(Colour ColourA, float fraction)
{
    if (!m_surfacesValid)
        return;
    for (BakedStringTTF_Surface* surface : m_surfaces)
        surface->Transform_GradientSplit(ColourA, fraction, m_bounds);
}

void BakedStringTTF::ApplyAlpha_Internal(unsigned char alpha)
{
    if (!m_surfacesValid)
        return;
    for (BakedStringTTF_Surface* surface : m_surfaces)
        surface->Transform_SetAlpha(alpha);
}

void BakedStringTTF::ApplyRotation(float degrees)
{
    // The rotation is not recorded in m_effect, so surfaces rebuilt later do not carry it.
    if (!m_surfacesValid)
        return;
    for (BakedStringTTF_Surface* surface : m_surfaces)
        surface->Transform_Rotate(degrees);
    UpdateBounds();
}

void BakedStringTTF::ResetClipping()
{
    for (BakedStringTTF_Surface* surface : m_surfaces)
        surface->ResetClipping();
}

void BakedStringTTF::ClipAgainstPlanes(_Vector4<float>* planes, int planeCount)
{
    for (BakedStringTTF_Surface* surface : m_surfaces)
        surface->ClipAgainstPlanes(planes, planeCount);
}

void BakedStringTTF::Draw(const _Vector3<float>& translate, _Vector2<float> scale, float rotation,
                          ALIGNMENT_TYPE alignment, OmbrelRectangleT<long>* bounds)
{
    // Rebuilds when surfaces were released or never built; a string with no glyphs then draws
    // nothing.
    if (!m_surfacesValid)
        FullInternalRebuild();
    if (m_glyphs.empty())
        return;
    // A caller-supplied rectangle replaces the string's own bounds for alignment.
    const OmbrelRectangleT<long>& reference = bounds != nullptr ? *bounds : m_bounds;
    // Pending glyph textures are built before any surface is drawn from its page.
    FontInterface::GetInstance()->BuildPendingTextures();

    MatrixManager& matrices = MatrixManager::GetInstance();
    // The world stack is reset to identity on each call, so no earlier transform carries over.
    matrices.Reset(MatrixManager::MATRIXSTACK_WORLD);
    matrices.SetMatrix(_Matrix44<float>::Identity, MatrixManager::MATRIXSTACK_WORLD);

    _Vector3<float> offset(0.0f, 0.0f, 0.0f);
    // Circle-formatted glyphs are already arranged around the origin, so no alignment offset
    // applies.
    if (!m_circleFormatted)
    {
        const long w = reference.Width();
        const long h = reference.Height();
        const long base = reference.bottom;
        const int horizontal = (int)alignment & 3;
        const int vertical = (int)alignment & 12;
        // Horizontal 2 shifts left by the full width, 3 by half of it (width 101 gives -50).
        // Vertical 4 lifts by the bottom, and 12 centres using h / 2 - bottom.
        if (horizontal == 2)
            offset.x = (float)(-w);
        else if (horizontal == 3)
            offset.x = (float)(-(w / 2));
        if (vertical == 4)
            offset.y = (float)base;
        else if (vertical == 12)
            offset.y = (float)(h / 2 - base);
    }

    // Calls in order: alignment offset, scale, rotation, translation, then a y scale by the
    // interface's y direction.
    matrices.TranslateLocal(offset, MatrixManager::MATRIXSTACK_WORLD);
    matrices.Scale(_Vector3<float>(scale.x, scale.y, 1.0f), MatrixManager::MATRIXSTACK_WORLD);
    matrices.RotZ(rotation, MatrixManager::MATRIXSTACK_WORLD);
    matrices.TranslateGlobal(translate, MatrixManager::MATRIXSTACK_WORLD);
    matrices.Scale(_Vector3<float>(1.0f, FontInterface::GetInstance()->GetYDirection(), 1.0f),
                   MatrixManager::MATRIXSTACK_WORLD);
    matrices.UploadCurrentMatrices(true);

    for (BakedStringTTF_Surface* surface : m_surfaces)
        DrawTriList(surface->GetDrawVerts(), surface->GetDrawVertCount(), surface->m_page);
}

void BakedStringTTF::FitStringToWidth(FontCacheObjectTTF* font, std::string& input, std::string& remainder,
                                      float pointSize, long spacing, int width, float* outStringLength,
                                      bool* brokeWord)
{
    // Spacing is scaled as in the constructor, but without the interface's spacing modifier.
    const float s = (float)spacing * InterfaceOf(font)->m_inverseGlobalScalar;
    if (brokeWord)
        *brokeWord = false;

    // The most recent break candidate is recorded as a character index, the width up to it, and
    // whether the break character is dropped.
    long breakIndex = -1;
    float breakWidth = 0.0f;
    bool breakSkips = true;
    long count = 0;
    float x = 0.0f;
    bool pendingBreak = false;
    bool stoppedOnLineFeed = false;

    std::vector<GlyphTTF*> glyphs;
    GlyphTTF* previous = nullptr;
    const Utf8StringIterator start(input.c_str());
    Utf8StringIterator it(input.c_str());
    while (*it != 0)
    {
        const unsigned long c = *it;
        // Metrics-only glyphs are collected and deleted after the scan.
        GlyphTTF* g = font != nullptr ? font->FetchGlyphMetrics(c, pointSize) : nullptr;
        if (g != nullptr)
            glyphs.push_back(g);
        it++;

        // A break allowed after the previous character takes effect here, before this one, and
        // drops nothing.
        if (pendingBreak)
        {
            breakIndex = count;
            breakWidth = x;
            breakSkips = false;
            pendingBreak = false;
        }
        if (WordWrap::CanBreakLineAt(it, start))
            pendingBreak = true;
        // Whitespace and zero-width space break at themselves and are dropped.
        if (WordWrap::IsWhiteSpace(c) || c == 0x200B)
        {
            breakIndex = count;
            breakWidth = x;
            breakSkips = true;
        }
        // A line feed ends the line at once and is dropped from both parts.
        if (WordWrap::IsLineFeed(c))
        {
            breakIndex = count;
            breakWidth = x;
            breakSkips = true;
            stoppedOnLineFeed = true;
            break;
        }
        // A glyph the font could not measure takes no room.
        if (g != nullptr)
        {
            x += s + 1.0f + (previous == nullptr ? g->m_offset.x : previous->GetKerning(g));
            previous = g;
        }
        // On overflow the last candidate wins. Without one, the word is cut at the overflowing
        // character. Example with 10-pixel glyphs, spacing 0 and width 40 on "ab cd": the space
        // records index 2, 'c' reaches 44, and the result is "ab" with remainder "cd".
        if (width != -1 && x > (float)width)
        {
            if (breakIndex == -1)
            {
                if (brokeWord)
                    *brokeWord = true;
                breakIndex = count;
                breakWidth = x;
                breakSkips = false;
            }
            break;
        }
        ++count;
    }
    for (GlyphTTF* g : glyphs)
        delete g;

    // The iterator has already stepped past the character just read, so it can sit on the
    // terminator after an overflow. The width test tells that case apart from a full fit, in which
    // the input is left whole.
    if (*it == 0 && (width == -1 || x <= (float)width))
    {
        if (outStringLength)
            *outStringLength = x;
        remainder = "";
        return;
    }
    // The first character alone overflowed with no earlier candidate, which would otherwise give
    // an empty line and leave the remainder unchanged.
    if (count == 0 && !stoppedOnLineFeed && !breakSkips)
    {
        // The first character alone is wider than the line: it goes on a line of its own
        // so that the rest still wraps.
        breakIndex = 1;
        breakWidth = x;
    }

    if (outStringLength)
        *outStringLength = breakWidth;
    // Advance counts characters; the pointer difference converts the break into a byte offset for
    // substr and resize.
    Utf8StringIterator at(input.c_str());
    at.Advance((int)breakIndex);
    const size_t b = (size_t)((const char*)at - input.c_str());
    Utf8StringIterator after = at;
    // A dropped break character is skipped so the remainder starts after it.
    if (breakSkips)
        after.Advance(1);
    const size_t r = (size_t)((const char*)after - input.c_str());
    remainder = input.substr(r);
    input.resize(b);
}

} // namespace Ombrel
