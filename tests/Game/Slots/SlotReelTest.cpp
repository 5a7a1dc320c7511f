// One reel: the wrap of its strip, the staggered start, free, steered, coasting and forced
// stops, reel 1's aim beside its match, and its record in the in-run snapshot.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Game/App/GameWork.h"
#include "Game/Slots/Slot.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Slots/SlotTestSupport.h"

using SlotTest::Entry;
using SlotTest::Reel;

namespace
{
    // Gives every test the same eight weighted entries, so strip positions map to known symbols.
    // The last argument 4 on the EXPLOSION1 entry matches the four steps that the steered-stop
    // test expects.
    class SlotReel : public SlotTest::SlotFixture
    {
    protected:
        void SetUp() override
        {
            // The base SetUp runs first, so the list set below replaces whatever it left.
            SlotTest::SlotFixture::SetUp();
            // Each entry has weight 5. The record tests rely on this list having eight entries:
            // changing its length changes the expected record size and the weight count at offset
            // 216.
            Slot::probabilities = {Entry(COINS_100, 5),  Entry(COINS_500, 5, 1.0f, 1), Entry(COINS_1000, 5),
                                   Entry(EXPLOSION1, 5, 1.0f, 4), Entry(EXPLOSION2, 5), Entry(EXPLOSION3, 5),
                                   Entry(REVIVE, 5),     Entry(TOKENS, 5)};
        }
        // Positions passing the centre, counted until the reel stands or the limit is hit.
        static int UpdateUntilStopped(Reel& reel, int limit, int* changes = nullptr)
        {
            int n = 0;
            int last = reel.m_index;
            int changed = 0;
            // The limit stops a reel that never stops from hanging the test. n counts updates, not
            // positions; changed counts only the updates after which m_index differs from the one
            // before.
            for (; n < limit && !reel.IsStopped(); ++n)
            {
                reel.Update();
                if (reel.m_index != last)
                    ++changed;
                last = reel.m_index;
            }
            if (changes)
                *changes = changed;
            return n;
        }
        static const std::vector<int>& Distinct()
        {
            // Each index holds its own type, so a landed index can be compared directly with the
            // slot type.
            static const std::vector<int> s_strip = {0, 1, 2, 3, 4, 5, 6, 7};
            return s_strip;
        }
    };

    // Saves the reel through the shared record helper and returns the file's raw bytes from the
    // cache folder, so tests can read or patch fields at fixed offsets.
    std::vector<u8> SlotReelRecordBytes(Reel& reel)
    {
        const std::string name = "slot_reel_record.bin";
        EXPECT_TRUE(SpriteTest::SaveRecord(name, reel));
        return SoundTest::ReadBytes(SpriteTest::Folder() + "/cache/" + name);
    }
}

TEST_F(SlotReel, StripCoordinatesWrapWithAPeriodOfOneMoreThanTheStrip)
{
    struct Case
    {
        int pieces;
        float in;
        float out;
    };
    // Eight pieces give a period of 641, so 330 − 641 = −311 and −330 + 641 = 311, while ±320 and
    // 0 already lie in range and come back unchanged. Four pieces give 321, so 161 becomes −160.
    const Case cases[] = {{8, -330.0f, 311.0f}, {8, 330.0f, -311.0f}, {8, 320.0f, 320.0f},
                          {8, -320.0f, -320.0f}, {8, 0.0f, 0.0f},      {4, 161.0f, -160.0f}};
    Reel reel(0);
    for (const Case& c : cases)
    {
        // Wrap reads this static count, so each case sets it before the call.
        Slot::m_maxSlotItems = c.pieces;
        EXPECT_FLOAT_EQ(reel.Wrap(c.in), c.out) << c.pieces << " pieces, " << c.in;
    }
}

