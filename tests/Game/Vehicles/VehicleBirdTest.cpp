// The bird: its floor, ceiling and rectangles, the flap of a new touch and of a held finger
// with its length and cooldown, the landing's stomp, the beak's bites, the tilt, the flight
// loop's volume, the step scale without a start speed, the wreck, the 112-byte record, and
// the player building it by name.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Batch.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/App/MathHelper.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Vehicles/BirdPickupSequence.h"
#include "Game/Vehicles/VehicleBird.h"
#include "Source/File/StringHash.h"
#include "Source/Sound/SoundManager.h"
#include "Source/Types/AsciiString.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Game/Vehicles/VehicleTestSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // Re-exposes protected state of Vehicle and VehicleBird so tests can preset and read it. Beak
    // and Body report whether the beak sprite or the body sprite is playing the named animation.
    class BirdProbe : public VehicleBird
    {
    public:
        explicit BirdProbe(VehicleInfo* info) : VehicleBird(info) {}
        using Vehicle::m_boostTime;
        using Vehicle::m_health;
        using Vehicle::m_rotation;
        using Vehicle::m_startDistance;
        using Vehicle::m_thrust;
        using Vehicle::m_velocity;
        using VehicleBird::m_beakHoldTime;
        using VehicleBird::m_flapCooldown;
        using VehicleBird::m_onGround;
        using VehicleBird::m_targetRotation;

        bool Beak(const char* name) { return GetBeak().IsPlayingAnim(Ombrel::AsciiString(name)); }
        bool Body(const char* name) { return GetSprite().IsPlayingAnim(Ombrel::AsciiString(name)); }
    };

    // Saves the coin count and slot tokens in SetUp and restores them in TearDown, because the
    // beak tests raise both. Each test builds its birds from m_info, so any change to m_info has
    // to happen before the BirdProbe is constructed.
    class BirdRide : public VehicleRide
    {
    protected:
        void SetUp() override
        {
            VehicleRide::SetUp();
            m_coins = game_work.GetCoinCount();
            m_tokens = game_work.slotTokens;
            std::strcpy(m_info.vehicleName, "Bird");
            std::strcpy(m_info.spritePath, "textures/characters/vehicles/bird.xml");
            std::strcpy(m_info.fragsDir, "profitbird");
            m_info.nameHash = StringHash("Bird");
            m_info.health = 1;
            // The tests below rely on these values. After a flap they expect a cooldown of 15/60
            // s, their push sizes are multiples of initialBoost 2.6, and a built bird starts with
            // health 1.
            m_info.gravity = 0.3f;
            m_info.initialBoost = 2.6f;
            m_info.boostFrameCount = 8;
            m_info.jumpCount = 15;
            m_info.velocityScalar = 0.5f;
            m_info.friction = 0.94f;
        }

        void TearDown() override
        {
            game_work.SetCoinCount(m_coins);
            game_work.slotTokens = m_tokens;
            VehicleRide::TearDown();
        }

        // Every finger lifted long enough that the next contact is a new touch.
        void LetGo()
        {
            // The touch stays down for one frame after its contact ends, so one lifted frame is
            // not enough. The second one makes sure the next contact counts as a new touch.
            Touching(false);
            Touching(false);
        }

        // Weightless and without drag: the vertical speed is the sum of the pushes.
        void Weightless()
        {
            // With no pull and no drag, n pushes of thrust 2.6 leave the vertical speed at exactly
            // n × 2.6.
            m_info.gravity = 0.0f;
            m_info.friction = 1.0f;
        }

        VehicleInfo m_info;
        u32 m_coins = 0;
        s32 m_tokens = 0;
    };
}

TEST_F(BirdRide, OnlyTheFloorIsGroundButBothEdgesAreTouched)
{
    // IsOnGround is true at or below -120. IsTouchingRoofOrGround is also true at or above 120. So
    // 120 touches the bird without being ground, while -119.99 and 119.9 count as neither.
    const struct
    {
        float y;
        bool ground, touching;
    } cases[] = {{-120.0f, true, true},  {-119.99f, false, false}, {-125.0f, true, true},
                 {0.0f, false, false},   {119.9f, false, false},   {120.0f, false, true}};
    BirdProbe bird(&m_info);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(VehicleBird::IsOnGround(_Vector2<float>(-150.0f, c.y)), c.ground);
        // IsTouchingRoofOrGround takes no position and reads the player's, so the player is moved
        // to each height first.
        m_player->SetPosition(_Vector2<float>(-150.0f, c.y));
        EXPECT_EQ(bird.IsTouchingRoofOrGround(), c.touching);
    }
}

