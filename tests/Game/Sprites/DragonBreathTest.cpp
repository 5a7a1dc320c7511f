// The dragon's breath: flame and smoke from their template and two draws of the game's
// generator, the flame's box that burns at most one scientist (or tumbleweed) per update,
// the top and bottom stops, the sideways bound from the flame's width, the smoke's rise and
// fade-in in its second half, the shrinking end, and the 52-byte record.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameWork.h"
#include "Game/App/MersenneTwister.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Sprites/DragonBreath.h"
#include "Game/Vehicles/DragonBreathTemplate.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // A scientist or tumbleweed that a flame may touch: it records the box it was tested
    // against and the burns it got.
    class BreathVictim : public SupportActor
    {
    public:
        // The on-screen flag is set directly, so one victim can be made invisible to the flame.
        BreathVictim(long type, bool onScreen) : SupportActor(type) { m_onScreen = onScreen; }
        // Records the box it was tested against and always reports a hit. What remains to observe
        // is which actors the flame chooses to test and burn.
        bool IsColliding(Game&, GameRect* rect) override
        {
            tested = *rect;
            ++tests;
            return true;
        }
        void CollisionResponse(Game&, Actor* other) override
        {
            ++burns;
            burntBy = other;
        }
        GameRect tested;
        int tests = 0, burns = 0;
        Actor* burntBy = nullptr;
    };

    // Clears the actor manager, fixes frame time at 1/60 and a 480 × 320 screen, and points the
    // level at the fixture's own. It registers a 32 × 16 flame picture and a 64 × 64 smoke
    // picture, whose sizes feed the box and bound figures below.
    class DragonBreathTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSupportActors();
            ActorManager::Instance()->Clear();
            m_savedLevel = game_work.pLevel;
            m_savedScreen = game_work.screenSize;
            game_work.frameTime = 1.0f / 60.0f;
            game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
            game_work.pLevel = &m_level;
            DragonBreath::m_texture = SpriteTest::RegisterTexture("particles/breath_flame.tex", 32, 16);
            DragonBreath::m_smokeTexture = SpriteTest::RegisterTexture("particles/breath_smoke.tex", 64, 64);
        }
        void TearDown() override
        {
            ActorManager::Instance()->Clear();
            // One case sets PERK_NO_SCIENTISTS in slot 0, so it is cleared here before the next
            // test.
            PerkSystemManager::GetInstance()->SetPerkInSlot(0, 0);
            DragonBreath::UnloadContent();
            game_work.pLevel = m_savedLevel;
            game_work.screenSize = m_savedScreen;
        }

        // Builds a breath through Init from a template in which only flame, life and velocity are
        // set, then places it.
        static std::unique_ptr<DragonBreath> Made(bool flame, float life, _Vector2<float> at,
                                                  _Vector2<float> velocity = _Vector2<float>(0.0f, 0.0f))
        {
            DragonBreathTemplate t;
            t.isFlame = flame;
            t.life = life;
            t.velocity = velocity;
            std::unique_ptr<DragonBreath> breath(new DragonBreath());
            breath->Init(&t);
            breath->SetPosition(at);
            return breath;
        }

        // Begins a fresh batch, draws the breath, and copies the quads queued on the breath's own
        // layer.
        static std::vector<QuadBatchEntry> Queued(DragonBreath& breath)
        {
            game_work.pBatch->Begin();
            breath.Draw(*Game::GetInstance());
            std::vector<QuadBatchEntry> quads;
            const List<QuadBatchEntry*>& list = game_work.pBatch->Quads(breath.Layer());
            for (List<QuadBatchEntry*>::Iterator it = list.Begin(); it != list.End(); ++it)
                quads.push_back(**it);
            return quads;
        }

        SpriteTest::GameParts m_parts;
        Level m_level;
        Level* m_savedLevel = nullptr;
        _Vector2<float> m_savedScreen;
    };
}

