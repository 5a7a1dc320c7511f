// The robot dog's gravity tumble: the arrows of a flip less those still flying, the fall
// without a suit, gravity read from the suit only, the landing's snap upright, the bounce off
// the far side, a flip at the turning frame, and the suit's flips the frame answers.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Game/Actors/ActorTemplate.h"
#include "Game/App/Settings.h"
#include "Game/Sprites/SpriteFileEffect.h"
#include "Source/Types/AsciiString.h"
#include "tests/Game/Scientists/RobotDogRideSupport.h"

namespace
{
    const char* const TUMBLE_TEST_ARROW = "textures/Effects/smlgravityArrow.xml";

    class DogTumbleTest : public DogRide
    {
    protected:
        void SetUp() override
        {
            DogRide::SetUp();
            m_dog->m_groundY = -128.0f;
        }

        static std::vector<SpriteFileEffect*> Arrows()
        {
            std::vector<SpriteFileEffect*> arrows;
            List<Actor*>::Iterator it;
            for (long n = 0; Actor* a = ActorManager::Instance()->GetActor(15, n, &it); ++n)
            {
                SpriteFileEffect* effect = static_cast<SpriteFileEffect*>(a);
                if (effect->GetFilenameHash() == StringHash(TUMBLE_TEST_ARROW))
                    arrows.push_back(effect);
            }
            return arrows;
        }

        static void Arrow(float vy)
        {
            SpriteFileEffectTemplate t;
            t.spriteFile = TUMBLE_TEST_ARROW;
            t.velocity.y = vy;
            t.maxDistance = 1000.0f;
            Actor* arrow = ActorManager::Instance()->Create(15);
            arrow->SetPosition(_Vector2<float>(0.0f, 0.0f));
            arrow->Init(&t);
        }

        // Ticks of the tumble until the dog lands; the number taken.
        int TumbleToLanding()
        {
            int ticks = 0;
            while (m_dog->m_nextState == RobotDog::STATE_GRAVITY_TUMBLE && ++ticks < 600)
                m_dog->Tick(RobotDog::STATE_GRAVITY_TUMBLE);
            return ticks;
        }
    };
}

TEST_F(DogTumbleTest, AFlipThrowsSixArrowsLessThoseOfThePreviousFlipStillFlying)
{
    // Normal gravity remembered: the arrows flying down are the previous flip's.
    struct Case
    {
        int down, up, thrown;
    } const cases[] = {{0, 0, 6}, {6, 0, 0}, {2, 3, 4}, {7, 0, 0}, {0, 6, 6}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        ActorManager::Instance()->Clear();
        for (int i = 0; i < c.down; ++i)
            Arrow(-100.0f);
        for (int i = 0; i < c.up; ++i)
            Arrow(100.0f);
        m_dog->m_suitGravity = 720.0f;
        m_dog->m_gravity = -576.0f;
        m_dog->SpawnGravityFX();
        EXPECT_EQ(static_cast<int>(Arrows().size()), c.down + c.up + c.thrown);
    }

    // The arrows of a dog falling up point down, mirrored, from about the dog; those of a dog
    // falling down point up.
    m_level.SetOffset(_Vector2<float>(40.0f, 0.0f));
    for (const float gravity : {576.0f, -576.0f})
    {
        SCOPED_TRACE(gravity);
        ActorManager::Instance()->Clear();
        m_dog->m_gravity = gravity;
        m_dog->m_suitGravity = -gravity;
        m_dog->SpawnGravityFX();
        const std::vector<SpriteFileEffect*> arrows = Arrows();
        ASSERT_EQ(arrows.size(), 6u);
        for (const SpriteFileEffect* a : arrows)
        {
            const float speed = a->GetVelocity().y * (gravity > 0.0f ? -1.0f : 1.0f);
            EXPECT_GE(speed, 90.0f);
            EXPECT_LE(speed, 270.0f);
            EXPECT_EQ(a->GetScale().y < 0.0f, gravity > 0.0f);
            EXPECT_GE(std::fabs(a->GetScale().x), 0.3f);
            EXPECT_LE(std::fabs(a->GetScale().x), 0.7f);
            // Within 40 of the dog's screen point, moved back by a travel of 48 to 80.
            const float back = (a->GetPosition().y - -128.0f) * (gravity > 0.0f ? 1.0f : -1.0f);
            EXPECT_GE(back, 48.0f - 40.0f);
            EXPECT_LE(back, 80.0f + 40.0f);
            EXPECT_GE(a->GetPosition().x, 0.0f);
            EXPECT_LE(a->GetPosition().x, 79.0f);
        }
    }
}

