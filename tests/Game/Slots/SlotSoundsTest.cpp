// The reels' sounds: one spin loop for all spinning reels, released when the last stops,
// and the drum roll of a steered stop, released only when reel 2 lands.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/Slots/Slot.h"
#include "tests/Game/Slots/SlotTestSupport.h"

using SlotTest::Entry;
using SlotTest::Reel;

namespace
{
    // Fixture that swaps the game's sound player for one read from a generated table, and clears
    // the two static sound handles that every reel shares, both before and after each test.
    class SlotSounds : public SlotTest::SlotFixture
    {
    protected:
        void SetUp() override
        {
            // The base fixture must run first, because it saves and resets the weights, strip
            // length and spinning count that the lines below rely on.
            SlotTest::SlotFixture::SetUp();
            m_parts.reset(new SpriteTest::GameParts());
            // Every effect number up to 239 plays the long tone.
            std::string table = "<SoundFile>";
            // There are 240 identical entries, so any effect index the reels ask for maps to an
            // entry, including 18 and 20, which are counted below.
            for (int n = 0; n < 240; ++n)
                table += "<sfx filename='long' throttleCount='-1' volume='1'/>";
            table += "</SoundFile>";
            SpriteTest::WriteAsset("xml/slotsounds.xml", table);
            // The game's own player is parked in m_table and restored in TearDown. The player
            // created here belongs to the fixture until then.
            m_table = game_work.pSound;
            game_work.pSound = new GameSound("xml/slotsounds.xml");
            // The handles are static and shared by all reels, so a value left over from an earlier
            // test would skew the counts this test checks.
            Slot::pSpinSound = nullptr;
            Slot::pDrumRollSound = nullptr;
            Slot::probabilities = {Entry(COINS_100, 5, 1.0f, 2), Entry(TOKENS, 5, 1.0f, 2)};
        }
        void TearDown() override
        {
            // Every voice is killed before the player is deleted and the saved one is put back.
            // The handles are then cleared again so the next test starts without them.
            game_work.pSound->KillAll();
            delete game_work.pSound;
            game_work.pSound = m_table;
            m_parts.reset();
            Slot::pSpinSound = nullptr;
            Slot::pDrumRollSound = nullptr;
            SlotTest::SlotFixture::TearDown();
        }
        // Scans all NUM_VOICES slots of the current player. A voice counts only while it is not
        // free and its effect matches, so a released sound drops out of the count at once.
        static int Voices(int effect)
        {
            int n = 0;
            for (int i = 0; i < GameSound::NUM_VOICES; ++i)
            {
                const GameSound::Voice& voice = game_work.pSound->GetVoice(i);
                if (!voice.free && voice.effect == effect)
                    ++n;
            }
            return n;
        }

        std::unique_ptr<SpriteTest::GameParts> m_parts;
        GameSound* m_table = nullptr;
    };
}

TEST_F(SlotSounds, OneSpinLoopServesAllReelsAndTheDrumRollEndsWithReelTwo)
{
    Reel reels[3] = {Reel(0), Reel(1), Reel(2)};
    for (Reel& reel : reels)
    {
        reel.SetStrip({0, 7, 0, 7, 0, 7, 0, 7});
        reel.Start();
    }
    for (int n = 0; n < 20; ++n)
        for (Reel& reel : reels)
            reel.Update();
    // Twenty updates of all three spinning reels must leave a single effect-18 voice. The reels
    // share one loop rather than each starting its own.
    ASSERT_EQ(Voices(18), 1) << "held once for the three reels";

    // Reels 0 and 1 steered, then stopped: the loop plays on while reel 2 spins.
    reels[0].Stop(true, TOKENS, true);
    reels[1].Stop(true, TOKENS, true);
    EXPECT_EQ(Voices(18), 1);
    EXPECT_EQ(Voices(20), 2) << "a new drum roll replaces the handle without releasing the old";
    // The loop is capped at 600 rounds, so a reel that never settles fails the ASSERT below
    // instead of hanging. Reel 2 is updated too because it is still spinning.
    for (int n = 0; n < 600 && !(reels[0].IsStopped() && reels[1].IsStopped()); ++n)
        for (Reel& reel : reels)
            reel.Update();
    ASSERT_TRUE(reels[0].IsStopped() && reels[1].IsStopped());
    EXPECT_NE(Slot::pDrumRollSound, nullptr) << "reels 0 and 1 leave the drum roll alone";
    EXPECT_EQ(Voices(18), 1);

    reels[2].Stop(true, TOKENS, true);
    EXPECT_EQ(Voices(18), 0) << "the last spinning reel releases the loop";
    EXPECT_EQ(Slot::pSpinSound, nullptr);
    // Takes a snapshot rather than a fixed total, because earlier replaced drum rolls may still be
    // playing. The check below wants exactly one fewer after reel 2 lands.
    const int rolls = Voices(20);
    for (int n = 0; n < 600 && !reels[2].IsStopped(); ++n)
        reels[2].Update();
    ASSERT_TRUE(reels[2].IsStopped());
    EXPECT_EQ(Slot::pDrumRollSound, nullptr);
    EXPECT_EQ(Voices(20), rolls - 1) << "reel 2's landing releases the drum roll it holds";
}

TEST_F(SlotSounds, AForcedStopOfAReelAtRestLeavesTheLoopToTheReelsStillTurning)
{
    // Reel 0 has stopped; a cancel forces every reel, reel 0 first: the loop must stay with
    // reels 1 and 2 until they are forced too.
    Reel reels[3] = {Reel(0), Reel(1), Reel(2)};
    for (Reel& reel : reels)
    {
        reel.SetStrip({0, 7, 0, 7, 0, 7, 0, 7});
        reel.Start();
    }
    for (int n = 0; n < 20; ++n)
        for (Reel& reel : reels)
            reel.Update();
    // The first forced stop of reel 0 takes the spinning count from 3 to 2.
    reels[0].ForceStop(false, 0, false);
    ASSERT_EQ(Slot::m_spinningCount, 2);
    // Reel 0 is forced twice more while at rest, and the count must not drop again. If it did, it
    // would reach 0 with reels 1 and 2 still turning, and the loop would be released too early.
    for (int again = 0; again < 2; ++again)
    {
        reels[0].ForceStop(false, 0, false);
        EXPECT_EQ(Slot::m_spinningCount, 2) << again;
        EXPECT_EQ(Voices(18), 1) << again;
    }
    reels[1].ForceStop(false, 0, false);
    EXPECT_EQ(Voices(18), 1) << "reel 2 still turns";
    // Only when the last turning reel is forced does the count reach 0 and the loop voice and
    // handle go.
    reels[2].ForceStop(false, 0, false);
    EXPECT_EQ(Slot::m_spinningCount, 0);
    EXPECT_EQ(Voices(18), 0);
    EXPECT_EQ(Slot::pSpinSound, nullptr);
}
