// The run's HUD in the real executable, headless on the fixed frame step: a tap on the pause
// corner at the top right, or the back key, opens the pause screen a few frames after the
// scripted release without lifting the character, its missions panel clear of its buttons; the distance shows its leading zeros dim
// and its significant digits bright, each digit apart from the next and the unit further off,
// and the pause button keeps clear of the window's edges.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    // The run starts in HUD_E2E_TAP + 2 + the title's launch delay, what follows counts from there.
    const int HUD_E2E_TAP = 30, HUD_E2E_D = SkarvelRun::TITLE_LAUNCH_DELAY, HUD_E2E_CORNER_DOWN = 200 + HUD_E2E_D,
              HUD_E2E_CORNER_UP = 210 + HUD_E2E_D, HUD_E2E_RESUME = 230 + HUD_E2E_D, HUD_E2E_BACK = 260 + HUD_E2E_D,
              HUD_E2E_LAST = 280 + HUD_E2E_D;

    class HUDEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        HUDEndToEnd() : Fixture("skarvel-hud") {}
    };

    // Pixels of one digit cell (its middle 8 units, clear of its neighbours) that show the
    // digits' bright grey and their dim grey.
    struct HUDE2EInk
    {
        int bright = 0, dim = 0;
    };

    HUDE2EInk HUDE2ECellInk(const StandIn::RgbaImage& image, int cell)
    {
        HUDE2EInk ink;
        const float centre = -238.0f + 12.0f * cell + 8.0f;
        for (float y = 139.0f; y <= 157.0f; y += 0.25f)
            for (float x = centre - 4.0f; x <= centre + 4.0f; x += 0.25f)
            {
                const uint8_t* p = SkarvelRun::ViewPixel(image, x, y);
                const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
                if (hi - lo > 24)
                    continue;
                if (hi >= 140)
                    ++ink.bright;
                else if (hi >= 50)
                    ++ink.dim;
            }
        return ink;
    }

    // The widest stretch, in units, between the middles of cells a and b (the unit's box is
    // cell 4) whose columns hold none of the bright digits' fill (their grey gradient) in the
    // digits' rows: the black outline or the backdrop between two figures.
    float HUDE2EGap(const StandIn::RgbaImage& image, int a, int b)
    {
        float widest = 0.0f, run = 0.0f;
        for (float x = -230.0f + 12.0f * a; x <= -230.0f + 12.0f * b; x += 0.25f)
        {
            bool fill = false;
            for (float y = 139.0f; y <= 157.0f && !fill; y += 0.25f)
                fill = std::min({SkarvelRun::ViewPixel(image, x, y)[0], SkarvelRun::ViewPixel(image, x, y)[1],
                                 SkarvelRun::ViewPixel(image, x, y)[2]}) >= 120;
            run = fill ? 0.0f : run + 0.25f;
            widest = std::max(widest, run);
        }
        return widest;
    }
}

