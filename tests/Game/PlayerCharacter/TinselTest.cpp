// The tinsel strand: its points a frame while it is laid, the ring of 63, the floor a point
// stays on, the ribbon's vertex count, the spell during which decorations are fired, the
// phase all strands share, and its end past the left edge.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/PlayerCharacter/Tinsel.h"
#include "Game/Sprites/PSPParticleManager.h"

namespace
{
    // TinselProbe only re-exposes the protected emit timer and point ring, so tests can set the
    // timer and reach a point directly.
    class TinselProbe : public Tinsel
    {
    public:
        using Tinsel::m_emitTime;
        using Tinsel::m_points;
    };

    class TinselUnit : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Game::GetInstance();
            // Saves every game_work field the tests overwrite, so TearDown can put them back for
            // later tests that share the same global.
            m_saved = {game_work.frameTime, game_work.screenSize, game_work.pLevel, game_work.pPlayer, game_work.pBatch};
            game_work.frameTime = 1.0f / 60.0f;
            game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
            game_work.pLevel = nullptr;
            game_work.pPlayer = nullptr;
            game_work.pBatch = nullptr;
            // sSpawnTimeDelay is static and shared by all strands; zeroing it here and in TearDown
            // stops one test's delay from leaking into another's IsSpawningTinsel checks.
            Tinsel::sSpawnTimeDelay = 0.0f;
        }
        void TearDown() override
        {
            game_work.frameTime = m_saved.frameTime;
            game_work.screenSize = m_saved.screen;
            game_work.pLevel = m_saved.level;
            game_work.pPlayer = m_saved.player;
            game_work.pBatch = m_saved.batch;
            Tinsel::sSpawnTimeDelay = 0.0f;
        }
        // A frame of the strands: their updates, then their draws.
        static void Frame(std::initializer_list<Tinsel*> strands)
        {
            // All updates run before any draw, so the strands pass through one game frame together
            // rather than one strand after another.
            for (Tinsel* t : strands)
                t->Update(*Game::GetInstance());
            for (Tinsel* t : strands)
                t->Draw(*Game::GetInstance());
        }
        struct Saved
        {
            float frameTime;
            _Vector2<float> screen;
            Level* level;
            Player* player;
            Batch* batch;
        } m_saved = {};
    };
}

TEST_F(TinselUnit, TheRibbonHasSixVerticesASegmentLessOne)
{
    TinselProbe strand;
    strand.Init(nullptr);
    strand.m_emitTime = 10.0f;
    EXPECT_EQ(strand.CalcVerts(), 0);
    strand.AddPoint();
    EXPECT_EQ(strand.CalcVerts(), 0) << "one point";
    strand.AddPoint();
    // Two points make one segment: 6 * (2 - 1) - 1 = 5 vertices.
    EXPECT_EQ(strand.CalcVerts(), 5);
    for (int n = 3; n <= 70; ++n)
    {
        strand.AddPoint();
        // The count stops at 63 while the head index wraps modulo 64. At n = 70 the count is 63
        // and the ribbon has 6 * 62 - 1 = 371 vertices.
        const int points = n < 63 ? n : 63;
        EXPECT_EQ(strand.Count(), points);
        EXPECT_EQ(strand.CalcVerts(), 6 * (points - 1) - 1) << n;
    }
    // The ring goes on round, over the oldest entries.
    EXPECT_EQ(strand.Head(), 70 % 64);
    // Even with a full ring, the strip has to fit in the fixed buffer of VERT_COUNT vertices.
    EXPECT_LE(strand.CalcVerts(), static_cast<int>(Tinsel::VERT_COUNT));
}

TEST_F(TinselUnit, APointOnItsFloorStaysThereAndSlidesSlowingByNineTenthsAFrame)
{
    TinselProbe strand;
    strand.Init(nullptr);
    strand.AddPoint();
    // A reference to the newest point, so the changes UpdatePoints makes are read back through p.
    Tinsel::TinselPoint& p = strand.m_points[strand.Head()];
    // The point starts one unit above its floor line at floorOffset - 140 and falls at 300 a
    // second. A 1/60 s step moves it 5 down, past the line, and the test expects it held on the
    // line with no vertical speed.
    p.position = _Vector2<float>(0.0f, p.floorOffset - 139.0f);
    p.velocity = _Vector2<float>(100.0f, -300.0f);
    strand.UpdatePoints();
    EXPECT_FLOAT_EQ(p.position.y, p.floorOffset - 140.0f);
    EXPECT_FLOAT_EQ(p.velocity.y, 0.0f);
    // On the floor the horizontal speed is scaled by 0.9 each update: 100 becomes 90, then 81.
    EXPECT_NEAR(p.velocity.x, 90.0f, 1e-3f);
    strand.UpdatePoints();
    EXPECT_FLOAT_EQ(p.position.y, p.floorOffset - 140.0f);
    EXPECT_NEAR(p.velocity.x, 81.0f, 1e-3f);
    // Each point's own floor offset lies within -4 to 4.
    EXPECT_GE(p.floorOffset, -4.0f);
    EXPECT_LE(p.floorOffset, 4.0f);
}

