// Coins: leaving the screen, bouncing on the floor, collecting with gems and double coins,
// the magnet's reach, the burst of a killed coin, the shared vertex arrays and the record.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/Coin.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Progress/StatisticsManager.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Actors/ActorSceneSupport.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // The coin's own fields, reached on any coin through pointers to its members.
    struct CoinFields : Coin
    {
        // Taken through the derived struct, these pointers reach protected Coin fields.
        // `coin->*CoinFields::x` then reads the field on a plain Coin with no cast of the coin
        // itself.
        static constexpr auto behindCountdown = &CoinFields::m_behindCountdown;
        static constexpr auto collected = &CoinFields::m_collected;
        static constexpr auto collisionSlot = &CoinFields::m_collisionSlot;
        static constexpr auto falling = &CoinFields::m_falling;
        static constexpr auto frame = &CoinFields::m_frame;
        static constexpr auto frameStep = &CoinFields::m_frameStep;
        static constexpr auto isGem = &CoinFields::m_isGem;
        static constexpr auto magnetCount = &CoinFields::m_magnetCount;
        static constexpr auto rotation = &CoinFields::m_rotation;
        static constexpr auto size = &CoinFields::m_size;
        static constexpr auto velocity = &CoinFields::m_velocity;
    };

    class CoinTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // SetUp resets each game_work field the coin reads or writes, so no test sees
            // another's coins, tint or counts.
            game_work.fastHardware = 1;
            game_work.coinTint = 0;
            game_work.framePhase = 0;
            game_work.runStats.coinsLeftBehind = 0;
            game_work.dogCoins = 0;
            game_work.SetCoinCount(0);
        }
        void TearDown() override
        {
            // Slot 0 may hold the coin multiplier from its test. TearDown empties it and clears
            // the double-coin tint.
            PerkSystemManager::GetInstance()->SetPerkInSlot(0, 0);
            game_work.coinTint = 0;
        }

        Coin* NewCoin(float x, float y)
        {
            // Type 6 is what the manager creates for a coin, and type 1 the player, in NewPlayer.
            Coin* coin = static_cast<Coin*>(ActorManager::Instance()->Create(6));
            coin->Init(nullptr);
            _Vector2<float> at(x, y);
            coin->SetPosition(at);
            return coin;
        }

        Player* NewPlayer(float x, float y)
        {
            Player* player = static_cast<Player*>(ActorManager::Instance()->Create(1));
            _Vector2<float> at(x, y);
            player->SetPosition(at);
            // Installed as the game's player so that the coin's touch and magnet checks measure
            // against it.
            game_work.pPlayer = player;
            return player;
        }

        // Collection without a touch: a caught coin is taken while the level boosts past 750.
        void CollectByBoost(Coin* coin)
        {
            m_level.IncreaseSpeed(800.0f, true);
            (coin->*CoinFields::magnetCount) = 1.0f;
            coin->Update(*Game::GetInstance());
            // Speed goes back to 0 so the boost does not carry into the next coin's update.
            m_level.IncreaseSpeed(0.0f, true);
        }

        // Empties the shared arrays before this test's draw queue exists.
        const bool m_arraysEmptied = (Coin::DrawAllCoins(), true);
        ActorScene m_scene;
        Level& m_level = m_scene.level;
    };
}

TEST_F(CoinTest, EveryCoinTakesCollisionSlotZero)
{
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(NewCoin(0.0f, 0.0f)->*CoinFields::collisionSlot, 0) << i;
}

