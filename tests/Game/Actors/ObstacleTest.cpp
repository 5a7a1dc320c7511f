// The stand-in zapper: a touch kills, a close pass counts once, a switched-off one does
// neither, and it goes once it has left the screen on the left, or on the right while the
// level rewinds, when it touches nobody.

#include <gtest/gtest.h>

#include <memory>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/Obstacle.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    class ObstacleFlyer : public Player
    {
    public:
        void Put(s32 state, _Vector2<float> at)
        {
            m_state = m_prevState = state;
            m_position = at;
            m_immunityTime = 0.0f;
        }
    };

    class ObstacleStandIn : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSupportActors();
            // Made first: constructing the game object resets the game record.
            Game::GetInstance();
            m_saved = {game_work.pLevel, game_work.pPlayer, game_work.screenSize, Settings::GATES_CLOSE_RANGE};
            game_work.pLevel = &m_level;
            game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
            Settings::GATES_CLOSE_RANGE = 24.0f;
            m_flyer.reset(new ObstacleFlyer());
            game_work.pPlayer = m_flyer.get();
        }
        void TearDown() override
        {
            ActorManager::Instance()->Clear();
            game_work.pPlayer = m_saved.player;
            m_flyer.reset();
            game_work.pLevel = m_saved.level;
            game_work.screenSize = m_saved.screen;
            Settings::GATES_CLOSE_RANGE = m_saved.range;
        }

        struct Saved
        {
            Level* level;
            Player* player;
            _Vector2<float> screen;
            float range;
        } m_saved = {};
        Level m_level;
        std::unique_ptr<ObstacleFlyer> m_flyer;
    };
}

TEST_F(ObstacleStandIn, ATouchKillsAndAPassWithinTheRangeCountsOnce)
{
    struct Case
    {
        _Vector2<float> player;
        bool on;
        s32 state;
        s32 closeCalls;
    } const cases[] = {
        {{100.0f, 0.0f}, true, Player::STATE_DEATH_BOUNCE, 0},   // 90 along the level: in the beam
        {{100.0f, -120.0f}, true, Player::STATE_VORIZUV, 1},    // 22 below it
        {{100.0f, 120.0f}, true, Player::STATE_DEATH_BOUNCE, 0}, // the beam reaches the ceiling
        {{124.0f, 0.0f}, true, Player::STATE_VORIZUV, 1},       // 24 - 8 - 2 = 14 beside it
        {{136.0f, 0.0f}, true, Player::STATE_VORIZUV, 0},       // 26 beside it
        {{100.0f, 0.0f}, false, Player::STATE_VORIZUV, 0},      // switched off
    };
    m_level.SetOffset(_Vector2<float>(10.0f, 0.0f));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.player.x);
        SCOPED_TRACE(c.player.y);
        Obstacle* zapper = static_cast<Obstacle*>(ActorManager::Instance()->Create(3));
        ASSERT_NE(zapper, nullptr);
        zapper->Init(nullptr);
        zapper->UpdatePosition(_Vector2<float>(90.0f, Obstacle::CENTRE_Y));
        if (!c.on)
            zapper->ForceOff();
        m_flyer.reset(new ObstacleFlyer());
        game_work.pPlayer = m_flyer.get();
        m_flyer->Put(Player::STATE_VORIZUV, c.player);
        zapper->Update(*Game::GetInstance());
        zapper->Update(*Game::GetInstance());
        EXPECT_EQ(m_flyer->State(), c.state);
        EXPECT_EQ(m_flyer->GetCloseCallCount(3), c.closeCalls);
        ActorManager::Instance()->Clear();
    }
}

TEST_F(ObstacleStandIn, ItGoesOnceItHasLeftTheScreenOnTheLeft)
{
    Obstacle* zapper = static_cast<Obstacle*>(ActorManager::Instance()->Create(3));
    zapper->Init(nullptr);
    zapper->UpdatePosition(_Vector2<float>(-250.0f, 0.0f));
    m_flyer->Put(Player::STATE_VORIZUV, _Vector2<float>(-150.0f, -120.0f));
    zapper->Update(*Game::GetInstance());
    EXPECT_FALSE(zapper->ShouldDestroy());
    m_level.SetOffset(_Vector2<float>(-10.0f, 0.0f));
    zapper->Update(*Game::GetInstance());
    EXPECT_TRUE(zapper->ShouldDestroy());
}

TEST_F(ObstacleStandIn, WhileTheLevelRewindsItHarmsNobodyAndGoesPastTheRightEdge)
{
    struct Case
    {
        float x;
        bool rewinding, killed;
    } const cases[] = {
        {-288.0f, true, false},  // where the rewind puts it, just off the left edge
        {-288.0f, false, true},
        {250.0f, true, false},
        {258.0f, true, true},    // 256 is the right edge and its width
        {258.0f, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        SCOPED_TRACE(c.rewinding);
        game_work.rewinding = c.rewinding;
        Obstacle* zapper = static_cast<Obstacle*>(ActorManager::Instance()->Create(3));
        zapper->Init(nullptr);
        zapper->UpdatePosition(_Vector2<float>(c.x, 0.0f));
        zapper->Update(*Game::GetInstance());
        EXPECT_EQ(zapper->ShouldDestroy(), c.killed);
        ActorManager::Instance()->Clear();
    }

    // In its beam while the level rewinds: nothing happens, not even a close call.
    game_work.rewinding = 1;
    Obstacle* zapper = static_cast<Obstacle*>(ActorManager::Instance()->Create(3));
    zapper->Init(nullptr);
    zapper->UpdatePosition(_Vector2<float>(0.0f, Obstacle::CENTRE_Y));
    m_flyer->Put(Player::STATE_VORIZUV, _Vector2<float>(0.0f, 0.0f));
    zapper->Update(*Game::GetInstance());
    game_work.rewinding = 0;
    EXPECT_EQ(m_flyer->State(), Player::STATE_VORIZUV);
    EXPECT_EQ(m_flyer->GetCloseCallCount(3), 0);
}
