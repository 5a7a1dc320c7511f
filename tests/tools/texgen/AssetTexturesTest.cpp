// Every texture of the asset pack reads back through the texture file readers with the
// size, format and mip count its manifest line gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "Game/Sprites/OffsetXMLData.h"
#include "Source/File/File.h"
#include "Source/Texture/FileFormats/DDSFormat.h"
#include "Source/Texture/FileFormats/Tex1Format.h"
#include "Source/Texture/FileFormats/Tex2Format.h"
#include "Source/Texture/FileFormats/Tex3Format.h"
#include "Source/Texture/TextureAtlas.h"
#include "Source/Texture/Utils/TextureConverter.h"
#include "tools/texgen/TexGenFormats.h"
#include "tests/Support/DirectFiles.h"
#include "tools/texgen/TextureManifest.h"

using namespace Ombrel;
using namespace Ombrel::TextureFileFormat;
typedef TextureInfo::PixelFormat PixelFormat;
typedef TextureInfo::ChannelDescription CD;

namespace
{

// The loader's probe order: Tex3, DDS, Tex2, Tex1.
const TextureSource::Data* Probe(const void* data, u32 size)
{
    typedef const TextureSource::Data* (*Reader)(const void*, u32);
    const Reader readers[] = {&Tex3Format::Read, &DDSFormat::Read, &Tex2Format::Read, &Tex1Format::Read};
    for (Reader r : readers)
        if (const TextureSource::Data* d = r(data, size))
            return d;
    return nullptr;
}

// The pack's texture at the path as RGBA rows; false when it does not read.
bool ReadPackRgba(const std::string& path, u32& width, u32& height, std::vector<u8>& rgba)
{
    std::ifstream file(std::string(OMBREL_BINARY_DIR) + "/assetpack/app/native/assets/" + path, std::ios::binary);
    const std::vector<u8> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::unique_ptr<const TextureSource::Data> d(Probe(bytes.data(), (u32)bytes.size()));
    if (!d)
        return false;
    const PixelFormat format(0, 0, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), CD(8, CD::Alpha));
    const TextureSource::Data* pixels = TextureConverter::TryConvert(d.get(), format);
    u32 size = 0;
    const u8* p = static_cast<const u8*>((pixels ? pixels : d.get())->GetLayer(0, 0, size));
    width = d->format.width;
    height = d->format.height;
    const bool whole = p != nullptr && size == width * height * 4;
    if (whole)
        rgba.assign(p, p + size);
    TextureConverter::TryConvertCleanup(pixels);
    return whole;
}

}  // namespace

