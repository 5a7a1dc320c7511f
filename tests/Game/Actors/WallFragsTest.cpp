// The start wall's debris: k wall images, the sign and g gramophone images make k + 1 + g
// pieces; the throw from the game's generator (slower, higher, on one floor for the
// gramophone's); trails and flat rests for the wall's pieces only; the ceiling that does not
// hold; drawing by kind, with nothing drawn and a 32 x 32 test for a piece whose image did not
// load; the freeze and the removal; and the record that only an actor of the same pieces reads.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/WallFrags.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/LevelGeneration/Level.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Actors/ActorSceneSupport.h"
#include "tests/Game/Actors/FragsTestSupport.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"

namespace
{
    // Mixed-case path under which the sign's texture is registered; its asset file is written and
    // removed under the all-lower-case form of the same path.
    const char* const WALL_FRAGS_SIGN = "textures/levels/Title/Objects/doNotTouchSign.tex";

    // Opens the protected piece list so the tests can read each piece's state and set offsets,
    // velocities and lanes directly.
    class WallProbe : public WallFrags
    {
    public:
        using WallFrags::m_frags;
    };

    class WallFragsTest : public ::testing::Test
    {
    protected:
        // Trail particles are loaded before any WallFrags exists, so the wall pieces' trails can
        // start on the first update.
        void SetUp() override { FragsTest::LoadTrailParticles(); }
        void TearDown() override
        {
            // Removes actors a test adopted, such as the scientist probe of the drawing test, so
            // the next test starts with none.
            ActorManager::Instance()->Clear();
            WallFrags::UnloadContent();
            FragsTest::UnloadParticles();
            // The collision test sets the frame parity; it goes back to 0 so a later test does not
            // start on parity 1.
            game_work.framePhase = 0;
        }

        // The pack with k wall pieces of 16 x 12, the sign of 40 x 20 (or none) and g
        // gramophone pieces of 10 x 10, loaded as the load stage does.
        void LoadContent(int k, bool sign, int g)
        {
            // The k wall pieces open the list; the sign and the gramophone pieces are appended
            // below, so m_textures[i] is the image expected for piece i.
            m_textures = FragsTest::WritePieces("textures/frags/startwall", "textures/Frags/StartWall", k, 16, 12);
            const std::vector<Ombrel::Texture2DPtr> gramophone =
                FragsTest::WritePieces("textures/frags/gramophone", "textures/Frags/Gramophone", g, 10, 10);
            // The sign and its file from an earlier case are dropped first, so a case without the
            // sign really has none.
            m_sign.Clear();
            SpriteTest::RemoveAsset("textures/levels/title/objects/donottouchsign.tex");
            if (sign)
            {
                SpriteTest::WriteAsset("textures/levels/title/objects/donottouchsign.tex", "sign");
                m_sign = SpriteTest::RegisterTexture(WALL_FRAGS_SIGN, 40, 20);
            }
            // Pushed even when null, so index k is the sign's slot in every case.
            m_textures.push_back(m_sign);
            m_textures.insert(m_textures.end(), gramophone.begin(), gramophone.end());
            m_shadow = SpriteTest::RegisterTexture("textures/effect_shadow.tex", 64, 32);
            // Reads the files written above, so it must come after them.
            WallFrags::LoadContent();
        }

        std::unique_ptr<WallProbe> Wall()
        {
            std::unique_ptr<WallProbe> wall(new WallProbe());
            // Builds the pieces and draws their throws from the game generator, so a test that
            // seeds the generator must do so before calling Wall.
            wall->Init(nullptr);
            // With the wall at y -89, a piece's world y is offset.y - 89; the rest and floor
            // checks below rely on this.
            wall->SetPosition(_Vector2<float>(76.0f, -89.0f));
            return wall;
        }

        ActorScene m_scene;
        Level& m_level = m_scene.level;
        std::vector<Ombrel::Texture2DPtr> m_textures;
        Ombrel::Texture2DPtr m_sign;
        Ombrel::Texture2DPtr m_shadow;
    };
}