TEST_F(BirdRide, TheRectangleReachesWideForCoinsAndTokensAndIsSmallOtherwise)
{
    BirdProbe bird(&m_info);
    m_player->SetPosition(_Vector2<float>(-150.7f, 30.6f));
    SupportActor coin(6), token(14), missile(5), zapper(3);
    // Coin and token always get the wide box, 50 across and 36 tall around (-150.7, 30.6), even
    // when wide is false. Any other actor, or none, gets that box only when asked. Otherwise
    // missile gets 12 by 14 and zapper or no actor gets 22 by 26. For example, -175 to -125 is 25
    // on either side of -150.
    const struct
    {
        Actor* other;
        bool wide;
        long top, left, bottom, right;
    } cases[] = {
        {&coin, false, 12, -175, 48, -125},    {&token, false, 12, -175, 48, -125},
        {&zapper, true, 12, -175, 48, -125},   {nullptr, true, 12, -175, 48, -125},
        {&missile, false, 23, -156, 37, -144}, {&zapper, false, 17, -161, 43, -139},
        {nullptr, false, 17, -161, 43, -139},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        GameRect r;
        bird.SetupPlayerRectangle(&r, c.other, c.wide);
        EXPECT_EQ(r.GetTop(), c.top);
        EXPECT_EQ(r.GetLeft(), c.left);
        EXPECT_EQ(r.GetBottom(), c.bottom);
        EXPECT_EQ(r.GetRight(), c.right);
    }
    // Called with no rectangle only to show that the call returns. There is nothing to check
    // afterwards.
    bird.SetupPlayerRectangle(nullptr, &coin, true);
}

TEST_F(BirdRide, ANewTouchFlapsAndAFingerHeldFromBeforeTheRideDoesNot)
{
    m_player->SetPosition(_Vector2<float>(-150.0f, 0.0f));
    // The finger goes down before the bird exists, so for the ride it is a held finger and not a
    // new touch.
    Touching(true);
    BirdProbe bird(&m_info);
    Ride(bird, 20, true);
    EXPECT_LT(PlayerAt().y, 0.0f) << "a held finger alone never flapped";
    EXPECT_TRUE(bird.Body("run"));
    // Lifting for a frame and then touching again makes a new touch. The speed jumps by more than
    // 1, the flap animation plays and the cooldown restarts at 15/60 s.
    Ride(bird, 1, false);
    const float sinking = bird.m_velocity.y;
    Ride(bird, 1, true);
    EXPECT_GT(bird.m_velocity.y, sinking + 1.0f);
    EXPECT_TRUE(bird.Body("flap"));
    EXPECT_FLOAT_EQ(bird.m_flapCooldown, 15.0f / 60.0f);
}

TEST_F(BirdRide, AHeldFlapPushesForItsLengthAndTheStepPastItPushesLess)
{
    // Weightless, every push adds thrust x 60 h to the speed. With frames of 1/40 s a flap of
    // two steps' length gets a whole step, a half step, and then a step that carries it a
    // quarter length past the end and pushes three quarters. Of no length, it lasts one step.
    // At 1/60 s a frame a flap of twelve steps pushes in exactly twelve; that one reaches the
    // ceiling, which stops it, before the last frame, so only its fastest speed is compared.
    Weightless();
    // pushes counts whole thrusts of 2.6. In the first case, 2.25 is the 1 + 0.5 + 0.75 described
    // above. Flaps of no length give exactly one push, at either frame time.
    const struct
    {
        float frameTime;
        s32 flapSteps;
        float pushes;
        bool reachesCeiling;
    } cases[] = {{1.0f / 40.0f, 2, 2.25f, false},
                 {1.0f / 60.0f, 0, 1.0f, false},
                 {1.0f / 20.0f, 0, 1.0f, false},
                 {1.0f / 60.0f, 12, 12.0f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flapSteps);
        SCOPED_TRACE(c.frameTime);
        // Each case needs its first contact to be a new touch, or the held finger from the last
        // case would stop it flapping.
        LetGo();
        game_work.frameTime = c.frameTime;
        // Set before the bird is built, because the bird reads m_info when it is constructed.
        m_info.boostFrameCount = c.flapSteps;
        m_player->SetPosition(_Vector2<float>(-150.0f, -100.0f));
        BirdProbe bird(&m_info);
        float fastest = 0.0f;
        for (int i = 0; i < 16; ++i)
        {
            Ride(bird, 1, true);
            // A step that runs past the flap's end pushes only its share, so thrust never goes
            // above initialBoost.
            EXPECT_LE(bird.m_thrust, m_info.initialBoost);
            fastest = std::max(fastest, bird.m_velocity.y);
        }
        if (!c.reachesCeiling)
        {
            EXPECT_NEAR(bird.m_velocity.y, c.pushes * m_info.initialBoost, 1e-4f);
        }
        EXPECT_NEAR(fastest, c.pushes * m_info.initialBoost, 1e-4f);
    }
}

