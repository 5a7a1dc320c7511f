// The coin and close-call missions: what each type counts in which task, when per-run
// counts start again, strict and equal targets, coin groups with their one marker, hazards
// that do not match, and the 16 bytes each adds to the common record.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/Coin.h"
#include "Game/App/Game.h"
#include "Game/LevelGeneration/CoinGroupManager.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Missions/CloseCallObjective.h"
#include "Game/Missions/CoinObjective.h"
#include "Game/Missions/MissionManager.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "tests/Game/Missions/MissionTestSupport.h"
#include "tests/Support/ActorSupport.h"
#include "tests/Support/FakeSocialNetworkProvider.h"

namespace
{
    // The online service's answer for the coin balance.
    class CoinMissionsBank : public SocialTest::FakeProvider
    {
    public:
        CoinMissionsBank() : SocialTest::FakeProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_OPENFEINT) {}
        int GetCurrencyQty(const char* id) override { return std::string(id) == COIN_CURRENCY_ID ? balance : 0; }
        int balance = 0;
    };

    class CoinMissions : public MissionTest::Fixture
    {
    protected:
        void SetUp() override
        {
            MissionTest::Fixture::SetUp();
            EnsureSupportActors();
            ActorManager::Instance()->Clear();
            CoinGroupManager::GetInstance()->Clear();
            Ombrel::SocialNetworkManager* network = Ombrel::SocialNetworkManager::GetInstance();
            network->RegisterProvider(&m_bank);
            network->SetInventoryProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_OPENFEINT);
        }
        void TearDown() override
        {
            ActorManager::Instance()->Clear();
            CoinGroupManager::GetInstance()->Clear();
            for (std::unique_ptr<Coin>& coin : m_coins)
                coin->SetGroupID(-1);
            m_coins.clear();
            Ombrel::SocialNetworkManager::GetInstance()->Destroy();
            MissionTest::Fixture::TearDown();
        }
        // n coin groups collected whole in this frame.
        void CompleteGroups(int n)
        {
            CoinGroupManager* groups = CoinGroupManager::GetInstance();
            for (int i = 0; i < n; ++i)
            {
                m_coins.emplace_back(new Coin());
                groups->IncrementCoinGroup();
                groups->RegisterCoinToCurrentGroup(m_coins.back().get());
                groups->DeregisterCoinToCurrentGroup(m_coins.back().get(), true);
            }
        }
        static int Markers() { return ActorManager::Instance()->Count(22); }

        std::vector<std::unique_ptr<Coin>> m_coins;
        CoinMissionsBank m_bank;
    };
}

TEST_F(CoinMissions, RunCoinsCountInTheRunAndTheSlotsAndStartAgainElsewhere)
{
    MISSION_INFORMATION info = MissionTest::Definition("COINS_COLLECT_GAME", "500");
    CoinObjective objective(&info);
    EXPECT_EQ(objective.GetRemaining(), 500);
    struct Step
    {
        long task;
        // Tasks 2 and 3 count the run's coins: 500 - 120 = 380, then 500 - 150 = 350. Tasks 5, 6
        // and 7 show the full 500 again, and the next count in task 2 starts afresh from 40,
        // giving 460.
        u32 runCoins;
        s32 remaining;
    } const steps[] = {
        {2, 120, 380}, {6, 120, 500}, {2, 130, 370}, {3, 150, 350}, {5, 150, 500}, {7, 0, 500}, {2, 40, 460},
    };
    for (const Step& s : steps)
    {
        SetTask(s.task);
        game_work.SetCoinCount(s.runCoins);
        objective.Update();
        EXPECT_EQ(objective.GetRemaining(), s.remaining) << s.task << ' ' << s.runCoins;
    }
    // LevelRestarted clears the count as well as the remaining figure.
    objective.LevelRestarted();
    EXPECT_EQ(objective.GetRemaining(), 500);
    EXPECT_EQ(objective.GetCount(), 0);
}

