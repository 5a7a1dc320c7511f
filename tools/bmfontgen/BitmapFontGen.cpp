// Rasterises a TrueType font into the pack's bitmap font: printable ASCII and Latin-1
// at a fixed pixel size, packed in rows into one page (white, coverage in alpha) written
// as Tex3 by the engine's writer, and the text description with CR LF line ends that
// the bitmap-font loader expects.
//
//   bmfontgen <font.ttf> <asset folder>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Source/File/File.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "Source/Texture/TextureDataBuffer.h"
#include "Source/Texture/Utils/TextureConverter.h"
#include "Source/Texture/Writer/TextureWriter.h"

using namespace Ombrel;
typedef TextureInfo::PixelFormat PixelFormat;
typedef TextureInfo::ChannelDescription CD;

namespace
{

// Name hashed to register the direct file system in main; WriteBytes and WritePage open files
// through that hash, so they only work while it is registered.
const char* FILE_SYSTEM = "bmfontgen";
const char* DESCRIPTION = "fonts/fps_font.fnt";
const char* PAGE_FILE = "fonts/fps_font_0.tex";
const int PIXEL_SIZE = 16;
const int PAGE_WIDTH = 256;
// Free pixels around every glyph so that filtering never picks up a neighbour.
const int PADDING = 1;

// One rasterised character: id is its code, x and y are its place on the page once Pack runs, the
// offsets and advance are pixels from FreeType, and coverage holds width × height alpha values row
// by row.
struct Glyph
{
    unsigned id;
    int x = 0, y = 0, width = 0, height = 0;
    int xoffset = 0, yoffset = 0, xadvance = 0;
    std::vector<unsigned char> coverage;
};

// Hands an already filled TextureDataBuffer to the texture writer; locking returns the buffer as
// is and unlocking does nothing, so the buffer must outlive the write.
class BufferSource : public TextureSource
{
public:
    explicit BufferSource(const Data* data) : m_data(data) {}
    const Data* LockLayers() override { return m_data; }
    void UnlockLayers(const Data*) override {}
    u32 GetHash() override { return 0; }

private:
    const Data* m_data;
};

// Places the glyphs in rows; the smallest power-of-two height that holds them, 0 if
// even 1024 rows do not.
int Pack(std::vector<Glyph>& glyphs)
{
    // Tries heights 32, 64, 128, 256, 512 and 1024 in turn, laying all glyphs out again for each,
    // in their given order.
    for (int height = 32; height <= 1024; height *= 2)
    {
        int x = PADDING, y = PADDING, rowHeight = 0;
        bool fits = true;
        for (Glyph& g : glyphs)
        {
            // A glyph that would cross the right edge, counting its padding, starts a new row
            // below the tallest glyph of the current one; e.g. at x = 250 a 10-wide glyph needs
            // 250 + 10 + 1 = 261 > 256 and wraps.
            if (x + g.width + PADDING > PAGE_WIDTH)
            {
                x = PADDING;
                y += rowHeight + PADDING;
                rowHeight = 0;
            }
            g.x = x;
            g.y = y;
            x += g.width + PADDING;
            rowHeight = std::max(rowHeight, g.height);
            // Only the bottom edge is checked against the trial height, and one glyph that
            // overflows fails the whole trial.
            if (y + g.height + PADDING > height)
            {
                fits = false;
                break;
            }
        }
        if (fits)
            return height;
    }
    return 0;
}

bool WriteBytes(const char* path, const std::string& bytes)
{
    File file(path, File::WRITE | File::CREATE | File::TRUNCATE, StringHash(FILE_SYSTEM));
    if (!file.Open(nullptr))
        return false;
    const bool ok = file.Write(bytes.data(), (u32)bytes.size());
    return file.Close() && ok;
}

bool WritePage(const std::vector<Glyph>& glyphs, int height)
{
    const PixelFormat rgba(0, 0, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), CD(8, CD::Alpha));
    // The page starts fully white and fully transparent: RGB 255 and alpha 0 everywhere, so only
    // the coverage copied into alpha shows.
    std::vector<unsigned char> pixels((size_t)PAGE_WIDTH * height * 4, 0);
    for (size_t i = 0; i < pixels.size(); i += 4)
        pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
    for (const Glyph& g : glyphs)
        for (int row = 0; row < g.height; ++row)
            for (int col = 0; col < g.width; ++col)
                pixels[((size_t)(g.y + row) * PAGE_WIDTH + g.x + col) * 4 + 3] = g.coverage[(size_t)row * g.width + col];

    TextureDataBuffer buffer;
    buffer.format = TextureInfo::DataInfo(TextureInfo::TT_2D, rgba, (u16)PAGE_WIDTH, (u16)height, 1, 1);
    if (!buffer.GenerateLayers())
        return false;
    u32 size = 0;
    u8* target = buffer.GetLayerWritable(0, 0, size);
    std::vector<u8> canonical(size);
    // The pixels are repacked with the same channel layout as source and target, then swapped
    // according to the format's number format into the buffer's only layer.
    RepackChannels(canonical.data(), size, rgba.channelInfo, pixels.data(), rgba.channelInfo,
                   (u32)(PAGE_WIDTH * height));
    SwapBetweenBigEndian(target, canonical.data(), size, rgba.numberFmt);

