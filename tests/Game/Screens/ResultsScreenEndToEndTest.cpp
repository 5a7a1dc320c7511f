// The results screen in the real executable, headless on the fixed frame step, after a run
// ended by a hurt and the mission results board: the screen comes to rest on its tenth
// update, a tap on the action shot enlarges it and a later release brings it back, play
// again starts the next run, and a second visit's home button returns to the title with
// the title's music; the statistics and the main record count both visits.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Progress/GameSave.h"
#include "Source/File/StringHash.h"
#include "tests/Support/SkarvelRun.h"

namespace
{
    // The run, the board's two continues, the thumbnail tapped, a release anywhere, play
    // again, then the second visit (straight to the results task) left by home. All after the
    // title's tap come later by its launch delay, D.
    const int RESULTS_E2E_D = SkarvelRun::TITLE_LAUNCH_DELAY;
    const std::string RESULTS_E2E_SCRIPT = SkarvelRun::AfterLaunch(
        "30 touch down 0 500 300\n31 touch up 0 500 300\n60 player hurt\n"
                                           "345 touch down 0 747 521\n346 touch up 0 747 521\n"
                                           "400 touch down 0 747 521\n401 touch up 0 747 521\n"
                                           "420 touch down 0 284 388\n421 touch up 0 284 388\n"
                                           "450 touch down 0 100 100\n451 touch up 0 100 100\n"
                                           "490 touch down 0 766 510\n491 touch up 0 766 510\n"
                                           "600 results\n"
                                           "620 touch down 0 966 377\n621 touch up 0 966 377\n",
        32);

    class ResultsScreenEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        ResultsScreenEndToEnd() : Fixture("skarvel-results") {}
    };

    // "state:value" of a trace field; -1 for "-".
    int StateOf(const SkarvelRun::TraceLine& line, const char* field)
    {
        const std::string& v = line.fields.at(field);
        return v == "-" ? -1 : std::stoi(v);
    }
    float ValueOf(const SkarvelRun::TraceLine& line, const char* field)
    {
        const std::string& v = line.fields.at(field);
        const size_t colon = v.find(':');
        return colon == std::string::npos ? -1.0f : std::stof(v.substr(colon + 1));
    }
}

TEST_F(ResultsScreenEndToEnd, RestsEnlargesTheShotPlaysAgainAndGoesHome)
{
    const int D = RESULTS_E2E_D;
    WriteScript(RESULTS_E2E_SCRIPT);
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-01-01T12:00:00 --script '" + m_dir +
                  "/script.txt' --frames " + std::to_string(650 + D) + " --trace '" + m_dir + "/trace.txt'"),
              0)
        << m_err;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_GE(trace.size(), 650u + D);
    auto at = [&trace](int frame) -> const SkarvelRun::TraceLine& { return trace[static_cast<size_t>(frame - 1)]; };

    // The first visit: entered with the whole screen height to slide, at rest on the 10th update.
    int entered = 0;
    for (int f = 300 + D; f < 450 + D && !entered; ++f)
        if (at(f).Number("task") == 5.0 && StateOf(at(f), "results") == 1)
            entered = f;
    ASSERT_GT(entered, 0) << m_out;
    EXPECT_FLOAT_EQ(ValueOf(at(entered), "results"), 320.0f);
    EXPECT_FLOAT_EQ(ValueOf(at(entered + 9), "results"), 0.625f);
    EXPECT_EQ(StateOf(at(entered + 10), "results"), 0);
    EXPECT_FLOAT_EQ(ValueOf(at(entered + 10), "results"), 0.0f);

    // The tap on the thumbnail: fully enlarged within 0.3 s, then the exit control up.
    EXPECT_EQ(StateOf(at(419 + D), "actionshot"), 0);
    EXPECT_EQ(StateOf(at(420 + D), "actionshot"), 1);
    EXPECT_FLOAT_EQ(ValueOf(at(420 + D + 18), "actionshot"), 1.0f);
    EXPECT_EQ(StateOf(at(449 + D), "actionshot"), 3);
    // The release anywhere takes it back: the control down, the frame in, the shrink.
    int back = 0;
    for (int f = 450 + D; f < 490 + D && !back; ++f)
        if (StateOf(at(f), "actionshot") == 5)
            back = f;
    ASSERT_GT(back, 0);
    EXPECT_LE(back, 454 + D);
    EXPECT_EQ(StateOf(at(back + 20), "actionshot"), 0);
    EXPECT_FLOAT_EQ(ValueOf(at(back + 20), "actionshot"), 0.0f);

    // Play again: the fade, then the next run starts from a rebuilt level.
    EXPECT_EQ(StateOf(at(492 + D), "results"), 4);
    const size_t again = m_out.rfind("task 2 (play) entered");
    ASSERT_NE(again, std::string::npos) << m_out;
    EXPECT_GT(SkarvelRun::UpdateAfter(m_out.substr(again), "task 2 (play) entered"), 492 + D) << m_out;

    // The second visit's home button: back to the title with the title's music.
    int second = 0;
    for (int f = 600 + D; f < 615 + D && !second; ++f)
        if (at(f).Number("task") == 5.0)
            second = f;
    ASSERT_GT(second, 0);
    EXPECT_EQ(at(615 + D).Number("task"), 5.0);
    EXPECT_EQ(StateOf(at(615 + D), "results"), 0);
    const SkarvelRun::TraceLine& last = trace.back();
    EXPECT_EQ(last.Number("task"), 1.0);
    EXPECT_EQ(last.fields.at("results"), "-");
    EXPECT_EQ(last.Hash("song"), StringHash("menu_amb_lp"));

    // After the quit: both visits booked, each with the distance its level had run.
    const u32 first = static_cast<u32>(at(entered).Number("distance"));
    const u32 next = static_cast<u32>(at(second).Number("distance"));
    ASSERT_GT(first, 0u);
    ASSERT_GT(next, 0u);
    const std::string statistics = SkarvelRun::ReadAll(m_dir + "/run/data/savedir/statisticsmanagersavedata.dat");
    int games = -1;
    for (size_t p = 4; p + 8 <= statistics.size(); p += 8)
        if (SkarvelRun::ValueAt<u32>(statistics, p) == StringHash("TOTAL_GAMES_PLAYED"))
            games = static_cast<int>(SkarvelRun::ValueAt<u32>(statistics, p + 4));
    EXPECT_EQ(games, 2) << SkarvelRun::Hex(statistics);
    const std::string main = SkarvelRun::ReadAll(m_dir + "/run/data/savedir/mainsavedata.dat");
    ASSERT_EQ(main.size(), 328u);
    EXPECT_EQ(SkarvelRun::ValueAt<u32>(main, GameSave::OFFSET_BEST_DISTANCE), std::max(first, next));
    EXPECT_EQ(SkarvelRun::ValueAt<u32>(main, GameSave::OFFSET_TOTAL_DISTANCE), first + next);
}
