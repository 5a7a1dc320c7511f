// The real executable headless on the fixed frame step at a pinned date: a run that flies
// past 50 m unlocks the first-flight achievement once (the log names it) and its banner
// comes down from the top, holds and goes, and no other banner follows; the unlock is kept in
// the saved progress, so the next start's flight past 50 m unlocks nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    class AchievementEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        AchievementEndToEnd() : Fixture("skarvel-achievement") {}
    };

    // How many of the sampled points of the banner's lower band have its plain blue.
    int AchievementE2EBannerBlue(const StandIn::RgbaImage& image)
    {
        int blue = 0;
        for (int x = 250; x <= 770; x += 20)
        {
            const uint8_t* p = image.Pixel(x, 62);
            if (p[0] < 60 && p[1] > 70 && p[1] < 130 && p[2] > 190)
                ++blue;
        }
        return blue;
    }
}

TEST_F(AchievementEndToEnd, FlyingPast50MetresShowsTheBannerOnce)
{
    // A mission completed on the way would hold the achievement's banner back: the one
    // mission here asks for more coins than the flight collects.
    UsePackWith("xml/missionsystem/missions.xml",
                "<MissionFile><Mission UNIQUE_ID='0' MISSION_HASH='COINS_COLLECT_GAME' Param1='500' STARTER='YES' "
                "DESCRIPTION_STRING='MISSION_COLLECT_COINS_RUN' icon='coins'/></MissionFile>");
    // A tap starts the run; once the level moves the finger goes down again and the character
    // flies. Passes below count from the level's start as the title leaves it.
    const int d = SkarvelRun::TITLE_LEVEL_DELAY;
    WriteScript(SkarvelRun::AfterLaunch("20 touch down 0 500 300\n22 touch up 0 500 300\n60 touch down 0 500 300\n",
                                        60, d));
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-03-01T09:30:00 --frames " + std::to_string(270 + d) +
                  " --script '" + m_dir + "/script.txt' --trace '" + m_dir + "/trace.txt' --capture " +
                  std::to_string(140 + d) + "," + std::to_string(265 + d) + ":'" + m_dir + "/cap'"),
              0)
        << m_err;
    const std::string unlocked = "achievement: unlocked ACH_DISTANCE_50\n";
    const size_t at = m_out.find(unlocked);
    ASSERT_NE(at, std::string::npos) << m_out;
    EXPECT_EQ(m_out.find(unlocked, at + 1), std::string::npos) << "unlocked once";
    EXPECT_EQ(m_out.find("achievement: unlocked", at + 1), std::string::npos) << m_out;

    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    // The banner is queued in the frame the run reaches 50 m, slides in, holds 2 s, slides out.
    int queued = -1, shown = -1, gone = -1;
    for (size_t i = 0; i < trace.size(); ++i)
    {
        const SkarvelRun::TraceLine& line = trace[i];
        if (queued < 0 && line.Number("banners") > 0)
        {
            queued = static_cast<int>(i);
            EXPECT_GE(line.Number("distance"), 50.0);
            EXPECT_LT(trace[i - 1].Number("distance"), 50.0);
            EXPECT_EQ(line.Number("task"), 2.0);
        }
        if (shown < 0 && line.Number("banner") == 1.0)
            shown = static_cast<int>(i);
        if (queued >= 0 && gone < 0 && line.Number("banners") == 0.0)
            gone = static_cast<int>(i);
        EXPECT_LE(line.Number("banners"), 1.0);
    }
    ASSERT_GT(queued, 0);
    EXPECT_EQ(shown - queued, 7);
    EXPECT_GE(gone - shown, 120 + 8);
    EXPECT_LE(gone - shown, 121 + 8 + 1);
    ASSERT_LT(gone, 265 + d);

    StandIn::RgbaImage showing, after;
    ASSERT_TRUE(Frame(140 + d, showing));
    ASSERT_TRUE(Frame(265 + d, after));
    EXPECT_GE(AchievementE2EBannerBlue(showing), 24);
    EXPECT_EQ(AchievementE2EBannerBlue(after), 0);

    ForgetSavedRun();
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-03-01T09:30:00 --frames " + std::to_string(140 + d) +
                  " --script '" + m_dir + "/script.txt' --trace '" + m_dir + "/again.txt'"),
              0)
        << m_err;
    const std::vector<SkarvelRun::TraceLine> again = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/again.txt"));
    ASSERT_FALSE(again.empty());
    EXPECT_GT(again.back().Number("distance"), 50.0);
    EXPECT_FALSE(OutHas("achievement: unlocked")) << m_out;
}
