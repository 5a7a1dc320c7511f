// Boost rings end to end, with the clock and the start date pinned and the boost machine
// equipped: the boost ring generator comes at the first spawn decision from 30 m, warns,
// flies in and fires its three rings 1.5 s after it turns active and 2.5 s apart; flying
// through the first raises the level's speed and shuts the zappers down.

#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    const char* const BOOST_E2E_DATE = "2026-03-01T09:30:00";

    class BoostRingEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        BoostRingEndToEnd() : Fixture("skarvel-boost") {}
    };
}

TEST_F(BoostRingEndToEnd, TheGeneratorComesFromThirtyMetresFiresThreeRingsOnTimeAndARingBoosts)
{
    // The rings leave at the wave's centre line (no amplitude), where the player's climb
    // below meets the first; the timing keeps the built-in values.
    UsePackWith("xml/boostrings.xml", "<b><boost_ring_file><generator CURVE_MIN_AMPLITUDE='0' CURVE_MAX_AMPLITUDE='0'/>"
                                      "</boost_ring_file></b>");
    ASSERT_TRUE(EquipGadget("PERK_BOOST_MACHINE01"));
    // A tap launches the run; the player runs on the floor until a finger held from frame 504
    // (later by the title's launch and the intro) lifts it through the first ring.
    const int d = SkarvelRun::TITLE_LEVEL_DELAY;
    WriteScript("30 touch down 0 500 300\n31 touch up 0 500 300\n" + std::to_string(504 + d) + " touch down 0 500 300\n");
    const int frames = 820 + d;
    ASSERT_EQ(Run("--headless --fixed-step --start-date " + std::string(BOOST_E2E_DATE) + " --frames " +
                  std::to_string(frames) + " --script '" + m_dir + "/script.txt' --trace '" + m_dir + "/trace.txt'"),
              0)
        << m_err;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_EQ(trace.size(), static_cast<size_t>(frames));

    int created = -1, flyIn = -1, active = -1;
    std::vector<int> rings;
    for (size_t i = 1; i < trace.size(); ++i)
    {
        const int phase = static_cast<int>(trace[i].Number("boostgen"));
        EXPECT_LE(trace[i].Actors(33), 1) << i;
        if (created < 0 && trace[i].Actors(33) == 1)
            created = static_cast<int>(i);
        if (flyIn < 0 && phase == 1)
            flyIn = static_cast<int>(i);
        if (active < 0 && phase == 2)
            active = static_cast<int>(i);
        if (trace[i].Actors(34) > trace[i - 1].Actors(34))
            rings.push_back(static_cast<int>(i));
    }
    ASSERT_GT(created, 0) << "no generator";
    const double at = trace[created].Number("distance");
    EXPECT_GE(at, 30.0);
    EXPECT_LT(at, 80.0) << "not at the first spawn decision from 30 m";
    EXPECT_EQ(trace[created].Actors(4), 0);
    EXPECT_EQ(trace[created].Actors(11), 0);
    EXPECT_EQ(trace[created].Number("boostgen"), 0.0) << "it warns first";
    for (int i = created - 1; i > 0 && trace[i].Number("distance") >= 30.0; --i)
        EXPECT_EQ(trace[i].Actors(33), 0) << i;

    // Two seconds of warning, at least three of fly-in.
    EXPECT_NEAR(flyIn - created, 121, 2);
    ASSERT_GT(active, flyIn);
    EXPECT_GE(active - flyIn, 180);
    ASSERT_EQ(rings.size(), 3u);
    EXPECT_NEAR(rings[0] - active, 90, 2);
    EXPECT_NEAR(rings[1] - rings[0], 150, 2);
    EXPECT_NEAR(rings[2] - rings[1], 150, 2);
    EXPECT_EQ(trace[rings[2] + 1].Number("boostgen"), 3.0) << "the fly-out follows the last ring";

    // The first ring flown through: within 15 frames the speed increase is the ring's 500,
    // and the generator goes on.
    int boosted = -1;
    for (int i = rings[0]; i < rings[1] && boosted < 0; ++i)
        if (trace[i].Number("speedup") > 0.0)
            boosted = i;
    ASSERT_GT(boosted, 0) << "the first ring was not flown through";
    EXPECT_EQ(trace[boosted - 1].Number("speedup"), 0.0);
    EXPECT_GT(trace[boosted - 1].Actors(3), 0);
    EXPECT_EQ(trace[boosted + 15].Number("speedup"), 500.0);
    // The zappers off screen go at once; those on screen switch off and scroll away.
    EXPECT_LT(trace[boosted + 1].Actors(3), trace[boosted - 1].Actors(3));
    EXPECT_EQ(trace[boosted + 15].Number("boostgen"), 2.0) << "a ring's boost does not abort it";
}

