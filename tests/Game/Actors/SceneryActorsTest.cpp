// The sector sign and the parallax object: the sign's frame by sector and its tint, its
// band and removal, the parallax drift at its own share of the level's speed, and both
// records, which find their sprites again by hash.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/Actors/ParalaxObject.h"
#include "Game/Actors/SectorNumbers.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelGeneration.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Actors/ActorSceneSupport.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    class SceneryActorsTest : public ::testing::Test
    {
    protected:
        // Registers a 256 by 256 texture, writes a sprite sheet that cuts it into a 4 by 4 grid
        // with one animation over all 16 frames, loads it, and points both the sign's and the
        // parallax object's definitions at that one loaded sprite.
        void SetUp() override
        {
            m_sheet = SpriteTest::RegisterTexture("textures/test/scenery_digits.tex", 256, 256);
            std::string frames;
            // Builds the frame list "1,2,...,16": a comma goes before every number but the first.
            for (int i = 1; i <= 16; ++i)
                frames += (i > 1 ? "," : "") + std::to_string(i);
            SpriteTest::WriteAsset("textures/test/scenery_digits.xml",
                                   "<sprite><texture filename='textures/test/scenery_digits.tex'><frames x='4' "
                                   "y='4'/></texture><animation name='digits' animSpeed='4' frames='(" +
                                       frames + ")'/></sprite>\n");
            // The fixture owns this sprite file on the heap; TearDown destroys it and then deletes
            // it.
            m_sprite = new SpriteFile();
            m_sprite->Init("textures/test/scenery_digits.xml", 0);
            ASSERT_TRUE(m_sprite->IsLoaded());
            m_sign.textureInfo.spriteFile = m_sprite;
            // The record test saves and finds the sign's sprite again by this hash of the sheet's
            // path.
            m_sign.textureInfo.textureHash = StringHash("textures/test/scenery_digits.xml");
            m_sign.idleFrameCount = 16;
            // With a 480-wide screen, this width puts the sign on screen within (480 + 64) / 2 =
            // 272 of the centre.
            m_sign.width = 64;
            m_drift.sprite.Init(m_sprite);
            m_drift.spriteHash = 0x6001;
            // At 60 frames a second this is 5 units a frame, the base of every drift figure below.
            Settings::CURRENT_LEVEL_VELOCITY = 300.0f;
        }
        void TearDown() override
        {
            // Reset so a later test does not inherit the level's speed.
            Settings::CURRENT_LEVEL_VELOCITY = 0.0f;
            // The drift's sprite was initialised from the shared file, so it is destroyed first,
            // while that file is still alive.
            m_drift.sprite.Destroy();
            m_sprite->Destroy();
            delete m_sprite;
        }

        // Places a sign at (x, 40); the 2 passed here is the value the record test reads back as
        // the priority byte.
        SectorNumbers* NewSign(s32 sector, float x = 0.0f)
        {
            return PlaceActor<SectorNumbers>(10, 2, sector, &m_sign, _Vector2<float>(x, 40.0f));
        }

        // Sets the position before Init. The template is local and gone once this returns, so the
        // tests rely on Init keeping the speed, priority and velocity it needs.
        ParalaxObject* NewDrift(float speed, _Vector2<float> velocity = _Vector2<float>(0.0f, 0.0f), float x = 0.0f)
        {
            ParalaxObject* drift = static_cast<ParalaxObject*>(ActorManager::Instance()->Create(18));
            ParalaxObjectTemplate t;
            t.sprite = &m_drift;
            t.paralaxSpeed = speed;
            // Priority 3 is why the draw tests read batch layer 3 and why the record test expects
            // 3 at byte 12.
            t.priority = 3;
            t.velocity = velocity;
            drift->SetPosition(_Vector2<float>(x, 10.0f));
            drift->Init(&t);
            return drift;
        }

        ActorScene m_scene;
        // Declared after m_scene, so the reference binds to a level that is already constructed.
        Level& m_level = m_scene.level;
        Ombrel::Texture2DPtr m_sheet;
        SpriteFile* m_sprite = nullptr;
        // Both definitions are fixture members, so the actors' pointers to them stay valid for the
        // whole test.
        objectInfo m_sign;
        objectSpriteInfo m_drift;
    };
}

