// Draws the textures listed in a manifest into the asset pack: each game texture as the
// picture it stands for, by its painter (painters/*.cpp); one plain colour, or one per cell
// for sheets whose captured frames tests read; or, for the tests' own textures, a pattern of
// a colour chosen from the path with cell outlines and labels. Tex3 files go through the
// engine's own writer, DDS files are written here (DXT blocks from a range-fit encoder).
//
//   texgen [--preview <folder>] <manifest> <asset folder>
//
// --preview also writes each painted texture as a PNG under the folder, to look at.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "Source/File/File.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "Source/Texture/TextureDataBuffer.h"
#include "Source/Texture/Utils/TextureConverter.h"
#include "Source/Texture/Writer/TextureWriter.h"
#include "tools/texgen/BitmapFont.h"
#include "tools/texgen/DXTEncoder.h"
#include "tools/texgen/Painter.h"
#include "tools/texgen/TexGenFormats.h"
#include "tools/texgen/TextureManifest.h"

using namespace Ombrel;
using namespace texgen;
typedef TextureInfo::PixelFormat PixelFormat;
typedef TextureInfo::ChannelDescription CD;

namespace
{

// Name of the direct file system that main registers. Its string hash is the key that WriteFile
// and WriteTex3 pass to File, so every write resolves against the asset folder.
const char* FILE_SYSTEM = "texgen";
// Empty means no previews. main stores an absolute path here because it changes the working folder
// to the asset folder before any texture is painted.
std::string s_previewFolder;

// Tightly packed 8-bit RGBA, row by row, four bytes per texel. rgba must hold width*height*4 bytes
// before At or Set is used.
struct Image
{
    unsigned width = 0, height = 0;
    std::vector<unsigned char> rgba;

    // No bounds check, so callers must pass coordinates inside the image.
    unsigned char* At(unsigned x, unsigned y) { return &rgba[(y * width + x) * 4]; }
    void Set(int x, int y, const unsigned char (&c)[4], unsigned char alpha)
    {
        // Texels off the image are dropped silently, so text and shapes may run past the image
        // edge. Only the image edge clips, not the cell edge.
        if (x < 0 || y < 0 || x >= (int)width || y >= (int)height)
            return;
        unsigned char* p = At((unsigned)x, (unsigned)y);
        p[0] = c[0];
        p[1] = c[1];
        p[2] = c[2];
        p[3] = alpha;
    }
};

// A hue from the path, fairly saturated and light enough for dark outlines; cell n of a
// "hues" texture turns the hue on by n golden angles.
void ColourFromName(const std::string& path, unsigned char (&out)[4], unsigned cell = 0)
{
    // The hue in degrees comes from hash % 360, turned by cell golden angles, then divided by 60
    // to give one of six sectors. For example, 300 with cell 1 gives 437.508, then 77.508 after
    // fmod, then 1.29, which is sector 1. Saturation runs from 0.55 to 0.74, taken from the hash
    // bits above bit 8.
    const unsigned hash = StringHash(path.c_str());
    const double h = std::fmod(hash % 360 + cell * 137.508, 360.0) / 60.0, s = 0.55 + (hash >> 9) % 20 / 100.0,
                 v = 0.85;
    // HSV to RGB: c is the chroma, x is the sector's second component and m lifts all three
    // channels to the value.
    const double c = v * s, x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1)), m = v - c;
    double r = 0, g = 0, b = 0;
    switch ((int)h)
    {
    case 0: r = c; g = x; break;
    case 1: r = x; g = c; break;
    case 2: g = c; b = x; break;
    case 3: g = x; b = c; break;
    case 4: r = x; b = c; break;
    // (int)h is 0 to 5 here, so the default case is sector 5.
    default: r = c; b = x; break;
    }
    // Every channel is at most v * 255, about 217, which leaves Scale some room to brighten.
    out[0] = (unsigned char)std::lround((r + m) * 255);
    out[1] = (unsigned char)std::lround((g + m) * 255);
    out[2] = (unsigned char)std::lround((b + m) * 255);
    out[3] = 255;
}

