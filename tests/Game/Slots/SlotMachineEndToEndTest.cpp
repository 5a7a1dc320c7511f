// The real executable headless on the fixed frame step: the launcher gives the run tokens at
// the title and sends it to the slot machine as a death does. Taps on the lever ball spin,
// one spin in three or four is forced to win, and the cash-in button pays 50 coins a token,
// after which the mission results follow 2.5 s after the counter reaches 0. Captures show the
// machine in place after its slide-in, the cash-in button whole beside the legend's tab, and
// the prize legend opened from its strip with its keys in its window.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PlatformStandIn/PngFile.h"
#include "tests/Support/SkarvelRun.h"

namespace
{
    // A logical point (top-left origin, 480 x 320) as device pixels of the 1024 x 600 screen.
    std::string SlotRunPoint(float x, float y)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%d %d", static_cast<int>(x * 1024.0f / 480.0f),
                      static_cast<int>(y * 600.0f / 320.0f));
        return text;
    }

    std::string SlotRunTap(int frame, float x, float y)
    {
        const std::string at = SlotRunPoint(x, y);
        return std::to_string(frame) + " touch down 0 " + at + "\n" + std::to_string(frame + 2) + " touch up 0 " + at +
               "\n";
    }

    class SlotMachineEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        SlotMachineEndToEnd() : Fixture("skarvel-slots") {}

        int Visit(int tokens, int frames, const std::string& script)
        {
            WriteScript(script);
            return Run("--headless --fixed-step --start-date 2024-05-01T10:00:00 --slot-visit " +
                       std::to_string(tokens) + " --trace '" + m_dir + "/trace.txt' --script '" + m_dir +
                       "/script.txt' --frames " + std::to_string(frames));
        }
        std::vector<SkarvelRun::TraceLine> Trace() const
        {
            return SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
        }
        // The first frame whose trace field has the value at or after a frame; -1 when none.
        static int FirstFrame(const std::vector<SkarvelRun::TraceLine>& trace, const char* field, int value, int from = 0)
        {
            for (const SkarvelRun::TraceLine& line : trace)
                if (line.Number("frame") >= from && line.Number(field) == value)
                    return static_cast<int>(line.Number("frame"));
            return -1;
        }
        int Count(const std::string& text) const
        {
            int n = 0;
            for (size_t at = m_out.find(text); at != std::string::npos; at = m_out.find(text, at + 1))
                ++n;
            return n;
        }
    };
}

TEST_F(SlotMachineEndToEnd, FourLeverTapsSpinFourTimesAndOneWins)
{
    // The machine waits for the lever well before frame 80. Each spin: a tap on the ball,
    // and a touch while the reels stop so that a win books without its pause.
    std::string script;
    for (int spin = 0; spin < 4; ++spin)
        script += SlotRunTap(80 + 160 * spin, 424.0f, 110.0f) + SlotRunTap(120 + 160 * spin, 240.0f, 100.0f);
    ASSERT_EQ(Visit(4, 820, script), 0) << m_err;
    EXPECT_TRUE(OutHas("slots: a visit with 4 tokens")) << m_out;
    const std::vector<SkarvelRun::TraceLine> trace = Trace();
    const int waiting = FirstFrame(trace, "slotstate", 5);
    ASSERT_GT(waiting, 0);
    EXPECT_LT(waiting, 80);
    EXPECT_GE(Count(" matches 3 prize "), 1) << "every third or fourth spin is forced: " << m_out;
    // A revive or an explosion sends the run on; else the four tokens are spent and the
    // machine leaves for the mission results.
    const bool backToRun = OutHas("prize REVIVE") || OutHas("prize EXPLOSION");
    if (backToRun)
        EXPECT_GT(FirstFrame(trace, "task", 2, waiting), 0) << m_out;
    else
    {
        EXPECT_EQ(Count("slots: result "), 4) << m_out;
        EXPECT_GT(FirstFrame(trace, "task", 4, waiting), 0) << m_out;
    }
}