TEST_F(WallFragsTest, KWallImagesTheSignAndGGramophoneImagesMakeKPlus1PlusGPieces)
{
    struct Case
    {
        int k;
        bool sign;
        int g;
    } const cases[] = {{6, true, 3}, {2, true, 0}, {0, true, 2}, {4, false, 1}, {0, false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.k) + " " + std::to_string(c.sign) + " " + std::to_string(c.g));
        LoadContent(c.k, c.sign, c.g);
        ASSERT_EQ(WallFrags::pFragTextures.size(), static_cast<size_t>(c.k + 1 + c.g));
        // Index of the first gramophone piece, e.g. 6 + 1 = 7 in the first case.
        EXPECT_EQ(WallFrags::gramaFragsStart, c.k + 1);
        std::unique_ptr<WallProbe> wall = Wall();
        ASSERT_EQ(wall->m_frags.size(), static_cast<size_t>(c.k + 1 + c.g));
        for (size_t i = 0; i < wall->m_frags.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(wall->m_frags[i].texture.GetPtr(), m_textures[i].GetPtr());
            // Only pieces below index k count as the wall's; the sign and the gramophone pieces do
            // not.
            EXPECT_EQ(wall->m_frags[i].isWall, static_cast<int>(i) < c.k);
        }
        // The sign is piece k, loaded or not.
        EXPECT_EQ(wall->m_frags[static_cast<size_t>(c.k)].texture.GetPtr(), m_sign.GetPtr());
    }
}

TEST_F(WallFragsTest, EachPieceIsThrownForwardFromTheGeneratorTheGramophonesSlowerAndHigher)
{
    LoadContent(3, true, 2);
    // The twin generator with the same seed replays Init's draws in the same order, so one draw
    // more or less shifts every later expectation.
    mt.init_genrand(11);
    MersenneTwister same(11);
    std::unique_ptr<WallProbe> wall = Wall();
    // Creating the wall alone starts the level's shake.
    EXPECT_TRUE(m_level.IsShaking());
    for (size_t i = 0; i < wall->m_frags.size(); ++i)
    {
        SCOPED_TRACE(i);
        const WallFrags::AFrag& frag = wall->m_frags[i];
        // With k = 3 and the sign, pieces 4 and 5 are the gramophone's.
        const bool gramophone = i >= 4;
        // genrand_int31() % 90 is 0 to 89, so the angle runs from 45 to 134 degrees.
        const long degrees = same.genrand_int31() % 90 + 45;
        EXPECT_GE(degrees, 45);
        EXPECT_LE(degrees, 134);
        const float a = MathHelper::DegreesToRads(static_cast<float>(degrees));
        const float s1 = static_cast<float>(same.genrand_int31() % 450 + 100);
        const float s2 = static_cast<float>(same.genrand_int31() % 500 + 300);
        const float slower = gramophone ? 2.5f : 1.0f;
        // Example: 90 degrees and s1 = 100 give x = 1 * 100 / 60 * 3 = 5 for a wall piece and 5 /
        // 2.5 = 2 for a gramophone piece.
        EXPECT_FLOAT_EQ(frag.velocity.x, std::sin(a) * s1 / 60.0f * 3.0f / slower);
        EXPECT_FLOAT_EQ(frag.velocity.y, std::cos(a) * s2 / 60.0f / slower);
        // sin is positive over 45 to 134 degrees, so every piece moves forward, to the right.
        EXPECT_GT(frag.velocity.x, 0.0f);
        EXPECT_FLOAT_EQ(frag.rotation, static_cast<float>(same.genrand_real1()));
        EXPECT_EQ(frag.offset, _Vector2<float>(0.0f, gramophone ? 30.0f : 0.0f));
        EXPECT_FLOAT_EQ(frag.drag, 0.98f);
        // The lane is drawn for the gramophone's too, then set to 0.
        const s32 lane = static_cast<s32>(same.genrand_int31() % 3);
        EXPECT_EQ(frag.lane, gramophone ? 0 : lane);
        // Wall pieces rest at -132, -137 or -142 by lane; the gramophone's all rest at -102.
        EXPECT_FLOAT_EQ(frag.floorY, gramophone ? -102.0f : -132.0f - 5.0f * lane);
        EXPECT_FLOAT_EQ(frag.spin, FragsTest::NextSpin(same));
        EXPECT_TRUE(frag.onScreen);
        EXPECT_FALSE(frag.bounced);
    }
    // After all the pieces, both generators must give the same next value, so Init drew exactly as
    // many values as the twin.
    EXPECT_EQ(mt.genrand_int31(), same.genrand_int31()) << "no draw more or less";
}

