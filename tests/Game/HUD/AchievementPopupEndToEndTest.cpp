// Plain notifications in the real executable, headless on the fixed frame step: a scripted
// category-2 notification slides the banner down from above the screen in 8 frames, holds it
// and takes it away after about 2.25 s; a second one 5 s later and any of category 1 are
// dropped.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    const int POPUP_E2E_NOTIFY = 40, POPUP_E2E_CATEGORY1 = 200, POPUP_E2E_SECOND = 340, POPUP_E2E_LAST = 360;

    class AchievementPopupEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        AchievementPopupEndToEnd() : Fixture("skarvel-popup") {}
    };

    // The banner's plain blue (32, 96, 224) below the text, 15 units under its centre.
    bool PopupE2EBannerAt(const StandIn::RgbaImage& image, float centreY)
    {
        const uint8_t* p = SkarvelRun::ViewPixel(image, 60.0f, centreY - 15.0f);
        return std::abs(p[0] - 32) < 12 && std::abs(p[1] - 96) < 12 && std::abs(p[2] - 224) < 12;
    }
}

TEST_F(AchievementPopupEndToEnd, ANotificationSlidesTheBannerDownOnceAndLaterOnesAreDropped)
{
    auto at = [](int pass) { return std::to_string(pass); };
    WriteScript(at(POPUP_E2E_NOTIFY) + " notify 2 Welcome to the laboratory\n" + at(POPUP_E2E_CATEGORY1) +
                " notify 1 Never shown\n" + at(POPUP_E2E_SECOND) + " notify 2 Too soon\n");
    const int frames[] = {POPUP_E2E_NOTIFY - 1,    POPUP_E2E_NOTIFY + 7,       POPUP_E2E_NOTIFY + 60,
                          POPUP_E2E_NOTIFY + 140,  POPUP_E2E_CATEGORY1 + 7,    POPUP_E2E_SECOND + 7};
    std::string list;
    for (int f : frames)
        list += (list.empty() ? "" : ",") + at(f);
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-01-01T12:00:00 --script '" + m_dir +
                  "/script.txt' --frames " + at(POPUP_E2E_LAST) + " --capture " + list + ":'" + m_dir + "/cap'"),
              0)
        << m_err;
    struct Expect
    {
        int frame;
        bool shown;
    } const expected[] = {
        {POPUP_E2E_NOTIFY - 1, false},   {POPUP_E2E_NOTIFY + 7, true},     {POPUP_E2E_NOTIFY + 60, true},
        {POPUP_E2E_NOTIFY + 140, false}, {POPUP_E2E_CATEGORY1 + 7, false}, {POPUP_E2E_SECOND + 7, false},
    };
    for (const Expect& e : expected)
    {
        StandIn::RgbaImage image;
        ASSERT_TRUE(Frame(e.frame, image)) << e.frame;
        EXPECT_EQ(PopupE2EBannerAt(image, 144.0f), e.shown) << "frame " << e.frame;
    }
}

TEST_F(AchievementPopupEndToEnd, TheBannerWaitsHiddenWhileThePauseScreenShowsItsHeading)
{
    // A run, a banner, the pause screen over it, then the play again.
    WriteScript("22 touch down 0 512 300\n23 touch up 0 512 300\n240 notify 2 Over the pause\n250 back\n"
                "320 back\n");
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-01-01T12:00:00 --script '" + m_dir +
                  "/script.txt' --frames 360 --trace '" + m_dir + "/trace.txt' --capture 248,300,340:'" + m_dir +
                  "/cap'"),
              0)
        << m_err;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_GE(trace.size(), 340u);
    ASSERT_EQ(trace[299].Number("paused"), 1.0) << "frame 300 shows the pause screen";
    ASSERT_EQ(trace[339].Number("paused"), 0.0) << "frame 340 is back in play";
    struct Expect
    {
        int frame;
        bool shown;
    } const expected[] = {{248, true}, {300, false}, {340, true}};
    for (const Expect& e : expected)
    {
        StandIn::RgbaImage image;
        ASSERT_TRUE(Frame(e.frame, image)) << e.frame;
        EXPECT_EQ(PopupE2EBannerAt(image, 144.0f), e.shown) << "frame " << e.frame;
    }
}
