// The polygon trail: pair colours by buffer position with the head fade, growing, scrolling
// and dragging the newest pair, alternating u values, fading, and drawing as one strip.

#include <gtest/gtest.h>

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/Sprites/PolyTrail.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"

namespace
{
// Reads one vertex's packed colour back as a Colour, so whole colours can be compared; vertices 2k
// and 2k+1 form pair k.
Colour TrailVertexColour(const PolyTrail& trail, int vertex)
{
    return Colour(static_cast<platColour>(trail.m_vertices[vertex].color));
}

// Trail points all lie in the z = 0 plane.
_Vector3<float> TrailPoint(float x, float y)
{
    return _Vector3<float>(x, y, 0.0f);
}

class PolyTrailTest : public ::testing::Test
{
protected:
    SpriteTest::GameParts m_parts;
};
} // namespace

TEST_F(PolyTrailTest, PairColoursBelongToBufferPositions)
{
    // A fresh trail has no counted vertices, yet every buffer position already holds its colour.
    PolyTrail trail;
    EXPECT_EQ(trail.m_vertexCount, 0);
    EXPECT_EQ(TrailVertexColour(trail, 0), Colour(105, 105, 77, 0)) << "the oldest pair has the end colour";
    EXPECT_EQ(TrailVertexColour(trail, 1), TrailVertexColour(trail, 0));
    // Of 30 pairs, pair 15 sits at f = 0.5, exactly the middle colour.
    EXPECT_EQ(TrailVertexColour(trail, 30), Colour(255, 209, 101, 64)) << "pair 15 has the middle colour";
    const Colour pair16 = TrailVertexColour(trail, 32);
    // One fifteenth of the way from the middle towards the start colour; the integer 25 / 15 is 1,
    // so about 254.
    EXPECT_NEAR(pair16.r, 255 - 25 / 15, 2);
    EXPECT_NEAR(pair16.a, 64 + 64 / 15, 2) << "nearly the middle colour";
    // Pair 29: f = 29/30, near the start colour, its alpha times (1/7.5)^2, about 0.018.
    const Colour pair29 = TrailVertexColour(trail, 58);
    EXPECT_NEAR(pair29.r, 230, 2);
    EXPECT_NEAR(pair29.g, 230, 2);
    // Rebuilds the expected alpha: a lerp with t = (29/30 - 0.5) / 0.5, about 0.933, times the
    // head fade, truncated to u8.
    EXPECT_EQ(pair29.a, static_cast<u8>(static_cast<float>(Colour::Lerp(trail.m_startColour, trail.m_midColour,
                                                                        (29.0f / 30.0f - 0.5f) / 0.5f)
                                                               .a) *
                                         (1.0f / 30.0f / 0.25f) * (1.0f / 30.0f / 0.25f)));
    EXPECT_LE(pair29.a, 3);
    EXPECT_EQ(trail.m_vertices[7].nz, 1.0f);

    // Changing the fade flag or a colour has no effect until UpdateColourValues rewrites the
    // buffer.
    trail.m_fadeHead = false;
    trail.m_startColour = Colour(0, 0, 0, 200);
    trail.UpdateColourValues();
    EXPECT_GT(TrailVertexColour(trail, 58).a, 180) << "no head fade";
    // Pair 0 keeps the end colour whatever the start colour is.
    EXPECT_EQ(TrailVertexColour(trail, 0), Colour(105, 105, 77, 0));
}

