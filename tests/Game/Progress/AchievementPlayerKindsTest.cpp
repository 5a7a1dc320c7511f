// The kinds that read the player: the vehicle it rides and the vorizuv it wears, a run that
// never leaves the floor, coins collected while dead, and the free tokens it lets pass.

#include <gtest/gtest.h>

#include "Game/Actors/FlyingPig.h"
#include "Game/Actors/Missile.h"
#include "Game/Actors/SlotToken.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/PerkSystemManager.h"
#include "tests/Game/Progress/AchievementTestSupport.h"
#include "tests/Support/VehicleSupport.h"

using AchievementTest::Frame;

namespace
{
    // Task values the tests hand to Play and SetTask: 2 while a run is in play, 5 at the results
    // screen.
    const long PLAYER_KINDS_PLAY = 2;
    const long PLAYER_KINDS_RESULTS = 5;

    // A player who rides a vehicle of the given name, or none.
    class AchievementRider : public Player
    {
    public:
        using Player::m_anim;
        using Player::m_state;
        ~AchievementRider() override { Ride(nullptr); }
        // Replaces any current vehicle: null leaves the player without one, while an empty name
        // still builds a vehicle named "". The name is copied into m_info, cut to its buffer, and
        // the vehicle is built from a pointer to m_info, which lives as long as the rider.
        void Ride(const char* name)
        {
            delete m_vehicle;
            m_vehicle = nullptr;
            if (!name)
                return;
            std::snprintf(m_info.vehicleName, sizeof m_info.vehicleName, "%s", name);
            m_vehicle = new SupportVehicle(&m_info);
        }

    private:
        VehicleInfo m_info;
    };

    class AchievementPlayerKinds : public AchievementTest::Fixture
    {
    protected:
        // Each test gets a fresh rider installed as the game's player; TearDown clears
        // game_work.pPlayer before deleting it so the global never points at a freed player.
        void SetUp() override
        {
            AchievementTest::Fixture::SetUp();
            m_rider = new AchievementRider();
            game_work.pPlayer = m_rider;
        }
        void TearDown() override
        {
            game_work.pPlayer = nullptr;
            delete m_rider;
            AchievementTest::Fixture::TearDown();
        }
        AchievementRider* m_rider = nullptr;
    };
}

TEST_F(AchievementPlayerKinds, StartingInAVehicleCountsFromOneToFortyNineMetres)
{
    struct Case
    {
        const char* ridden;
        int distance;
        bool unlocks;
    } const cases[] = {
        {"Mech", 0, false},  {"Mech", 1, true},   {"Mech", 49, true}, {"Mech", 50, false},
        {"mech", 10, true},  {"Bird", 10, false}, {"", 10, false},    {nullptr, 10, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.ridden ? c.ridden : "(none)") + " " + std::to_string(c.distance));
        // Redefining resets the achievement for each case, so one case's unlock does not carry
        // into the next. The cases show the run's distance must lie from 1 to 49 metres, the
        // vehicle name matches whatever its letter case, and an empty name or no vehicle never
        // unlocks.
        Define(Element("START_IN_VEHICLE", "START", 1, "subtype2='Mech'"));
        m_rider->Ride(c.ridden);
        // Any task: the run's distance is what counts.
        Play({{PLAYER_KINDS_RESULTS, c.distance, nullptr, c.unlocks}});
    }
    // With no player at all the same run unlocks nothing.
    game_work.pPlayer = nullptr;
    Define(Element("START_IN_VEHICLE", "START", 1, "subtype2='Mech'"));
    Play({{PLAYER_KINDS_PLAY, 10, nullptr, false}});
}