TEST_F(SlotReel, TheNearestSymbolOnATieIsTheLaterOneInTheWalk)
{
    Reel reel(0);
    reel.m_index = 3;
    reel.m_stripOffset = 40.0f;
    float y = 0.0f;
    EXPECT_EQ(reel.Nearest(&y), 4) << "3 at +40 and 4 at -40";
    EXPECT_FLOAT_EQ(y, -40.0f);
    // One unit less breaks the tie toward symbol 3, which is then 39 units from the centre against
    // 41.
    reel.m_stripOffset = 39.0f;
    EXPECT_EQ(reel.Nearest(&y), 3);
}

TEST_F(SlotReel, ReelsStartedTogetherMoveInTurnAndShowTheirOldStripUntilThen)
{
    Reel reels[3] = {Reel(0), Reel(1), Reel(2)};
    for (Reel& reel : reels)
        reel.Randomise(false);
    for (Reel& reel : reels)
    {
        // Before Start, the reel still draws the strip it showed before Randomise. Each Start adds
        // one to the shared spinning count.
        EXPECT_EQ(reel.m_displayedStrip, reel.m_previousStrip);
        reel.Start();
    }
    EXPECT_EQ(Slot::m_spinningCount, 3);
    // 0, 5 and 10 frames of delay, give or take one for the float sum of 1/60 s steps.
    const int expectedFirstMove[3] = {1, 6, 11};
    for (int r = 0; r < 3; ++r)
    {
        int frames = 0;
        const float before = reels[r].m_stripOffset;
        // Waits for the first change of offset, capped at 30 frames so a reel that never moves
        // fails instead of hanging.
        while (reels[r].m_stripOffset == before && frames < 30)
        {
            EXPECT_EQ(reels[r].m_displayedStrip, reels[r].m_previousStrip) << "reel " << r;
            reels[r].Update();
            ++frames;
        }
        EXPECT_GE(frames, expectedFirstMove[r]) << "reel " << r;
        // Reel 0 has no delay, so it must move on the very first update with no slack.
        EXPECT_LE(frames, expectedFirstMove[r] + (r == 0 ? 0 : 1)) << "reel " << r;
        // Once the reel moves, it draws the strip that Randomise chose.
        EXPECT_EQ(reels[r].m_displayedStrip, reels[r].m_strip);
        EXPECT_LE(reels[r].m_speed, -20.0f);
        EXPECT_GE(reels[r].m_speed, -28.0f);
    }
}

TEST_F(SlotReel, ASteeredStopPassesOneSymbolMoreThanItsIntensityAndLandsOnTheTarget)
{
    Reel reel(2);
    reel.SetStrip(Distinct());
    reel.Start();
    reel.UpdatePastStartDelay();
    reel.Update();
    // The target is the EXPLOSION1 symbol at index 3. With four steps the index jumps to 3 + 4 + 1
    // = 8, which wraps to 0 on the eight-piece strip.
    reel.Stop(true, EXPLOSION1, true);
    EXPECT_EQ(reel.m_targetIndex, 3) << "forced onto the symbol";
    EXPECT_EQ(reel.m_stepsTotal, 4);
    EXPECT_EQ(reel.m_index, 0) << "target + intensity + 1";
    // Clearing the delay makes the next update start the run instead of waiting.
    reel.m_stopDelay = 0.0f;
    reel.Update();
    EXPECT_FLOAT_EQ(reel.m_speed, -20.0f) << "the run starts at full speed";
    int changes = 0;
    UpdateUntilStopped(reel, 600, &changes);
    ASSERT_TRUE(reel.IsStopped());
    // Walking from 0 to 3 the index changes five times (0, 7, 6, 5, 4, 3), which is the four steps
    // plus one.
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(reel.GetSlotType(), EXPLOSION1);
    EXPECT_FLOAT_EQ(reel.m_stripOffset, 0.0f);

    // The landing phase follows the bias: 0.4 lands above the centre and eases down.
    for (float bias : {0.4f, -0.4f})
    {
        Reel steered(2);
        steered.SetStrip(Distinct());
        steered.Start();
        steered.UpdatePastStartDelay();
        steered.Stop(true, EXPLOSION1, true);
        steered.m_landingBias = bias;
        steered.m_stopDelay = 0.0f;
        // Speeds are negative while running, so the largest value seen is the slowest. It starts
        // far below any real speed.
        float slowest = -100.0f;
        int phase = 2;
        for (int n = 0; n < 600 && phase == 2; ++n)
        {
            steered.Update();
            phase = steered.m_stopPhase;
            if (phase == 2)
                slowest = std::max(slowest, steered.m_speed);
        }
        // A positive bias leaves the run in phase 5 and a negative one in phase 4, with the strip
        // more than 32 units off centre on the bias's side.
        EXPECT_EQ(phase, bias > 0.0f ? 5 : 4) << bias;
        EXPECT_GT(bias > 0.0f ? steered.m_stripOffset : -steered.m_stripOffset, 32.0f) << bias;
        // Even the slowest update of the run keeps at least 2 units of speed.
        EXPECT_LE(slowest, -2.0f);
        UpdateUntilStopped(steered, 600);
        EXPECT_EQ(steered.GetSlotType(), EXPLOSION1);
    }
}