TEST_F(DragonBreathTest, InitTakesTheTemplateAndTwoDrawsOfTheGenerator)
{
    DragonBreathTemplate t;
    t.velocity = _Vector2<float>(6.0f, 1.0f);
    t.life = 0.5f;
    t.friction = 0.9f;
    t.frictionDelay = 0.1f;
    for (bool flame : {true, false})
    {
        SCOPED_TRACE(flame);
        t.isFlame = flame;
        // mt and a separate generator start from the same seed. The expectations then require Init
        // to take exactly two real draws in order. The spin is r × 8 − 1, from −1 to 7, and the
        // maximum scale is r × 0.6 + 1.4, from 1.4 to 2.0.
        mt.init_genrand(31);
        MersenneTwister same(31);
        std::unique_ptr<DragonBreath> breath(new DragonBreath());
        breath->Init(&t);
        EXPECT_FLOAT_EQ(breath->Spin(), static_cast<float>(same.genrand_real1()) * 8.0f - 1.0f);
        EXPECT_FLOAT_EQ(breath->MaxScale(), static_cast<float>(same.genrand_real1()) * 0.6f + 1.4f);
        EXPECT_FLOAT_EQ(breath->Scale(), 0.75f);
        EXPECT_FLOAT_EQ(breath->TotalLife(), 0.5f);
        // Flame goes on layer 9 and smoke on layer 8, each with its own picture.
        EXPECT_EQ(breath->Layer(), flame ? 9 : 8);
        EXPECT_EQ(breath->Texture().GetPtr(),
                  (flame ? DragonBreath::m_texture : DragonBreath::m_smokeTexture).GetPtr());
    }
}

TEST_F(DragonBreathTest, AFlameBurnsAtMostOneOnScreenTargetPerUpdateByTheGadget)
{
    struct Case
    {
        u32 perk;
        long target, other;
    } const cases[] = {{0, 12, 29}, {PerkSystemManager::PERK_NO_SCIENTISTS, 29, 12}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target);
        ActorManager* actors = ActorManager::Instance();
        actors->Clear();
        PerkSystemManager::GetInstance()->SetPerkInSlot(0, c.perk);
        // The hidden target is adopted first but is off screen, so it is skipped. The first
        // on-screen target is burnt. The second is never even tested, which shows the limit of one
        // burn per update.
        BreathVictim* hidden = static_cast<BreathVictim*>(actors->Adopt(new BreathVictim(c.target, false)));
        BreathVictim* first = static_cast<BreathVictim*>(actors->Adopt(new BreathVictim(c.target, true)));
        BreathVictim* second = static_cast<BreathVictim*>(actors->Adopt(new BreathVictim(c.target, true)));
        BreathVictim* other = static_cast<BreathVictim*>(actors->Adopt(new BreathVictim(c.other, true)));
        std::unique_ptr<DragonBreath> flame = Made(true, 1.0f, _Vector2<float>(10.0f, -20.0f));
        flame->Update(*Game::GetInstance());
        EXPECT_EQ(hidden->burns, 0);
        EXPECT_EQ(first->burns, 1);
        EXPECT_EQ(first->burntBy, flame.get());
        EXPECT_EQ(second->tests, 0);
        EXPECT_EQ(other->tests, 0);
        // The box: scale x the flame's 32 x 16 around the position, in collision units.
        const float s = flame->Scale();
        // The x offset of 240 and the y offset of 160 mirrored by subtraction turn centred y-up
        // units into collision units. If s were 0.75 at (10, −20), left would be 238 and right
        // 262, bottom 146 and top 134.
        const long left = static_cast<long>(10.0f - 16.0f * s + 240.0f);
        const long bottom = static_cast<long>(-20.0f + 8.0f * s + 160.0f);
        EXPECT_EQ(first->tested.GetLeft(), left);
        EXPECT_EQ(first->tested.GetRight(), left + static_cast<long>(32.0f * s));
        EXPECT_EQ(first->tested.GetBottom(), bottom);
        EXPECT_EQ(first->tested.GetTop(), bottom - static_cast<long>(16.0f * s));

        // Smoke burns nothing.
        std::unique_ptr<DragonBreath> smoke = Made(false, 1.0f, _Vector2<float>(10.0f, -20.0f));
        // Smoke runs the same update but burns nothing, so the total stays at the flame's single
        // burn.
        smoke->Update(*Game::GetInstance());
        EXPECT_EQ(first->burns + second->burns, 1);
    }
}

