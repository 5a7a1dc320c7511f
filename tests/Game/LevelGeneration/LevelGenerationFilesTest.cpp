// Reading the generation file and the room files: rooms, backgrounds found by probing,
// chunks and strips, the flags' readings, the object definitions and their collision
// boxes, and the files and strips that are refused.

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>

#include "Game/App/Game.h"
#include "Game/LevelGeneration/LevelGeneration.h"
#include "Source/File/StringHash.h"
#include "tests/Game/LevelGeneration/LevelTestSupport.h"
#include "tests/Support/TextMutation.h"

namespace
{
// Tests in this fixture work on LevelGeneration's static tables, so any loop that loads more than
// once calls UnloadContent between loads to start again from an empty chunks container.
class LevelGenerationFilesTest : public ::testing::Test
{
protected:
    // Returns the i-th loaded room by stepping an iterator forward from the start of
    // LevelGeneration::chunks. There is no bounds check, which is why every caller asserts
    // chunks.size() first.
    roomInfo& Room(size_t i)
    {
        auto it = LevelGeneration::chunks.begin();
        std::advance(it, static_cast<long>(i));
        return *it;
    }

    // Writes room and generation files and loads them; Load takes pairs of room file name and
    // probability text, plus optional definition markup.
    LevelTest::Parts m_parts;
};

TEST_F(LevelGenerationFilesTest, RoomHoldsItsBackgroundsChunksAndStrips)
{
    // Placeholder images: the background probe will find bg_1 to bg_3, and a gap_2 that has no
    // gap_1 before it.
    SpriteTest::WriteAsset("textures/gen/bg_1.tex", "x");
    SpriteTest::WriteAsset("textures/gen/bg_2.tex", "x");
    SpriteTest::WriteAsset("textures/gen/bg_3.tex", "x");
    SpriteTest::WriteAsset("textures/gen/gap_2.tex", "x");
    LevelTest::Parts::Room(
        "gen_a.xml",
        LevelTest::RoomFile("chunkMaxSize='1000' type='1' deferSectorChange='TRUE'",
                            "<background bgTexture='gen/bg' paralaxSpeed='0.5' priority='2' yOffset='12' "
                            "vWobbleSize='6' hasAlpha='FALSE'/>"
                            "<background bgTexture='gen/gap' hasAlpha='false'/>"
                            "<background/><background/><background bgTexture='gen/bg'/>"
                            "<chunk transitionIn='TRUE'><texture name='gen/a.tex' width='512' u0='128' u1='384' "
                            "yOffset='-40' hasAlpha='FALSE'/><texture name='gen/b.tex' width='64' u0='0' u1='64' "
                            "hasAlpha='false'/></chunk>"
                            "<chunk type='3' probability='7'/><object name='late' offset='1 2'/>"));
    // gen_missing.xml was never written, so only gen_a.xml becomes a room. Its probability of 2.5
    // comes from the pair in the generation file, not from the room file.
    m_parts.Load({{"gen_a.xml", "2.5"}, {"gen_missing.xml", "4"}});
    ASSERT_EQ(LevelGeneration::chunks.size(), 1u);
    roomInfo& room = Room(0);
    EXPECT_EQ(room.nameHash, StringHash("gen_a.xml"));
    EXPECT_FLOAT_EQ(room.probability, 2.5f);
    EXPECT_EQ(room.chunkMaxSize, 1000u);
    EXPECT_EQ(room.type, 1);
    // Upper-case 'TRUE' does not turn this flag on, while the flags test shows that lower-case
    // 'true' does.
    EXPECT_FALSE(room.deferSectorChange);

    // At most four layers; images from _1 to the first gap.
    ASSERT_EQ(room.backgroundCount, 4u);
    // Probing gen/bg finds textures/gen/bg_1.tex to bg_3.tex and stops at the missing bg_4, giving
    // three images with the textures/ prefix and .tex suffix added. hasAlpha='FALSE' still reads
    // true, since only lower-case 'false' turns it off, as the second layer shows.
    const roomBackgroundInfo& bg = room.backgrounds[0];
    ASSERT_EQ(bg.textures.size(), 3u);
    EXPECT_STREQ(bg.textures[2].name, "textures/gen/bg_3.tex");
    EXPECT_TRUE(bg.hasAlpha);
    EXPECT_FLOAT_EQ(bg.paralaxSpeed, 0.5f);
    EXPECT_EQ(bg.priority, 2);
    EXPECT_EQ(bg.vWobbleSize, 6);
    EXPECT_FLOAT_EQ(bg.yOffset, 12.0f);
    // gap_1 is missing, so probing stops at once and gap_2 is never reached.
    EXPECT_TRUE(room.backgrounds[1].textures.empty());
    EXPECT_FALSE(room.backgrounds[1].hasAlpha);

    // A chunk, then everything after it is a chunk too.
    ASSERT_EQ(room.chunkList.size(), 3u);
    // Strip numbers are texels of the strip's width: u0 is 128/512 = 0.25, u1 is 384/512 = 0.75,
    // and the drawn width is 384 - 128 = 256. The chunk's width sums its strips: 256 + 64 = 320.
    // Unlike backgrounds, strip names are kept exactly as written.
    const ChunkInfo& in = room.chunkList[0];
    EXPECT_TRUE(in.transitionIn);
    ASSERT_EQ(in.textures.size(), 2u);
    EXPECT_EQ(in.width, 256u + 64u);
    const roomTextureInfo& strip = in.textures[0];
    EXPECT_STREQ(strip.name, "gen/a.tex");
    EXPECT_EQ(strip.width, 256u);
    EXPECT_FLOAT_EQ(strip.u0, 0.25f);
    EXPECT_FLOAT_EQ(strip.u1, 0.75f);
    EXPECT_FLOAT_EQ(strip.yOffset, -40.0f);
    EXPECT_TRUE(strip.hasAlpha);
    EXPECT_FALSE(in.textures[1].hasAlpha);
    // The second chunk has no strips but keeps its type and probability.
    EXPECT_EQ(room.chunkList[1].type, 3);
    EXPECT_EQ(room.chunkList[1].probability, 7);
    // The third entry comes from the <object> that follows the chunks, which is read as an empty
    // chunk.
    EXPECT_TRUE(room.chunkList[2].textures.empty());
}

// Each case pairs a drawable strip with one that is refused: zero width, u0 equal to u1, and u0
// above u1. Only the good strip and its width of 64 remain.
TEST_F(LevelGenerationFilesTest, StripsThatCannotBeDrawnAreLeftOut)
{
    struct Case
    {
        int width, u0, u1;
    } cases[] = {{0, 0, 64}, {512, 128, 128}, {512, 384, 128}};
    for (const Case& c : cases)
    {
        // Packs the three numbers into one trace value; for example, {512, 384, 128} gives
        // 512384128.
        SCOPED_TRACE(c.width * 1000000 + c.u0 * 1000 + c.u1);
        LevelTest::Parts::Room(
            "gen_strip.xml",
            LevelTest::RoomFile("chunkMaxSize='100' type='1'",
                                "<chunk><texture name='gen/ok.tex' width='64' u0='0' u1='64'/><texture "
                                "name='gen/bad.tex' width='" +
                                    std::to_string(c.width) + "' u0='" + std::to_string(c.u0) + "' u1='" +
                                    std::to_string(c.u1) + "'/></chunk>"));
        m_parts.Load({{"gen_strip.xml", "1"}});
        // One room per case, since the previous case's tables were cleared at the end of the loop.
        ASSERT_EQ(LevelGeneration::chunks.size(), 1u);
        const ChunkInfo& chunk = Room(0).chunkList[0];
        ASSERT_EQ(chunk.textures.size(), 1u);
        EXPECT_STREQ(chunk.textures[0].name, "gen/ok.tex");
        EXPECT_EQ(chunk.width, 64u);
        // Clears the tables so that the next case's Load does not add a second room.
        LevelGeneration::UnloadContent();
    }
}

// Shows two ways to end with nothing to lay: no generation file at all, and a generation file
// whose only room file does not exist. Both leave IsLoaded false and the chunk pointers null.
TEST_F(LevelGenerationFilesTest, MissingGenerationFileOrNoRoomLeavesNothingToLay)
{
    SpriteTest::RemoveAsset("xml/levelfiles/levelgeneration.xml");
    LevelGeneration::LoadContent();
    EXPECT_FALSE(LevelGeneration::IsLoaded());
    EXPECT_EQ(LevelGeneration::currentChunk, nullptr);

    m_parts.Load({{"gen_nowhere.xml", "10"}});
    EXPECT_FALSE(LevelGeneration::IsLoaded());
    EXPECT_EQ(LevelGeneration::nextChunk, nullptr);
}

// Flags follow this table. ghostModeVisible is 0 when absent, 1 for lower-case 'true' and 2 for
// any other text, even 'false'. newLostDog is true only for lower-case 'true'. A priority of 7
// comes back as 2.
TEST_F(LevelGenerationFilesTest, FlagsReadStrictlyWhereTheyMust)
{
    struct Case
    {
        const char* attributes;
        u8 ghost;
        bool newLostDog;
        u8 priority;
    } cases[] = {
        {"", 0, false, 0},
        {"ghostModeVisible='true' newLostDog='true' priority='1'", 1, true, 1},
        {"ghostModeVisible='TRUE' newLostDog='TRUE' priority='7'", 2, false, 2},
        {"ghostModeVisible='false' newLostDog='yes' priority='0'", 2, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        // Each room holds the flagged object and a second object with limitPerformance='3', which
        // is left out. The offset '3,4' shows that a comma also separates the two coordinates.
        LevelTest::Parts::Room("gen_flags.xml",
                               LevelTest::RoomFile("chunkMaxSize='10' type='2' deferSectorChange='true'",
                                                   std::string("<object name='thing' offset='3,4' ") + c.attributes +
                                                       "/><object name='never' offset='0' limitPerformance='3'/>"));
        m_parts.Load({{"gen_flags.xml", "1"}});
        ASSERT_EQ(LevelGeneration::chunks.size(), 1u);
        roomInfo& room = Room(0);
        // Here deferSectorChange is written in lower case, so it reads true.
        EXPECT_TRUE(room.deferSectorChange);
        ASSERT_EQ(room.objects.size(), 1u);
        const roomObjectInfo& o = room.objects[0];
        EXPECT_EQ(o.nameHash, StringHash("thing"));
        EXPECT_FLOAT_EQ(o.offset.x, 3.0f);
        EXPECT_FLOAT_EQ(o.offset.y, 4.0f);
        EXPECT_EQ(o.ghostModeVisible, c.ghost);
        EXPECT_EQ(o.newLostDog, c.newLostDog);
        EXPECT_EQ(o.priority, c.priority);
        LevelGeneration::UnloadContent();
    }
}

// Of the six definitions, the first 'crate' wins over the later duplicate, 'heavy' with
// limitPerformance='3' is dropped, and 'broken', which lacks its counts, is dropped too, leaving
// three.
TEST_F(LevelGenerationFilesTest, DefinitionsTakeTheirDrawableAndCollisionBox)
{
    // A 64 by 60 image; the collision box takes its height from this image.
    m_parts.Image("textures/gen/crate.tex", 64, 60);
    SpriteTest::WriteAsset("textures/gen/anim.xml", "<sprite/>");
    LevelTest::Parts::Room("gen_def.xml", LevelTest::RoomFile("chunkMaxSize='10' type='0'", ""));
    m_parts.Load({{"gen_def.xml", "1"}},
                 "<object name='crate' texture='gen/crate' IdleFrameCount='1' DestroyFrameCount='2' Life='3' "
                 "width='40' xFlip='TRUE'/>"
                 "<object name='crate' texture='gen/other' IdleFrameCount='9' DestroyFrameCount='9' Life='9' "
                 "width='9'/>"
                 "<object name='anim' texture='gen/anim.xml' IdleFrameCount='1' DestroyFrameCount='1' Life='0' "
                 "width='40'/>"
                 "<object name='five' texture='gen/crate' IdleFrameCount='1' DestroyFrameCount='1' Life='0' "
                 "width='40' bottomLeftCol='5'/>"
                 "<object name='heavy' texture='gen/crate' IdleFrameCount='1' DestroyFrameCount='1' Life='0' "
                 "width='40' limitPerformance='3'/>"
                 "<object name='broken' texture='gen/crate' IdleFrameCount='1'/>");
    ASSERT_EQ(LevelGeneration::levelObjects.size(), 3u);
    // With width 40 and image height 60, the box is centred: x runs from -20 to 20 and y from -30
    // to 30. The texture 'gen/crate' is expanded to textures/gen/crate.tex, which is held in the
    // shared object texture table.
    const objectInfo& crate = LevelGeneration::levelObjects[StringHash("crate")];
    EXPECT_EQ(crate.life, 3);
    // xFlip='TRUE' reads true here, unlike deferSectorChange.
    EXPECT_TRUE(crate.xFlip);
    EXPECT_EQ(crate.frameTime, 4);
    EXPECT_FLOAT_EQ(crate.bottomLeftCol.x, -20.0f);
    EXPECT_FLOAT_EQ(crate.bottomLeftCol.y, -30.0f);
    EXPECT_FLOAT_EQ(crate.topRightCol.x, 20.0f);
    EXPECT_FLOAT_EQ(crate.topRightCol.y, 30.0f);
    EXPECT_EQ(crate.textureInfo.textureHash, StringHash("textures/gen/crate.tex"));
    EXPECT_TRUE(LevelGeneration::GetObjectTexture(StringHash("textures/gen/crate.tex")));

    // A texture ending in .xml becomes a sprite file instead of an image, held under its full
    // path. With no image, its box keeps the half width of 20 but its bottom sits at 0.
    const objectInfo& anim = LevelGeneration::levelObjects[StringHash("anim")];
    EXPECT_NE(anim.textureInfo.spriteFile, nullptr);
    EXPECT_FALSE(anim.textureInfo.texture);
    EXPECT_FLOAT_EQ(anim.bottomLeftCol.y, 0.0f);
    EXPECT_FLOAT_EQ(anim.topRightCol.x, 20.0f);
    EXPECT_EQ(LevelGeneration::GetObjectSpriteFile(StringHash("textures/gen/anim.xml")),
              anim.textureInfo.spriteFile);

    // An explicit bottomLeftCol replaces the computed corner: '5' gives x 5 and y 0.
    const objectInfo& five = LevelGeneration::levelObjects[StringHash("five")];
    EXPECT_FLOAT_EQ(five.bottomLeftCol.x, 5.0f);
    EXPECT_FLOAT_EQ(five.bottomLeftCol.y, 0.0f);
    // ParseBlendMode accepts both the upper-case and the mixed-case spelling.
    EXPECT_EQ(ParseBlendMode("ADDITIVE"), 2);
    EXPECT_EQ(ParseBlendMode("Premultiplied"), 3);
}

// Lights need both parts, so 'nohalf' without tex2 is dropped, while a sector light is kept
// without one. The second part takes the first part's Life when it has none of its own.
TEST_F(LevelGenerationFilesTest, LightsSectorDefinitionsParallaxObjectsAndRandomPlacements)
{
    // lamp.tex is 32 by 16; its half height of 8 becomes the top of the box that both light parts
    // use.
    m_parts.Image("textures/gen/lamp.tex", 32, 16);
    m_parts.Image("textures/gen/glow.tex", 64, 48);
    SpriteTest::WriteAsset("textures/gen/fan.xml", "<sprite/>");
    LevelTest::Parts::Room(
        "gen_rand.xml",
        LevelTest::RoomFile("chunkMaxSize='10' type='1'",
                            "<chunk type='2'><randomObject probability='40' offset='5 6' priority='3'>"
                            "<object name='lamp' probability='2'/><object name='fan' probability='3'/>"
                            "<object name='incomplete'/></randomObject><object name='lamp' offset='1' "
                            "probability='70'/></chunk>"));
    m_parts.Load({{"gen_rand.xml", "1"}},
                 "<light name='lamp' tex1='gen/lamp' IdleFrameCount='2' DestroyFrameCount='3' Life='4' width='32' "
                 "tex2='gen/glow' IdleFrameCount2='5' DestroyFrameCount2='6' width2='64' tex2offset='0 -20' "
                 "hitFX='spark'/>"
                 "<light name='nohalf' tex1='gen/lamp' IdleFrameCount='2' DestroyFrameCount='3' Life='4' "
                 "width='32'/>"
                 "<sector_light name='sign' tex1='gen/lamp' IdleFrameCount='1' DestroyFrameCount='1' Life='1' "
                 "width='32'/>"
                 "<sector_object name='plate' texture='gen/lamp' IdleFrameCount='1' width='32'/>"
                 "<paralaxObject name='fan' sprite='gen/fan' yFlip='true'/>");
    ASSERT_EQ(LevelGeneration::levelLights.size(), 1u);
    const lightInfo& lamp = LevelGeneration::levelLights[StringHash("lamp")];
    EXPECT_EQ(lamp.tex1.life, 4);
    EXPECT_EQ(lamp.tex2.idleFrameCount, 5);
    EXPECT_EQ(lamp.tex2.width, 64);
    EXPECT_EQ(lamp.tex2.life, 4);
    EXPECT_EQ(lamp.tex2.hitFX, StringHash("spark"));
    // The second part shares the first part's box.
    EXPECT_FLOAT_EQ(lamp.tex2.topRightCol.y, 8.0f);
    EXPECT_FLOAT_EQ(lamp.tex2Offset.y, -20.0f);
    ASSERT_EQ(LevelGeneration::sectorLevelLights.size(), 1u);
    EXPECT_FALSE(LevelGeneration::sectorLevelLights[StringHash("sign")].tex2.textureInfo.texture);
    ASSERT_EQ(LevelGeneration::sectorLevelObjects.size(), 1u);
    // A sector object with no Life attribute reads 0.
    EXPECT_EQ(LevelGeneration::sectorLevelObjects[StringHash("plate")].life, 0);
    ASSERT_EQ(LevelGeneration::levelParalaxObjects.size(), 1u);
    EXPECT_TRUE(LevelGeneration::levelParalaxObjects[StringHash("fan")].yFlip);
    // The paralaxObject's sprite 'gen/fan' is looked up as textures/gen/fan.xml.
    EXPECT_NE(LevelGeneration::GetObjectSprite(StringHash("textures/gen/fan.xml")), nullptr);
    // The lamp image named by five parts is held once, beside the glow.
    EXPECT_EQ(LevelGeneration::objectTextures.size(), 2u);

    // The randomObject's priority of 3 reads back as 2, and the candidate 'incomplete', which has
    // no probability, is dropped. The lamp after the group is a plain chunk object with its own
    // chance, and its one-number offset '1' is accepted.
    const ChunkInfo& chunk = Room(0).chunkList[0];
    ASSERT_EQ(chunk.randomObjects.size(), 1u);
    const randomObjInfo& r = chunk.randomObjects[0];
    EXPECT_EQ(r.probability, 40);
    EXPECT_EQ(r.priority, 2);
    EXPECT_FLOAT_EQ(r.offset.y, 6.0f);
    ASSERT_EQ(r.objects.size(), 2u);
    EXPECT_EQ(r.objects[1].nameHash, StringHash("fan"));
    EXPECT_EQ(r.objects[1].probability, 3);
    ASSERT_EQ(chunk.objects.size(), 1u);
    EXPECT_EQ(chunk.objects[0].probability, 70);
}

// Mutates a well-formed room file 120 times, over two seeds of 60 rounds each. It checks that
// whatever is read keeps at most four backgrounds and only drawable strips, then lays 30 frames
// from each result; the test passes only if that finishes.
TEST_F(LevelGenerationFilesTest, FuzzMutatedRoomFilesReadCleanlyAndLayWithoutEnd)
{
    m_parts.Image("textures/fz/in.tex", 128, 320);
    m_parts.Image("textures/fz/floor.tex", 256, 96);
    SpriteTest::WriteAsset("textures/fz/bg_1.tex", "x");
    m_parts.Image("textures/fz/bg_1.tex", 128, 64);
    const std::string seed = LevelTest::RoomFile(
        "chunkMaxSize='700' type='1' deferSectorChange='true'",
        "<object name='o' offset='1 2' frequencySpawn='2'/><background bgTexture='fz/bg' vWobbleSize='3'/>"
        "<chunk transitionIn='true'><texture name='fz/in.tex' width='128' u0='0' u1='128'/></chunk>"
        "<chunk transitionOut='true'><texture name='fz/in.tex' width='128' u0='0' u1='64'/></chunk>"
        "<chunk type='1' probability='3'><texture name='fz/floor.tex' width='256' u0='0' u1='256'/>"
        "<randomObject probability='50' offset='0 0'><object name='o' probability='1'/></randomObject></chunk>"
        "<chunk type='2' probability='1'><texture name='fz/floor.tex' width='256' u0='128' u1='256'/></chunk>");
    // A plain start room, listed first next to the mutated room.
    LevelTest::Parts::Room("fz_start.xml", LevelTest::RoomFile("chunkMaxSize='300' type='0'", ""));
    // The characters handed to the mutator.
    const char alphabet[] = "<>/='\" chunktexturewidthu0u1typeprobability0123456789-.";
    Game& game = *Game::GetInstance();
    for (unsigned s = 1; s <= 2; ++s)
    {
        // A fixed seed per pass keeps every mutated text repeatable, and each failing strip check
        // prints its text.
        std::mt19937 rng(s);
        for (int round = 0; round < 60; ++round)
        {
            const std::string text = TextMutation::Mutate(seed, rng, alphabet, 6, 20);
            LevelTest::Parts::Room("fz_room.xml", text);
            m_parts.Load({{"fz_start.xml", "1"}, {"fz_room.xml", "1"}});
            for (const roomInfo& room : LevelGeneration::chunks)
            {
                EXPECT_LE(room.backgroundCount, 4u);
                for (const ChunkInfo& chunk : room.chunkList)
                    for (const roomTextureInfo& strip : chunk.textures)
                    {
                        EXPECT_GT(strip.width, 0u) << text;
                        EXPECT_LT(strip.u0, strip.u1) << text;
                    }
            }
            // Starts the cursor and the level offset at 128 before Reset, so each round lays from
            // the same place.
            m_parts.level->GenerationCursor() = _Vector2<float>(128.0f, 0.0f);
            m_parts.level->SetOffset(_Vector2<float>(128.0f, 0.0f));
            LevelGeneration::Reset();
            // 30 frames of 40 units move the level 1200 units, updating and laying chunks each
            // frame.
            for (int frame = 0; frame < 30; ++frame)
            {
                m_parts.level->MoveLevel(40.0f);
                m_parts.level->UpdateChunks(game);
                m_parts.level->GenerateLevelChunks(game);
            }
            // Unloads both the laid level and the tables, so the next round's Load starts empty.
            m_parts.level->Unload();
            LevelGeneration::UnloadContent();
        }
    }
}
}