// The factor is applied to the three colour channels only. Results clamp at 255 and alpha is kept.
void Scale(const unsigned char (&in)[4], double f, unsigned char (&out)[4])
{
    for (int i = 0; i < 3; ++i)
        out[i] = (unsigned char)std::min(255.0, in[i] * f);
    out[3] = in[3];
}

// The label is centred on (cx, cy). Each glyph advances GLYPH_WIDTH + 1 columns, with no gap after
// the last one, and a 3-texel margin is kept on each side of the cell.
void DrawText(Image& img, const std::string& text, int cx, int cy, int cellW, int cellH, const unsigned char (&c)[4])
{
    std::string shown = text;
    // Shrink the label to what fits the cell at scale 1.
    while (!shown.empty() && (int)shown.size() * (GLYPH_WIDTH + 1) - 1 > cellW - 6)
        shown.pop_back();
    if (shown.empty())
        return;
    const int textW = (int)shown.size() * (GLYPH_WIDTH + 1) - 1;
    // The largest whole scale that fits both the width and the height, limited to 1 to 4. It stays
    // 1 even when the cell is shorter than a glyph plus margins, so the text can overflow the
    // cell.
    int scale = std::min((cellW - 6) / textW, (cellH - 6) / GLYPH_HEIGHT);
    scale = std::max(1, std::min(scale, 4));
    const int x0 = cx - textW * scale / 2, y0 = cy - GLYPH_HEIGHT * scale / 2;
    for (size_t i = 0; i < shown.size(); ++i)
    {
        // A character with no glyph leaves a blank gap, because positions come from i, not from
        // the glyphs drawn.
        const unsigned char* glyph = Glyph(shown[i]);
        if (glyph == nullptr)
            continue;
        // Each glyph row is a bitmask whose leftmost column is bit 0x10. Every set bit becomes a
        // scale by scale block of ink.
        for (int row = 0; row < GLYPH_HEIGHT; ++row)
            for (int col = 0; col < GLYPH_WIDTH; ++col)
                if (glyph[row] & (0x10 >> col))
                    for (int sy = 0; sy < scale; ++sy)
                        for (int sx = 0; sx < scale; ++sx)
                            img.Set(x0 + ((int)i * (GLYPH_WIDTH + 1) + col) * scale + sx, y0 + row * scale + sy, c,
                                    255);
    }
}

// Each cell by the entry's painter on a cairo surface, then unpremultiplied into RGBA.
bool Paint(const ManifestEntry& e, Image& img)
{
    // An unknown painter fails before any cairo object is made.
    const PaintFunction paint = FindPainter(e.paint);
    if (paint == nullptr)
        return false;
    // ARGB32 texels are premultiplied native-endian 32-bit words. That is why texels are read
    // below as a u32 and split by shifts rather than by byte order.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, (int)e.width, (int)e.height);
    cairo_t* cr = cairo_create(surface);
    for (unsigned row = 0; row < e.rows; ++row)
        for (unsigned col = 0; col < e.columns; ++col)
        {
            // Edges come from index * size / count, so the cells tile the surface exactly, and the
            // last edge equals the size even when the size does not divide evenly.
            const double x0 = col * e.width / e.columns, x1 = (col + 1) * e.width / e.columns;
            const double y0 = row * e.height / e.rows, y1 = (row + 1) * e.height / e.rows;
            // The clip keeps a painter out of its neighbours and the translate gives it the cell
            // corner as origin. restore undoes both before the next cell, and the cell index
            // passed on is row * columns + col.
            cairo_save(cr);
            cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
            cairo_clip(cr);
            cairo_translate(cr, x0, y0);
            paint(PaintCell{cr, e, e.paintParam, row * e.columns + col, col, row, x1 - x0, y1 - y0});
            cairo_restore(cr);
        }
    // The surface must be flushed before its raw data is read.
    cairo_surface_flush(surface);
    // The context's status is checked once, after all cells, so an error in any cell fails the
    // whole texture and skips both the preview and the copy into img.
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    if (ok && !s_previewFolder.empty())
    {
        // .png is appended to the whole relative path, keeping its own extension. The preview's
        // result is not checked and does not change what Paint returns.
        const std::filesystem::path png = std::filesystem::path(s_previewFolder) / (e.path + ".png");
        std::error_code ec;
        std::filesystem::create_directories(png.parent_path(), ec);
        cairo_surface_write_to_png(surface, png.c_str());
    }
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (unsigned y = 0; y < e.height && ok; ++y)
        for (unsigned x = 0; x < e.width; ++x)
        {
            u32 argb;
            std::memcpy(&argb, data + (size_t)y * stride + x * 4, 4);
            const unsigned a = argb >> 24;
            unsigned char* out = img.At(x, y);
            for (int c = 0; c < 3; ++c)
            {
                // Shifts of 16, 8 and 0 pick out R, G and B. Unpremultiplying rounds and clamps.
                // For example, a = 128 and v = 64 gives (16320 + 64) / 128 = 128. A texel with
                // zero alpha becomes transparent black.
                const unsigned v = (argb >> (16 - 8 * c)) & 0xFF;
                out[c] = a == 0 ? 0 : (unsigned char)std::min(255u, (v * 255 + a / 2) / a);
            }
            out[3] = (unsigned char)a;
        }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return ok;
}