TEST_F(BirdRide, ANewTouchShakesOutMoneyAlwaysOnFastHardwareAndByChanceOtherwise)
{
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    ASSERT_TRUE(particles->LoadFile("particles", "particles/particles.xml", nullptr));
    // Seeds whose first chance is above 50 and at most 50.
    u32 above = 0, below = 0;
    // Finds the first seed whose first RandomProbability is above 50 and the first whose draw is
    // at most 50. Each case then gets a known draw without fixing a seed by hand.
    for (u32 seed = 1; above == 0 || below == 0; ++seed)
    {
        MathHelper::RandomSeed(seed);
        (MathHelper::RandomProbability() > 50 ? above : below) = seed;
    }
    const struct
    {
        bool fast;
        u32 seed;
        bool started;
    } cases[] = {{true, below, true}, {false, above, true}, {false, below, false}};
    m_level.SetOffset(_Vector2<float>(100.0f, 5.0f));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        LetGo();
        game_work.fastHardware = c.fast;
        m_player->SetPosition(_Vector2<float>(-150.0f, 0.0f));
        BirdProbe bird(&m_info);
        particles->ClearEmitters();
        // Reseeded just before the new touch, so the flap's draw is the one chosen for this case.
        MathHelper::RandomSeed(c.seed);
        Ride(bird, 1, true);
        const std::vector<PSPParticleEmitter*> money = SpriteTest::RunningEmitters("Money");
        ASSERT_EQ(money.size(), c.started ? 1u : 0u);
        if (c.started)
        {
            // The emitter sits 28 behind the rider, moved by minus the level offset (100, 5). That
            // gives -150 - 28 - 100 = -278 and 0 - 5 = -5.
            EXPECT_FLOAT_EQ(money.back()->m_position.x, -150.0f - 28.0f - 100.0f);
            EXPECT_FLOAT_EQ(money.back()->m_position.y, -5.0f);
        }
        // The flap goes on under the finger, without a new touch: no more money.
        Ride(bird, 1, false);
        EXPECT_EQ(SpriteTest::RunningEmitters("Money").size(), money.size());
    }
    // The manager was loaded by this test, so it is torn down here too.
    particles->Destroy();
}

TEST_F(BirdRide, ItsMagnetWavesEndedUnderItAreForgottenAndTheirRecordsNextEffectLeftAlone)
{
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    ASSERT_TRUE(particles->LoadFile("particles", "particles/particles.xml", nullptr));
    game_work.fastHardware = 1;
    PSPParticleEmitter* other = nullptr;
    {
        BirdProbe bird(&m_info);
        // Building the bird on fast hardware starts exactly one Magnet_Waves emitter.
        ASSERT_EQ(SpriteTest::RunningEmitters("Magnet_Waves").size(), 1u);
        PSPParticleEmitter* const record = SpriteTest::RunningEmitters("Magnet_Waves")[0];
        // Released by the manager, as at a run's end; the next effect gets the same record.
        particles->ClearEmitter(record, false);
        other = particles->AddEmitter(StringHash("Vent_Steam"), nullptr, nullptr);
        // The manager hands the released record to the next effect, so the bird's old pointer now
        // names Vent_Steam.
        ASSERT_EQ(other, record);
        other->m_position = _Vector2<float>(7.0f, 9.0f);
        // The ride goes on, then the vehicle goes.
        Ride(bird, 2, false);
    }
    // After the bird is gone, the reused record is still valid, keeps its position and has a time
    // scale of 1. So the bird neither cleared nor rescaled an emitter that had passed to another
    // effect.
    EXPECT_TRUE(particles->EmitterIsValid(other));
    EXPECT_EQ(other->m_position, _Vector2<float>(7.0f, 9.0f));
    EXPECT_FLOAT_EQ(other->m_timeScale, 1.0f);
    particles->ClearEmitters();
    particles->Destroy();
}

