// The credits panel in the real executable, headless on the fixed frame step: on the title a
// tap on the tab opens the button column, a tap on its credits button opens the panel, and its lines rise by themselves, 40 logical
// units (75 device pixels) a second.

#include <gtest/gtest.h>

#include <string>

#include "tests/Support/SkarvelRun.h"

namespace
{
    const int CREDITS_E2E_TAB = 40, CREDITS_E2E_TAP = 52, CREDITS_E2E_FIRST = 72, CREDITS_E2E_SECOND = 132;

    class CreditsEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        CreditsEndToEnd() : Fixture("skarvel-credits") {}
    };

    // The top device row of the first credit line's orange (255, 128, 0) in the panel's
    // column of lines; -1 when none shows.
    int CreditsE2EOrangeTop(const StandIn::RgbaImage& image)
    {
        for (int y = 0; y < 600; ++y)
            for (int x = 100; x < 650; ++x)
            {
                const uint8_t* p = image.Pixel(x, y);
                if (p[0] > 220 && p[1] > 100 && p[1] < 156 && p[2] < 40)
                    return y;
            }
        return -1;
    }
}

TEST_F(CreditsEndToEnd, TheCreditsButtonOpensThePanelWhoseLinesRiseFortyUnitsASecond)
{
    auto at = [](int pass) { return std::to_string(pass); };
    // The tab, then the open column's credits button, logical (409, 116.2) from the top left,
    // in device pixels.
    WriteScript(at(CREDITS_E2E_TAB) + " touch down 0 1005 28\n" + at(CREDITS_E2E_TAB + 1) + " touch up 0 1005 28\n" +
                at(CREDITS_E2E_TAP) + " touch down 0 873 218\n" + at(CREDITS_E2E_TAP + 1) + " touch up 0 873 218\n");
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-01-01T12:00:00 --script '" + m_dir +
                  "/script.txt' --frames " + at(CREDITS_E2E_SECOND) + " --capture " + at(CREDITS_E2E_TAP - 1) + "," +
                  at(CREDITS_E2E_FIRST) + "," + at(CREDITS_E2E_SECOND) + ":'" + m_dir + "/cap'"),
              0)
        << m_err;
    EXPECT_EQ(m_out.find("task 2 (play) entered"), std::string::npos) << "the tap must not start a run";
    StandIn::RgbaImage shut, first, second;
    ASSERT_TRUE(Frame(CREDITS_E2E_TAP - 1, shut));
    ASSERT_TRUE(Frame(CREDITS_E2E_FIRST, first));
    ASSERT_TRUE(Frame(CREDITS_E2E_SECOND, second));
    EXPECT_EQ(CreditsE2EOrangeTop(shut), -1);
    const int top1 = CreditsE2EOrangeTop(first);
    const int top2 = CreditsE2EOrangeTop(second);
    ASSERT_GT(top1, 0);
    ASSERT_GT(top2, 0);
    EXPECT_NEAR(top1 - top2, 75, 2);
}