TEST(AssetTexturesTest, EveryManifestTextureReadsBackAsDescribed)
{
    std::vector<texgen::ManifestEntry> entries;
    std::string error;
    ASSERT_TRUE(texgen::ReadManifest(std::string(OMBREL_SOURCE_DIR) + "/assets/textures.manifest", entries, error))
        << error;
    ASSERT_FALSE(entries.empty());
    const std::string pack = std::string(OMBREL_BINARY_DIR) + "/assetpack/app/native/assets/";
    const PixelFormat rgba(0, 0, CD(8, CD::Red), CD(8, CD::Green), CD(8, CD::Blue), CD(8, CD::Alpha));
    for (const texgen::ManifestEntry& e : entries)
    {
        if (e.IsAtlas())
            continue;
        std::ifstream file(pack + e.path, std::ios::binary);
        ASSERT_TRUE(file.good()) << "missing from the pack (build the asset_textures target): " << e.path;
        const std::vector<u8> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::unique_ptr<const TextureSource::Data> d(Probe(bytes.data(), (u32)bytes.size()));
        ASSERT_NE(nullptr, d) << e.path;
        PixelFormat expected;
        ASSERT_TRUE(texgen::StoredFormat(e, expected)) << e.path;
        EXPECT_EQ(0, PixelFormat::Compare(expected, d->format)) << e.path;
        EXPECT_EQ(0, TextureInfo::NumberFormat::Compare(expected.numberFmt, d->format.numberFmt)) << e.path;
        EXPECT_EQ(e.width, d->format.width) << e.path;
        EXPECT_EQ(e.height, d->format.height) << e.path;
        EXPECT_EQ(e.mips, d->format.mipmaps) << e.path;
        EXPECT_EQ(1, d->format.layers) << e.path;
        EXPECT_EQ(TextureInfo::TT_2D, d->format.type) << e.path;

        // The pixels decode, and sprites have both clear and opaque texels.
        const TextureSource::Data* pixels = TextureConverter::TryConvert(d.get(), rgba);
        const TextureSource::Data* top = pixels ? pixels : d.get();
        u32 size = 0;
        const u8* p = static_cast<const u8*>(top->GetLayer(0, 0, size));
        ASSERT_NE(nullptr, p) << e.path;
        ASSERT_EQ(e.width * e.height * 4, size) << e.path;
        if (e.sprite)
        {
            EXPECT_EQ(0, p[3]) << e.path << ": corner of a sprite";
            const u32 centre = ((e.height / e.rows / 2) * e.width + e.width / e.columns / 2) * 4;
            EXPECT_EQ(255, p[centre + 3]) << e.path << ": centre of the first cell";
        }
        // An arrow pointing down: narrow at the top, wide just below the middle.
        if (e.arrowDown)
        {
            auto alpha = [&](u32 x, u32 y) { return p[(y * e.width + x) * 4 + 3]; };
            EXPECT_EQ(255, alpha(e.width / 2, 2)) << e.path << ": the shaft";
            EXPECT_EQ(0, alpha(e.width * 3 / 4, 2)) << e.path << ": beside the shaft";
            EXPECT_EQ(255, alpha(e.width * 3 / 4, e.height / 2 + 1)) << e.path << ": the head";
            EXPECT_EQ(0, alpha(e.width * 3 / 4, e.height - 2)) << e.path << ": beside the tip";
        }
        // Sheets of plain cells carry their colour across the whole middle of every cell.
        for (size_t cell = 0; !e.arrowDown && cell < e.cellColours.size(); ++cell)
        {
            const u32 cw = e.width / e.columns, ch = e.height / e.rows;
            const u32 x0 = (u32)(cell % e.columns) * cw, y0 = (u32)(cell / e.columns) * ch;
            for (u32 y = y0 + ch / 4; y < y0 + ch * 3 / 4; ++y)
                for (u32 x = x0 + cw / 4; x < x0 + cw * 3 / 4; ++x)
                {
                    const u8* texel = p + (y * e.width + x) * 4;
                    ASSERT_EQ(0, std::memcmp(texel, e.cellColours[cell].data(), 4))
                        << e.path << ": cell " << cell << " at " << x << ", " << y;
                }
        }
        TextureConverter::TryConvertCleanup(pixels);
    }
}

TEST(AssetTexturesTest, CellColoursAreOnePerCell)
{
    const std::string dir = ::testing::TempDir();
    struct Case
    {
        const char* line;
        bool accepted;
    } const cases[] = {
        {"a.tex 8x4 rgba8888 2x1 cells=ff0000ff,00ff0080", true},
        {"a.tex 8x4 rgba8888 2x1 sprite cells=ff0000ff,00ff0080", true},
        {"a.tex 8x4 rgba8888 2x1 cells=ff0000ff", false},
        {"a.tex 8x4 rgba8888 2x1 cells=ff0000ff,00ff0080,0000ffff", false},
        {"a.tex 8x4 rgba8888 2x1 cells=ff0000ff,00ff00", false},
        {"a.tex 8x4 rgba8888 2x1 cells=ff0000ff,zz00ff80", false},
    };
    for (const Case& c : cases)
    {
        const std::string path = dir + "/cells.manifest";
        std::ofstream(path) << c.line << "\n";
        std::vector<texgen::ManifestEntry> entries;
        std::string error;
        EXPECT_EQ(texgen::ReadManifest(path, entries, error), c.accepted) << c.line << ": " << error;
        if (c.accepted)
        {
            ASSERT_EQ(entries.size(), 1u);
            ASSERT_EQ(entries[0].cellColours.size(), 2u);
            EXPECT_EQ(entries[0].cellColours[1][1], 0xff);
            EXPECT_EQ(entries[0].cellColours[1][3], 0x80);
        }
    }
}