// A flat entry repeats e.fill in every texel and ignores cells. Otherwise each cell is drawn in
// turn, and texels a shape leaves out stay transparent black from the assign.
Image Draw(const ManifestEntry& e)
{
    Image img;
    img.width = e.width;
    img.height = e.height;
    img.rgba.assign((size_t)e.width * e.height * 4, 0);
    if (e.flat)
    {
        for (size_t i = 0; i < img.rgba.size(); i += 4)
            std::memcpy(&img.rgba[i], e.fill, 4);
        return img;
    }
    unsigned char base[4], light[4], dark[4], ink[4];
    ColourFromName(e.path, base);
    Scale(base, 1.12, light);
    Scale(base, 0.35, dark);
    // Rec. 601 luma weights. Bases brighter than 140 get near-black ink and the rest near-white,
    // so labels keep their contrast.
    const int luma = (base[0] * 299 + base[1] * 587 + base[2] * 114) / 1000;
    const unsigned char black[4] = {16, 16, 16, 255}, white[4] = {250, 250, 250, 255};
    std::memcpy(ink, luma > 140 ? black : white, 4);

    // The stem drops the folders and the last extension. It labels single-cell textures.
    const std::string name = std::filesystem::path(e.path).stem().string();
    for (unsigned row = 0; row < e.rows; ++row)
        for (unsigned col = 0; col < e.columns; ++col)
        {
            const int x0 = (int)(col * e.width / e.columns), x1 = (int)((col + 1) * e.width / e.columns);
            const int y0 = (int)(row * e.height / e.rows), y1 = (int)((row + 1) * e.height / e.rows);
            const int w = x1 - x0, h = y1 - y0;
            // Cells whose short side is 32 texels or more get a 2-texel outline, and smaller ones
            // get 1.
            const int border = std::min(w, h) >= 32 ? 2 : 1;
            // When cell colours are given, cellColours is read at row * columns + col, so it needs
            // at least rows * columns entries.
            const bool plainCell = !e.cellColours.empty();
            unsigned char cellColour[4] = {0, 0, 0, 0};
            if (plainCell)
                std::memcpy(cellColour, e.cellColours[row * e.columns + col].data(), 4);
            // Alternate cells are a little lighter so a grid reads at a glance.
            unsigned char own[4];
            ColourFromName(e.path, own, row * e.columns + col);
            // The cell's fill is chosen in this order of precedence: the given cell colour, then
            // the hue turned per cell, then the checkerboard of base and light.
            const unsigned char(&fill)[4] =
                plainCell ? cellColour : (e.hues ? own : (((row + col) % 2) ? light : base));
            // The radii are one texel less than half the cell, so the superellipse ends just
            // inside the cell.
            const double rx = w / 2.0 - 1, ry = h / 2.0 - 1, cx = x0 + w / 2.0, cy = y0 + h / 2.0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                {
                    if (e.arrowDown)
                    {
                        // A shaft a third of the cell wide over a head of the lower half.
                        const double ux = std::fabs(x + 0.5 - cx) / (w / 2.0), uy = (y + 0.5 - y0) / h;
                        const bool shaft = uy < 0.5 && ux <= 1.0 / 3.0;
                        // The head narrows linearly from the full width at mid-height to a point
                        // at the bottom. For example, at uy = 0.75 it spans ux ≤ 0.5.
                        const bool head = uy >= 0.5 && ux <= 2.0 * (1.0 - uy);
                        if (shaft || head)
                            img.Set(x, y, fill, plainCell ? fill[3] : 255);
                    }
                    else if (e.sprite)
                    {
                        // A superellipse: a rounded square with transparent corners.
                        const double dx = std::fabs(x + 0.5 - cx) / rx, dy = std::fabs(y + 0.5 - cy) / ry;
                        const double d = std::pow(dx, 4) + std::pow(dy, 4);
                        // d ≥ edge^4 marks the outline band. For example, a 64-texel cell with
                        // border 2 gives edge = 1 - 8/64 = 0.875, and the band is d from about
                        // 0.586 to 1. Cells with given colours get no outline.
                        const double edge = 1.0 - 4.0 * border / std::min(w, h);
                        if (d <= 1.0)
                            img.Set(x, y, d >= std::pow(edge, 4) && !plainCell ? dark : fill,
                                    plainCell ? fill[3] : 255);
                    }
                    else if (plainCell)
                        img.Set(x, y, fill, fill[3]);
                    else
                    {
                        // The outline is a frame, border texels thick, inside the cell's own
                        // rectangle.
                        const bool onBorder = x < x0 + border || x >= x1 - border || y < y0 + border || y >= y1 - border;
                        img.Set(x, y, onBorder ? dark : fill, 255);
                    }
                }
            if (plainCell || e.arrowDown)
                continue;
            // Sheets with more than one cell are labelled by cell index, and a single cell by the
            // file's stem.
            const std::string label =
                (e.columns * e.rows > 1) ? std::to_string(row * e.columns + col) : name;
            DrawText(img, label, x0 + w / 2, y0 + h / 2, w, h, ink);
        }
    return img;
}

