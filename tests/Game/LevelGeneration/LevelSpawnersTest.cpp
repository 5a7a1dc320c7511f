// The level's spawners: the run's opening of coins and three zappers at fixed gaps, the
// weighted choice with inclusive bounds, coins laid from a pattern with their groups, gem and
// start frames, forced coins, the vehicle-due rule, zappers made during the off period, laser
// sets and the spawns they hold back, the spawn line moved for a streak, the pacing
// decision made at every scheduling, and the extras between spawns: slot tokens forced
// once overdue or by chance within a band's cap, the chances drawn, and the boost rings' plan.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/Coin.h"
#include "Game/Actors/Lazer.h"
#include "Game/Actors/Obstacle.h"
#include "Game/Actors/SlotToken.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/CoinGroupManager.h"
#include "Game/LevelGeneration/CoinManager.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Vehicles/Vehicle.h"
#include "tests/Game/LevelGeneration/LevelTestSupport.h"
#include "tests/Support/ActorSupport.h"
#include "tests/Support/VehicleSupport.h"

namespace
{
    struct SpawnerCoinFields : Coin
    {
        static constexpr auto isGem = &SpawnerCoinFields::m_isGem;
        static constexpr auto frame = &SpawnerCoinFields::m_frame;
    };

    class SpawnerFlyer : public Player
    {
    public:
        ~SpawnerFlyer() override { Ride(false); }
        void Boost(float seconds) { m_boostTime = seconds; }
        // A vehicle that stands still, as the player holds one while riding.
        void Ride(bool riding)
        {
            delete m_vehicle;
            m_vehicle = riding ? new SupportVehicle() : nullptr;
        }
    };

    // A seed whose first 31-bit draw leaves r modulo total.
    u32 SpawnerSeedFor(unsigned long r, unsigned long total)
    {
        for (u32 seed = 1;; ++seed)
        {
            MersenneTwister mt(seed);
            if (static_cast<unsigned long>(mt.genrand_int31()) % total == r)
                return seed;
        }
    }

