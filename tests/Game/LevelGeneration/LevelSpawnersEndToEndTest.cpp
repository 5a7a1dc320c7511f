// The spawners end to end, with the clock and the start date pinned: with no touch after the
// tap the run opens with coins and three zappers, the gaps after the coins and between the
// zappers are the longest spawn interval, and the player running on the floor dies at the
// second zapper; the same date gives the same trace; a hold through the coins collects some;
// the coin groups' file after the run holds its 8 bytes and 12 for each group.

#include <filesystem>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    // A date whose run keeps the Default set through the opening, whose second zapper stands
    // over the floor.
    const char* const SPAWNERS_E2E_DATE = "2026-03-01T09:30:00";
    const char* const SPAWNERS_E2E_TAP = "30 touch down 0 500 300\n31 touch up 0 500 300\n";

    class LevelSpawnersEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        LevelSpawnersEndToEnd() : Fixture("skarvel-spawners") {}

        int RunSpawners(const std::string& script, int frames, const std::string& trace)
        {
            WriteScript(script);
            return Run("--headless --fixed-step --start-date " + std::string(SPAWNERS_E2E_DATE) + " --frames " +
                       std::to_string(frames) + " --script '" + m_dir + "/script.txt' --trace '" + m_dir + "/" + trace +
                       "'");
        }
    };
}

TEST_F(LevelSpawnersEndToEnd, TheOpeningIsCoinsThenThreeZappersAndTheSecondKillsARunOnFoot)
{
    const int frames = 720 + SkarvelRun::TITLE_LAUNCH_DELAY;
    ASSERT_EQ(RunSpawners(SPAWNERS_E2E_TAP, frames, "trace.txt"), 0) << m_err;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_EQ(trace.size(), static_cast<size_t>(frames));
    const int death = SkarvelRun::UpdateAfter(m_out, "player: state 5 (DeathBounce) from 2");
    ASSERT_GT(death, 0) << m_out;

    // What each new actor was, in the order they came; the gap at each scheduling.
    std::vector<long> fired;
    std::vector<double> gaps;
    int zappersGoneBeforeDeath = 0;
    for (size_t i = 1; i < trace.size(); ++i)
    {
        const SkarvelRun::TraceLine& now = trace[i];
        const SkarvelRun::TraceLine& before = trace[i - 1];
        // The pacing set is not checked: a streak may start at any decision (its own draw).
        EXPECT_GE(now.Number("pacing"), 0.0) << i;
        if (now.Actors(6) > before.Actors(6))
            fired.push_back(6);
        if (now.Actors(3) > before.Actors(3))
            fired.push_back(3);
        if (now.Actors(3) < before.Actors(3) && static_cast<int>(i) + 1 < death)
            ++zappersGoneBeforeDeath;
        if (now.Number("nextspawnx") != before.Number("nextspawnx") && before.Number("nextspawnx") != 0.0)
            gaps.push_back(now.Number("nextspawnx") - now.Number("spawnline"));
    }
    ASSERT_GE(fired.size(), 4u);
    EXPECT_EQ(std::vector<long>(fired.begin(), fired.begin() + 4), (std::vector<long>{6, 3, 3, 3}));
    ASSERT_GE(gaps.size(), 3u);
    for (size_t g = 0; g < 3; ++g)
        EXPECT_NEAR(gaps[g], 500.0, 0.01) << g;
    // The first zapper, high up, has gone by; the second, over the floor, is the one.
    EXPECT_EQ(zappersGoneBeforeDeath, 1);
    EXPECT_EQ(trace.back().Number("runcoins"), 0.0) << "no coin on the floor";

    const std::string coinGroups = m_dir + "/run/data/savedir/coingroupmanagersavedata.dat";
    ASSERT_TRUE(std::filesystem::exists(coinGroups));
    const auto bytes = std::filesystem::file_size(coinGroups);
    EXPECT_GE(bytes, 8u);
    EXPECT_EQ((bytes - 8u) % 12u, 0u);

    // The same date and clock give the same run, from the same first start.
    StartAfresh();
    ASSERT_EQ(RunSpawners(SPAWNERS_E2E_TAP, frames, "again.txt"), 0) << m_err;
    EXPECT_EQ(SkarvelRun::ReadAll(m_dir + "/again.txt"), SkarvelRun::ReadAll(m_dir + "/trace.txt"));
}

TEST_F(LevelSpawnersEndToEnd, AHoldThroughTheOpeningCoinsCollectsThem)
{
    // The run starts in update 91; its opening coins come by the floor in update 360.
    const int hold = 360, frames = hold + 150;
    ASSERT_EQ(RunSpawners(std::string(SPAWNERS_E2E_TAP) + std::to_string(hold) + " touch down 0 500 300\n" +
                              std::to_string(hold + 30) + " touch up 0 500 300\n",
                          frames,
                          "trace.txt"),
              0)
        << m_err;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_EQ(trace.size(), static_cast<size_t>(frames));
    // The hold is timed to the pinned run's opening coins: what the run draws before them
    // (rooms, furnishing, scientists) moves them, and the window with it.
    EXPECT_EQ(trace[hold].Number("runcoins"), 0.0);
    EXPECT_GT(trace.back().Number("runcoins"), 0.0);
    double last = 0.0;
    for (const SkarvelRun::TraceLine& line : trace)
    {
        EXPECT_GE(line.Number("runcoins"), last);
        last = line.Number("runcoins");
    }
}
