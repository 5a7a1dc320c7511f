// Scenery strips and the level's lists of them: the clip rule, the ground buckets, the
// on-screen and removal margins, the quads, and how many strips leave in one frame.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelChunk.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "tests/Game/LevelGeneration/LevelTestSupport.h"

namespace
{
class LevelChunkTest : public ::testing::Test
{
protected:
    // The room has 22 chunks of type 1, each with its own 64×32 image t0..t21, so chunk n and
    // texture n correspond. A zero level offset means the x passed to Strip is the position that
    // Update tests.
    void SetUp() override
    {
        std::string body;
        for (int i = 0; i < 22; ++i)
            body += LevelTest::Chunk("type='1'", "lc/t" + std::to_string(i) + ".tex", 64, 0, 64);
        LevelTest::Parts::Room("lc_room.xml", LevelTest::RoomFile("chunkMaxSize='10' type='0'", body));
        for (int i = 0; i < 22; ++i)
            m_parts.Image("textures/lc/t" + std::to_string(i) + ".tex", 64, 32);
        m_parts.Load({{"lc_room.xml", "1"}});
        m_room = LevelGeneration::chunks.front().nameHash;
        m_parts.level->SetOffset(_Vector2<float>(0.0f, 0.0f));
    }

    // A ground strip of the room's chunk n, placed at x and added to the level.
    LevelChunk* Strip(int chunk, float x, bool alpha = true, unsigned char layer = 3, float width = 64.0f)
    {
        // Layer 3 is the one the ground tests read through VertexArrays(3); any other layer, such
        // as 4, is drawn as a separate quad.
        LevelChunk* c = m_parts.level->CreateChunk(m_room, chunk, 0, layer);
        _Vector2<float> at(x, 0.0f);
        c->SetPosition(at);
        c->SetScale(width);
        c->SetHasAlpha(alpha);
        m_parts.level->AddChunk(c);
        return c;
    }

    void DrawGround()
    {
        Game& game = *Game::GetInstance();
        m_parts.level->UpdateChunks(game);
        game_work.pBatch->Begin();
        m_parts.level->DrawGround(game);
    }

    LevelTest::Parts m_parts;
    u32 m_room = 0;
};

TEST(LevelChunkClip, QuadIsCutToTheRectangleWithItsTextureRange)
{
    struct Case
    {
        float left, right;
        bool drawn;
        float x0, x1, u0, u1;
    } cases[] = {
        {0.0f, 100.0f, true, 0.0f, 10.0f, 0.5f, 1.0f},
        {-100.0f, 5.0f, true, -10.0f, 5.0f, 0.0f, 0.75f},
        {-5.0f, 5.0f, true, -5.0f, 5.0f, 0.25f, 0.75f},
        {-100.0f, 100.0f, true, -10.0f, 10.0f, 0.0f, 1.0f},
        {11.0f, 100.0f, false, -10.0f, 10.0f, 0.0f, 1.0f},
        {-100.0f, -11.0f, false, -10.0f, 10.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.left * 1000 + c.right);
        _Vector2<float> centre(0.0f, 0.0f), size(20.0f, 8.0f);
        float u0 = 0.0f, u1 = 1.0f;
        // Only the left and right edges vary between cases. The other two edges, 100 and −100, lie
        // well outside the 8-high quad.
        Ombrel::OmbrelRectangleT<float> clip(c.left, 100.0f, c.right, -100.0f);
        EXPECT_EQ(LevelChunk::UpdateTextureData(&centre, &size, &u0, &u1, &clip), c.drawn);
        EXPECT_FLOAT_EQ(centre.x - size.x / 2.0f, c.x0);
        EXPECT_FLOAT_EQ(centre.x + size.x / 2.0f, c.x1);
        EXPECT_FLOAT_EQ(u0, c.u0);
        EXPECT_FLOAT_EQ(u1, c.u1);
        EXPECT_FLOAT_EQ(size.y, 8.0f);
    }
    _Vector2<float> centre(3.0f, 4.0f), size(20.0f, 8.0f);
    float u0 = 0.0f, u1 = 1.0f;
    // With no clip rectangle, the quad is always drawn and left unchanged.
    EXPECT_TRUE(LevelChunk::UpdateTextureData(&centre, &size, &u0, &u1, nullptr));
    EXPECT_FLOAT_EQ(centre.x, 3.0f);
}

TEST(LevelChunkQuad, SixVerticesOfTwoTriangles)
{
    Ombrel::QUADCUSTOMVERTEX v[6];
    LevelChunk::AddVerts(v, _Vector2<float>(10.0f, 20.0f), _Vector2<float>(40.0f, 8.0f), 0.25f, 0.75f);
    const float xs[6] = {30, -10, 30, 30, -10, -10}, ys[6] = {24, 24, 16, 16, 24, 16};
    const float us[6] = {0.75f, 0.25f, 0.75f, 0.75f, 0.25f, 0.25f}, vs[6] = {0, 0, 1, 1, 0, 1};
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(v[i].x, xs[i]);
        EXPECT_FLOAT_EQ(v[i].y, ys[i]);
        EXPECT_FLOAT_EQ(v[i].z, 0.0f);
        EXPECT_FLOAT_EQ(v[i].u, us[i]);
        EXPECT_FLOAT_EQ(v[i].v, vs[i]);
        EXPECT_EQ(v[i].color, Colour::White.PlatformColour());
    }
}

