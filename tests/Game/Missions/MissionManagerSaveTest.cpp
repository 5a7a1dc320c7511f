// The mission manager's progress body: its layout and length, a round trip of the level,
// stars, completed flags and each slot's progress, empty slots and placeholders, records from
// builds with other mission lists, unknown missions, hostile counts and values, and bodies cut
// short, which change nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Game/Missions/CoinObjective.h"
#include "Game/Missions/EmptyObjective.h"
#include "Game/Missions/MissionManager.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Missions/MissionTestSupport.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"

namespace
{
    // Three coin starters, two more fixed missions.
    const char* const SAVE_MISSIONS =
        "<Mission UNIQUE_ID='0' MISSION_HASH='COINS_COLLECT_TOTAL' Param1='500' STARTER='YES'/>"
        "<Mission UNIQUE_ID='1' MISSION_HASH='COINS_COLLECT_GAME' Param1='300' STARTER='YES' DIFFICULTY='2'/>"
        "<Mission UNIQUE_ID='2' MISSION_HASH='SPEND_COINS' Param1='50' STARTER='YES' DIFFICULTY='3'/>"
        "<Mission UNIQUE_ID='3' MISSION_HASH='COINS_COLLECT_TOTAL' Param1='900'/>"
        "<Mission UNIQUE_ID='4' MISSION_HASH='COINS_COLLECT_GAME' Param1='700'/>";
    // Levels need 2, 3 and 3 stars and pay 100, 250 and 500 coins, so level 1 is reached at 2
    // stars and its 3 more stars bring the total to 5.
    const char* const SAVE_LEVELS =
        "<Level AdvanceStars='2' CoinReward='100'/><Level AdvanceStars='3' CoinReward='250'/>"
        "<Level AdvanceStars='3' CoinReward='500'/>";
    // present byte, id, the common 29 bytes and a coin objective's 16.
    const size_t SAVE_COIN_SLOT = 1 + 4 + 29 + 16;

    // A body written field by field, little-endian.
    struct SaveBytes
    {
        // Each Put and Append adds to the end in call order with no padding between fields, so
        // every offset the tests check is a plain sum of field sizes.
        std::vector<u8> bytes;

        // Copies sizeof(T) bytes of the value as it lies in memory, so the explicit type sets the
        // width: Put<u8>(1) adds one byte and Put<u32>(3) adds four. Returning *this lets a whole
        // body be built in one chained expression.
        template <typename T> SaveBytes& Put(T value)
        {
            const u8* p = reinterpret_cast<const u8*>(&value);
            bytes.insert(bytes.end(), p, p + sizeof value);
            return *this;
        }
        // Splices in a prepared record, such as a coin objective's bytes after a slot's present
        // byte and id.
        SaveBytes& Append(const std::vector<u8>& more)
        {
            bytes.insert(bytes.end(), more.begin(), more.end());
            return *this;
        }
    };

    // Each test has the five missions and three levels on disk before it builds any manager.
    class MissionManagerSave : public MissionTest::Fixture
    {
    protected:
        void SetUp() override
        {
            MissionTest::Fixture::SetUp();
            // Runs after the base set-up, so the files exist before the first MissionManager in a
            // test is constructed.
            WriteMissionFiles(SAVE_MISSIONS, SAVE_LEVELS);
        }

        // The name picks the file, so a second save in the same test can go to a file of its own.
        static std::vector<u8> Body(MissionManager& manager, const char* name = "missions_save.dat")
        {
            return SavedBytes(manager, name);
        }

        // Loads the bytes into the manager; the load's result.
        static bool Load(MissionManager& manager, const std::vector<u8>& bytes, size_t size)
        {
            // Only the first size bytes are written, which is how a body cut short is made; a
            // failed write fails the test rather than letting the load read an old file.
            EXPECT_TRUE(SpriteTest::WriteRecordBytes("missions_in.dat", bytes, size));
            return SpriteTest::LoadRecord("missions_in.dat", manager);
        }

        // -1 marks an empty slot, so one vector comparison checks both the ids and the gaps.
        static std::vector<int> SlotIds(const MissionManager& manager)
        {
            std::vector<int> ids;
            for (int i = 0; i < MissionManager::NUM_SLOTS; ++i)
                ids.push_back(manager.GetObjective(i) ? manager.GetObjective(i)->GetUniqueID() : -1);
            return ids;
        }

