// Runs the executable headless and compares the launcher's 2D test scene (--demo-scene,
// LauncherDemoScene.cpp) with the expected picture: regions of known colour, compared pixel by
// pixel with a small tolerance for llvmpipe's rounding, a few device pixels in from every
// edge.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Source/File/StringHash.h"
#include "tests/Support/SkarvelRun.h"

namespace
{
struct Rgb
{
    int r, g, b;
};

// The flat colour tools/texgen gives a texture, from its manifest path.
Rgb TexgenBase(const char* path)
{
    const unsigned hash = StringHash(path);
    const double h = (hash % 360) / 60.0, s = 0.55 + (hash >> 9) % 20 / 100.0, v = 0.85;
    const double c = v * s, x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1)), m = v - c;
    double r = 0, g = 0, b = 0;
    switch ((int)h)
    {
    case 0: r = c; g = x; break;
    case 1: r = x; g = c; break;
    case 2: g = c; b = x; break;
    case 3: g = x; b = c; break;
    case 4: r = x; b = c; break;
    default: r = c; b = x; break;
    }
    return {(int)std::lround((r + m) * 255), (int)std::lround((g + m) * 255), (int)std::lround((b + m) * 255)};
}

// The lighter fill of alternate grid cells.
Rgb Lighter(Rgb c)
{
    auto f = [](int v) { return (int)(unsigned char)std::min(255.0, v * 1.12); };
    return {f(c.r), f(c.g), f(c.b)};
}

// A rectangle of the 480 x 320 logical screen (+y up) and the colour expected inside.
struct Region
{
    const char* what;
    float x0, x1, y0, y1;
    Rgb colour;
    // Device pixels left out at each edge (rasterisation and filtering at the borders).
    int inset;
};

class Skarvel2DScene : public SkarvelRun::Fixture
{
protected:
    Skarvel2DScene() : Fixture("skarvel-2d") {}
};
} // namespace

TEST_F(Skarvel2DScene, CapturedFrameMatchesTheExpectedPicture)
{
    // The title's scientists would walk through the black background checked below.
    UsePackWithoutTitleScientists();
    UsePackWithout({"textures/levels/title"});
    ASSERT_EQ(Run("--headless --demo-scene --frames 21 --capture 'last:" + m_dir + "/cap'"), 0) << m_err;
    EXPECT_NE(m_out.find("game: textures loaded"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("game: model loaded"), std::string::npos) << m_out;

    StandIn::RgbaImage frame;
    ASSERT_TRUE(Frame(21, frame)) << m_err;
    ASSERT_EQ(frame.width, 1024);
    ASSERT_EQ(frame.height, 600);

    const Rgb black{0, 0, 0}, white{255, 255, 255}, red{255, 0, 0}, green{0, 255, 0};
    const Rgb grid = TexgenBase("textures/test/grid_2x2.tex");
    const Rgb ring = TexgenBase("textures/test/texel_ring.tex");
    const Region regions[] = {
        // Opaque sprites: the later one covers the earlier one, though drawn first.
        {"red under green", 30, 60, 230, 270, red, 3},
        {"green over red", 60, 90, 230, 270, green, 3},
        // Translucent blue (alpha 128) over green and over the background.
        {"blue blended over green", 90, 120, 230, 270, {0, 127, 128}, 3},
        {"blue blended over black", 120, 130, 230, 270, {0, 0, 128}, 3},
        {"gap", 140, 175, 230, 270, black, 3},
        // Translucent yellow recorded before an opaque white sprite: hidden where they meet.
        {"yellow blended over black", 180, 200, 230, 270, {128, 128, 0}, 3},
        {"white over yellow", 200, 240, 230, 270, white, 3},
        // Three quarters of the 2 x 2 grid (u and v 0 to 0.75): the lighter cells 1 and 2
        // to the right and below the darker cell 0, cell 3 diagonally.
        {"grid cell 0", 298, 306, 242, 292, grid, 3},
        {"grid cell 1", 362, 370, 242, 292, Lighter(grid), 3},
        {"grid cell 2", 298, 306, 206, 228, Lighter(grid), 3},
        {"grid cell 3", 362, 370, 206, 228, grid, 3},
        // Cell 1 alone, mirrored in u: the lighter fill beside its label.
        {"grid cell 1 mirrored, left strip", 408 + 6, 408 + 16, 218 + 6, 218 + 58, Lighter(grid), 3},
        {"grid cell 1 mirrored, right strip", 408 + 48, 408 + 58, 218 + 6, 218 + 58, Lighter(grid), 3},
        // The centre 2 x 2 texels of the ring texture: with the half-texel correction no
        // pixel, up to the sprite's edges, takes any of the dark ring.
        {"texel window", 20, 100, 60, 140, ring, 3},
        // A 100 x 8 bar turned 45 degrees counter-clockwise about (220, 90).
        {"bar up-right", 243.5f, 246.5f, 113.5f, 116.5f, white, 0},
        {"bar down-left", 193.5f, 196.5f, 63.5f, 66.5f, white, 0},
        {"not down-right", 243.5f, 246.5f, 63.5f, 66.5f, black, 0},
        {"triangle list", 380, 400, 60, 80, {255, 255, 0}, 0},
        {"background", 260, 300, 20, 50, black, 0},
        // The pack's model, 30 units to its unit at (285, 175): the nearer fin, listed
        // first in the file, drawn over the hull.
        {"model hull", 272, 278, 168, 182, {220, 40, 40}, 1},
        {"model fin over the hull", 283, 287, 173, 178, {250, 220, 0}, 1},
    };

    const int tolerance = 4;
    for (const Region& r : regions)
    {
        const int px0 = (int)std::ceil(r.x0 * 1024.0f / 480.0f) + r.inset;
        const int px1 = (int)std::floor(r.x1 * 1024.0f / 480.0f) - r.inset;
        const int py0 = (int)std::ceil((320.0f - r.y1) * 600.0f / 320.0f) + r.inset;
        const int py1 = (int)std::floor((320.0f - r.y0) * 600.0f / 320.0f) - r.inset;
        ASSERT_LT(px0, px1) << r.what;
        ASSERT_LT(py0, py1) << r.what;
        int bad = 0;
        std::string first;
        for (int y = py0; y < py1; ++y)
            for (int x = px0; x < px1; ++x)
            {
                const uint8_t* p = frame.Pixel(x, y);
                if (std::abs(p[0] - r.colour.r) > tolerance || std::abs(p[1] - r.colour.g) > tolerance ||
                    std::abs(p[2] - r.colour.b) > tolerance)
                {
                    if (bad++ == 0)
                        first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(p[0]) +
                                " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
                }
            }
        EXPECT_EQ(bad, 0) << r.what << ": expected " << r.colour.r << " " << r.colour.g << " " << r.colour.b
                          << ", first wrong pixel " << first;
    }
}
