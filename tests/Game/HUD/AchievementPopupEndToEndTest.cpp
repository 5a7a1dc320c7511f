// Plain notifications in the real executable, headless on the fixed frame step: a scripted
// category-2 notification slides the banner down from above the screen in 8 frames, holds it
// and takes it away after about 2.25 s; a second one 5 s later and any of category 1 are
// dropped.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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