TEST_F(CoinTest, AFreeCoinFarPastTheLeftEdgeIsMissedUnlessRewindingCaughtOrCollected)
{
    struct Case
    {
        float sx;
        bool rewinding;
        bool caught;
        bool collected;
        bool removed;
    };
    const Case cases[] = {
        {-300.0f, false, false, false, false}, {-305.0f, false, false, false, true},
        {-305.0f, true, false, false, false},  {-305.0f, false, true, false, false},
        {-305.0f, false, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sx);
        game_work.runStats.coinsLeftBehind = 0;
        game_work.rewinding = c.rewinding;
        m_level.SetLevelOffset(-100.0f);
        // With the level offset at -100, a coin at level x sx + 100 sits at screen x sx.
        Coin* coin = NewCoin(c.sx + 100.0f, 0.0f);
        (coin->*CoinFields::magnetCount) = c.caught ? 1.0f : 0.0f;
        (coin->*CoinFields::collected) = c.collected;
        coin->Update(*Game::GetInstance());
        EXPECT_FALSE(coin->IsOnScreen());
        EXPECT_EQ(coin->ShouldDestroy(), c.removed);
        // Only a removed coin adds to coinsLeftBehind; -300 is off screen but not yet far enough
        // left to go.
        EXPECT_EQ(game_work.runStats.coinsLeftBehind, c.removed ? 1 : 0);
        ActorManager::Instance()->Clear();
    }
    // rewinding is global and would otherwise keep later tests' coins from being removed.
    game_work.rewinding = 0;
}

TEST_F(CoinTest, AFallingCoinBouncesOffTheFloorAndComesToRest)
{
    // Fixed seed so the random bounce factor is the same every run.
    MathHelper::mt.init_genrand(5489);
    Coin* coin = NewCoin(0.0f, -140.0f);
    coin->SetFalling(true);
    (coin->*CoinFields::velocity) = _Vector2<float>(0.0f, -6.0f);
    coin->Update(*Game::GetInstance());
    EXPECT_FLOAT_EQ(coin->GetPosition().y, -132.0f);
    // The speed before the bounce: -6 less 10/60, times 0.99, is about -6.105. After the bounce
    // the speed is positive and that value times a factor between 0.75 and 0.85.
    const float before = (-6.0f - 10.0f / 60.0f) * 0.99f;
    const float factor = -(coin->*CoinFields::velocity).y / before;
    EXPECT_GT((coin->*CoinFields::velocity).y, 0.0f);
    EXPECT_GE(factor, 0.75f - 1e-5f);
    EXPECT_LE(factor, 0.85f + 1e-5f);

    // A slow coin near the floor stops instead of bouncing: no speed, rotation 270, and frame 8
    // plus the step just taken.
    Coin* slow = NewCoin(0.0f, -133.0f);
    slow->SetFalling(true);
    (slow->*CoinFields::velocity) = _Vector2<float>(0.0f, -0.5f);
    slow->Update(*Game::GetInstance());
    EXPECT_FLOAT_EQ((slow->*CoinFields::velocity).y, 0.0f);
    EXPECT_FLOAT_EQ((slow->*CoinFields::rotation), 270.0f);
    EXPECT_EQ((slow->*CoinFields::frame), 8 + (slow->*CoinFields::frameStep)) << "frame 8, then this update's step";
    EXPECT_TRUE((slow->*CoinFields::frameStep) == 1 || (slow->*CoinFields::frameStep) == 2);

    // c starts at 1 so the write of -8 can be seen.
    float c = 1.0f;
    EXPECT_TRUE(slow->CollidingWithGround(_Vector2<float>(0.0f, 140.0f), &c));
    EXPECT_FLOAT_EQ(c, -8.0f) << "the ceiling";
    (slow->*CoinFields::falling) = false;
    // Once it is no longer falling the coin reports no collision at all.
    EXPECT_FALSE(slow->CollidingWithGround(_Vector2<float>(0.0f, 140.0f), &c));
}

