// Decorations: the frame loop for any frame count, the frame cut from the strip, the
// sector's tint and the mirrored quad, the on-screen band and removal,
// and the 48-byte record that finds the texture again.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/Actors/LevelObj.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelGeneration.h"
#include "tests/Game/Actors/ActorSceneSupport.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // Tests a level decoration by driving its Update and Draw through the shared game instance and
    // reading its private frame, frame timer, texture and sector colour through member pointers.
    // Every object is built from the one objectInfo filled in SetUp: a 256x48 strip, four idle
    // frames 64 wide and a frame time of 2. A test changes m_def before calling NewObject to vary
    // one field. Drawing is checked by reading the quads queued on layer 6 of the global batch
    // after Begin. Saving is checked by reading the raw record bytes and loading them into a bare
    // actor from Create(8).
    struct LevelObjFields : LevelObj
    {
        // Taking &LevelObjFields::m_frame yields a pointer to the LevelObj member, so
        // object->*frame reads a protected field of a plain LevelObj.
        static constexpr auto frame = &LevelObjFields::m_frame;
        static constexpr auto frameTimer = &LevelObjFields::m_frameTimer;
        static constexpr auto texture = &LevelObjFields::m_texture;
        static constexpr auto sectorColour = &LevelObjFields::m_sectorColour;
    };

    class LevelObjTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // At 64 per frame the 256-wide strip holds four frames, so frame n spans u from n/4 to
            // (n+1)/4.
            m_texture = SpriteTest::RegisterTexture("textures/test/decoration_strip.tex", 256, 48);
            m_def.textureInfo.texture = m_texture;
            // The record stores this hash, and the record test puts this textureInfo in the tree
            // so that loading can find m_texture by it.
            m_def.textureInfo.textureHash = 0x5001;
            m_def.idleFrameCount = 4;
            m_def.width = 64;
            // Steps depends on this value, because it detects a frame step when m_frameTimer reads
            // exactly 2.0f * 0.016666668f.
            m_def.frameTime = 2;
        }

        LevelObj* NewObject(float x, float y, s32 sector = -1)
        {
            // The sector defaults to -1, which the draw test expects to leave m_sectorColour at 0.
            return PlaceActor<LevelObj>(8, 1, sector, &m_def, _Vector2<float>(x, y));
        }

        // The frames shown after each frame step.
        static std::vector<int> Steps(LevelObj* object, int steps)
        {
            // Entry 0 is the frame before any update, so a result of steps+1 entries is the start
            // followed by one frame per step.
            std::vector<int> shown{object->*LevelObjFields::frame};
            while (static_cast<int>(shown.size()) <= steps)
            {
                object->Update(*Game::GetInstance());
                // The exact float compare marks the update at which a step has happened. If the
                // timer never equals this value, the loop never ends.
                if (object->*LevelObjFields::frameTimer == 2.0f * 0.016666668f)
                    shown.push_back(object->*LevelObjFields::frame);
            }
            return shown;
        }

        ActorScene m_scene;
        Level& m_level = m_scene.level;
        Ombrel::Texture2DPtr m_texture;
        objectInfo m_def;
    };
}

TEST_F(LevelObjTest, FramesLoopOverTheirCountAndWithoutOneRunThroughEightBits)
{
    struct Case
    {
        u8 count;
        std::vector<int> frames;
    };
    // Count 1 holds frame 0, count 4 wraps after 3 and count 3 wraps after 2.
    const Case cases[] = {{1, {0, 0, 0}}, {4, {0, 1, 2, 3, 0, 1}}, {3, {0, 1, 2, 0}}};
    for (const Case& c : cases)
    {
        m_def.idleFrameCount = c.count;
        LevelObj* object = NewObject(0.0f, 0.0f);
        EXPECT_EQ(Steps(object, static_cast<int>(c.frames.size()) - 1), c.frames) << int(c.count);
    }
    // With a count of 0 the frame climbs to 255 and wraps to 0 on step 256, as a u8 does.
    m_def.idleFrameCount = 0;
    LevelObj* object = NewObject(0.0f, 0.0f);
    const std::vector<int> run = Steps(object, 257);
    EXPECT_EQ(run[255], 255);
    EXPECT_EQ(run[256], 0);
    EXPECT_EQ(run[257], 1);
}

