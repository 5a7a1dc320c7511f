// Boost rings and flying pigs end to end, with the clock and the start date pinned and both
// gadgets equipped: the boost ring generator comes at the first spawn decision from 30 m,
// warns, flies in and fires its three rings 1.5 s after it turns active and 2.5 s apart; the
// pigs the spawner places come in the run.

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

TEST_F(BoostRingEndToEnd, TheGeneratorComesFromThirtyMetresAndFiresThreeRingsOnTime)
{
    // A pig at every spawn decision: no chance, a guarantee every 40 m.
    UsePackWith("xml/flyingpigs.xml", "<p><flying_pig_file><probability value='0'/>"
                                      "<slotGaurantees FLYING_PIG_MAX_DIST_WITHOUT_PIG='40'/></flying_pig_file></p>");
    ASSERT_TRUE(EquipGadgets("PERK_BOOST_MACHINE01", "PERK_FLYING_PIG01"));
    // A tap starts the run; a finger held from then on keeps the player flying.
    WriteScript("30 touch down 0 500 300\n31 touch up 0 500 300\n60 touch down 0 500 300\n");
    const int frames = 820;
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

    // The spawner's pigs live in the run, off to the right at first.
    EXPECT_GE(trace[created].Actors(32), 1);
}
