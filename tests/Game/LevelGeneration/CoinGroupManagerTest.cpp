// The coin groups of a run: groups collected whole are counted until freed, a lost coin
// breaks its group, freed records are reused first, and the 8 + 12 N byte record.

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <vector>

#include "Game/Actors/Coin.h"
#include "Game/LevelGeneration/CoinGroupManager.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"

namespace
{
    class CoinGroupManagerTest : public ::testing::Test
    {
    protected:
        void SetUp() override { m_groups.Clear(); }
        void TearDown() override
        {
            // Each coin's group id is reset to -1 so that no coin still refers to a group when the
            // fixture is torn down.
            for (Coin& coin : m_coins)
                coin.SetGroupID(-1);
        }

        // Registers n coins to the current group, then moves to the next group.
        std::vector<Coin*> Group(int n)
        {
            std::vector<Coin*> coins;
            for (int i = 0; i < n; ++i)
            {
                // A deque keeps earlier coins at their addresses as new ones are added, so the
                // pointers handed to the manager stay valid.
                m_coins.emplace_back();
                coins.push_back(&m_coins.back());
            }
            for (Coin* coin : coins)
                m_groups.RegisterCoinToCurrentGroup(coin);
            m_groups.IncrementCoinGroup();
            return coins;
        }

        std::vector<u8> Saved()
        {
            SpriteTest::Folder();
            Ombrel::File out("coingroups.dat", Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE,
                             StringHash("cache"));
            EXPECT_TRUE(out.Open(nullptr) && m_groups.SaveState(&out));
            out.Close();
            Ombrel::File in("coingroups.dat", Ombrel::File::READ, StringHash("cache"));
            std::vector<u8> bytes;
            // On a failed open or load the bytes stay empty, which the size check then reports.
            if (in.Open(nullptr) && in.Load(nullptr, 0))
                bytes.assign(static_cast<const u8*>(in.Data()), static_cast<const u8*>(in.Data()) + in.Size());
            in.Close();
            return bytes;
        }

        bool Load(const std::vector<u8>& bytes)
        {
            SpriteTest::WriteRecordBytes("coingroups_in.dat", bytes, bytes.size());
            Ombrel::File in("coingroups_in.dat", Ombrel::File::READ, StringHash("cache"));
            // Fails when the file cannot be opened or when LoadState rejects its contents.
            const bool loaded = in.Open(nullptr) && m_groups.LoadState(&in);
            in.Close();
            return loaded;
        }

        CoinGroupManager m_groups;
        std::deque<Coin> m_coins;
    };
}

TEST_F(CoinGroupManagerTest, AGroupCollectedWholeCountsUntilFreedAndALostCoinBreaksIt)
{
    std::vector<Coin*> whole = Group(6);
    std::vector<Coin*> lost = Group(6);
    EXPECT_EQ(whole[0]->GetGroupID(), 0);
    EXPECT_EQ(lost[0]->GetGroupID(), 1);
    for (Coin* coin : whole)
        m_groups.DeregisterCoinToCurrentGroup(coin, true);
    // Group 1 loses its first coin, has four more collected and keeps its last coin in play.
    m_groups.DeregisterCoinToCurrentGroup(lost[0], false);
    for (size_t i = 1; i + 1 < lost.size(); ++i)
        m_groups.DeregisterCoinToCurrentGroup(lost[i], true);
    EXPECT_EQ(m_groups.GetCompletedCount(), 1);
    EXPECT_EQ(m_groups.GetCompletedCount(), 1) << "until the next ClearCompleted";
    // ClearCompleted frees group 0's record (id -1) and zeroes the count, but keeps broken group 1
    // while one of its coins is in play.
    m_groups.ClearCompleted();
    EXPECT_EQ(m_groups.GetCompletedCount(), 0);
    EXPECT_EQ(m_groups.GetGroups()[0].id, -1);
    EXPECT_EQ(m_groups.GetGroups()[1].id, 1) << "a broken group with a coin in play stays";
    m_groups.DeregisterCoinToCurrentGroup(lost.back(), true);
    EXPECT_EQ(m_groups.GetCompletedCount(), 0) << "broken groups never count";
    m_groups.ClearCompleted();
    EXPECT_EQ(m_groups.GetGroups()[1].id, -1);

    // The next group's first coin takes the first free record.
    std::vector<Coin*> next = Group(2);
    // The new group takes id 2 and the first free record, slot 0, with 2 coins remaining.
    EXPECT_EQ(next[0]->GetGroupID(), 2);
    EXPECT_EQ(m_groups.GetGroups()[0].id, 2);
    EXPECT_EQ(m_groups.GetGroups()[0].remaining, 2);

    Coin loose;
    // A coin that was never registered and null pointers leave the counts alone.
    m_groups.DeregisterCoinToCurrentGroup(&loose, false);
    m_groups.DeregisterCoinToCurrentGroup(nullptr, false);
    m_groups.RegisterCoinToCurrentGroup(nullptr);
    EXPECT_EQ(m_groups.GetGroups()[0].remaining, 2);
}

TEST_F(CoinGroupManagerTest, TheRecordLeavesFreeRecordsOutAndLoadsThemBackConsecutively)
{
    Group(3);
    std::vector<Coin*> freed = Group(1);
    Group(2);
    m_groups.DeregisterCoinToCurrentGroup(freed[0], true);
    // Groups 0, 1 and 2 hold 3, 1 and 2 coins; group 1 is collected and freed, leaving two live
    // records.
    m_groups.ClearCompleted();
    const std::vector<u8> bytes = Saved();
    // The record is two 4-byte words, the next group id 3 and the live count 2, then 12 bytes per
    // live record: 8 + 24 = 32, with the freed slot left out.
    ASSERT_EQ(bytes.size(), 8u + 12u * 2u);
    s32 words[2];
    std::memcpy(words, bytes.data(), 8);
    EXPECT_EQ(words[0], 3);
    EXPECT_EQ(words[1], 2);

    m_groups.Clear();
    ASSERT_TRUE(Load(bytes));
    ASSERT_EQ(m_groups.GetGroups().size(), 2u);
    EXPECT_EQ(m_groups.GetCurrentGroupId(), 3);
    // Loaded back, the two records sit in consecutive slots and keep their ids 0 and 2.
    EXPECT_EQ(m_groups.GetGroups()[0].id, 0);
    EXPECT_EQ(m_groups.GetGroups()[0].remaining, 3);
    EXPECT_EQ(m_groups.GetGroups()[1].id, 2);

    struct Case
    {
        const char* what;
        std::vector<u8> bytes;
        bool loaded;
        size_t records;
    };
    // A count of 0 loads with no records; ff ff ff ff reads as -1 and is rejected with the old
    // records kept; a count of 1 followed by only 3 bytes fails after the records were cleared; 3
    // bytes with no full count fail and keep them.
    const Case cases[] = {
        {"no records", {5, 0, 0, 0, 0, 0, 0, 0}, true, 0},
        {"a negative count", {5, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}, false, 2},
        {"a record cut short", {5, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0}, false, 0},
        {"no count", {5, 0, 0}, false, 2},
    };
    for (const Case& c : cases)
    {
        // Each case first reloads the good record, so the expected size shows whether a failed
        // load kept the two records or cleared them.
        ASSERT_TRUE(Load(bytes));
        EXPECT_EQ(Load(c.bytes), c.loaded) << c.what;
        EXPECT_EQ(m_groups.GetGroups().size(), c.records) << c.what;
    }
}