TEST_F(SlotReel, ASteeredStopOfNoStepsSettlesLikeAFreeStopOnTheTarget)
{
    Reel reel(2);
    reel.SetStrip(Distinct());
    reel.Start();
    reel.UpdatePastStartDelay();
    reel.Stop(true, TOKENS, true);
    // With no steps to take, the reel sits on the target at once and stays in phase 0 until the
    // next update.
    EXPECT_EQ(reel.m_stopPhase, 0);
    EXPECT_EQ(reel.m_index, 7);
    std::vector<int> phases;
    for (int n = 0; n < 300 && !reel.IsStopped(); ++n)
    {
        reel.Update();
        if (phases.empty() || phases.back() != reel.m_stopPhase)
            phases.push_back(reel.m_stopPhase);
    }
    // Only phase changes are recorded, so this is the sequence of phases; phase 2, the run of a
    // stop with steps, never appears.
    EXPECT_EQ(phases, std::vector<int>({3, 4, 6}));
    EXPECT_EQ(reel.GetSlotType(), TOKENS);
}

TEST_F(SlotReel, AFreeStopSettlesOnTheNearestSymbolAfterItsDelay)
{
    Reel reel(0);
    reel.SetStrip(Distinct());
    reel.Start();
    reel.UpdatePastStartDelay();
    for (int n = 0; n < 7; ++n)
        reel.Update();
    // A free stop clears spinning and the shared count at once, though the reel keeps moving until
    // its delay runs out.
    reel.Stop(false, 0, false);
    EXPECT_FALSE(reel.IsSpinning());
    EXPECT_EQ(Slot::m_spinningCount, 0);
    while (reel.m_stopDelay > 0.0f)
    {
        EXPECT_FALSE(reel.IsAlmostStopped());
        reel.Update();
    }
    // One more update after the delay reaches zero is needed before the reel reports almost
    // stopped in phase 3.
    reel.Update();
    EXPECT_TRUE(reel.IsAlmostStopped());
    EXPECT_EQ(reel.m_stopPhase, 3);
    float y = 0.0f;
    EXPECT_EQ(reel.Nearest(&y), reel.m_index);
    EXPECT_FLOAT_EQ(y, reel.m_stripOffset) << "taken where it stood";
    const int landed = reel.m_index;
    UpdateUntilStopped(reel, 600);
    EXPECT_TRUE(reel.IsStopped());
    // Settling eases that same symbol onto the centre without moving on to another.
    EXPECT_EQ(reel.m_index, landed);
    EXPECT_EQ(reel.GetSlotType(), Distinct()[static_cast<size_t>(landed)]);
}