TEST_F(TinselUnit, DecorationsAreFiredWhileAStrandIsLaidOrItsDelayRuns)
{
    // No strand is being laid before any Init.
    EXPECT_FALSE(Tinsel::IsSpawningTinsel());
    std::unique_ptr<Tinsel> strand(new Tinsel());
    strand->Init(nullptr);
    // Init records the new strand as the one being laid and starts a shared delay of 0.2 to 0.4 s.
    EXPECT_EQ(Tinsel::sSpawning, strand.get());
    EXPECT_GE(Tinsel::sSpawnTimeDelay, 0.2f);
    EXPECT_LE(Tinsel::sSpawnTimeDelay, 0.4f);
    int laid = 0;
    // The 100-frame guard keeps a strand that never finishes laying from hanging the test.
    while (Tinsel::sSpawning && laid < 100)
    {
        Frame({strand.get()});
        // The static timer is advanced once per frame, after the strand's own update and draw.
        Tinsel::UpdateTimer();
        ++laid;
        EXPECT_TRUE(Tinsel::IsSpawningTinsel());
    }
    // From 0.1 to 0.175 s of points, a point an update.
    EXPECT_GE(strand->Count(), 6);
    EXPECT_LE(strand->Count(), 11);
    int delayed = 0;
    while (Tinsel::IsSpawningTinsel() && delayed < 100)
    {
        Tinsel::UpdateTimer();
        ++delayed;
    }
    // Laying plus the delay fit in 25 frames, about 0.42 s at 60 frames a second.
    EXPECT_LE(laid + delayed, 25);
    EXPECT_FALSE(Tinsel::IsSpawningTinsel());

    // A strand deleted while being laid lets go of it.
    Tinsel::sSpawnTimeDelay = 0.0f;
    std::unique_ptr<Tinsel> second(new Tinsel());
    second->Init(nullptr);
    // Destroying a strand while it is being laid must clear sSpawning, so the static is not left
    // pointing at a freed object.
    second.reset();
    EXPECT_EQ(Tinsel::sSpawning, nullptr);
}

TEST_F(TinselUnit, TheSharedPhaseAdvancesOnceAFrameAndEveryNewStrandRestartsIt)
{
    Tinsel a, b;
    a.Init(nullptr);
    b.Init(nullptr);
    // The phase reads 0 right after Init. One frame at 1/60 s should then add 1440 / 60 = 24.
    EXPECT_FLOAT_EQ(Tinsel::m_posTime, 0.0f);
    Frame({&a, &b});
    EXPECT_FLOAT_EQ(Tinsel::m_posTime, 24.0f) << "1440 a second, once for both";
    Frame({&a, &b});
    EXPECT_FLOAT_EQ(Tinsel::m_posTime, 48.0f);
    // A third strand's Init resets the shared phase to zero, even though a and b are still alive.
    Tinsel c;
    c.Init(nullptr);
    EXPECT_FLOAT_EQ(Tinsel::m_posTime, 0.0f);
}

TEST_F(TinselUnit, AStrandGoesOncePastTheLeftEdgeAndWaitsPastTheRight)
{
    struct Case
    {
        float x;
        bool onScreen, killed;
    } const cases[] = {{0.0f, true, false}, {256.0f, true, false}, {257.0f, false, false},
                       {-256.0f, true, false}, {-257.0f, false, true}};
    // The cases bracket ±256. Inside that range the strand is on screen. At +257 it is off screen
    // but kept, and only at -257, past the left edge, is it destroyed.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        TinselProbe strand;
        strand.Init(nullptr);
        strand.m_emitTime = 0.0f;
        // With no point added the test point is entry 0.
        strand.m_points[0].position = _Vector2<float>(c.x, 0.0f);
        Frame({&strand});
        EXPECT_EQ(strand.IsOnScreen(), c.onScreen);
        EXPECT_EQ(strand.ShouldDestroy(), c.killed);
    }
}

TEST_F(TinselUnit, TheActorFactoryMakesStrandsThatSaveNothing)
{
    // Type code 28 makes a strand. Its SaveState and LoadState succeed with a null buffer.
    Actor* strand = ActorManager::Instance()->Create(28);
    ASSERT_NE(strand, nullptr);
    EXPECT_EQ(strand->Type(), 28);
    EXPECT_TRUE(strand->SaveState(nullptr));
    EXPECT_TRUE(strand->LoadState(nullptr));
    // Clear removes the created actor so it does not stay in the manager singleton for later
    // tests.
    ActorManager::Instance()->Clear();
}