TEST_F(BirdRide, ANewTouchFlapsEvenDuringTheCooldownAndLettingGoRunsItDown)
{
    m_player->SetPosition(_Vector2<float>(-150.0f, -60.0f));
    BirdProbe bird(&m_info);
    // A tap: the touch stays down one frame past its contact.
    Ride(bird, 1, true);
    Ride(bird, 1, false);
    // One frame after the contact ends, the flap is still pushing.
    EXPECT_GT(bird.m_boostTime, 0.0f);
    Ride(bird, 1, false);
    EXPECT_EQ(bird.m_boostTime, 0.0f) << "no finger: the flap is over";
    // Only the third frame, the first with no touch at all, ran the cooldown down by a sixtieth:
    // 15/60 - 1/60 = 14/60.
    EXPECT_NEAR(bird.m_flapCooldown, 14.0f / 60.0f, 1e-5f);
    const float vy = bird.m_velocity.y;
    Ride(bird, 1, true);
    EXPECT_GT(bird.m_velocity.y, vy) << "a second touch within the cooldown flaps";
    EXPECT_TRUE(bird.Body("flap"));
    // The new flap restarts the cooldown from its full 15/60 s.
    EXPECT_FLOAT_EQ(bird.m_flapCooldown, 15.0f / 60.0f);
}

TEST_F(BirdRide, TapsLiftTheBirdAndItSinksBackToTheFloor)
{
    BirdProbe bird(&m_info);
    // The fixture's rider starts on the floor, so one update is enough for the bird to stand.
    Ride(bird, 1, false);
    ASSERT_TRUE(bird.IsStanding());
    // A tap every eight frames climbs, each flap within the last one's cooldown.
    for (int tap = 0; tap < 3; ++tap)
    {
        const float start = PlayerAt().y;
        Ride(bird, 1, true);
        // Each tap is one contact frame and seven lifted ones, and must raise the bird by more
        // than 10.
        Ride(bird, 7, false);
        EXPECT_GT(PlayerAt().y, start + 10.0f) << tap;
    }
    Ride(bird, 20, false);
    EXPECT_TRUE(bird.IsFalling());
    // Three hundred frames are enough to sink back to the floor at -120. The rider's x never moves
    // from -150.
    Ride(bird, 300, false);
    EXPECT_FLOAT_EQ(PlayerAt().y, -120.0f);
    EXPECT_FLOAT_EQ(PlayerAt().x, -150.0f);
    EXPECT_FALSE(bird.IsFalling());
}

TEST_F(BirdRide, TheCeilingStopsTheBirdWithoutAStomp)
{
    m_player->SetPosition(_Vector2<float>(-150.0f, 100.0f));
    BirdProbe bird(&m_info);
    // At a speed of 30, one step from 100 would pass 120. The bird is held at 120 and its speed is
    // zeroed, but it neither stands nor shakes the level.
    bird.m_velocity.y = 30.0f;
    Ride(bird, 1, false);
    EXPECT_FLOAT_EQ(PlayerAt().y, 120.0f);
    EXPECT_FLOAT_EQ(bird.m_velocity.y, 0.0f);
    EXPECT_FALSE(bird.IsStanding());
    EXPECT_FALSE(m_level.IsShaking());
    EXPECT_TRUE(bird.IsTouchingRoofOrGround());
}

TEST_F(BirdRide, ALandingStompsOnceShakesAndSmashesATallColumn)
{
    // The fitting is adopted by the manager, so the stomp's collision pass finds it.
    VehicleTestFitting* fitting = static_cast<VehicleTestFitting*>(ActorManager::Instance()->Adopt(new VehicleTestFitting()));
    ASSERT_NE(fitting, nullptr);
    fitting->SetOnScreen(true);
    m_player->SetPosition(_Vector2<float>(-150.0f, -110.0f));
    BirdProbe bird(&m_info);
    // From -110 at -12, one update reaches the floor.
    bird.m_velocity.y = -12.0f;
    Ride(bird, 1, false);
    EXPECT_TRUE(bird.IsStanding());
    EXPECT_FLOAT_EQ(PlayerAt().y, -120.0f);
    EXPECT_TRUE(m_level.IsShaking());
    ASSERT_EQ(fitting->hits, 1);
    // The wide rectangle at the position before the update, in screen-corner coordinates,
    // stretched 500 up and down, 30 to the left and 2 to the right.
    EXPECT_EQ(fitting->tested.GetTop(), -128 + 160 - 500);
    EXPECT_EQ(fitting->tested.GetBottom(), -92 + 160 + 500);
    EXPECT_EQ(fitting->tested.GetLeft(), -175 + 240 - 30);
    EXPECT_EQ(fitting->tested.GetRight(), -125 + 240 + 2);
    Ride(bird, 60, false);
    EXPECT_EQ(fitting->hits, 1) << "standing stomps no more";
    // Off the floor and down again: the next landing stomps.
    Ride(bird, 1, true);
    Ride(bird, 120, false);
    EXPECT_TRUE(bird.IsStanding());
    EXPECT_EQ(fitting->hits, 2);
}