TEST_F(CoinMissions, AllRunsCoinsCompleteInTheSecondRunWhereTheSumFirstReachesTheTarget)
{
    MISSION_INFORMATION info = MissionTest::Definition("COINS_COLLECT_TOTAL", "500");
    CoinObjective objective(&info);
    // In the first run the counts rise to 300 in steps of 100, and all of them count toward 500.
    for (u32 coins = 0; coins <= 300; coins += 100)
    {
        game_work.SetCoinCount(coins);
        objective.Update();
    }
    SetTask(5);
    objective.Update();
    // The next run starts from 0 coins: nothing of the last one counts twice.
    game_work.SetCoinCount(0);
    objective.Update();
    SetTask(2);
    // In the second run 0 to 150 adds 150, so 300 + 150 = 450 and 50 remain.
    for (u32 coins = 0; coins < 200; coins += 50)
    {
        game_work.SetCoinCount(coins);
        objective.Update();
    }
    EXPECT_FALSE(objective.IsComplete());
    EXPECT_EQ(objective.GetRemaining(), 50);
    game_work.SetCoinCount(200);
    objective.Update();
    EXPECT_TRUE(objective.IsComplete());
    // After completion a higher coin count adds nothing, and the count stays at the target.
    game_work.SetCoinCount(250);
    objective.Update();
    EXPECT_EQ(objective.GetCount(), 500) << "nothing counts once complete";
}

TEST_F(CoinMissions, ADistanceWithoutACoinCompletesOnlyInTheRun)
{
    Level level;
    // The objective reads the level through game_work.pLevel. It points at this local, and the
    // test resets it to nullptr at the end so nothing later sees the destroyed level.
    game_work.pLevel = &level;
    MISSION_INFORMATION info = MissionTest::Definition("COINS_NOT_COLLECT", "0");
    CoinObjective objective(&info);
    EXPECT_EQ(objective.GetRemaining(), 0);
    // While the run holds a coin the mission cannot complete. With 0 coins it completes at the
    // first update in task 2, not in task 3.
    game_work.SetCoinCount(1);
    objective.Update();
    EXPECT_FALSE(objective.IsComplete()) << "a coin taken rules it out";
    game_work.SetCoinCount(0);
    SetTask(3);
    objective.Update();
    EXPECT_FALSE(objective.IsComplete()) << "only in the run";
    SetTask(2);
    objective.Update();
    EXPECT_TRUE(objective.IsComplete());
    game_work.pLevel = nullptr;
}

TEST_F(CoinMissions, SpendingCountsOnlyDropsInTheShopAndNeedsMoreThanTheTarget)
{
    // Outside task 7 the drop from 5000 to 4500 counts nothing. Inside it, the rise to 4600 counts
    // nothing and the drop to 3600 counts 1000, so spending is measured from 4600.
    m_bank.balance = 5000;
    MISSION_INFORMATION info = MissionTest::Definition("SPEND_COINS", "1000", "", "COINS_RUN", true);
    CoinObjective objective(&info);
    EXPECT_EQ(objective.GetRemaining(), 1000);
    m_bank.balance = 4500;
    objective.Update();
    EXPECT_EQ(objective.GetSpent(), 0) << "spent outside the shop";
    SetTask(7);
    m_bank.balance = 4600;
    objective.Update();
    m_bank.balance = 3600;
    objective.Update();
    EXPECT_EQ(objective.GetSpent(), 1000);
    EXPECT_FALSE(objective.IsComplete()) << "exactly the target";
    // An update with no change in balance adds nothing. Remaining already reads 0 at exactly the
    // target even though the mission is not complete.
    objective.Update();
    EXPECT_EQ(objective.GetRemaining(), 0);
    EXPECT_STREQ(objective.GetDisplayText(), "Collect 1,000 coins in one run") << "nothing after the text";
    // One more coin spent passes the target, since 1001 > 1000.
    m_bank.balance = 3599;
    objective.Update();
    EXPECT_TRUE(objective.IsComplete());
}

