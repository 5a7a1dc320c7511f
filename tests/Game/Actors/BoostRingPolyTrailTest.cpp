// The boost trail: its look before and after Init for a ring or the player, the interval
// at which it lays points, how many it lays while a boost raises the level's speed and
// where, a followed point that never moved, recolouring and a Reset that keeps the look.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Game/Actors/BoostRingPolyTrail.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "tests/Game/Actors/ActorSceneSupport.h"

namespace
{
    class BoostRingPolyTrailTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Registers both trail textures, the ring's and the player's, before LoadContent looks
            // them up.
            m_textures = {SpriteTest::RegisterTexture("textures/powerups/boost/boosttrail.tex", 32, 16),
                          SpriteTest::RegisterTexture("textures/powerups/boost/tovlotrail.tex", 32, 16)};
            BoostRingPolyTrail::LoadContent();
            // The boost point count is taken against this velocity. Tests that change it set it
            // per case.
            Settings::CURRENT_LEVEL_VELOCITY = 400.0f;
        }
        void TearDown() override
        {
            BoostRingPolyTrail::UnloadContent();
            Settings::CURRENT_LEVEL_VELOCITY = 0.0f;
        }

        // Follows the point for one frame; true when the frame laid new points (each laid
        // point switches the trail's texture u).
        static int Follow(BoostRingPolyTrail& trail, _Vector2<float> at)
        {
            // Returns the change in vertex count, which is two per laid point, one for each edge.
            const int before = trail.GetTrail().m_vertexCount;
            trail.SetFollowPoint(at);
            trail.Update();
            return trail.GetTrail().m_vertexCount - before;
        }

        ActorScene m_scene;
        std::vector<Ombrel::Texture2DPtr> m_textures;
    };
}

TEST_F(BoostRingPolyTrailTest, InitGivesTheRingOrThePlayerItsTextureIntervalAndEdge)
{
    BoostRingPolyTrail trail;
    // Before Init the trail is 15 wide, has no texture and no fading head, and holds the default
    // colours.
    EXPECT_EQ(trail.GetTrail().m_width, 15.0f);
    EXPECT_FALSE(trail.GetTrail().m_texture);
    EXPECT_FALSE(trail.GetTrail().m_fadeHead);
    EXPECT_EQ(trail.GetStartColour(), BoostRingPolyTrail::GetOriginalStartColour());
    EXPECT_EQ(trail.GetMidColour(), Colour(64, 130, 251, 64));
    EXPECT_EQ(trail.GetEndColour(), Colour(0, 60, 247, 0));
    EXPECT_EQ(trail.GetTrail().m_u1, 1.0f);
    EXPECT_EQ(trail.GetTrail().m_v1, 1.0f);

    struct Case
    {
        bool player;
        float interval;
        const Ombrel::Texture2DPtr& texture;
    } const cases[] = {{false, 0.03f, BoostRingPolyTrail::pTexture},
                       {true, 0.015f, BoostRingPolyTrail::pPlayerTexture}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.player);
        // Init sets width 17 for both. It gives a ring a 0.03 s interval and the ring texture, and
        // the player 0.015 s, the player texture and a fading head.
        trail.Init(c.player);
        EXPECT_EQ(trail.GetTrail().m_width, 17.0f);
        EXPECT_EQ(trail.GetPointInterval(), c.interval);
        EXPECT_EQ(trail.GetTrail().m_texture.GetPtr(), c.texture.GetPtr());
        EXPECT_EQ(trail.GetTrail().m_fadeHead, c.player);
        EXPECT_EQ(trail.GetFollowPoint().x, 0.0f);
    }
    // Destroy drops the texture. Calling it a second time is part of the test.
    trail.Destroy();
    EXPECT_FALSE(trail.GetTrail().m_texture);
    trail.Destroy();
}

TEST_F(BoostRingPolyTrailTest, ThePlayersTrailLaysPointsTwiceAsOftenAsARings)
{
    struct Case
    {
        bool player;
        int framesPerPoint;
    } const cases[] = {{false, 2}, {true, 1}};
    // A frame of 1/60 s is about 0.0167 s. A ring's 0.03 s interval is reached every second frame,
    // and the player's 0.015 s every frame.
    game_work.frameTime = 1.0f / 60.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.player);
        BoostRingPolyTrail trail;
        trail.Init(c.player);
        std::vector<int> laid;
        for (int frame = 1; frame <= 6; ++frame)
        {
            // Each laid point switches the texture u, so a change of u marks a frame that laid a
            // point.
            const float u = trail.GetTrail().m_currentU;
            Follow(trail, _Vector2<float>(10.0f * frame, 0.0f));
            laid.push_back(trail.GetTrail().m_currentU != u ? 1 : 0);
        }
        std::vector<int> expected;
        for (int frame = 1; frame <= 6; ++frame)
            expected.push_back(frame % c.framesPerPoint == 0 ? 1 : 0);
        EXPECT_EQ(laid, expected);
    }
}