        // What a load may change, as text.
        static std::string State(const MissionManager& manager)
        {
            // Level, percent, stars and day, then one flag per mission and id:remaining:state per
            // slot. If any of these changes, the string changes with it.
            std::string state = std::to_string(manager.GetLevelIndex()) + " " +
                                std::to_string(manager.GetMissionCompletePercent()) + " " +
                                std::to_string(manager.GetMissionStarsCollected()) + " " +
                                std::to_string(manager.GetDayStamp()) + " flags";
            for (const MISSION_INFORMATION& mission : manager.GetMissions())
                state += mission.completed ? " 1" : " 0";
            for (int i = 0; i < MissionManager::NUM_SLOTS; ++i)
            {
                const MissionObjective* objective = manager.GetObjective(i);
                state += objective ? " " + std::to_string(objective->GetUniqueID()) + ":" +
                                         std::to_string(objective->GetRemaining()) + ":" +
                                         std::to_string(objective->GetCompleteState())
                                   : " -";
            }
            return state;
        }

        // Per slot, with -1 for an empty one, so two managers' progress can be compared as a
        // single vector.
        static std::vector<int> Remaining(const MissionManager& manager)
        {
            std::vector<int> remaining;
            for (int i = 0; i < MissionManager::NUM_SLOTS; ++i)
                remaining.push_back(manager.GetObjective(i) ? manager.GetObjective(i)->GetRemaining() : -1);
            return remaining;
        }

        // A coin objective's own record (the common part and its 16 bytes) for a definition.
        std::vector<u8> CoinRecord(MISSION_INFORMATION& info)
        {
            // A fresh objective on the given definition, saved to its own file; the record it
            // gives is what a slot holds after its present byte and id.
            CoinObjective objective(&info);
            return SavedBytes(objective, "coin_record.dat");
        }

        // The header of a body: level 1, 50 percent, 3 stars, day 7, no mission entries.
        static SaveBytes Header()
        {
            SaveBytes b;
            // Five 4-byte fields make a 20-byte header. A mission count of 0 means no flag entries
            // follow, so the slot count comes right after, at offset 20.
            b.Put<s32>(1).Put<float>(50.0f).Put<s32>(3).Put<s32>(7).Put<u32>(0);
            return b;
        }
    };
}