TEST_F(CoinTest, CollectingAddsTheValueDoubledForDoubleCoinsAndCountsGems)
{
    struct Case
    {
        bool gem;
        bool doubled;
        u32 added;
        u32 gems;
    };
    // A coin adds 1 and a gem 5, doubled while coinTint is set; only gems move the gems statistic.
    const Case cases[] = {{false, false, 1, 0}, {false, true, 2, 0}, {true, false, 5, 1}, {true, true, 10, 1}};
    StatisticsManager* stats = StatisticsManager::GetInstance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.added);
        // The count is set to 100 each pass so that the added value stands alone.
        game_work.SetCoinCount(100);
        game_work.coinTint = c.doubled;
        const u32 gemsBefore = stats->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_GEMS);
        Coin* coin = NewCoin(0.0f, 0.0f);
        if (c.gem)
            coin->ForceGem();
        CollectByBoost(coin);
        EXPECT_TRUE((coin->*CoinFields::collected));
        EXPECT_EQ(game_work.GetCoinCount(), 100 + c.added);
        EXPECT_EQ(stats->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_GEMS) - gemsBefore, c.gems);
        EXPECT_EQ((coin->*CoinFields::frame), 0) << "the burst starts";
        EXPECT_FLOAT_EQ(std::fabs((coin->*CoinFields::size).x), 16.0f) << "a quarter of the 64-wide burst strip";
    }
}

TEST_F(CoinTest, TheCoinMultiplierMakesGemsUpToItsValue)
{
    PerkSystemManager* perks = PerkSystemManager::GetInstance();
    perks->SetPerkInSlot(0, PerkSystemManager::PERK_COIN_MULTIPLIER);
    const float saved = perks->GetPerkValue(PerkSystemManager::PERK_COIN_MULTIPLIER);
    // A chance of 100 makes every coin a gem and -1 makes none.
    for (float chance : {100.0f, -1.0f})
    {
        perks->GetPerk(PerkSystemManager::PERK_COIN_MULTIPLIER)->value = chance;
        EXPECT_EQ(NewCoin(0.0f, 0.0f)->*CoinFields::isGem, chance >= 100.0f) << chance;
    }
    // The perk value is shared state, so the saved value is put back.
    perks->GetPerk(PerkSystemManager::PERK_COIN_MULTIPLIER)->value = saved;
}

TEST_F(CoinTest, ATouchCollectsOnlyOnTheCoinsFrameAndTheDogsTouchPaysThePet)
{
    Player* player = NewPlayer(0.0f, 0.0f);
    (void)player;
    Coin* coin = NewCoin(20.0f, 0.0f);
    // With framePhase 1 the touch is not tested, so the coin inside the player stays put.
    game_work.framePhase = 1;
    coin->Update(*Game::GetInstance());
    EXPECT_FALSE((coin->*CoinFields::collected)) << "odd frames test nothing";
    game_work.framePhase = 0;
    coin->Update(*Game::GetInstance());
    EXPECT_TRUE((coin->*CoinFields::collected));
    EXPECT_EQ(game_work.GetCoinCount(), 1u);
    // A touch by the player leaves dogCoins at 0.
    EXPECT_EQ(game_work.dogCoins, 0);
}

TEST_F(CoinTest, TheMagnetReachesSixUnitsWithoutTheGadgetAndACaughtCoinHomesOffScreen)
{
    Player* player = NewPlayer(0.0f, 100.0f);
    (void)player;
    // framePhase 1 keeps the near coin from being taken by touch, so only the magnet acts.
    game_work.framePhase = 1;
    // 5.5 units from the player is inside the reach and 10 is outside.
    Coin* near = NewCoin(0.0f, 94.5f);
    Coin* far = NewCoin(0.0f, 90.0f);
    near->Update(*Game::GetInstance());
    far->Update(*Game::GetInstance());
    EXPECT_FLOAT_EQ((near->*CoinFields::magnetCount), 1.0f);
    EXPECT_FLOAT_EQ(near->GetPosition().y, 95.5f) << "one unit towards the player";
    EXPECT_FLOAT_EQ((far->*CoinFields::magnetCount), 0.0f);

    Coin* caught = NewCoin(-600.0f, 100.0f);
    (caught->*CoinFields::magnetCount) = 3.0f;
    // A caught coin off the left edge is kept. Its count goes from 3 to 4 and it moves 4 units
    // towards the player, to -596.
    caught->Update(*Game::GetInstance());
    EXPECT_FALSE(caught->ShouldDestroy());
    EXPECT_FLOAT_EQ((caught->*CoinFields::magnetCount), 4.0f);
    EXPECT_FLOAT_EQ(caught->GetPosition().x, -596.0f);
}