TEST_F(DragonBreathTest, MovingOutwardItStopsOn130AndMovingInwardItIsLeftAlone)
{
    struct Case
    {
        // A step of 2 from 129 would reach 131, so the breath is held at 130 with its y speed
        // zeroed, and the same on the bottom. From 135 moving inward by 2 it simply reaches 133
        // and keeps its speed.
        float y, velocityY, endY, endVelocityY;
    } const cases[] = {{129.0f, 2.0f, 130.0f, 0.0f},
                       {-129.0f, -2.0f, -130.0f, 0.0f},
                       {135.0f, -2.0f, 133.0f, -2.0f},
                       {-135.0f, 2.0f, -133.0f, 2.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.y);
        std::unique_ptr<DragonBreath> breath =
            Made(true, 1.0f, _Vector2<float>(0.0f, c.y), _Vector2<float>(0.0f, c.velocityY));
        breath->Update(*Game::GetInstance());
        EXPECT_FLOAT_EQ(breath->GetPosition().y, c.endY);
        EXPECT_FLOAT_EQ(breath->Velocity().y, c.endVelocityY);
    }
}

TEST_F(DragonBreathTest, TheSidewaysBoundIsHalfTheScreenAndAQuarterOfTheFlamesWidth)
{
    // 240 + 32 / 4 = 248, for the smoke too, whose own texture is 64 wide.
    struct Case
    {
        bool flame;
        float x;
        bool killed;
    } const cases[] = {{true, 247.5f, false}, {true, 248.0f, true}, {true, -248.0f, true},
                       {false, 247.5f, false}, {false, 248.0f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.flame) + " " + std::to_string(c.x));
        std::unique_ptr<DragonBreath> breath = Made(c.flame, 1.0f, _Vector2<float>(c.x, 0.0f));
        breath->Update(*Game::GetInstance());
        EXPECT_EQ(breath->ShouldDestroy(), c.killed);
    }
}

TEST_F(DragonBreathTest, SmokeRisesAndFadesInOnlyInTheSecondHalfOfItsLife)
{
    std::unique_ptr<DragonBreath> smoke = Made(false, 1.0f, _Vector2<float>(0.0f, 0.0f));
    int frame = 0;
    // During the first half of its one-second life the smoke gains no upward speed and is queued
    // fully transparent.
    for (; smoke->Life() > 0.5f; ++frame)
    {
        EXPECT_FLOAT_EQ(smoke->Velocity().y, 0.0f) << frame;
        const std::vector<QuadBatchEntry> quads = Queued(*smoke);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].colour.a, 0) << frame;
        smoke->Update(*Game::GetInstance());
    }
    // From here on it gains 7.5 x dt of upward speed each update and shows.
    const float before = smoke->Velocity().y;
    smoke->Update(*Game::GetInstance());
    // The expected gain is 7.5 × 1/60 = 0.125 in one update.
    EXPECT_NEAR(smoke->Velocity().y, before + 7.5f / 60.0f, 1e-5f);
    smoke->Update(*Game::GetInstance());
    const std::vector<QuadBatchEntry> quads = Queued(*smoke);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_GT(quads[0].colour.a, 0);
    // One update into the second half, the alpha has begun rising from 0 but is still below 128.
    EXPECT_LT(quads[0].colour.a, 128);
}