TEST_F(WallFragsTest, OnlyTheWallsPiecesTrailAndLieFlatAtRest)
{
    LoadContent(2, true, 1);
    std::unique_ptr<WallProbe> wall = Wall();
    // The first update flashes the screen and marks the flash done.
    wall->Update(*Game::GetInstance());
    EXPECT_TRUE(m_level.IsScreenFlashing());
    EXPECT_TRUE(wall->IsFlashDone());
    // Two trails, one per wall piece (k = 2); the sign and the gramophone piece get none.
    EXPECT_EQ(SpriteTest::RunningEmitters("Frag_Trail").size(), 2u);
    for (size_t i = 0; i < wall->m_frags.size(); ++i)
    {
        SCOPED_TRACE(i);
        WallFrags::AFrag& frag = wall->m_frags[i];
        EXPECT_EQ(frag.trail != nullptr, frag.isWall);
        // Arriving slowly on its floor: it rests, flat only when it is the wall's.
        frag.offset = _Vector2<float>(0.0f, frag.floorY + 89.0f - 0.5f) - _Vector2<float>(1.0f, -3.0f);
        frag.velocity = _Vector2<float>(1.0f, -3.0f);
        frag.rotation = 45.0f;
    }
    wall->Update(*Game::GetInstance());
    for (size_t i = 0; i < wall->m_frags.size(); ++i)
    {
        SCOPED_TRACE(i);
        const WallFrags::AFrag& frag = wall->m_frags[i];
        EXPECT_TRUE(frag.bounced);
        EXPECT_EQ(frag.velocity.y, 0.0f);
        EXPECT_EQ(frag.spin, 0.0f);
        // The world y of a resting piece is snapped to its floor.
        EXPECT_FLOAT_EQ(frag.offset.y + wall->GetPosition().y, frag.floorY);
        EXPECT_FLOAT_EQ(frag.rotation, frag.isWall ? 0.0f : 45.0f);
        // Resting ends and forgets the trail, so no Frag_Trail emitter is left running.
        EXPECT_EQ(frag.trail, nullptr);
    }
    EXPECT_TRUE(SpriteTest::RunningEmitters("Frag_Trail").empty());
}

TEST_F(WallFragsTest, ATrailEndedUnderItsPieceIsForgottenAndItsRecordsNextEffectLeftAlone)
{
    LoadContent(2, true, 1);
    std::unique_ptr<WallProbe> wall = Wall();
    wall->Update(*Game::GetInstance());
    PSPParticleEmitter* record = nullptr;
    for (const WallFrags::AFrag& frag : wall->m_frags)
        if (frag.trail)
            record = frag.trail;
    ASSERT_NE(record, nullptr);
    // Released by the manager, as at a run's end; the next effect gets the same record.
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    // Releasing the record makes the next AddEmitter hand back that same record, so the piece's
    // pointer now refers to another effect.
    particles->ClearEmitter(record, false);
    PSPParticleEmitter* other = particles->AddEmitter(StringHash("Frag_Trail"), nullptr, nullptr);
    ASSERT_EQ(other, record);
    other->m_position = _Vector2<float>(7.0f, 9.0f);
    // The pieces fly on, then the debris goes.
    wall->Update(*Game::GetInstance());
    wall->Destroy();
    // Neither the update nor Destroy may stop or move the reused record.
    EXPECT_TRUE(particles->EmitterIsValid(other));
    EXPECT_EQ(other->m_position, _Vector2<float>(7.0f, 9.0f));
}