    class LevelSpawnersTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSupportActors();
            ActorManager::Instance()->Clear();
            Game::GetInstance();
            game_work.pPlayer = nullptr;
            m_orb = SpriteTest::RegisterTexture("ls/orb.tex", 128, 128);
            Obstacle::pOrbYellow = m_orb;
            Obstacle::pOrbBlue = m_orb;
            SpriteTest::WriteAsset("xml/ls_grid.txt", "111...111\n111...1.1\n");
            SpriteTest::WriteAsset("xml/ls_coins.xml", "<c><coin_pattern_file><probability value='10'/>"
                                                       "<TopWeight value='100'/>"
                                                       "<coin_pattern filename='xml/ls_grid.txt'>"
                                                       "<probability value='1'/></coin_pattern>"
                                                       "</coin_pattern_file></c>");
            SpriteTest::WriteAsset("xml/ls_zappers.xml",
                                   "<z><obstacle_pattern_file><probability value='10'/>"
                                   "<obstacle_pattern><minScale value='96'/><maxScale value='160'/>"
                                   "<probability value='10'/></obstacle_pattern>"
                                   "</obstacle_pattern_file></z>");
            LoadPacing("");
        }
        void TearDown() override
        {
            ActorManager::Instance()->Clear();
            LevelPacingSystem::GetInstance()->UnloadContent();
            CoinManager::allCoinPatterns.clear();
            CoinGroupManager::GetInstance()->Clear();
            PerkSystemManager::GetInstance()->SetPerkInSlot(0, 0);
            Obstacle::UnloadContent();
            game_work.pPlayer = nullptr;
            Settings::SPAWN_COIN_PROB = Settings::SPAWN_LASER_PROB = Settings::SPAWN_MISSILE_PROB = 0.0f;
            Settings::SPAWN_GATE_PROB = Settings::SPAWN_VEHICLE_DIST = Settings::VEHICLE_EXCLUSION_DISTANCE = 0.0f;
            Settings::START_MIN_SPAWN_INTERVAL = Settings::START_MAX_SPAWN_INTERVAL = 0.0f;
            Settings::MIN_SPAWN_INTERVAL = Settings::MAX_SPAWN_INTERVAL = 0.0f;
            for (const char* file :
                 {"xml/levelpacing.xml", "xml/ls_coins.xml", "xml/ls_zappers.xml", "xml/ls_grid.txt", "xml/ls_lasers.xml"})
                SpriteTest::RemoveAsset(file);
        }

        // The Default set with the coin and zapper tables, and the streaks given.
        void LoadPacing(const std::string& streaks)
        {
            SpriteTest::WriteAsset("xml/levelpacing.xml",
                                   "<p><level_sequencing><Default>"
                                   "<setting name='MIN_SPAWN_INTERVAL' value='300'/>"
                                   "<setting name='MAX_SPAWN_INTERVAL' value='500'/>"
                                   "<File type='COINS' filename='ls_coins.xml'/>"
                                   "<File type='GATES' filename='ls_zappers.xml'/></Default>" +
                                       streaks + "</level_sequencing></p>");
            LevelPacingSystem* pacing = LevelPacingSystem::GetInstance();
            pacing->UnloadContent();
            ASSERT_TRUE(pacing->LoadContent());
            pacing->Reset();
        }

        // Lays the level's first room, as a run does before its opening.
        void StartRun()
        {
            m_parts.Image("textures/ls/in.tex", 256, 320);
            m_parts.Image("textures/ls/floor.tex", 256, 96);
            const std::string body = LevelTest::Chunk("transitionIn='true'", "ls/in.tex", 256, 0, 256) +
                                     LevelTest::Chunk("type='1' probability='0'", "ls/floor.tex", 256, 0, 256);
            LevelTest::Parts::Room("ls_a.xml", LevelTest::RoomFile("chunkMaxSize='100000' type='0'", body));
            m_parts.Load({{"ls_a.xml", "5"}});
            LoadPacing("");
            Settings::MAX_MENU_WORKERS = 0.0f;
            m_parts.level->Load(*Game::GetInstance());
        }

        // Moves the spawn line onto the next spawn and runs the spawner once.
        void FireNext()
        {
            Level* level = m_parts.level;
            level->SetSpawnCursor(_Vector2<float>(level->GetNextSpawnX(), 0.0f));
            level->UpdateEntities(*Game::GetInstance());
        }

        // Fires the next spawn and passes its end, so the one after is chosen.
        void PassSpawn()
        {
            FireNext();
            Level* level = m_parts.level;
            if (!level->IsSpawnPending())
                return;
            level->SetSpawnCursor(_Vector2<float>(level->GetSpawnClearX(), 0.0f));
            level->UpdateEntities(*Game::GetInstance());
        }

        // The next spawn a zapper, by the weights alone (a coin weight of 0 still takes a
        // draw of 0).
        void ChooseZapper()
        {
            Settings::SPAWN_COIN_PROB = Settings::SPAWN_LASER_PROB = Settings::SPAWN_MISSILE_PROB = 0.0f;
            Settings::SPAWN_GATE_PROB = 10.0f;
            MathHelper::mt.init_genrand(SpawnerSeedFor(5, 10));
            m_parts.level->SetupNextSpawner(*Game::GetInstance());
            ASSERT_EQ(m_parts.level->GetSpawnType(), 4);
        }

        static std::vector<Actor*> Live(long type) { return LiveActors(type); }

        LevelTest::Parts m_parts;
        Ombrel::Texture2DPtr m_orb;
    };
}