TEST_F(SceneryActorsTest, TheSignHoldsTheFrameOfItsSectorTintedWithItsColour)
{
    struct Case
    {
        s32 sector;
        u8 stored;
        u8 frame;
    };
    // The stored number is the sector clamped below at 0, and the frame is that number minus one,
    // clamped to 0..15. For example, sector 2 shows frame 1, sector 40 stores 40 but shows frame
    // 15, and sector -3 stores 0 and shows frame 0.
    const Case cases[] = {{0, 0, 0},   {1, 1, 0},    {2, 2, 1},    {3, 3, 2},
                          {10, 10, 9}, {16, 16, 15}, {40, 40, 15}, {-3, 0, 0}};
    for (const Case& c : cases)
    {
        SectorNumbers* sign = NewSign(c.sector);
        EXPECT_EQ(sign->GetSectorNumber(), c.stored) << c.sector;
        EXPECT_EQ(sign->GetSprite().GetFrameIdx(), c.frame) << c.sector;
        // The sheet's animation has a speed of 4, so 30 updates would move a playing sprite; the
        // sign must stay on its frame.
        for (int i = 0; i < 30; ++i)
            sign->Update(*Game::GetInstance());
        EXPECT_EQ(sign->GetSprite().GetFrameIdx(), c.frame) << "the frame is held";
        game_work.pBatch->Begin();
        sign->Draw(*Game::GetInstance());
        // A sign draws exactly one quad, on layer 7.
        ASSERT_EQ(game_work.pBatch->Quads(7).Size(), 1) << c.sector;
        const Colour drawn = (*game_work.pBatch->Quads(7).Begin())->colour;
        // The tint comes from the stored number, so sector -3 gets sector 0's colour; alpha is not
        // compared.
        const Colour expected = LevelGeneration::GetSectorColour(c.stored);
        EXPECT_EQ(drawn.r, expected.r) << c.sector;
        EXPECT_EQ(drawn.g, expected.g) << c.sector;
        EXPECT_EQ(drawn.b, expected.b) << c.sector;
    }
}

TEST_F(SceneryActorsTest, TheSignLeavesPastTheLeftEdgeButNotWhileRewinding)
{
    // On screen within (480 + 64) / 2 = 272 of the centre.
    struct Case
    {
        float x;
        bool onScreen;
        bool removed;
    };
    // At -300 the sign is already off screen but still kept, and only by -305 is it removed.
    // Removal waits for a band past the left edge.
    for (const Case& c : {Case{272.0f, true, false}, Case{-272.0f, true, false}, Case{-300.0f, false, false},
                          Case{-305.0f, false, true}})
    {
        SectorNumbers* sign = NewSign(2, c.x);
        sign->Update(*Game::GetInstance());
        EXPECT_EQ(sign->IsOnScreen(), c.onScreen) << c.x;
        EXPECT_EQ(sign->ShouldDestroy(), c.removed) << c.x;
    }
    // While rewinding, even a sign far past the left edge is kept. Once rewinding is cleared, the
    // very next Update removes that same sign.
    game_work.rewinding = 1;
    SectorNumbers* kept = NewSign(2, -400.0f);
    kept->Update(*Game::GetInstance());
    EXPECT_FALSE(kept->ShouldDestroy());
    game_work.rewinding = 0;
    kept->Update(*Game::GetInstance());
    EXPECT_TRUE(kept->ShouldDestroy());
}

