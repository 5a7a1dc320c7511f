// The boost ring: its hit strip left of its centre, the boost with its statistic and
// shockwave (for a rider only the statistic and the shockwave, for the dead nothing), a
// used ring staying drawn and inert, culling and removal, the pop-in and the squashed
// spinning portal, a manager without room, the 16 + 12-byte record, and rings ended under it
// that it forgets.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/BoostRing.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/File/StringHash.h"
#include "tests/Game/Actors/ActorSceneSupport.h"
#include "tests/Support/ActorSupport.h"
#include "tests/Support/VehicleSupport.h"

namespace
{
    // A player a test puts where it likes, that can die and ride.
    class RingFlyer : public SceneFlyer
    {
    public:
        void Die() { m_state = m_prevState = STATE_DEATH_BOUNCE; }
        void Ride(Vehicle* vehicle) { m_vehicle = vehicle; }
    };

    class BoostRingTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The asset gives four frames in one row of the ring texture and a looping glow over
            // them. It is written before LoadContent so the loader can find it.
            SpriteTest::WriteAsset("textures/powerups/boost/boostring.xml",
                                   "<sprite><texture filename='textures/powerups/boost/boostring.tex' upres='false'>"
                                   "<frames x='4' y='1'/></texture>"
                                   "<animation name='glow' animSpeed='10' frames='1,2,3,4' loop='true'/></sprite>");
            // The textures are held in the fixture so they stay registered for the whole test. The
            // portal is 64 by 48, the size later passed to UpdateRingVerts.
            m_textures = {SpriteTest::RegisterTexture("textures/powerups/boost/boostring.tex", 128, 32),
                          SpriteTest::RegisterTexture("textures/powerups/boost/boostportal.tex", 64, 48)};
            BoostRing::LoadContent();
            // A collected ring changes level speed and the boost flag, so TearDown puts the
            // velocity back to 0 and resets both.
            Settings::CURRENT_LEVEL_VELOCITY = 400.0f;
            m_flyer.reset(new RingFlyer());
            // Only a starting spot. Every test that wants the flyer to touch a ring Puts it again.
            m_flyer->Put(_Vector2<float>(-150.0f, 900.0f));
            game_work.pPlayer = m_flyer.get();
        }
        void TearDown() override
        {
            ActorManager::Instance()->Clear();
            // The vehicle pointer is dropped before the flyer is freed. SupportVehicle objects
            // live on test stacks and outlive nothing here.
            m_flyer->Ride(nullptr);
            game_work.pPlayer = nullptr;
            m_flyer.reset();
            BoostRing::UnloadContent();
            Settings::CURRENT_LEVEL_VELOCITY = 0.0f;
            m_scene.level.IncreaseSpeed(0.0f, true);
            m_scene.level.boostRingBoost = false;
        }

        // Made through the manager as the generator makes it, at the screen point given.
        BoostRing* Make(_Vector2<float> screen)
        {
            // Type 34 is what the manager creates for a ring, as 36 is its shockwave in the tests
            // below. The cast depends on that numbering.
            BoostRing* ring = static_cast<BoostRing*>(ActorManager::Instance()->Create(34));
            EXPECT_NE(ring, nullptr);
            ring->Init(nullptr);
            // SetPosition takes level coordinates, so the level's x offset is subtracted to land
            // on the screen x given. y passes through unchanged.
            ring->SetPosition(_Vector2<float>(screen.x - m_scene.level.GetOffset().x, screen.y));
            return ring;
        }

        // Read before and after a step, the difference is the number of boosts the ring counted.
        static u32 Boosts()
        {
            return StatisticsManager::GetInstance()->GetValue(
                StatisticsManager::STATISTICS_TYPE_GADGETS_BOOSTS_COLLECTED);
        }

        ActorScene m_scene;
        std::vector<Ombrel::Texture2DPtr> m_textures;
        std::unique_ptr<RingFlyer> m_flyer;
    };
}

