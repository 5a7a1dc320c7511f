/*
 * Lays out a block of text as a stack of FancyBakedString lines inside a width-by-height box and
 * draws them. Setters only store parameters and raise one of two flags. m_meshesDirty asks for the
 * text to be re-wrapped and the lines rebuilt; m_clippingDirty asks only for the lines to be
 * repositioned and re-clipped. RebuildMeshes wraps with FitStrings, shrinking the point size one
 * step at a time, builds one line object per wrapped string and then raises the clipping flag.
 * RebuildClipping places the lines with RebuildAlignments and clips them to the local box and the
 * world rectangle. Update and Draw run the two rebuilds in that order, and Draw then offsets each
 * line from the box translation.
 */
#include "Source/Font/BakedStringBox.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Source/Font/FontInterface.h"
#include "Source/Mesh/Mesh.h"

namespace Ombrel
{

bool BakedStringBox::s_drawAllBoundingBoxes = false;

namespace
{

// Both shrink loops stop once the trial size is no longer above this. A size of 6.5 is tried once
// more at 5.5, and a starting size of 5 is never shrunk.
const float MIN_SHRINK_POINT_SIZE = 6.0f;
// Stands in for "no limit" when maxLines is below one; the wrapped line count is compared against
// it as a size_t.
const int NO_LINE_LIMIT = 999999;

// A line without glyphs keeps the sentinel bounds of an empty string; it is placed and
// measured as a rectangle of no size at its origin.
OmbrelRectangleT<long> LineBounds(const FancyBakedString* line)
{
    OmbrelRectangleT<long> bounds = line->GetBounds();
    if (bounds.left > bounds.right || bounds.bottom > bounds.top)
        bounds.Set(0, 0, 0, 0);
    return bounds;
}

bool SameColour(const Colour& a, const Colour& b)
{
    return a == b;
}

// New colours go onto the built lines at once when fast; otherwise the meshes are rebuilt.
template <class Apply>
void RecolourLines(const std::vector<FancyBakedString*>& lines, bool fast, bool& meshesDirty, Apply apply)
{
    // The built lines take the new colours directly and keep their meshes, positions and clipping.
    if (fast)
    {
        for (FancyBakedString* line : lines)
            apply(line);
    }
    else
    {
        // The caller has already stored the colours, so the next RebuildMeshes creates the lines
        // with them.
        meshesDirty = true;
    }
}

} // namespace

BakedStringBox::BakedStringBox(FontCacheObjectTTF* font, float fontSize, int width, int height,
                               ALIGNMENT_TYPE alignment, int maxLines, int verticalSpacing)
{
    m_text = nullptr;
    // Init sets width, height, alignment and the rest to defaults, so the arguments are stored
    // after it. m_finalPointSize starts at the requested size until RebuildMeshes shrinks it.
    Init();
    m_font = font;
    m_pointSize = fontSize;
    m_finalPointSize = fontSize;
    m_width = width;
    m_height = height;
    m_alignment = alignment;
    m_maxLines = maxLines;
    m_verticalSpacing = verticalSpacing;
}

BakedStringBox::~BakedStringBox()
{
    // Frees the owned line objects and the text copy; the FontCacheObjectTTF is not freed here.
    Shutdown();
}

void BakedStringBox::Init()
{
    // Starts dirty so the first Update or Draw wraps the text and builds the lines.
    m_meshesDirty = true;
    m_clippingDirty = true;
    m_lines.clear();
    m_scrollPos = _Vector2<float>(0.0f, 0.0f);
    m_shadowOffset = _Vector3<float>(0.0f, 0.0f, 0.0f);
    m_width = 0;
    m_height = 0;
    m_maxLines = 0;
    m_fitToSizeDisabled = false;
    m_alignment = ALIGN_LEFT_CENTRE;
    m_text = nullptr;
    m_translation = _Vector3<float>(0.0f, 0.0f, 0.0f);
    m_horizontalSpacing = FontInterface::GetInstance()->GetDefaultHorizontalLineSpacing();
    m_verticalSpacing = 0;
    m_pointSize = 0.0f;
    m_font = nullptr;
    m_strokeSize = 0.0f;
    // With a count of zero, RebuildMeshes applies no stroke gradient and only passes
    // m_strokeColours[0] with the stroke size to each line.
    m_strokeColourCount = 0;
    for (Colour& c : m_strokeColours)
        c = Colour::White;
    m_innerGlowSize = 0.0f;
    m_innerGlowColour = Colour::White;
    m_shadowSize = 0.0f;
    m_shadowColour = Colour::White;
    m_hardShadow = 0;
    for (Colour& c : m_colours)
        c = Colour::White;
    // One colour means each line keeps the colour given to its constructor and no gradient is
    // applied on top.
    m_colourCount = 1;
    m_metallic = 0;
    m_worldClipX = 0;
    m_worldClipY = 0;
    m_worldClipWidth = 0;
    m_worldClipHeight = 0;
    m_useWorldspaceClipping = false;
    m_useLocalClipping = false;
    m_bevelSize = 0.0f;
    m_bevelDepth = 0.0f;
    m_bevelAzimuth = 0.0f;
    m_bevelZenith = 0.0f;
    m_bevelColourA = Colour::White;
    m_bevelColourB = Colour::White;
    m_lineStrings.clear();
    m_finalPointSize = 0.0f;
}

void BakedStringBox::Shutdown()
{
    DeleteStrings();
    m_lineStrings.clear();
    delete[] m_text;
    m_text = nullptr;
}

void BakedStringBox::DeleteStrings()
{
    // The box owns every line; all pointers in m_lines are dangling after this until the vector is
    // cleared.
    for (FancyBakedString* line : m_lines)
        delete line;
    m_lines.clear();
}

OmbrelRectangleT<long> BakedStringBox::GetBounds() const
{
    OmbrelRectangleT<long> result(0, 0, 0, 0);
    bool first = true;
    for (const FancyBakedString* line : m_lines)
    {
        const OmbrelRectangleT<long> b = line->GetBounds();
        // Lines with no glyphs keep inverted sentinel bounds and would spoil the union, so they
        // are skipped.
        if (b.left > b.right || b.bottom > b.top)
            continue;
        // The first real line seeds the union, so the result is all zeros only when no line has
        // glyphs.
        if (first)
        {
            result = b;
            first = false;
            continue;
        }
        if (b.left < result.left)
            result.left = b.left;
        if (b.bottom < result.bottom)
            result.bottom = b.bottom;
        if (b.right > result.right)
            result.right = b.right;
        if (b.top > result.top)
            result.top = b.top;
    }
    return result;
}

bool BakedStringBox::FitStrings(FontCacheObjectTTF* font, float pointSize, const char* text, int spacing, int width,
                                std::vector<std::string>* linesContainer)
{
    // A null text leaves the container empty and reports no broken word.
    if (linesContainer)
        linesContainer->clear();
    if (text == nullptr)
        return false;
    bool brokeAnyWord = false;
    std::string rest = text;
    while (!rest.empty())
    {
        std::string remainder;
        bool brokeWord = false;
        // FitStringToWidth cuts rest down to the part that fits and moves the leftover into
        // remainder. A width of -1 turns off width wrapping, so only line feeds split.
        BakedStringTTF::FitStringToWidth(font, rest, remainder, pointSize, spacing, width, nullptr, &brokeWord);
        brokeAnyWord = brokeAnyWord || brokeWord;
        if (linesContainer)
            linesContainer->push_back(rest);
        // The leftover becomes the next input; the loop ends once a cut leaves nothing over.
        rest.swap(remainder);
    }
    return brokeAnyWord;
}

float BakedStringBox::GetFinalPointSize(FontCacheObjectTTF* font, float startPointSize, const char* text, int spacing,
                                        int width, int maxLines)
{
    // A maxLines below one removes the line limit, so only a broken word forces shrinking.
    const size_t limit = maxLines < 1 ? (size_t)NO_LINE_LIMIT : (size_t)maxLines;
    float size = startPointSize;
    std::vector<std::string> lines;
    for (;;)
    {
        const bool broke = FitStrings(font, size, text, spacing, width, &lines);
        // Stops when the lines fit without breaking a word, or when the size is at the floor. For
        // example, start 20, maxLines 2, and text that needs 3 lines at 20 and 19 but 2 at 18: the
        // loop returns 18.
        if ((lines.size() <= limit && !broke) || !(size > MIN_SHRINK_POINT_SIZE))
            break;
        const float next = size - 1.0f;
        // Sizes too large for a step of one to change them cannot shrink.
        if (next == size)
            break;
        size = next;
    }
    // Drops the fraction, so a start of 14.5 that fits at once returns 14.
    return std::trunc(size);
}

void BakedStringBox::SetText(const char* text)
{
    if (text == nullptr)
        return;
    // Identical text is ignored so the lines are not rebuilt needlessly.
    if (m_text != nullptr && std::strcmp(m_text, text) == 0)
        return;
    const size_t length = std::strlen(text);
    // The copy is made before the old buffer is freed, so a text pointing into m_text is still
    // read intact.
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    delete[] m_text;
    m_text = copy;
    m_meshesDirty = true;
}

void BakedStringBox::SetFontSize(float fontSize)
{
    // Only the requested size changes; RebuildMeshes restarts the shrink search from it.
    if (fontSize == m_pointSize)
        return;
    m_pointSize = fontSize;
    m_meshesDirty = true;
}

void BakedStringBox::SetMaxLines(int maxLines)
{
    // Raises the flag even when the value is unchanged, as ReshapeBounds does.
    m_maxLines = maxLines;
    m_meshesDirty = true;
}

void BakedStringBox::ReshapeBounds(int width, int height, int maxLines, int verticalSpacing)
{
    m_width = width;
    m_height = height;
    m_maxLines = maxLines;
    m_verticalSpacing = verticalSpacing;
    m_meshesDirty = true;
}

void BakedStringBox::SetHorizontalLineSpacing(int spacing)
{
    m_horizontalSpacing = spacing;
    m_meshesDirty = true;
}

void BakedStringBox::SetShadow(float shadowSize, Colour shadowColour, _Vector3<float> shadowOffset, int hardShadow)
{
    // The shadow is baked into each line by its constructor, so any change rebuilds the meshes.
    if (shadowSize == m_shadowSize && SameColour(shadowColour, m_shadowColour) && hardShadow == m_hardShadow &&
        shadowOffset.x == m_shadowOffset.x && shadowOffset.y == m_shadowOffset.y &&
        shadowOffset.z == m_shadowOffset.z)
        return;
    m_shadowSize = shadowSize;
    m_shadowColour = shadowColour;
    m_shadowOffset = shadowOffset;
    m_hardShadow = hardShadow;
    m_meshesDirty = true;
}

void BakedStringBox::SetStroke(float strokeSize, Colour strokeColour)
{
    // The colour count is part of the test, so going from a two-colour stroke to one colour with
    // the same first colour still rebuilds.
    if (m_strokeColourCount == 1 && strokeSize == m_strokeSize && SameColour(strokeColour, m_strokeColours[0]))
        return;
    m_strokeSize = strokeSize;
    m_strokeColours[0] = strokeColour;
    m_strokeColourCount = 1;
    m_meshesDirty = true;
}

void BakedStringBox::SetStroke(float strokeSize, Colour strokeColourA, Colour strokeColourB)
{
    if (m_strokeColourCount == 2 && strokeSize == m_strokeSize && SameColour(strokeColourA, m_strokeColours[0]) &&
        SameColour(strokeColourB, m_strokeColours[1]))
        return;
    m_strokeSize = strokeSize;
    m_strokeColours[0] = strokeColourA;
    m_strokeColours[1] = strokeColourB;
    m_strokeColourCount = 2;
    m_meshesDirty = true;
}

void BakedStringBox::SetStroke(float strokeSize, Colour strokeColourA, Colour strokeColourB, Colour strokeColourC)
{
    if (m_strokeColourCount == 3 && strokeSize == m_strokeSize && SameColour(strokeColourA, m_strokeColours[0]) &&
        SameColour(strokeColourB, m_strokeColours[1]) && SameColour(strokeColourC, m_strokeColours[2]))
        return;
    m_strokeSize = strokeSize;
    m_strokeColours[0] = strokeColourA;
    m_strokeColours[1] = strokeColourB;
    m_strokeColours[2] = strokeColourC;
    m_strokeColourCount = 3;
    m_meshesDirty = true;
}

void BakedStringBox::SetInnerGlow(float innerGlowSize, Colour innerGlowColour)
{
    if (innerGlowSize == m_innerGlowSize && SameColour(innerGlowColour, m_innerGlowColour))
        return;
    m_innerGlowSize = innerGlowSize;
    m_innerGlowColour = innerGlowColour;
    m_meshesDirty = true;
}

void BakedStringBox::SetBevel(float size, float depth, float azimuth, float zenith, Colour ColourA, Colour ColourB)
{
    if (size == m_bevelSize && depth == m_bevelDepth && azimuth == m_bevelAzimuth && zenith == m_bevelZenith &&
        SameColour(ColourA, m_bevelColourA) && SameColour(ColourB, m_bevelColourB))
        return;
    m_bevelSize = size;
    m_bevelDepth = depth;
    m_bevelAzimuth = azimuth;
    m_bevelZenith = zenith;
    m_bevelColourA = ColourA;
    m_bevelColourB = ColourB;
    m_meshesDirty = true;
}

void BakedStringBox::SetColour(Colour A, bool fast)
{
    if (SameColour(A, m_colours[0]))
        return;
    m_colours[0] = A;
    // A single colour clears the gradient and metallic state, so a rebuild uses the constructor
    // colour alone.
    m_colourCount = 1;
    m_metallic = 0;
    RecolourLines(m_lines, fast, m_meshesDirty, [&](FancyBakedString* line) { line->ApplyGradient(A); });
}

void BakedStringBox::SetGradient(Colour A, Colour B, bool fast)
{
    // The count and the metallic flag are in the test, so replacing a metallic or three-colour set
    // whose first colours match still takes effect.
    if (SameColour(A, m_colours[0]) && SameColour(B, m_colours[1]) && m_colourCount == 2 && m_metallic == 0)
        return;
    m_colours[0] = A;
    m_colours[1] = B;
    m_colourCount = 2;
    m_metallic = 0;
    RecolourLines(m_lines, fast, m_meshesDirty, [&](FancyBakedString* line) { line->ApplyGradient(A, B); });
}

void BakedStringBox::SetGradient(Colour A, Colour B, Colour C, bool fast)
{
    if (SameColour(A, m_colours[0]) && SameColour(B, m_colours[1]) && SameColour(C, m_colours[2]) &&
        m_colourCount == 3 && m_metallic == 0)
        return;
    m_colours[0] = A;
    m_colours[1] = B;
    m_colours[2] = C;
    m_colourCount = 3;
    m_metallic = 0;
    RecolourLines(m_lines, fast, m_meshesDirty, [&](FancyBakedString* line) { line->ApplyGradient(A, B, C); });
}

void BakedStringBox::SetMetallicGradient(Colour A, Colour B, Colour C, Colour D, bool fast)
{
    if (SameColour(A, m_colours[0]) && SameColour(B, m_colours[1]) && SameColour(C, m_colours[2]) &&
        SameColour(D, m_colours[3]) && m_colourCount == 4 && m_metallic == 1)
        return;
    m_colours[0] = A;
    m_colours[1] = B;
    m_colours[2] = C;
    m_colours[3] = D;
    m_colourCount = 4;
    m_metallic = 1;
    RecolourLines(m_lines, fast, m_meshesDirty,
                  [&](FancyBakedString* line) { line->ApplyMetallicGradient(A, B, C, D); });
}

void BakedStringBox::SetAlpha(unsigned char alpha)
{
    // The alpha is written into the stored colours so that lines rebuilt from them carry it. The
    // current lines are changed directly, without any rebuild.
    for (int i = 0; i < 3; ++i)
        m_colours[i].a = alpha;
    for (FancyBakedString* line : m_lines)
        line->ApplyAlpha(alpha);
}

void BakedStringBox::SetAlpha(float alpha)
{
    // Maps 0..1 onto 0..255. NaN and negatives become 0 and the upper clamp keeps the cast
    // defined. Only the low byte is kept: 0.5 gives 127, and 1.5 gives 382 & 255 = 126.
    float product = alpha * 255.0f;
    if (!(product > 0.0f))
        product = 0.0f;
    if (product > 2147483520.0f)
        product = 2147483520.0f;
    SetAlpha((unsigned char)((long long)product & 0xFF));
}

void BakedStringBox::SetScrollPos(const _Vector2<float>& offset)
{
    // Scrolling only moves lines in RebuildAlignments, so the meshes stay.
    if (offset == m_scrollPos)
        return;
    m_scrollPos = offset;
    m_clippingDirty = true;
}

void BakedStringBox::SetTranslation(_Vector3<float> translation, bool fromCenter)
{
    // The translation is given as the box centre and converted to the top-left corner: with width
    // 101 and height 60, x drops by 50 and y rises by 30.
    if (fromCenter)
    {
        translation.x -= (float)(m_width / 2);
        translation.y += (float)(m_height / 2);
    }
    if (translation.x == m_translation.x && translation.y == m_translation.y && translation.z == m_translation.z)
        return;
    m_translation = translation;
    // Local clipping is in box space and unaffected by translation; only the world rectangle,
    // which is converted through it, needs re-clipping.
    if (m_useWorldspaceClipping)
        m_clippingDirty = true;
}

void BakedStringBox::SetUseLocalClipping(bool useLocalClipping)
{
    if (useLocalClipping == m_useLocalClipping)
        return;
    m_useLocalClipping = useLocalClipping;
    // Flags a mesh rebuild, which in turn flags clipping, so the new setting is applied at the
    // next Update or Draw.
    m_meshesDirty = true;
}

void BakedStringBox::SetWorldspaceClipping(int x, int y, int width, int height)
{
    m_useWorldspaceClipping = true;
    m_worldClipX = x;
    // The y coordinate is negated when the font interface reports a y direction of -1.
    m_worldClipY = FontInterface::GetInstance()->GetYDirection() == -1.0f ? -y : y;
    m_worldClipWidth = width;
    m_worldClipHeight = height;
    m_clippingDirty = true;
}

void BakedStringBox::DisableFitToSize()
{
    // Sets no dirty flag; it takes effect at the next mesh rebuild.
    m_fitToSizeDisabled = true;
}

void BakedStringBox::ClipStringsAgaintPlanes(_Vector4<float>* planes, int planesCount)
{
    // These extra clips are discarded the next time RebuildClipping runs, since it resets every
    // line's clipping.
    for (FancyBakedString* line : m_lines)
        line->ClipAgainstPlanes(planes, planesCount);
}

void BakedStringBox::Update()
{
    // Meshes first: a rebuild replaces the lines and raises the clipping flag that the second call
    // consumes.
    RebuildMeshes();
    RebuildClipping();
}

void BakedStringBox::RebuildMeshes()
{
    if (!m_meshesDirty)
        return;
    m_finalPointSize = m_pointSize;
    const size_t limit = m_maxLines < 1 ? (size_t)NO_LINE_LIMIT : (size_t)m_maxLines;
    for (;;)
    {
        // With fitting disabled the width is -1, so lines split only at line feeds and the loop
        // below exits after one pass.
        const int fitWidth = m_fitToSizeDisabled ? -1 : m_width;
        const bool broke = FitStrings(m_font, m_finalPointSize, m_text, m_horizontalSpacing, fitWidth, &m_lineStrings);
        if ((m_lineStrings.size() <= limit && !broke) || !(m_finalPointSize > MIN_SHRINK_POINT_SIZE) ||
            m_fitToSizeDisabled)
            break;
        // Shrinks as GetFinalPointSize does but keeps the fraction, so 14.5 can become 13.5.
        const float next = m_finalPointSize - 1.0f;
        if (next == m_finalPointSize)
            break;
        m_finalPointSize = next;
    }

    // Old lines go only after the wrap is done; each new line then takes the stored effect
    // settings.
    DeleteStrings();
    for (const std::string& text : m_lineStrings)
    {
        FancyBakedString* line = new FancyBakedString(
            m_font, text.c_str(), m_finalPointSize, m_colours[0], m_horizontalSpacing, 0.0f, m_strokeSize,
            m_strokeColours[0], m_shadowSize, m_shadowColour, m_innerGlowSize, m_innerGlowColour, m_hardShadow,
            m_bevelSize, m_bevelDepth, m_bevelAzimuth, m_bevelZenith, m_bevelColourA, m_bevelColourB);
        // A metallic gradient takes precedence over the colour count; a single colour is already
        // set by the constructor.
        if (m_metallic == 1)
            line->ApplyMetallicGradient(m_colours[0], m_colours[1], m_colours[2], m_colours[3]);
        else if (m_colourCount == 2)
            line->ApplyGradient(m_colours[0], m_colours[1]);
        else if (m_colourCount == 3)
            line->ApplyGradient(m_colours[0], m_colours[1], m_colours[2]);
        // A one-colour stroke is already set by the constructor; two or three colours become a
        // stroke gradient.
        if (m_strokeColourCount == 2)
            line->ApplyStrokeGradient(m_strokeColours[0], m_strokeColours[1]);
        else if (m_strokeColourCount == 3)
            line->ApplyStrokeGradient(m_strokeColours[0], m_strokeColours[1], m_strokeColours[2]);
        line->m_shadowOffset = m_shadowOffset;
        m_lines.push_back(line);
    }
    m_meshesDirty = false;
    // New lines have no positions or clipping yet.
    m_clippingDirty = true;
}

void BakedStringBox::RebuildClipping()
{
    if (!m_clippingDirty)
        return;
    // Cleared first; the steps below do not set it again.
    m_clippingDirty = false;
    RebuildAlignments();
    for (FancyBakedString* line : m_lines)
        line->ResetClipping();
    if (m_useLocalClipping)
        ClipToRectangle(0, 0, m_width, m_height);
    // The world rectangle is moved into box space by subtracting the box translation.
    if (m_useWorldspaceClipping)
        ClipToRectangle((int)((float)m_worldClipX - m_translation.x), (int)((float)m_worldClipY - m_translation.y),
                        m_worldClipWidth, m_worldClipHeight);
}

void BakedStringBox::RebuildAlignments()
{
    const FontInterface* fi = FontInterface::GetInstance();
    // The line pitch adds the vertical spacing to the final size and gives back half the shrink.
    // For point size 20, final size 16 and spacing 4: 16 + 4 - 2 = 18.
    const int pitch = (int)(m_finalPointSize + (float)m_verticalSpacing - (m_pointSize - m_finalPointSize) / 2.0f);
    const int count = (int)m_lines.size();
    // The tallest line height is used to centre a block of several lines.
    long tallest = 0;
    for (FancyBakedString* line : m_lines)
    {
        const long h = std::labs(LineBounds(line).Height());
        if (h > tallest)
            tallest = h;
    }

    const int alignment = (int)m_alignment;
    std::vector<float> ys((size_t)count, 0.0f);
    for (int j = 0; j < count; ++j)
    {
        FancyBakedString* line = m_lines[(size_t)j];
        const OmbrelRectangleT<long> b = LineBounds(line);
        const long h = std::labs(b.Height());
        float x = 0.0f;
        float y = 0.0f;
        // Vertical centring applies when both vertical bits (12) are set or bit 32 is set.
        if ((alignment & 12) == 12 || (alignment & 32) != 0)
        {
            // A single line is centred either by the point size, when the interface asks for it,
            // or by its own glyph bounds.
            if (count == 1 && fi->m_centreByPointSize)
                y = -(float)m_height / 2.0f - (m_finalPointSize + 4.0f) / 2.0f;
            else if (count == 1)
                y = -(float)b.top - ((float)m_height - (float)h) / 2.0f + (float)b.bottom / 2.0f;
            else
            {
                // Example: 3 lines, pitch 18, height 100, tallest 16. Start is 27 - 50 = -23, so
                // the lines land at y = -40, -58 and -76.
                const long start = ((long)pitch * count) / 2 - m_height / 2;
                y = (float)(((start - (long)j * pitch) - pitch / 2) - tallest / 2);
            }
        }
        else if ((alignment & 8) == 0)
        {
            y = (float)(((-(long)j * pitch) - pitch / 2) - h / 2 - b.bottom);
        }
        else
        {
            // With bit 8 set but not bit 4, lines are placed from y = height upward by the pitch.
            y = (float)((long)m_height + (long)j * pitch);
        }

        const float lineWidth = (float)std::labs(b.Width());
        // Horizontal bits 3 centre each line and 2 right-align it; anything else leaves it at x =
        // 0.
        if ((alignment & 3) == 3)
            x = (float)m_width / 2.0f - lineWidth / 2.0f;
        else if ((alignment & 3) == 2)
            x = (float)m_width - lineWidth;
        // Bit 32 overrides the horizontal bits. Lines narrower than the box start at its left
        // edge; wider ones are shifted so their right end sits on the box's right edge.
        if ((alignment & 32) != 0)
            x = b.Width() < m_width ? 0.0f : (float)m_width - lineWidth;

        x += m_scrollPos.x;
        y += m_scrollPos.y;
        // Positions are truncated toward zero to whole pixels after the scroll offset is added.
        line->m_position.x = std::trunc(x);
        line->m_position.y = std::trunc(y);
        ys[(size_t)j] = line->m_position.y;
    }
    // Reversal swaps only the y positions (the first line takes the last one's), and x is kept per
    // line.
    if (fi->m_reverseLineOrder)
        for (int j = 0; j < count; ++j)
            m_lines[(size_t)j]->m_position.y = ys[(size_t)(count - 1 - j)];
}

void BakedStringBox::ClipToRectangle(int x, int y, int width, int height)
{
    for (FancyBakedString* line : m_lines)
    {
        const float px = line->m_position.x;
        const float py = line->m_position.y;
        // The rectangle has its top-left at (x, y) in box space and extends right by width and
        // down by height. Each edge is shifted into the line's own space by its position. Example:
        // (0, 0, 200, 100) with a line at (10, -30) gives left -10, top 30, bottom -70 and right
        // 190.
        const float left = (float)x - px;
        const float top = (float)y - py;
        const float bottom = (float)y - (float)height - py;
        const float right = (float)x + (float)width - px;
        _Vector4<float> planes[4] = {
            _Vector4<float>(1.0f, 0.0f, 0.0f, -left),
            _Vector4<float>(0.0f, -1.0f, 0.0f, top),
            _Vector4<float>(0.0f, 1.0f, 0.0f, -bottom),
            _Vector4<float>(-1.0f, 0.0f, 0.0f, right),
        };
        line->ClipAgainstPlanes(planes, 4);
    }
}

void BakedStringBox::FitIntoVerticalBounds()
{
    // Under a y direction of -1, line positions are negated before the extent is measured.
    const bool upsidedown = FontInterface::GetInstance()->GetYDirection() == -1.0f;
    for (;;)
    {
        // Runs both rebuilds so the measured positions match the current size.
        Update();
        if (m_lines.empty())
            return;
        // The starting values are extremes that any real line replaces.
        long maxTop = -99999;
        long maxBot = 99999;
        for (FancyBakedString* line : m_lines)
        {
            const OmbrelRectangleT<long> b = LineBounds(line);
            const float bpy = upsidedown ? -line->m_position.y : line->m_position.y;
            const long top = (long)((float)std::labs(b.top) + bpy);
            const long bot = (long)((float)std::labs(b.bottom) + bpy);
            if (top > maxTop)
                maxTop = top;
            if (bot < maxBot)
                maxBot = bot;
        }
        // Done once the vertical span of all lines is smaller than the box height.
        if (maxTop - maxBot < m_height)
            return;
        // Stops once the size is no longer above the shrink floor. Otherwise the requested size
        // becomes the smaller one, which flags a rebuild for the next Update.
        m_finalPointSize -= 1.0f;
        if (!(m_finalPointSize > MIN_SHRINK_POINT_SIZE))
            return;
        SetFontSize(m_finalPointSize);
    }
}

void BakedStringBox::Draw(_Vector2<float> scale, float rotation, bool scaleAroundCenter)
{
    RebuildMeshes();
    RebuildClipping();
    _Vector3<float> base = m_translation;
    if (scaleAroundCenter)
    {
        // Shifts the base so the box scales about its centre. Width 200 at scale 0.5 moves x right
        // by 100 - 50 = 50, and y moves down by the same rule because down is negative.
        base.x += (float)m_width * 0.5f - scale.x * (float)m_width * 0.5f;
        base.y -= (float)m_height * 0.5f - scale.y * (float)m_height * 0.5f;
    }
    // Degrees become radians. Line offsets are scaled and then rotated about the box's top-left
    // corner, and z is scaled by scale.x.
    const float r = rotation / 180.0f * 3.1415927f;
    const float c = std::cos(r);
    const float s = std::sin(r);
    for (FancyBakedString* line : m_lines)
    {
        const _Vector3<float>& p = line->m_position;
        _Vector3<float> o(p.x * scale.x, p.y * scale.y, p.z * scale.x);
        if (rotation != 0.0f)
            o = _Vector3<float>(c * o.x - s * o.y, c * o.y + s * o.x, o.z);
        // Each line is already placed by the box, so it is drawn with a fixed bottom-left
        // alignment at base plus its rotated offset.
        line->Draw(_Vector3<float>(base.x + o.x, base.y + o.y, base.z + o.z), scale, rotation, ALIGN_BOTTOM_LEFT);
    }
    if (s_drawAllBoundingBoxes)
        DrawBounds();
}

void BakedStringBox::Draw(float scale, float rotation, bool scaleAroundCenter)
{
    // Uniform scale on both axes.
    Draw(_Vector2<float>(scale, scale), rotation, scaleAroundCenter);
}

void BakedStringBox::DrawBounds()
{
    // Outlines the box in white from the translation, one pixel past its width and height,
    // flipping y when the interface's y direction is -1.
    _Vector3<float> p = m_translation;
    float hh = (float)m_height;
    if (FontInterface::GetInstance()->GetYDirection() == -1.0f)
    {
        p.y = -p.y;
        hh = -hh;
    }
    const float right = (float)m_width + 1.0f;
    const float down = -hh - 1.0f;
    const Vector3 a = p;
    const Vector3 b = p + Vector3(right, 0.0f, 0.0f);
    const Vector3 c = p + Vector3(right, down, 0.0f);
    const Vector3 d = p + Vector3(0.0f, down, 0.0f);
    const float thickness = 0.0f;
    Mesh::DrawLine(a, b, thickness, Colour::White, nullptr);
    Mesh::DrawLine(b, c, thickness, Colour::White, nullptr);
    Mesh::DrawLine(c, d, thickness, Colour::White, nullptr);
    Mesh::DrawLine(d, a, thickness, Colour::White, nullptr);
}

} // namespace Ombrel