TEST_F(BoostRingPolyTrailTest, ABoostLaysMorePointsPerIntervalSpreadEvenlyToTheFollowedPoint)
{
    struct Case
    {
        float velocity, increase;
        // The count fits (velocity + increase) / velocity rounded down. 900 / 400 gives 2, 799 /
        // 400 gives 1 and 1200 / 300 gives 4, while a velocity of 0 or below gives 1.
        int points;
    } const cases[] = {{400.0f, 500.0f, 2}, {400.0f, 0.0f, 1}, {400.0f, 399.0f, 1}, {300.0f, 900.0f, 4},
                       {0.0f, 500.0f, 1}, {-20.0f, 500.0f, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.increase);
        SCOPED_TRACE(c.velocity);
        Settings::CURRENT_LEVEL_VELOCITY = c.velocity;
        m_scene.level.IncreaseSpeed(c.increase, true);
        BoostRingPolyTrail trail;
        trail.Init(false);
        // 0.01 s is short of the 0.03 s interval. A moving point then only drags its one pair of
        // vertices along.
        game_work.frameTime = 0.01f;
        // Moving, between intervals: one pair dragged along.
        EXPECT_EQ(Follow(trail, _Vector2<float>(4.0f, 0.0f)), 2);
        // 0.03 s reaches the interval, so this frame lays the boost's points.
        game_work.frameTime = 0.03f;
        const _Vector2<float> offset = m_scene.level.GetOffset();
        const _Vector2<float> at(40.0f, 12.0f);
        const int before = trail.GetTrail().m_vertexCount;
        EXPECT_EQ(Follow(trail, at), 2 * c.points);
        // The points, in level space, split the way from the last point evenly; the last at
        // the followed point.
        const _Vector2<float> from(4.0f - offset.x, 0.0f), to(at.x - offset.x, at.y);
        for (int i = 0; i < c.points; ++i)
        {
            const Ombrel::QUADCUSTOMVERTEX* pair = &trail.GetTrail().m_vertices[before + 2 * i];
            const float t = static_cast<float>(i + 1) / static_cast<float>(c.points);
            EXPECT_NEAR((pair[0].x + pair[1].x) / 2.0f, from.x + (to.x - from.x) * t, 1e-3f) << i;
            EXPECT_NEAR((pair[0].y + pair[1].y) / 2.0f, from.y + (to.y - from.y) * t, 1e-3f) << i;
            // Each pair's vertices lie 17 either side of the point, 34 apart.
            EXPECT_NEAR(std::hypot(pair[1].x - pair[0].x, pair[1].y - pair[0].y), 34.0f, 1e-3f) << "edge 17";
        }
    }
    // Clears the last case's speed increase so later tests start without a boost.
    m_scene.level.IncreaseSpeed(0.0f, true);
}

TEST_F(BoostRingPolyTrailTest, APointThatNeverMovedLaysNothingAndResetKeepsTheLook)
{
    BoostRingPolyTrail trail;
    trail.Init(false);
    // 0.05 s is above the 0.03 s interval, so only the point standing still keeps points from
    // being laid.
    game_work.frameTime = 0.05f;
    // Level space: the followed point minus the scroll offset; stands still there.
    const _Vector2<float> still(m_scene.level.GetOffset().x, 0.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Follow(trail, still), 0);

    Colour white(255, 255, 255, 255), mid(123, 200, 254, 128), end = BoostRingPolyTrail::GetOriginalEndColour();
    trail.UpdateColourValues(white, mid, end);
    EXPECT_EQ(trail.GetStartColour(), white);
    Follow(trail, _Vector2<float>(still.x + 30.0f, 5.0f));
    Follow(trail, _Vector2<float>(still.x + 60.0f, 5.0f));
    ASSERT_GT(trail.GetTrail().m_vertexCount, 0);
    // Reset drops the points but keeps the colours, width, interval and texture that Init and
    // UpdateColourValues set.
    trail.Reset();
    EXPECT_EQ(trail.GetTrail().m_vertexCount, 0);
    EXPECT_EQ(trail.GetStartColour(), white);
    EXPECT_EQ(trail.GetTrail().m_width, 17.0f);
    EXPECT_EQ(trail.GetPointInterval(), 0.03f);
    EXPECT_TRUE(trail.GetTrail().m_texture);
}