TEST_F(DragonBreathTest, AfterItsLifeItShrinksTowardsItsEndColourAndGoes)
{
    // A life of 0.1 seconds runs out after about six updates at 1/60.
    std::unique_ptr<DragonBreath> flame = Made(true, 0.1f, _Vector2<float>(0.0f, 0.0f));
    while (flame->Life() > 0.0f)
        flame->Update(*Game::GetInstance());
    const float peak = flame->Scale();
    flame->Update(*Game::GetInstance());
    // Past its life the flame loses 3.75/60 = 0.0625 of scale per update.
    EXPECT_NEAR(flame->Scale(), peak - 3.75f / 60.0f, 1e-5f);
    const std::vector<QuadBatchEntry> quads = Queued(*flame);
    ASSERT_EQ(quads.size(), 1u);
    // Part of the way from white towards (255, 138, 0, 76).
    EXPECT_EQ(quads[0].colour.r, 255);
    EXPECT_LT(quads[0].colour.g, 255);
    EXPECT_GT(quads[0].colour.g, 138);
    // The queued width is the current scale times the flame picture's 32 texels.
    EXPECT_FLOAT_EQ(quads[0].scale.x, flame->Scale() * 32.0f);
    // The flame must be killed within 100 updates, and only after its scale has fallen to 0.05 or
    // less.
    const int left = SpriteTest::UpdatesUntilKilled(*flame, 100);
    EXPECT_GT(left, 0);
    EXPECT_LE(flame->Scale(), 0.05f);
}

TEST_F(DragonBreathTest, TheRecordIs52BytesAndRefusesAForeignLayer)
{
    std::unique_ptr<DragonBreath> smoke =
        Made(false, 0.8f, _Vector2<float>(-30.0f, 44.0f), _Vector2<float>(3.0f, -1.0f));
    for (int i = 0; i < 10; ++i)
        smoke->Update(*Game::GetInstance());
    // The record is saved after ten updates, so position, speed and remaining life are mid-flight
    // values rather than the ones Init set.
    ASSERT_TRUE(SpriteTest::SaveRecord("breath.dat", *smoke));
    EXPECT_EQ(std::filesystem::file_size(SpriteTest::Folder() + "/cache/breath.dat"), DragonBreath::SAVE_RECORD_SIZE);
    std::unique_ptr<DragonBreath> restored(new DragonBreath());
    ASSERT_TRUE(SpriteTest::LoadRecord("breath.dat", *restored));
    EXPECT_FLOAT_EQ(restored->GetPosition().x, smoke->GetPosition().x);
    EXPECT_FLOAT_EQ(restored->Velocity().y, smoke->Velocity().y);
    EXPECT_FLOAT_EQ(restored->Life(), smoke->Life());
    EXPECT_FLOAT_EQ(restored->TotalLife(), 0.8f);
    // The restored layer 8 brings back the smoke picture, so the layer alone decides which texture
    // a loaded breath uses.
    EXPECT_EQ(restored->Layer(), 8);
    EXPECT_EQ(restored->Texture().GetPtr(), DragonBreath::m_smokeTexture.GetPtr());

    std::vector<u8> bytes(DragonBreath::SAVE_RECORD_SIZE, 0);
    for (s32 layer : {0, 12, -1})
    {
        SCOPED_TRACE(layer);
        // The four bytes at offset 48, the last of the 52, hold the layer in an otherwise zeroed
        // record. Layers 0, 12 and −1 are neither 8 nor 9, and each must be refused.
        std::memcpy(bytes.data() + 48, &layer, 4);
        ASSERT_TRUE(SpriteTest::WriteRecordBytes("breath.dat", bytes, bytes.size()));
        std::unique_ptr<DragonBreath> foreign(new DragonBreath());
        EXPECT_FALSE(SpriteTest::LoadRecord("breath.dat", *foreign));
    }
    // A record one byte short of SAVE_RECORD_SIZE must also fail to load.
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("breath.dat", bytes, bytes.size() - 1));
    std::unique_ptr<DragonBreath> cut(new DragonBreath());
    EXPECT_FALSE(SpriteTest::LoadRecord("breath.dat", *cut));
}