TEST_F(WallFragsTest, APiecePressingIntoTheCeilingIsNotHeldThere)
{
    LoadContent(1, true, 0);
    std::unique_ptr<WallProbe> wall = Wall();
    wall->SetPosition(_Vector2<float>(0.0f, 0.0f));
    WallFrags::AFrag& frag = wall->m_frags[0];
    // The piece starts at y 131 with y velocity 3; one step would reach 134, over the 132 where
    // the update holds it.
    frag.offset = _Vector2<float>(0.0f, 134.0f) - _Vector2<float>(1.0f, 3.0f);
    frag.velocity = _Vector2<float>(1.0f, 3.0f);
    wall->Update(*Game::GetInstance());
    EXPECT_FLOAT_EQ(frag.offset.y, 132.0f);
    EXPECT_TRUE(frag.bounced);
    EXPECT_GT(frag.velocity.y, 0.0f) << "neither reflected nor stopped";
    // Counts the updates so the loop ends after 120 even if the velocity never turns downward.
    int updates = 1;
    while (frag.velocity.y >= 0.0f && updates < 120)
    {
        wall->Update(*Game::GetInstance());
        EXPECT_LE(frag.offset.y, 132.0f);
        ++updates;
    }
    EXPECT_LT(frag.velocity.y, 0.0f) << "gravity takes it down";
}

TEST_F(WallFragsTest, PiecesDrawByKindAndOnesWithoutAnImageDrawNothingAndTestAs32By32)
{
    LoadContent(1, false, 1);
    FragsTest::ScientistProbe* scientist =
        static_cast<FragsTest::ScientistProbe*>(ActorManager::Instance()->Adopt(new FragsTest::ScientistProbe()));
    ASSERT_NE(scientist, nullptr);
    std::unique_ptr<WallProbe> wall = Wall();
    wall->SetPosition(_Vector2<float>(0.0f, 0.0f));
    ASSERT_EQ(wall->m_frags.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        wall->m_frags[i].offset = _Vector2<float>(50.0f * static_cast<float>(i), 10.0f);
        wall->m_frags[i].velocity = _Vector2<float>(2.0f, 2.0f);
    }
    // Lane 2 puts the wall's piece on layer 9 + 2 = 11.
    wall->m_frags[0].lane = 2;
    Batch& batch = *game_work.pBatch;
    batch.Begin();
    wall->Draw(*Game::GetInstance());
    // The wall's piece on 9 + lane over its shadow on 8; the gramophone's on 7 over 6; the
    // sign, whose image did not load, nowhere.
    EXPECT_EQ(batch.Quads(11).Size(), 1);
    EXPECT_EQ(batch.Quads(8).Size(), 1);
    EXPECT_EQ(batch.Quads(7).Size(), 1);
    EXPECT_EQ(batch.Quads(6).Size(), 1);
    for (int layer : {9, 10})
        EXPECT_EQ(batch.Quads(layer).Size(), 0) << layer;
    ASSERT_EQ(batch.Quads(7).Size(), 1);
    // The gramophone piece is drawn at its image's 10 x 10 size.
    EXPECT_EQ(batch.Quads(7).Head()->item->scale, _Vector2<float>(10.0f, 10.0f));

    // Parity 0 tests piece 0 (16 x 12), parity 1 the sign and the gramophone's piece.
    for (u8 parity : {0, 1})
    {
        game_work.framePhase = parity;
        wall->CollideWithWorkers(*Game::GetInstance());
    }
    ASSERT_EQ(scientist->boxes.size(), 3u);
    // Piece 0, with a 16 x 12 image, tests as a 48 x 48 box.
    EXPECT_EQ(scientist->boxes[0].GetWidth(), 48);
    EXPECT_EQ(scientist->boxes[0].GetHeight(), 48);
    EXPECT_EQ(scientist->boxes[1].GetWidth(), 32) << "the sign without its image";
    EXPECT_EQ(scientist->boxes[1].GetHeight(), 36);
    // The box's left is the piece's x, 50, minus half of the 32 width, plus 240.
    EXPECT_EQ(scientist->boxes[1].GetLeft(), (50 - 16) + 240);
    // Each of the three boxes was hit by the wall actor.
    EXPECT_EQ(scientist->hitBy, std::vector<Actor*>(3, wall.get()));
}