TEST_F(LevelSpawnersTest, TheRunOpensWithCoinsThenThreeZappersAtTheirHeightsSpacedByTheLongestGap)
{
    StartRun();
    Level* level = m_parts.level;
    ASSERT_TRUE(level->IsTutorial());
    ASSERT_EQ(level->GetSpawnType(), 1);
    const float heights[] = {80.0f, -80.0f, 0.0f};
    std::vector<int> kinds;
    for (int spawn = 0; spawn < 4; ++spawn)
    {
        SCOPED_TRACE(spawn);
        kinds.push_back(level->GetSpawnType());
        const size_t zappers = Live(3).size();
        FireNext();
        if (spawn == 0)
        {
            // The coins, centred: rows 2, so the top row at 16; pending until their end.
            ASSERT_EQ(Live(6).size(), 11u);
            EXPECT_FLOAT_EQ(Live(6).front()->GetPosition().y, 16.0f);
            EXPECT_TRUE(level->IsSpawnPending());
            level->SetSpawnCursor(_Vector2<float>(level->GetSpawnClearX(), 0.0f));
            level->UpdateEntities(*Game::GetInstance());
        }
        else
        {
            ASSERT_EQ(Live(3).size(), zappers + 1);
            Obstacle* zapper = static_cast<Obstacle*>(Live(3).back());
            EXPECT_FLOAT_EQ(zapper->GetPosition().y, heights[spawn - 1]);
            EXPECT_FLOAT_EQ(zapper->GetPosition().x, level->GetSpawnCursor().x);
        }
        EXPECT_FALSE(level->IsSpawnPending());
        // The opening's gaps are the longest; the one after its last spawn is drawn.
        if (spawn < 3)
        {
            EXPECT_FLOAT_EQ(level->GetNextSpawnX() - level->GetSpawnCursor().x, 500.0f);
        }
    }
    EXPECT_EQ(kinds, (std::vector<int>{1, 4, 4, 4}));
    EXPECT_FALSE(level->IsTutorial());
    for (Actor* zapper : Live(3))
    {
        _Vector2<float> top(0.0f, 0.0f), bottom(0.0f, 0.0f);
        static_cast<Obstacle*>(zapper)->GetEndPoints(&top, &bottom);
        EXPECT_FLOAT_EQ(top.y - bottom.y, 96.0f - 32.0f) << "96 long";
    }
}

TEST_F(LevelSpawnersTest, TheWeightedChoiceTakesInclusiveBoundsOverTruncatedWeights)
{
    struct Case
    {
        float coins, missiles, zappers;
        unsigned long r;
        bool boosted;
        int kind;
    } const cases[] = {
        {10.0f, 0.0f, 10.0f, 0, false, 1},  {10.0f, 0.0f, 10.0f, 10, false, 1},
        {10.0f, 0.0f, 10.0f, 11, false, 4}, {10.0f, 0.0f, 10.0f, 19, false, 4},
        {10.0f, 10.0f, 0.0f, 15, false, 2}, {10.0f, 10.0f, 0.0f, 15, true, 0},
        // Weights are truncated only in their sum: 10.9 + 9.9 draws from 20.
        {10.9f, 0.0f, 9.9f, 19, false, 4},
    };
    std::unique_ptr<SpawnerFlyer> flyer(new SpawnerFlyer());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.r);
        SCOPED_TRACE(c.boosted);
        Settings::SPAWN_COIN_PROB = c.coins;
        Settings::SPAWN_MISSILE_PROB = c.missiles;
        Settings::SPAWN_GATE_PROB = c.zappers;
        Settings::SPAWN_LASER_PROB = 5.0f;
        game_work.pPlayer = flyer.get();
        flyer->Boost(c.boosted ? 5.0f : 0.0f);
        // A boosted player allows no laser, so its weight drops out of the sum.
        const unsigned long total = static_cast<unsigned long>(c.coins + c.missiles + c.zappers) + (c.boosted ? 0 : 5);
        unsigned long r = c.r;
        // With lasers allowed their window follows the coins'.
        if (!c.boosted && r > static_cast<unsigned long>(c.coins))
            r += 5;
        MathHelper::mt.init_genrand(SpawnerSeedFor(r, total));
        m_parts.level->SetupNextSpawner(*Game::GetInstance());
        EXPECT_EQ(m_parts.level->GetSpawnType(), c.kind);
    }

    // Weights that truncate to nothing: nothing is spawned and nothing is drawn.
    game_work.pPlayer = nullptr;
    Settings::SPAWN_COIN_PROB = 0.5f;
    Settings::SPAWN_GATE_PROB = 0.4f;
    Settings::SPAWN_MISSILE_PROB = Settings::SPAWN_LASER_PROB = 0.0f;
    MathHelper::mt.init_genrand(77);
    m_parts.level->SetupNextSpawner(*Game::GetInstance());
    EXPECT_EQ(m_parts.level->GetSpawnType(), 0);
    MersenneTwister untouched(77);
    EXPECT_EQ(MathHelper::mt.genrand_int31(), untouched.genrand_int31());
}