TEST_F(BirdRide, ABirdBuiltOnTheFloorStompsInItsFirstStep)
{
    BirdProbe bird(&m_info);
    // Built on the floor, the first update already counts as a landing and shakes the level.
    Ride(bird, 1, false);
    EXPECT_TRUE(bird.IsStanding());
    EXPECT_TRUE(m_level.IsShaking());
}

TEST_F(BirdRide, TheBeakBitesAtEachCoinOrTokenAndHoldsOpenWhileCollectingGoesOn)
{
    m_player->SetPosition(_Vector2<float>(-150.0f, 0.0f));
    BirdProbe bird(&m_info);
    Ride(bird, 1, false);
    EXPECT_TRUE(bird.Beak("idle"));
    // A coin and a token in one frame: one bite.
    game_work.SetCoinCount(game_work.GetCoinCount() + 1);
    ++game_work.slotTokens;
    Ride(bird, 1, false);
    EXPECT_TRUE(bird.Beak("eat"));
    // Each bite holds the beak open for 0.4 s.
    EXPECT_FLOAT_EQ(bird.m_beakHoldTime, 0.4f);
    // Collecting every frame keeps it open.
    for (int i = 0; i < 40; ++i)
    {
        game_work.SetCoinCount(game_work.GetCoinCount() + 1);
        Ride(bird, 1, false);
        ASSERT_TRUE(bird.Beak("eat")) << i;
    }
    // Then "eat" plays out, it stays open 0.4 s, closes and idles again.
    int open = 0;
    while (bird.Beak("eat") && open < 200)
    {
        Ride(bird, 1, false);
        ++open;
    }
    EXPECT_GE(open, 24);
    EXPECT_TRUE(bird.Beak("eatClose"));
    for (int i = 0; i < 60 && !bird.Beak("idle"); ++i)
        Ride(bird, 1, false);
    EXPECT_TRUE(bird.Beak("idle"));
    // A token alone bites as well.
    ++game_work.slotTokens;
    Ride(bird, 1, false);
    EXPECT_TRUE(bird.Beak("eat"));
}

TEST_F(BirdRide, TheTiltFollowsTheVerticalSpeedBoundedOnlyWhileRising)
{
    // Weightless, the speed stays; the bird is held mid-screen so it meets no edge.
    Weightless();
    // The cases fit 3.75 degrees per unit of speed. Rising at 2 gives -7.5, and rising at 8 would
    // give -30 but stops at -15. Sinking tilts only past -2, so -6 gives 3.75 × 4 = 15 and -22
    // gives 3.75 × 20 = 75, with no bound.
    const struct
    {
        float vy, tilt;
    } cases[] = {{8.0f, -15.0f}, {2.0f, -7.5f}, {0.0f, 0.0f}, {-2.0f, 0.0f}, {-6.0f, 15.0f}, {-22.0f, 75.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.vy);
        BirdProbe bird(&m_info);
        for (int i = 0; i < 120; ++i)
        {
            // Position and speed are set again every frame, so the bird stays mid-screen at speed
            // vy while its rotation settles over 120 frames.
            m_player->SetPosition(_Vector2<float>(-150.0f, 0.0f));
            bird.m_velocity.y = c.vy;
            Ride(bird, 1, false);
        }
        EXPECT_FLOAT_EQ(bird.m_targetRotation, c.tilt);
        EXPECT_FLOAT_EQ(bird.m_rotation, c.tilt) << "within a degree it snaps to the target";
    }
}

