#pragma once
// Bitmap fonts: glyph rectangles from a text description in the BMFont text format and
// one engine texture per page. Metrics are normalised at load so that one line height
// is 1.0; callers pass a scale from line heights to their own units.

#include <vector>

#include "Source/Display/Simple2DSystem.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Rectangle.h"
#include "Source/Types/Types.h"
#include "Source/Types/Utf8String.h"
#include "Source/Types/Vector2.h"
#include "Source/Types/Vector3.h"

namespace Ombrel
{

// One glyph. After loading x, y are texture coordinates of its top-left corner in its
// page and the sizes, offsets and advance are in line heights.
struct CharTemplate
{
    u16 id;
    float x;
    float y;
    float width;
    float height;
    float xoffset;
    float yoffset;
    float xadvance;
    u8 page;
};

// Loaded with the font but never applied.
struct Kerning
{
    u32 first;
    u32 second;
    float amount;
};

struct Page
{
    Page() : m_file(nullptr) {}
    ~Page();

    void SetFile(const char* name, size_t length, bool addTexExtension);

    char* m_file;
    SmartPtr<Texture2D> m_texture;

private:
    Page(const Page&);
    Page& operator=(const Page&);
};

// One letter collected for drawing inside a 2D frame.
struct AStickLetter
{
    float u0, u1, v0, v1;
    _Vector2<float> size;
    _Vector2<float> centre;
};

enum
{
    BITMAP_FONT_STICK_LETTERS = 1000
};

// Shared by every font and overwritten by every draw inside a 2D frame.
extern AStickLetter someSticks[BITMAP_FONT_STICK_LETTERS];

class Font
{
public:
    enum
    {
        LOOKUP_SIZE = 256,
        // Letters of one batch drawn outside a 2D frame, and so the size of a page buffer.
        PAGE_LETTERS = 256,
        VERTICES_PER_LETTER = 6,
        PAGE_VERTICES = PAGE_LETTERS * VERTICES_PER_LETTER,
        // A page index is one byte in the glyph records.
        MAX_PAGES = 256,
        // Larger descriptions are refused rather than read into memory.
        MAX_DESCRIPTION_SIZE = 16 * 1024 * 1024,
        // A description that cannot be opened is given up after this many attempts.
        OPEN_ATTEMPTS = 3
    };

    // The parser's mark for "no number was given".
    static const long NO_VALUE = -43710;

    Font();
    ~Font();

    // False, with the font left empty, when the description cannot be read, is damaged
    // or a page texture cannot be loaded.
    bool Load(const char* filename);
    // The same from description text already in memory (length bytes, no terminator
    // needed).
    bool LoadFromMemory(const char* text, u32 length);

    CharTemplate* GetCharTemplate(long charID, int type);
    float GetKerning(unsigned long first, unsigned long second);
    // Null for an index past the last page.
    const Page* GetPage(unsigned long pageIdx);

    const char* FindAdvanceOfNextWord(Utf8StringIterator str, float fontSpaceX, float wrapWidth, float fontScale,
                                      float charSpacingAlignment);
    float GetLineLength(Utf8StringIterator str, float wrapWidth, float* charSpacing);
    float MeasureString(Utf8StringIterator stringToDraw);
    float GetStringHeight(Utf8StringIterator str, float fontScale, float wrapWidth);

    void DrawString(Utf8StringIterator stringToDraw, _Vector3<float> pos, Colour colour, float scale,
                    _Vector2<float> wrap, int alignType, float vDir, OmbrelRectangleT<float>* rect, float angle);
    void DrawString(Utf8StringIterator stringToDraw, float x, float y, float z, Colour colour, float scale,
                    float wrapWidth, float textBoxHeight, int alignType, OmbrelRectangleT<float>* rect,
                    float angle);

    // Clips one letter quad (centre trans, size scale) and its texture coordinates to
    // rect; false when nothing of it is inside.
    bool UpdateCoords(_Vector2<float>* trans, _Vector2<float>* scale, float* u0, float* u1, float* v0, float* v1,
                      OmbrelRectangleT<float>* rect);

    // Read access for tests and tools.
    s32 CharCount() const { return m_charCount; }
    s32 PageCount() const { return m_pageCount; }
    s32 KerningCount() const { return m_kerningCount; }
    const CharTemplate* Chars() const { return m_chars; }
    const Kerning* Kernings() const { return m_kernings; }
    s32 ScaleW() const { return m_scaleW; }
    s32 ScaleH() const { return m_scaleH; }
    float LineHeight() const { return m_lineHeight; }
    float Base() const { return m_base; }
    const QUADCUSTOMVERTEX* PageVertices(size_t page) const
    {
        return page < m_pageVertices.size() ? m_pageVertices[page].data() : nullptr;
    }

private:
    Font(const Font&);
    Font& operator=(const Font&);

    class DescriptionParser;
    friend class DescriptionParser;

    void Clear();
    // Sets spacing and line offset for the line starting at line.
    void SetUpLine(Utf8StringIterator line, float wrapWidth, int alignType, float& spacing, float& lineOffset);
    void WriteLetterVertices(QUADCUSTOMVERTEX* page, int letterOnPage, const _Vector2<float>& centre,
                             const _Vector2<float>& size, float u0, float u1, float v0, float v1, u32 colour);

    CharTemplate* m_chars;
    CharTemplate* m_charLookup[LOOKUP_SIZE];
    s32 m_charCount;
    Page* m_pages;
    s32 m_pageCount;
    Kerning* m_kernings;
    s32 m_kerningCount;
    s32 m_scaleW, m_scaleH;
    float m_lineHeight;
    float m_base;
    std::vector<std::vector<QUADCUSTOMVERTEX> > m_pageVertices;
};

} // namespace Ombrel