TEST_F(LevelSpawnersTest, CoinsAreLaidFromThePatternWithTheirGroupGemAndWave)
{
    PerkSystemManager::GetInstance()->SetPerkInSlot(0, PerkSystemManager::PERK_COIN_MULTIPLIER);
    Level* level = m_parts.level;
    level->ForceCoins(1);
    ASSERT_EQ(level->GetSpawnType(), 1);
    ASSERT_NE(level->GetNextCoinPattern(), nullptr);
    const float x = level->GetNextSpawnX();
    // The height, the percentage, then the gem among the 11 coins, before any coin is made.
    MathHelper::mt.init_genrand(2024);
    MersenneTwister draws(2024);
    draws.genrand_int31();
    draws.genrand_int31();
    const size_t gem = static_cast<size_t>(draws.genrand_int31() % 11);
    FireNext();
    const std::vector<Actor*> coins = Live(6);
    ASSERT_EQ(coins.size(), 11u);
    // The top band: free 256 - 32, so the top row at 112 + 16; cells 16 apart.
    EXPECT_FLOAT_EQ(coins[0]->GetPosition().x, x);
    EXPECT_FLOAT_EQ(coins[0]->GetPosition().y, 128.0f);
    EXPECT_TRUE(static_cast<Coin*>(coins[gem])->*SpawnerCoinFields::isGem);
    // Group of 6 (registered, then the next id), group of 5 (not).
    const std::vector<CoinGroupManager::CoinGroup>& groups = CoinGroupManager::GetInstance()->GetGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].remaining, 6);
    EXPECT_EQ(static_cast<Coin*>(coins[0])->GetGroupID(), groups[0].id);
    EXPECT_EQ(static_cast<Coin*>(coins.back())->GetGroupID(), -1);
    EXPECT_EQ(CoinGroupManager::GetInstance()->GetCurrentGroupId(), groups[0].id + 1);
    // The pattern's width of 9 cells, and a quarter of the screen.
    EXPECT_FLOAT_EQ(level->GetSpawnClearX(), x + 16.0f * 9.0f + 120.0f);
    EXPECT_TRUE(level->IsSpawnPending());
    EXPECT_EQ(static_cast<Coin*>(coins[1])->*SpawnerCoinFields::frame, Level::CoinStartFrame(1.0f, 0.0f));
}