TEST_F(BirdRide, ARiseTurnsADownwardBeakUpQuicklyAndTheFloorLevelsIt)
{
    Weightless();
    m_player->SetPosition(_Vector2<float>(-150.0f, 0.0f));
    BirdProbe bird(&m_info);
    bird.m_rotation = 60.0f;
    bird.m_velocity.y = 8.0f;
    Ride(bird, 1, false);
    // Rising with the beak turned down closes three quarters of the gap in one update: 60 + (-75 ×
    // 0.75) = 3.75.
    EXPECT_FLOAT_EQ(bird.m_rotation, 60.0f + (-15.0f - 60.0f) * 0.75f);
    // Sinking from a tilt up eases by an eighth.
    bird.m_rotation = -15.0f;
    bird.m_velocity.y = -10.0f;
    Ride(bird, 1, false);
    // At -10 the target is 30, so the bird moves an eighth of the 45-degree gap: -15 + 5.625 =
    // -9.375.
    EXPECT_FLOAT_EQ(bird.m_rotation, -15.0f + (30.0f + 15.0f) * 0.125f);
    m_player->SetPosition(_Vector2<float>(-150.0f, -120.0f));
    bird.m_velocity.y = -1.0f;
    Ride(bird, 1, false);
    ASSERT_TRUE(bird.IsStanding());
    // On the floor the rotation is exactly 0, not eased.
    EXPECT_EQ(bird.m_rotation, 0.0f);
}

TEST_F(BirdRide, TheBodyTrailsAndTheBeakLeadsTurningTogetherAndSparksShowOnlyOnTheFloor)
{
    Batch batch;
    Batch* const savedBatch = game_work.pBatch;
    // The test's own batch stands in for the game's until the end, where the saved pointer is put
    // back.
    game_work.pBatch = &batch;
    m_player->SetPosition(_Vector2<float>(-150.0f, 10.0f));
    m_level.SetOffset(_Vector2<float>(100.0f, 5.0f));
    BirdProbe bird(&m_info);
    const struct
    {
        float rotation;
        bool ground;
        float bodyX, bodyY, beakX, beakY;
    } cases[] = {{0.0f, false, -20.0f, 0.0f, 20.0f, 0.0f},
                 {90.0f, false, 0.0f, 20.0f, 0.0f, -20.0f},
                 {-30.0f, true, -17.320508f, -10.0f, 17.320508f, 10.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rotation);
        bird.m_rotation = c.rotation;
        bird.m_onGround = c.ground;
        batch.Begin();
        bird.Draw();
        // The body first, then the beak, on one layer; drawn about the rider at its view
        // height.
        const List<QuadBatchEntry*>& quads = batch.Quads(10);
        ASSERT_EQ(quads.Size(), 2u);
        const QuadBatchEntry* body = *quads.Begin();
        const QuadBatchEntry* beak = *(++quads.Begin());
        EXPECT_NEAR(body->position.x, -150.0f + c.bodyX, 1e-4f);
        EXPECT_NEAR(body->position.y, 15.0f + c.bodyY, 1e-4f);
        EXPECT_NEAR(beak->position.x, -150.0f + c.beakX, 1e-4f);
        EXPECT_NEAR(beak->position.y, 15.0f + c.beakY, 1e-4f);
        EXPECT_FLOAT_EQ(body->rotation, -c.rotation);
        EXPECT_FLOAT_EQ(beak->rotation, -c.rotation);
        const List<QuadBatchEntry*>& sparks = batch.Quads(12);
        ASSERT_EQ(sparks.Size(), c.ground ? 1u : 0u);
        if (c.ground)
        {
            // The sparks sit at the rider's x, 8 below the height it is drawn at.
            EXPECT_FLOAT_EQ((*sparks.Begin())->position.x, -150.0f);
            EXPECT_FLOAT_EQ((*sparks.Begin())->position.y, 15.0f - 8.0f);
        }
    }
    // The shadow spans three quarters of the body's and the beak's frames.
    EXPECT_FLOAT_EQ(bird.GetShadowWidth(), 0.75f * (64.0f + 16.0f));
    game_work.pBatch = savedBatch;
}

