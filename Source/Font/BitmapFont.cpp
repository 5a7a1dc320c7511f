/*
 * Loads a bitmap font from a line-based text description and draws UTF-8 strings with it, wrapped,
 * aligned, coloured by inline font tags and clipped to a rectangle. Load and LoadFromMemory first
 * clear the font and run the nested parser, which fills the glyph, page and kerning arrays and
 * normalises each glyph; they then load one 2D texture and one vertex buffer per page, and any
 * failure leaves the font empty. Measuring and drawing walk a string by the same rules:
 * FindAdvanceOfNextWord decides where a line breaks, and GetLineLength and SetUpLine give each
 * line its justify spacing and offset. DrawString emits letters in batches, into the shared
 * someSticks array inside a 2D frame or into per-page triangle strips outside one.
 */
#include "Source/Font/BitmapFont.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Source/Display/MatrixManager.h"
#include "Source/File/File.h"
#include "Source/Font/BakedStringTTF.h"
#include "Source/Font/WordWrap.h"
#include "Source/Mesh/Mesh.h"
#include "Source/Startup/PowerManager.h"
#include "Source/Texture/TextureManager.h"

namespace Ombrel
{

AStickLetter someSticks[BITMAP_FONT_STICK_LETTERS];

namespace
{

// Spaces get three times the justify spacing of other letters, both when spacing is counted and
// when it is applied.
const u32 SPACE = 0x20;

// ASCII-only case folding. If text ends first, its terminator fails to match the next prefix
// character, so nothing is read past the end of text.
bool StartsWithNoCase(const char* text, const char* prefix)
{
    for (; *prefix != 0; ++text, ++prefix)
    {
        char a = *text, b = *prefix;
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

// Gives -1 for any non-hex character so that callers can skip it.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Past the '>' that closes a tag at tag, or at the terminator when none does.
Utf8StringIterator SkipTag(Utf8StringIterator tag)
{
    const char* bytes = tag;
    const char* close = std::strchr(bytes, '>');
    const size_t steps = close ? static_cast<size_t>(close - bytes) + 1 : std::strlen(bytes);
    Utf8StringIterator out(bytes + steps);
    return out;
}

// Only these two tags are skipped when measuring. Any other '<' is measured as an ordinary glyph.
bool IsFontTag(const char* at)
{
    return StartsWithNoCase(at, "<font ") || StartsWithNoCase(at, "</font");
}

} // namespace

// ---------------------------------------------------------------------------------------
// Pages

Page::~Page()
{
    delete[] m_file;
}

// Replaces any earlier name. With addTexExtension set, ".tex" is appended, so a name of length 5
// gets a buffer of 5 + 4 + 1 bytes.
void Page::SetFile(const char* name, size_t length, bool addTexExtension)
{
    delete[] m_file;
    const size_t total = length + (addTexExtension ? 4 : 0);
    m_file = new char[total + 1];
    std::memcpy(m_file, name, length);
    if (addTexExtension)
        std::memcpy(m_file + length, ".tex", 4);
    m_file[total] = 0;
}

// ---------------------------------------------------------------------------------------
// The description parser. Lines end with CR LF: after the last value of a line the
// parser steps exactly two characters, so an LF-only file loses the first character of
// every following line. Every count is checked against the lines present before an
// array is sized from it.

class Font::DescriptionParser
{
public:
    // The kind of a line is chosen from its first word; it decides which record the following
    // key=value pairs fill.
    enum LineKind
    {
        LINE_OTHER,
        LINE_PAGE,
        LINE_CHARS,
        LINE_CHAR,
        LINE_KERNINGS,
        LINE_KERNING
    };

    DescriptionParser(Font& font, const char* text, u32 length)
        : m_font(font), m_p(text), m_end(text + length), m_failed(false), m_nextPage(0), m_nextChar(0),
          m_nextKerning(0), m_pagesSeen(false), m_charsSeen(false), m_kerningsSeen(false), m_char(nullptr),
          m_kerning(nullptr), m_page(nullptr)
    {
        // No record can be shorter than a line, so no count may exceed the lines.
        m_maxRecords = 1;
        // CR and LF are counted separately, so a CR LF pair counts twice; the bound only has to be
        // no lower than the real number of lines. "a\r\nb" gives 3.
        for (const char* c = text; c < m_end; ++c)
            if (*c == '\n' || *c == '\r')
                ++m_maxRecords;
    }

    // Each ParseLine consumes at least one character or reaches the end, so the loop ends. The
    // first failure stops it.
    bool Parse()
    {
        while (m_p < m_end && !m_failed)
            ParseLine();
        return !m_failed;
    }

private:
    static const size_t MAX_KEY = 31;

    LineKind Recognise() const
    {
        const size_t left = static_cast<size_t>(m_end - m_p);
        struct Prefix
        {
            const char* word;
            LineKind kind;
        };
        // Longer words come before their own prefixes ("chars" before "char", "kernings" before
        // "kerning"), because the first match wins.
        static const Prefix prefixes[] = {{"page", LINE_PAGE},
                                          {"chars", LINE_CHARS},
                                          {"char", LINE_CHAR},
                                          {"kernings", LINE_KERNINGS},
                                          {"kerning", LINE_KERNING}};
        for (const Prefix& prefix : prefixes)
        {
            const size_t n = std::strlen(prefix.word);
            if (n <= left && std::strncmp(m_p, prefix.word, n) == 0)
                return prefix.kind;
        }
        return LINE_OTHER;
    }

    bool AtLineEnd() const { return m_p >= m_end || *m_p == '\r' || *m_p == '\n'; }

    // Steps two characters, or fewer at the end of the text, so m_p never passes m_end.
    void StepOverLineEnd()
    {
        const size_t left = static_cast<size_t>(m_end - m_p);
        m_p += left < 2 ? left : 2;
    }

    // The line's first word is skipped. Each pass of the loop then skips the one separator before
    // a key, reads the key up to '=', and parses the value that follows.
    void ParseLine()
    {
        const LineKind kind = Recognise();
        BeginLine(kind);
        while (m_p < m_end && *m_p != ' ' && *m_p != '\r' && *m_p != '\n')
            ++m_p;
        // Counts the values on the line, so that the count lines take only their first value.
        int valueIndex = 0;
        for (;;)
        {
            if (m_p >= m_end)
                break;
            if (*m_p == '\r' || *m_p == '\n')
            {
                StepOverLineEnd();
                break;
            }
            ++m_p;
            const char* keyStart = m_p;
            while (m_p < m_end && *m_p != '=' && *m_p != ' ' && *m_p != '\r' && *m_p != '\n')
                ++m_p;
            // A token without '=' is skipped; the next pass starts from the character that ended
            // it.
            if (m_p >= m_end || *m_p != '=')
                continue;
            char key[MAX_KEY + 1];
            const size_t keyLength = static_cast<size_t>(m_p - keyStart);
            // Keys longer than MAX_KEY are cut to fit the buffer. Since keys are compared by
            // prefix, a cut key can still match.
            const size_t kept = keyLength < MAX_KEY ? keyLength : MAX_KEY;
            std::memcpy(key, keyStart, kept);
            key[kept] = 0;
            ++m_p;
            ParseValue(kind, key, valueIndex++);
            if (m_failed)
                return;
            if (AtLineEnd())
            {
                StepOverLineEnd();
                break;
            }
        }
        EndLine(kind);
    }

    void ParseValue(LineKind kind, const char* key, int valueIndex)
    {
        // A quoted value is used only as a page file name. The name stops at its first '.', and
        // the rest of the quoted text is passed over, so file="page0.png" gives "page0" with
        // dotted set, and SetFile turns it into "page0.tex".
        if (m_p < m_end && *m_p == '"')
        {
            ++m_p;
            const char* start = m_p;
            while (m_p < m_end && *m_p != '"' && *m_p != '.' && *m_p != '\r' && *m_p != '\n')
                ++m_p;
            const char* stop = m_p;
            const bool dotted = m_p < m_end && *m_p == '.';
            while (m_p < m_end && *m_p != '"' && *m_p != '\r' && *m_p != '\n')
                ++m_p;
            if (m_p < m_end && *m_p == '"')
                ++m_p;
            if (kind == LINE_PAGE && std::strncmp(key, "file", 4) == 0 && m_page != nullptr)
                m_page->SetFile(start, static_cast<size_t>(stop - start), dotted);
            return;
        }
        const char* start = m_p;
        while (m_p < m_end && *m_p != ' ' && *m_p != '\r' && *m_p != '\n')
            ++m_p;
        // A value that is not a plain integer is ignored, as is one equal to NO_VALUE.
        const long value = ParseNumber(start, m_p);
        if (value == NO_VALUE)
            return;
        Apply(kind, key, valueIndex, value);
    }

    // NO_VALUE for anything but an optional '-' and digits that fit 31 bits.
    static long ParseNumber(const char* begin, const char* end)
    {
        bool negative = false;
        if (begin < end && *begin == '-')
        {
            negative = true;
            ++begin;
        }
        if (begin == end)
            return NO_VALUE;
        long value = 0;
        for (const char* c = begin; c < end; ++c)
        {
            if (*c < '0' || *c > '9')
                return NO_VALUE;
            value = value * 10 + (*c - '0');
            // The check runs after each digit, so value never goes past 0x7FFFFFFF * 10 + 9, which
            // keeps it inside a long.
            if (value > 0x7FFFFFFFL)
                return NO_VALUE;
        }
        return negative ? -value : value;
    }

    // Only the first strlen(name) characters of key are compared, so this is a prefix match. "x"
    // also matches "xadvance", and callers must test longer names first.
    static bool KeyIs(const char* key, const char* name) { return std::strncmp(key, name, std::strlen(name)) == 0; }

    // A count may be zero, and may not be more than the lines in the text. Because of this no
    // array is sized larger than the text could fill.
    bool CountFits(long value) const { return value >= 0 && value <= m_maxRecords; }

    void Apply(LineKind kind, const char* key, int valueIndex, long value)
    {
        switch (kind)
        {
        case LINE_OTHER:
            if (KeyIs(key, "pages"))
            {
                // A second common line does not replace the pages already made.
                if (m_pagesSeen)
                    return;
                // MAX_PAGES keeps every page index inside the one byte that a glyph's page field
                // holds.
                if (!CountFits(value) || value > MAX_PAGES)
                {
                    m_failed = true;
                    return;
                }
                m_pagesSeen = true;
                m_font.m_pageCount = static_cast<s32>(value);
                // Pages are made here, from the common line. Any page lines before it find no
                // array and are ignored by BeginLine.
                m_font.m_pages = value > 0 ? new Page[value] : nullptr;
            }
            else if (KeyIs(key, "scaleW"))
                m_font.m_scaleW = static_cast<s32>(value);
            else if (KeyIs(key, "scaleH"))
                m_font.m_scaleH = static_cast<s32>(value);
            else if (KeyIs(key, "lineHeight"))
                m_font.m_lineHeight = static_cast<float>(value);
            else if (KeyIs(key, "base"))
                m_font.m_base = static_cast<float>(value);
            break;
        case LINE_CHARS:
            // Only the first value of the line (count=) is used. A repeated chars line is ignored,
            // so the array is never allocated twice.
            if (valueIndex != 0 || m_charsSeen)
                return;
            if (!CountFits(value))
            {
                m_failed = true;
                return;
            }
            m_charsSeen = true;
            m_font.m_charCount = static_cast<s32>(value);
            m_font.m_chars = value > 0 ? new CharTemplate[value]() : nullptr;
            break;
        case LINE_KERNINGS:
            if (valueIndex != 0 || m_kerningsSeen)
                return;
            if (!CountFits(value))
            {
                m_failed = true;
                return;
            }
            m_kerningsSeen = true;
            m_font.m_kerningCount = static_cast<s32>(value);
            m_font.m_kernings = value > 0 ? new Kerning[value]() : nullptr;
            break;
        case LINE_CHAR:
            if (m_char != nullptr)
                ApplyChar(key, value);
            break;
        case LINE_KERNING:
            if (m_kerning == nullptr)
                return;
            if (KeyIs(key, "first"))
                m_kerning->first = static_cast<u32>(value);
            else if (KeyIs(key, "second"))
                m_kerning->second = static_cast<u32>(value);
            else if (KeyIs(key, "amount"))
                m_kerning->amount = static_cast<float>(value);
            break;
        case LINE_PAGE:
            break;
        }
    }

    // The order of the tests matters because KeyIs matches prefixes: xadvance and xoffset must
    // come before x, and yoffset before y.
    void ApplyChar(const char* key, long value)
    {
        CharTemplate& t = *m_char;
        const float f = static_cast<float>(value);
        if (KeyIs(key, "xadvance"))
            t.xadvance = f;
        else if (KeyIs(key, "xoffset"))
            t.xoffset = f;
        else if (KeyIs(key, "x"))
            t.x = f;
        else if (KeyIs(key, "yoffset"))
            t.yoffset = f;
        else if (KeyIs(key, "y"))
            t.y = f;
        else if (KeyIs(key, "width"))
            t.width = f;
        else if (KeyIs(key, "height"))
            t.height = f;
        else if (KeyIs(key, "id"))
        {
            // An id outside 0..0xFFFF is dropped and the field stays zero from
            // value-initialisation.
            if (value >= 0 && value <= 0xFFFF)
                t.id = static_cast<u16>(value);
        }
        else if (KeyIs(key, "page"))
        {
            // The page must exist: drawing indexes the page buffers with it.
            if (value < 0 || value >= m_font.m_pageCount)
                m_failed = true;
            else
                t.page = static_cast<u8>(value);
        }
    }

    // The pointers are reset on every line, so values on a line of another kind never reach the
    // previous record. Records past the declared count find no slot and are dropped.
    void BeginLine(LineKind kind)
    {
        m_char = nullptr;
        m_kerning = nullptr;
        m_page = nullptr;
        switch (kind)
        {
        case LINE_PAGE:
            if (m_font.m_pages != nullptr && m_nextPage < m_font.m_pageCount)
                m_page = &m_font.m_pages[m_nextPage++];
            break;
        case LINE_CHAR:
            if (m_font.m_chars != nullptr && m_nextChar < m_font.m_charCount)
                m_char = &m_font.m_chars[m_nextChar++];
            break;
        case LINE_KERNING:
            if (m_font.m_kernings != nullptr && m_nextKerning < m_font.m_kerningCount)
                m_kerning = &m_font.m_kernings[m_nextKerning++];
            break;
        default:
            break;
        }
    }

    void EndLine(LineKind kind)
    {
        // Normalisation runs once per char line, after all of its values are known. Because of
        // that, the order of keys on the line does not matter.
        if (kind != LINE_CHAR || m_char == nullptr || m_failed)
            return;
        // Without the common line's sizes the glyph cannot be normalised.
        if (m_font.m_scaleW <= 0 || m_font.m_scaleH <= 0 || m_font.m_lineHeight <= 0.0f)
        {
            m_failed = true;
            return;
        }
        CharTemplate& t = *m_char;
        // x and y become texture fractions and the rest become line heights. With scaleW 256 and
        // lineHeight 32, x 64 gives 0.25 and width 16 gives 0.5.
        t.x /= static_cast<float>(m_font.m_scaleW);
        t.y /= static_cast<float>(m_font.m_scaleH);
        t.width /= m_font.m_lineHeight;
        t.height /= m_font.m_lineHeight;
        t.xoffset /= m_font.m_lineHeight;
        t.yoffset /= m_font.m_lineHeight;
        t.xadvance /= m_font.m_lineHeight;
        // Only ids below LOOKUP_SIZE go into the direct table. If an id appears twice, the later
        // glyph wins there; other ids are found by a linear search.
        if (t.id <= 255)
            m_font.m_charLookup[t.id] = &t;
    }

    Font& m_font;
    const char* m_p;
    const char* m_end;
    long m_maxRecords;
    bool m_failed;
    s32 m_nextPage;
    s32 m_nextChar;
    s32 m_nextKerning;
    bool m_pagesSeen;
    bool m_charsSeen;
    bool m_kerningsSeen;
    CharTemplate* m_char;
    Kerning* m_kerning;
    Page* m_page;
};

// ---------------------------------------------------------------------------------------
// Font

Font::Font()
    : m_chars(nullptr), m_charCount(0), m_pages(nullptr), m_pageCount(0), m_kernings(nullptr), m_kerningCount(0),
      m_scaleW(0), m_scaleH(0), m_lineHeight(0.0f), m_base(0.0f)
{
    // Lookup entries point into m_chars, so they must start null until a load fills both.
    for (int i = 0; i < LOOKUP_SIZE; ++i)
        m_charLookup[i] = nullptr;
}

Font::~Font()
{
    Clear();
}

void Font::Clear()
{
    // The lookup table is cleared together with m_chars because its entries point into that array.
    delete[] m_kernings;
    m_kernings = nullptr;
    m_kerningCount = 0;
    delete[] m_chars;
    m_chars = nullptr;
    m_charCount = 0;
    for (int i = 0; i < LOOKUP_SIZE; ++i)
        m_charLookup[i] = nullptr;
    delete[] m_pages;
    m_pages = nullptr;
    m_pageCount = 0;
    // Dropping the vertex buffers keeps m_pageVertices.size() no larger than the page count.
    // DrawString relies on this.
    m_pageVertices.clear();
    m_scaleW = m_scaleH = 0;
    m_lineHeight = 0.0f;
    m_base = 0.0f;
}

bool Font::Load(const char* filename)
{
    Clear();
    if (filename == nullptr)
        return false;
    File file(filename, File::READ, 0);
    bool opened = false;
    // Opening is retried up to OPEN_ATTEMPTS times, with PowerManager updated between failures.
    for (int attempt = 0; attempt < OPEN_ATTEMPTS && !opened; ++attempt)
    {
        opened = file.Open(nullptr);
        if (!opened)
            PowerManager::GetInstance().Update();
    }
    if (!opened)
        return false;
    const u32 size = file.Size();
    // Checking the size before allocating also keeps size + 1 from wrapping around.
    if (size > static_cast<u32>(MAX_DESCRIPTION_SIZE))
    {
        file.Close();
        return false;
    }
    char* text = new (std::nothrow) char[size + 1];
    if (text == nullptr)
    {
        file.Close();
        return false;
    }
    // An empty file is not read. Its text is just the terminator, and the parse then fails on a
    // zero line height.
    const bool read = size == 0 || file.Read(text, size);
    file.Close();
    if (!read)
    {
        delete[] text;
        return false;
    }
    text[size] = 0;
    const bool ok = LoadFromMemory(text, size);
    delete[] text;
    return ok;
}

bool Font::LoadFromMemory(const char* text, u32 length)
{
    Clear();
    if (text == nullptr)
        return false;
    // The parser relies on a terminator after the last byte.
    std::vector<char> copy(text, text + length);
    copy.push_back(0);
    DescriptionParser parser(*this, copy.data(), length);
    // A description with no lineHeight is refused. Every glyph metric, and m_base below, is
    // divided by it.
    if (!parser.Parse() || m_lineHeight <= 0.0f)
    {
        Clear();
        return false;
    }
    m_base /= m_lineHeight;

    QUADCUSTOMVERTEX blank;
    std::memset(&blank, 0, sizeof(blank));
    // Every letter vertex starts from this blank, with a normal of +z; WriteLetterVertices then
    // overwrites position, texture coordinates and colour.
    blank.nz = 1.0f;
    for (s32 i = 0; i < m_pageCount; ++i)
    {
        Page& page = m_pages[i];
        SmartPtr<Texture> texture;
        if (page.m_file != nullptr)
            texture = TextureManager::GetInstance().Load(page.m_file);
        // A page the font cannot draw with makes the font unusable.
        if (!texture || texture->GetType() != TextureInfo::TT_2D)
        {
            Clear();
            return false;
        }
        page.m_texture = texture.Cast<Texture2D>();
        // Each buffer holds PAGE_LETTERS quads of VERTICES_PER_LETTER vertices, enough for one
        // full batch on one page.
        m_pageVertices.push_back(std::vector<QUADCUSTOMVERTEX>(PAGE_VERTICES, blank));
    }
    return true;
}

CharTemplate* Font::GetCharTemplate(long charID, int type)
{
    // A negative id is taken as a sign-extended byte, so -23 becomes 233.
    if (charID < 0)
        charID += 256;
    if (charID >= 0 && charID < LOOKUP_SIZE && m_charLookup[charID] != nullptr)
        return m_charLookup[charID];
    // Ids that are not in the direct table, such as ids of 256 and above, are found by searching
    // every glyph.
    for (s32 i = 0; i < m_charCount; ++i)
        if (static_cast<long>(m_chars[i].id) == charID)
            return &m_chars[i];
    return nullptr;
}

float Font::GetKerning(unsigned long first, unsigned long second)
{
    return 0.0f;
}

const Page* Font::GetPage(unsigned long pageIdx)
{
    if (m_pages == nullptr || pageIdx >= static_cast<unsigned long>(m_pageCount))
        return nullptr;
    return &m_pages[pageIdx];
}

// Measures from str to the next break point, starting from the current pen position fontSpaceX. It
// returns str when the word would overflow the line but fits on a fresh one, and null otherwise.
// With wrap 10 and pen 8, a 4-wide word gives 12 > 10 and 4 <= 10, so it breaks before the word. A
// 12-wide word gives null and is drawn past the edge.
const char* Font::FindAdvanceOfNextWord(Utf8StringIterator str, float fontSpaceX, float wrapWidth, float fontScale,
                                        float charSpacingAlignment)
{
    if (wrapWidth <= 0.0f)
        return nullptr;
    const Utf8StringIterator first = str;
    float advance = fontSpaceX;
    while (*str != 0 && !WordWrap::CanBreakLineAt(str, first))
    {
        // Font tags have no width, so they are skipped. A tag that reaches the end leaves nothing
        // to measure.
        if (*str == '<' && IsFontTag(str))
        {
            str = SkipTag(str);
            if (*str == 0)
                break;
        }
        const u32 c = *str;
        CharTemplate* t = GetCharTemplate(static_cast<long>(c), 0);
        str++;
        if (t != nullptr)
        {
            const float k = c == SPACE ? 3.0f : 1.0f;
            advance += (t->xadvance + GetKerning(c, *str) + k * charSpacingAlignment) * fontScale;
        }
    }
    if (advance <= wrapWidth)
        return nullptr;
    if (advance - fontSpaceX <= wrapWidth)
        return first;
    return nullptr;
}

// Without a wrap width, this returns the width up to the first line feed. With one, it stops where
// FindAdvanceOfNextWord would break the line. If the line is over three quarters full and
// charSpacing is given, it also sets the spacing that stretches the line to exactly wrapWidth:
// length 8, wrap 10 and 5 weighted letters give 0.4.
float Font::GetLineLength(Utf8StringIterator str, float wrapWidth, float* charSpacing)
{
    if (charSpacing != nullptr)
        *charSpacing = 0.0f;
    float length = 0.0f;
    int count = 0;
    if (wrapWidth <= 0.0f)
    {
        while (*str != 0 && !WordWrap::IsLineFeed(*str))
        {
            CharTemplate* t = GetCharTemplate(static_cast<long>(*str), 0);
            if (t != nullptr)
                length += t->xadvance;
            str++;
        }
        return length;
    }
    while (*str != 0)
    {
        if (WordWrap::IsLineFeed(*str))
            return length;
        const char* pending = FindAdvanceOfNextWord(str, length, wrapWidth, 1.0f, 0.0f);
        if (pending != nullptr && pending == static_cast<const char*>(str))
        {
            if (charSpacing != nullptr && count > 0 && length > 0.75f * wrapWidth)
            {
                *charSpacing = (wrapWidth - length) / static_cast<float>(count);
                return wrapWidth;
            }
            return length;
        }
        const u32 c = *str;
        CharTemplate* t = GetCharTemplate(static_cast<long>(c), 0);
        str++;
        if (t != nullptr)
        {
            // The weights match the ones DrawString applies, so that spread spacing adds up to
            // exactly the slack.
            count += c == SPACE ? 3 : 1;
            length += t->xadvance;
        }
    }
    return length;
}

float Font::MeasureString(Utf8StringIterator stringToDraw)
{
    return GetLineLength(stringToDraw, 0.0f, nullptr);
}

// Heights are counted in lines of fontScale, starting with one line. Every line feed and every
// wrap adds another line.
float Font::GetStringHeight(Utf8StringIterator str, float fontScale, float wrapWidth)
{
    float height = fontScale;
    if (wrapWidth <= 0.0f)
    {
        for (; *str != 0; str++)
            if (WordWrap::IsLineFeed(*str))
                height += fontScale;
        return height;
    }
    float length = 0.0f;
    while (*str != 0)
    {
        if (WordWrap::IsLineFeed(*str))
        {
            height += fontScale;
            length = 0.0f;
            str++;
            continue;
        }
        const char* pending = FindAdvanceOfNextWord(str, length, wrapWidth, fontScale, 0.0f);
        if (pending != nullptr && pending == static_cast<const char*>(str))
        {
            height += fontScale;
            length = 0.0f;
            // A space at a wrap point is dropped, as DrawString drops it, so that it is not
            // counted at the start of the new line.
            if (*str == SPACE)
                str++;
            continue;
        }
        CharTemplate* t = GetCharTemplate(static_cast<long>(*str), 0);
        str++;
        if (t != nullptr)
            length += t->xadvance * fontScale;
    }
    return height;
}

void Font::SetUpLine(Utf8StringIterator line, float wrapWidth, int alignType, float& spacing, float& lineOffset)
{
    const bool justify = (alignType & ALIGN_JUSTIFY) != 0;
    // The low two bits choose the horizontal alignment. Left alignment gets no offset; for right
    // alignment the offset is the slack, and for centring it is half the slack.
    const int horizontal = alignType & 3;
    spacing = 0.0f;
    lineOffset = 0.0f;
    if (horizontal == ALIGN_LEFT)
    {
        if (justify)
            GetLineLength(line, wrapWidth, &spacing);
    }
    else if (horizontal == ALIGN_RIGHT || horizontal == ALIGN_HCENTRE)
    {
        lineOffset = wrapWidth - GetLineLength(line, wrapWidth, justify ? &spacing : nullptr);
        if (horizontal == ALIGN_HCENTRE)
            lineOffset *= 0.5f;
    }
}

// Corners go in strip order: left-bottom, left-top, right-bottom, right-top. v0 is at the top and
// v1 at the bottom of the glyph.
void Font::WriteLetterVertices(QUADCUSTOMVERTEX* page, int letterOnPage, const _Vector2<float>& centre,
                               const _Vector2<float>& size, float u0, float u1, float v0, float v1, u32 colour)
{
    const float left = centre.x - size.x / 2.0f, right = centre.x + size.x / 2.0f;
    const float bottom = centre.y - size.y / 2.0f, top = centre.y + size.y / 2.0f;
    QUADCUSTOMVERTEX* v = page + letterOnPage * VERTICES_PER_LETTER;
    const float corners[4][4] = {{left, bottom, u0, v1}, {left, top, u0, v0}, {right, bottom, u1, v1},
                                 {right, top, u1, v0}};
    for (int i = 0; i < 4; ++i)
    {
        v[i].x = corners[i][0];
        v[i].y = corners[i][1];
        v[i].z = 0.0f;
        v[i].u = corners[i][2];
        v[i].v = corners[i][3];
        v[i].color = colour;
    }
    // 4 repeats 3, 5 becomes the next letter's 0: degenerate joins make one strip. The last
    // letter's 5 repeats 3 as well, so that no earlier draw's vertex remains in the strip.
    v[4] = v[3];
    v[5] = v[3];
    if (letterOnPage > 0)
    {
        // Only the position of the previous letter's last vertex is moved, onto this letter's
        // first corner. Its texture coordinates and colour remain, and the triangles it forms are
        // degenerate anyway.
        QUADCUSTOMVERTEX& join = v[-1];
        join.x = v[0].x;
        join.y = v[0].y;
        join.z = v[0].z;
    }
}

void Font::DrawString(Utf8StringIterator text, _Vector3<float> pos, Colour colour, float scale,
                      _Vector2<float> wrap, int alignType, float vDir, OmbrelRectangleT<float>* rect, float angle)
{
    if (*text == 0)
        return;
    MatrixManager& mm = MatrixManager::GetInstance();
    const bool inFrame = Simple2DSystem::InStartEndFrameBlock();
    if (!inFrame)
    {
        // The clip rectangle is moved into the text's unscaled local space, because letters are
        // laid out before the matrix scales them. It is restored at the end.
        if (rect != nullptr)
        {
            rect->Translate(-pos.x, -pos.y);
            rect->Scale(1.0f / scale);
        }
        mm.Push(MatrixManager::MATRIXSTACK_WORLD);
    }

    float penX = 0.0f, penY = 0.0f;
    // Wrap width and box height are converted into unscaled line heights, the units glyph metrics
    // use. vDir also flips the sign of the height.
    wrap.x /= scale;
    wrap.y /= scale * vDir;
    float spacing = 0.0f, lineOffset = 0.0f;
    SetUpLine(text, wrap.x, alignType, spacing, lineOffset);
    const u32 baseColour = colour.PlatformColour();
    u32 colourInUse = baseColour;

    // Inside a frame a batch holds as many letters as someSticks does. Outside a frame the limit
    // applies to all pages together, so no page buffer can receive more than PAGE_LETTERS letters.
    const int batchLimit = inFrame ? static_cast<int>(BITMAP_FONT_STICK_LETTERS) : static_cast<int>(PAGE_LETTERS);
    std::vector<int> pageLetters(static_cast<size_t>(m_pageCount), 0);
    Utf8StringIterator it = text;
    bool lineEndPending = false;
    // Each pass of this loop draws one batch and restarts the per-page counts. Pen position,
    // colour and alignment carry on into the next batch.
    while (*it != 0)
    {
        int letters = 0;
        for (int& n : pageLetters)
            n = 0;
        while (*it != 0 && letters < batchLimit)
        {
            // An explicit line feed or a pending wrap both start a new line. A single space after
            // the break is dropped, the new line's alignment is computed, and the pen moves down
            // one vDir.
            if (WordWrap::IsLineFeed(*it) || lineEndPending)
            {
                if (WordWrap::IsLineFeed(*it))
                    it++;
                if (*it == SPACE)
                    it++;
                SetUpLine(it, wrap.x, alignType, spacing, lineOffset);
                penX = 0.0f;
                penY -= vDir;
                lineEndPending = false;
                continue;
            }
            if (*it == '<')
            {
                const char* at = it;
                if (StartsWithNoCase(at, "<font color="))
                {
                    u32 value = 0;
                    int digits = 0;
                    const char* c = at + std::strlen("<font color=");
                    for (; *c != 0 && *c != '>'; ++c)
                    {
                        const int d = HexDigit(*c);
                        if (d < 0)
                            continue;
                        value = (value << 4) | static_cast<u32>(d);
                        ++digits;
                    }
                    // Non-hex characters in the tag are skipped. With more than six digits, the
                    // value replaces the whole colour. With six or fewer, only the low three bytes
                    // change and the top byte of the colour in use is kept, so color=#FF8800 keeps
                    // the current top byte.
                    colourInUse = digits > 6 ? value : ((colourInUse & 0xFF000000u) | (value & 0x00FFFFFFu));
                    it = SkipTag(it);
                }
                else if (StartsWithNoCase(at, "</font"))
                {
                    colourInUse = baseColour;
                    it = SkipTag(it);
                }
                // A tag at the very end leaves nothing to draw.
                if (*it == 0)
                    break;
            }
            const u32 c = *it;
            CharTemplate* t = GetCharTemplate(static_cast<long>(c), 0);
            if (!lineEndPending)
            {
                const char* pending = FindAdvanceOfNextWord(it, penX, wrap.x, 1.0f, spacing);
                // When the word starting here has to wrap, the loop continues without consuming
                // the character. The next pass sees lineEndPending, breaks the line, and draws the
                // word from the new line.
                lineEndPending = pending != nullptr && pending == static_cast<const char*>(it);
                if (lineEndPending)
                    continue;
            }
            it++;
            if (t == nullptr)
                continue;
            _Vector2<float> size(t->width, t->height * vDir);
            _Vector2<float> centre(t->xoffset + penX + lineOffset + size.x / 2.0f,
                                   penY - t->yoffset * vDir - size.y / 2.0f);
            float u0 = t->x;
            // The normalised width is turned back into pixels and then into a texture fraction.
            // Width 0.5 at lineHeight 32 on a 256-wide page spans 0.0625.
            float u1 = u0 + t->width * m_lineHeight / static_cast<float>(m_scaleW);
            float v0 = t->y;
            float v1 = v0 + t->height * m_lineHeight / static_cast<float>(m_scaleH);
            if (UpdateCoords(&centre, &size, &u0, &u1, &v0, &v1, rect))
            {
                if (inFrame)
                {
                    AStickLetter& s = someSticks[letters];
                    s.u0 = u0;
                    s.u1 = u1;
                    s.v0 = v0;
                    s.v1 = v1;
                    s.size = size;
                    s.centre = centre;
                    ++letters;
                }
                else if (t->page < m_pageVertices.size())
                {
                    WriteLetterVertices(m_pageVertices[t->page].data(), pageLetters[t->page], centre, size, u0, u1,
                                        v0, v1, colourInUse);
                    ++pageLetters[t->page];
                    ++letters;
                }
            }
            // The pen advances even for letters that are clipped away, so the layout is the same
            // with or without rect.
            penX += t->xadvance + GetKerning(c, *it) + (c == SPACE ? 3.0f : 1.0f) * spacing;
        }

        // The world matrix is rebuilt for each batch from identity. In order, it scales, rotates
        // by angle, applies the vertical offset and moves to pos.
        _Matrix44<float> identity;
        _Matrix44<float>::Identity44(identity);
        mm.SetMatrix(identity, MatrixManager::MATRIXSTACK_WORLD);
        mm.Scale(_Vector3<float>(scale, scale, 1.0f), MatrixManager::MATRIXSTACK_WORLD);
        mm.RotZ(angle, MatrixManager::MATRIXSTACK_WORLD);
        float verticalOffset = 0.0f;
        if ((alignType & (ALIGN_TOP | ALIGN_BOTTOM)) != 0)
        {
            // The offset moves the text block by the box height minus the height of the lines laid
            // out so far, halved when ALIGN_TOP is set. With vDir 1, a 5-line box and three lines
            // (penY -2), it gives -2, or -1 halved.
            verticalOffset = (-wrap.y - (penY - vDir)) * ((alignType & ALIGN_TOP) != 0 ? 0.5f : 1.0f);
            if (!inFrame)
                mm.TranslateLocal(_Vector3<float>(0.0f, verticalOffset, 0.0f), MatrixManager::MATRIXSTACK_WORLD);
        }
        mm.TranslateGlobal(pos, MatrixManager::MATRIXSTACK_WORLD);

        // Inside a frame, the collected letters are scaled, offset and placed by hand. They are
        // drawn as sprites with page 0's texture and the call's colour.
        if (inFrame)
        {
            if (m_pageCount > 0 && m_pages[0].m_texture)
            {
                for (int i = 0; i < letters; ++i)
                {
                    const AStickLetter& s = someSticks[i];
                    const _Vector2<float> centre((s.centre.x) * scale + pos.x,
                                                 (s.centre.y + verticalOffset) * scale + pos.y);
                    const _Vector2<float> size(s.size.x * scale, s.size.y * scale);
                    Simple2DSystem::DrawSprite(m_pages[0].m_texture, centre, size, s.u0, s.u1, s.v0, s.v1, colour);
                }
            }
        }
        else
        {
            mm.UploadCurrentMatrices(true);
            for (s32 p = 0; p < m_pageCount; ++p)
            {
                if (pageLetters[p] == 0 || !m_pages[p].m_texture)
                    continue;
                m_pages[p].m_texture->Set();
                // Each letter takes VERTICES_PER_LETTER vertices, so a page with n letters is
                // drawn as one strip of 6n vertices.
                Mesh::DrawTriStrip(m_pageVertices[p].data(), static_cast<long>(pageLetters[p]) * VERTICES_PER_LETTER, false,
                                   nullptr, nullptr);
                m_pages[p].m_texture->UnSet(false);
            }
        }
    }

    if (!inFrame)
    {
        if (rect != nullptr)
        {
            rect->Scale(scale);
            rect->Translate(pos.x, pos.y);
        }
        mm.Pop(1, MatrixManager::MATRIXSTACK_WORLD);
    }
}

void Font::DrawString(Utf8StringIterator stringToDraw, float x, float y, float z, Colour colour, float scale,
                      float wrapWidth, float textBoxHeight, int alignType, OmbrelRectangleT<float>* rect, float angle)
{
    DrawString(stringToDraw, _Vector3<float>(x, y, z), colour, scale, _Vector2<float>(wrapWidth, textBoxHeight),
               alignType, 1.0f, rect, angle);
}

// Sides are clipped one at a time. Each trims the texture range in proportion to the part that
// remains. With a quad from 0 to 4 and rect->left 1, w is 3 and u0 moves three quarters of the way
// back from u1.
bool Font::UpdateCoords(_Vector2<float>* trans, _Vector2<float>* scale, float* u0, float* u1, float* v0, float* v1,
                        OmbrelRectangleT<float>* rect)
{
    if (rect == nullptr)
        return true;
    float left = trans->x - scale->x / 2.0f;
    float right = left + scale->x;
    float top = trans->y + scale->y / 2.0f;
    float bottom = top - scale->y;
    // Only a quad lying wholly outside returns false. One that touches an edge is kept.
    if (right < rect->left || left > rect->right || top < rect->bottom || bottom > rect->top)
        return false;
    if (left < rect->left)
    {
        left = rect->left;
        const float w = std::fabs(right - left);
        *u0 = *u1 - (w / scale->x) * (*u1 - *u0);
        trans->x = (left + right) / 2.0f;
        scale->x = w;
    }
    if (right > rect->right)
    {
        right = rect->right;
        const float w = std::fabs(right - left);
        *u1 = *u0 + (w / scale->x) * (*u1 - *u0);
        trans->x = (left + right) / 2.0f;
        scale->x = w;
    }
    if (top > rect->top)
    {
        top = rect->top;
        const float h = std::fabs(top - bottom);
        *v0 = *v1 - (*v1 - *v0) * h / scale->y;
        trans->y = (top + bottom) / 2.0f;
        scale->y = h;
    }
    if (bottom < rect->bottom)
    {
        bottom = rect->bottom;
        const float h = std::fabs(top - bottom);
        *v1 = *v0 + (*v1 - *v0) * h / scale->y;
        trans->y = (top + bottom) / 2.0f;
        scale->y = h;
    }
    return true;
}

} // namespace Ombrel