TEST(LevelCoinWave, NeighbouringCoinsStartTheirSpinAtShiftedFrames)
{
    struct Case
    {
        float cx, cy;
        int frame;
    } const cases[] = {{0, 0, 60}, {16, 0, 69}, {0, 10, 33}, {18, 0, 60}, {0, 1, 57}, {15, 18, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Level::CoinStartFrame(c.cx, c.cy), c.frame) << c.cx << "," << c.cy;
}

TEST_F(LevelSpawnersTest, AFirstTokenIsForcedPastItsDistanceThenOneAtTheLatestEveryThousand)
{
    Settings::SLOT_TOKEN_PROBABILITY = 0.0f;
    StartRun();
    Level* level = m_parts.level;
    const float first = level->GetLastSlotTokenDistance() + 1000.0f;
    ASSERT_GE(first, 200.0f);
    ASSERT_LT(first, 400.0f);
    // A scheduling at the last whole metre not past it, then at the first past it.
    const float below = std::floor(first) == first ? first : std::floor(first);
    level->MoveLevel(below * 10.0f);
    PassSpawn();
    EXPECT_TRUE(Live(14).empty());
    level->MoveLevel(10.0f);
    PassSpawn();
    ASSERT_EQ(Live(14).size(), 1u);
    // Half the shortest gap past where the next spawn is cleared; the height Init chose.
    const SlotToken* token = static_cast<SlotToken*>(Live(14).front());
    EXPECT_FLOAT_EQ(token->GetPosition().x, level->GetSpawnClearX() + 150.0f);
    EXPECT_EQ(token->GetBasePosition(), token->GetPosition());
    const float at = static_cast<float>(level->GetDistanceRan());
    EXPECT_EQ(level->GetLastSlotTokenDistance(), at);
    EXPECT_EQ(level->GetSlotTokensThisKilometre(), 1);
    // The next is forced 1000 on, not at 1000.
    level->MoveLevel(1000.0f * 10.0f);
    PassSpawn();
    EXPECT_EQ(Live(14).size(), 1u);
    level->MoveLevel(10.0f);
    PassSpawn();
    EXPECT_EQ(Live(14).size(), 2u);
    Settings::SLOT_TOKEN_PROBABILITY = 0.0f;
}

TEST_F(LevelSpawnersTest, AFullBandBlocksChanceTokensUntilAForcedOneLandsInALaterBand)
{
    std::unique_ptr<SpawnerFlyer> flyer(new SpawnerFlyer());
    game_work.pPlayer = flyer.get();
    StartRun();
    Level* level = m_parts.level;
    Settings::SLOT_TOKEN_PROBABILITY = 100.0f;
    // Distances in metres from the run's start; the first token is not due before 200.
    struct Step
    {
        float metres;
        bool boosted;
        int tokens;
        int band;
    } const steps[] = {
        {100.0f, false, 1, 1},   {100.0f, false, 2, 2},  {100.0f, false, 3, 3},
        // Full: no chance token, here or in the next band.
        {100.0f, false, 3, 3},   {1050.0f, false, 3, 3},
        // Overdue: forced, and the new band starts again from it.
        {1101.0f, false, 4, 1},
        // Boosted: no chance token; back on foot, chance tokens again.
        {1101.0f, true, 4, 1},   {1101.0f, false, 5, 2},
        // Overdue while boosted still comes, and starts its band again.
        {2102.0f, true, 6, 1},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.metres);
        SCOPED_TRACE(s.boosted);
        flyer->Boost(s.boosted ? 5.0f : 0.0f);
        level->MoveLevel(s.metres * 10.0f - level->GetTravel());
        PassSpawn();
        EXPECT_EQ(static_cast<int>(Live(14).size()), s.tokens);
        EXPECT_EQ(level->GetSlotTokensThisKilometre(), s.band);
    }

    // A kilometre length of 0 in the file makes the run one band, never a division by it.
    Settings::SLOT_LENGTH_OF_KILOMETER = 0.0f;
    flyer->Boost(0.0f);
    level->MoveLevel(3200.0f * 10.0f - level->GetTravel());
    PassSpawn();
    EXPECT_EQ(Live(14).size(), 7u);
    EXPECT_EQ(level->GetSlotTokensThisKilometre(), 2) << "no band change";
    Settings::SLOT_LENGTH_OF_KILOMETER = 1000.0f;
    Settings::SLOT_TOKEN_PROBABILITY = 0.0f;
    game_work.pPlayer = nullptr;
}

TEST_F(LevelSpawnersTest, TheTokenChanceIsDrawnOnlyWhenATokenMayComeAndThePigsOnEverySpawn)
{
    struct Case
    {
        const char* what;
        float cap;
        bool pigs;
        int extraDraws;
    } const cases[] = {
        {"band full", 0.0f, false, 0},
        {"band with room", 3.0f, false, 1},
        {"band full, the pig gadget", 0.0f, true, 1},
        {"band with room, the pig gadget", 3.0f, true, 2},
    };
    // The draws after one scheduling of the opening with no extra draw, one after another.
    std::vector<u32> stream;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Settings::SLOT_MAX_SLOTS_PER_KILOMETER = c.cap;
        PerkSystemManager::GetInstance()->SetPerkInSlot(0, c.pigs ? PerkSystemManager::PERK_FLYING_PIG : 0);
        ActorManager::Instance()->Clear();
        StartRun();
        MathHelper::mt.init_genrand(31);
        PassSpawn();
        EXPECT_TRUE(Live(14).empty());
        if (stream.empty())
            for (int i = 0; i < 3; ++i)
                stream.push_back(MathHelper::mt.genrand_int31());
        else
            EXPECT_EQ(MathHelper::mt.genrand_int31(), stream[c.extraDraws]);
    }
    Settings::SLOT_MAX_SLOTS_PER_KILOMETER = 3.0f;
}