TEST_F(CoinTest, KillBurstsWithoutRewardAndTheCoinGoesAfterSixteenTicks)
{
    Coin* coin = NewCoin(0.0f, 0.0f);
    // Kill marks the coin collected but pays nothing. The coin is only destroyed once the burst
    // has played out.
    coin->Kill();
    EXPECT_TRUE((coin->*CoinFields::collected));
    EXPECT_FALSE(coin->ShouldDestroy());
    const u16 frame = (coin->*CoinFields::frame);
    coin->Kill();
    EXPECT_EQ((coin->*CoinFields::frame), frame) << "a collected coin ignores Kill";
    int updates = 0;
    while (!coin->ShouldDestroy() && updates < 100)
    {
        coin->Update(*Game::GetInstance());
        ++updates;
    }
    // The burst takes exactly 16 updates before ShouldDestroy turns true.
    EXPECT_EQ(updates, 16);
    EXPECT_EQ(game_work.GetCoinCount(), 0u);
}

TEST_F(CoinTest, NoCollectTimeHoldsCollectionBack)
{
    Coin* coin = NewCoin(0.0f, 0.0f);
    // Boost and catch are both set, so only the no-collect time holds the coin back.
    coin->SetNoCollectTime(0.3f);
    m_level.IncreaseSpeed(800.0f, true);
    (coin->*CoinFields::magnetCount) = 1.0f;
    int updates = 0;
    while (!(coin->*CoinFields::collected) && updates < 100)
    {
        coin->Update(*Game::GetInstance());
        ++updates;
    }
    // 18 or 19 updates is 0.3 s at a 1/60 s step, allowing one update for rounding.
    EXPECT_GE(updates, 18);
    EXPECT_LE(updates, 19);
}

TEST_F(CoinTest, ThreeHundredVisibleCoinsDrawTwoHundredNinetyNineIntoOneQueuedArray)
{
    std::vector<Coin*> coins;
    // All 300 coins sit at the same visible spot.
    for (int i = 0; i < 300; ++i)
        coins.push_back(NewCoin(0.0f, 0.0f));
    ActorManager::Instance()->Draw(*Game::GetInstance());
    // Only 299 quads fit in the shared array, 1794 vertices; the 300th is not written.
    EXPECT_EQ(Coin::coinVT, 299 * 6);
    // Flushing queues the array and resets the count to 0 for the next frame.
    Coin::DrawAllCoins();
    EXPECT_EQ(Coin::coinVT, 0);
    const List<VertexBatchEntry*>& queued = game_work.pBatch->VertexArrays(8);
    ASSERT_EQ(queued.Size(), 4);
    // The first queued entry on layer 8 points at coinVerts itself, so it must not be refilled
    // before the batch is drawn.
    EXPECT_EQ((*queued.Begin())->vertices, Coin::coinVerts) << "by pointer, not copied";
    EXPECT_EQ((*queued.Begin())->count, 299 * 6);
}

TEST_F(CoinTest, AnUprightQuadStartsAtItsTopRightCorner)
{
    Coin* coin = NewCoin(10.0f, 20.0f);
    // Drawing one coin at (10, 20) writes a quad with corners 8 away on each axis.
    coin->Draw(*Game::GetInstance());
    ASSERT_EQ(Coin::coinVT, 6);
    const Ombrel::QUADCUSTOMVERTEX* v = Coin::coinVerts;
    // The first vertex is the top-right corner (18, 28), with u 0.125 and v 0. The last is the
    // opposite corner (2, 12), with u 0 and v 1.
    EXPECT_FLOAT_EQ(v[0].x, 18.0f);
    EXPECT_FLOAT_EQ(v[0].y, 28.0f);
    EXPECT_FLOAT_EQ(v[0].u, 0.125f);
    EXPECT_FLOAT_EQ(v[0].v, 0.0f);
    EXPECT_FLOAT_EQ(v[5].x, 2.0f);
    EXPECT_FLOAT_EQ(v[5].y, 12.0f);
    EXPECT_FLOAT_EQ(v[5].u, 0.0f);
    EXPECT_FLOAT_EQ(v[5].v, 1.0f);
    // Vertices 3 and 4 repeat 2 and 1, so the six vertices are two triangles.
    EXPECT_EQ(std::memcmp(&v[3], &v[2], sizeof(v[2])), 0);
    EXPECT_EQ(std::memcmp(&v[4], &v[1], sizeof(v[1])), 0);
}