TEST(AssetTexturesTest, AtlasFilesHoldEveryNamedCell)
{
    std::vector<texgen::ManifestEntry> entries;
    std::string error;
    ASSERT_TRUE(texgen::ReadManifest(std::string(OMBREL_SOURCE_DIR) + "/assets/textures.manifest", entries, error))
        << error;
    TestFiles::DirectFiles files(TestFiles::AssetPack());
    int atlases = 0;
    for (const texgen::ManifestEntry& e : entries)
    {
        if (!e.IsAtlas())
            continue;
        ++atlases;
        File file(e.path.c_str(), File::READ, 0);
        ASSERT_TRUE(file.Open(nullptr)) << e.path;
        TextureAtlas atlas;
        ASSERT_TRUE(atlas.Load(file)) << e.path;
        for (const std::string& item : e.items)
        {
            TextureAtlasRec* rec =
                atlas.FindItem(TextureAtlasRec::HashType(AsciiString::GetCStrHash(item.c_str())));
            ASSERT_NE(rec, nullptr) << e.path << "#" << item;
            EXPECT_EQ(rec->m_width, static_cast<int>(e.width / e.columns)) << item;
            EXPECT_EQ(rec->m_height, static_cast<int>(e.height / e.rows)) << item;
        }
    }
    EXPECT_GT(atlases, 0);
}

TEST(AssetTexturesTest, OnlyAtlasesNameTheirItems)
{
    const std::string dir = ::testing::TempDir();
    struct Case
    {
        const char* line;
        bool accepted;
    } const cases[] = {
        {"a.atlas 8x4 rgba8888 2x1 items=x,y", true},
        {"a.atlas 8x4 rgba8888 2x1 items=x", false},
        {"a.atlas 8x4 rgba8888 2x1", false},
        {"a.atlas 8x4 rgb565 2x1 items=x,y", false},
        {"a.tex 8x4 rgba8888 2x1 items=x,y", false},
    };
    for (const Case& c : cases)
    {
        const std::string path = dir + "/atlas.manifest";
        std::ofstream(path) << c.line << "\n";
        std::vector<texgen::ManifestEntry> entries;
        std::string error;
        EXPECT_EQ(texgen::ReadManifest(path, entries, error), c.accepted) << c.line << ": " << error;
    }
}