TEST_F(BoostRingTest, TheHitStripIsEightWideFromSixteenLeftOfTheCentreAndFiftyFourHigh)
{
    // At x 100.5 the left edge is 100.5 - 16 = 84.5, truncated to 84, and the right edge is 84 + 8
    // = 92. At y 10.5 the bottom comes out as 37, with the top 54 above it.
    BoostRing* ring = Make(_Vector2<float>(100.5f, 10.5f));
    StepActor(ring, 1);
    const GameRect& strip = ring->GetCollisionRect();
    EXPECT_EQ(strip.GetLeft(), 84);
    EXPECT_EQ(strip.GetRight(), 92);
    EXPECT_EQ(strip.GetBottom(), 37);
    EXPECT_EQ(strip.GetTop(), 37 - 54);
    // Cleared so that each ring in the loop is the only one the manager holds.
    ActorManager::Instance()->Clear();

    // The player's 32-square, against the strip of a ring at screen x 100.5; truncation
    // towards zero on the left of the screen.
    struct Case
    {
        float ringX, playerX, playerY;
        bool hit;
    } const cases[] = {{100.5f, 108.0f, 0.0f, true},   {100.5f, 109.0f, 0.0f, false}, {100.5f, 68.0f, 0.0f, true},
                       {100.5f, 67.0f, 0.0f, false},   {100.5f, 90.0f, 43.0f, true},  {100.5f, 90.0f, 44.0f, false},
                       {-100.7f, -100.0f, 0.0f, true}, {-100.7f, -92.0f, 0.0f, true}, {-100.7f, -91.0f, 0.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.playerX);
        SCOPED_TRACE(c.ringX);
        m_flyer->Put(_Vector2<float>(c.playerX, c.playerY));
        BoostRing* r = Make(_Vector2<float>(c.ringX, 0.0f));
        StepActor(r, 1);
        EXPECT_EQ(r->IsCollected(), c.hit);
        ActorManager::Instance()->Clear();
        // A fresh flyer each pass drops any boost the last ring gave. The level speed and boost
        // flag are reset for the same reason.
        m_flyer.reset(new RingFlyer());
        game_work.pPlayer = m_flyer.get();
        m_scene.level.IncreaseSpeed(0.0f, true);
        m_scene.level.boostRingBoost = false;
    }
}

TEST_F(BoostRingTest, FlyingThroughBoostsOnceARiderOnlyCountsAndTheDeadNever)
{
    SupportVehicle vehicle;
    struct Case
    {
        const char* who;
        bool riding, dead;
    } const cases[] = {{"on foot", false, false}, {"riding", true, false}, {"dead", false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.who);
        // The rider's rectangle is the vehicle's: a point at the screen centre.
        m_flyer->Put(_Vector2<float>(c.riding ? -300.0f : 0.0f, 0.0f));
        if (c.riding)
            m_flyer->Ride(&vehicle);
        if (c.dead)
            m_flyer->Die();
        // Baseline for this pass; the statistic is global and keeps earlier passes' boosts.
        const u32 boosts = Boosts();
        BoostRing* ring = Make(_Vector2<float>(10.0f, 0.0f));
        StepActor(ring, 1);
        const bool counted = !c.dead;
        EXPECT_EQ(ring->IsCollected(), counted);
        EXPECT_EQ(Boosts() - boosts, counted ? 1u : 0u);
        EXPECT_EQ(LiveActors(36).size(), counted ? 1u : 0u) << "the shockwave";
        // A rider is counted and gets the shockwave, but neither the flyer nor the level is
        // boosted.
        EXPECT_EQ(m_flyer->IsBoosted(), !c.riding && !c.dead);
        EXPECT_EQ(m_scene.level.boostRingBoost, !c.riding && !c.dead);
        if (counted)
        {
            // The shockwave is placed at the ring's x.
            EXPECT_EQ(LiveActors(36)[0]->GetPosition().x, ring->GetPosition().x);
        }

        // Still touching on later updates: never again, and still drawn.
        StepActor(ring, 3);
        EXPECT_EQ(Boosts() - boosts, counted ? 1u : 0u);
        // Begin starts an empty batch, so the single array on the portal layer is this ring's.
        game_work.pBatch->Begin();
        ring->Draw(*Game::GetInstance());
        EXPECT_EQ(game_work.pBatch->VertexArrays(BoostRing::PORTAL_LAYER).Size(), 1u);

        m_flyer->Ride(nullptr);
        ActorManager::Instance()->Clear();
        m_flyer.reset(new RingFlyer());
        game_work.pPlayer = m_flyer.get();
        m_scene.level.IncreaseSpeed(0.0f, true);
        m_scene.level.boostRingBoost = false;
    }
}

TEST_F(BoostRingTest, WithoutRoomForTheShockwaveTheBoostStillHappens)
{
    m_flyer->Put(_Vector2<float>(0.0f, 0.0f));
    BoostRing* ring = Make(_Vector2<float>(10.0f, 0.0f));
    std::vector<SupportActor*> filled;
    // Creates support actors until allocation yields null, leaving the manager with no free room.
    // The ring was made before, so it is already live.
    while (SupportActor* more = new SupportActor(3))
        filled.push_back(more);
    const u32 boosts = Boosts();
    StepActor(ring, 1);
    EXPECT_TRUE(ring->IsCollected());
    EXPECT_TRUE(m_flyer->IsBoosted());
    EXPECT_EQ(Boosts() - boosts, 1u);
    // With no room the shockwave is simply not made, while the count and the boost above still
    // happen.
    EXPECT_TRUE(LiveActors(36).empty());
    // Freed by the test, since these were made with new outside Make.
    for (SupportActor* a : filled)
        delete a;
}