    File file(PAGE_FILE, File::WRITE | File::CREATE | File::TRUNCATE, StringHash(FILE_SYSTEM));
    if (!file.Open(nullptr))
        return false;
    const bool ok = TextureWriter::WriteTex3Format(file, TextureSourcePtr(new BufferSource(&buffer)));
    return file.Close() && ok;
}

std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats into a 512-byte buffer, so vsnprintf cuts any line past 511 characters, then appends the
// CR LF line end.
std::string Line(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return std::string(text) + "\r\n";
}

} // namespace

// Exits with 2 on wrong usage and 1 on any font, packing, folder or writing failure.
int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: bmfontgen <font.ttf> <asset folder>\n");
        return 2;
    }
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0)
    {
        std::fprintf(stderr, "bmfontgen: cannot open the font %s\n", argv[1]);
        return 1;
    }
    // A width of 0 makes FreeType use the height for both.
    FT_Set_Pixel_Sizes(face, 0, PIXEL_SIZE);
    // FreeType metrics are 26.6 fixed point; shifting by 6 drops the fraction, e.g. 1216 >> 6 = 19
    // pixels.
    const int lineHeight = (int)(face->size->metrics.height >> 6);
    const int base = (int)(face->size->metrics.ascender >> 6);

    std::vector<Glyph> glyphs;
    for (unsigned code = 32; code <= 255; ++code)
    {
        // Skips 127 to 160, leaving printable ASCII 32–126 and Latin-1 161–255; characters the
        // font cannot load are skipped as well.
        if (code > 126 && code < 161)
            continue;
        if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        Glyph g;
        g.id = code;
        g.width = (int)slot->bitmap.width;
        g.height = (int)slot->bitmap.rows;
        g.xoffset = slot->bitmap_left;
        // Distance from the line's top to the glyph's top: with base 15 and bitmap_top 12 the
        // glyph starts 3 pixels down.
        g.yoffset = base - slot->bitmap_top;
        g.xadvance = (int)(slot->advance.x >> 6);
        g.coverage.resize((size_t)g.width * g.height);
        for (int row = 0; row < g.height; ++row)
            for (int col = 0; col < g.width; ++col)
                g.coverage[(size_t)row * g.width + col] = slot->bitmap.buffer[row * slot->bitmap.pitch + col];
        glyphs.push_back(g);
    }

    struct Pair
    {
        unsigned first, second;
        int amount;
    };
    std::vector<Pair> kernings;
    // Only pairs of printable non-space ASCII are probed, 94 × 94 lookups, and only amounts that
    // are nonzero after dropping the fraction are kept.
    if (FT_HAS_KERNING(face))
        for (unsigned a = 33; a <= 126; ++a)
            for (unsigned b = 33; b <= 126; ++b)
            {
                FT_Vector k;
                if (FT_Get_Kerning(face, FT_Get_Char_Index(face, a), FT_Get_Char_Index(face, b), FT_KERNING_DEFAULT,
                                   &k) == 0 &&
                    (k.x >> 6) != 0)
                    kernings.push_back({a, b, (int)(k.x >> 6)});
            }

    const int pageHeight = Pack(glyphs);
    if (pageHeight == 0)
    {
        std::fprintf(stderr, "bmfontgen: the glyphs do not fit a page\n");
        return 1;
    }

    // The description is built before FT_Done_Face because the info line reads the face's family
    // and style names.
    std::string text;
    text += Line("info face=\"%s %s\" size=%d bold=1 italic=0 charset=\"\" unicode=0 stretchH=100 smooth=1 aa=1 "
                 "padding=0,0,0,0 spacing=%d,%d",
                 face->family_name, face->style_name, PIXEL_SIZE, PADDING, PADDING);
    text += Line("common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0", lineHeight, base, PAGE_WIDTH,
                 pageHeight);
    text += Line("page id=0 file=\"%s\"", PAGE_FILE);
    text += Line("chars count=%d", (int)glyphs.size());
    for (const Glyph& g : glyphs)
        text += Line("char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=0", g.id,
                     g.x, g.y, g.width, g.height, g.xoffset, g.yoffset, g.xadvance);
    text += Line("kernings count=%d", (int)kernings.size());
    for (const Pair& k : kernings)
        text += Line("kerning first=%u second=%u amount=%d", k.first, k.second, k.amount);
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(argv[2]) / "fonts", ec);
    // The file layer's roots are relative to the working folder.
    if (ec || chdir(argv[2]) != 0)
    {
        std::fprintf(stderr, "bmfontgen: cannot use the folder %s\n", argv[2]);
        return 1;
    }
    FileSystem_Direct* fs = new FileSystem_Direct();
    fs->Initialise(nullptr, false);
    FileManager::GetInstance().AddSystem(fs, StringHash(FILE_SYSTEM), 0);
    // The page is written first, and the description only if the page succeeded.
    const bool ok = WritePage(glyphs, pageHeight) && WriteBytes(DESCRIPTION, text);
    // The file system is removed after the writes whether or not they succeeded.
    FileManager::GetInstance().RemoveSystem(StringHash(FILE_SYSTEM));
    if (!ok)
    {
        std::fprintf(stderr, "bmfontgen: could not write the font\n");
        return 1;
    }
    return 0;
}
