// Runs the real executable headless with the UI test screen shown from the start. The game
// gives the UI its own 480 x 320 size; a script line then re-lays the UI out for the
// 1024 x 600 screen (factors 2.1333 and 1.875), and the captured frame shows each element
// where its anchoring, clipping and nine-patch rules put it.

#include <cstdlib>
#include <string>

#include "tests/Support/SkarvelRun.h"

namespace
{
    class UiTestScreenEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        UiTestScreenEndToEnd() : Fixture("skarvel-uitest") {}
    };

    struct UiTestColour
    {
        int r, g, b;
    };

    // Within 40 of each channel: filtering and blending leave room.
    bool UiTestNear(const StandIn::RgbaImage& image, int x, int y, UiTestColour c)
    {
        const uint8_t* p = image.Pixel(x, y);
        return std::abs(p[0] - c.r) < 40 && std::abs(p[1] - c.g) < 40 && std::abs(p[2] - c.b) < 40;
    }

    std::string UiTestAt(const StandIn::RgbaImage& image, int x, int y)
    {
        const uint8_t* p = image.Pixel(x, y);
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(p[0]) + "," +
               std::to_string(p[1]) + "," + std::to_string(p[2]);
    }
}

TEST_F(UiTestScreenEndToEnd, ElementsLandWhereTheirRulesPutThem)
{
    WriteScript("21 uiwindow 1024 600\n");
    ASSERT_EQ(Run("--headless --fixed-step --ui-screen uitest --script '" + m_dir + "/script.txt' --frames 26 --capture 24:'" +
                  m_dir + "/cap'"),
              0)
        << m_err;
    StandIn::RgbaImage frame;
    ASSERT_TRUE(Frame(24, frame));
    ASSERT_EQ(frame.width, 1024);

    const UiTestColour red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, yellow{255, 255, 0}, cyan{0, 255, 255},
        orange{255, 128, 0}, black{0, 0, 0}, magenta{255, 0, 255}, violet{128, 0, 255};
    struct Probe
    {
        const char* what;
        int x, y;
        UiTestColour colour;
        bool expected;
    };
    const Probe probes[] = {
        // Near edge: (20, 20) x the factors.
        {"near edge", 47, 42, red, true},
        // Far edge, 20 wide grown by 1.875: its right margin 140 x 2.1333, so x 687.8.
        {"far edge", 692, 42, green, true},
        {"far edge, not at the near edge's place", 687 - 6, 42, green, false},
        // Relative: 170 / 460 and 150 / 300 of the free space.
        {"relative", 367, 286, blue, true},
        // Keep-aspect: a square of 37.5 (20 x 1.875) from (42.7, 487.5).
        {"keep-aspect inside", 75, 520, yellow, true},
        {"keep-aspect, not 2.1333 wide", 83, 505, yellow, false},
        {"plain texture", 85, 206, cyan, true},
        {"atlas item", 75, 300, violet, true},
        // The clipped texture is cut at its frame's bottom, 262.5.
        {"clipped texture", 260, 250, orange, true},
        {"clipped texture cut", 260, 280, black, true},
        // The window from (256, 337.5), 426.7 x 187.5: its bottom-right corner 16 pixels.
        {"window corner", 674, 517, yellow, true},
        {"window bottom edge", 650, 517, yellow, false},
        {"window top-left corner", 262, 343, red, true},
        // The window at component scale 2: 100 x 80 from (370, 200), corners of 32.
        {"scaled window corner", 460, 270, yellow, true},
        {"scaled window corner's inner part", 442, 252, yellow, true},
        {"scaled window bottom edge", 430, 270, yellow, false},
        // The quad, 213.3 x 37.5 turned a quarter about (960, 393.75): tall.
        {"quad above its centre", 960, 320, magenta, true},
        {"quad below its centre", 960, 470, magenta, true},
        {"quad left of its centre", 900, 394, magenta, false},
        {"quad right of its centre", 1010, 394, magenta, false},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(UiTestNear(frame, p.x, p.y, p.colour), p.expected) << p.what << ": " << UiTestAt(frame, p.x, p.y);
}
