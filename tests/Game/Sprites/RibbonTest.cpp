// The ribbon: its 24 points laid at Init from two draws of the game's generator, a new
// point's place, colour and floor by the spiral angle, the fall that never goes below the
// lowest floor, the strip's vertex count and joins, what it queues, and when it leaves.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/MersenneTwister.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Sprites/Ribbon.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    class RibbonTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSupportActors();
            m_savedLevel = game_work.pLevel;
            m_savedScreen = game_work.screenSize;
            game_work.frameTime = 1.0f / 60.0f;
            game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
            game_work.pLevel = &m_level;
            Ribbon::p_texture = SpriteTest::RegisterTexture("textures/ribbon/ribbon.tex", 16, 16);
        }
        void TearDown() override
        {
            Ribbon::UnloadContent();
            game_work.pLevel = m_savedLevel;
            game_work.screenSize = m_savedScreen;
        }

        static std::unique_ptr<Ribbon> Made(_Vector2<float> at)
        {
            std::unique_ptr<Ribbon> ribbon(new Ribbon());
            ribbon->SetPosition(at);
            ribbon->Init(nullptr);
            return ribbon;
        }

        static void ExpectColour(const Colour& c, int r, int g, int b)
        {
            EXPECT_EQ(c.r, r);
            EXPECT_EQ(c.g, g);
            EXPECT_EQ(c.b, b);
            EXPECT_EQ(c.a, 255);
        }

        SpriteTest::GameParts m_parts;
        Level m_level;
        Level* m_savedLevel = nullptr;
        _Vector2<float> m_savedScreen;
    };
}

TEST_F(RibbonTest, InitLaysTwentyFourPointsFromTwoDrawsOfTheGenerator)
{
    mt.init_genrand(4711);
    MersenneTwister same(4711);
    const double spiral = same.genrand_real1();
    const double friction = same.genrand_real1();
    std::unique_ptr<Ribbon> ribbon = Made(_Vector2<float>(10.0f, 0.0f));
    EXPECT_EQ(ribbon->PointCount(), 24);
    EXPECT_EQ(ribbon->Head(), 24);
    EXPECT_FLOAT_EQ(ribbon->Friction(), static_cast<float>(friction) * 0.21f + 0.8f);
    // The generator is left where two draws leave it.
    EXPECT_EQ(mt.genrand_int31(), same.genrand_int31());
    // The oldest point was laid first, at the spiral's start angle, and has fallen since.
    const float a = static_cast<float>(spiral) * 360.0f * 3.14159265f / 180.0f;
    EXPECT_NEAR(ribbon->PointAt(23).m_pos.x, 10.0f + std::sin(a) * 8.0f, 1e-3f);
    EXPECT_LT(ribbon->PointAt(23).m_pos.y, 32.0f + std::cos(a) * 8.0f);
    EXPECT_EQ(ribbon->CalcVerts(), 5 + 22 * 6);
}

TEST_F(RibbonTest, TheSpiralAngleSetsANewPointsPlaceColourAndFloor)
{
    struct Case
    {
        float angle;
        _Vector2<float> offset;
        int r, g, b;
        float floor;
    } const cases[] = {{0.0f, {0.0f, 8.0f}, 184, 38, 57, 4.0f},
                       {90.0f, {8.0f, 0.0f}, 132, 0, 24, 0.0f},
                       {180.0f, {0.0f, -8.0f}, 184, 38, 57, -4.0f},
                       // |sin| 0.866: (0.866 - 0.5) x 2 of the way to the dark end.
                       {60.0f, {6.9282f, 4.0f}, 146, 10, 33, 2.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.angle);
        Ribbon ribbon;
        ribbon.SetSpiralAngle(c.angle);
        ribbon.AddPoint(_Vector2<float>(100.0f, 20.0f));
        const Ribbon::RibbonPoint& p = ribbon.PointAt(0);
        EXPECT_NEAR(p.m_pos.x, 100.0f + c.offset.x, 1e-3f);
        EXPECT_NEAR(p.m_pos.y, 20.0f + c.offset.y, 1e-3f);
        EXPECT_NEAR(p.m_colour.r, c.r, 1);
        EXPECT_NEAR(p.m_colour.g, c.g, 1);
        EXPECT_NEAR(p.m_colour.b, c.b, 1);
        EXPECT_NEAR(p.m_floorOffset, c.floor, 1e-3f);
        EXPECT_FLOAT_EQ(p.m_width, 10.0f);
        // The wave phase 0 launches it downwards at 100 units a second.
        EXPECT_FLOAT_EQ(p.m_vel.y, -100.0f);
    }
}