TEST_F(LevelChunkTest, OnScreenAndRemovalMargins)
{
    struct Case
    {
        float x;
        bool rewinding;
        bool onScreen;
        bool removed;
    } cases[] = {
        {-300.0f, false, true, false}, {300.0f, false, true, false},    {300.5f, false, false, false},
        {-354.0f, false, false, false}, {-354.5f, false, false, true},  {-354.5f, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        game_work.rewinding = c.rewinding;
        LevelChunk* strip = m_parts.level->CreateChunk(m_room, 0, 0, 3);
        _Vector2<float> at(c.x, 0.0f);
        strip->SetPosition(at);
        strip->SetScale(100.0f);
        _Vector2<float> offset(0.0f, 0.0f);
        EXPECT_EQ(strip->Update(*Game::GetInstance(), offset), c.removed);
        EXPECT_EQ(strip->IsOnScreen(), c.onScreen);
        // This strip was never passed to AddChunk, so the test owns it and must delete it itself.
        delete strip;
    }
}

TEST_F(LevelChunkTest, BucketHoldsTwentyOneQuadsAndNeverSpills)
{
    for (int i = 0; i < 22; ++i)
        Strip(0, static_cast<float>(i - 11), true);
    Strip(0, 0.0f, false);
    Strip(1, 0.0f, true, 4);
    DrawGround();
    const List<VertexBatchEntry*>& arrays = game_work.pBatch->VertexArrays(3);
    ASSERT_EQ(arrays.Size(), 2);
    List<VertexBatchEntry*>::Iterator it = arrays.Begin();
    EXPECT_EQ((*it)->count, 126);
    EXPECT_EQ((*it)->alphaType, Ombrel::Simple2DSystem::ALPHA_TYPE_NORMAL);
    ++it;
    EXPECT_EQ((*it)->count, 6);
    EXPECT_EQ((*it)->alphaType, Ombrel::Simple2DSystem::ALPHA_TYPE_FORCE_NO_ALPHA);
    EXPECT_EQ(LevelChunk::chunkVerts[0].vertCount, 126);
    // Off the ground layer a strip is one quad of its own.
    EXPECT_EQ(game_work.pBatch->Quads(4).Size(), 1);
}

TEST_F(LevelChunkTest, TwentyFirstTextureIsNotDrawnThatFrame)
{
    for (int i = 0; i < 21; ++i)
        Strip(i, 0.0f);
    DrawGround();
    EXPECT_EQ(game_work.pBatch->VertexArrays(3).Size(), 20);
    // A frame with nothing on the ground queues no vertex array.
    m_parts.level->Unload();
    DrawGround();
    EXPECT_EQ(game_work.pBatch->VertexArrays(3).Size(), 0);
}

TEST_F(LevelChunkTest, AtMostTwentyExpiredStripsLeaveAFrame)
{
    for (int i = 0; i < 25; ++i)
        Strip(0, -1000.0f);
    Strip(0, 0.0f);
    Game& game = *Game::GetInstance();
    m_parts.level->UpdateChunks(game);
    EXPECT_EQ(m_parts.level->ChunkCount(), 6);
    m_parts.level->UpdateChunks(game);
    EXPECT_EQ(m_parts.level->ChunkCount(), 1);
    EXPECT_EQ(LevelChunk::PoolUsed(), 1);
    EXPECT_EQ(m_parts.level->GetGroundType(0), 0);
    EXPECT_EQ(m_parts.level->GetGroundType(1), 0);
}

TEST_F(LevelChunkTest, SnapshotRecordRebuildsTheStrip)
{
    LevelChunk* strip = Strip(3, 42.0f, false, 4);
    strip->SetLevelScale(64.0f);
    ASSERT_TRUE(SpriteTest::SaveRecord("chunk.rec", *strip));
    // The test reads the first 36 bytes of the record straight into a LEVELCHUNK_INFO. Building a
    // chunk from that info restores its position, layer, alpha flag and texture.
    std::vector<u8> bytes(36);
    Ombrel::File in("chunk.rec", Ombrel::File::READ, StringHash("cache"));
    ASSERT_TRUE(in.Open(nullptr));
    ASSERT_TRUE(in.Read(bytes.data(), 36));
    in.Close();
    LevelChunk::LEVELCHUNK_INFO info;
    std::memcpy(&info, bytes.data(), sizeof info);
    LevelChunk rebuilt(&info);
    EXPECT_FLOAT_EQ(rebuilt.GetPos().x, 42.0f);
    EXPECT_EQ(rebuilt.GetLayer(), 4);
    EXPECT_FALSE(rebuilt.HasAlpha());
    EXPECT_EQ(rebuilt.GetTexture(), strip->GetTexture());
}
}