// The screens cut these textures into pieces and stretch a strip of texels between them: each
// is a picture (not one plain colour), and alike along its strip, so the stretch shows no
// smear of a detail. Across: the columns x0 to x1 are alike in the rows y0 to y1; down: the
// rows y0 to y1 are alike in the columns x0 to x1.
TEST(AssetTexturesTest, CutScreenTexturesArePicturesAlikeAlongTheirStretchedStrips)
{
    struct Case
    {
        const char* path;
        bool across;
        u32 x0, x1, y0, y1;
    } const cases[] = {
        {"textures/menus/slotmachine/slotwindow.tex", true, 30, 34, 0, 512},
        {"textures/menus/slotmachine/infowindows.tex", true, 36, 52, 0, 160},
        {"textures/menus/slotmachine/infowindows.tex", true, 137, 139, 0, 160},
        {"textures/menus/slotmachine/legendbacking.tex", true, 42, 72, 0, 256},
        {"textures/menus/slotmachine/legendbacking.tex", true, 106, 138, 0, 256},
        {"textures/menus/slotmachine/legendbacking.tex", false, 0, 202, 128, 160},
        {"textures/menus/paused/missionsborder.tex", true, 48, 80, 0, 128},
        {"textures/menus/paused/missionsborder.tex", false, 0, 128, 84, 92},
        {"textures/menus/missions/metalbronzeedge.tex", true, 124, 132, 0, 96},
        {"textures/menus/missions/metalsilveredge.tex", true, 124, 132, 0, 96},
        {"textures/menus/missions/metalgoldedge.tex", true, 124, 132, 0, 96},
        {"textures/menus/missions/metalgoldedgewhite.tex", true, 124, 132, 0, 96},
        {"textures/menus/missions/metalgoldcolour3.tex", true, 62, 66, 0, 64},
        {"textures/achievements/completepopup.tex", true, 15, 17, 0, 48},
        {"textures/missionsystem/missioncompletedpopup.tex", true, 15, 17, 0, 64},
        {"textures/menus/shop/achievementbar.tex", false, 0, 32, 16, 48},
        {"textures/menus/shop/itemsbuttoncategory.tex", true, 32, 64, 10, 54},
        {"textures/menus/results/backinggradient.tex", true, 0, 32, 0, 640},
        {"textures/menus/shop/scrollshade.tex", true, 0, 32, 0, 64},
    };
    for (const Case& c : cases)
    {
        u32 w = 0, h = 0;
        std::vector<u8> rgba;
        ASSERT_TRUE(ReadPackRgba(c.path, w, h, rgba)) << c.path;
        ASSERT_LE(c.x1, w) << c.path;
        ASSERT_LE(c.y1, h) << c.path;
        auto texel = [&](u32 x, u32 y) { return &rgba[(y * w + x) * 4]; };
        bool plain = true;
        for (u32 i = 4; i < rgba.size() && plain; i += 4)
            plain = std::memcmp(&rgba[i], &rgba[0], 4) == 0;
        EXPECT_FALSE(plain) << c.path << " is one plain colour";
        for (u32 y = c.y0; y < c.y1; ++y)
            for (u32 x = c.x0; x < c.x1; ++x)
            {
                const u8* first = c.across ? texel(c.x0, y) : texel(x, c.y0);
                ASSERT_EQ(0, std::memcmp(texel(x, y), first, 4)) << c.path << " at " << x << ", " << y;
            }
    }
}

// The labelled pattern (the file's base name, or cell numbers) is for the tests' own
// textures: every texture the game or the engine loads is painted or plain, so no screen
// shows a file name or a cell number.
TEST(AssetTexturesTest, OnlyTheTestsOwnTexturesShowLabels)
{
    std::vector<texgen::ManifestEntry> entries;
    std::string error;
    ASSERT_TRUE(texgen::ReadManifest(std::string(OMBREL_SOURCE_DIR) + "/assets/textures.manifest", entries, error))
        << error;
    for (const texgen::ManifestEntry& e : entries)
    {
        const bool labelled = e.paint.empty() && !e.flat && e.cellColours.empty() && !e.arrowDown;
        if (e.path.rfind("textures/test/", 0) != 0)
        {
            EXPECT_FALSE(labelled) << e.path << " would show its name or cell numbers";
        }
    }
}

