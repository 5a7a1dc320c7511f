// The credits panel in the real executable, headless on the fixed frame step: on the title a
// tap on the tab opens the button column, a tap on its credits button opens the panel, and
// its lines rise by themselves, 40 logical units (75 device pixels) a second, a wrapped
// entry's lines pushing the rest down, on the panel's dark body and clipped inside it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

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

    // The runs of device rows inside the open panel's body (x 240 to 700, y 116 to 484) that
    // hold bright text pixels, as (top, bottom) pairs from the top.
    std::vector<std::pair<int, int>> CreditsE2ETextRows(const StandIn::RgbaImage& image)
    {
        std::vector<std::pair<int, int>> rows;
        for (int y = 116; y < 484; ++y)
        {
            bool text = false;
            for (int x = 240; x < 700 && !text; ++x)
                text = image.Pixel(x, y)[0] > 200;
            if (text && (rows.empty() || rows.back().second != y - 1))
                rows.push_back({y, y});
            else if (text)
                rows.back().second = y;
        }
        return rows;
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

    // The lines stand apart, a wrapped entry's second line too, each no taller than one line
    // of text, on the panel's dark body; none below the list's clip, 83 units under the
    // centre (device y 456).
    const std::vector<std::pair<int, int>> rows = CreditsE2ETextRows(second);
    ASSERT_GE(rows.size(), 5u);
    // The groups (a heading and its names) stand a line's gap apart: 16 units, 30 device rows.
    int widestGap = 0;
    for (size_t i = 1; i < rows.size(); ++i)
        widestGap = std::max(widestGap, rows[i].first - rows[i - 1].second);
    EXPECT_GE(widestGap, 30) << "the credits' groups run together";
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_LE(rows[i].second - rows[i].first, 26) << "lines drawn over each other at device y " << rows[i].first;
        EXPECT_LT(rows[i].second, 456) << "below the clip";
        if (i > 0)
        {
            EXPECT_GE(rows[i].first - rows[i - 1].second, 3) << "touching lines at device y " << rows[i].first;
            const uint8_t* gap = second.Pixel(250, (rows[i - 1].second + rows[i].first) / 2);
            EXPECT_LT(gap[0] + gap[1] + gap[2], 3 * 110) << "a light panel behind the text";
        }
    }
}