TEST_F(RibbonTest, NoPointEverFallsBelow144)
{
    for (unsigned long seed : {1ul, 2ul, 3ul})
    {
        SCOPED_TRACE(seed);
        mt.init_genrand(seed);
        std::unique_ptr<Ribbon> ribbon = Made(_Vector2<float>(0.0f, -100.0f));
        for (int frame = 0; frame < 240; ++frame)
        {
            ribbon->UpdatePoints(1.0f / 60.0f);
            for (int i = 0; i < ribbon->PointCount(); ++i)
                ASSERT_GE(ribbon->PointAt(i).m_pos.y, -144.0f - 1e-3f) << frame << " " << i;
        }
        // The pull towards the newer point may take a point a little below its own floor,
        // never below the lowest floor.
        for (int i = 0; i < ribbon->PointCount(); ++i)
        {
            EXPECT_LE(ribbon->PointAt(i).m_pos.y, -136.0f + 1e-3f) << "four seconds bring every point down";
        }
    }
}

TEST_F(RibbonTest, TheStripJoinsItsSegmentsWithRepeatedVertices)
{
    Ribbon two;
    EXPECT_EQ(two.CalcVerts(), 0);
    two.SetSpiralAngle(90.0f);
    two.AddPoint(_Vector2<float>(0.0f, 0.0f));
    EXPECT_EQ(two.CalcVerts(), 0);
    two.AddPoint(_Vector2<float>(20.0f, 0.0f));
    ASSERT_EQ(two.CalcVerts(), 5);
    const Ombrel::QUADCUSTOMVERTEX* v = two.Vertices();
    // Newest (C) to older (D) along -x: the half-width side lies at -0.5 x the perpendicular.
    // First segment: v of C 0.5, of D 1.0; u 0 on the outer side, 1 on the line.
    EXPECT_NEAR(v[0].x, 28.0f, 1e-3f);
    EXPECT_NEAR(v[0].y, 5.0f, 1e-3f);
    EXPECT_FLOAT_EQ(v[0].u, 0.0f);
    EXPECT_FLOAT_EQ(v[0].v, 0.5f);
    EXPECT_NEAR(v[1].x, 8.0f, 1e-3f);
    EXPECT_FLOAT_EQ(v[1].v, 1.0f);
    EXPECT_NEAR(v[2].y, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(v[2].u, 1.0f);
    EXPECT_EQ(std::memcmp(&v[3], &v[4], sizeof v[3]), 0) << "the last vertex once more";

    two.AddPoint(_Vector2<float>(40.0f, 0.0f));
    ASSERT_EQ(two.CalcVerts(), 11);
    // The second segment starts with its first vertex twice and swaps its v values.
    EXPECT_EQ(std::memcmp(&v[5], &v[6], sizeof v[5]), 0);
    EXPECT_FLOAT_EQ(v[6].v, 1.0f);
    EXPECT_FLOAT_EQ(v[7].v, 0.5f);
    EXPECT_EQ(std::memcmp(&v[9], &v[10], sizeof v[9]), 0);
}

TEST_F(RibbonTest, ItIsQueuedAsOneStripAtTheLevelOffsetsInForcedAlpha)
{
    m_level.SetOffset(_Vector2<float>(-30.0f, 0.0f));
    std::unique_ptr<Ribbon> ribbon = Made(_Vector2<float>(0.0f, 0.0f));
    game_work.pBatch->Begin();
    ribbon->Draw(*Game::GetInstance());
    const List<VertexBatchEntry*>& arrays = game_work.pBatch->VertexArrays(7);
    ASSERT_EQ(arrays.Size(), 1);
    const VertexBatchEntry& strip = **arrays.Begin();
    EXPECT_EQ(strip.count, 137);
    EXPECT_TRUE(strip.strip);
    EXPECT_EQ(strip.texture, Ribbon::p_texture.GetPtr());
    EXPECT_FLOAT_EQ(strip.offset.x, -30.0f + m_level.ShakeOffset().x);
    EXPECT_EQ(strip.alphaType, Ombrel::Simple2DSystem::ALPHA_TYPE_FORCE_ALPHA);
}

TEST_F(RibbonTest, PastTheRightEdgeItIsHiddenAndPastTheLeftItGoes)
{
    struct Case
    {
        float newestX;  // after the level offset
        bool onScreen, killed;
    } const cases[] = {{0.0f, true, false}, {255.0f, true, false}, {300.0f, false, false},
                       {-255.0f, true, false}, {-300.0f, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.newestX);
        std::unique_ptr<Ribbon> ribbon = Made(_Vector2<float>(0.0f, 0.0f));
        ribbon->UpdatePoints(0.0f);
        const float newest = ribbon->PointAt(0).m_pos.x;
        m_level.SetOffset(_Vector2<float>(c.newestX - newest, 0.0f));
        game_work.frameTime = 0.0f;
        ribbon->Update(*Game::GetInstance());
        game_work.frameTime = 1.0f / 60.0f;
        EXPECT_EQ(ribbon->IsOnScreen(), c.onScreen);
        EXPECT_EQ(ribbon->ShouldDestroy(), c.killed);
    }
}