TEST_F(SceneryActorsTest, TheSignsRecordFindsItsSpriteOrComesBackKilled)
{
    // Loading finds the sprite through this tree by the saved hash, so the texture must be
    // registered before the record is read back.
    LevelGeneration::AddObjectTextureToTree(m_sign.textureInfo);
    SectorNumbers* sign = NewSign(5, 120.0f);
    ASSERT_TRUE(SpriteTest::SaveRecord("sign.dat", *sign));
    std::ifstream in(SpriteTest::Folder() + "/cache/sign.dat", std::ios::binary);
    std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A sign's record is 20 bytes; only its first three bytes are checked here.
    ASSERT_EQ(bytes.size(), 20u);
    EXPECT_EQ(bytes[0], 16) << "idle frames";
    EXPECT_EQ(bytes[1], 2) << "priority";
    EXPECT_EQ(bytes[2], 5) << "sector";

    SectorNumbers* loaded = static_cast<SectorNumbers*>(ActorManager::Instance()->Create(10));
    ASSERT_TRUE(SpriteTest::LoadRecord("sign.dat", *loaded));
    EXPECT_FALSE(loaded->ShouldDestroy());
    EXPECT_EQ(loaded->GetSectorNumber(), 5);
    // Sector 5 comes back on frame 4, the same sector-minus-one rule as in the first test.
    EXPECT_EQ(loaded->GetSprite().GetFrameIdx(), 4);
    EXPECT_EQ(loaded->GetSprite().GetDrawPriority(), 7);
    EXPECT_EQ(loaded->GetPosition(), _Vector2<float>(120.0f, 40.0f));

    // A hash that names no loaded sprite.
    bytes[8] ^= 0xff;
    SpriteTest::WriteRecordBytes("sign_lost.dat", bytes, bytes.size());
    SectorNumbers* lost = static_cast<SectorNumbers*>(ActorManager::Instance()->Create(10));
    // The load itself succeeds, but a sign that cannot find its sprite marks itself for removal.
    EXPECT_TRUE(SpriteTest::LoadRecord("sign_lost.dat", *lost));
    EXPECT_TRUE(lost->ShouldDestroy());

    // One byte short of the 20 is refused outright.
    SpriteTest::WriteRecordBytes("sign_short.dat", bytes, 19);
    EXPECT_FALSE(SpriteTest::LoadRecord("sign_short.dat", *lost));
    // The tree does not own the test's sprite.
    LevelGeneration::objectTextures.clear();
}

TEST_F(SceneryActorsTest, AParallaxObjectDriftsAtItsShareOfTheLevelsSpeedAndBackWhileRewinding)
{
    struct Case
    {
        float speed;
        _Vector2<float> velocity;
        bool rewinding;
        float dx;
        float dy;
    };
    // One frame of 1/60 s at 300 units a second: 5 units for the whole speed.
    const Case cases[] = {{1.0f, {0.0f, 0.0f}, false, -5.0f, 0.0f},
                          {0.5f, {0.0f, 0.0f}, false, -2.5f, 0.0f},
                          {0.0f, {0.0f, 0.0f}, false, 0.0f, 0.0f},
                          {0.5f, {0.0f, 0.0f}, true, 2.5f, 0.0f},
                          {0.5f, {1.0f, -0.5f}, false, -1.5f, -0.5f}};
    for (const Case& c : cases)
    {
        // Set before the object is made and left on for that case's single Update.
        game_work.rewinding = c.rewinding;
        ParalaxObject* drift = NewDrift(c.speed, c.velocity);
        drift->Update(*Game::GetInstance());
        EXPECT_NEAR(drift->GetPosition().x, c.dx, 1e-4) << c.speed << " " << c.rewinding;
        EXPECT_NEAR(drift->GetPosition().y, 10.0f + c.dy, 1e-4) << c.speed;
    }
    game_work.rewinding = 0;
    // The level's velocity modifier also scales the drift: a full-speed object moves -5 × 0.5 =
    // -2.5.
    m_level.SetVelocityModifier(0.5f);
    ParalaxObject* slowed = NewDrift(1.0f);
    slowed->Update(*Game::GetInstance());
    EXPECT_NEAR(slowed->GetPosition().x, -2.5f, 1e-4);
}