TEST_F(CoinMissions, GroupsCollectedWholeCountOnceWithOneMarkerAndAPerRunCountEndsWithTheRun)
{
    MISSION_INFORMATION run = MissionTest::Definition("COIN_GROUPS", "5");
    MISSION_INFORMATION all = MissionTest::Definition("COIN_GROUPS_TOTAL", "5");
    CoinObjective perRun(&run);
    CoinObjective allRuns(&all);
    EXPECT_EQ(perRun.GetRemaining(), 5);
    EXPECT_EQ(allRuns.GetRemaining(), 0) << "nothing shown before the first group";
    Sounds();
    // Two groups finish in one frame. The per-run count reaches 2, but only one marker actor and
    // one sound 161 appear.
    CompleteGroups(2);
    perRun.Update();
    EXPECT_EQ(perRun.GetCount(), 2);
    EXPECT_EQ(Markers(), 1);
    EXPECT_EQ(Sounds(), std::vector<int>{161});
    allRuns.Update();
    EXPECT_EQ(allRuns.GetRemaining(), 3);
    // The finished groups are cleared before the next updates, and the total stays at 2 after
    // them.
    CoinGroupManager::GetInstance()->ClearCompleted();
    // After the run the results board starts the per-run count again.
    SetTask(4);
    perRun.Update();
    allRuns.Update();
    EXPECT_EQ(perRun.GetCount(), 0);
    EXPECT_EQ(perRun.GetRemaining(), 5);
    EXPECT_EQ(allRuns.GetCount(), 2);
    SetTask(2);
    // Three more groups bring the total to 2 + 3 = 5, the target.
    CompleteGroups(3);
    allRuns.Update();
    EXPECT_TRUE(allRuns.IsComplete());
    perRun.LevelRestarted();
    EXPECT_EQ(perRun.GetRemaining(), 5);
}

TEST_F(CoinMissions, AnEmptyTargetCompletesOnTheFirstChance)
{
    // Each type is built with no target value. Group and spend types complete only after one event
    // (one group, or one coin spent); the others complete on the first update.
    struct Case
    {
        const char* type;
        long task;
        bool groups, spend;
    } const cases[] = {
        {"COINS_COLLECT_GAME", 3, false, false}, {"COINS_COLLECT_TOTAL", 2, false, false},
        {"COIN_GROUPS", 2, true, false},        {"COIN_GROUPS_TOTAL", 2, true, false},
        {"SPEND_COINS", 7, false, true},        {"COINS_NOT_COLLECT", 2, false, false},
    };
    // COINS_NOT_COLLECT reads the level, so one is set for every case and reset after the loop.
    Level level;
    game_work.pLevel = &level;
    for (const Case& c : cases)
    {
        // Each case starts at 100 coins, and the spend case drops to 99, a single coin.
        m_bank.balance = 100;
        MISSION_INFORMATION info = MissionTest::Definition(c.type);
        CoinObjective objective(&info);
        SetTask(c.task);
        objective.Update();
        EXPECT_EQ(objective.IsComplete(), !c.groups && !c.spend) << c.type;
        if (c.groups)
            CompleteGroups(1);
        if (c.spend)
            m_bank.balance = 99;
        objective.Update();
        EXPECT_TRUE(objective.IsComplete()) << c.type;
        // This clear makes the next group case start with no finished group.
        CoinGroupManager::GetInstance()->Clear();
    }
    game_work.pLevel = nullptr;
}