TEST_F(BoostRingTest, ItIsTestedOnScreenOnlyAndRemovedOnlyPastTheLeftMargin)
{
    m_flyer->Put(_Vector2<float>(0.0f, 0.0f));
    struct Case
    {
        float sx;
        bool onScreen, killed;
    } const cases[] = {{304.0f, true, false},   {304.5f, false, false}, {2000.0f, false, false},
                       {-304.0f, true, false},  {-304.5f, false, true},  {-305.0f, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sx);
        BoostRing* ring = Make(_Vector2<float>(c.sx, 0.0f));
        StepActor(ring, 1);
        EXPECT_EQ(ring->IsOnScreen(), c.onScreen);
        EXPECT_EQ(ring->ShouldDestroy(), c.killed);
        game_work.pBatch->Begin();
        ring->Draw(*Game::GetInstance());
        // An off-screen ring draws nothing to the portal layer.
        EXPECT_EQ(game_work.pBatch->VertexArrays(BoostRing::PORTAL_LAYER).Size(), c.onScreen ? 1u : 0u);
        ActorManager::Instance()->Clear();
    }
}

TEST_F(BoostRingTest, ItPopsInFromHalfOvershootsAndSettlesAfterAFifthOfASecond)
{
    EXPECT_FLOAT_EQ(BoostRing::PopInScale(0.0f), 0.5f);
    // The age at which a 140-degree phase spread over 0.2 s reaches 90 degrees: 0.2 x 90 / 140 ≈
    // 0.129 s. The expected value is about 1.28.
    const float peak = BoostRing::PopInScale(0.2f * 90.0f / 140.0f);
    // About 0.5 + 0.5 / sin 140 degrees, by the engine's sine table.
    EXPECT_NEAR(peak, 0.5f + 0.5f / std::sin(140.0f * 0.017453292f), 5e-3f);
    // No sampled age before settling goes above that peak.
    for (float age : {0.05f, 0.1f, 0.15f, 0.19f})
        EXPECT_LE(BoostRing::PopInScale(age), peak + 1e-6f) << age;
    // From 0.2 s on the scale is exactly 1, still so at 3 s.
    EXPECT_FLOAT_EQ(BoostRing::PopInScale(0.2f), 1.0f);
    EXPECT_FLOAT_EQ(BoostRing::PopInScale(3.0f), 1.0f);

    // The portal: the texture's size x scale x 1.08, spun, then squashed to 0.375 of its
    // width and stretched to 1.25 of its height.
    Ombrel::QUADCUSTOMVERTEX v[6];
    BoostRing::UpdateRingVerts(v, _Vector2<float>(10.0f, 20.0f), _Vector2<float>(64.0f, 48.0f), 0.0f, 0.5f);
    // With no spin the corners sit 12 either side in x and 30 in y, which is 32 x 0.375 and 24 x
    // 1.25 from the 64 by 48 size. Vertices 2 and 3 repeat, as do 1 and 4, giving two triangles; v
    // is 0 on the +30 side and 1 on the -30 side.
    const float expected[6][4] = {{10.0f + 12.0f, 20.0f + 30.0f, 1.0f, 0.0f}, {10.0f - 12.0f, 20.0f + 30.0f, 0.0f, 0.0f},
                                  {10.0f + 12.0f, 20.0f - 30.0f, 1.0f, 1.0f}, {10.0f + 12.0f, 20.0f - 30.0f, 1.0f, 1.0f},
                                  {10.0f - 12.0f, 20.0f + 30.0f, 0.0f, 0.0f}, {10.0f - 12.0f, 20.0f - 30.0f, 0.0f, 1.0f}};
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(v[i].x, expected[i][0], 1e-4f);
        EXPECT_NEAR(v[i].y, expected[i][1], 1e-4f);
        EXPECT_EQ(v[i].u, expected[i][2]);
        EXPECT_EQ(v[i].v, expected[i][3]);
        EXPECT_EQ(v[i].z, 0.0f);
        Colour c(255, 255, 255, 127);
        EXPECT_EQ(v[i].color, c.PlatformColour());
    }
    // A quarter turn swaps the semi-axes' roles.
    BoostRing::UpdateRingVerts(v, _Vector2<float>(0.0f, 0.0f), _Vector2<float>(64.0f, 48.0f), 90.0f, 1.0f);
    // After 90 degrees the 24 half-height lies along x and the 32 half-width along y, before the
    // squash and stretch: 24 x 0.375 = 9 and 32 x 1.25 = 40.
    EXPECT_NEAR(v[0].x, (24.0f - 0.0f) * 0.375f, 1e-3f);
    EXPECT_NEAR(v[0].y, -32.0f * 1.25f, 1e-3f);
}