TEST_F(LevelSpawnersTest, TheBoostMachinePlansItsNextRingFromWhereNoVehicleWasRidden)
{
    std::unique_ptr<SpawnerFlyer> flyer(new SpawnerFlyer());
    game_work.pPlayer = flyer.get();
    StartRun();
    PerkSystemManager::GetInstance()->SetPerkInSlot(0, PerkSystemManager::PERK_BOOST_MACHINE);
    Level* level = m_parts.level;
    const float first = Settings::BOOST_RING_SPAWN_DIST;
    EXPECT_EQ(first, Settings::BOOST_RING_FIRST_DIST);

    // Short of it: only the check distance moves on.
    level->MoveLevel(10.0f * 10.0f);
    PassSpawn();
    EXPECT_EQ(Settings::BOOST_RING_SPAWN_DIST, first);
    EXPECT_EQ(level->GetLastBoostRingCheckDistance(), 10.0f);

    // Riding: the metres ridden push it back.
    flyer->Ride(true);
    level->MoveLevel(50.0f * 10.0f);
    PassSpawn();
    EXPECT_EQ(Settings::BOOST_RING_SPAWN_DIST, first + 50.0f);
    EXPECT_EQ(level->GetLastBoostRingCheckDistance(), 60.0f);
    flyer->Ride(false);

    // A vehicle pickup about holds it back; past it and clear, the next comes 300 to 600 on.
    ActorManager::Instance()->Adopt(new SupportActor(11));
    level->MoveLevel(100.0f * 10.0f);
    PassSpawn();
    EXPECT_EQ(Settings::BOOST_RING_SPAWN_DIST, first + 50.0f);
    ActorManager::Instance()->Clear();
    PassSpawn();
    EXPECT_GE(Settings::BOOST_RING_SPAWN_DIST, 160.0f + 300.0f);
    EXPECT_LE(Settings::BOOST_RING_SPAWN_DIST, 160.0f + 600.0f);

    // While a generator exists the next is planned from here, whatever the distance.
    const float planned = Settings::BOOST_RING_SPAWN_DIST;
    ActorManager::Instance()->Adopt(new SupportActor(33));
    PassSpawn();
    EXPECT_NE(Settings::BOOST_RING_SPAWN_DIST, planned);
    EXPECT_GE(Settings::BOOST_RING_SPAWN_DIST, 160.0f + 300.0f);
    EXPECT_EQ(level->GetLastBoostRingCheckDistance(), 160.0f) << "not touched";
    game_work.pPlayer = nullptr;
}

TEST_F(LevelSpawnersTest, ForcedCoinsTakeTheComingSpawnsAndPendingOnesTheFollowing)
{
    Level* level = m_parts.level;
    level->ForceCoins(2);
    EXPECT_EQ(level->GetSpawnType(), 1);
    EXPECT_EQ(level->GetForcedCoinSpawns(), 1);
    FireNext();
    ASSERT_TRUE(level->IsSpawnPending());
    // Asked again while the coins are being passed: the count only.
    level->ForceCoins(2);
    EXPECT_EQ(level->GetForcedCoinSpawns(), 2);
    level->SetSpawnCursor(_Vector2<float>(level->GetSpawnClearX(), 0.0f));
    level->UpdateEntities(*Game::GetInstance());
    EXPECT_EQ(level->GetSpawnType(), 1);
    EXPECT_EQ(level->GetForcedCoinSpawns(), 1);
}