TEST_F(MissionManagerSave, ABodyHoldsTheLevelStarsFlagsAndSlotsAndReadsBackWhole)
{
    MissionManager saved;
    // Three stars, then one level step: level 0 needs 2, so the manager moves to level 1 holding 3
    // stars, 1 of that level's 3.
    saved.LevelUp(3);
    saved.LevelUpLevel();
    // Slot 0 counts 120 of its 500 coins; mission 3 is done.
    game_work.SetCoinCount(120);
    // Slot 0 holds mission 0, the 500-coin total, so 120 coins leave 380 to go.
    saved.Update();
    // GetMissions is only readable through const, so the flag is set in place to get it into the
    // body.
    const_cast<MISSION_INFORMATION&>(saved.GetMissions()[3]).completed = true;
    const std::vector<u8> bytes = Body(saved);

    const size_t M = saved.GetMissions().size();
    // 20 header bytes, 5 per mission entry, a 4-byte slot count and three 50-byte coin slots: 20 +
    // 4 + 150 = 174, plus 5M.
    ASSERT_EQ(bytes.size(), 174 + 5 * M) << "three coin objectives";
    // memcpy reads a field at any byte offset, with no alignment needed.
    auto word = [&bytes](size_t at) {
        s32 v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    // Offset 4 holds the float percentage, which is checked after the load instead.
    EXPECT_EQ(word(0), 1) << "level";
    EXPECT_EQ(word(8), 3) << "stars";
    EXPECT_EQ(word(12), saved.GetDayStamp());
    EXPECT_EQ(word(16), static_cast<s32>(M));
    // Each entry is a 4-byte id followed by a 1-byte completed flag, starting at offset 20.
    for (size_t i = 0; i < M; ++i)
    {
        EXPECT_EQ(word(20 + 5 * i), saved.GetMissions()[i].uniqueId);
        EXPECT_EQ(bytes[24 + 5 * i], i == 3 ? 1 : 0);
    }
    const size_t slots = 20 + 5 * M;
    EXPECT_EQ(word(slots), 3);
    for (size_t i = 0; i < 3; ++i)
    {
        // Slot i starts 4 bytes past the count plus 50 bytes for each earlier slot; its present
        // byte comes first and its id next.
        EXPECT_EQ(bytes[slots + 4 + SAVE_COIN_SLOT * i], 1) << "present";
        EXPECT_EQ(word(slots + 5 + SAVE_COIN_SLOT * i), static_cast<s32>(i)) << "id";
    }

    // Coins are cleared, so the loaded manager's 380 remaining can only come from the body.
    game_work.SetCoinCount(0);
    MissionManager loaded;
    ASSERT_TRUE(Load(loaded, bytes, bytes.size()));
    // All three slots were restored, so the refill leaves ids 0, 1 and 2 where they are.
    loaded.RefillUnrestoredSlots();
    EXPECT_EQ(loaded.GetLevelIndex(), 1);
    EXPECT_EQ(loaded.GetMissionStarsCollected(), 3);
    EXPECT_FLOAT_EQ(loaded.GetMissionCompletePercent(), saved.GetMissionCompletePercent());
    EXPECT_TRUE(loaded.GetMissions()[3].completed);
    EXPECT_EQ(SlotIds(loaded), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Remaining(loaded), Remaining(saved));
    EXPECT_EQ(loaded.GetObjective(0)->GetRemaining(), 380);
    // Saving the loaded manager gives the same bytes, so the read restores every field the write
    // emits.
    EXPECT_EQ(Body(loaded, "missions_again.dat"), bytes) << "what was read writes back the same";
}

TEST_F(MissionManagerSave, AnEmptySlotStaysEmptyAndOnlyUnrestoredSlotsAreDealt)
{
    // One coin record is appended after every present slot, whatever id that slot names.
    MISSION_INFORMATION definition = MissionTest::Definition("COINS_COLLECT_TOTAL", "500");
    const std::vector<u8> coin = CoinRecord(definition);
    struct Case
    {
        const char* what;
        std::vector<u8> slots;
        std::vector<int> beforeRefill, afterRefill;
    };
    // Each case gives the slot section that follows a 20-byte header, plus the ids expected before
    // and after a refill.
    const std::vector<Case> cases = {
        {"present 1, 0, 1", SaveBytes().Put<u32>(3).Put<u8>(1).Put<u32>(0).Append(coin).Put<u8>(0).Put<u8>(1).Put<u32>(3).Append(coin).bytes,
         {0, -1, 3}, {0, -1, 3}},
        // An unknown id's record cannot be skipped: that slot and the rest are dealt anew.
        {"unknown id in slot 1", SaveBytes().Put<u32>(3).Put<u8>(1).Put<u32>(4).Append(coin).Put<u8>(1).Put<u32>(77).Append(coin).Put<u8>(1).Put<u32>(3).Append(coin).bytes,
         {4, -1, -1}, {4, 0, 1}},
        // The slot that failed is dealt, not the restored one after the empty slot.
        {"empty, restored, unknown", SaveBytes().Put<u32>(3).Put<u8>(0).Put<u8>(1).Put<u32>(3).Append(coin).Put<u8>(1).Put<u32>(99).bytes,
         {-1, 3, -1}, {-1, 3, 0}},
        {"no slots in the body", SaveBytes().Put<u32>(0).bytes, {-1, -1, -1}, {0, 1, 2}},
        // More slots than the manager has: three are read, the rest is not the manager's.
        {"a count of 1000", SaveBytes().Put<u32>(1000).Put<u8>(1).Put<u32>(4).Append(coin).Put<u8>(0).Put<u8>(0).Put<u8>(1).Put<u32>(1).bytes,
         {4, -1, -1}, {4, -1, -1}},
        // Placeholders are 10000 to 10002 only; 10003 names no mission.
        {"placeholder id past the slots", SaveBytes().Put<u32>(3).Put<u8>(1).Put<u32>(10003).Append(coin).bytes,
         {-1, -1, -1}, {0, 1, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MissionManager manager;
        // The header's zero mission count puts the case's slot count right after it, at offset 20.
        const std::vector<u8> bytes = Header().Append(c.slots).bytes;
        // Every case loads: an unknown id, a huge count or trailing bytes end the slot reading
        // without failing the load.
        ASSERT_TRUE(Load(manager, bytes, bytes.size()));
        EXPECT_EQ(SlotIds(manager), c.beforeRefill);
        // Only slots that were neither restored nor saved empty are dealt, from the starters 0, 1
        // and 2 not already in a slot. In the unknown-id case slot 0 holds 4, so slots 1 and 2
        // take 0 and 1.
        manager.RefillUnrestoredSlots();
        EXPECT_EQ(SlotIds(manager), c.afterRefill);
        // A second refill must leave every slot alone, including those saved empty.
        manager.RefillUnrestoredSlots();
        EXPECT_EQ(SlotIds(manager), c.afterRefill) << "a refill deals once";
    }
}

TEST_F(MissionManagerSave, APlaceholderIsSavedByItsSlotsIdAndComesBackInThatSlot)
{
    MissionManager saved;
    // A null definition puts slot 2's placeholder in place of its starter.
    saved.SetupMissionObjective(nullptr, 2);
    const std::vector<u8> bytes = Body(saved);
    // Slot 2 starts after the header, the entries, the 4-byte count and two 50-byte coin slots.
    const size_t slot2 = 20 + 5 * saved.GetMissions().size() + 4 + 2 * SAVE_COIN_SLOT;
    // A placeholder's own part is 5 bytes, against a coin objective's 16.
    ASSERT_EQ(bytes.size(), slot2 + 1 + 4 + 29 + 5) << "two coin objectives, then the placeholder";
    EXPECT_EQ(bytes[slot2], 1) << "present";
    u32 id = 0;
    std::memcpy(&id, bytes.data() + slot2 + 1, 4);
    // The id names the slot, not a mission: slot 2's placeholder is 10002.
    EXPECT_EQ(id, 10002u);

    MissionManager loaded;
    ASSERT_TRUE(Load(loaded, bytes, bytes.size()));
    loaded.RefillUnrestoredSlots();
    EXPECT_EQ(SlotIds(loaded), (std::vector<int>{0, 1, 10002}));
    // That id brings back an EmptyObjective bound to slot 2's shared empty mission, not a mission
    // from the list.
    EXPECT_NE(dynamic_cast<EmptyObjective*>(loaded.GetObjective(2)), nullptr);
    EXPECT_EQ(loaded.GetObjective(2)->GetMissionInfo(), MissionManager::GetEmptyMission(2));
    // The placeholder writes back to the same bytes it was read from.
    EXPECT_EQ(Body(loaded, "missions_again.dat"), bytes);
}

TEST_F(MissionManagerSave, ABodyFromABuildWithOtherMissionsReadsTheOnesItKnows)
{
    // Written by a build with four fixed missions (ids 0 to 3), read by one with three.
    WriteMissionFiles("<Mission UNIQUE_ID='0' MISSION_HASH='COINS_COLLECT_TOTAL' Param1='500' STARTER='YES'/>"
                      "<Mission UNIQUE_ID='1' MISSION_HASH='COINS_COLLECT_GAME' Param1='300' STARTER='YES'/>"
                      "<Mission UNIQUE_ID='2' MISSION_HASH='SPEND_COINS' Param1='50' STARTER='YES'/>"
                      "<Mission UNIQUE_ID='3' MISSION_HASH='COINS_COLLECT_TOTAL' Param1='900'/>",
                      SAVE_LEVELS);
    // Filled inside a scope, so the four-mission manager is gone before the files are rewritten.
    std::vector<u8> bytes;
    {
        MissionManager four;
        for (int i = 0; i < 4; ++i)
            const_cast<MISSION_INFORMATION&>(four.GetMissions()[i]).completed = i != 1;
        four.LevelUp(4);
        // This body carries four mission entries.
        bytes = Body(four);
    }
    WriteMissionFiles("<Mission UNIQUE_ID='0' MISSION_HASH='COINS_COLLECT_TOTAL' Param1='500' STARTER='YES'/>"
                      "<Mission UNIQUE_ID='1' MISSION_HASH='COINS_COLLECT_GAME' Param1='300' STARTER='YES'/>"
                      "<Mission UNIQUE_ID='2' MISSION_HASH='SPEND_COINS' Param1='50' STARTER='YES'/>",
                      SAVE_LEVELS);
    // Built after the rewrite, so it knows only ids 0 to 2; the entry for id 3 is passed over
    // without failing the load.
    MissionManager three;
    ASSERT_TRUE(Load(three, bytes, bytes.size()));
    // Flags are matched by id: 0 and 2 set, 1 clear.
    EXPECT_TRUE(three.GetMissions()[0].completed);
    EXPECT_FALSE(three.GetMissions()[1].completed);
    EXPECT_TRUE(three.GetMissions()[2].completed);
    EXPECT_EQ(three.GetMissionStarsCollected(), 4) << "the rest of the body is read normally";
    EXPECT_EQ(SlotIds(three), (std::vector<int>{0, 1, 2}));
}

TEST_F(MissionManagerSave, HostileLevelStarsAndPercentagesAreBroughtIntoRange)
{
    struct Case
    {
        s32 level;
        float percent;
        s32 stars;
        int wantLevel;
        float wantPercent;
        int wantStars;
    } const cases[] = {
        {-5, 50.0f, 3, 0, 50.0f, 3},
        {99, 50.0f, 3, 3, 50.0f, 3},
        {1, 250.0f, -8, 1, 100.0f, 0},
        {1, -3.0f, 2, 1, 0.0f, 2},
        {1, std::numeric_limits<float>::infinity(), 2, 1, 100.0f, 2},
        // Level 1 needs 3 stars after level 0's 2: 4 stars are 2 of 3.
        {1, std::numeric_limits<float>::quiet_NaN(), 4, 1, 200.0f / 3.0f, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        SCOPED_TRACE(c.percent);
        MissionManager manager;
        // Level, percent and stars as given, day 7, no mission entries and a slot count of 0: a
        // 24-byte body.
        const std::vector<u8> bytes =
            SaveBytes().Put(c.level).Put(c.percent).Put(c.stars).Put<s32>(7).Put<u32>(0).Put<u32>(0).bytes;
        ASSERT_TRUE(Load(manager, bytes, bytes.size()));
        // Level -5 becomes 0 and 99 becomes 3, the count of levels. Percentages are held to 0 to
        // 100, with infinity giving 100, and negative stars become 0.
        EXPECT_EQ(manager.GetLevelIndex(), c.wantLevel);
        // NEAR, because the recomputed 200/3 is not exact in float.
        EXPECT_NEAR(manager.GetMissionCompletePercent(), c.wantPercent, 1e-4f);
        EXPECT_EQ(manager.GetMissionStarsCollected(), c.wantStars);
        EXPECT_EQ(manager.GetDayStamp(), 7);
    }
}

TEST_F(MissionManagerSave, StarsEarnedOnTheLargestSavedCountStayInRange)
{
    MissionManager manager;
    // Stars at the largest s32, so adding even one more would overflow.
    const std::vector<u8> bytes = SaveBytes()
                                      .Put<s32>(1)
                                      .Put(50.0f)
                                      .Put(std::numeric_limits<s32>::max())
                                      .Put<s32>(7)
                                      .Put<u32>(0)
                                      .Put<u32>(0)
                                      .bytes;
    ASSERT_TRUE(Load(manager, bytes, bytes.size()));
    // The star count stays at the largest s32 instead of wrapping negative, and the percentage
    // reads full.
    manager.LevelUp(1);
    EXPECT_EQ(manager.GetMissionStarsCollected(), std::numeric_limits<s32>::max());
    EXPECT_FLOAT_EQ(manager.GetMissionCompletePercent(), 100.0f);
    // One call moves one level, from 1 to 2; with this many stars the maximum counts as reached
    // anyway.
    manager.LevelUpLevel();
    EXPECT_EQ(manager.GetLevelIndex(), 2);
    EXPECT_TRUE(manager.ReachedMaxLevel());
}

TEST_F(MissionManagerSave, ABodyCutShortChangesNothing)
{
    MissionManager saved;
    // Four stars, 40 coins on slot 0 and mission 1's flag give a body that differs from a fresh
    // manager in stars, percentage, a flag and slot progress.
    saved.LevelUp(4);
    game_work.SetCoinCount(40);
    saved.Update();
    const_cast<MISSION_INFORMATION&>(saved.GetMissions()[1]).completed = true;
    const std::vector<u8> bytes = Body(saved);
    game_work.SetCoinCount(0);

    MissionManager manager;
    // A fresh manager's state before any load; every failed load must leave exactly this.
    const std::string untouched = State(manager);
    // Every cut inside the header and the flags, then one in seven through the slots and the last.
    const size_t slots = 24 + 5 * saved.GetMissions().size();
    for (size_t cut = 1; cut < bytes.size(); ++cut)
    {
        // Cuts are tested at every byte up to the first slot's id; after that only at multiples of
        // 7 and one byte short of the end. With five missions, slots is 24 + 25 = 49, so cuts 1 to
        // 54 all run, then 56, 63 and so on.
        if (cut > slots + 5 && cut % 7 != 0 && cut != bytes.size() - 1)
            continue;
        SCOPED_TRACE(cut);
        EXPECT_FALSE(Load(manager, bytes, cut));
        // A refill after a failed load must not deal or change any slot either.
        manager.RefillUnrestoredSlots();
        // ASSERT stops at the first cut that changed something, and the trace names that cut.
        ASSERT_EQ(State(manager), untouched);
    }
    // The same manager, after all those failed loads, takes the whole body and writes it back
    // unchanged.
    EXPECT_TRUE(Load(manager, bytes, bytes.size()));
    EXPECT_EQ(Body(manager, "missions_after.dat"), bytes);
}