TEST_F(SlotReel, CashingInCoastsThenEasesTheNearestSymbolOntoThePayLine)
{
    Reel reel(0);
    reel.Start();
    reel.UpdatePastStartDelay();
    reel.m_speed = -24.0f;
    // Clearing the stop delay lets the coast begin on the first update, so 24 updates bring −24 to
    // zero.
    reel.SlowDown();
    reel.m_stopDelay = 0.0f;
    int updates = 0;
    while (reel.m_speed < 0.0f && updates < 100)
    {
        reel.Update();
        ++updates;
    }
    EXPECT_EQ(updates, 24) << "one unit per update, not per second";
    float y = 0.0f;
    const int nearest = reel.Nearest(&y);
    // When the coast ends, the index already points at the nearest symbol, and the settle keeps
    // it.
    EXPECT_EQ(reel.m_index, nearest);
    EXPECT_TRUE(reel.IsAlmostStopped());
    UpdateUntilStopped(reel, 600);
    EXPECT_TRUE(reel.IsStopped()) << "not left between two symbols";
    EXPECT_TRUE(reel.IsAtRest());
    EXPECT_EQ(reel.m_index, nearest);
}

TEST_F(SlotReel, ReelOneAimsAtTheHighestMatchOrBesideIt)
{
    struct Case
    {
        std::vector<int> strip;
        long lo;
        long hi;
        bool force;
        int target;
    };
    // TOKENS stands at indexes 2 and 5 of the first strip and only at the last index of the
    // second.
    const std::vector<int> twice = {0, 1, 7, 2, 3, 7, 4, 5};
    const std::vector<int> last = {0, 1, 2, 3, 4, 5, 6, 7};
    // On the first strip, rolls of 0–49 aim at the higher match 5, 50–74 at the index after it and
    // 75–100 at the one before it; a forced stop aims at 5 whatever the roll. On the second strip
    // the index after match 7 wraps to 0.
    const Case cases[] = {{twice, 0, 49, false, 5},  {twice, 50, 74, false, 6}, {twice, 75, 100, false, 4},
                          {twice, 60, 60, true, 5},  {twice, 80, 80, true, 5},  {last, 50, 74, false, 0},
                          {last, 75, 100, false, 6}};
    for (const Case& c : cases)
    {
        Reel reel(1);
        reel.SetStrip(c.strip);
        reel.Start();
        reel.UpdatePastStartDelay();
        SlotTest::SeedForProbability(c.lo, c.hi);
        reel.Stop(false, TOKENS, c.force);
        EXPECT_EQ(reel.m_targetIndex, c.target) << c.lo << ".." << c.hi << (c.force ? " forced" : "");
        // Reel 1's stop starts without any delay.
        EXPECT_EQ(reel.m_stopDelay, 0.0f);
        UpdateUntilStopped(reel, 2000);
        EXPECT_TRUE(reel.IsStopped());
        EXPECT_EQ(reel.m_index, c.target);
    }
}

TEST_F(SlotReel, AForcedStopStandsAtOnceOnItsChoice)
{
    Reel reel(1);
    reel.SetStrip({0, 1, 7, 2, 3, 7, 4, 5});
    reel.Start();
    reel.UpdatePastStartDelay();
    reel.Update();
    // Places the reel on the higher TOKENS match, index 5, with no offset and no delay, and drops
    // the shared count to zero in the same call.
    reel.ForceStop(false, TOKENS, true);
    EXPECT_FALSE(reel.IsSpinning());
    EXPECT_EQ(reel.m_index, 5);
    EXPECT_EQ(reel.m_targetIndex, 5);
    EXPECT_FLOAT_EQ(reel.m_stripOffset, 0.0f);
    EXPECT_EQ(reel.m_stopDelay, 0.0f);
    EXPECT_EQ(Slot::m_spinningCount, 0);
}