TEST_F(LevelObjTest, DrawsItsFrameFromTheStripTintedByItsSectorAndMirrored)
{
    m_def.xFlip = true;
    LevelObj* object = NewObject(10.0f, 30.0f, 4);
    // At frame 2 the quad's u runs from 2x64/256 = 0.5 to 3x64/256 = 0.75.
    while (object->*LevelObjFields::frame != 2)
        object->Update(*Game::GetInstance());
    // The offset shows only after the next Update: x 10 plus offset -5 is the drawn x 5, and y
    // stays 30.
    m_level.SetLevelOffset(-5.0f);
    object->Update(*Game::GetInstance());
    game_work.pBatch->Begin();
    object->Draw(*Game::GetInstance());
    ASSERT_EQ(game_work.pBatch->Quads(6).Size(), 1);
    const QuadBatchEntry quad = **game_work.pBatch->Quads(6).Begin();
    EXPECT_FLOAT_EQ(quad.u0, 0.5f);
    EXPECT_FLOAT_EQ(quad.u1, 0.75f);
    // xFlip negates the width scale to -64, while the height stays the strip's 48.
    EXPECT_EQ(quad.scale, _Vector2<float>(-64.0f, 48.0f));
    EXPECT_EQ(quad.position, _Vector2<float>(5.0f, 30.0f));
    const Colour sector = LevelGeneration::GetSectorColour(4);
    EXPECT_EQ(quad.colour.r, sector.r);
    EXPECT_EQ(quad.colour.g, sector.g);
    EXPECT_EQ(quad.colour.b, sector.b);

    // No sector tints with sector 0's white; a frame past the strip's end draws nothing.
    LevelObj* plain = NewObject(0.0f, 0.0f);
    EXPECT_EQ(plain->*LevelObjFields::sectorColour, 0);
    m_def.idleFrameCount = 0;
    LevelObj* runaway = NewObject(0.0f, 0.0f);
    // At frame 4, u would start at 256/256, the strip's end, and the test expects no quad.
    while (runaway->*LevelObjFields::frame != 4)
        runaway->Update(*Game::GetInstance());
    game_work.pBatch->Begin();
    runaway->Draw(*Game::GetInstance());
    EXPECT_EQ(game_work.pBatch->Quads(6).Size(), 0);
}

TEST_F(LevelObjTest, IsOnScreenWithinHalfTheScreenPlusItsWidthAndLeavesPastTheLeftEdge)
{
    struct Case
    {
        float x;
        bool onScreen;
    };
    // The band edge is 304, which is 240 plus the width 64. Positions -304.5 and 305 fall outside
    // it, and only the left side marks the object for removal.
    for (const Case& c : {Case{-304.0f, true}, Case{304.0f, true}, Case{-304.5f, false}, Case{305.0f, false}})
    {
        LevelObj* object = NewObject(c.x, 0.0f);
        object->Update(*Game::GetInstance());
        EXPECT_EQ(object->IsOnScreen(), c.onScreen) << c.x;
        EXPECT_EQ(object->ShouldDestroy(), c.x < -304.0f) << c.x;
    }
    // While rewinding, an object past the left edge is kept.
    game_work.rewinding = 1;
    LevelObj* kept = NewObject(-400.0f, 0.0f);
    kept->Update(*Game::GetInstance());
    EXPECT_FALSE(kept->ShouldDestroy());
}

TEST_F(LevelObjTest, TheRecordResumesTheFrameAndFindsTheTextureByHash)
{
    LevelGeneration::AddObjectTextureToTree(m_def.textureInfo);
    m_def.yFlip = true;
    LevelObj* object = NewObject(40.0f, -20.0f, 7);
    // Five updates leave the frame and timer of a running object to compare after the load.
    for (int i = 0; i < 5; ++i)
        object->Update(*Game::GetInstance());
    ASSERT_TRUE(SpriteTest::SaveRecord("decoration.dat", *object));
    std::ifstream in(SpriteTest::Folder() + "/cache/decoration.dat", std::ios::binary);
    const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The record is exactly 48 bytes. Byte 2 holds the 1 that NewObject passes and byte 3 holds
    // the sector 7.
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(bytes[0], 4) << "frame count";
    EXPECT_EQ(bytes[2], 1) << "priority";
    EXPECT_EQ(bytes[3], 7) << "sector";

    // LoadRecord alone must restore the frame, timer, texture and position of this bare actor.
    LevelObj* loaded = static_cast<LevelObj*>(ActorManager::Instance()->Create(8));
    ASSERT_TRUE(SpriteTest::LoadRecord("decoration.dat", *loaded));
    EXPECT_EQ(loaded->*LevelObjFields::frame, object->*LevelObjFields::frame);
    EXPECT_FLOAT_EQ(loaded->*LevelObjFields::frameTimer, object->*LevelObjFields::frameTimer);
    EXPECT_TRUE(loaded->*LevelObjFields::texture == m_texture);
    EXPECT_EQ(loaded->GetPosition(), _Vector2<float>(40.0f, -20.0f));

    // A record one byte short of 48 must fail to load.
    std::vector<u8> shortRecord(bytes.begin(), bytes.begin() + 47);
    SpriteTest::WriteRecordBytes("decoration_short.dat", shortRecord, shortRecord.size());
    EXPECT_FALSE(SpriteTest::LoadRecord("decoration_short.dat", *loaded));
    LevelGeneration::UnloadContent();
}
