// Serving the rooms' images: counted uses, what stays loaded for the current, next and
// type-0 rooms, texture coordinates of strips found or not, preloading from the texture
// cache, and background images dropped with their last use.

#include <gtest/gtest.h>

#include <iterator>

#include "Game/LevelGeneration/LevelGeneration.h"
#include "Source/File/StringHash.h"
#include "tests/Game/LevelGeneration/LevelTestSupport.h"

namespace
{
class LevelGenerationStreamingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_parts.Image("textures/st/start.tex", 64, 32);
        m_parts.Image("textures/st/room.tex", 128, 32);
        // The background's image is written as an asset as well as registered, so it can be found
        // when the room's background is first used.
        SpriteTest::WriteAsset("textures/st/bg_1.tex", "x");
        m_parts.Image("textures/st/bg_1.tex", 64, 64);
        LevelTest::Parts::Room("st_start.xml",
                               LevelTest::RoomFile("chunkMaxSize='10' type='0'",
                                                   LevelTest::Chunk("type='1'", "st/start.tex", 64, 0, 64)));
        LevelTest::Parts::Room("st_room.xml",
                               LevelTest::RoomFile("chunkMaxSize='10' type='1'",
                                                   "<background bgTexture='st/bg' hasAlpha='false'/>" +
                                                       LevelTest::Chunk("type='1'", "st/room.tex", 256, 64, 192)));
        m_parts.Load({{"st_start.xml", "1"}, {"st_room.xml", "1"}});
        ASSERT_EQ(LevelGeneration::chunks.size(), 2u);
        // front() is the type-0 start room and back() the type-1 room, following load order.
        m_start = &LevelGeneration::chunks.front();
        m_room = &LevelGeneration::chunks.back();
    }

    // The only strip of the only chunk of the type-1 room, whose image is loaded only on first
    // use.
    roomTextureInfo& RoomStrip() { return m_room->chunkList[0].textures[0]; }

    LevelTest::Parts m_parts;
    roomInfo* m_start = nullptr;
    roomInfo* m_room = nullptr;
};

TEST_F(LevelGenerationStreamingTest, TypeZeroRoomsLoadWithTheFileOthersAtFirstUse)
{
    EXPECT_TRUE(m_start->chunkList[0].textures[0].texture);
    EXPECT_FALSE(RoomStrip().texture);
    EXPECT_FALSE(m_room->backgrounds[0].textures[0].texture);
}

TEST_F(LevelGenerationStreamingTest, StripDroppedWithItsLastUseUnlessItsRoomIsNeeded)
{
    struct Case
    {
        bool current;
        bool kept;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.current);
        // Only when the type-1 room is current does its strip outlive its last release; next is
        // always the start room.
        LevelGeneration::currentChunk = c.current ? m_room : m_start;
        LevelGeneration::nextChunk = m_start;
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(LevelGeneration::GetTexture(m_room->nameHash, 0, 0));
        EXPECT_EQ(RoomStrip().useCount, 3);
        for (int i = 0; i < 3; ++i)
            LevelGeneration::ReleaseTexture(m_room->nameHash, 0, 0);
        EXPECT_EQ(RoomStrip().useCount, 0);
        EXPECT_EQ(static_cast<bool>(RoomStrip().texture), c.kept);
        // A release too many stays at 0.
        LevelGeneration::ReleaseTexture(m_room->nameHash, 0, 0);
        EXPECT_EQ(RoomStrip().useCount, 0);
        LevelGeneration::currentChunk = m_start;
        // Once its room is no longer current, ClearUnusedTextures drops the unused strip.
        LevelGeneration::ClearUnusedTextures();
        EXPECT_FALSE(RoomStrip().texture);
    }
    // The type-0 room keeps its strips even when unused and not current.
    LevelGeneration::currentChunk = LevelGeneration::nextChunk = m_room;
    LevelGeneration::ClearUnusedTextures();
    LevelGeneration::ReleaseTexture(m_start->nameHash, 0, 0);
    EXPECT_TRUE(m_start->chunkList[0].textures[0].texture);
}