TEST_F(PolyTrailTest, StretchWritesAPairAcrossTheDirection)
{
    PolyTrail trail;
    trail.Reset();
    // A zero direction with no earlier direction adds no pair.
    trail.StretchPoint(TrailPoint(5, 5), TrailPoint(0, 0));
    EXPECT_EQ(trail.m_vertexCount, 0) << "nothing before the first direction";
    trail.StretchPoint(TrailPoint(10, 20), TrailPoint(1, 0));
    ASSERT_EQ(trail.m_vertexCount, 2);
    EXPECT_FLOAT_EQ(trail.m_vertices[0].x, 10.0f);
    // For direction (1, 0), the first vertex lies at (-dy, dx) times 15 from the point: y 20 + 15
    // = 35, and the second at 20 - 15 = 5.
    EXPECT_FLOAT_EQ(trail.m_vertices[0].y, 35.0f);
    EXPECT_FLOAT_EQ(trail.m_vertices[1].x, 10.0f);
    EXPECT_FLOAT_EQ(trail.m_vertices[1].y, 5.0f);
    trail.StretchPoint(TrailPoint(0, 0), TrailPoint(0, 2));
    trail.StretchPoint(TrailPoint(0, 0), TrailPoint(0, 0));
    ASSERT_EQ(trail.m_vertexCount, 6);
    // (0, 2) gives the same offsets as (0, 1), 15 either side, so the width does not scale with
    // the direction's length.
    EXPECT_FLOAT_EQ(trail.m_vertices[4].x, -15.0f) << "a zero direction repeats (0, 2)";
    EXPECT_FLOAT_EQ(trail.m_vertices[5].x, 15.0f);
    EXPECT_EQ(TrailVertexColour(trail, 0), Colour(105, 105, 77, 0)) << "colours stay";
}

TEST_F(PolyTrailTest, AFullTrailScrollsOrDragsItsNewestPair)
{
    PolyTrail trail;
    trail.m_u0 = 0.0f;
    trail.m_u1 = 1.0f;
    trail.m_v0 = 0.25f;
    trail.m_v1 = 0.75f;
    trail.Reset();
    // Reset writes u and v for every position: even pairs get u1, and the second vertex of each
    // pair gets v1.
    EXPECT_EQ(trail.m_vertices[2].u, 1.0f);
    EXPECT_EQ(trail.m_vertices[3].v, 0.75f);
    for (int i = 0; i < 30; ++i)
    {
        trail.AddPoint(TrailPoint(float(i), 0), TrailPoint(1, 0));
        EXPECT_EQ(trail.m_vertexCount, 2 * i) << "a trail that is not full only switches u";
        trail.StretchPoint(TrailPoint(float(i), 0), TrailPoint(1, 0));
    }
    ASSERT_EQ(trail.m_vertexCount, 60);
    // Successive pairs alternate u, starting with u1 after the first AddPoint.
    EXPECT_EQ(trail.m_vertices[0].u, 1.0f);
    EXPECT_EQ(trail.m_vertices[2].u, 0.0f);
    // Pairs alternate from u1 at pair 0, so odd pair 29 (vertex 58) has u0.
    EXPECT_EQ(trail.m_vertices[58].u, 0.0f);
    EXPECT_EQ(trail.m_vertices[1].v, 0.75f);

    trail.StretchPoint(TrailPoint(100, 0), TrailPoint(1, 0));
    EXPECT_EQ(trail.m_vertexCount, 60);
    EXPECT_FLOAT_EQ(trail.m_vertices[58].x, 100.0f) << "a lone stretch drags the newest pair";
    // Only the newest pair moved; pair 28 still sits at the point i = 28.
    EXPECT_FLOAT_EQ(trail.m_vertices[56].x, 28.0f);

    const Colour oldest = TrailVertexColour(trail, 0);
    // On a full trail, AddPoint shifts every pair down one, and the following stretch fills the
    // newest pair.
    trail.AddPoint(TrailPoint(200, 0), TrailPoint(1, 0));
    trail.StretchPoint(TrailPoint(200, 0), TrailPoint(1, 0));
    EXPECT_EQ(trail.m_vertexCount, 60);
    EXPECT_FLOAT_EQ(trail.m_vertices[0].x, 1.0f) << "pair 0 dropped";
    EXPECT_FLOAT_EQ(trail.m_vertices[56].x, 100.0f);
    EXPECT_FLOAT_EQ(trail.m_vertices[58].x, 200.0f);
    // Colours belong to positions, so they do not move with the shifted points.
    EXPECT_EQ(TrailVertexColour(trail, 0), oldest);

    trail.Reset();
    EXPECT_EQ(trail.m_vertexCount, 0);
    EXPECT_EQ(trail.m_currentU, 0.0f);
    EXPECT_EQ(trail.m_lastDirection, TrailPoint(0, 0));
    // Reset also zeroes vertex positions, not just the count.
    EXPECT_EQ(trail.m_vertices[58].x, 0.0f);
}