TEST_F(DogTumbleTest, ATumbleWithoutASuitFallsWithMinus720AndLandsUprightOnTheFloor)
{
    Ride(nullptr);
    m_dog->SetPosition(_Vector2<float>(0.0f, 120.0f));
    m_dog->m_gravity = 576.0f;
    m_dog->m_suitGravity = -0.6f;
    m_dog->m_scale.y = -1.0f;
    m_dog->m_rotation = 180.0f;
    m_dog->Enter(RobotDog::STATE_GRAVITY_TUMBLE);
    EXPECT_EQ(m_dog->m_gravity, -720.0f);
    EXPECT_EQ(m_dog->m_suitGravity, -720.0f);
    EXPECT_FALSE(m_dog->m_hasFin);
    EXPECT_TRUE(RobotDog::m_sprite.IsPlayingAnim(Ombrel::AsciiString("tumbling")));
    ASSERT_LT(TumbleToLanding(), 600);
    EXPECT_EQ(m_dog->m_nextState, RobotDog::STATE_FOLLOW);
    EXPECT_EQ(m_dog->GetPosition().y, -128.0f);
    EXPECT_GT(m_dog->m_scale.y, 0.0f);
    EXPECT_EQ(m_dog->m_velocity.y, 0.0f);
    EXPECT_EQ(m_dog->m_jumpCooldown, 1.0f);
    EXPECT_EQ(m_dog->m_targetRotation, 0.0f);
    EXPECT_TRUE(RobotDog::m_sprite.IsPlayingAnim(Ombrel::AsciiString("land")));
}

TEST_F(DogTumbleTest, OnlyTheGravitySuitsGravityIsReadAnyOtherRideCountsAsNone)
{
    // Another vehicle whose base gravity a reader taking it for the suit would find turned
    // over: the dog falls as without a suit, to the floor.
    DogRideVehicle* mech = Ride("Mech");
    mech->SetBaseGravity(-0.6f);
    m_dog->SetPosition(_Vector2<float>(0.0f, 0.0f));
    m_dog->m_suitGravity = 720.0f;
    m_dog->Enter(RobotDog::STATE_GRAVITY_TUMBLE);
    EXPECT_EQ(m_dog->m_gravity, -720.0f);
    m_dog->m_suitGravity = 720.0f;
    m_dog->m_gravity = 576.0f;
    m_dog->Tick(RobotDog::STATE_GRAVITY_TUMBLE);
    EXPECT_EQ(m_dog->m_gravity, -720.0f);
    EXPECT_EQ(m_dog->m_suitGravity, -720.0f);
    ASSERT_LT(TumbleToLanding(), 600);
    EXPECT_EQ(m_dog->GetPosition().y, -128.0f);

    // A vehicle of the suit's name that is not the suit starts no tumble from the frame.
    DogRideVehicle* named = Ride("Gravity Suit");
    named->SetBaseGravity(-0.6f);
    m_dog->In(RobotDog::STATE_NONE);
    m_dog->m_suitGravity = 720.0f;
    Frame();
    EXPECT_EQ(m_dog->m_nextState, RobotDog::STATE_NONE);
}