// Each level a box-filtered half of the one before.
std::vector<Image> MipChain(const Image& top, unsigned levels)
{
    // The chain starts with a copy of top. A level count of 0 or 1 yields only that copy.
    std::vector<Image> chain(1, top);
    for (unsigned m = 1; m < levels; ++m)
    {
        // prev is not used after the push_back, which may reallocate the chain and leave the
        // reference dangling.
        Image& prev = chain.back();
        Image next;
        // Each side is halved and floored, with 1 as the minimum. With an odd size, the source's
        // last row or column is not sampled.
        next.width = std::max(1u, prev.width / 2);
        next.height = std::max(1u, prev.height / 2);
        next.rgba.resize((size_t)next.width * next.height * 4);
        for (unsigned y = 0; y < next.height; ++y)
            for (unsigned x = 0; x < next.width; ++x)
                for (int c = 0; c < 4; ++c)
                {
                    unsigned sum = 0, count = 0;
                    for (unsigned sy = y * 2; sy < std::min(prev.height, y * 2 + 2); ++sy)
                        for (unsigned sx = x * 2; sx < std::min(prev.width, x * 2 + 2); ++sx, ++count)
                            sum += prev.At(sx, sy)[c];
                    // Each channel, alpha included, is the rounded mean of the 1 to 4 texels
                    // sampled, with no weighting by alpha.
                    next.At(x, y)[c] = (unsigned char)((sum + count / 2) / count);
                }
        chain.push_back(next);
    }
    return chain;
}

// Hands the generated buffer to the writer.
class BufferSource : public TextureSource
{
public:
    // Only borrows the pointer. The data must outlive the writer call, and unlocking does nothing.
    explicit BufferSource(const Data* data) : m_data(data) {}
    const Data* LockLayers() override { return m_data; }
    void UnlockLayers(const Data*) override {}
    u32 GetHash() override { return 0; }

private:
    const Data* m_data;
};