TEST_F(BirdRide, TheFlightLoopIsHalfLoudHoveringAndFullFromSixEitherWay)
{
    const struct
    {
        // The cases fit a volume that is linear in the speed's size, from 0.5 at 0 to 1 at 6 and
        // then held. So 3 or -3 gives 0.5 + 0.5 × 3/6 = 0.75.
        float vy, volume;
    } cases[] = {{0.0f, 0.5f}, {3.0f, 0.75f}, {-3.0f, 0.75f}, {6.0f, 1.0f}, {-6.0f, 1.0f}, {40.0f, 1.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(VehicleBird::FlightVolume(c.vy), c.volume) << c.vy;
}

TEST_F(BirdRide, OneLoopHoldsAVoiceTheFlightsInTheAirTheFloorsOnTheFloorAndTheBirdLetsGoOfIt)
{
    Ombrel::SoundManager::GetInstance()->Initialise("Sound", 0x80000, StringHash("cache"));
    // The audio setting is turned on for this test and restored at its end.
    const bool audio = Settings::AUDIO_ENABLED;
    Settings::AUDIO_ENABLED = true;
    GameSound sound;
    game_work.pSound = &sound;
    // Counts the busy voices whose effect lies in first to last, inclusive.
    auto voices = [&sound](int first, int last) {
        int n = 0;
        for (int i = 0; i < GameSound::NUM_VOICES; ++i)
        {
            const GameSound::Voice& voice = sound.GetVoice(i);
            n += !voice.free && voice.effect >= first && voice.effect <= last ? 1 : 0;
        }
        return n;
    };
    {
        m_player->SetPosition(_Vector2<float>(-150.0f, -100.0f));
        BirdProbe bird(&m_info);
        Ride(bird, 1, false);
        // In the air, one voice plays 92 and none plays 94. Standing swaps the two, and a flap
        // swaps them back.
        EXPECT_EQ(voices(92, 92), 1);
        EXPECT_EQ(voices(94, 94), 0);
        for (int i = 0; i < 60 && !bird.IsStanding(); ++i)
            Ride(bird, 1, false);
        ASSERT_TRUE(bird.IsStanding());
        Ride(bird, 10, false);
        EXPECT_EQ(voices(92, 92), 0);
        EXPECT_EQ(voices(93, 93), 1) << "the stomp";
        EXPECT_EQ(voices(94, 94), 1);
        Ride(bird, 1, true);
        EXPECT_EQ(voices(89, 91), 1) << "the flap";
        EXPECT_EQ(voices(92, 92), 1);
        EXPECT_EQ(voices(94, 94), 0);
        // Two coins on consecutive frames give one bite voice, because the second lands while the
        // beak is already eating.
        game_work.SetCoinCount(game_work.GetCoinCount() + 1);
        Ride(bird, 1, false);
        game_work.SetCoinCount(game_work.GetCoinCount() + 1);
        Ride(bird, 1, false);
        EXPECT_EQ(voices(95, 97), 1) << "one bite from the idle beak";
    }
    // Checked after the bird's scope ends, so its destructor is what freed the loop.
    EXPECT_EQ(voices(92, 92), 0) << "the bird's end lets go of its loop";
    sound.KillAll();
    game_work.pSound = nullptr;
    Settings::AUDIO_ENABLED = audio;
    // Its music files were opened through this test's file system, which goes with the test.
    Ombrel::SoundManager::GetInstance()->Destroy();
}

TEST_F(BirdRide, TheStepScaleWithoutAStartSpeedIsThePlainTime)
{
    // At the start speed the scale is 60 h whatever the scalar; a start speed of 0 (or none in
    // the pacing file) must fly the same, not divide by it.
    std::vector<float> heights[2];
    const float starts[2] = {300.0f, 0.0f};
    for (int k = 0; k < 2; ++k)
    {
        // The actors are cleared so both runs start from the same set.
        ActorManager::Instance()->Clear();
        // Both the start speed and the current speed are set, so the scale's two terms are equal
        // in each run.
        Settings::START_VELOCITY = Settings::CURRENT_LEVEL_VELOCITY = starts[k];
        m_player->SetPosition(_Vector2<float>(-150.0f, 0.0f));
        BirdProbe bird(&m_info);
        for (int i = 0; i < 40; ++i)
        {
            // The finger is down for 3 frames of every 10, so the two runs share the same input.
            Ride(bird, 1, i % 10 < 3);
            ASSERT_TRUE(std::isfinite(PlayerAt().y));
            heights[k].push_back(PlayerAt().y);
        }
    }
    for (size_t i = 0; i < heights[0].size(); ++i)
        EXPECT_NEAR(heights[1][i], heights[0][i], 0.001f) << i;
}

TEST_F(BirdRide, TheWreckCountsTheRideAndEndsIt)
{
    StatisticsManager* statistics = StatisticsManager::GetInstance();
    const u32 total = statistics->GetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_DISTANCE_BIRD);
    statistics->SetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_BEST_BIRD, 70);
    BirdProbe bird(&m_info);
    // The ride began 40 before the current distance, so the wreck adds 40 to the total.
    bird.m_startDistance = m_level.GetDistanceRan() - 40;
    bird.Explode();
    EXPECT_TRUE(bird.Update(*m_game));
    EXPECT_EQ(statistics->GetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_DISTANCE_BIRD), total + 40);
    // The best stays 70 because this ride's 40 does not beat it.
    EXPECT_EQ(statistics->GetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_BEST_BIRD), 70u);
    EXPECT_EQ(ActorManager::Instance()->Count(13), 1);
    EXPECT_EQ(ActorManager::Instance()->Count(17), 1);
}