TEST_F(LevelSpawnersTest, ADueVehiclePickupIsTakenOrDroppedButNeverPostponed)
{
    Level* level = m_parts.level;
    // Past the opening: five spawns fired, 100 m into the run.
    for (int i = 0; i < 5; ++i)
        PassSpawn();
    ActorManager::Instance()->Clear();
    level->MoveLevel(1000.0f);
    struct Case
    {
        const char* what;
        bool pickupAbout;
        float exclusion;
        int kind;
    } const cases[] = {
        {"due", false, 0.0f, 5},
        {"a pickup about", true, 0.0f, 4},
        {"after a vehicle exploded", false, 100.0f, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.pickupAbout)
            ActorManager::Instance()->Adopt(new SupportActor(11));
        if (c.exclusion > 0.0f)
        {
            Settings::VEHICLE_EXCLUSION_DISTANCE = c.exclusion;
            level->DisableVehicles();
        }
        Settings::SPAWN_COIN_PROB = Settings::SPAWN_LASER_PROB = 0.0f;
        Settings::SPAWN_GATE_PROB = 10.0f;
        Settings::SPAWN_VEHICLE_DIST = 150.0f;
        MathHelper::mt.init_genrand(SpawnerSeedFor(5, 10));
        level->SetupNextSpawner(*Game::GetInstance());
        EXPECT_EQ(level->GetSpawnType(), c.kind);
        EXPECT_EQ(Settings::SPAWN_VEHICLE_DIST, 0.0f);
        ActorManager::Instance()->Clear();
    }

    // Taken, it stands at the spawn point.
    Settings::VEHICLE_EXCLUSION_DISTANCE = -1000.0f;
    level->DisableVehicles();
    Settings::SPAWN_VEHICLE_DIST = 150.0f;
    level->SetupNextSpawner(*Game::GetInstance());
    ASSERT_EQ(level->GetSpawnType(), 5);
    const float x = level->GetNextSpawnX();
    FireNext();
    ASSERT_EQ(Live(11).size(), 1u);
    EXPECT_EQ(Live(11).front()->GetPosition().x, x);
}

TEST_F(LevelSpawnersTest, ZappersOfTheOffPeriodComeSwitchedOff)
{
    Level* level = m_parts.level;
    for (float off : {0.0f, 1.0f})
    {
        SCOPED_TRACE(off);
        ChooseZapper();
        level->SetObstaclesSpawnOffDuration(off);
        FireNext();
        ASSERT_FALSE(Live(3).empty());
        EXPECT_EQ(static_cast<Obstacle*>(Live(3).back())->IsOn(), off == 0.0f);
        ActorManager::Instance()->Clear();
    }
}

TEST_F(LevelSpawnersTest, EverySchedulingIsAPacingDecisionAndAStreakMovesTheSpawnLine)
{
    LoadPacing("<Streak name='s' probability='100' minIntervalCount='3' maxIntervalCount='3'>"
               "<setting name='MIN_SPAWN_INTERVAL' value='50'/><setting name='MAX_SPAWN_INTERVAL' value='50'/>"
               "<File type='GATES' filename='ls_zappers.xml'/></Streak>");
    Level* level = m_parts.level;
    ChooseZapper();
    FireNext();
    EXPECT_EQ(LevelPacingSystem::GetInstance()->GetCurrentManager(), 1u);
    // The zapper's pattern bounds were put back before the streak's were drawn from.
    EXPECT_FLOAT_EQ(level->GetNextSpawnX() - level->GetSpawnCursor().x, 50.0f);
    EXPECT_FLOAT_EQ(Settings::MIN_SPAWN_INTERVAL, 300.0f);

    level->SetOffset(_Vector2<float>(-1000.0f, 0.0f));
    level->StreakResetObjSpawnPos();
    EXPECT_FLOAT_EQ(level->GetSpawnCursor().x, 2.0f * 480.0f + 1000.0f);
}