// A smashed crate or canister is rubble on the floor: its cells after the intact ones are at
// most half as tall as an intact one, so whatever passes in front of it does not seem to stand
// inside a whole box.
TEST(AssetTexturesTest, SmashedObjectsLieLowWhereTheyStood)
{
    struct Case
    {
        const char* path;
        u32 cells, intact;
    } const cases[] = {
        {"textures/levelobjects/crate.tex", 4, 2},
        {"textures/levelobjects/canister.tex", 3, 1},
    };
    for (const Case& c : cases)
    {
        u32 w = 0, h = 0;
        std::vector<u8> rgba;
        ASSERT_TRUE(ReadPackRgba(c.path, w, h, rgba)) << c.path;
        const u32 cell = w / c.cells;
        // The rows holding an opaque texel of the cell, and where the lowest and highest are.
        auto extent = [&](u32 n, u32& first, u32& last) {
            first = h;
            last = 0;
            for (u32 y = 0; y < h; ++y)
                for (u32 x = n * cell; x < (n + 1) * cell; ++x)
                    if (rgba[(y * w + x) * 4 + 3] > 128)
                    {
                        first = std::min(first, y);
                        last = std::max(last, y);
                    }
            return first <= last ? last - first + 1 : 0u;
        };
        u32 top = 0, bottom = 0;
        const u32 whole = extent(0, top, bottom);
        ASSERT_GT(whole, h / 2) << c.path;
        for (u32 n = c.intact; n < c.cells; ++n)
        {
            u32 first = 0, last = 0;
            const u32 tall = extent(n, first, last);
            EXPECT_GT(tall, 0u) << c.path << " cell " << n;
            EXPECT_LE(tall * 2, whole) << c.path << " cell " << n << " is as tall as a whole one";
            // On the floor the intact one stands on.
            EXPECT_TRUE(first == top || last == bottom || (first <= top + 3 && top <= first + 3) ||
                        (last + 3 >= bottom && bottom + 3 >= last))
                << c.path << " cell " << n << " rows " << first << ".." << last << ", whole " << top << ".." << bottom;
        }
    }
}