TEST_F(SlotReel, TheRecordRoundTripsWithTheWeights)
{
    Reel saved(2);
    saved.SetStrip({3, 1, 4, 1, 5, 9, 2, 6});
    saved.Start();
    saved.UpdatePastStartDelay();
    saved.Update();
    saved.Stop(true, EXPLOSION1, true);
    // Values a plain stop would not leave, so the round trip shows these fields are carried.
    saved.m_covered[2] = 1;
    saved.m_lucky = true;
    saved.m_uncoverTimer = -0.25f;
    // The weight is changed before saving and reset before loading, so the loaded value 2 can only
    // come from the record.
    Slot::probabilities[7].probability = 2;
    const std::vector<u8> bytes = SlotReelRecordBytes(saved);
    // A 216-byte block, a 4-byte weight count and one 4-byte weight per list entry: 216 + 4 + 32 =
    // 252 bytes here.
    ASSERT_EQ(bytes.size(), 216u + 4u + 4u * Slot::probabilities.size());
    // Byte 1 holds the stop phase, which the steered stop left at 2.
    EXPECT_EQ(bytes[1], 2) << "stop phase";
    s32 count = 0;
    std::memcpy(&count, &bytes[216], 4);
    EXPECT_EQ(count, 8);

    Slot::probabilities[7].probability = 5;
    // The loaded reel starts as reel 0; its position matching the saved reel 2 shows the reel
    // number is read back.
    Reel loaded(0);
    ASSERT_TRUE(SpriteTest::LoadRecord("slot_reel_record.bin", loaded));
    EXPECT_EQ(Slot::probabilities[7].probability, 2);
    EXPECT_EQ(std::vector<int>(loaded.m_displayedStrip, loaded.m_displayedStrip + 8),
              std::vector<int>({3, 1, 4, 1, 5, 9, 2, 6}));
    EXPECT_EQ(loaded.m_index, saved.m_index);
    EXPECT_EQ(loaded.m_targetIndex, saved.m_targetIndex);
    EXPECT_EQ(loaded.m_stepsRemaining, saved.m_stepsRemaining);
    EXPECT_EQ(loaded.m_stopPhase, 2);
    EXPECT_EQ(loaded.m_covered[2], 1);
    EXPECT_TRUE(loaded.m_lucky);
    EXPECT_FLOAT_EQ(loaded.m_uncoverTimer, -0.25f);
    EXPECT_FLOAT_EQ(loaded.m_landingBias, saved.m_landingBias);
    EXPECT_FLOAT_EQ(loaded.m_speed, saved.m_speed);
    EXPECT_FLOAT_EQ(loaded.m_stopDelay, saved.m_stopDelay);
    EXPECT_EQ(loaded.GetPosition().x, saved.GetPosition().x) << "the reel number comes with it";
    EXPECT_FALSE(loaded.SaveState(nullptr));
    EXPECT_FALSE(loaded.LoadState(nullptr));

    // A short record fails.
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("slot_reel_short.bin", bytes, 100));
    EXPECT_FALSE(SpriteTest::LoadRecord("slot_reel_short.bin", loaded));
}