TEST_F(AchievementPlayerKinds, TheVorizuvWornWithTheVehicleRidden)
{
    struct Case
    {
        const char* vorizuv;
        const char* ridden;
        bool unlocks;
    } const cases[] = {
        {"VORIZUV_RAINBOW", "Dragon", true},
        {"VORIZUV_RAINBOW", "Bird", false},
        {"VORIZUV_STEAM", "Dragon", false},
        {"VORIZUV_RAINBOW", nullptr, false},
        {"VORIZUV_RAINBOW", "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        // The definition names the vorizuv and the vehicle in another letter case than the
        // player's, yet the first case unlocks; both must match, and an empty or missing vehicle
        // fails.
        Define(Element("VORIZUV_WITH_VEHICLE", "WITH", 1, "subtype='vorizuv_rainbow' subtype2='DRAGON'"));
        m_rider->GetWeaponInfo()->ClothingVorizuv = StringHash(c.vorizuv);
        m_rider->Ride(c.ridden);
        Play({{PLAYER_KINDS_RESULTS, 0, nullptr, c.unlocks}});
    }
}

TEST_F(AchievementPlayerKinds, AStreakOfRunsThatNeverLeaveTheFloor)
{
    Define(Element("DEVELOPER", "FLOOR", 2, "subtype='FLOOR_STREAK'"));
    DeveloperAchievement* floor = static_cast<DeveloperAchievement*>(At(0));
    // Returns a frame callback that puts the rider in the given state and animation before that
    // frame's update.
    auto state = [this](s32 s, s32 anim) {
        return [this, s, anim] {
            m_rider->m_state = s;
            m_rider->m_anim = anim;
        };
    };
    // The intro and running count as the floor; one flight breaks the streak at the death.
    Play({{PLAYER_KINDS_PLAY, 0, state(Player::STATE_INTRO, 3), false},
          {PLAYER_KINDS_PLAY, 0, state(Player::STATE_VORIZUV, 0), false},
          {PLAYER_KINDS_PLAY, 0, state(Player::STATE_DEATH_BOUNCE, 0), false},
          {PLAYER_KINDS_PLAY, 0, state(Player::STATE_DEAD, 0), false}});
    // The first run, never flown, ends with a streak of 1 of the total 2.
    EXPECT_EQ(floor->GetCount(), 1);
    Play({{PLAYER_KINDS_RESULTS, 0, nullptr, false},
          {PLAYER_KINDS_PLAY, 0, state(Player::STATE_VORIZUV, 2), false},
          {PLAYER_KINDS_PLAY, 0, state(Player::STATE_VORIZUV, 0), false},
          {PLAYER_KINDS_PLAY, 0, state(Player::STATE_DEATH_BOUNCE, 0), false}});
    // The frame with animation 2 in STATE_VORIZUV is the only difference from the first run, and
    // this run's death resets the streak to 0.
    EXPECT_EQ(floor->GetCount(), 0);
    // Two clean runs after it, each begun from the results screen, raise the streak to 1 and then
    // 2, which unlocks at the second death bounce.
    Play({{PLAYER_KINDS_RESULTS, 0, nullptr, false},
          {PLAYER_KINDS_PLAY, 0, state(Player::STATE_VORIZUV, 0), false},
          {PLAYER_KINDS_PLAY, 0, state(Player::STATE_DEATH_BOUNCE, 0), false},
          {PLAYER_KINDS_RESULTS, 0, nullptr, false},
          {PLAYER_KINDS_PLAY, 0, state(Player::STATE_VORIZUV, 0), false},
          {PLAYER_KINDS_PLAY, 0, state(Player::STATE_DEATH_BOUNCE, 0), true}});
}

TEST_F(AchievementPlayerKinds, CoinsCountOnlyWhileThePlayerIsDead)
{
    Define(Element("COINS", "DEAD_COINS", 10, "subtype='dead'"));
    CoinAchievement* coins = static_cast<CoinAchievement*>(At(0));
    auto run = [this](u32 count, s32 s) {
        return [this, count, s] {
            game_work.SetCoinCount(count);
            m_rider->m_state = s;
        };
    };
    // While dead or bouncing only rises in the coin count add: 50 to 50 adds none, 50 to 54 adds
    // 4, 54 to 57 adds 3, for 7 of the total 10.
    Play({{PLAYER_KINDS_PLAY, 0, run(50, Player::STATE_VORIZUV), false},
          {PLAYER_KINDS_PLAY, 0, run(50, Player::STATE_DEATH_BOUNCE), false},
          {PLAYER_KINDS_PLAY, 0, run(54, Player::STATE_DEATH_BOUNCE), false},
          {PLAYER_KINDS_PLAY, 0, run(57, Player::STATE_DEAD), false},
          // Credited at the results screen and the next run's count: not collected dead.
          {PLAYER_KINDS_RESULTS, 0, run(0, Player::STATE_DEAD), false},
          {PLAYER_KINDS_PLAY, 0, run(20, Player::STATE_VORIZUV), false}});
    EXPECT_EQ(coins->GetCount(), 7);
    EXPECT_FLOAT_EQ(coins->GetProgressPercent(), 70.0f);
    // The count already at 20 adds nothing; 20 to 23 adds 3 and reaches 10.
    Play({{PLAYER_KINDS_PLAY, 0, run(20, Player::STATE_DEAD), false}, {PLAYER_KINDS_PLAY, 0, run(23, Player::STATE_DEAD), true}});
}

TEST_F(AchievementPlayerKinds, AFreeTokenPassedBehindThePlayerCountsTheRunOnce)
{
    m_rider->SetPosition(_Vector2<float>(-150.0f, -120.0f));
    GameRect rect;
    m_rider->SetupPlayerRectangle(&rect, nullptr, false);
    // The token x in level terms at which a token counts: 16 left of the player's rectangle, less
    // the level offset; one unit to the right no longer counts.
    const float behind = static_cast<float>(rect.GetLeft()) - 16.0f - m_level.GetOffset().x;
    // Each token goes to the actor manager, which the test clears between cases and at the end.
    auto token = [](float x, bool free) {
        SlotToken* t = static_cast<SlotToken*>(ActorManager::Instance()->Adopt(new SlotToken()));
        t->SetPosition(_Vector2<float>(x, 0.0f));
        if (free)
            t->GiveFreeToken();
        return t;
    };
    struct Case
    {
        bool gadget, free;
        float x;
        s32 count;
    } const cases[] = {
        {true, true, 0.0f, 1},
        {true, true, 1.0f, 0},
        {true, false, 0.0f, 0},
        {false, true, 0.0f, 0},
    };
    // Only a free token behind the player with the gadget equipped counts; any one condition
    // missing leaves the count at 0.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        ActorManager::Instance()->Clear();
        // Equips the gadget or empties the slot, then updates the perks so the frames below run
        // with that equip.
        Ombrel::InventoryManager::GetInstance()->EquipItem(c.gadget ? "PERK_BONUS_SLOT01" : "EMPTY", "PERK_SLOT_1");
        PerkSystemManager::GetInstance()->UpdatePerks();
        Define(Element("MISS_FREE_TOKEN", "MISSED", 2));
        token(behind + c.x, c.free);
        SetTask(PLAYER_KINDS_PLAY);
        Updates(3);
        EXPECT_EQ(static_cast<CoinAchievement*>(At(0))->GetCount(), c.count);
    }
    // Two runs with a missed token reach the total; a second token in the same run adds nothing.
    ActorManager::Instance()->Clear();
    Ombrel::InventoryManager::GetInstance()->EquipItem("PERK_BONUS_SLOT01", "PERK_SLOT_1");
    PerkSystemManager::GetInstance()->UpdatePerks();
    Define(Element("MISS_FREE_TOKEN", "MISSED", 2));
    token(behind, true);
    // A second free token further behind in the same run leaves the count at 1.
    Play({{PLAYER_KINDS_PLAY, 0, nullptr, false}, {PLAYER_KINDS_PLAY, 0, [&] { token(behind - 5.0f, true); }, false}});
    EXPECT_EQ(static_cast<CoinAchievement*>(At(0))->GetCount(), 1);
    // After the results screen the token still behind the player counts for the new run, reaching
    // the total of 2.
    Play({{PLAYER_KINDS_RESULTS, 0, nullptr, false}, {PLAYER_KINDS_PLAY, 0, nullptr, true}});
    // Restores an empty slot so later tests do not start with the gadget equipped.
    ActorManager::Instance()->Clear();
    Ombrel::InventoryManager::GetInstance()->EquipItem("EMPTY", "PERK_SLOT_1");
    PerkSystemManager::GetInstance()->UpdatePerks();
}