// The Image byte layout, used as the source layout when repacking and as the stored format of
// atlas pages.
const PixelFormat RGBA8888(0, 0, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), CD(8, CD::Alpha));

bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    // Opened through the texgen file system, so the path is relative to the asset folder, and any
    // existing file is truncated. Returns false if the open or the write fails.
    File file(path.c_str(), File::WRITE | File::CREATE | File::TRUNCATE, StringHash(FILE_SYSTEM));
    if (!file.Open(nullptr))
        return false;
    const bool ok = file.Write(bytes.data(), (u32)bytes.size());
    file.Close();
    return ok;
}

bool WriteTex3(const ManifestEntry& e, const std::vector<Image>& chain, const PixelFormat& format)
{
    TextureDataBuffer buffer;
    // A single 2D layer with e.mips levels. chain is read at every level below e.mips, so it must
    // hold at least that many images.
    buffer.format = TextureInfo::DataInfo(TextureInfo::TT_2D, format, (u16)e.width, (u16)e.height, 1, (u16)e.mips);
    if (!buffer.GenerateLayers())
        return false;
    for (unsigned m = 0; m < e.mips; ++m)
    {
        u32 size = 0;
        // The layer's byte size for this level decides the size of the repacked buffer.
        u8* target = buffer.GetLayerWritable(0, m, size);
        std::vector<u8> canonical(size);
        const Image& img = chain[m];
        // The RGBA texels are converted to the stored format's channel layout, then written into
        // the layer in big-endian order by its number format.
        RepackChannels(canonical.data(), size, format.channelInfo, img.rgba.data(), RGBA8888.channelInfo,
                       img.width * img.height);
        SwapBetweenBigEndian(target, canonical.data(), size, format.numberFmt);
    }
    File file(e.path.c_str(), File::WRITE | File::CREATE | File::TRUNCATE, StringHash(FILE_SYSTEM));
    if (!file.Open(nullptr))
        return false;
    const bool ok = TextureWriter::WriteTex3Format(file, TextureSourcePtr(new BufferSource(&buffer)));
    file.Close();
    return ok;
}

// Little-endian whatever the host.
void Put32(std::vector<unsigned char>& out, u32 v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back((unsigned char)(v >> (8 * i)));
}

void PutFloat(std::vector<unsigned char>& out, float f)
{
    u32 v;
    // The float's bit pattern, copied byte for byte.
    std::memcpy(&v, &f, 4);
    Put32(out, v);
}