TEST_F(CoinMissions, CloseCallsCountOnlyTheirHazardAndAPerRunCountEndsWithTheRun)
{
    MISSION_INFORMATION run = MissionTest::Definition("CLOSE_CALL", "missiles", "3", "CLOSE_GATES", true);
    MISSION_INFORMATION all = MissionTest::Definition("CLOSE_CALL_TOTAL", "MISSILES", "3");
    CloseCallObjective perRun(&run);
    CloseCallObjective allRuns(&all);
    // The lower-case name 'missiles' still gives kind 5.
    EXPECT_EQ(perRun.GetHazardKind(), 5);
    // SetCloseCalls takes three counts. Only the third matches these missions, so the 4 and 4 in
    // the other two add nothing.
    m_player.SetCloseCalls(4, 4, 0);
    perRun.Update();
    allRuns.Update();
    EXPECT_EQ(perRun.GetCount(), 0) << "zappers and lasers do not count";
    m_player.SetCloseCalls(4, 4, 2);
    perRun.Update();
    allRuns.Update();
    // Two of three are done, so 3 - 2 = 1 to go, which also ends the display text.
    EXPECT_EQ(perRun.GetRemaining(), 1);
    EXPECT_STREQ(perRun.GetDisplayText(), "Pass 3 zappers closely 1 to go");
    // The run ends with two: the board starts the per-run count again, the total keeps it.
    SetTask(4);
    perRun.Update();
    allRuns.Update();
    EXPECT_EQ(perRun.GetCount(), 0);
    EXPECT_EQ(allRuns.GetCount(), 2);
    // A new run's player starts at 0: ignored by the total, which adds the new near misses.
    SetTask(2);
    m_player.SetCloseCalls(0, 0, 0);
    perRun.Update();
    allRuns.Update();
    // The total goes to 2 + 1 = 3 and completes. The per-run count, started again on the board, is
    // 1.
    m_player.SetCloseCalls(0, 0, 1);
    perRun.Update();
    allRuns.Update();
    EXPECT_TRUE(allRuns.IsComplete());
    EXPECT_EQ(perRun.GetCount(), 1);
    m_player.SetCloseCalls(0, 0, 3);
    perRun.Update();
    EXPECT_TRUE(perRun.IsComplete()) << "the third near miss of one run";
}

TEST_F(CoinMissions, ACloseCallMissionDealtAfterARunCountsNoneOfThatRunsNearMisses)
{
    // The run just ended with 12 near misses of each kind; its player lives on until the next
    // run. A mission dealt now (on the board, or in a screen after it) starts from nothing.
    struct Case
    {
        const char* type;
        long task;
    };
    const Case cases[] = {{"CLOSE_CALL_TOTAL", 4}, {"CLOSE_CALL_TOTAL", 5}, {"CLOSE_CALL", 5}, {"CLOSE_CALL", 1}};
    for (const Case& c : cases)
    {
        SetTask(c.task);
        // The player still holds 12 of each kind when the mission is built. The two updates show
        // that none of them counts.
        m_player.SetCloseCalls(12, 12, 12);
        MISSION_INFORMATION info = MissionTest::Definition(c.type, "MISSILES", "10");
        CloseCallObjective dealt(&info);
        dealt.Update();
        dealt.Update();
        EXPECT_FALSE(dealt.IsComplete()) << c.type << " in task " << c.task;
        EXPECT_EQ(dealt.GetCount(), 0) << c.type << " in task " << c.task;
        // The next run's player starts at 0 and its first near miss is the mission's first.
        SetTask(2);
        m_player.SetCloseCalls(0, 0, 0);
        dealt.Update();
        m_player.SetCloseCalls(0, 0, 1);
        dealt.Update();
        EXPECT_EQ(dealt.GetCount(), 1) << c.type << " in task " << c.task;
    }
}