TEST_F(AchievementPlayerKinds, PigsCountWhenAMissileSmashesThem)
{
    Define(Element("CRACKLING", "PIGS", 2));
    FlyingPigAchievement* pigs = static_cast<FlyingPigAchievement*>(At(0));
    Game& game = *Game::GetInstance();
    std::vector<FlyingPig*> live;
    // Adopts a new pig and has it collide with the given actor, keeping it for pigsUpdate.
    auto smash = [&live, &game](Actor* by) {
        FlyingPig* pig = static_cast<FlyingPig*>(ActorManager::Instance()->Adopt(new FlyingPig()));
        pig->CollisionResponse(game, by);
        live.push_back(pig);
    };
    // The pigs' own update, before the achievements', remembers the smash.
    auto pigsUpdate = [&live, &game] {
        for (FlyingPig* pig : live)
            pig->Update(game);
    };
    Missile missile;
    SupportActor laser(4);
    // The laser's smash does not count and the missile's does, so one frame gives 1.
    smash(&laser);
    smash(&missile);
    Updates();
    EXPECT_EQ(pigs->GetCount(), 1);
    pigsUpdate();
    Updates();
    EXPECT_EQ(pigs->GetCount(), 1) << "counted once";
    // Two in one frame: the one that reaches the total unlocks, once.
    smash(&missile);
    smash(&missile);
    Updates();
    EXPECT_EQ(pigs->GetCount(), 2);
    EXPECT_TRUE(pigs->IsUnlocked());
    EXPECT_EQ(Banners(), 1u);
    ActorManager::Instance()->Clear();
}