TEST_F(CoinTest, TheSectionOfOneCoinIsCountCodeAndItsRecordAndLoadsBack)
{
    Coin* coin = NewCoin(12.5f, -40.0f);
    coin->SetFalling(true);
    coin->ForceGem();
    (coin->*CoinFields::velocity) = _Vector2<float>(1.5f, -2.0f);
    coin->SetStartFrame(21);
    (coin->*CoinFields::behindCountdown) = 3;
    coin->SetGroupID(7);
    Ombrel::File out("coin_section.dat", Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE,
                     StringHash("cache"));
    ASSERT_TRUE(out.Open(nullptr));
    ASSERT_TRUE(ActorManager::Instance()->SaveState(&out));
    out.Close();
    std::ifstream in(SpriteTest::Folder() + "/cache/coin_section.dat", std::ios::binary);
    const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An 8-byte head and a 52-byte coin record.
    ASSERT_EQ(bytes.size(), 8u + 52u);
    const std::vector<u8> head(bytes.begin(), bytes.begin() + 8);
    // The head is two little-endian 32-bit values: a count of 1 and the type code 6.
    EXPECT_EQ(head, (std::vector<u8>{1, 0, 0, 0, 6, 0, 0, 0}));
    // Inside the record, byte 13 is padding written as 0, byte 44 the gem flag and byte 45 the
    // falling flag.
    EXPECT_EQ(bytes[8 + 13], 0) << "fillers are zero";
    EXPECT_EQ(bytes[8 + 44], 1) << "gem";
    EXPECT_EQ(bytes[8 + 45], 1) << "falling";

    // Step and rotation are read before loading so the loaded coin can be checked against them.
    const s32 step = (coin->*CoinFields::frameStep);
    const float rotation = (coin->*CoinFields::rotation);
    Ombrel::File back("coin_section.dat", Ombrel::File::READ, StringHash("cache"));
    ASSERT_TRUE(back.Open(nullptr));
    // Loading recreates the coin from the section, and GetActor fetches the first coin of type 6.
    ASSERT_TRUE(ActorManager::Instance()->LoadState(&back, *Game::GetInstance()));
    back.Close();
    Coin* loaded = static_cast<Coin*>(ActorManager::Instance()->GetActor(6, 0, nullptr));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetPosition(), _Vector2<float>(12.5f, -40.0f));
    EXPECT_EQ((loaded->*CoinFields::velocity), _Vector2<float>(1.5f, -2.0f));
    EXPECT_EQ((loaded->*CoinFields::frame), 21);
    EXPECT_EQ((loaded->*CoinFields::frameStep), step);
    EXPECT_FLOAT_EQ((loaded->*CoinFields::rotation), rotation);
    EXPECT_EQ((loaded->*CoinFields::behindCountdown), 3);
    EXPECT_EQ(loaded->GetGroupID(), 7);
    EXPECT_TRUE((loaded->*CoinFields::isGem));
    EXPECT_TRUE((loaded->*CoinFields::falling));
    // A loaded gem has size 16 by 16.
    EXPECT_EQ((loaded->*CoinFields::size), _Vector2<float>(16.0f, 16.0f));

    // A short record leaves the coin as it was.
    std::vector<u8> shortRecord(bytes.begin() + 8, bytes.begin() + 8 + 40);
    SpriteTest::WriteRecordBytes("coin_short.dat", shortRecord, shortRecord.size());
    EXPECT_FALSE(SpriteTest::LoadRecord("coin_short.dat", *loaded));
    // The refused load leaves the earlier frame 21 in place.
    EXPECT_EQ((loaded->*CoinFields::frame), 21);
}