TEST_F(SlotMachineEndToEnd, CashingSevenTokensInPaysThreeHundredAndFiftyCoins)
{
    ASSERT_EQ(Visit(7, 400, SlotRunTap(80, 420.0f, 301.0f)), 0) << m_err;
    EXPECT_TRUE(OutHas("slots: cashed in 7 tokens for 350 coins")) << m_out;
    EXPECT_EQ(Count("slots: result "), 0) << m_out;
    const std::vector<SkarvelRun::TraceLine> trace = Trace();
    const int cashing = FirstFrame(trace, "slotstate", 8);
    ASSERT_GT(cashing, 0);
    const int emptied = FirstFrame(trace, "tokens", 0, cashing);
    const int leaving = FirstFrame(trace, "slotstate", 1, cashing);
    ASSERT_GT(emptied, 0);
    EXPECT_NEAR(leaving - emptied, 150, 2) << "2.5 s at 60 frames a second";
    EXPECT_GT(FirstFrame(trace, "task", 4, leaving), leaving);
}

TEST_F(SlotMachineEndToEnd, TheMachineSlidesIntoPlaceAndItsLegendOpensFromTheStrip)
{
    // The legend's strip is tapped once the machine waits for the lever; the panel has slid
    // fully open by frame 120.
    WriteScript(SlotRunTap(90, 240.0f, 290.0f));
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2024-05-01T10:00:00 --slot-visit 3 --trace '" + m_dir +
                  "/trace.txt' --script '" + m_dir + "/script.txt' --frames 122 --capture 80,120:'" + m_dir +
                  "/cap'"),
              0)
        << m_err;
    const int waiting = FirstFrame(Trace(), "slotstate", 5);
    ASSERT_GT(waiting, 0);
    ASSERT_LT(waiting, 80);
    StandIn::RgbaImage inPlace, legendOpen;
    ASSERT_TRUE(Frame(80, inPlace));
    ASSERT_TRUE(Frame(120, legendOpen));
    auto rgb = [](const StandIn::RgbaImage& image, float x, float y) {
        const uint8_t* p = SkarvelRun::ViewPixel(image, x, y);
        return std::vector<int>{p[0], p[1], p[2]};
    };
    auto near = [](const std::vector<int>& a, const std::vector<int>& b) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(a[c] - b[c]) > 12)
                return false;
        return true;
    };
    auto bright = [](const std::vector<int>& a) { return a[0] >= 150 && a[1] >= 150 && a[2] >= 150; };

    // With the slide offset at zero the lever ball rests at (184, 50); the white backing of the
    // reels and of the counter shows through the tinted window frames.
    EXPECT_TRUE(near(rgb(inPlace, 184.0f, 50.0f), {224, 32, 32}));
    EXPECT_TRUE(near(rgb(inPlace, 184.0f, 60.0f), {224, 32, 32}));
    struct Spot
    {
        float x, y;
        const char* what;
    };
    for (const Spot& spot : {Spot{-220.0f, 0.0f, "first reel's backing"}, Spot{-220.0f, -60.0f, "first reel's backing"},
                             Spot{-100.0f, 30.0f, "second reel's backing"}, Spot{200.0f, 100.0f, "counter's backing"}})
        EXPECT_TRUE(bright(rgb(inPlace, spot.x, spot.y))) << spot.what << " at " << spot.x << ", " << spot.y;

    const std::vector<int> strip = rgb(inPlace, 0.0f, -150.0f);

    // Beside the closed legend's tab the cash-in button shows whole, between the tab and the
    // screen's right edge and below the rate line: its blue plate at both ends, along its top
    // under the rate's coin and along its bottom, and its white label across its middle.
    auto blue = [](const std::vector<int>& a) { return a[2] >= 120 && a[2] >= a[0] + 60 && a[1] > a[0]; };
    EXPECT_FALSE(blue(strip)) << "the strip is purple";
    for (const Spot& spot : {Spot{130.0f, -141.0f, "left end"}, Spot{231.0f, -141.0f, "right end"},
                             Spot{160.0f, -130.0f, "top, under the rate's coin"}, Spot{180.0f, -152.0f, "bottom"}})
        EXPECT_TRUE(blue(rgb(inPlace, spot.x, spot.y))) << "the cash-in button's " << spot.what;
    int label = 0;
    for (float x = 128.0f; x < 210.0f; x += 0.5f)
        label += bright(rgb(inPlace, x, -141.0f)) ? 1 : 0;
    EXPECT_GE(label, 20) << "the cash-in button's label";
    // The label keeps a margin of plain plate on its left: along its middle (device row 564),
    // from its first letter's outline back to where the plate ends (its rim, or the legend's
    // tab over it), at least 6 units of blue. A plate that ends just left of the label shows
    // its rim's dark curve there and leaves less than 5.
    int letter = -1;
    for (int x = 760; x < 900 && letter < 0; ++x)
    {
        const uint8_t* p = inPlace.Pixel(x, 564);
        if (p[0] >= 150 && p[1] >= 150 && p[2] >= 150)
            letter = x;
    }
    ASSERT_GT(letter, 0) << "no label along the cash-in button's middle";
    auto blueAt = [&](int px) {
        const uint8_t* p = inPlace.Pixel(px, 564);
        return blue({p[0], p[1], p[2]});
    };
    int x = letter - 1;
    while (x > 700 && !blueAt(x))
        --x;
    const int plainRight = x;
    while (x > 700 && blueAt(x))
        --x;
    EXPECT_GE((plainRight - x) * 480.0f / 1024.0f, 6.0f)
        << "plate left of the label from device x " << x + 1 << " to " << plainRight << " (label at " << letter << ")";

    // Closed, only the strip shows along the bottom. Open, the same panel covers the machine:
    // its frame from 88 above the centre down beside its title and from 46 above it beside
    // the tab (over the lower part of the lever ball), and through the frame's window the
    // list's white backing from 42 above the centre down, with the prizes' keys on it (the
    // first key's icon at (-196, 10)); the counter above it stays in view.
    EXPECT_FALSE(near(strip, rgb(inPlace, 0.0f, 80.0f)));
    EXPECT_TRUE(near(rgb(inPlace, 184.0f, 42.0f), {224, 32, 32}));
    EXPECT_FALSE(near(rgb(legendOpen, 184.0f, 42.0f), {224, 32, 32})) << "the lever ball's lower part";
    for (const Spot& spot : {Spot{0.0f, 80.0f, "information window"}, Spot{-235.0f, 85.0f, "left edge"},
                             Spot{-235.0f, -100.0f, "left side"}, Spot{235.0f, 0.0f, "right side"}})
        EXPECT_TRUE(near(rgb(legendOpen, spot.x, spot.y), strip)) << spot.what << " at " << spot.x << ", " << spot.y;
    auto white = [](const std::vector<int>& a) { return a[0] >= 245 && a[1] >= 245 && a[2] >= 245; };
    for (const Spot& spot : {Spot{1.0f, -15.0f, "machine between the reels"}, Spot{200.0f, -60.0f, "lever lights"},
                             Spot{0.0f, -150.0f, "strip"}})
    {
        EXPECT_FALSE(white(rgb(inPlace, spot.x, spot.y))) << spot.what << " at " << spot.x << ", " << spot.y;
        EXPECT_TRUE(white(rgb(legendOpen, spot.x, spot.y))) << spot.what << " at " << spot.x << ", " << spot.y;
    }
    const std::vector<int> key = rgb(legendOpen, -196.0f, 10.0f);
    EXPECT_FALSE(white(key) || near(key, strip)) << "the first key's icon";
    EXPECT_TRUE(near(rgb(legendOpen, 200.0f, 100.0f), rgb(inPlace, 200.0f, 100.0f)));
}