TEST_F(DogTumbleTest, TheSuitsFlipStartsATumbleAndTheRememberedSignOutlastsTheRide)
{
    struct Case
    {
        float suit, remembered;
        bool tumbles;
    } const cases[] = {{0.6f, 720.0f, false}, {-0.6f, 720.0f, true}, {0.6f, -720.0f, true}, {-0.6f, -0.6f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        RideSuit(c.suit);
        m_dog->In(RobotDog::STATE_NONE);
        m_dog->m_suitGravity = c.remembered;
        Frame();
        EXPECT_EQ(m_dog->m_nextState == RobotDog::STATE_GRAVITY_TUMBLE, c.tumbles);
    }

    // Turned over: the dog takes its fin and falls up at 576 towards the ceiling, upside down.
    RideSuit(-0.6f);
    m_dog->In(RobotDog::STATE_FOLLOW);
    m_dog->m_vehicleHash = StringHash("Gravity Suit");
    m_dog->m_suitGravity = 720.0f;
    m_dog->Enter(RobotDog::STATE_GRAVITY_TUMBLE);
    EXPECT_TRUE(m_dog->m_hasFin);
    EXPECT_EQ(m_dog->m_finTexture, RobotDog::pGravityFinNormal);
    EXPECT_EQ(m_dog->m_gravity, 576.0f);
    EXPECT_FLOAT_EQ(m_dog->m_suitGravity, -0.6f);
    EXPECT_GE(std::fabs(m_dog->m_tumbleSpinTarget), 1.5f);
    EXPECT_LE(std::fabs(m_dog->m_tumbleSpinTarget), 3.5f);
    ASSERT_LT(TumbleToLanding(), 600);
    EXPECT_EQ(m_dog->GetPosition().y, 128.0f);
    EXPECT_LT(m_dog->m_scale.y, 0.0f);

    // The ride ends on the ceiling: the frame drops the fin and sends the dog down again.
    ActorManager::Instance()->Clear();
    Ride(nullptr);
    m_dog->In(RobotDog::STATE_NONE);
    Frame();
    EXPECT_EQ(m_dog->m_nextState, RobotDog::STATE_GRAVITY_TUMBLE);
    EXPECT_FALSE(m_dog->m_hasFin);
    ASSERT_EQ(Wrecks().size(), 1u);
    EXPECT_STREQ(Wrecks()[0]->VehicleName(), "GravitySuit/RobotDog");
}

TEST_F(DogTumbleTest, LandingWithin20DegreesOfUprightSnapsTheDogUpright)
{
    struct Case
    {
        float rotation, after;
    } const cases[] = {{10.0f, 0.0f}, {19.9f, 0.0f}, {20.0f, 20.0f}, {340.5f, 0.0f}, {340.0f, 340.0f}, {200.0f, 200.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rotation);
        Ride(nullptr);
        m_dog->In(RobotDog::STATE_GRAVITY_TUMBLE);
        m_dog->SetPosition(_Vector2<float>(0.0f, -127.9f));
        m_dog->m_velocity = _Vector2<float>(0.0f, -100.0f);
        m_dog->m_tumbleSpin = m_dog->m_tumbleSpinTarget = 0.0f;
        m_dog->m_rotation = c.rotation;
        m_dog->Tick(RobotDog::STATE_GRAVITY_TUMBLE);
        ASSERT_EQ(m_dog->m_nextState, RobotDog::STATE_FOLLOW);
        EXPECT_FLOAT_EQ(m_dog->m_rotation, c.after);
    }
}

TEST_F(DogTumbleTest, TheFarSideBouncesTheDogBackAtHalfItsSpeed)
{
    Ride(nullptr);
    m_dog->In(RobotDog::STATE_GRAVITY_TUMBLE);
    m_dog->m_tumbleSpin = m_dog->m_tumbleSpinTarget = 0.0f;
    m_dog->SetPosition(_Vector2<float>(0.0f, 126.0f));
    m_dog->m_velocity = _Vector2<float>(0.0f, 300.0f);
    const float dt = game_work.frameTime;
    const float vy = (300.0f - 720.0f * dt) * GetFrictionValue(0.98f, dt);
    m_dog->Tick(RobotDog::STATE_GRAVITY_TUMBLE);
    EXPECT_EQ(m_dog->GetPosition().y, 128.0f);
    EXPECT_FLOAT_EQ(m_dog->m_velocity.y, -0.5f * vy);
    EXPECT_EQ(m_dog->m_nextState, RobotDog::STATE_GRAVITY_TUMBLE) << "the floor is the way down";
}

TEST_F(DogTumbleTest, AFlipAtTheTurningFrameMirrorsTheDogAtOnceAndRunsTheTumbleBack)
{
    struct Case
    {
        u8 frame;
        float scaleY, rotation;
        u8 restart;
    } const cases[] = {{4, -1.0f, 89.0f, 0}, {1, 1.0f, 270.0f, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.frame));
        Ride(nullptr);
        RobotDog::m_sprite.PlayAnim(Ombrel::AsciiString("tumbling"), c.frame);
        ASSERT_EQ(RobotDog::m_sprite.GetFrameCount(), 5);
        m_dog->m_scale.y = 1.0f;
        m_dog->m_rotation = 270.0f;
        m_dog->GravitySwitched(true);
        EXPECT_EQ(m_dog->m_scale.y, c.scaleY);
        EXPECT_EQ(m_dog->m_rotation, c.rotation);
        EXPECT_TRUE(RobotDog::m_sprite.IsPlayingAnim(Ombrel::AsciiString("tumbling")));
        EXPECT_EQ(RobotDog::m_sprite.GetFrameIdx(), c.restart);
    }
}