TEST_F(HUDEndToEnd, ThePauseCornerAndTheBackKeyPauseWithoutFiring)
{
    auto at = [](int pass) { return std::to_string(pass); };
    // Device (994, 26) is logical (466, 14), inside the 28 x 28 corner; the resume button
    // is at device (774, 553).
    WriteScript(at(HUD_E2E_TAP) + " touch down 0 500 300\n" + at(HUD_E2E_TAP + 1) + " touch up 0 500 300\n" +
                at(HUD_E2E_CORNER_DOWN) + " touch down 0 994 26\n" + at(HUD_E2E_CORNER_UP) + " touch up 0 994 26\n" +
                at(HUD_E2E_RESUME) + " touch down 0 774 553\n" + at(HUD_E2E_RESUME + 1) + " touch up 0 774 553\n" +
                at(HUD_E2E_BACK) + " back\n");
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-01-01T12:00:00 --script '" + m_dir +
                  "/script.txt' --frames " + at(HUD_E2E_LAST) + " --trace '" + m_dir + "/trace.txt' --capture " +
                  at(HUD_E2E_RESUME - 1) + "," + at(HUD_E2E_RESUME + 1) + ":'" + m_dir + "/cap'"),
              0)
        << m_err;

    const int flight = SkarvelRun::UpdateAfter(m_out, "player: state 2 (Vorizuv) from 1");
    ASSERT_GT(flight, 0) << m_out;
    ASSERT_LT(flight, HUD_E2E_CORNER_DOWN) << "the character flies before the corner is touched";
    const size_t firstOpen = m_out.find("pause screen open");
    ASSERT_NE(firstOpen, std::string::npos) << m_out;
    const int cornerOpen = SkarvelRun::UpdateAfter(m_out, "pause screen open");
    EXPECT_GT(cornerOpen, HUD_E2E_CORNER_UP) << m_out;
    EXPECT_LE(cornerOpen, HUD_E2E_CORNER_UP + 5) << m_out;
    const int resumed = SkarvelRun::UpdateAfter(m_out, "pause screen resume");
    EXPECT_GT(resumed, HUD_E2E_RESUME) << m_out;
    EXPECT_LT(resumed, HUD_E2E_BACK) << m_out;
    const int backOpen = SkarvelRun::UpdateAfter(m_out.substr(firstOpen + 1), "pause screen open");
    EXPECT_GE(backOpen, HUD_E2E_BACK) << m_out;
    EXPECT_LE(backOpen, HUD_E2E_BACK + 5) << m_out;

    // The finger on the corner does not fire: the character stays on the floor while it is
    // held. Only in the frame it goes down is it held fire, because the character updates
    // before the HUD's button has seen the touch: a lift of under a unit, gone the next frame.
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_GT(trace.size(), static_cast<size_t>(HUD_E2E_CORNER_UP + 5));
    const double floor = trace[HUD_E2E_CORNER_DOWN - 2].Number("playery");
    for (int frame = HUD_E2E_CORNER_DOWN; frame <= cornerOpen; ++frame)
    {
        EXPECT_EQ(trace[frame - 1].Number("frame"), frame);
        EXPECT_LE(trace[frame - 1].Number("playery"), floor + 1.0) << frame;
        if (frame >= HUD_E2E_CORNER_DOWN + 3)
        {
            EXPECT_LE(trace[frame - 1].Number("playery"), floor + 0.01) << frame;
        }
    }
    EXPECT_EQ(trace[cornerOpen - 1].Number("paused"), 1.0);
    EXPECT_EQ(trace[resumed - 1].Number("paused"), 0.0);

    // The pause screen's resume button (a framed button 115 x 40 at (123, -135)) greys while
    // pressed: its frame's middle below the caption shows about half its colour.
    StandIn::RgbaImage before, pressed;
    ASSERT_TRUE(Frame(HUD_E2E_RESUME - 1, before));
    ASSERT_TRUE(Frame(HUD_E2E_RESUME + 1, pressed));
    // The missions panel ends above the QUIT / RETRY / RESUME row: down each button's middle,
    // the panel's body (flat 283c64) and its rim stop 5 pixels before the button's outline
    // (102749), with the dimmed room between.
    for (const int x : {250, 512, 774})
    {
        int body = -1, outline = -1;
        for (int y = 400; y < 560 && outline < 0; ++y)
        {
            const uint8_t* p = before.Pixel(x, y);
            if (p[0] == 0x28 && p[1] == 0x3c && p[2] == 0x64)
                body = y;
            else if (body >= 0 && std::abs(p[0] - 0x10) <= 4 && std::abs(p[1] - 0x27) <= 4 && std::abs(p[2] - 0x49) <= 4)
                outline = y;
        }
        ASSERT_GE(body, 0) << x;
        ASSERT_GE(outline, 0) << x;
        EXPECT_GE(outline - body, 10) << "the missions panel runs into the button at " << x;
    }

    const uint8_t* plain = SkarvelRun::ViewPixel(before, 168.0f, -150.0f);
    const uint8_t* grey = SkarvelRun::ViewPixel(pressed, 168.0f, -150.0f);
    EXPECT_GT(plain[0] + plain[1] + plain[2], 150);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(grey[c], plain[c] / 2, 8) << c;
}