TEST_F(LevelGenerationStreamingTest, TextureCoordinatesOfFoundAndMissingStrips)
{
    struct Case
    {
        int chunk, strip;
        bool found;
    } cases[] = {{0, 0, true}, {0, 1, false}, {1, 0, false}, {-1, 0, false}, {0, -1, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.chunk * 10 + c.strip);
        float u0 = 9.0f, u1 = 9.0f, y = 7.0f;
        LevelGeneration::GetTextureUVS(m_room->nameHash, c.chunk, c.strip, &u0, &u1, &y);
        // A strip that exists gives u0 = 64 / 256 = 0.25 and u1 = 192 / 256 = 0.75, with y 0. A
        // missing strip gives 0 and 1 and leaves y as it was.
        EXPECT_FLOAT_EQ(u0, c.found ? 0.25f : 0.0f);
        EXPECT_FLOAT_EQ(u1, c.found ? 0.75f : 1.0f);
        EXPECT_FLOAT_EQ(y, c.found ? 0.0f : 7.0f);
        EXPECT_EQ(static_cast<bool>(LevelGeneration::GetTexture(m_room->nameHash, c.chunk, c.strip)), c.found);
    }
    float u0 = 9.0f, y = 7.0f;
    // A null u1 means nothing is written at all, not even u0 or y.
    LevelGeneration::GetTextureUVS(m_room->nameHash, 0, 0, &u0, nullptr, &y);
    EXPECT_FLOAT_EQ(u0, 9.0f);
    EXPECT_FLOAT_EQ(y, 7.0f);
    EXPECT_EQ(LevelGeneration::GetChunkCount(m_room->nameHash), 1);
    EXPECT_EQ(LevelGeneration::GetTextureCount(m_room->nameHash, 0), 1);
    // An unknown room hash counts no textures instead of failing.
    EXPECT_EQ(LevelGeneration::GetTextureCount(StringHash("nowhere"), 0), 0);
}

TEST_F(LevelGenerationStreamingTest, PreloadTakesTheCachedImageAndTheJobWalksTheRoom)
{
    // The image registered in SetUp is taken straight from the cache, with no loader left pending
    // and no use counted.
    LevelGeneration::PreLoadTexture(m_room->nameHash, 0, 0);
    EXPECT_TRUE(RoomStrip().texture);
    EXPECT_FALSE(RoomStrip().loader);
    EXPECT_EQ(RoomStrip().useCount, 0);
    // Background strip 1 does not exist; strip 0 preloads once and reports false afterwards.
    EXPECT_FALSE(LevelGeneration::PreLoadBackgroundTexture(m_room->nameHash, 0, 1));
    EXPECT_TRUE(LevelGeneration::PreLoadBackgroundTexture(m_room->nameHash, 0, 0));
    // Already there: nothing more to preload.
    EXPECT_FALSE(LevelGeneration::PreLoadBackgroundTexture(m_room->nameHash, 0, 0));
}

TEST_F(LevelGenerationStreamingTest, BackgroundImageGoesWithItsLastUseAndComesBackOpaque)
{
    Ombrel::Texture2DPtr image = LevelGeneration::GetBackgroundTexture(m_room->nameHash, 0, 0);
    ASSERT_TRUE(image);
    // The room's background says hasAlpha='false', so the image comes back opaque.
    EXPECT_FALSE(image->HasAlpha());
    EXPECT_FALSE(LevelGeneration::GetBackgroundTexture(m_room->nameHash, 0, 1));
    EXPECT_FALSE(LevelGeneration::GetBackgroundTexture(m_room->nameHash, 1, 0));
    // A second use brings the count to two, so the first release below keeps the image loaded.
    LevelGeneration::GetBackgroundTexture(m_room->nameHash, 0, 0);
    LevelGeneration::currentChunk = m_room;
    LevelGeneration::ReleaseBackgroundTexture(m_room->nameHash, 0);
    EXPECT_TRUE(m_room->backgrounds[0].textures[0].texture);
    // No exception for the current room.
    LevelGeneration::ReleaseBackgroundTexture(m_room->nameHash, 0);
    // The second release drops the last use, and the image goes even though its room is current.
    EXPECT_FALSE(m_room->backgrounds[0].textures[0].texture);
    EXPECT_EQ(m_room->backgrounds[0].textures[0].useCount, 0);
}
}