TEST_F(SlotReel, ARecordWithAnIndexTypeOrPhaseOutOfRangeIsRefused)
{
    Reel saved(0);
    saved.SetStrip(Distinct());
    const std::vector<u8> good = SlotReelRecordBytes(saved);
    struct Case
    {
        const char* what;
        size_t offset;
        s32 value;
        bool word;
    };
    // The index is a word at 4, and the eight strip types are words from 28, so 28 + 12 is the
    // fourth type and 28 + 28 the eighth. Single bytes at 1 and 2 hold the stop phase and the
    // earlier phase.
    const Case cases[] = {{"index m", 4, 8, true},          {"index -1", 4, -1, true},
                          {"strip type 13", 28 + 12, 13, true}, {"strip type -1", 28 + 28, -1, true},
                          {"stop phase 7", 1, 7, false},      {"earlier phase 200", 2, 200, false}};
    for (const Case& c : cases)
    {
        std::vector<u8> bytes = good;
        if (c.word)
            std::memcpy(&bytes[c.offset], &c.value, 4);
        else
            bytes[c.offset] = static_cast<u8>(c.value);
        ASSERT_TRUE(SpriteTest::WriteRecordBytes("slot_reel_bad.bin", bytes, bytes.size()));
        Reel loaded(2);
        // Known index, all-7 strip and reel-2 position, so each refusal can be checked to leave
        // them unchanged.
        loaded.SetStrip({7, 7, 7, 7, 7, 7, 7, 7});
        loaded.m_index = 1;
        EXPECT_FALSE(SpriteTest::LoadRecord("slot_reel_bad.bin", loaded)) << c.what;
        // A refused record changes none of them: index 1, TOKENS from the all-7 strip, and reel
        // 2's x of 64.
        EXPECT_EQ(loaded.m_index, 1) << c.what;
        EXPECT_EQ(loaded.GetSlotType(), TOKENS) << c.what;
        EXPECT_EQ(loaded.GetPosition().x, 64.0f) << c.what;
    }
    // The last valid values are taken.
    std::vector<u8> edge = good;
    const s32 lastIndex = 7;
    const s32 lastType = 12;
    std::memcpy(&edge[4], &lastIndex, 4);
    std::memcpy(&edge[28], &lastType, 4);
    // Index 7, type 12 and phase 6 are the highest accepted values, one below the refused 8, 13
    // and 7. Phase 6 reads as stopped.
    edge[1] = 6;
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("slot_reel_edge.bin", edge, edge.size()));
    Reel loaded(2);
    ASSERT_TRUE(SpriteTest::LoadRecord("slot_reel_edge.bin", loaded));
    EXPECT_EQ(loaded.m_index, 7);
    EXPECT_EQ(loaded.m_displayedStrip[0], 12);
    EXPECT_TRUE(loaded.IsStopped());
}

TEST_F(SlotReel, WeightsBeyondTheListAreReadSoTheNextRecordStartsAfterThem)
{
    Reel first(0);
    first.SetStrip(Distinct());
    Reel second(1);
    second.SetStrip({2, 2, 2, 2, 2, 2, 2, 2});
    // With two entries, the record written here carries a count of 2.
    Slot::probabilities.resize(2);
    std::vector<u8> bytes = SlotReelRecordBytes(first);
    // The first record claims five weights: two for the list and three more.
    const s32 five = 5;
    // The count at 216 is raised to five and three extra weights are appended, so the loader must
    // read past 12 bytes it cannot store to reach the second record.
    std::memcpy(&bytes[216], &five, 4);
    for (s32 weight : {11, 12, 13})
    {
        const u8* raw = reinterpret_cast<const u8*>(&weight);
        bytes.insert(bytes.end(), raw, raw + 4);
    }
    const std::vector<u8> next = SlotReelRecordBytes(second);
    bytes.insert(bytes.end(), next.begin(), next.end());
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("slot_reel_two.bin", bytes, bytes.size()));

    Reel a(2);
    Reel b(2);
    // Both records come from one open file in order, so the second load starts where the first
    // left off.
    Ombrel::File in("slot_reel_two.bin", Ombrel::File::READ, StringHash("cache"));
    ASSERT_TRUE(in.Open(nullptr));
    EXPECT_TRUE(a.LoadState(&in));
    EXPECT_TRUE(b.LoadState(&in));
    in.Close();
    EXPECT_EQ(a.GetSlotType(), Distinct()[static_cast<size_t>(first.m_index)]);
    // The all-2 strip reads as COINS_1000, and x of −56 is reel 1's position, taken over by b even
    // though b was built as reel 2.
    EXPECT_EQ(b.GetSlotType(), COINS_1000);
    EXPECT_EQ(b.GetPosition().x, -56.0f);
    // The extra weights are read and dropped; the list keeps its two entries.
    EXPECT_EQ(Slot::probabilities.size(), 2u);
}