TEST_F(HUDEndToEnd, LeadingZerosOfTheDistanceAreDimItsSignificantDigitsBrightAndEachDigitApart)
{
    auto at = [](int pass) { return std::to_string(pass); };
    WriteScript(at(HUD_E2E_TAP) + " touch down 0 500 300\n" + at(HUD_E2E_TAP + 1) + " touch up 0 500 300\n");
    // The run's first 40 updates are the character's intro at a distance of 0; the captures
    // then see the first metres and the first tens.
    const int first = HUD_E2E_TAP + HUD_E2E_D + 40, last = first + 60;
    std::string frames;
    for (int f = first; f <= last; ++f)
        frames += at(f) + (f < last ? "," : "");
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-01-01T12:00:00 --script '" + m_dir +
                  "/script.txt' --frames " + at(last) + " --trace '" + m_dir + "/trace.txt' --capture " + frames +
                  ":'" + m_dir + "/cap'"),
              0)
        << m_err;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    const int entered = SkarvelRun::UpdateAfter(m_out, "task 2 (play) entered");
    ASSERT_GT(entered, 0) << m_out;

    int checkedLow = 0, checkedTens = 0;
    ASSERT_LT(entered, first) << m_out;
    StandIn::RgbaImage image;
    for (int frame = first; frame <= last; ++frame)
    {
        const int distance = static_cast<int>(trace[frame - 1].Number("distance"));
        if (distance >= 100)
            break;
        ASSERT_TRUE(Frame(frame, image)) << frame;
        // Two leading zeros below 100 m: no bright ink, but ink.
        for (int cell = 0; cell < 2; ++cell)
        {
            const HUDE2EInk ink = HUDE2ECellInk(image, cell);
            EXPECT_EQ(ink.bright, 0) << "frame " << frame << " cell " << cell;
            EXPECT_GT(ink.dim, 0) << "frame " << frame << " cell " << cell;
        }
        const HUDE2EInk third = HUDE2ECellInk(image, 2);
        const HUDE2EInk fourth = HUDE2ECellInk(image, 3);
        if (distance < 10)
        {
            EXPECT_EQ(third.bright, 0) << frame;
            EXPECT_EQ(fourth.bright > 0, distance > 0) << frame;
            ++checkedLow;
        }
        else
        {
            // Past 10 m the last cell is bright whatever its digit, a zero included.
            EXPECT_GT(third.bright, 0) << frame;
            EXPECT_GT(fourth.bright, 0) << frame;
            // The bright digits, 12 units apart, keep a whole outline (2 units) between them, so
            // that neither is cut by the other's; the unit stands further off: between the last
            // figure's fill and the "M"'s, the two outlines (2 units each) and backdrop between
            // them, so that the two do not read as one black band.
            EXPECT_GE(HUDE2EGap(image, 2, 3), 2.0f) << frame;
            EXPECT_GE(HUDE2EGap(image, 3, 4), 5.0f) << frame;
            ++checkedTens;
        }
    }
    EXPECT_GT(checkedLow, 0);
    EXPECT_GT(checkedTens, 0);

    // The pause button sits whole inside the top right-hand corner: its blue plate and its
    // sign's white bars keep 3 units (6 pixels) clear of the window's top and right edges.
    StandIn::RgbaImage corner;
    ASSERT_TRUE(Frame(first, corner));
    int sign = 0, plate = 0, top = 600, right = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 968; x < 1024; ++x)
        {
            const uint8_t* p = corner.Pixel(x, y);
            const bool white = p[0] > 200 && p[1] > 200 && p[2] > 200;
            const bool blue = p[2] - p[0] >= 20 && p[2] >= 0x40;
            sign += white;
            plate += blue;
            if (white || blue)
            {
                top = std::min(top, y);
                right = std::max(right, x);
            }
        }
    EXPECT_GT(sign, 20) << "the pause sign";
    EXPECT_GT(plate, 50) << "the pause plate";
    EXPECT_GE(top, 6) << "the pause button against the window's top edge";
    EXPECT_LE(right, 1024 - 7) << "the pause button against the window's right edge";
}