TEST_F(LevelSpawnersTest, ALaserSetComesWholeAtTheSpawnPointAndHoldsBackTheNextSpawnUntilItEnds)
{
    // Laser 1 has no positions: the pattern counts 2, and the set is lasers 0 and 1.
    SpriteTest::WriteAsset("xml/ls_lasers.xml", "<l><lazer_pattern_file><probability value='10'/>"
                                                "<lazer_pattern patternTime='600'><probability value='1'/>"
                                                "<lazer onInterval='60' offInterval='60'>"
                                                "<position y='10' transitionTime='0' holdTime='60'/></lazer>"
                                                "<lazer onInterval='60' offInterval='60'/>"
                                                "<lazer onInterval='60' offInterval='60'>"
                                                "<position y='30' transitionTime='0' holdTime='60'/></lazer>"
                                                "</lazer_pattern></lazer_pattern_file></l>");
    SpriteTest::WriteAsset("xml/levelpacing.xml", "<p><level_sequencing><Default>"
                                                  "<setting name='MIN_SPAWN_INTERVAL' value='300'/>"
                                                  "<setting name='MAX_SPAWN_INTERVAL' value='500'/>"
                                                  "<File type='LASER' filename='ls_lasers.xml'/></Default>"
                                                  "</level_sequencing></p>");
    LevelPacingSystem* pacing = LevelPacingSystem::GetInstance();
    pacing->UnloadContent();
    ASSERT_TRUE(pacing->LoadContent());
    pacing->Reset();
    Level* level = m_parts.level;
    std::unique_ptr<SpawnerFlyer> flyer(new SpawnerFlyer());
    game_work.pPlayer = flyer.get();

    for (bool boosted : {true, false})
    {
        SCOPED_TRACE(boosted);
        ActorManager::Instance()->Clear();
        Settings::SPAWN_COIN_PROB = Settings::SPAWN_MISSILE_PROB = Settings::SPAWN_GATE_PROB = 0.0f;
        Settings::SPAWN_LASER_PROB = 10.0f;
        flyer->Boost(0.0f);
        MathHelper::mt.init_genrand(SpawnerSeedFor(5, 10));
        level->SetupNextSpawner(*Game::GetInstance());
        ASSERT_EQ(level->GetSpawnType(), 3);
        // Boosted when the set fires: it places nothing.
        flyer->Boost(boosted ? 5.0f : 0.0f);
        const float spawnX = level->GetNextSpawnX();
        FireNext();
        const std::vector<Actor*> lasers = Live(4);
        if (boosted)
        {
            EXPECT_TRUE(lasers.empty());
            continue;
        }
        ASSERT_EQ(lasers.size(), 2u);
        for (size_t i = 0; i < lasers.size(); ++i)
        {
            const Lazer* laser = static_cast<Lazer*>(lasers[i]);
            EXPECT_EQ(laser->GetDisplayDistance(), spawnX) << i;
            EXPECT_TRUE(laser->IsActive()) << i;
        }
        EXPECT_FLOAT_EQ(lasers[0]->GetPosition().y, 10.0f);
        EXPECT_FLOAT_EQ(lasers[1]->GetPosition().y, 0.0f);

        // While one laser is active the spawn line passes the next point and nothing fires.
        const float next = level->GetNextSpawnX();
        level->SetupNextSpawner(*Game::GetInstance());
        EXPECT_NE(level->GetSpawnType(), 3) << "no laser set while one plays";
        lasers[0]->Kill();
        FireNext();
        EXPECT_FALSE(level->IsSpawnPending());
        EXPECT_EQ(level->GetNextSpawnX(), next);

        // The last one ends: the next spawn fires at once, short of its point, and the one
        // after is scheduled from the spawn line.
        lasers[1]->Kill();
        const float line = next - 200.0f;
        level->SetSpawnCursor(_Vector2<float>(line, 0.0f));
        level->UpdateEntities(*Game::GetInstance());
        EXPECT_GE(level->GetNextSpawnX() - line, 300.0f);
        EXPECT_LE(level->GetNextSpawnX() - line, 500.0f);
    }
    game_work.pPlayer = nullptr;
}