TEST_F(BirdRide, TheRecordIsTwoPlaybackRecordsAndEightyBytesWithTheHealthLast)
{
    m_player->SetPosition(_Vector2<float>(-150.0f, 30.0f));
    BirdProbe bird(&m_info);
    Ride(bird, 3, true);
    bird.m_health = 7;
    bird.m_beakHoldTime = 0.25f;
    const std::vector<u8> bytes = Written([&bird](Ombrel::File* f) { return bird.SaveState(f); });
    ASSERT_EQ(bytes.size(), size_t(VehicleBird::SAVE_SIZE));
    ASSERT_EQ(bytes.size(), 16u + 16u + 80u);
    // The bird's own 80-byte record starts after the two 16-byte playback records, at byte 32.
    const u8* record = bytes.data() + 32;
    s32 health = 0;
    // The last four bytes of the record, 76 to 79, hold the health. The base's slot at 48 to 51
    // stays zero.
    std::memcpy(&health, record + 76, 4);
    EXPECT_EQ(health, 7);
    EXPECT_EQ(std::vector<u8>(record + 48, record + 52), std::vector<u8>(4, 0)) << "the base's health slot";
    float vy = 0.0f, cooldown = 0.0f, hold = 0.0f;
    std::memcpy(&vy, record + 4, 4);
    std::memcpy(&cooldown, record + 60, 4);
    std::memcpy(&hold, record + 68, 4);
    EXPECT_FLOAT_EQ(vy, bird.m_velocity.y);
    EXPECT_FLOAT_EQ(cooldown, bird.m_flapCooldown);
    EXPECT_FLOAT_EQ(hold, 0.25f);
    EXPECT_EQ(record[53], 1) << "active";

    BirdProbe back(&m_info);
    ASSERT_TRUE(ReadBack(bytes, [&back](Ombrel::File* f) { return back.LoadState(f); }));
    // Saving the loaded bird gives back the same 112 bytes.
    EXPECT_EQ(Written([&back](Ombrel::File* f) { return back.SaveState(f); }), bytes);
    EXPECT_EQ(back.m_health, 7);
    EXPECT_FLOAT_EQ(back.m_boostTime, bird.m_boostTime);
}

TEST_F(BirdRide, AShortRecordFailsAndChangesNoField)
{
    m_player->SetPosition(_Vector2<float>(-150.0f, 30.0f));
    BirdProbe bird(&m_info);
    Ride(bird, 3, true);
    bird.m_health = 5;
    const std::vector<u8> bytes = Written([&bird](Ombrel::File* f) { return bird.SaveState(f); });
    for (size_t cut : {size_t(1), size_t(40), size_t(79)})
    {
        SCOPED_TRACE(cut);
        BirdProbe other(&m_info);
        // Cuts of 1, 40 and 79 bytes all fail. Each leaves the fresh bird as built: health 1 from
        // m_info, and speed and cooldown 0.
        EXPECT_FALSE(ReadBack(std::vector<u8>(bytes.begin(), bytes.end() - static_cast<long>(cut)),
                              [&other](Ombrel::File* f) { return other.LoadState(f); }));
        EXPECT_EQ(other.m_health, 1);
        EXPECT_EQ(other.m_velocity.y, 0.0f);
        EXPECT_EQ(other.m_flapCooldown, 0.0f);
    }
}

TEST_F(BirdRide, ThePlayerBuildsTheBirdAndItsSequenceByNameAndCountsItUnlessRestoring)
{
    ExpectBuiltByNameAndCounted<VehicleBird, BirdPickupSequence>(
        m_info, StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_COLLECTED_BIRD,
        StatisticsManager::STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_BIRD);
}

TEST_F(BirdRide, AMidRideSnapshotRestoresTheBirdWithItsRecord)
{
    // The lambda picks the frames with the finger down: 2 of every 12 updates.
    ExpectRestoredMidRide<VehicleBird>(m_info, VehicleBird::SAVE_SIZE,
                                       StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_COLLECTED_BIRD,
                                       [](int update) { return update % 12 < 2; });
}
