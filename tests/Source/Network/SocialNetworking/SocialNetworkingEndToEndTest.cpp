// The social layer in the running game, headless: with the pack's settings file, without
// it and with a broken one, the game reaches the title, plays a short run and ends
// through the orderly exit with its progress saved.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    class SocialNetworkingEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        SocialNetworkingEndToEnd() : SkarvelRun::Fixture("skarvel-social") {}

        // A tap at the centre in pass 22 launches the run, which starts a second later; the exit
        // comes in pass 150.
        void PlayShortRun(int bestBoard)
        {
            WriteScript("22 touch down 0 512 300\n23 touch up 0 512 300\n150 signal term\n");
            ASSERT_EQ(Run("--headless --fixed-step --script '" + m_dir + "/script.txt' --trace '" + m_dir + "/trace.txt'"), 0)
                << m_err;
            EXPECT_TRUE(OutHas("game: end after 150 updates (exit), progress saved")) << m_out;
            const std::vector<SkarvelRun::TraceLine> trace =
                SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
            ASSERT_GT(trace.size(), 30u);
            bool title = false;
            for (size_t i = 0; i < 20; ++i)
                title = title || (trace[i].Number("task") >= 0.0 && trace[i].Number("task") != 2.0);
            EXPECT_TRUE(title) << "the title came before the run";
            EXPECT_EQ(trace.back().Number("task"), 2.0) << "the run is under way";
            EXPECT_GT(trace.back().Number("distance"), 0.0);
            EXPECT_EQ(trace.back().Number("bestboard"), bestBoard);
        }
    };
}

TEST_F(SocialNetworkingEndToEnd, ThePacksSettingsGiveTheLeaderboardItsOwnProxy)
{
    PlayShortRun(1);
}

TEST_F(SocialNetworkingEndToEnd, WithoutTheSettingsFileScoresGoToTheFallback)
{
    SkarvelRun::CopyPackWithout(m_dir + "/run", {"xml/socialnetworks.xml"});
    PlayShortRun(0);
}

TEST_F(SocialNetworkingEndToEnd, ABrokenSettingsFileIsReadAsNone)
{
    SkarvelRun::CopyPackWith(m_dir + "/run", "xml/socialnetworks.xml",
                             "<socialNetworkProviderSettings><leaderboards><leaderboard id=\"BEST_DISTANCE\" displayText=");
    PlayShortRun(0);
}