TEST_F(SceneryActorsTest, AParallaxObjectIsDrawnInScreenPlaceAndLeavesOnlyOnTheLeft)
{
    m_drift.xFlip = true;
    // The drawn quad must sit at the object's own position despite this offset: parallax objects
    // are placed in screen space.
    m_level.SetLevelOffset(-1000.0f);
    ParalaxObject* drift = NewDrift(0.0f);
    drift->Update(*Game::GetInstance());
    game_work.pBatch->Begin();
    drift->Draw(*Game::GetInstance());
    ASSERT_EQ(game_work.pBatch->Quads(3).Size(), 1);
    const QuadBatchEntry quad = **game_work.pBatch->Quads(3).Begin();
    EXPECT_EQ(quad.position, _Vector2<float>(0.0f, 10.0f)) << "no level offset";
    // The definition's xFlip shows as a negative x scale on the quad.
    EXPECT_LT(quad.scale.x, 0.0f) << "mirrored";

    // A 64-wide sprite is on screen within (480 + 64) / 2 = 272 of the centre.
    struct Case
    {
        float x;
        bool onScreen;
        bool removed;
    };
    // A speed of 0 keeps each object where it was placed during its Update. The right side never
    // removes: 280 and 900 are off screen but kept, while the left removes only past -300, as with
    // the sign.
    for (const Case& c : {Case{272.0f, true, false}, Case{280.0f, false, false}, Case{900.0f, false, false},
                          Case{-300.0f, false, false}, Case{-305.0f, false, true}})
    {
        ParalaxObject* at = NewDrift(0.0f, _Vector2<float>(0.0f, 0.0f), c.x);
        at->Update(*Game::GetInstance());
        EXPECT_EQ(at->IsOnScreen(), c.onScreen) << c.x;
        EXPECT_EQ(at->ShouldDestroy(), c.removed) << c.x;
    }
}

TEST_F(SceneryActorsTest, TheParallaxRecordCarriesTheSpritesPlaybackAndFindsItsDefinition)
{
    LevelGeneration::AddObjectSpriteToTree(m_drift);
    ParalaxObject* drift = NewDrift(0.25f, _Vector2<float>(0.5f, 0.0f), 33.0f);
    // Each update moves the object by -0.25 × 5 + 0.5 = -0.75, so after 20 it sits at 33 - 15 =
    // 18.
    for (int i = 0; i < 20; ++i)
        drift->Update(*Game::GetInstance());
    ASSERT_TRUE(SpriteTest::SaveRecord("drift.dat", *drift));
    std::ifstream in(SpriteTest::Folder() + "/cache/drift.dat", std::ios::binary);
    const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A parallax record is 56 bytes; only the priority at byte 12 is checked.
    ASSERT_EQ(bytes.size(), 40u + 16u);
    EXPECT_EQ(bytes[12], 3) << "priority";

    ParalaxObject* loaded = static_cast<ParalaxObject*>(ActorManager::Instance()->Create(18));
    ASSERT_TRUE(SpriteTest::LoadRecord("drift.dat", *loaded));
    EXPECT_EQ(loaded->GetPosition(), drift->GetPosition());
    drift->Update(*Game::GetInstance());
    loaded->Update(*Game::GetInstance());
    // After one more update each, matching positions show that the speed and velocity came back,
    // not just the position.
    EXPECT_EQ(loaded->GetPosition(), drift->GetPosition()) << "the same speed and velocity";
    game_work.pBatch->Begin();
    loaded->Draw(*Game::GetInstance());
    drift->Draw(*Game::GetInstance());
    ASSERT_EQ(game_work.pBatch->Quads(3).Size(), 2);
    List<QuadBatchEntry*>::Iterator it = game_work.pBatch->Quads(3).Begin();
    const float u0 = (*it)->u0;
    ++it;
    // Equal u0 on the two quads means the loaded sprite resumed on the same animation frame.
    EXPECT_EQ(u0, (*it)->u0) << "the same frame of the sprite";

    ParalaxObject* refused = static_cast<ParalaxObject*>(ActorManager::Instance()->Create(18));
    // At 39 bytes, this record stops short of its first 40, and the load is refused.
    std::vector<u8> shortRecord(bytes.begin(), bytes.begin() + 39);
    SpriteTest::WriteRecordBytes("drift_short.dat", shortRecord, shortRecord.size());
    EXPECT_FALSE(SpriteTest::LoadRecord("drift_short.dat", *refused));
    // Emptied so that later tests do not find this fixture's sprite definition in the tree.
    LevelGeneration::objectSprites.clear();
}