TEST_F(BoostRingTest, TheRecordIsTheSpritesSixteenBytesAndTwelveOfItsOwn)
{
    m_flyer->Put(_Vector2<float>(0.0f, 0.0f));
    BoostRing* ring = Make(_Vector2<float>(10.0f, -7.0f));
    // Five steps with the player at screen 0 against a ring at 10 are enough for it to be
    // collected before saving.
    StepActor(ring, 5);
    ASSERT_TRUE(ring->IsCollected());
    ASSERT_TRUE(SpriteTest::SaveRecord("ring.bin", *ring));
    // Read back from the cache location the record helper saved to.
    Ombrel::File in("ring.bin", Ombrel::File::READ, StringHash("cache"));
    ASSERT_TRUE(in.Open(nullptr));
    std::vector<u8> bytes(16 + BoostRing::RECORD_SIZE);
    ASSERT_EQ(in.Size(), 16u + BoostRing::RECORD_SIZE);
    ASSERT_TRUE(in.Read(bytes.data(), static_cast<u32>(bytes.size())));
    in.Close();
    float x, y;
    // After the sprite's 16 bytes, x and y are stored as floats at bytes 16 and 20. Bytes 24 and
    // 25 are 1 for this collected, on-screen ring, as the loaded copy confirms, and 26 and 27 are
    // 0.
    std::memcpy(&x, bytes.data() + 16, 4);
    std::memcpy(&y, bytes.data() + 20, 4);
    EXPECT_EQ(x, ring->GetPosition().x);
    EXPECT_EQ(y, -7.0f);
    EXPECT_EQ(bytes[24], 1);
    EXPECT_EQ(bytes[25], 1);
    EXPECT_EQ(bytes[26], 0);
    EXPECT_EQ(bytes[27], 0);

    BoostRing copy;
    ASSERT_TRUE(SpriteTest::LoadRecord("ring.bin", copy));
    EXPECT_EQ(copy.GetPosition().x, x);
    EXPECT_TRUE(copy.IsCollected());
    EXPECT_TRUE(copy.IsOnScreen());
    // Age and spin are not in the record, so they restart at 0.
    EXPECT_EQ(copy.GetAge(), 0.0f) << "a loaded ring pops in again";
    EXPECT_EQ(copy.GetSpin(), 0.0f);

    // Each case damages a copy of these bytes: cut short inside the sprite part or the ring's own
    // part, or x set to NaN, or the height set to 1e30. Every such load must be refused.
    ExpectDamagedRecordsRefused<BoostRing>(bytes, {{"short sprite record", 10, -1, 0.0f},
                                                   {"short own record", 16 + 11, -1, 0.0f},
                                                   {"x", 28, 0, std::nanf("")},
                                                   {"height", 28, 4, 1.0e30f}});
}

TEST_F(BoostRingTest, ItsRingsEndedUnderItAreForgottenAndTheirRecordsNextEffectLeftAlone)
{
    // The particle file's template names this texture, so it must be registered before LoadFile.
    m_textures.push_back(SpriteTest::RegisterTexture("particles/ringdot.tex", 32, 16));
    SpriteTest::WriteAsset("particles/rings.xml",
                           "<?xml version='1.0'?>\n<particle_file><body><particleTemplate name='ring_dot' "
                           "useDepth='5'><texture name='ringdot'/><life>60</life><gravity>0 0</gravity>"
                           "</particleTemplate><emitter name='boost_rings'><life>0</life>"
                           "<particleSet name='ring_dot'><time start='0' stop='0'/>"
                           "<particleNumber init='1' perSec='2'/><velocity min='0 0' max='0 0'/></particleSet>"
                           "</emitter></body></particle_file>\n");
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    ASSERT_TRUE(particles->LoadFile("particles", "particles/rings.xml", nullptr));
    BoostRing* ring = Make(_Vector2<float>(100.0f, 0.0f));
    StepActor(ring, 2);
    // After two steps the ring has started one boost_rings emitter.
    ASSERT_EQ(SpriteTest::RunningEmitters("boost_rings").size(), 1u);
    PSPParticleEmitter* const record = SpriteTest::RunningEmitters("boost_rings")[0];
    // Released by the manager, as at a run's end; the next effect gets the same record.
    particles->ClearEmitter(record, false);
    PSPParticleEmitter* other = particles->AddEmitter(StringHash("boost_rings"), nullptr, nullptr);
    ASSERT_EQ(other, record);
    StepActor(ring, 2);
    // Destroying the ring must leave that reused record valid and with no actor attached.
    ring->Destroy();
    EXPECT_TRUE(particles->EmitterIsValid(other));
    EXPECT_EQ(other->m_actor, nullptr);
    ActorManager::Instance()->Clear();
    // Emitters and the particle manager are torn down here because the fixture knows nothing of
    // them.
    particles->ClearEmitters();
    particles->Destroy();
}