// The engine's atlas file (see Source/Texture/TextureAtlas.h) with one RGBA page twice the
// image's size: each cell of the image becomes an item, keyed by the string hash of its
// name, placed one texel in from its own quarter-free slot.
bool WriteAtlas(const ManifestEntry& e, const Image& img)
{
    // The cell size uses integer division, so texels left over from an uneven split are never
    // copied into the page.
    const unsigned pw = e.width * 2, ph = e.height * 2, cw = e.width / e.columns, ch = e.height / e.rows;
    Image page;
    page.width = pw;
    page.height = ph;
    page.rgba.assign((size_t)pw * ph * 4, 0);
    std::vector<unsigned char> out;
    Put32(out, pw);
    Put32(out, ph);
    Put32(out, 1);
    Put32(out, 2);  // RGBA
    Put32(out, 1);
    Put32(out, (u32)e.items.size());
    // The loop runs over items, and each item takes the cell at the same index. There must be no
    // more items than cells.
    for (unsigned cell = 0; cell < e.items.size(); ++cell)
    {
        const unsigned sx = (cell % e.columns) * cw, sy = (cell / e.columns) * ch;
        // Slots are cw + 2 by ch + 2 and the cell sits one texel in, which leaves a transparent
        // gap around it. For example, with cw = 32, column 0 starts at x 1 and column 1 at x 35.
        // Slots fit the doubled page whenever cells are at least two texels wide.
        const unsigned dx = 1 + (cell % e.columns) * (cw + 2), dy = 1 + (cell / e.columns) * (ch + 2);
        for (unsigned y = 0; y < ch; ++y)
            std::memcpy(&page.rgba[((size_t)(dy + y) * pw + dx) * 4], &img.rgba[((size_t)(sy + y) * img.width + sx) * 4],
                        (size_t)cw * 4);
        out.push_back(12);
        // The key of the name as the UI looks it up (the string hash; items are never empty).
        Put32(out, StringHash(e.items[cell].c_str()));
        out.insert(out.end(), 8, 0);
        Put32(out, cw);
        Put32(out, ch);
        // The texture coordinates run from the slot's top-left corner to the far edge of the cell,
        // as fractions of the page.
        PutFloat(out, (float)dx / pw);
        PutFloat(out, (float)dy / ph);
        PutFloat(out, (float)(dx + cw) / pw);
        PutFloat(out, (float)(dy + ch) / ph);
        for (int k = 0; k < 4; ++k)
            PutFloat(out, 0.0f);
    }
    // The page image as a Tex3 file of its own, then its bytes after their count.
    ManifestEntry pageEntry = e;
    pageEntry.path = e.path + ".page";
    pageEntry.width = pw;
    pageEntry.height = ph;
    if (!WriteTex3(pageEntry, std::vector<Image>{page}, RGBA8888))
        return false;
    std::ifstream in(pageEntry.path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::filesystem::remove(pageEntry.path);
    Put32(out, (u32)bytes.size());
    out.insert(out.end(), bytes.begin(), bytes.end());
    return WriteFile(e.path, out);
}

bool WriteDDS(const ManifestEntry& e, const std::vector<Image>& chain)
{
    const bool dxt = e.IsDXT();
    // The fourth character of the format name serves both as the encoder's variant digit and as
    // the last byte of the FourCC.
    const int variant = dxt ? e.format[3] - '0' : 0;
    u32 bits = 0, r = 0, g = 0, b = 0, a = 0;
    // These masks read the 32-bit little-endian word whose bytes are R, G, B, A in memory.
    if (e.format == "rgba8888")
    {
        bits = 32;
        r = 0xFF;
        g = 0xFF00;
        b = 0xFF0000;
        a = 0xFF000000u;
    }
    else if (e.format == "rgb565")
    {
        bits = 16;
        r = 0xF800;
        g = 0x07E0;
        b = 0x001F;
    }
    else if (!dxt)
        return false;

    std::vector<unsigned char> out;
    // Caps, height, width, pixel format, and the mip count when there is more than one
    // level; no pitch or linear size, so the level sizes follow from the format.
    const u32 flags = 0x1 | 0x2 | 0x4 | 0x1000 | (e.mips > 1 ? 0x20000 : 0);
    // The magic "DDS " as a little-endian word, followed by the 124-byte header size.
    Put32(out, 0x20534444);
    Put32(out, 124);
    Put32(out, flags);
    Put32(out, e.height);
    Put32(out, e.width);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, e.mips);
    for (int i = 0; i < 11; ++i)
        Put32(out, 0);
    // A 32-byte pixel format: the FourCC flag for DXT, otherwise RGB, plus the alpha-pixels flag
    // when there is an alpha mask.
    Put32(out, 32);
    Put32(out, dxt ? 0x4 : (a ? 0x41 : 0x40));
    Put32(out, dxt ? (u32)('D' | ('X' << 8) | ('T' << 16) | ((u32)e.format[3] << 24)) : 0);
    Put32(out, bits);
    Put32(out, r);
    Put32(out, g);
    Put32(out, b);
    Put32(out, a);
    // Caps: the texture bit, plus the complex and mipmap bits when there are several levels.
    Put32(out, 0x1000 | (e.mips > 1 ? 0x400008 : 0));
    for (int i = 0; i < 4; ++i)
        Put32(out, 0);

    // Levels follow the header in order, largest first, with no padding between them.
    for (const Image& img : chain)
    {
        if (dxt)
        {
            const std::vector<unsigned char> blocks = EncodeDXT(img.rgba.data(), img.width, img.height, variant);
            out.insert(out.end(), blocks.begin(), blocks.end());
        }
        else
        {
            for (size_t i = 0; i < img.rgba.size(); i += 4)
            {
                const unsigned char* p = &img.rgba[i];
                if (bits == 32)
                    out.insert(out.end(), p, p + 4);
                else
                {
                    // 5-6-5 packing, stored low byte first. For example, (255, 128, 0) gives
                    // 31<<11 | 32<<5 = 0xFC00.
                    const unsigned v = ((unsigned)(p[0] >> 3) << 11) | ((unsigned)(p[1] >> 2) << 5) | (p[2] >> 3);
                    out.push_back((unsigned char)v);
                    out.push_back((unsigned char)(v >> 8));
                }
            }
        }
    }
    return WriteFile(e.path, out);
}

}  // namespace