TEST_F(WallFragsTest, AFrozenLevelHoldsThePiecesAndTheActorGoesOnceAllArePastTheLeftEdge)
{
    LoadContent(2, true, 1);
    std::unique_ptr<WallProbe> wall = Wall();
    // While frozen, the update neither moves the pieces nor flashes.
    m_level.FreezeGame(1.0f, 0.0f);
    const _Vector2<float> held = wall->m_frags[0].offset;
    wall->Update(*Game::GetInstance());
    EXPECT_EQ(wall->m_frags[0].offset, held);
    EXPECT_FALSE(wall->IsFlashDone()) << "no flash while frozen";
    m_level.FreezeGame(0.0f, 1.0f);
    wall->m_frags[0].velocity = _Vector2<float>(-500.0f, 0.0f);
    wall->Update(*Game::GetInstance());
    // Piece 0 alone, thrown left at -500 per update, has passed the left edge; the others keep the
    // actor alive.
    EXPECT_FALSE(wall->ShouldDestroy()) << "one piece past the edge, the others not";
    for (WallFrags::AFrag& frag : wall->m_frags)
        frag.velocity = _Vector2<float>(-500.0f, 0.0f);
    wall->Update(*Game::GetInstance());
    EXPECT_TRUE(wall->ShouldDestroy());
}

TEST_F(WallFragsTest, TheRecordIsReadOnlyByAnActorOfTheSamePieces)
{
    LoadContent(2, true, 1);
    std::unique_ptr<WallProbe> wall = Wall();
    wall->Update(*Game::GetInstance());
    // Written after one update, so the record holds the flash as done.
    ASSERT_TRUE(SpriteTest::SaveRecord("wallfrags.dat", *wall));
    // One byte larger than the file should be, so a read of exactly one less proves its length: 16
    // + 4 + 48 * 4 = 212 bytes for four pieces.
    std::vector<u8> bytes(WallFrags::SAVE_HEADER_SIZE + 4 + WallFrags::SAVE_FRAG_SIZE * 4 + 1);
    {
        std::FILE* f = std::fopen((SpriteTest::Folder() + "/cache/wallfrags.dat").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size() - 1) << "16 + 4 + 48 n bytes";
        std::fclose(f);
    }
    float reserved = 0.0f;
    std::memcpy(&reserved, bytes.data() + 8, 4);
    EXPECT_EQ(reserved, 1200.0f);
    EXPECT_EQ(bytes[14], 1);
    // Piece count, 2 + 1 + 1 = 4, in the first byte after the 16-byte header.
    EXPECT_EQ(bytes[16], 4);
    // Piece i's 48-byte block starts at 20 + 48 i; byte 38 of it is 1 for the wall's piece 0 and 0
    // for piece 2, the sign.
    EXPECT_EQ(bytes[20 + 38], 1) << "the first piece is the wall's";
    EXPECT_EQ(bytes[20 + 2 * 48 + 38], 0) << "the sign is not";

    std::unique_ptr<WallProbe> same = Wall();
    ASSERT_TRUE(SpriteTest::LoadRecord("wallfrags.dat", *same));
    for (size_t i = 0; i < same->m_frags.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(same->m_frags[i].offset, wall->m_frags[i].offset);
        EXPECT_EQ(same->m_frags[i].velocity, wall->m_frags[i].velocity);
        // Images are not taken from the record: each piece keeps the one loaded for its index.
        EXPECT_EQ(same->m_frags[i].texture.GetPtr(), m_textures[i].GetPtr()) << "its image kept";
    }
    EXPECT_TRUE(same->IsFlashDone());

    // Reloading with k = 3 gives five pieces, so the four-piece record is refused.
    LoadContent(3, true, 1);
    std::unique_ptr<WallProbe> more = Wall();
    EXPECT_FALSE(SpriteTest::LoadRecord("wallfrags.dat", *more));
}
