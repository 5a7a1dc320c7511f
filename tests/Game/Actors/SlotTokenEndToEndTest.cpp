// Slot tokens end to end, with the clock and the start date pinned, no chance tokens and the
// bonus-slot gadget equipped: its gift token comes as the run starts, homes in on the flying
// player and raises the run's tally once. (Where the run's tokens come: the level's long run.)

#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    const char* const TOKEN_E2E_DATE = "2026-03-01T09:30:00";

    class SlotTokenEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        SlotTokenEndToEnd() : Fixture("skarvel-tokens") {}
    };
}

TEST_F(SlotTokenEndToEnd, TheBonusSlotsGiftTokenHomesInOnTheFlyingPlayerAndRaisesTheTallyOnce)
{
    // No chance tokens, and the first forced one lies beyond this run.
    UsePackWith("xml/slottokens.xml", "<t><slot_token_file><probability value='0'/></slot_token_file></t>");
    ASSERT_TRUE(EquipGadget("PERK_BONUS_SLOT01"));

    // A tap starts the run; a finger held from then on keeps the player flying.
    WriteScript("30 touch down 0 500 300\n31 touch up 0 500 300\n60 touch down 0 500 300\n");
    const int frames = 420;
    ASSERT_EQ(Run("--headless --fixed-step --start-date " + std::string(TOKEN_E2E_DATE) + " --frames " +
                  std::to_string(frames) + " --script '" + m_dir + "/script.txt' --trace '" + m_dir + "/trace.txt'"),
              0)
        << m_err;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_EQ(trace.size(), static_cast<size_t>(frames));

    // The gift comes with the run's first moving frame, and it is the only token.
    int moving = -1, counted = -1;
    for (size_t i = 0; i < trace.size(); ++i)
    {
        EXPECT_LE(trace[i].Actors(14), 1) << i;
        if (moving < 0 && trace[i].Number("travel") > 0.0)
        {
            moving = static_cast<int>(i);
            EXPECT_EQ(trace[i].Actors(14), 1) << i;
        }
        if (moving < 0)
        {
            EXPECT_EQ(trace[i].Actors(14), 0) << i;
        }
        if (counted < 0 && trace[i].Number("tokens") > 0.0)
            counted = static_cast<int>(i);
    }
    ASSERT_GT(moving, 0);
    ASSERT_GT(counted, moving) << "never collected";
    // Flying through it in play: counted once, with the splash and the gift's ribbon.
    EXPECT_EQ(trace[counted].Number("task"), 2.0);
    EXPECT_GT(trace[counted].Actors(23), 0);
    EXPECT_GT(trace[counted].Actors(30), 0);
    EXPECT_EQ(trace.back().Number("tokens"), 1.0);
}