int main(int argc, char** argv)
{
    // --preview is recognised only as the first argument, and only with exactly four arguments
    // after the program name.
    if (argc == 5 && std::strcmp(argv[1], "--preview") == 0)
    {
        // The path is made absolute before the chdir below would change what it means.
        s_previewFolder = std::filesystem::absolute(argv[2]).string();
        argv += 2;
        argc -= 2;
    }
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: texgen [--preview <folder>] <manifest> <asset folder>\n");
        return 2;
    }
    std::vector<ManifestEntry> entries;
    std::string error;
    if (!ReadManifest(argv[1], entries, error))
    {
        std::fprintf(stderr, "texgen: %s\n", error.c_str());
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[2], ec);
    // The file layer's roots are relative to the working folder.
    if (ec || chdir(argv[2]) != 0)
    {
        std::fprintf(stderr, "texgen: cannot use the folder %s\n", argv[2]);
        return 1;
    }
    FileSystem_Direct* fs = new FileSystem_Direct();
    fs->Initialise(nullptr, false);
    // Every File opened with this key in WriteFile and WriteTex3 goes through this direct system.
    FileManager::GetInstance().AddSystem(fs, StringHash(FILE_SYSTEM), 0);

    int failures = 0;
    for (const ManifestEntry& e : entries)
    {
        PixelFormat format;
        // StoredFormat fills in the engine pixel format. An entry that cannot be stored is counted
        // as a failure and skipped, and the other entries still run.
        if (!StoredFormat(e, format))
        {
            std::fprintf(stderr, "texgen: line %d: %s cannot be stored as %s\n", e.line, e.path.c_str(),
                         e.format.c_str());
            ++failures;
            continue;
        }
        // The parent folders are made relative to the asset folder, and an error here is not
        // reported.
        std::filesystem::create_directories(std::filesystem::path(e.path).parent_path(), ec);
        Image top;
        if (!e.paint.empty())
        {
            top.width = e.width;
            top.height = e.height;
            top.rgba.assign((size_t)e.width * e.height * 4, 0);
            // FindPainter is called again only to choose the message: a missing painter, or a
            // painter whose cairo drawing failed.
            if (FindPainter(e.paint) == nullptr || !Paint(e, top))
            {
                std::fprintf(stderr, "texgen: line %d: %s \"%s\" for %s\n", e.line,
                             FindPainter(e.paint) ? "cairo failed in the painter" : "no painter is called",
                             e.paint.c_str(), e.path.c_str());
                ++failures;
                continue;
            }
        }
        else
            top = Draw(e);
        const std::vector<Image> chain = MipChain(top, e.mips);
        // Atlases take precedence over DDS, and DDS over Tex3. An atlas uses only the top level of
        // the chain.
        const bool ok = e.IsAtlas() ? WriteAtlas(e, chain[0]) : e.IsDDS() ? WriteDDS(e, chain) : WriteTex3(e, chain, format);
        if (!ok)
        {
            std::fprintf(stderr, "texgen: could not write %s\n", e.path.c_str());
            ++failures;
        }
    }
    FileManager::GetInstance().RemoveSystem(StringHash(FILE_SYSTEM));
    // Exit code 1 if any entry failed, 0 if none did, and 2 for a usage error.
    return failures == 0 ? 0 : 1;
}