TEST_F(CoinMissions, ACloseCallMissionSwitchesItsHazardOnOnlyWhileUnfinished)
{
    // Two starters are loaded: a per-run close call on 'gates' needing 2, and a total on 'SPIKES',
    // which the test expects to map to kind -1.
    WriteMissionFiles("<Mission UNIQUE_ID='0' MISSION_HASH='CLOSE_CALL' Param1='gates' Param2='2' STARTER='YES'/>"
                      "<Mission UNIQUE_ID='1' MISSION_HASH='CLOSE_CALL_TOTAL' Param1='SPIKES' Param2='1' STARTER='YES'/>",
                      "");
    MissionManager manager;
    // The objectives raise the flags of the one manager the hazards ask.
    MissionManager* hazards = MissionManager::GetInstance();
    m_player.SetCloseCalls(0, 0, 0);
    // Each round updates the singleton first and then the local manager, whose objectives raise
    // the flags.
    hazards->Update();
    manager.Update();
    // Kind 3 belongs to the 'gates' starter. The -1 hazard raises no flag.
    EXPECT_TRUE(hazards->IsCloseCallActive(3));
    EXPECT_FALSE(hazards->IsCloseCallActive(4));
    EXPECT_FALSE(hazards->IsCloseCallActive(5));
    const CloseCallObjective* unknown = dynamic_cast<CloseCallObjective*>(manager.GetObjective(1));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->GetHazardKind(), -1);
    // With counts 2, 5 and 5 the 'gates' starter reaches its target of 2 and completes.
    m_player.SetCloseCalls(2, 5, 5);
    manager.Update();
    EXPECT_TRUE(manager.GetObjective(0)->IsComplete());
    EXPECT_EQ(unknown->GetCount(), 0) << "a hazard of no kind never counts";
    hazards->Update();
    manager.Update();
    // Once its objective is complete, kind 3 is no longer raised.
    EXPECT_FALSE(hazards->IsCloseCallActive(3));
}

TEST_F(CoinMissions, SavingThenLoadingGivesTheSameCountsAndText)
{
    MISSION_INFORMATION coins = MissionTest::Definition("COINS_COLLECT_TOTAL", "1500", "", "COINS_RUN", true);
    MISSION_INFORMATION calls = MissionTest::Definition("CLOSE_CALL", "LASERS", "3", "CLOSE_GATES", true);
    CoinObjective coin(&coins);
    CloseCallObjective call(&calls);
    // 266 coins against 1500 leave 1500 - 266 = 1234, the '1,234 to go' checked after loading.
    game_work.SetCoinCount(266);
    coin.Update();
    // One near miss on LASERS leaves 3 - 1 = 2 to go.
    m_player.SetCloseCalls(0, 1, 0);
    call.Update();
    struct Case
    {
        MissionObjective* saved;
        MissionObjective* fresh;
        const char* file;
    };
    // Fresh objectives built from the same definitions receive the loaded records.
    CoinObjective coinLoaded(&coins);
    CloseCallObjective callLoaded(&calls);
    const Case cases[] = {{&coin, &coinLoaded, "coin_mission.dat"}, {&call, &callLoaded, "close_call_mission.dat"}};
    for (const Case& c : cases)
    {
        const std::vector<u8> bytes = SavedBytes(*c.saved, c.file);
        // Each record is 45 bytes: the 16 added bytes on top of a 29-byte common part.
        EXPECT_EQ(bytes.size(), 45u) << c.file;
        ASSERT_TRUE(SpriteTest::LoadRecord(c.file, *c.fresh)) << c.file;
        EXPECT_EQ(c.fresh->GetRemaining(), c.saved->GetRemaining()) << c.file;
        EXPECT_STREQ(c.fresh->GetDisplayText(), c.saved->GetDisplayText()) << c.file;
        // Cuts inside the common part (20), at its end (29) and one byte short of the whole record
        // (44) must all fail to load.
        for (size_t cut : {size_t(20), size_t(29), size_t(44)})
        {
            ASSERT_TRUE(SpriteTest::WriteRecordBytes("short_mission.dat", bytes, cut));
            EXPECT_FALSE(SpriteTest::LoadRecord("short_mission.dat", *c.fresh)) << c.file << ' ' << cut;
        }
    }
    EXPECT_STREQ(coinLoaded.GetDisplayText(), "Collect 1,500 coins in one run 1,234 to go");
    EXPECT_STREQ(callLoaded.GetDisplayText(), "Pass 3 zappers closely 2 to go");
}