TEST_F(PolyTrailTest, FadingCompoundsAndMovesColoursTowardsTheHead)
{
    PolyTrail trail;
    trail.m_endColour = Colour(1, 2, 3, 255);
    trail.UpdateColourValues();
    // FadeOut scales alpha: 255 × 0.5 = 127.5 truncates to 127.
    trail.FadeOut(0.5f);
    EXPECT_EQ(TrailVertexColour(trail, 0).a, 127);
    trail.FadeOut(0.5f);
    // Compounds on both vertices of a pair: 127 × 0.5 = 63.5 becomes 63.
    EXPECT_EQ(TrailVertexColour(trail, 1).a, 63);
    trail.m_endColour = Colour(1, 2, 3, 200);
    trail.UpdateColourValues();
    trail.FadeOut(2.0f);
    // 200 × 2 = 400 clamps to 255.
    EXPECT_EQ(TrailVertexColour(trail, 0).a, 255);
    trail.FadeOut(-1.0f);
    // A negative factor clamps alpha to 0 and leaves rgb alone.
    EXPECT_EQ(TrailVertexColour(trail, 0).a, 0);
    EXPECT_EQ(TrailVertexColour(trail, 0).r, 1);

    // Restores the colours that fading changed.
    trail.UpdateColourValues();
    const Colour pair0 = TrailVertexColour(trail, 0), pair1 = TrailVertexColour(trail, 2);
    // FadePoints copies each pair's colour one pair towards the head; pair 0 keeps its own.
    trail.FadePoints();
    EXPECT_EQ(TrailVertexColour(trail, 0), pair0);
    EXPECT_EQ(TrailVertexColour(trail, 2), pair0);
    EXPECT_EQ(TrailVertexColour(trail, 5), pair1);
}

TEST_F(PolyTrailTest, DrawsOneStripOnceItHasTwoPairs)
{
    PolyTrail trail;
    trail.m_texture = SpriteTest::RegisterTexture("textures/trail.tex", 16, 16);
    // One stretch gives one pair, only two vertices.
    trail.StretchPoint(TrailPoint(0, 0), TrailPoint(1, 0));
    trail.Draw(8, _Vector2<float>(3.0f, 4.0f));
    EXPECT_EQ(game_work.pBatch->VertexArrays(8).Size(), 0) << "2 vertices draw nothing";
    trail.StretchPoint(TrailPoint(10, 0), TrailPoint(1, 0));
    trail.Draw(8, _Vector2<float>(3.0f, 4.0f));
    ASSERT_EQ(game_work.pBatch->VertexArrays(8).Size(), 1);
    const VertexBatchEntry* drawn = *game_work.pBatch->VertexArrays(8).Begin();
    EXPECT_EQ(drawn->count, 4);
    EXPECT_TRUE(drawn->strip);
    // Pointer equality: the batch entry refers to the trail's own array.
    EXPECT_EQ(drawn->vertices, trail.m_vertices);
    EXPECT_EQ(drawn->offset, _Vector2<float>(3.0f, 4.0f));
    EXPECT_EQ(drawn->alphaType, Ombrel::Simple2DSystem::ALPHA_TYPE_FORCE_ALPHA);
    EXPECT_EQ(drawn->texture, trail.m_texture.GetPtr());
}