// The x-ray glasses' glint is placed on the worn head by its table of offsets from the head's
// centre (game units, y up; a head cell's texel is one unit): for every head of the wardrobe and
// every frame the table holds (animation x 4 + frame + 1, the head sheet's rows and columns),
// the glint lands on the eye painted in that cell, the cell's only white.
TEST(AssetTexturesTest, XRayGlintSitsOnEachHeadsEye)
{
    const std::string source = OMBREL_SOURCE_DIR "/assets/";
    TiXmlDocument clothing;
    ASSERT_TRUE(clothing.LoadFile((source + "xml/clothing.xml").c_str())) << clothing.ErrorDesc();
    auto text = [](TiXmlElement* e, const char* name) {
        TiXmlElement* child = e->FirstChildElement(name);
        return std::string(child && child->GetText() ? child->GetText() : "");
    };
    int heads = 0;
    for (TiXmlElement* e = clothing.RootElement()->FirstChildElement("clothing"); e;
         e = e->NextSiblingElement("clothing"))
    {
        if (text(e, "type") != "HEAD")
            continue;
        ++heads;
        const std::string texture = "textures/" + text(e, "texture") + ".tex";
        std::string table = "xml/powerups/xray/" + (text(e, "XRayGlasses").empty() ? "default" : text(e, "XRayGlasses")) + ".xml";
        std::transform(table.begin(), table.end(), table.begin(), [](unsigned char c) { return (char)std::tolower(c); });
        SCOPED_TRACE(texture + " with " + table);
        u32 w = 0, h = 0;
        std::vector<u8> rgba;
        ASSERT_TRUE(ReadPackRgba(texture, w, h, rgba));
        const u32 cw = w / 4, ch = h / 8;
        TiXmlDocument offsets;
        ASSERT_TRUE(offsets.LoadFile((source + table).c_str())) << offsets.ErrorDesc();
        int frames = 0;
        for (TiXmlElement* f = offsets.RootElement()->FirstChildElement("frame"); f; f = f->NextSiblingElement("frame"))
        {
            const int value = std::atoi(f->Attribute("value") ? f->Attribute("value") : "0");
            ASSERT_TRUE(value >= 1 && value <= 32) << value;
            ++frames;
            _Vector2<float> glint(800.0f, 800.0f);
            ReadOffsetText(f->Attribute("offset"), glint);
            const u32 x0 = (u32)(value - 1) % 4 * cw, y0 = (u32)(value - 1) / 4 * ch;
            // The bounding box of the cell's light grey to white texels: the eye's white around
            // its pupil, grey where it shares a texel with the outline.
            u32 left = cw, right = 0, top = ch, bottom = 0;
            for (u32 y = 0; y < ch; ++y)
                for (u32 x = 0; x < cw; ++x)
                {
                    const u8* t = &rgba[((y0 + y) * w + x0 + x) * 4];
                    const u8 low = std::min({t[0], t[1], t[2]}), high = std::max({t[0], t[1], t[2]});
                    if (low >= 0x90 && high - low <= 0x10 && t[3] >= 0xc0)
                    {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
            ASSERT_LE(left, right) << "no eye in frame " << value;
            const float eyeX = (left + right + 1) * 0.5f - cw * 0.5f, eyeY = ch * 0.5f - (top + bottom + 1) * 0.5f;
            EXPECT_NEAR(glint.x, eyeX, 1.0f) << "frame " << value;
            EXPECT_NEAR(glint.y, eyeY, 1.0f) << "frame " << value;
        }
        EXPECT_EQ(frames, 16) << "run, thrust, fly and land, four frames each";
    }
    EXPECT_GE(heads, 2);
}

// A laser's emitter slides in over whatever the room shows at its height (a window, a lamp
// and its light): each of its cells casts a soft shadow of its own, translucent and dark, so
// that the device stands in front of them rather than seeming fixed to them.
TEST(AssetTexturesTest, LaserEmittersCastTheirOwnShadow)
{
    u32 w = 0, h = 0;
    std::vector<u8> rgba;
    ASSERT_TRUE(ReadPackRgba("textures/entities/laser.tex", w, h, rgba));
    const u32 cell = w / 4;
    for (u32 row = 0; row < 4; ++row)
        for (u32 column = 0; column < 4; ++column)
        {
            u32 shadow = 0;
            for (u32 y = row * cell; y < (row + 1) * cell; ++y)
                for (u32 x = column * cell; x < (column + 1) * cell; ++x)
                {
                    const u8* t = &rgba[(y * w + x) * 4];
                    shadow += t[3] >= 48 && t[3] <= 144 && std::max(t[0], std::max(t[1], t[2])) < 48;
                }
            // A band a few texels wide along two sides of the device, not just its edges' antialiasing.
            EXPECT_GE(shadow * 40, cell * cell) << "cell " << column << ", " << row << ": " << shadow;
        }
}

// A ride mission's icon shows the ride as the run does: the vehicle with its rider's head on
// (the default costume's face in the icon's upper half, its brown hair right above the face),
// scaled to fill the square, and whole: nothing reaches the outer two texels, where an edge
// would cut it.
TEST(AssetTexturesTest, RideMissionIconsShowTheWholeVehicleWithItsRidersHead)
{
    // The face, shaded or lit, also behind the teleporter's glass.
    auto skin = [](const u8* t) {
        const int r = t[0], g = t[1], b = t[2];
        return t[3] >= 200 && r >= 190 && b >= 110 && r - g >= 22 && r - g <= 62 && g - b >= 26 && g - b <= 60;
    };
    // The hair's brown, bare or seen through the teleporter's dome.
    auto hair = [](const u8* t) {
        auto near = [t](int r, int g, int b) {
            return std::abs(t[0] - r) <= 10 && std::abs(t[1] - g) <= 10 && std::abs(t[2] - b) <= 10;
        };
        return t[3] >= 200 && (near(0x6a, 0x40, 0x20) || near(0x72, 0x5b, 0x43));
    };
    for (const char* ride : {"mech", "hog", "teleporter", "gravitysuit", "bird", "dragon"})
    {
        const std::string path = std::string("textures/menus/missions/missiontypeicons/ride") + ride + ".tex";
        u32 w = 0, h = 0;
        std::vector<u8> rgba;
        ASSERT_TRUE(ReadPackRgba(path, w, h, rgba)) << path;
        auto texel = [&](u32 x, u32 y) { return &rgba[(y * w + x) * 4]; };
        u32 cut = 0, faces = 0, hairs = 0, left = w, right = 0, top = h, bottom = 0;
        for (u32 y = 0; y < h; ++y)
            for (u32 x = 0; x < w; ++x)
            {
                const u8* t = texel(x, y);
                if ((x < 2 || y < 2 || x + 2 >= w || y + 2 >= h) && t[3] >= 8)
                    ++cut;
                if (t[3] >= 128)
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
                if (y >= h / 2)
                    continue;
                faces += skin(t);
                // Hair on a head: the face within three rows under it (a brown edge elsewhere is not).
                bool onFace = false;
                for (u32 dy = 1; dy <= 3 && hair(t) && !onFace; ++dy)
                    for (u32 dx = x > 0 ? x - 1 : x; dx <= x + 1 && dx < w && !onFace; ++dx)
                        onFace = skin(texel(dx, y + dy));
                hairs += onFace;
            }
        EXPECT_EQ(cut, 0u) << path << ": texels on the border, cut by the icon's edge";
        EXPECT_GE(faces, 8u) << path << ": no rider's face in the upper half";
        EXPECT_GE(hairs, 3u) << path << ": no hair on a face in the upper half";
        ASSERT_LE(left, right) << path << " is empty";
        EXPECT_GE(std::max(right - left, bottom - top) + 1, w * 3 / 4)
            << path << ": the ride spans " << left << ".." << right << " x " << top << ".." << bottom;
    }
}

// The title's gadget monitors hang on the lab wall, where small windows are dark blue glass
// in a grey frame: each cell of their sheet must read as a monitor instead. Its screen is
// lit, a green glow tall enough for an icon with a margin; the casing round it is darker
// than the screen, hung from a bracket narrower than itself; a power lamp glows in the
// casing below the screen, green in the first row (a gadget shows) and amber in the
// second (the slot is empty and the screen idles).
TEST(AssetTexturesTest, TitleGadgetMonitorsAreLitScreensInDarkCasingsOnABracket)
{
    const std::string path = "textures/levels/title/objects/assistscreen.tex";
    std::vector<texgen::ManifestEntry> entries;
    std::string error;
    ASSERT_TRUE(texgen::ReadManifest(std::string(OMBREL_SOURCE_DIR) + "/assets/textures.manifest", entries, error))
        << error;
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [&](const texgen::ManifestEntry& e) { return e.path == path; });
    ASSERT_NE(entry, entries.end());
    u32 w = 0, h = 0;
    std::vector<u8> rgba;
    ASSERT_TRUE(ReadPackRgba(path, w, h, rgba));
    const u32 cw = w / entry->columns, ch = h / entry->rows;

    struct Case
    {
        u32 row;
        bool greenLamp;
    } const cases[] = {{0, true}, {1, false}};
    for (const Case& c : cases)
        for (u32 column = 0; column < entry->columns; ++column)
        {
            SCOPED_TRACE("cell " + std::to_string(column) + ", " + std::to_string(c.row));
            ASSERT_LT(c.row, entry->rows);
            const u32 x0 = column * cw, y0 = c.row * ch;
            auto at = [&](u32 x, u32 y) { return &rgba[((y0 + y) * w + x0 + x) * 4]; };
            auto opaque = [&](u32 x, u32 y) { return at(x, y)[3] >= 200; };
            auto luma = [&](u32 x, u32 y) {
                const u8* t = at(x, y);
                return (299 * t[0] + 587 * t[1] + 114 * t[2]) / 1000;
            };
            auto lit = [&](u32 x, u32 y) {
                const u8* t = at(x, y);
                return opaque(x, y) && t[1] >= 90 && t[1] >= t[0] + 40;
            };

            // The screen: the longest lit run down the cell's middle column.
            const u32 mid = cw / 2;
            u32 top = 0, tall = 0;
            for (u32 y = 0, run = 0; y < ch; ++y)
            {
                run = lit(mid, y) ? run + 1 : 0;
                if (run > tall)
                    tall = run, top = y + 1 - run;
            }
            ASSERT_GE(tall * 100, ch * 35) << "the screen is not lit down its middle: " << tall << " rows";
            const u32 bottom = top + tall - 1;

            // Across the screen's middle row: the lit span, and the casing either side of it.
            const u32 ym = (top + bottom) / 2;
            u32 left = mid, right = mid;
            while (left > 0 && lit(left - 1, ym))
                --left;
            while (right + 1 < cw && lit(right + 1, ym))
                ++right;
            EXPECT_GE((right + 1 - left) * 2, cw) << "the lit screen spans " << left << ".." << right;
            int screenLuma = 0;
            for (u32 x = left; x <= right; ++x)
                screenLuma += luma(x, ym);
            screenLuma /= static_cast<int>(right + 1 - left);
            u32 casingLeft = 0, casingRight = 0, casingFrom = cw, casingTo = 0;
            int casingLuma = 0;
            for (u32 x = 0; x < cw; ++x)
                if (opaque(x, ym) && (x < left || x > right))
                {
                    (x < left ? casingLeft : casingRight) += 1;
                    casingLuma += luma(x, ym);
                    casingFrom = std::min(casingFrom, x);
                    casingTo = std::max(casingTo, x);
                }
            EXPECT_GE(casingLeft * 16, cw) << "a thin frame left of the screen: " << casingLeft << " texels";
            EXPECT_GE(casingRight * 16, cw) << "a thin frame right of the screen: " << casingRight << " texels";
            casingLuma /= static_cast<int>(std::max(1u, casingLeft + casingRight));
            EXPECT_LE(casingLuma + 50, screenLuma) << "the casing is not darker than the screen";
            EXPECT_LT(casingLuma, 80) << "a light frame, as a window's";

            // The bracket: opaque rows above the casing's top, all narrower than half the
            // casing, reaching up a tenth of the cell and joined to the casing.
            const u32 casingWidth = casingTo + 1 - std::min(casingFrom, left);
            auto span = [&](u32 y) {
                u32 from = cw, to = 0;
                for (u32 x = 0; x < cw; ++x)
                    if (opaque(x, y))
                        from = std::min(from, x), to = std::max(to, x);
                return from <= to ? to + 1 - from : 0u;
            };
            u32 casingTop = top;
            while (casingTop > 0 && span(casingTop - 1) * 5 >= casingWidth * 4)
                --casingTop;
            u32 bracketTop = casingTop;
            while (bracketTop > 0 && span(bracketTop - 1) > 0)
                --bracketTop;
            EXPECT_GE((casingTop - bracketTop) * 10, ch) << "no bracket above the casing (top row " << casingTop << ")";
            for (u32 y = bracketTop; y < casingTop; ++y)
                EXPECT_LT(span(y) * 2, casingWidth) << "the bracket's row " << y << " is as wide as the casing";

            // The power lamp in the casing below the screen.
            bool lamp = false;
            for (u32 y = bottom + 2; y < ch && !lamp; ++y)
                for (u32 x = casingFrom; x <= casingTo && !lamp; ++x)
                {
                    const u8* t = at(x, y);
                    const bool green = t[1] >= 180 && t[1] >= t[0] + 80 && t[1] >= t[2] + 60;
                    const bool amber = t[0] >= 200 && t[0] >= t[2] + 120 && t[1] >= t[2] + 60 && t[0] > t[1];
                    lamp = opaque(x, y) && (c.greenLamp ? green : amber);
                }
            EXPECT_TRUE(lamp) << "no " << (c.greenLamp ? "green" : "amber") << " power lamp below the screen";
        }
}
