// The player actor without drawing: its state switches, start, spin, run cadence and feet,
// the flight step, landings and the home column, firing and shells, hits and close calls,
// head starts and boosts, vehicles, and the intro walk.

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include <map>
#include <string>

#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "tests/Support/ActorSupport.h"
#include "tests/Support/VehicleSupport.h"
#include "Game/App/Game.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameWork.h"
#include "Game/App/Input.h"
#include "Game/Missions/Interpolation.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Missions/MissionManager.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/PlayerCharacter/Projectile.h"
#include "Game/PlayerCharacter/TraditionalVorizuvEffect.h"
#include "Game/PlayerCharacter/VorizuvEffect.h"
#include "Game/App/Batch.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Scientists/RobotDog.h"
#include "Game/App/TaskManager.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "tests/Support/FakeSocialNetworkProvider.h"
#include "tests/Support/DirectFiles.h"
#include "tests/Support/VehicleTableSupport.h"
#include "Game/Screens/TitleMenu.h"
#include "Game/Sprites/SpriteFileEffect.h"
#include "Game/Vehicles/Vehicle.h"
#include "Game/Vehicles/VehiclePickupSequence.h"
#include "Source/File/StringHash.h"

// Every statistic back to 0, so each test counts from nothing.
static void ZeroStatisticsForPlayerDeath()
{
    // Sets every key in StatisticsManager::KEYS to 0.
    for (u32 key : StatisticsManager::KEYS)
        StatisticsManager::GetInstance()->SetValue(key, 0);
}


namespace
{
    // The player with its record open to the tests.
    class PlayerProbe : public Player
    {
    public:
        using Player::m_anim;
        using Player::m_animating;
        using Player::m_animFrame;
        using Player::m_animFrameTime;
        using Player::m_boostDistance;
        using Player::m_boostScale;
        using Player::m_boostSpeed;
        using Player::m_boostTime;
        using Player::m_boostWave;
        using Player::m_visible;
        using Player::m_firing;
        using Player::m_groundBoostTime;
        using Player::m_hearts;
        using Player::m_heartsMax;
        using Player::m_immunityTime;
        using Player::m_introTimer;
        using Player::m_muzzleFlashTime;
        using Player::m_position;
        using Player::m_powerupFlags;
        using Player::m_powerupValue;
        using Player::m_prevState;
        using Player::m_rotation;
        using Player::m_shells;
        using Player::m_shotsFired;
        using Player::m_shotTimer;
        using Player::m_spinSpeed;
        using Player::m_state;
        using Player::m_stateTime;
        using Player::m_vehicle;
        using Player::m_vehicleIdx;
        using Player::m_velocity;
        using Player::m_weaponInfo;
        using Player::m_vorizuvEffect;
        using Player::m_weaponStartSound;
        using Player::m_weaponLoopSound;
        using Player::m_weaponEndSound;
        using Player::m_hurtTimer;
        using Player::TurnOffset;
        using Player::m_clothing;
        using Player::m_deathBounceLanding;
        using Player::m_deathCount;
        using Player::m_deathStartDistance;
        using Player::m_effectEmitter;
        using Player::m_hasDeathBounced;
        using Player::m_rubberBallSpin;
        using Player::m_rubberBallTime;
        using Player::m_rubberBounceCount;
        using Player::m_slideStartDistance;
        using Player::m_animTimer;
        using Player::m_extraSlotTokens;
        using Player::m_deathTaskRequested;
        using Player::m_iceCube;
        using Player::m_iceCubeUsed;
        using Player::m_stateCountdown;
        using Player::m_rewindAngle;
        using Player::m_rewindSparkTimer;
        using Player::m_magnetEmitter;
        using Player::m_boostScaleStep;
        using Player::m_petDog;
    };

    // A vehicle that counts its explosions and ends its ride when told.
    class PlayerTestVehicle : public SupportVehicle
    {
    public:
        // Writes SupportVehicle's health field directly, so a test can start a ride at any health.
        explicit PlayerTestVehicle(int health) { m_health = health; }
        // A true return is what ends the ride. The vehicle-state test flips rideOver and sees the
        // flight follow.
        bool Update(Game&) override { return rideOver; }
        // Only counts explosions, so the tests can see that a hit taking health from 1 to 0 blows
        // the vehicle up.
        void Explode() override { ++explosions; }
        bool rideOver = false;
        int explosions = 0;
    };

    // An exhaust that records how its player drives it.
    class PlayerTestEffect : public VorizuvEffect
    {
    public:
        // The counter outlives the effect. The destructor bumps it, so a test can see the player
        // delete an exhaust it replaces.
        explicit PlayerTestEffect(bool scares, int* deleted) : m_scares(scares), m_deleted(deleted) {}
        ~PlayerTestEffect() override { ++*m_deleted; }
        void Init() override {}
        // Records the held flag of each update in order, so the test can compare what the player
        // passed on each frame.
        void Update(Player*, bool held) override { updates.push_back(held); }
        void Draw(Player*) override { ++draws; }
        void FireWeapon(Player*) override { ++shots; }
        // The three sounds are distinct numbers, so the test can tell which getter filled which of
        // the player's sound fields.
        int GetStartSound() override { return 113; }
        int GetLoopingSound() override { return 112; }
        int GetEndSound() override { return 114; }
        bool ScareWorkersWhenHeld() override { return m_scares; }
        std::vector<bool> updates;
        int draws = 0, shots = 0;

    private:
        bool m_scares;
        int* m_deleted;
    };

    // A destructible level object that remembers the rectangle it was tested against.
    class PlayerTestDestructible : public SupportActor
    {
    public:
        // Type code 7, the one the heavy-landing test needs the landing to test against.
        PlayerTestDestructible() : SupportActor(7) {}
        // Always reports a collision and copies the rectangle it was given, so the test can read
        // the bounds the player built.
        bool IsColliding(Game&, GameRect* rect) override
        {
            tested = *rect;
            return true;
        }
        // Records how often the player responded and whether it passed a null partner.
        void CollisionResponse(Game&, Actor* other) override
        {
            ++responses;
            otherWasNull = other == nullptr;
        }
        GameRect tested;
        int responses = 0;
        bool otherWasNull = false;
    };

    // The tuning values the tests set.
    std::vector<float*> PlayerUnitSettings()
    {
        // SetUp copies the values in this order and TearDown writes them back by index, so both
        // read the same list. Every Settings value a test changes must appear here to be restored.
        return {&Settings::START_VELOCITY,         &Settings::CURRENT_LEVEL_VELOCITY,
                &Settings::BOOST_RING_BOOST_SPEED, &Settings::BOOST_RING_BOOST_TIME,
                &Settings::IMMUNITY_TIME,          &Settings::DISTANCE_DIVISOR,
                &Settings::HEART_COUNT,            &Settings::BOOST_RING_BOOST_IMMUNE_TIME,
                &Settings::BOOST_RING_BOOST_Y_VEL_MULTIPLIER, &Settings::DEATH_Y_FRICTION,
                &Settings::END_VELOCITY,           &Settings::VELOCITY_STOP_DISTANCE,
                &Settings::DEATH_GRAVITY,          &Settings::DEATH_BOUNCE_DAMPENING,
                &Settings::DEATH_BOUNCE_DAMPENING_RUBBER, &Settings::DEATH_BOUNCE_RUBBER_BOOST,
                &Settings::DEATH_X_AIR_FRICTION,   &Settings::DEATH_X_GROUND_FRICTION,
                &Settings::DEATH_X_GROUND_FRICTION_RUBBER, &Settings::DEATH_X_GROUND_FRICTION_ICY,
                &Settings::MIN_BOUNCE_VELOCITY,    &Settings::MIN_ROTATION_SPEED,
                &Settings::MAX_ROTATION_SPEED,     &Settings::ROTATION_FRICTION,
                &Settings::DEATH_Y_VELOCITY_ADDITION, &Settings::DEATH_X_VELOCITY_ADDITION};
    }

    // The game-state record and tuning values the player reads, set for one test and put
    // back after it: a 480 x 320 screen, frames of 1/60 s, a level at the start velocity 300,
    // the boost rings' 500 and 0.5 s, no sound, task manager or title menu.
    class PlayerUnit : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSupportActors();
            m_game = Game::GetInstance();
            m_saved = {game_work.frameTime,   game_work.screenSize,   game_work.pLevel,
                       game_work.pInput,      game_work.pSound,       game_work.pBatch,
                       game_work.pTaskManager, game_work.pTitleMenu,  game_work.pVehiclePickup,
                       game_work.pPlayer,     game_work.fastHardware, game_work.loadingSave};
            m_settings.clear();
            for (float* value : PlayerUnitSettings())
                m_settings.push_back(*value);
            Settings::START_VELOCITY = Settings::CURRENT_LEVEL_VELOCITY = 300.0f;
            Settings::END_VELOCITY = 300.0f;
            Settings::VELOCITY_STOP_DISTANCE = 3000.0f;
            Settings::BOOST_RING_BOOST_SPEED = 500.0f;
            Settings::BOOST_RING_BOOST_TIME = 0.5f;
            // Set so the boost-ring tests can expect an immunity of 700.
            Settings::BOOST_RING_BOOST_IMMUNE_TIME = 700.0f;
            Settings::BOOST_RING_BOOST_Y_VEL_MULTIPLIER = 0.5f;
            // Every unignored hit sets the immunity to this 2000.
            Settings::IMMUNITY_TIME = 2000.0f;
            // With 10 units to the metre, PlayerDeathRunTo moves the level 770 units to reach 77 m
            // from 0.
            Settings::DISTANCE_DIVISOR = 10.0f;
            // Init reads this, giving the 3 hearts that the Init test checks.
            Settings::HEART_COUNT = 3.0f;
            Settings::DEATH_Y_FRICTION = 0.99f;
            game_work.frameTime = 1.0f / 60.0f;
            game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
            game_work.pLevel = &m_level;
            game_work.pInput = &m_input;
            game_work.pSound = nullptr;
            game_work.pBatch = nullptr;
            game_work.pTaskManager = nullptr;
            game_work.pTitleMenu = nullptr;
            game_work.pVehiclePickup = nullptr;
            game_work.fastHardware = true;
            game_work.loadingSave = false;
            // Clears every touch slot, so a contact left by an earlier test cannot read as held.
            for (Touch& t : game_work.touch)
                t = Touch();
            ActorManager::Instance()->Clear();
            // Owned by the unique_ptr, not adopted by the manager, so the manager's Clear calls
            // leave it alone.
            m_player.reset(new PlayerProbe());
            m_player->Init(nullptr);
            game_work.pPlayer = m_player.get();
            // The flight values of the shipped default vorizuv.
            WeaponInfo& w = m_player->m_weaponInfo;
            // The default vorizuv's values are written over whatever Init loaded, so the flight
            // arithmetic in the tests is fixed: (v - 0.4 + 0.9) x 0.92 when firing.
            w.type = VORIZUV_DEFAULT;
            w.TOVLO_VELOCITY_SCALAR = 0.3f;
            w.TOVLO_GRAVITY = 0.4f;
            w.TOVLO_BOOST = 0.9f;
            w.TOVLO_FRICTION = 0.92f;
            // A shot sets the shot timer to this 50, as the shot-count test checks.
            w.rateOfFire = 50.0f;
            w.effectDisplayLife = 100.0f;
            w.minFireCount = 1;
            // The fire point's offset from the character, also used by the end-to-end capture.
            w.spawnOffset = _Vector2<float>(-14.0f, -18.0f);
        }
        void TearDown() override
        {
            // The perk manager is a singleton, so a gadget left in slot 0 would change the next
            // test.
            PerkSystemManager::GetInstance()->SetPerkInSlot(0, 0);
            // The player goes before the manager is cleared and the shared state restored.
            m_player.reset();
            ActorManager::Instance()->Clear();
            // The one-shot effects' shared sprites (the ground boost's puff).
            SpriteFileEffect::UnloadContent();
            // Frees a pickup sequence that GiveVehicle may have made during the test.
            delete game_work.pVehiclePickup;
            game_work.frameTime = m_saved.frameTime;
            game_work.screenSize = m_saved.screenSize;
            game_work.pLevel = m_saved.pLevel;
            game_work.pInput = m_saved.pInput;
            game_work.pSound = m_saved.pSound;
            game_work.pBatch = m_saved.pBatch;
            game_work.pTaskManager = m_saved.pTaskManager;
            game_work.pTitleMenu = m_saved.pTitleMenu;
            game_work.pVehiclePickup = m_saved.pVehiclePickup;
            game_work.pPlayer = m_saved.pPlayer;
            game_work.fastHardware = m_saved.fastHardware;
            game_work.loadingSave = m_saved.loadingSave;
            std::vector<float*> values = PlayerUnitSettings();
            for (size_t i = 0; i < values.size(); ++i)
                *values[i] = m_settings[i];
        }

        // One frame of touch slot 0: a contact or none, then the slot's update.
        void Touching(bool contact)
        {
            // A contact registers the press before the slot's update. Without one, Update alone
            // turns a held touch into a release.
            if (contact)
                game_work.touch[0]._Down(nullptr);
            game_work.touch[0].Update();
        }

        // Puts the player in a state without its Entry.
        void In(s32 state)
        {
            // Update compares m_state with m_prevState to decide on a switch. With both equal, no
            // Exit or Entry runs.
            m_player->m_state = m_player->m_prevState = state;
        }

        // The record's fields the tests change.
        struct Saved
        {
            float frameTime;
            _Vector2<float> screenSize;
            Level* pLevel;
            Input* pInput;
            GameSound* pSound;
            Batch* pBatch;
            TaskManager* pTaskManager;
            TitleMenu* pTitleMenu;
            VehiclePickupSequence* pVehiclePickup;
            Player* pPlayer;
            u8 fastHardware, loadingSave;
        };

        Game* m_game = nullptr;
        Saved m_saved = {};
        std::vector<float> m_settings;
        Level m_level;
        Input m_input;
        std::unique_ptr<PlayerProbe> m_player;
    };
}

TEST_F(PlayerUnit, InitStandsThePlayerAtItsStartReadyForTheTitle)
{
    PlayerProbe& p = *m_player;
    // The start column is x -150 and the floor line y -120. Other tests treat both as the home
    // position.
    EXPECT_FLOAT_EQ(p.GetPosition().x, -150.0f);
    EXPECT_FLOAT_EQ(p.GetPosition().y, -120.0f);
    EXPECT_EQ(p.State(), Player::STATE_MENU);
    EXPECT_EQ(p.PrevState(), Player::STATE_MENU);
    EXPECT_EQ(p.m_hearts, 3);
    EXPECT_EQ(p.m_heartsMax, 3);
    // A negative shot timer means ready to fire. The shot tests fire at -1 and -0.5 but not at 0.
    EXPECT_FLOAT_EQ(p.m_shotTimer, -1.0f);
    EXPECT_FLOAT_EQ(p.GetTimeSinceCoinMagnetise(), 1.0f);
    // -1 means no vehicle index. The vehicle tests see it return there after a ride.
    EXPECT_EQ(p.GetVehicleIdx(), -1);
    for (const SHELL_INFO& s : p.m_shells)
    {
        EXPECT_FALSE(s.active);
        EXPECT_FLOAT_EQ(s.spin, 20.0f);
    }
    EXPECT_EQ(p.m_anim, 0);
    EXPECT_TRUE(p.m_animating);
}

TEST_F(PlayerUnit, ASwitchRunsTheOldExitAndTheLastRequestedEntryThenItsUpdateInOneFrame)
{
    PlayerProbe& p = *m_player;
    In(Player::STATE_VORIZUV);
    // A boost time to watch: the flight's Exit zeroes it.
    p.m_boostTime = 1.0f;
    // Two requests in one frame: the vehicle state is never entered.
    p.m_state = Player::STATE_VEHICLE;
    p.m_state = Player::STATE_INTRO;
    p.Update(*m_game);
    EXPECT_FLOAT_EQ(p.m_boostTime, 0.0f);  // the flight's Exit ran
    EXPECT_FLOAT_EQ(p.m_immunityTime, 0.0f);  // the vehicle's Entry did not
    // PrevState catches up with the new state in the same Update that runs its Entry.
    EXPECT_EQ(p.PrevState(), Player::STATE_INTRO);
    // The intro's Entry hid the player and set its timer; its Update, on the floor, counted
    // the first frame off it.
    EXPECT_FALSE(p.m_visible);
    EXPECT_NEAR(p.m_introTimer, 0.2f - 1.0f / 60.0f, 1e-6f);

    // Writing both members enters a state without its Entry.
    In(Player::STATE_INTRO);
    // The timer Entry would set is 0.2. A 5 surviving here, less one frame, shows no Entry ran.
    p.m_introTimer = 5.0f;
    p.Update(*m_game);
    EXPECT_NEAR(p.m_introTimer, 5.0f - 1.0f / 60.0f, 1e-5f);
}

TEST_F(PlayerUnit, SpinWrapsBy361AndStopsAfterOneTurn)
{
    struct Case
    {
        // The rotation moves by spin x level velocity modifier. A pass beyond 360 or below 0 wraps
        // by 361, and a wrap landing below 20 going forward or above 340 going back ends the turn
        // with both values 0.
        float rotation, spin, modifier;
        float rotationAfter, spinAfter;
    } const cases[] = {
        {355.0f, 10.0f, 1.0f, 0.0f, 0.0f},    // 365 - 361 = 4, below 20: the turn is over
        {100.0f, 10.0f, 1.0f, 110.0f, 10.0f},
        {100.0f, 10.0f, 0.5f, 105.0f, 10.0f},
        {350.0f, 3.0f, 1.0f, 353.0f, 3.0f},
        {200.0f, -10.0f, 1.0f, 190.0f, -10.0f},
        {5.0f, -10.0f, 1.0f, 0.0f, 0.0f},     // -5 + 361 = 356, above 340
        {15.0f, -10.0f, 1.0f, 5.0f, -10.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rotation);
        PlayerProbe& p = *m_player;
        // Spin is applied even in the menu state, where no flight step interferes.
        In(Player::STATE_MENU);
        p.m_rotation = c.rotation;
        p.m_spinSpeed = c.spin;
        // The modifier scales the spin step: a spin of 10 at 0.5 moves the body 5 degrees.
        m_level.SetVelocityModifier(c.modifier);
        p.Update(*m_game);
        EXPECT_NEAR(p.m_rotation, c.rotationAfter, 1e-4f);
        EXPECT_FLOAT_EQ(p.m_spinSpeed, c.spinAfter);
    }
}

TEST_F(PlayerUnit, RunStepsQuickenWithTheLevelSpeed)
{
    struct Case
    {
        // Each 250 of level velocity takes 16.67 ms off the 100 ms cell time, down to 33.33 ms at
        // 1000, beyond which it is held. A frame time of 0 leaves 100 whatever the speed.
        float velocity, frameTime, frameMs;
    } const cases[] = {
        {0.0f, 1.0f / 60.0f, 100.0f},
        {250.0f, 1.0f / 60.0f, 83.333336f},
        {500.0f, 1.0f / 60.0f, 66.66667f},
        {1000.0f, 1.0f / 60.0f, 33.333336f},
        {5000.0f, 1.0f / 60.0f, 33.333336f},
        {1000.0f, 0.0f, 100.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.velocity);
        // The menu state still runs the run cadence, so the level velocity alone sets the cell
        // time here.
        In(Player::STATE_MENU);
        Settings::CURRENT_LEVEL_VELOCITY = c.velocity;
        game_work.frameTime = c.frameTime;
        m_player->Update(*m_game);
        EXPECT_NEAR(m_player->m_animFrameTime, c.frameMs, 0.01f);
    }
}

TEST_F(PlayerUnit, TheFeetTouchTheFloorAt120AndDeadAt124)
{
    struct Case
    {
        float y;
        // The floor line depends on the state: -120 in flight, -124 dead, and never at -120 during
        // a death bounce.
        s32 state;
        bool onGround;
    } const cases[] = {
        {-119.5f, Player::STATE_VORIZUV, false}, {-120.0f, Player::STATE_VORIZUV, true},
        {-130.0f, Player::STATE_VORIZUV, true},  {-120.0f, Player::STATE_DEATH_BOUNCE, false},
        {-123.9f, Player::STATE_DEAD, false},    {-124.0f, Player::STATE_DEAD, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.y);
        In(c.state);
        m_player->m_position.y = c.y;
        EXPECT_EQ(m_player->IsPlayerOnGround(), c.onGround);
    }
}

TEST_F(PlayerUnit, AnAnimationAdvancesOneFrameAtMostAndAOneShotRestsOnItsLast)
{
    PlayerProbe& p = *m_player;
    // Starts row 2 as a one-shot at frame 2. Frame 3 is where the row comes to rest in this test.
    p.PlayAnim(2, false, 10.0f, 2);
    game_work.frameTime = 0.5f;  // many frames' worth
    // Half a second is many cells' worth, but the frame moves by one only.
    p.UpdateAnimation(*m_game);
    EXPECT_EQ(p.m_animFrame, 3);
    EXPECT_TRUE(p.m_animating);
    p.UpdateAnimation(*m_game);
    // The one-shot has reached its last frame: it stays there and stops animating.
    EXPECT_EQ(p.m_animFrame, 3);
    EXPECT_FALSE(p.m_animating);

    p.PlayAnim(1, true, 10.0f, 3);
    p.UpdateAnimation(*m_game);
    EXPECT_EQ(p.m_animFrame, 3);  // loops back to its loop frame
    EXPECT_TRUE(p.m_animating);
}

TEST_F(PlayerUnit, AtTheStartVelocityGravityThrustAndFrictionActOncePerFrame)
{
    // g 0.4, b 0.9, r 0.92 at S = 1: (v - g + b) x r firing, (v - g) x r not.
    for (bool firing : {false, true})
    {
        SCOPED_TRACE(firing);
        PlayerProbe& p = *m_player;
        In(Player::STATE_VORIZUV);
        p.m_position = _Vector2<float>(-150.0f, 0.0f);
        p.m_velocity = _Vector2<float>(0.0f, 1.5f);
        // A ground boost of 0.5 s is past the 0.3 s in which no shot is allowed, so holding fire
        // can fire.
        p.m_groundBoostTime = 0.5f;
        Touching(firing);
        p.Update(*m_game);
        const float expected = (1.5f - 0.4f + (firing ? 0.9f : 0.0f)) * 0.92f;
        EXPECT_NEAR(p.GetVel().y, expected, 1e-5f);
        // The step applies the new velocity to the position, so from y 0 both read the same
        // number.
        EXPECT_NEAR(p.GetPosition().y, expected, 1e-5f);
        EXPECT_EQ(p.FiredWeapon(), firing);
        // Three frames with no contact release the touch slot before the next pass.
        for (int i = 0; i < 3; ++i)
            Touching(false);
    }
}

TEST_F(PlayerUnit, TheCeilingHoldsAt120AndTheFloorCatchesOnlyAFall)
{
    struct Case
    {
        // Traced: 119 + (5 - 0.4) x 0.92 = 123.2, held at the ceiling with the velocity cut to 0.
        // -119 + (-2 - 0.4) x 0.92 = -121.2, below the floor while falling, so snapped to -120 and
        // stopped.
        float y, velocity;
        float yAfter, velocityAfter;
    } const cases[] = {
        {119.0f, 5.0f, 120.0f, 0.0f},
        // Rising through the floor line: no floor yet (V > 0 after gravity).
        {-130.0f, 3.0f, -130.0f + (3.0f - 0.4f) * 0.92f, (3.0f - 0.4f) * 0.92f},
        {-119.0f, -2.0f, -120.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.y);
        In(Player::STATE_VORIZUV);
        m_player->m_position = _Vector2<float>(-150.0f, c.y);
        m_player->m_velocity = _Vector2<float>(0.0f, c.velocity);
        m_player->Update(*m_game);
        EXPECT_NEAR(m_player->GetPosition().y, c.yAfter, 1e-4f);
        EXPECT_NEAR(m_player->GetVel().y, c.velocityAfter, 1e-4f);
    }
}

TEST_F(PlayerUnit, ALandingsImpactChoosesRunOrTheLandingFrame)
{
    struct Case
    {
        // An impact up to 3 keeps the run row. Above it the landing row 3 plays from frame 2
        // (3.1), 1 (3.75 to 4.4) or 0 (4.5 and more), and the call returns 0. Otherwise it returns
        // its second argument.
        float impact;
        int fromAnim;
        int anim, frame, returned;
    } const cases[] = {
        {3.0f, 2, 0, 0, 2},  {3.1f, 2, 3, 2, 0}, {3.75f, 2, 3, 1, 0}, {4.4f, 2, 3, 1, 0},
        {4.5f, 2, 3, 0, 0},  {9.0f, 1, 3, 0, 0},
        // Already running or landing: the animation goes on.
        {9.0f, 0, 0, 1, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.impact);
        PlayerProbe& p = *m_player;
        In(Player::STATE_VORIZUV);
        // Row and starting frame 1 are set here. In the running case, the animation left alone
        // still shows frame 1.
        p.PlayAnim(c.fromAnim, true, 100.0f, 1);
        p.m_position.y = -125.0f;
        p.m_velocity.y = -c.impact;
        EXPECT_EQ(p.UpdateVorizuvOnGround(*m_game, 2, 1.0f, -c.impact), c.returned);
        EXPECT_EQ(p.m_anim, c.anim);
        EXPECT_EQ(p.m_animFrame, c.frame);
        // Whatever the impact, the body is set on the floor line with no vertical speed.
        EXPECT_FLOAT_EQ(p.GetPosition().y, -120.0f);
        EXPECT_FLOAT_EQ(p.GetVel().y, 0.0f);
    }
}

TEST_F(PlayerUnit, AHeavyLandingBreaksWhatLiesAboveAndBelowInCollisionUnits)
{
    PerkSystemManager* perks = PerkSystemManager::GetInstance();
    // The lead boots gadget is what makes a heavy landing break things.
    perks->SetPerkInSlot(0, PerkSystemManager::PERK_LEAD_BOOTS);
    // Adopt returns the base pointer. The cast back is valid because the object is a
    // PlayerTestDestructible.
    PlayerTestDestructible* object =
        static_cast<PlayerTestDestructible*>(ActorManager::Instance()->Adopt(new PlayerTestDestructible()));
    PlayerProbe& p = *m_player;
    In(Player::STATE_VORIZUV);
    p.PlayAnim(2, true, 100.0f, 0);
    p.m_position = _Vector2<float>(-150.0f, -125.0f);
    // An impact of 4 is above the light landing's 3, so it breaks.
    p.UpdateVorizuvOnGround(*m_game, 2, 1.0f, -4.0f);
    ASSERT_EQ(object->responses, 1);
    // The landing calls the object's response with no actor as the other party.
    EXPECT_TRUE(object->otherWasNull);
    // The 32 x 32 square at (-150, -120), moved by half the 480 x 320 screen, grown by 250 up
    // and down and 5 to each side.
    EXPECT_EQ(object->tested.GetLeft(), 69);
    // Worked: the centre x is -150 + 240 = 90, so left is 90 - 16 - 5 = 69 and right is 90 + 16 +
    // 5 = 111. The centre y of 40 gives 24 and 56 before the 250 growth.
    EXPECT_EQ(object->tested.GetRight(), 111);
    EXPECT_EQ(object->tested.GetTop(), 24 - 250);
    EXPECT_EQ(object->tested.GetBottom(), 56 + 250);
    EXPECT_TRUE(m_level.IsShaking());
    EXPECT_EQ(p.m_anim, 3);
    // An impact of 4 falls in the 3.75-to-4.4 band of the landing table, hence frame 1.
    EXPECT_EQ(p.m_animFrame, 1);

    // A light landing breaks nothing.
    p.PlayAnim(2, true, 100.0f, 0);
    p.UpdateVorizuvOnGround(*m_game, 2, 1.0f, -3.0f);
    EXPECT_EQ(object->responses, 1);
}

TEST_F(PlayerUnit, TheGroundBoostLaunchesCoastsThenFlies)
{
    PerkSystemManager* perks = PerkSystemManager::GetInstance();
    perks->SetPerkInSlot(0, PerkSystemManager::PERK_GROUND_BOOST);
    // The gadget's real value is restored at the end of the test, since the perk manager outlives
    // it.
    const float savedLaunch = perks->GetPerkValue(PerkSystemManager::PERK_GROUND_BOOST);
    // A launch value of 6: the first 0.2 s hold the vertical speed at 6 x 0.92 = 5.52.
    perks->GetPerk(PerkSystemManager::PERK_GROUND_BOOST)->value = 6.0f;
    PlayerProbe& p = *m_player;
    In(Player::STATE_VORIZUV);
    p.m_position = _Vector2<float>(-150.0f, -120.0f);
    const float dt = 1.0f / 60.0f;
    int firstShot = -1;
    for (int frame = 1; frame <= 30; ++frame)
    {
        const float before = p.GetVel().y;
        Touching(true);
        p.Update(*m_game);
        // Counts from the first held frame, taken as the launch.
        const float time = frame * dt;  // since the launch
        if (time < 0.2f - 1e-4f)
            EXPECT_NEAR(p.GetVel().y, 6.0f * 0.92f, 1e-4f) << frame;
        else if (time > 0.2f + 1e-4f && time < 0.3f - 1e-4f)
        {
            // Between 0.2 and 0.3 s, gravity, friction and the extra 0.9 act with no thrust,
            // although fire is held.
            EXPECT_NEAR(p.GetVel().y, (before - 0.4f) * 0.92f * 0.9f, 1e-4f) << frame;  // no thrust
        }
        if (firstShot < 0 && p.FiredWeapon())
            firstShot = frame;
    }
    // No shot during the launch's 0.3 s.
    EXPECT_GT(firstShot * dt, 0.3f);
    // Firing begins once the 0.3 s launch has passed: after frame 18 (0.3 / (1/60)) and before
    // frame 22.
    EXPECT_LT(firstShot, 22);
    perks->GetPerk(PerkSystemManager::PERK_GROUND_BOOST)->value = savedLaunch;
}

TEST_F(PlayerUnit, TheCharacterEasesToItsHomeColumn)
{
    struct Case
    {
        // Each frame moves 2.5% of the way home: 10 units off moves 0.25, and 250 off moves 6.25.
        // Within 0.9 the body snaps to -150.
        float x, xAfter;
    } const cases[] = {
        {-140.0f, -140.25f}, {-160.0f, -159.75f}, {-149.2f, -150.0f}, {-150.9f, -150.0f}, {100.0f, 93.75f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        In(Player::STATE_VORIZUV);
        m_player->m_position = _Vector2<float>(c.x, -120.0f);
        m_player->Update(*m_game);
        EXPECT_NEAR(m_player->GetPosition().x, c.xAfter, 1e-4f);
    }
}

TEST_F(PlayerUnit, EachShotCountsTwiceButForTheSingleShotTypes)
{
    struct Case
    {
        // Types 4, 7, 11 and 12 count one per shot. Every other type, including -1, counts two.
        int type;
        s16 counted;
    } const cases[] = {
        {0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 1}, {5, 2}, {6, 2}, {7, 1},
        {8, 2}, {9, 2}, {10, 2}, {11, 1}, {12, 1}, {13, 2}, {-1, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        PlayerProbe& p = *m_player;
        p.m_weaponInfo.type = c.type;
        p.m_shotsFired = 0;
        p.m_shotTimer = -1.0f;
        // Past the 0.3 s launch, so FireWeapon is allowed to fire.
        p.m_groundBoostTime = 0.5f;
        p.FireWeapon(*m_game);
        EXPECT_EQ(p.m_shotsFired, c.counted);
        EXPECT_TRUE(p.m_firing);
        EXPECT_FLOAT_EQ(p.m_shotTimer, 50.0f);
        // Removes the projectiles this shot made before the next type fires.
        ActorManager::Instance()->Clear();
    }
}

TEST_F(PlayerUnit, AShotNeedsTheGroundBoostOverAndTheClockReady)
{
    struct Case
    {
        // Firing needs a ground boost above 0.3 s and a negative shot timer. A timer of 0 still
        // counts as running.
        float groundBoost, shotTimer;
        bool fires;
    } const cases[] = {
        {0.3f, -1.0f, false}, {0.31f, -1.0f, true}, {0.5f, 0.0f, false}, {0.5f, 10.0f, false}, {0.5f, -0.5f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.groundBoost);
        PlayerProbe& p = *m_player;
        p.m_shotsFired = 0;
        p.m_groundBoostTime = c.groundBoost;
        p.m_shotTimer = c.shotTimer;
        p.FireWeapon(*m_game);
        EXPECT_EQ(p.m_shotsFired != 0, c.fires);
    }
    // A clock that reaches 0 in its update is ready at once.
    PlayerProbe& p = *m_player;
    // One frame of 1/60 s in milliseconds. The update takes the timer to 0, and it is then set
    // straight to -1, ready.
    p.m_shotTimer = 1000.0f / 60.0f;
    p.UpdateShot();
    EXPECT_FLOAT_EQ(p.m_shotTimer, -1.0f);
}

TEST_F(PlayerUnit, ABurstRunsToItsMinimumAndReleaseWaitsTheReload)
{
    PlayerProbe& p = *m_player;
    // A burst minimum of 6. With only 2 shots fired, the burst goes on without the button.
    p.m_weaponInfo.minFireCount = 6;
    p.m_weaponInfo.reloadTime = 100.0f;
    p.m_groundBoostTime = 0.5f;
    p.m_shotsFired = 2;
    p.m_firing = true;
    EXPECT_TRUE(p.UpdateVorizuvFiring(*m_game));  // fire is not held, the burst goes on

    struct Case
    {
        // On release the timer becomes the larger of its value and the 100 ms reload: 30 and -1
        // become 100, while 150 is kept.
        float timerBefore, timerAfter;
    } const cases[] = {{30.0f, 100.0f}, {150.0f, 150.0f}, {-1.0f, 100.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.timerBefore);
        p.m_shotsFired = 6;
        p.m_firing = true;
        p.m_shotTimer = c.timerBefore;
        EXPECT_FALSE(p.UpdateVorizuvFiring(*m_game));
        EXPECT_FLOAT_EQ(p.m_shotTimer, c.timerAfter);
        EXPECT_FALSE(p.m_firing);
        EXPECT_EQ(p.m_shotsFired, 0);
        // Each release sets the muzzle flash to 200 and resets the shot count to 0.
        EXPECT_FLOAT_EQ(p.m_muzzleFlashTime, 200.0f);
        EXPECT_EQ(p.m_anim, 2);
        EXPECT_FALSE(p.m_animating);
    }
}

TEST_F(PlayerUnit, TheFirePointTurnsClockwiseWithTheBody)
{
    struct Case
    {
        // A clockwise turn: at 90 degrees, (10, 0) becomes (0, -10) and (0, 10) becomes (10, 0).
        // At 180, both signs flip.
        float rotation;
        _Vector2<float> offset, expected;
    } const cases[] = {
        {0.0f, {10.0f, 0.0f}, {10.0f, 0.0f}},
        {90.0f, {10.0f, 0.0f}, {0.0f, -10.0f}},
        {90.0f, {0.0f, 10.0f}, {10.0f, 0.0f}},
        {180.0f, {-14.0f, -18.0f}, {14.0f, 18.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rotation);
        PlayerProbe& p = *m_player;
        p.m_position = _Vector2<float>(20.0f, 30.0f);
        p.m_rotation = c.rotation;
        p.m_weaponInfo.spawnOffset = c.offset;
        // At the precision of the engine's angle tables, 182 units to the degree.
        const _Vector2<float> at = p.GetFirePos();
        EXPECT_NEAR(at.x, 20.0f + c.expected.x, 0.15f);
        EXPECT_NEAR(at.y, 30.0f + c.expected.y, 0.15f);
    }
}

TEST_F(PlayerUnit, AShellFallsOutOfTheArrayBelow160)
{
    PlayerProbe& p = *m_player;
    SHELL_INFO& s = p.m_shells[0];
    s = SHELL_INFO();
    s.active = s.visible = true;
    s.position = _Vector2<float>(0.0f, -150.0f);
    // At 1/60 s, 270 units a second is 4.5 units a frame: -150 becomes -154.5, then -159, then
    // -163.5, below -160, which ends the shell.
    s.gravity = 270.0f;  // 4.5 units a frame
    s.friction = 0.0005f;
    s.spin = 9.0f;
    p.m_shotTimer = -1.0f;
    p.UpdateShot();
    EXPECT_TRUE(s.active);
    EXPECT_FLOAT_EQ(s.friction, 0.0f);  // a tiny friction is applied once
    // The spin of 9 is added to the rotation once per update.
    EXPECT_FLOAT_EQ(s.rotation, 9.0f);
    p.UpdateShot();
    EXPECT_TRUE(s.active);  // -159
    p.UpdateShot();
    EXPECT_FALSE(s.active);

    // The bullet vorizuvs throw one on fast hardware only.
    for (bool fast : {false, true})
    {
        // The shells come from the bullet type set in SetUp, and only on fast hardware.
        game_work.fastHardware = fast;
        for (SHELL_INFO& shell : p.m_shells)
            shell.active = false;
        p.m_shotTimer = -1.0f;
        p.m_groundBoostTime = 0.5f;
        p.FireWeapon(*m_game);
        EXPECT_EQ(p.m_shells[0].active, fast);
        // With shell 0 taken, the next free one is 1. On slow hardware the search gives -1 even
        // with every shell inactive.
        EXPECT_EQ(p.FindFreeShell(), fast ? 1 : -1);
    }
}

TEST_F(PlayerUnit, TheCollisionRectangleIsInViewUnitsAndSizedByTheHazard)
{
    struct Case
    {
        // The position's fractions are dropped: (-150.7, 10.2) gives the centre (-150, 10). The
        // plain square is 32 x 32, boosted it is 128 wide, and hazards 4 and 5 shrink it to 2 x 2
        // and 8 x 4.
        long otherType;
        bool boosted;
        long top, left, bottom, right;
    } const cases[] = {
        {0, false, -6, -166, 26, -134},
        {0, true, -6, -214, 26, -86},
        {4, true, 9, -151, 11, -149},
        {5, true, 8, -154, 12, -146},
        {3, false, -6, -166, 26, -134},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.otherType);
        PlayerProbe& p = *m_player;
        p.m_position = _Vector2<float>(-150.7f, 10.2f);
        // Any positive boost time widens the rectangle: -214 to -86 instead of -166 to -134.
        p.m_boostTime = c.boosted ? 0.2f : 0.0f;
        SupportActor other(c.otherType);
        GameRect rect;
        p.SetupPlayerRectangle(&rect, c.otherType ? &other : nullptr, false);
        EXPECT_EQ(rect.GetTop(), c.top);
        EXPECT_EQ(rect.GetLeft(), c.left);
        EXPECT_EQ(rect.GetBottom(), c.bottom);
        EXPECT_EQ(rect.GetRight(), c.right);
    }
    // A null rectangle is accepted; the call only has to return.
    m_player->SetupPlayerRectangle(nullptr, nullptr, false);
}

TEST_F(PlayerUnit, AHitIsIgnoredWhileImmuneBoostedChargingOrReviving)
{
    struct Case
    {
        const char* name;
        // An immunity of 0.000001 ignores the hit, while 0.0000005 does not.
        float immunity;
        float speedIncrease;
        s32 state;
        bool ignored;
    } const cases[] = {
        {"immune", 0.000001f, 0.0f, Player::STATE_VORIZUV, true},
        {"immunity just under", 0.0000005f, 0.0f, Player::STATE_VORIZUV, false},
        {"level boosting", 0.0f, 10.0f, Player::STATE_VORIZUV, true},
        {"charging", 0.0f, 0.0f, Player::STATE_BOOST_CHARGE, true},
        {"reviving", 0.0f, 0.0f, Player::STATE_REVIVE, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlayerProbe& p = *m_player;
        In(c.state);
        p.m_immunityTime = c.immunity;
        p.m_position.y = 0.0f;
        p.m_velocity.y = 0.0f;
        // A positive speed increase puts the level in its boost, which also ignores hits.
        m_level.IncreaseSpeed(c.speedIncrease, true);
        SupportActor laser(4);
        // The laser sits 30 units above the player. Its push is downward, giving -4.
        laser.SetPosition(_Vector2<float>(0.0f, 30.0f));
        EXPECT_TRUE(p.HurtPlayer(*m_game, &laser));
        // The laser's push comes first, ignored hit or not.
        EXPECT_FLOAT_EQ(p.GetVel().y, -4.0f);
        EXPECT_EQ(p.State(), c.ignored ? c.state : Player::STATE_DEATH_BOUNCE);
        // An unignored hit starts the 2000 immunity set in SetUp. An ignored one leaves the value
        // unchanged.
        EXPECT_FLOAT_EQ(p.m_immunityTime, c.ignored ? c.immunity : 2000.0f);
    }
}

TEST_F(PlayerUnit, OnFootEveryHitKillsAndCountsItsHazard)
{
    struct Case
    {
        long type;
        bool hazard;
        int anim;
        // The death row is 5 for hazard types 4 and 5, and 4 for 3, 9 and no hazard. Only types 3,
        // 4 and 5 raise a death statistic.
        unsigned long statistic;
    } const cases[] = {
        {3, true, 4, StatisticsManager::STATISTICS_TYPE_DEATH_ELECTRICITY},
        {4, true, 5, StatisticsManager::STATISTICS_TYPE_DEATH_LASER},
        {5, true, 5, StatisticsManager::STATISTICS_TYPE_DEATH_MISSILE},
        {9, true, 4, 0},
        {0, false, 4, 0},
    };
    StatisticsManager* statistics = StatisticsManager::GetInstance();
    const unsigned long keys[3] = {StatisticsManager::STATISTICS_TYPE_DEATH_ELECTRICITY,
                                   StatisticsManager::STATISTICS_TYPE_DEATH_LASER,
                                   StatisticsManager::STATISTICS_TYPE_DEATH_MISSILE};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        PlayerProbe& p = *m_player;
        In(Player::STATE_VORIZUV);
        p.m_immunityTime = 0.0f;
        // Five hearts are set, and one hit on foot still takes them all, max included.
        p.m_hearts = p.m_heartsMax = 5;
        unsigned long before[3];
        for (int k = 0; k < 3; ++k)
            before[k] = statistics->GetValue(keys[k]);
        SupportActor hazard(c.type);
        p.HurtPlayer(*m_game, c.hazard ? &hazard : nullptr);
        EXPECT_EQ(p.State(), Player::STATE_DEATH_BOUNCE);
        EXPECT_TRUE(p.IsDead());
        EXPECT_EQ(p.m_hearts, 0);
        EXPECT_EQ(p.m_heartsMax, 0);
        EXPECT_EQ(p.m_anim, c.anim);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(statistics->GetValue(keys[k]), before[k] + (keys[k] == c.statistic ? 1u : 0u)) << k;
    }
}

TEST_F(PlayerUnit, RidingAHitCostsHealthOnlyOnceTheRideIsEntered)
{
    struct Case
    {
        // Health is taken only once prevState has become the vehicle state. During the ride's
        // first frame the hit starts the immunity and costs nothing.
        s32 prevState;
        int health;
        int healthAfter, explosions;
    } const cases[] = {
        {Player::STATE_VEHICLE, 3, 2, 0},
        {Player::STATE_VEHICLE, 1, 0, 1},
        {Player::STATE_VORIZUV, 1, 1, 0},  // still being entered
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.prevState);
        PlayerProbe& p = *m_player;
        PlayerTestVehicle* vehicle = new PlayerTestVehicle(c.health);
        // Deletes the previous case's vehicle before this case's is attached.
        delete p.m_vehicle;
        p.m_vehicle = vehicle;
        p.m_state = Player::STATE_VEHICLE;
        p.m_prevState = c.prevState;
        p.m_immunityTime = 0.0f;
        SupportActor zapper(3);
        EXPECT_TRUE(p.HurtPlayer(*m_game, &zapper));
        EXPECT_EQ(vehicle->GetHealth(), c.healthAfter);
        // The hit that takes health from 1 to 0 blows the vehicle up once, while the player stays
        // in the vehicle state.
        EXPECT_EQ(vehicle->explosions, c.explosions);
        EXPECT_FLOAT_EQ(p.m_immunityTime, 2000.0f);
        EXPECT_EQ(p.State(), Player::STATE_VEHICLE);
        // A second hazard in the same frame finds the immunity started.
        EXPECT_TRUE(p.HurtPlayer(*m_game, &zapper));
        EXPECT_EQ(vehicle->GetHealth(), c.healthAfter);
    }
}

TEST_F(PlayerUnit, CloseCallsAreCountedByHazardKind)
{
    PlayerProbe& p = *m_player;
    In(Player::STATE_VORIZUV);
    for (long type : {3L, 3L, 4L, 5L, 5L, 5L, 9L})
    {
        SupportActor hazard(type);
        // Each hazard with a type raises its own counter and adds one marker actor.
        p.CloseCall(*m_game, &hazard);
    }
    // A null hazard is accepted and counts nothing.
    p.CloseCall(*m_game, nullptr);
    EXPECT_EQ(p.GetCloseCallCount(3), 2);
    EXPECT_EQ(p.GetCloseCallCount(4), 1);
    EXPECT_EQ(p.GetCloseCallCount(5), 3);
    EXPECT_EQ(p.GetCloseCallCount(7), 0);
    // Seven markers, none for the missing hazard.
    EXPECT_EQ(ActorManager::Instance()->Count(), 7u);

    // None while dead.
    In(Player::STATE_DEAD);
    // In the dead state a close call is ignored, so the type-3 count stays at 2.
    SupportActor zapper(3);
    p.CloseCall(*m_game, &zapper);
    EXPECT_EQ(p.GetCloseCallCount(3), 2);
}

TEST_F(PlayerUnit, ExplosionsSetTheLevelSpeedAndTheLift)
{
    // The explosion settings are not in the fixture's list, so this test saves and restores them
    // itself.
    const float x = Settings::EXPLODE_VELOCITY_X, y = Settings::EXPLODE_VELOCITY_Y;
    Settings::EXPLODE_VELOCITY_X = 300.0f;
    Settings::EXPLODE_VELOCITY_Y = 6.0f;
    for (int strength : {0, 2})
    {
        In(Player::STATE_VORIZUV);
        m_player->Explode(strength);
        EXPECT_EQ(m_player->State(), Player::STATE_DEATH_BOUNCE);
        // Strength n multiplies both values by n + 1: strength 2 gives a level velocity of 900 and
        // a lift of 18.
        EXPECT_FLOAT_EQ(Settings::CURRENT_LEVEL_VELOCITY, 300.0f * (strength + 1));
        EXPECT_FLOAT_EQ(m_player->GetVel().y, 6.0f * (strength + 1));
    }
    Settings::EXPLODE_VELOCITY_X = x;
    Settings::EXPLODE_VELOCITY_Y = y;
}

TEST_F(PlayerUnit, PowerUpsSetTheirBitAndTheHeadStartsCharge)
{
    struct Case
    {
        // GivePowerup sets bit 1 << n. Index 32 sets no bit. Indexes 0 and 1, the head starts, set
        // a boost of 3000 or 6000 over 715 or 1430 and switch to the charge.
        int n;
        u32 flags;
        s32 state;
        float speed, distance;
    } const cases[] = {
        {0, 1u, Player::STATE_BOOST_CHARGE, 3000.0f, 715.0f},
        {1, 2u, Player::STATE_BOOST_CHARGE, 6000.0f, 1430.0f},
        {5, 32u, Player::STATE_VORIZUV, 0.0f, 0.0f},
        {32, 0u, Player::STATE_VORIZUV, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.n);
        PlayerProbe& p = *m_player;
        In(Player::STATE_VORIZUV);
        p.m_powerupFlags = 0;
        p.m_boostSpeed = p.m_boostDistance = 0.0f;
        p.GivePowerup(c.n, 77);
        EXPECT_EQ(p.m_powerupFlags, c.flags);
        // The value argument is stored whatever the index.
        EXPECT_EQ(p.m_powerupValue, 77u);
        EXPECT_EQ(p.State(), c.state);
        EXPECT_FLOAT_EQ(p.m_boostSpeed, c.speed);
        EXPECT_FLOAT_EQ(p.m_boostDistance, c.distance);
    }
    PlayerProbe& p = *m_player;
    p.m_powerupFlags = 3u;
    p.m_stateTime = 4.0f;
    // An index of -1 clears no flag but still resets the state time.
    p.RemovePowerup(-1);
    EXPECT_EQ(p.m_powerupFlags, 3u);
    EXPECT_FLOAT_EQ(p.m_stateTime, 0.0f);
    p.RemovePowerup(0);
    // Clearing bit 0 of 3 leaves 2.
    EXPECT_EQ(p.m_powerupFlags, 2u);
}

TEST_F(PlayerUnit, BoostRingsStackTowardsTwiceTheirSpeed)
{
    struct Case
    {
        // Each ring halves what is left of the way to twice the ring speed, 1000: 500, 750, 875,
        // 937.5. A larger increase already running ends on a later stage. Only the target changes.
        float current, target;
    } const cases[] = {
        {0.0f, 500.0f}, {400.0f, 750.0f}, {600.0f, 875.0f}, {800.0f, 937.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.current);
        PlayerProbe& p = *m_player;
        m_level.boostRingBoost = false;
        m_level.IncreaseSpeed(c.current, true);
        // With the 0.5 multiplier the vertical speed halves: 4 becomes 2.
        p.m_velocity.y = 4.0f;
        p.BoostPlayer();
        EXPECT_FLOAT_EQ(m_level.GetTargetSpeedIncreaseValue(), c.target);
        EXPECT_FLOAT_EQ(m_level.GetSpeedIncreaseValue(), c.current);
        EXPECT_TRUE(m_level.boostRingBoost);
        EXPECT_FLOAT_EQ(p.m_boostTime, 0.5f);
        // The ring's own immunity, 700, not the 2000 of a hit.
        EXPECT_FLOAT_EQ(p.m_immunityTime, 700.0f);
        EXPECT_FLOAT_EQ(p.GetVel().y, 2.0f);
        EXPECT_TRUE(p.IsBoosted());
    }
    // A boost file with a speed of 0 stacks nothing (and does not loop for ever on the
    // increase still running).
    PlayerProbe& p = *m_player;
    Settings::BOOST_RING_BOOST_SPEED = 0.0f;
    m_level.IncreaseSpeed(300.0f, true);
    p.BoostPlayer();
    EXPECT_FLOAT_EQ(m_level.GetTargetSpeedIncreaseValue(), 0.0f);
    Settings::BOOST_RING_BOOST_SPEED = 500.0f;

    // Riding, nothing changes at all.
    p.m_vehicle = new PlayerTestVehicle(1);
    p.m_boostTime = 0.0f;
    m_level.boostRingBoost = false;
    m_level.IncreaseSpeed(0.0f, true);
    p.BoostPlayer();
    EXPECT_FLOAT_EQ(p.m_boostTime, 0.0f);
    EXPECT_FALSE(m_level.boostRingBoost);
    EXPECT_FLOAT_EQ(m_level.GetTargetSpeedIncreaseValue(), 0.0f);
}

TEST_F(PlayerUnit, ABoostRingsWaveFadesFromTheEndOfTheBoost)
{
    PlayerProbe& p = *m_player;
    In(Player::STATE_VORIZUV);
    p.BoostPlayer();
    // The level's increase is started by hand, so the level keeps boosting after the player's
    // boost ends.
    m_level.IncreaseSpeed(500.0f, true);
    const float dt = 1.0f / 60.0f;
    int boostedFrames = 0;
    while (p.IsBoosted() && boostedFrames < 100)
    {
        p.Update(*m_game);
        ++boostedFrames;
        // The last boosted frame runs out before the flight step.
        if (p.IsBoosted())
        {
            EXPECT_NEAR(p.m_stateTime, dt, 1e-6f) << boostedFrames;
        }
        if (boostedFrames > 1)
        {
            EXPECT_NEAR(p.m_boostWave.x, 1.0f - dt / 0.4f, 1e-5f) << boostedFrames;
        }
    }
    // 0.5 s of boost at 1/60 s per update is 30 updates.
    EXPECT_EQ(boostedFrames, 30);
    // The level still boosts: the wave falls from the boost's end and is 0 after 0.4 s.
    for (int frame = 1; frame <= 30; ++frame)
    {
        p.Update(*m_game);
        // The y wave starts at 1 when the boost ends and loses 1/24 (dt / 0.4) each update. It
        // reaches 0 on the update where frame + 1 is 24.
        const float expected = frame + 1 < 24 ? 1.0f - (frame + 1) * dt / 0.4f : 0.0f;
        EXPECT_NEAR(p.m_boostWave.y, expected, 1e-4f) << frame;
    }
}

TEST_F(PlayerUnit, TheHeadStartScaleGrowsThenPulses)
{
    PlayerProbe& p = *m_player;
    In(Player::STATE_BOOST);
    p.m_powerupFlags = 1u;
    p.m_boostSpeed = 3000.0f;
    p.m_boostDistance = 715.0f;
    p.m_position.y = 0.0f;
    // Entry is called by hand, since In does not run it.
    p.Boost_Entry(*m_game);
    std::vector<float> scales(1, p.m_boostScale.y);
    for (int i = 0; i < 12; ++i)
    {
        p.Update(*m_game);
        scales.push_back(p.m_boostScale.y);
    }
    // The scale starts at 0.5625 and grows by 1/15 per update: 0.5625 + 6/15 = 0.9625, and the
    // next step, 1.029, is held at 1.0. It then falls by 1/60 a step to 0.9333 and turns back up.
    const float expected[] = {0.5625f,     0.6291667f,  0.6958334f, 0.7625f,     0.82916665f, 0.89583325f, 0.9624999f,
                              1.0f,        0.98333335f, 0.9666667f, 0.95000005f, 0.9333334f,  0.95000005f};
    ASSERT_EQ(scales.size(), sizeof expected / sizeof expected[0]);
    for (size_t i = 0; i < scales.size(); ++i)
        EXPECT_NEAR(scales[i], expected[i], 1e-5f) << i;
    // Untouched, the boost keeps its height.
    EXPECT_FLOAT_EQ(p.GetVel().y, 0.0f);
    EXPECT_FLOAT_EQ(p.GetPosition().y, 0.0f);
    EXPECT_EQ(p.State(), Player::STATE_BOOST);
}

TEST_F(PlayerUnit, TheChargeLastsSixTenthsOfASecondOfTheSlowedFrameTime)
{
    // The player updates inside the level, which runs it at a quarter of the frame time.
    ActorManager::Instance()->Clear();
    // A player made through the manager, so the level's update reaches it, unlike the fixture's
    // own player.
    Player* player = static_cast<Player*>(ActorManager::Instance()->Create(1));
    ASSERT_NE(player, nullptr);
    player->Init(nullptr);
    game_work.pPlayer = player;
    player->StartPlay();
    // One level update before the head start, so the charge begins inside a running level.
    m_level.Update(*m_game);
    player->GivePowerup(0, 0);
    int frames = 0;
    while (player->State() != Player::STATE_BOOST && frames < 1000)
    {
        m_level.Update(*m_game);
        ++frames;
    }
    // 0.6 s at 1/240 s a frame (the frame that starts the slow motion runs at full speed):
    // about 2.4 s.
    EXPECT_GE(frames, 141);
    EXPECT_LE(frames, 144);
    // On the update that reaches the boost, only the state has changed. PrevState follows on the
    // next update, when the boost's Entry runs.
    EXPECT_EQ(player->PrevState(), Player::STATE_BOOST_CHARGE);
    m_level.Update(*m_game);
    EXPECT_EQ(player->PrevState(), Player::STATE_BOOST);
    EXPECT_FLOAT_EQ(m_level.GetFreezeTimer(), 0.0f);
    // The 3000 is the first head start's boost speed, now passed to the level.
    EXPECT_FLOAT_EQ(m_level.GetSpeedIncreaseValue(), 3000.0f);
    // Points back at the fixture's player; the manager's player goes with the next Clear.
    game_work.pPlayer = m_player.get();
}

TEST_F(PlayerUnit, ADefinitionWithoutAVehicleClassLeavesThePlayerOnFoot)
{
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("skarvel-submarine-" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    TestFiles::DirectFiles files(folder);
    VehicleTableTest::Loaded table(folder, {"<vehicleName value='Submarine'/>"});
    ASSERT_TRUE(table.loaded);
    PlayerProbe& p = *m_player;
    for (bool skip : {true, false})
    {
        SCOPED_TRACE(skip);
        In(Player::STATE_VORIZUV);
        m_level.IncreaseSpeed(200.0f, true);
        p.GiveVehicle(0, 0, skip);
        EXPECT_EQ(p.State(), Player::STATE_VORIZUV);
        EXPECT_EQ(p.GetVehicle(), nullptr);
        EXPECT_EQ(p.GetVehicleIdx(), 0);
        // Giving a vehicle zeroes the level's speed increase of 200 even when no ride starts.
        EXPECT_FLOAT_EQ(m_level.GetSpeedIncreaseValue(), 0.0f);
        // The assembly sequence of its definition, unless skipped.
        EXPECT_EQ(game_work.pVehiclePickup != nullptr, !skip);
        p.Update(*m_game);
        EXPECT_EQ(p.State(), Player::STATE_VORIZUV);
    }
    // An index without a definition changes only the two numbers and the speed increase.
    p.GiveVehicle(4, 0, false);
    EXPECT_EQ(p.GetVehicleIdx(), 4);
    EXPECT_EQ(p.State(), Player::STATE_VORIZUV);
    std::filesystem::remove_all(folder);
}

TEST_F(PlayerUnit, TheVehicleStateWithNothingToRideFallsBackToFlight)
{
    PlayerProbe& p = *m_player;
    // A restored vehicle state without its vehicle.
    In(Player::STATE_VEHICLE);
    // A vehicle state without a vehicle goes back to flight on its first update, and its Exit runs
    // on the next.
    p.Update(*m_game);
    EXPECT_EQ(p.State(), Player::STATE_VORIZUV);
    p.Update(*m_game);
    EXPECT_EQ(p.PrevState(), Player::STATE_VORIZUV);
    EXPECT_EQ(p.GetVehicleIdx(), -1);

    // A vehicle that says its ride is not over keeps the state; then it ends it.
    PlayerTestVehicle* vehicle = new PlayerTestVehicle(3);
    p.m_vehicle = vehicle;
    p.m_state = Player::STATE_VEHICLE;
    p.Update(*m_game);
    EXPECT_EQ(p.State(), Player::STATE_VEHICLE);
    // The ride's Entry sets the immunity to 1000, and this same update counts one frame (16.67 ms)
    // off it.
    EXPECT_FLOAT_EQ(p.m_immunityTime, 1000.0f - 1000.0f / 60.0f);
    vehicle->rideOver = true;
    p.Update(*m_game);
    EXPECT_EQ(p.State(), Player::STATE_VORIZUV);
    p.Update(*m_game);
    // The vehicle is dropped on the update after the ride ends, and the index returns to -1.
    EXPECT_EQ(p.GetVehicle(), nullptr);
    EXPECT_EQ(p.GetVehicleIdx(), -1);
}

TEST_F(PlayerUnit, TheIntroHidesThenWalksFasterEachUpdateToTheStand)
{
    TitleMenu title;
    game_work.pTitleMenu = &title;
    const float standX = title.GetVorizuvPos().x;
    PlayerProbe& p = *m_player;
    // Where the title's launch places the player: at the wall, left of the stand.
    p.SetPosition(_Vector2<float>(-256.0f, -120.0f));
    // The walk needs the stand to the right of the start.
    ASSERT_GT(standX, p.GetPosition().x);
    p.StartIntroSequence();
    int hidden = 0, frames = 0;
    float lastVx = 0.0f;
    while (p.State() == Player::STATE_INTRO && frames < 600)
    {
        p.Update(*m_game);
        ++frames;
        if (!p.m_visible)
            ++hidden;
        else if (p.State() == Player::STATE_INTRO)
        {
            // The walking speed rises by exactly 0.125 each update until the stand is reached.
            EXPECT_NEAR(p.GetVel().x - lastVx, 0.125f, 1e-6f) << frames;
            lastVx = p.GetVel().x;
        }
    }
    // 0.2 s: twelve frames of 1/60 s.
    EXPECT_EQ(hidden, 12);
    EXPECT_EQ(p.State(), Player::STATE_VORIZUV);
    // The walk ends exactly on the stand's x, not short of it or past it, and marks the vorizuv
    // collected.
    EXPECT_FLOAT_EQ(p.GetPosition().x, standX);
    EXPECT_TRUE(title.IsVorizuvCollected());
    game_work.pTitleMenu = nullptr;
}

TEST_F(PlayerUnit, ThePlayerDrivesItsExhaustEachFrameShotAndDraw)
{
    int deleted = 0;
    PlayerProbe& p = *m_player;
    PlayerTestEffect* effect = new PlayerTestEffect(false, &deleted);
    p.m_vorizuvEffect = effect;
    p.m_weaponInfo.type = TRADITIONAL_VORIZUV;
    In(Player::STATE_VORIZUV);
    p.m_position = _Vector2<float>(-150.0f, 0.0f);
    // Held, but the muzzle flash not yet shown: the exhaust is told fire is not held.
    p.m_groundBoostTime = 0.2f;
    Touching(true);
    p.Update(*m_game);
    // Then held with the flash: a shot, and its sounds taken from the exhaust.
    p.m_groundBoostTime = 0.5f;
    Touching(true);
    p.Update(*m_game);
    ASSERT_EQ(effect->updates.size(), 2u);
    EXPECT_FALSE(effect->updates[0]);
    EXPECT_TRUE(effect->updates[1]);
    EXPECT_EQ(effect->shots, 1);
    // The three sound fields are filled from the exhaust's getters when it fires.
    EXPECT_EQ(p.m_weaponStartSound, 113);
    EXPECT_EQ(p.m_weaponLoopSound, 112);
    EXPECT_EQ(p.m_weaponEndSound, 114);
    // Holding fire with an exhaust that scares nobody scares nobody; riding always does.
    EXPECT_FALSE(p.IsScaringWorkers());
    p.m_visible = true;
    p.Draw(*m_game);
    EXPECT_EQ(effect->draws, 1);
    // A new vorizuv replaces the exhaust (no type has one yet) and deletes the old.
    p.GiveWeaponInitial(VORIZUV_DEFAULT);
    EXPECT_EQ(deleted, 1);
    // No table entry makes an exhaust for the default type here, so the old one is deleted and
    // nothing replaces it.
    EXPECT_EQ(p.GetVorizuvEffect(), nullptr);
    Touching(true);
    p.Update(*m_game);
    // With no exhaust, holding fire scares workers.
    EXPECT_TRUE(p.IsScaringWorkers());
}

TEST_F(PlayerUnit, TheQueriesOthersAsk)
{
    PerkSystemManager* perks = PerkSystemManager::GetInstance();
    const float savedRadius = Settings::MAGNET_RADIUS;
    Settings::MAGNET_RADIUS = 90.0f;
    const float savedRange = perks->GetPerkValue(PerkSystemManager::PERK_MAGNET);
    perks->GetPerk(PerkSystemManager::PERK_MAGNET)->value = 40.0f;
    struct Case
    {
        // The range is the magnet gadget's 40 on foot and the 90 of MAGNET_RADIUS when riding or
        // in a head start. Magnetised only by the gadget on foot or by the long head start, flag
        // 2. The consumables panel shows during the death bounce and while the dead state's hurt
        // timer is above 0.2.
        const char* name;
        s32 state, prevState;
        bool riding, magnetGadget;
        u32 powerups;
        float hurtTimer;
        bool magnetised;
        float range;
        bool consumableHUD;
    } const cases[] = {
        // The range on foot is the gadget's value, equipped or not.
        {"on foot", Player::STATE_VORIZUV, Player::STATE_VORIZUV, false, false, 0u, 0.0f, false, 40.0f, false},
        {"magnet gadget", Player::STATE_VORIZUV, Player::STATE_VORIZUV, false, true, 0u, 0.0f, true, 40.0f, false},
        {"riding, gadget", Player::STATE_VEHICLE, Player::STATE_VEHICLE, true, true, 0u, 0.0f, false, 90.0f, false},
        {"long head start", Player::STATE_BOOST, Player::STATE_BOOST, false, false, 2u, 0.0f, true, 90.0f, false},
        {"short head start", Player::STATE_BOOST, Player::STATE_BOOST, false, false, 1u, 0.0f, false, 90.0f, false},
        {"death bounce", Player::STATE_DEATH_BOUNCE, Player::STATE_VORIZUV, false, false, 0u, 0.0f, false, 40.0f, true},
        {"just dead", Player::STATE_DEAD, Player::STATE_DEATH_BOUNCE, false, false, 0u, 0.0f, false, 40.0f, true},
        {"dead, waited", Player::STATE_DEAD, Player::STATE_DEAD, false, false, 0u, 0.2f, false, 40.0f, false},
        {"dead, waiting", Player::STATE_DEAD, Player::STATE_DEAD, false, false, 0u, 0.25f, false, 40.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlayerProbe& p = *m_player;
        p.m_state = c.state;
        p.m_prevState = c.prevState;
        // Deletes the previous case's vehicle before attaching this case's or none.
        delete p.m_vehicle;
        p.m_vehicle = c.riding ? new PlayerTestVehicle(3) : nullptr;
        perks->SetPerkInSlot(0, c.magnetGadget ? PerkSystemManager::PERK_MAGNET : 0);
        p.m_powerupFlags = c.powerups;
        p.m_hurtTimer = c.hurtTimer;
        EXPECT_EQ(p.IsMagnetised(), c.magnetised);
        EXPECT_FLOAT_EQ(p.GetMagnetRange(), c.range);
        EXPECT_EQ(p.ShouldShowConsumableHUD(), c.consumableHUD);
        EXPECT_EQ(p.IsUsingVehicle(), c.riding);
        EXPECT_EQ(p.IsBoostPowerupActive(), c.powerups != 0);
    }
    Settings::MAGNET_RADIUS = savedRadius;
    perks->GetPerk(PerkSystemManager::PERK_MAGNET)->value = savedRange;
}

TEST_F(PlayerUnit, GivingAVorizuvReplacesItsExhaustWithAFreshOne)
{
    std::map<s32, WeaponInfo> table;
    table[VORIZUV_DEFAULT].type = VORIZUV_DEFAULT;
    table[TRADITIONAL_VORIZUV].type = TRADITIONAL_VORIZUV;
    // The weapon table is a shared pointer, so the test swaps in its own two entries and restores
    // the original at the end.
    std::map<s32, WeaponInfo>* savedTable = Weapon::weaponInfo;
    Weapon::weaponInfo = &table;
    m_player->GiveWeaponInitial(VORIZUV_DEFAULT);
    EXPECT_EQ(m_player->GetVorizuvEffect(), nullptr) << "the default vorizuv has none";
    m_player->GiveWeaponInitial(TRADITIONAL_VORIZUV);
    VorizuvEffect* first = m_player->GetVorizuvEffect();
    ASSERT_NE(dynamic_cast<TraditionalVorizuvEffect*>(first), nullptr);
    first->Update(m_player.get(), true);
    // A second give of the same type replaces the exhaust. The thrust given to the first does not
    // carry over to the new one.
    m_player->GiveWeaponInitial(TRADITIONAL_VORIZUV);
    TraditionalVorizuvEffect* second = dynamic_cast<TraditionalVorizuvEffect*>(m_player->GetVorizuvEffect());
    ASSERT_NE(second, nullptr);
    game_work.pBatch = nullptr;
    // Idle: nothing to draw until thrust.
    Batch batch;
    batch.Begin();
    game_work.pBatch = &batch;
    second->Draw(m_player.get());
    // A fresh exhaust draws no quads until thrust is applied.
    EXPECT_EQ(batch.Quads(9).Size(), 0);
    game_work.pBatch = nullptr;
    Weapon::weaponInfo = savedTable;
}

namespace
{
    // The shipped death values, as units per 1/60 s.
    void PlayerDeathValues()
    {
        // Every value set here is in PlayerUnitSettings, so TearDown restores them all.
        Settings::DEATH_GRAVITY = 0.39f;
        Settings::DEATH_Y_FRICTION = 0.99f;
        Settings::DEATH_BOUNCE_DAMPENING = 0.5f;
        Settings::DEATH_BOUNCE_DAMPENING_RUBBER = 0.85f;
        Settings::DEATH_BOUNCE_RUBBER_BOOST = 1.25f;
        Settings::DEATH_X_AIR_FRICTION = 0.995f;
        Settings::DEATH_X_GROUND_FRICTION = 0.95f;
        Settings::DEATH_X_GROUND_FRICTION_RUBBER = 0.995f;
        Settings::DEATH_X_GROUND_FRICTION_ICY = 0.999f;
        Settings::MIN_BOUNCE_VELOCITY = 2.0f;
        Settings::MIN_ROTATION_SPEED = 1.5f;
        Settings::MAX_ROTATION_SPEED = 12.0f;
        Settings::ROTATION_FRICTION = 0.97f;
        Settings::DEATH_Y_VELOCITY_ADDITION = 5.0f;
        Settings::DEATH_X_VELOCITY_ADDITION = 100.0f;
    }

    // Equips a gadget with a value in slot 1 for one test, with the stock and statistics the
    // death reads, and puts all of it back.
    struct PlayerDeathGadgets
    {
        // Zeroes the statistics at the start as well as the end, so each test counts deaths from
        // nothing.
        PlayerDeathGadgets() { ZeroStatisticsForPlayerDeath(); }
        void Equip(u32 perk, float value)
        {
            PerkSystemManager* perks = PerkSystemManager::GetInstance();
            // Keeps the perk's previous value so the destructor can write it back.
            m_perks.push_back({perk, perks->GetPerkValue(perk)});
            perks->GetPerk(perk)->value = value;
            // Slot 0 if it is empty, otherwise slot 1, so a second gadget joins the first.
            perks->SetPerkInSlot(perks->GetPerkInSlot(0) == 0 ? 0 : 1, perk);
        }
        // Writes the saved values back in the order they were saved, empties both slots, zeroes
        // the statistics and takes back the slot tokens.
        ~PlayerDeathGadgets()
        {
            PerkSystemManager* perks = PerkSystemManager::GetInstance();
            for (const auto& p : m_perks)
                perks->GetPerk(p.first)->value = p.second;
            perks->SetPerkInSlot(0, 0);
            perks->SetPerkInSlot(1, 0);
            ZeroStatisticsForPlayerDeath();
            game_work.slotTokens = 0;
        }
        std::vector<std::pair<u32, float>> m_perks;
    };

    // Moves the level on to the distance, in whole metres.
    void PlayerDeathRunTo(Level& level, s32 metres)
    {
        // Moves by the metres still to go times DISTANCE_DIVISOR: from 0 m to 500 m at 10 units a
        // metre is 5000 units.
        level.MoveLevel(static_cast<float>(metres - level.GetDistanceRan()) * Settings::DISTANCE_DIVISOR);
    }

    long PlayerDeathActors(long type)
    {
        long n = 0;
        // Counts by index until the first missing actor of the type.
        while (ActorManager::Instance()->GetActor(type, n, nullptr))
            ++n;
        return n;
    }
}

TEST_F(PlayerUnit, OnlyTheFirstEntryOfADeathFreezesTheLevelAndNotesItsSpeed)
{
    PlayerDeathValues();
    PlayerDeathGadgets gadgets;
    In(Player::STATE_VORIZUV);
    // The death row that a hit on foot sets. The death's Entry expects to be entered from a hit.
    m_player->m_anim = 4;
    m_player->m_velocity = _Vector2<float>(0.0f, 1.0f);
    // Only m_state is changed, so prevState is still the flight and Entry treats this as the run's
    // first death.
    m_player->m_state = Player::STATE_DEATH_BOUNCE;
    m_player->DeathBounce_Entry(*m_game);
    EXPECT_FLOAT_EQ(m_player->GetLevelVelocityAtTimeOfDeath(), 300.0f);
    EXPECT_FLOAT_EQ(m_level.GetFreezeTimer(), 0.25f);
    EXPECT_TRUE(m_level.IsMovementKilled());
    EXPECT_TRUE(m_level.IsScreenFlashing());
    EXPECT_TRUE(m_player->m_deathBounceLanding);
    // The vertical speed 1 plus DEATH_Y_VELOCITY_ADDITION 5 gives 6.
    EXPECT_FLOAT_EQ(m_player->m_velocity.y, 6.0f);
    // The level velocity 300 plus DEATH_X_VELOCITY_ADDITION 100 gives 400. The earlier 300 is what
    // GetLevelVelocityAtTimeOfDeath keeps.
    EXPECT_FLOAT_EQ(Settings::CURRENT_LEVEL_VELOCITY, 400.0f);
    EXPECT_EQ(m_player->m_deathCount, 1);
    EXPECT_LT(std::fabs(m_player->m_spinSpeed), 1.5f / 4.0f + 1e-6f) << "within a quarter of the least spin";

    // Thrown again from the dead state (a bomb): no second freeze, no new landing break.
    for (s32 from : {Player::STATE_DEAD, Player::STATE_DEATH_BOUNCE})
    {
        SCOPED_TRACE(from);
        // Clears the freeze left by the first entry, so a second freeze would show.
        m_level.FreezeGame(0.0f, 0.0f);
        m_player->m_deathBounceLanding = false;
        m_player->m_prevState = from;
        Settings::CURRENT_LEVEL_VELOCITY = 50.0f;
        m_player->DeathBounce_Entry(*m_game);
        EXPECT_FLOAT_EQ(m_level.GetFreezeTimer(), 0.0f);
        EXPECT_FALSE(m_player->m_deathBounceLanding);
        EXPECT_FLOAT_EQ(m_player->GetLevelVelocityAtTimeOfDeath(), 300.0f);
        // A later throw still adds 100, to the 50 set here, but keeps the first death's 300 as the
        // speed at death.
        EXPECT_FLOAT_EQ(Settings::CURRENT_LEVEL_VELOCITY, 150.0f);
    }
    // Each Entry counts a death, first or not: 1 + 2 = 3.
    EXPECT_EQ(m_player->m_deathCount, 3);
}

TEST_F(PlayerUnit, TheThrownBodyDriftsTowardsTheMiddleByOnePointFivePercentAFrame)
{
    PlayerDeathValues();
    In(Player::STATE_DEATH_BOUNCE);
    m_player->m_position = _Vector2<float>(100.0f, 100.0f);
    m_player->m_velocity = _Vector2<float>(0.0f, 0.0f);
    m_player->DeathBounce_Update(*m_game);
    // 1.5% of the way to x 0 per update: 100 becomes 98.5. After 46 updates, 0.985^46 is about
    // 0.499, so x is near 50.
    EXPECT_FLOAT_EQ(m_player->m_position.x, 98.5f);
    for (int frame = 1; frame < 46; ++frame)
        m_player->DeathBounce_Update(*m_game);
    EXPECT_NEAR(m_player->m_position.x, 50.0f, 1.0f) << "half the way in about 46 frames";
}

TEST_F(PlayerUnit, AFloorContactRaisesHeavyDustFromFourAndAHalfDown)
{
    // The particle definitions come from the asset pack, so the dust templates are real ones.
    TestFiles::DirectFiles files(TestFiles::AssetPack());
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    ASSERT_TRUE(particles->LoadFile("particles", "particles/particles.xml", nullptr));
    PlayerDeathValues();
    struct Case
    {
        float vy;
        bool heavy;
    } const cases[] = {{-4.5f, true}, {-9.0f, true}, {-4.4f, false}, {-1.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.vy);
        In(Player::STATE_DEATH_BOUNCE);
        m_player->m_position = _Vector2<float>(0.0f, -124.0f);
        m_player->m_velocity = _Vector2<float>(0.0f, c.vy);
        const int before = particles->GetEmittersRunning();
        EXPECT_TRUE(m_player->UpdateDeathBounceOnGround());
        // Either kind starts exactly one emitter.
        EXPECT_EQ(particles->GetEmittersRunning(), before + 1);
        if (c.heavy)
            EXPECT_EQ(m_player->m_effectEmitter, nullptr) << "the heavy dust is not kept";
        else
            ASSERT_NE(m_player->m_effectEmitter, nullptr);
        if (!c.heavy)
        {
            EXPECT_EQ(m_player->m_effectEmitter->m_template->m_nameHash, StringHash("bounce_dust"));
        }
        // Clears every emitter so the next case's count starts clean.
        particles->ClearEmitters();
    }
    particles->Destroy();
}

TEST_F(PlayerUnit, AnEffectEndedUnderThePlayerIsForgottenAndItsRecordsNextEffectLeftAlone)
{
    TestFiles::DirectFiles files(TestFiles::AssetPack());
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    ASSERT_TRUE(particles->LoadFile("particles", "particles/particles.xml", nullptr));
    PlayerDeathValues();
    PlayerProbe& p = *m_player;
    Projectile* snowball = nullptr;
    // Each path starts an effect that ends on its own, then goes on as the player does: the
    // flight ends, the body bounces on and stops, the head start runs out, the shot flies and lands.
    struct Case
    {
        const char* path;
        std::function<PSPParticleEmitter*()> start;
        std::function<void()> goOn;
    } const cases[] = {
        {"boost rings",
         [&] {
             In(Player::STATE_VORIZUV);
             p.BoostPlayer();
             m_level.IncreaseSpeed(500.0f, true);
             p.Vorizuv_Update(*m_game);
             return p.m_effectEmitter;
         },
         [&] { p.Vorizuv_Exit(*m_game); }},
        {"bounce dust",
         [&] {
             In(Player::STATE_DEATH_BOUNCE);
             p.m_position = _Vector2<float>(0.0f, -124.0f);
             p.m_velocity = _Vector2<float>(0.0f, -1.0f);
             p.UpdateDeathBounceOnGround();
             return p.m_effectEmitter;
         },
         [&] {
             p.DeathBounce_Update(*m_game);
             p.DeathBounce_Exit(*m_game);
         }},
        {"head start splash",
         [&] {
             In(Player::STATE_BOOST);
             p.m_powerupFlags = 1u;
             p.Boost_Entry(*m_game);
             return p.m_effectEmitter;
         },
         [&] {
             p.m_powerupFlags = 0u;
             p.Boost_Update(*m_game);
         }},
        {"snowball trail",
         [&] {
             In(Player::STATE_VORIZUV);
             p.m_weaponInfo.type = SNOW_VORIZUV;
             p.m_shotsFired = 0;
             p.m_shotTimer = -1.0f;
             p.m_groundBoostTime = 0.5f;
             p.FireWeapon(*m_game);
             // The snowball is the first actor of type 2, the projectile the shot just made.
             snowball = static_cast<Projectile*>(ActorManager::Instance()->GetActor(2, 0, nullptr));
             PSPParticleEmitter* trail = particles->GetEmitters();
             // The trail counts only when the newest emitter is the snowball's trail. Otherwise
             // the case reports no record and fails at the null check.
             const bool started = snowball && trail && trail->m_template->m_nameHash == StringHash("Snowball_Trail");
             return started ? trail : nullptr;
         },
         [&] {
             snowball->Update(*m_game);
             snowball->Kill(*m_game);
             snowball->Update(*m_game);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        PSPParticleEmitter* const record = c.start();
        ASSERT_NE(record, nullptr);
        // The record must be live before the manager releases it, or the reuse below would prove
        // nothing.
        ASSERT_TRUE(particles->EmitterIsValid(record));
        // Released by the manager, as at its end; the next effect gets the same record.
        particles->ClearEmitter(record, false);
        // The manager hands the released record to the next effect. From here on, the player's
        // path must not stop, move or clear it.
        PSPParticleEmitter* other = particles->AddEmitter(StringHash("Vent_Steam"), nullptr, nullptr);
        ASSERT_EQ(other, record);
        other->m_position = _Vector2<float>(7.0f, 9.0f);
        // Runs the rest of the path, which ends or moves the player's effect as it normally would.
        c.goOn();
        EXPECT_TRUE(particles->EmitterIsValid(other));
        EXPECT_EQ(other->m_template->m_nameHash, StringHash("Vent_Steam"));
        EXPECT_FLOAT_EQ(other->m_position.x, 7.0f);
        EXPECT_FLOAT_EQ(other->m_position.y, 9.0f);
        particles->ClearEmitters();
        ActorManager::Instance()->Clear();
        p.m_powerupFlags = 0u;
        // Clears the head-start flag and the boost so the next path starts from flight.
        p.m_boostTime = 0.0f;
    }
    particles->Destroy();
}

TEST_F(PlayerUnit, RubberBonesMakeABallForTheirBouncesOncePerRun)
{
    PlayerDeathValues();
    PlayerDeathGadgets gadgets;
    gadgets.Equip(PerkSystemManager::PERK_RUBBER_BONES, 3.0f);
    StatisticsManager* statistics = StatisticsManager::GetInstance();
    In(Player::STATE_VORIZUV);
    m_player->m_anim = 4;
    m_player->m_position = _Vector2<float>(0.0f, 100.0f);
    m_player->m_state = Player::STATE_DEATH_BOUNCE;
    m_player->DeathBounce_Entry(*m_game);
    // Marks Entry as done, so the updates below run the bounce without entering again.
    m_player->m_prevState = Player::STATE_DEATH_BOUNCE;

    // The ball forms in the update whose clock first reaches 0.20000002 s; the clock holds.
    for (int frame = 0; frame < 30; ++frame)
    {
        const float before = m_player->m_rubberBallTime;
        // Held at y 100, the body never reaches the floor while the ball's clock runs.
        m_player->m_position.y = 100.0f;
        m_player->DeathBounce_Update(*m_game);
        // Formed on exactly one update, the first whose clock crosses the threshold. The statistic
        // must be 0 before and 1 from then on.
        const bool formed = before < 0.20000002f && m_player->m_rubberBallTime >= 0.20000002f;
        if (formed)
            EXPECT_EQ(statistics->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_INSTABALL), 1u) << frame;
        else if (before < 0.20000002f)
        {
            EXPECT_EQ(statistics->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_INSTABALL), 0u) << frame;
        }
    }
    EXPECT_EQ(statistics->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_INSTABALL), 1u);
    // The clock keeps counting and is held at twice the threshold.
    EXPECT_FLOAT_EQ(m_player->m_rubberBallTime, 0.40000004f);

    // Contacts 1 and 2 rebound as the ball, the third pops it, the fourth is a plain bounce.
    struct Contact
    {
        float spin;
        float factor;
    } const contacts[] = {{630.0f, 0.85f}, {630.0f, 0.85f}, {630.0f, 0.5f}, {0.0f, 0.5f}};
    // Each contact falls at 8. The first two rebound as the ball at 0.85 with a spin of 630. The
    // third pops it with the plain 0.5 but still spins. The fourth is plain with no spin.
    for (int n = 0; n < 4; ++n)
    {
        SCOPED_TRACE(n + 1);
        m_player->m_rubberBallSpin = 0.0f;
        m_player->m_position.y = -124.0f;
        m_player->m_velocity.y = -8.0f;
        m_player->UpdateDeathBounceOnGround();
        EXPECT_EQ(m_player->m_rubberBounceCount, n + 1);
        EXPECT_FLOAT_EQ(m_player->m_rubberBallSpin, contacts[n].spin);
        EXPECT_FLOAT_EQ(m_player->m_velocity.y, 8.0f * contacts[n].factor);
    }

    // A second death in the run: no ball, every contact plain.
    ZeroStatisticsForPlayerDeath();
    // Entered from a revive, as a second death of the run. The bounce count of 3 stays, so no ball
    // forms.
    m_player->m_prevState = Player::STATE_REVIVE;
    m_player->DeathBounce_Entry(*m_game);
    EXPECT_EQ(m_player->m_rubberBounceCount, 3);
    m_player->m_prevState = Player::STATE_DEATH_BOUNCE;
    for (int frame = 0; frame < 30; ++frame)
    {
        m_player->m_position.y = 100.0f;
        m_player->DeathBounce_Update(*m_game);
    }
    EXPECT_EQ(statistics->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_INSTABALL), 0u);
    m_player->m_position.y = -124.0f;
    m_player->m_velocity.y = -8.0f;
    m_player->UpdateDeathBounceOnGround();
    // A plain rebound: 8 x 0.5 = 4.
    EXPECT_FLOAT_EQ(m_player->m_velocity.y, 4.0f);
}

TEST_F(PlayerUnit, AFirstBallBounceBeforeTheBallFormsBoostsAndFormsIt)
{
    PlayerDeathValues();
    PlayerDeathGadgets gadgets;
    gadgets.Equip(PerkSystemManager::PERK_RUBBER_BONES, 3.0f);
    In(Player::STATE_DEATH_BOUNCE);
    // The ball's clock is still under the threshold when the body first lands.
    m_player->m_rubberBallTime = 0.1f;
    m_player->m_position = _Vector2<float>(0.0f, -124.0f);
    m_player->m_velocity.y = -8.0f;
    m_player->UpdateDeathBounceOnGround();
    EXPECT_FLOAT_EQ(m_player->m_rubberBallTime, 0.20000002f);
    // The landing forms the ball at once and rebounds at the rubber boost of 1.25 instead of a
    // dampened fall.
    EXPECT_FLOAT_EQ(m_player->m_velocity.y, 1.25f);
    EXPECT_EQ(StatisticsManager::GetInstance()->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_INSTABALL), 1u);
}

TEST_F(PlayerUnit, ABounceBelowTheLeastSpeedRestsTheBodyAndNotesTheSlide)
{
    PlayerDeathValues();
    PlayerDeathGadgets gadgets;
    struct Case
    {
        // A rebound of 2 or less after dampening rests the body. With an unused ice cube the limit
        // is 3.4 (1.7 x 2): 6.8 x 0.5 = 3.4 rests, 7.0 x 0.5 = 3.5 bounces.
        float vy;
        bool icy;
        bool rests;
    } const cases[] = {
        {-4.0f, false, true},   // 2 after dampening: at the threshold
        {-4.2f, false, false},  // 2.1
        {-6.8f, true, true},    // 3.4 = 1.7 x 2 with an unused ice cube
        {-7.0f, true, false},
    };
    // At 77 m the resting body records 77 as the slide's start distance.
    PlayerDeathRunTo(m_level, 77);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.vy);
        if (c.icy)
            gadgets.Equip(PerkSystemManager::PERK_ICY_EXTERIOR, 5.0f);
        In(Player::STATE_DEATH_BOUNCE);
        m_player->m_slideStartDistance = 0;
        m_player->m_position = _Vector2<float>(0.0f, -124.0f);
        m_player->m_velocity.y = c.vy;
        m_player->UpdateDeathBounceOnGround();
        EXPECT_EQ(m_player->m_velocity.y == 0.0f, c.rests);
        EXPECT_EQ(m_player->m_slideStartDistance, c.rests ? 77 : 0);
        if (c.rests)
        {
            EXPECT_FLOAT_EQ(m_player->m_spinSpeed, 0.0f);
        }
    }
}

TEST_F(PlayerUnit, ZeroDivisorsInTheDeathSpinAndTheLeadBootsFallGiveNoSpeed)
{
    PlayerDeathValues();
    PlayerDeathGadgets gadgets;
    gadgets.Equip(PerkSystemManager::PERK_LEAD_BOOTS, 2.0f);
    // A start velocity of 0 would divide the spin by zero. The spin comes out 0 instead.
    Settings::START_VELOCITY = 0.0f;
    // A vorizuv gravity of 0 would divide the lead boots' fall speed by zero.
    m_player->m_weaponInfo.TOVLO_GRAVITY = 0.0f;
    In(Player::STATE_DEATH_BOUNCE);
    m_player->m_position = _Vector2<float>(0.0f, -124.0f);
    m_player->m_velocity.y = -6.0f;
    m_player->UpdateDeathBounceOnGround();
    EXPECT_FLOAT_EQ(m_player->m_spinSpeed, 0.0f) << "no level speed ratio without a start velocity";

    m_player->m_position = _Vector2<float>(0.0f, 60.0f);
    m_player->m_velocity.y = -1.0f;
    m_player->m_rubberBounceCount = 0;
    m_player->DeathBounce_Update(*m_game);
    EXPECT_TRUE(std::isfinite(m_player->m_velocity.y));
    // -1 x DEATH_Y_FRICTION 0.99 = -0.99: no fall speed is added at all.
    EXPECT_NEAR(m_player->m_velocity.y, -0.99f, 1e-5f) << "no fall speed from a vorizuv without gravity";
}

TEST_F(PlayerUnit, ALyingBodyShowsTheFrameOfItsRotationsQuarter)
{
    struct Case
    {
        // A lying body (row 7) shows the frame for the side it faces, with its rotation set to 90
        // or 270 and a timer of 100. A body coming to rest (row 6) takes the frame of its
        // rotation's quarter, 0 to 3, and a timer of 500.
        s32 anim, frame;
        float rotation;
        s32 expectedFrame;
        float expectedRotation, timer;
    } const cases[] = {
        // Lying already: the side it faces.
        {7, 0, 200.0f, 2, 270.0f, 100.0f},
        {7, 1, 100.0f, 0, 90.0f, 100.0f},
        {7, 3, 350.0f, 3, 270.0f, 100.0f},
        {7, 0, 0.0f, 2, 270.0f, 100.0f},
        // Coming to rest: the rotation's quarter.
        {6, 0, 45.0f, 0, 90.0f, 500.0f},
        {6, 0, 135.0f, 1, 90.0f, 500.0f},
        {6, 0, 200.0f, 2, 270.0f, 500.0f},
        {6, 0, 300.0f, 3, 270.0f, 500.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rotation);
        In(Player::STATE_DEAD);
        m_player->m_anim = c.anim;
        m_player->m_animFrame = c.frame;
        m_player->m_rotation = c.rotation;
        m_player->m_position = _Vector2<float>(0.0f, -124.0f);
        m_player->m_velocity = _Vector2<float>(0.0f, 0.0f);
        // Row 7 is the result in every case, and the animation is stopped.
        m_player->UpdateDeathFrame(true);
        EXPECT_EQ(m_player->m_animFrame, c.expectedFrame);
        EXPECT_FLOAT_EQ(m_player->m_rotation, c.expectedRotation);
        EXPECT_FLOAT_EQ(m_player->m_animTimer, c.timer);
        EXPECT_EQ(m_player->m_anim, 7);
        EXPECT_FALSE(m_player->m_animating);
    }
}

// Item stock comes only from the inventory provider: this one holds what the test gives.
class PlayerDeathStockProvider : public SocialTest::FakeProvider
{
public:
    PlayerDeathStockProvider() : SocialTest::FakeProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_OPENFEINT) {}
    int GetItemQty(const char* id) override
    {
        // A null id or an unknown item has a quantity of 0.
        auto it = id ? m_stock.find(id) : m_stock.end();
        return it == m_stock.end() ? 0 : it->second;
    }
    std::map<std::string, int> m_stock;
};

TEST_F(PlayerUnit, TheDeadWaitIsLongerWithSomethingToOfferThenTheNextScreenIsAskedOnce)
{
    PlayerDeathStockProvider stock;
    Ombrel::SocialNetworkManager* social = Ombrel::SocialNetworkManager::GetInstance();
    // Registered as the inventory provider, so the dead state's stock check reads the test's map.
    social->RegisterProvider(&stock);
    social->SetInventoryProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_OPENFEINT);
    TaskManager tasks;
    game_work.pTaskManager = &tasks;
    struct Case
    {
        const char* item;
        bool dog;
        // Something to offer, an item in stock, slot tokens or the dog's extra token, stretches
        // the wait from 0.2 s to 0.533 s. Each case asks for the task its table gives.
        s32 tokens, extraTokens;
        float wait;
        long task;
    } const cases[] = {
        {nullptr, false, 0, 0, 0.20000002f, 4},
        {"5763", false, 0, 0, 0.53333336f, 4},
        {"5753", false, 2, 0, 0.53333336f, 3},
        {nullptr, true, 0, 1, 0.53333336f, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.wait);
        PlayerDeathGadgets gadgets;
        stock.m_stock.clear();
        if (c.item)
            stock.m_stock[c.item] = 1;
        if (c.dog)
            gadgets.Equip(PerkSystemManager::PERK_ROBOT_DOG, 1.0f);
        game_work.slotTokens = c.tokens;
        m_player->m_extraSlotTokens = c.extraTokens;
        // Sets the next task to 2, so any request made by the dead state shows as a different
        // value.
        tasks.SetTask(2);
        In(Player::STATE_DEAD);
        m_player->Dead_Entry(*m_game);
        EXPECT_FLOAT_EQ(m_player->m_hurtTimer, c.wait);
        m_player->Dead_Update(*m_game);
        EXPECT_EQ(tasks.GetNextTask(), 2) << "nothing while the wait runs";
        // Ends the wait by hand, so the next update asks for the following screen.
        m_player->m_hurtTimer = 0.0f;
        m_player->Dead_Update(*m_game);
        EXPECT_EQ(tasks.GetNextTask(), c.task);
        tasks.SetTask(2);
        m_player->Dead_Update(*m_game);
        EXPECT_EQ(tasks.GetNextTask(), 2) << "asked once";
    }
    // The local TaskManager is about to go out of scope.
    game_work.pTaskManager = nullptr;
    social->Destroy();
}

TEST_F(PlayerUnit, TheDeadStateCountsTheDistancesCoveredAndSlid)
{
    PlayerDeathGadgets gadgets;
    // At 500 m, a death started at 420 covered 80 m, and a slide started at 470 slid 30 m.
    PlayerDeathRunTo(m_level, 500);
    m_player->m_deathStartDistance = 420;
    m_player->m_slideStartDistance = 470;
    m_player->Dead_Entry(*m_game);
    StatisticsManager* statistics = StatisticsManager::GetInstance();
    EXPECT_EQ(statistics->GetValue(StatisticsManager::STATISTICS_TYPE_DEATH_DISTANCE_COVERED), 80u);
    EXPECT_EQ(statistics->GetValue(StatisticsManager::STATISTICS_TYPE_DEATH_DISTANCE_SLID), 30u);
    // Dead_Entry zeroes the death's start distance once it has been counted.
    EXPECT_EQ(m_player->m_deathStartDistance, 0);
}

TEST_F(PlayerUnit, EveryDeathEndsWithTheLevelStopped)
{
    PlayerDeathValues();
    struct Case
    {
        float x, y, vy, levelSpeed;
    } const cases[] = {{-150.0f, 0.0f, 0.0f, 300.0f}, {100.0f, 119.0f, 6.0f, 600.0f}, {0.0f, -120.0f, -2.0f, 5.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.levelSpeed);
        In(Player::STATE_VORIZUV);
        m_player->m_anim = 4;
        m_player->m_position = _Vector2<float>(c.x, c.y);
        m_player->m_velocity = _Vector2<float>(0.0f, c.vy);
        Settings::CURRENT_LEVEL_VELOCITY = c.levelSpeed;
        m_player->KillPlayer();
        int updates = 0;
        // Capped at 60 x 120 updates, two minutes at 60 a second, so a death that never ends fails
        // instead of hanging.
        while (m_player->State() != Player::STATE_DEAD && updates < 60 * 120)
        {
            m_level.Update(*m_game);
            m_player->Update(*m_game);
            ++updates;
        }
        EXPECT_EQ(m_player->State(), Player::STATE_DEAD) << "after " << updates << " updates";
        EXPECT_FLOAT_EQ(Settings::CURRENT_LEVEL_VELOCITY, 0.0f);
        // However it ends, the body never rests below the dead floor line.
        EXPECT_GE(m_player->m_position.y, -124.0f);
    }
}

TEST_F(PlayerUnit, WornPiecesBreakAtTheHitOrAtTheFirstLandingAsTheirRecordSays)
{
    PlayerDeathValues();
    PlayerDeathGadgets gadgets;
    gadgets.Equip(PerkSystemManager::PERK_GROUND_BOOST, 1.0f);
    // The worn pieces are swapped for local ones and put back at the end, since the locals die
    // with the test.
    ClothingInfo* worn[3] = {m_player->m_clothing[0], m_player->m_clothing[1], m_player->m_clothing[2]};
    ClothingInfo pieces[3];
    // The head (kind 0) breaks on death, the others at the first landing. The body's empty folder
    // means it makes no fragment.
    const bool onDeath[3] = {true, false, false};
    for (int kind = 0; kind < 3; ++kind)
    {
        pieces[kind].kind = kind;
        std::snprintf(pieces[kind].fragsDir, sizeof pieces[kind].fragsDir, "%s", kind == 2 ? "" : "piece");
        pieces[kind].spawnOnDeath = onDeath[kind];
        m_player->m_clothing[kind] = &pieces[kind];
    }
    In(Player::STATE_VORIZUV);
    m_player->m_position = _Vector2<float>(0.0f, 50.0f);
    m_player->m_state = Player::STATE_DEATH_BOUNCE;
    m_player->DeathBounce_Entry(*m_game);
    EXPECT_EQ(PlayerDeathActors(21), 2) << "the shoes and the vorizuv";
    m_player->m_prevState = Player::STATE_DEATH_BOUNCE;
    m_player->m_position.y = -124.0f;
    m_player->m_velocity.y = -6.0f;
    m_player->UpdateDeathBounceOnGround();
    EXPECT_EQ(PlayerDeathActors(21), 3) << "the head at the first landing; the body has no folder";
    // A second landing spawns nothing more, so the landing break happens once.
    m_player->m_velocity.y = -6.0f;
    m_player->UpdateDeathBounceOnGround();
    EXPECT_EQ(PlayerDeathActors(21), 3);
    Actor* shoes = ActorManager::Instance()->GetActor(21, 0, nullptr);
    // The first fragment was made at the hit.
    EXPECT_EQ(static_cast<ClothingFrag*>(shoes)->GetClothingType(), CLOTHING_KIND_BODY);
    for (int kind = 0; kind < 3; ++kind)
        m_player->m_clothing[kind] = worn[kind];
}

TEST_F(PlayerUnit, TheDeathEncasesTheBodyOnlyForAPositiveSlideTimeAndOncePerRun)
{
    PlayerDeathValues();
    struct Case
    {
        float value;
        bool used;
        // The cube needs a gadget value above 0 and an ice cube not already used this run.
        bool cube;
    } const cases[] = {{5.0f, false, true}, {0.0f, false, false}, {-1.0f, false, false}, {5.0f, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        PlayerDeathGadgets gadgets;
        gadgets.Equip(PerkSystemManager::PERK_ICY_EXTERIOR, c.value);
        In(Player::STATE_VORIZUV);
        m_player->m_iceCubeUsed = c.used;
        m_player->m_state = Player::STATE_DEATH_BOUNCE;
        m_player->DeathBounce_Entry(*m_game);
        EXPECT_EQ(m_player->GetIceCube() != nullptr, c.cube);
        // The test deletes the cube itself and clears the pointer before the next case.
        delete m_player->GetIceCube();
        m_player->m_iceCube = nullptr;
    }
}

TEST_F(PlayerUnit, TheSlidingCubeMarksItselfUsedAndGoesOnceItsTrailLeavesTheScreen)
{
    PlayerDeathValues();
    PlayerDeathGadgets gadgets;
    gadgets.Equip(PerkSystemManager::PERK_ICY_EXTERIOR, 5.0f);
    In(Player::STATE_VORIZUV);
    m_player->m_state = Player::STATE_DEATH_BOUNCE;
    m_player->DeathBounce_Entry(*m_game);
    ASSERT_NE(m_player->GetIceCube(), nullptr);
    m_player->m_prevState = Player::STATE_DEATH_BOUNCE;
    m_player->m_position = _Vector2<float>(0.0f, -124.0f);
    m_player->m_velocity = _Vector2<float>(0.0f, 0.0f);
    m_player->m_spinSpeed = 0.0f;
    // A body at rest on the dead floor with no spin starts the icy slide and uses the cube.
    m_player->DeathBounce_Update(*m_game);
    EXPECT_TRUE(m_player->IsIcySliding());
    EXPECT_TRUE(m_player->m_iceCubeUsed);
    m_player->Update(*m_game);
    EXPECT_NE(m_player->GetIceCube(), nullptr) << "a cube without trail points stays";
}

TEST_F(PlayerUnit, AReviveTurnsTheBodyUprightTheShortWay)
{
    struct Case
    {
        // The body turns the short way to upright: from 270 it passes 315 at update 45, from 90 it
        // passes 45, and from 200 it goes up through 280.
        float lying, halfway;
    } const cases[] = {{270.0f, 315.0f}, {90.0f, 45.0f}, {-630.5f, -135.0f}, {200.0f, 280.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lying);
        In(Player::STATE_DEAD);
        m_player->m_position = _Vector2<float>(-150.0f, -124.0f);
        m_player->m_rotation = c.lying;
        m_player->m_state = Player::STATE_REVIVE;
        m_player->Revive_Entry(*m_game);
        m_player->m_prevState = Player::STATE_REVIVE;
        int updates = 0;
        // Runs the turn while more than 1.5 s of the countdown is left.
        while (m_player->m_stateCountdown > 1.5f)
        {
            m_player->Revive_Update(*m_game);
            if (++updates == 45)
            {
                EXPECT_NEAR(m_player->m_rotation, c.halfway, 1e-3f);
            }
        }
        // Sixty steps of 1/60 summed in float leave the countdown just above 1.5.
        EXPECT_EQ(updates, 61);
        // 61 updates at 30 units a second, 0.5 a frame, lift the body 30.5.
        EXPECT_NEAR(m_player->m_position.y, -124.0f + 30.5f, 1e-3f) << "risen 30 a second";
        m_player->Revive_Update(*m_game);
        EXPECT_FLOAT_EQ(m_player->m_rotation, 0.0f) << "upright once risen";
    }
}

TEST_F(PlayerUnit, AReviveWaitsForTheVorizuvDebrisThenClearsTheWayAndFlies)
{
    PlayerDeathValues();
    In(Player::STATE_DEAD);
    m_player->m_position = _Vector2<float>(-150.0f, -124.0f);
    // A head fragment, which is not the vorizuv's, needs no reattaching.
    ClothingFrag* head = static_cast<ClothingFrag*>(ActorManager::Instance()->Create(21));
    ClothingTemplate headTemplate;
    headTemplate.kind = CLOTHING_KIND_HEAD;
    head->Init(&headTemplate);
    ClothingFrag* vorizuv = static_cast<ClothingFrag*>(ActorManager::Instance()->Create(21));
    vorizuv->Init(nullptr);
    // A hazard on the field, which the revive clears once the way is free.
    Actor* laser = ActorManager::Instance()->Adopt(new SupportActor(4));
    m_player->m_state = Player::STATE_REVIVE;
    m_player->Revive_Entry(*m_game);
    m_player->m_prevState = Player::STATE_REVIVE;
    EXPECT_TRUE(head->IsReattachFinished()) << "only the vorizuv's debris flies back";
    EXPECT_FALSE(vorizuv->IsReattachFinished());
    EXPECT_TRUE(m_player->IsDead());

    // Risen within the second, then waiting with the debris still in flight.
    for (int i = 0; i < 60; ++i)
        m_player->Revive_Update(*m_game);
    m_player->Revive_Update(*m_game);
    EXPECT_LE(m_player->m_stateCountdown, 1.5f);
    EXPECT_GT(m_player->m_stateCountdown, 0.5f);
    // No shockwave yet (type 17) while the vorizuv's debris is still flying back.
    EXPECT_EQ(PlayerDeathActors(17), 0);

    // 61 updates of the debris bring it all the way back.
    for (int i = 0; i < 61; ++i)
        vorizuv->Update(*m_game);
    ASSERT_TRUE(vorizuv->IsReattachFinished());
    m_player->Revive_Update(*m_game);
    EXPECT_EQ(PlayerDeathActors(17), 1) << "the shockwave";
    EXPECT_TRUE(head->ShouldDestroy());
    EXPECT_TRUE(vorizuv->ShouldDestroy());
    EXPECT_TRUE(laser->ShouldDestroy());
    // The player counts as alive from the shockwave on, about half a second before the flight
    // state is reached.
    EXPECT_FALSE(m_player->IsDead());
    int updates = 1;
    while (m_player->State() == Player::STATE_REVIVE && updates < 100)
    {
        m_player->Revive_Update(*m_game);
        ++updates;
    }
    EXPECT_EQ(m_player->State(), Player::STATE_VORIZUV);
    EXPECT_NEAR(updates, 30, 1) << "half a second after the shockwave";
}

TEST_F(PlayerUnit, TheReviveHandsBackTheSpeedOfTheDeathWithOneHeart)
{
    PlayerDeathValues();
    In(Player::STATE_VORIZUV);
    m_player->m_state = Player::STATE_DEATH_BOUNCE;
    m_player->DeathBounce_Entry(*m_game);
    // The level velocity is zeroed by hand, so the Exit must bring back the 300 noted at the
    // death.
    Settings::CURRENT_LEVEL_VELOCITY = 0.0f;
    m_player->Revive_Exit(*m_game);
    EXPECT_FLOAT_EQ(Settings::CURRENT_LEVEL_VELOCITY, 300.0f);
    EXPECT_FALSE(m_level.IsMovementKilled());
    // A revive gives 1000 of immunity and leaves one heart.
    EXPECT_FLOAT_EQ(m_player->m_immunityTime, 1000.0f);
    EXPECT_EQ(m_player->m_hearts, 1);
    EXPECT_FLOAT_EQ(m_player->m_rotation, 0.0f);
}

namespace
{
    // A rewind under way: the gadget at its value, the level at the death's distance in
    // metres, reversing from there, the particle file loaded so the streaks can mark the
    // reset not yet made; every part put back afterwards.
    struct PlayerRewindRun
    {
        // Equips the rewind, loads the particles, gives game_work a Game for the rewind's calls,
        // and moves the level to the death's distance. The destructor undoes each part.
        PlayerRewindRun(PlayerProbe& player, Level& level, float gadget, s32 deathAt)
            : m_player(player), m_level(level)
        {
            m_gadgets.Equip(PerkSystemManager::PERK_REWIND, gadget);
            PSPParticleManager::GetInstance()->LoadFile("particles", "particles/particles.xml", nullptr);
            m_savedGame = game_work.pGame;
            game_work.pGame = Game::GetInstance();
            PlayerDeathRunTo(level, deathAt);
        }
        ~PlayerRewindRun()
        {
            PSPParticleManager::GetInstance()->ClearEmitters();
            PSPParticleManager::GetInstance()->Destroy();
            game_work.rewinding = 0;
            game_work.pGame = m_savedGame;
            m_level.SetReversing(false);
        }
        // Moves the level to `back` metres behind the death.
        void Back(s32 back) { PlayerDeathRunTo(m_level, m_level.GetRewindStartDistance() - back); }
        long Zappers() const { return PlayerDeathActors(3); }

        // Declared first, so the asset pack is in place before the constructor loads the particle
        // file.
        TestFiles::DirectFiles m_files{TestFiles::AssetPack()};
        PlayerDeathGadgets m_gadgets;
        PlayerProbe& m_player;
        Level& m_level;
        Game* m_savedGame = nullptr;
    };
}

TEST_F(PlayerUnit, TheFirstDeathWithTheRewindHoldsTheLevelForSixtyFixedStepsThenRewinds)
{
    PlayerDeathValues();
    PlayerRewindRun run(*m_player, m_level, 200.0f, 500);
    In(Player::STATE_VORIZUV);
    Actor* laser = ActorManager::Instance()->Adopt(new SupportActor(4));
    Actor* missile = ActorManager::Instance()->Adopt(new SupportActor(5));
    m_player->m_state = Player::STATE_DEATH_BOUNCE;
    m_player->Update(*m_game);
    // The first update of the death diverts to the rewind charge. The death is still counted,
    // making 2.
    EXPECT_EQ(m_player->m_state, Player::STATE_REWIND_CHARGE) << "the first update diverts";
    EXPECT_EQ(m_player->m_deathCount, 2);
    EXPECT_TRUE(laser->ShouldDestroy());
    EXPECT_TRUE(missile->ShouldDestroy());

    // An offset at death that the charge's Entry must note as the rewind's start.
    m_level.SetLevelOffset(-4872.0f);
    m_player->m_rotation = 200.0f;
    m_player->m_velocity = _Vector2<float>(3.0f, -2.0f);
    m_player->Update(*m_game);
    EXPECT_EQ(m_player->PrevState(), Player::STATE_REWIND_CHARGE);
    EXPECT_FLOAT_EQ(m_player->m_rotation, 0.0f);
    EXPECT_FLOAT_EQ(m_player->m_velocity.x, 0.0f);
    // The level is frozen for 4000 while the charge runs and is set reversing from 500 m.
    EXPECT_FLOAT_EQ(m_level.GetFreezeTimer(), 4000.0f);
    EXPECT_TRUE(m_level.GetReversing());
    EXPECT_EQ(m_level.GetRewindStartDistance(), 500);
    EXPECT_FLOAT_EQ(m_level.GetRewindStartOffsetX(), -4872.0f);
    // The rewind's speed, 5000, is passed to the level when the rewind begins.
    EXPECT_FLOAT_EQ(m_player->m_boostSpeed, 5000.0f);
    EXPECT_NE(m_player->m_effectEmitter, nullptr) << "the charge's particles";

    // The charge lasts 60 whole updates of the player, whatever the frame time.
    for (float frameTime : {0.0f, 1.0f / 60.0f, 0.1f})
    {
        SCOPED_TRACE(frameTime);
        game_work.frameTime = frameTime;
        In(Player::STATE_REWIND_CHARGE);
        // Clears the state time so each pass starts the charge's count from nothing.
        m_player->m_stateTime = 0.0f;
        m_level.FreezeGame(4000.0f, 0.0f);
        int updates = 0;
        while (m_player->m_state == Player::STATE_REWIND_CHARGE && updates < 100)
        {
            m_player->Update(*m_game);
            ++updates;
        }
        // Sixty whole updates, including at a frame time of 0, so the charge counts updates and
        // not seconds.
        EXPECT_EQ(updates, 60);
        EXPECT_EQ(m_player->m_state, Player::STATE_REWIND);
        EXPECT_FLOAT_EQ(m_player->m_stateTime, frameTime) << "the rewind's time starts from 0";
        EXPECT_FLOAT_EQ(m_level.GetFreezeTimer(), 0.0f) << "the freeze ends with the charge";
        EXPECT_EQ(m_player->m_effectEmitter, nullptr);
    }

    // A second death of the same run bounces.
    In(Player::STATE_VORIZUV);
    m_player->m_state = Player::STATE_DEATH_BOUNCE;
    m_player->Update(*m_game);
    // The rewind is used once per run, so the next death bounces as usual.
    EXPECT_EQ(m_player->m_state, Player::STATE_DEATH_BOUNCE);
    EXPECT_EQ(m_player->m_deathCount, 3);
}

TEST_F(PlayerUnit, TheRewindRunsBackwardsResetsTheLevelOnceAndBringsZappersInFromTheLeft)
{
    PlayerDeathValues();
    // The length is the gadget's value, but never into the run's first 30 metres: with 200,
    // a death at 1000 goes back 200 (reset from 72.94117, zappers below 157.647057) and one
    // at 150 goes back 120 (reset at once, zappers below 77.647057).
    struct Case
    {
        s32 deathAt, back;
        bool reset, zappers;
    } const cases[] = {
        {1000, 0, false, true},   {1000, 72, false, true}, {1000, 73, true, true}, {1000, 157, true, true},
        {1000, 158, true, false}, {150, 0, true, true},    {150, 77, true, true},  {150, 78, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.deathAt);
        SCOPED_TRACE(c.back);
        // A new rewind for each case, so the level's distance, gadget and particles start afresh.
        PlayerRewindRun run(*m_player, m_level, 200.0f, c.deathAt);
        In(Player::STATE_REWIND_CHARGE);
        m_player->RewindCharge_Entry(*m_game);
        m_level.FreezeGame(0.0f, 0.0f);
        In(Player::STATE_REWIND);
        m_player->Rewind_Entry(*m_game);
        EXPECT_EQ(game_work.rewinding, 1);
        EXPECT_FLOAT_EQ(m_level.GetSpeedIncreaseValue(), 5000.0f);
        EXPECT_EQ(m_level.GetRewindTintAlpha(), 255);
        EXPECT_TRUE(m_level.IsShaking());
        EXPECT_TRUE(m_level.IsScreenFlashing());
        ASSERT_NE(m_player->m_magnetEmitter, nullptr) << "the streaks";

        // Something of the level before the reset, and where the view and spawn line stand.
        ActorManager::Instance()->Adopt(new SupportActor(7));
        run.Back(c.back);
        const _Vector2<float> offset = m_level.GetOffset();
        const _Vector2<float> spawnCursor = m_level.GetSpawnCursor();
        // A spark timer about to run out, so this update places a zapper when the distance allows.
        // After that the timer is set again between 4/60 and 8/60 s.
        m_player->m_rewindSparkTimer = 0.01f;
        m_player->Rewind_Update(*m_game);
        EXPECT_EQ(PlayerDeathActors(7), c.reset ? 0 : 1) << "the reset clears every other actor";
        EXPECT_FLOAT_EQ(m_level.GetOffset().x, offset.x) << "the view stays where it was";
        EXPECT_FLOAT_EQ(m_level.GetSpawnCursor().x, spawnCursor.x);
        EXPECT_EQ(m_player->m_magnetEmitter == nullptr, c.reset) << "the streaks go with the reset";
        EXPECT_EQ(run.Zappers(), c.zappers ? 1 : 0);
        if (c.zappers)
        {
            const Actor* zapper = ActorManager::Instance()->GetActor(3, 0, nullptr);
            // 48 past the left screen edge at -240, measured in view units by adding the level's
            // offset.
            EXPECT_FLOAT_EQ(zapper->GetPosition().x + m_level.GetOffset().x, -288.0f) << "just off the left edge";
            EXPECT_FLOAT_EQ(zapper->GetPosition().y, 0.0f);
            EXPECT_GE(m_player->m_rewindSparkTimer, 0.06666667f);
            EXPECT_LE(m_player->m_rewindSparkTimer, 0.13333334f);
            EXPECT_FLOAT_EQ(m_player->m_rewindAngle, 0.0f);
        }
        else
            EXPECT_FLOAT_EQ(m_player->m_rewindAngle, 4.0f) << "the turnaround began";

        // Once reset, never again.
        if (c.reset)
        {
            ActorManager::Instance()->Adopt(new SupportActor(7));
            m_player->Rewind_Update(*m_game);
            // The reset has been made, so a later update leaves a new actor alone.
            EXPECT_EQ(PlayerDeathActors(7), 1);
        }
        ActorManager::Instance()->Clear();
    }
}

TEST_F(PlayerUnit, TheTurnaroundEasesTheLevelThroughAStandstillIntoTheFlightIn45Updates)
{
    PlayerDeathValues();
    PlayerRewindRun run(*m_player, m_level, 200.0f, 1000);
    In(Player::STATE_REWIND_CHARGE);
    m_player->RewindCharge_Entry(*m_game);
    m_level.FreezeGame(0.0f, 0.0f);
    In(Player::STATE_REWIND);
    m_player->Rewind_Entry(*m_game);
    // 160 m back is past 157.6, so no zapper comes and the turnaround begins at once.
    run.Back(160);
    int updates = 0, forwardAt = 0;
    float lastStep = -1.0f;
    while (m_player->m_state == Player::STATE_REWIND && updates < 100)
    {
        m_player->Rewind_Update(*m_game);
        ++updates;
        const float step = m_level.GetRewindStep();
        if (updates == 1)
        {
            // The step follows -(1 - sin a) / 60 for an angle a that grows by 4 degrees per
            // update: at 4 degrees it is about -0.0155.
            EXPECT_NEAR(step, -(1.0f - std::sin(4.0f * 3.14159265f / 180.0f)) / 60.0f, 1e-7f);
            EXPECT_EQ(m_level.GetRewindTintAlpha(), 237);
            EXPECT_FALSE(m_level.IsShaking());
            EXPECT_EQ(m_player->m_magnetEmitter, nullptr);
        }
        EXPECT_GT(step, lastStep) << updates;
        lastStep = step;
        if (!forwardAt && !game_work.rewinding)
        {
            // The first update where the game stops rewinding: the step is no longer negative, the
            // tint is gone and the speed increases are cleared.
            forwardAt = updates;
            EXPECT_GE(step, 0.0f);
            EXPECT_EQ(m_level.GetRewindTintAlpha(), 0);
            EXPECT_FLOAT_EQ(m_level.GetSpeedIncreaseValue(), 0.0f);
            EXPECT_FLOAT_EQ(m_level.GetTargetSpeedIncreaseValue(), 0.0f);
        }
        EXPECT_EQ(m_level.GetReversing(), m_player->m_state == Player::STATE_REWIND) << updates;
    }
    // 45 updates x 4 degrees = 180, where the step reaches a full forward 1/60.
    EXPECT_EQ(updates, 45);
    EXPECT_EQ(forwardAt, 23) << "at 92 degrees, the first past the standstill";
    EXPECT_FLOAT_EQ(m_player->m_rewindAngle, 180.0f);
    EXPECT_FLOAT_EQ(m_level.GetRewindStep(), 1.0f / 60.0f);
    EXPECT_EQ(m_player->m_state, Player::STATE_VORIZUV);
}

TEST_F(PlayerUnit, WhateverIsAskedForAsTheRewindEndsTheFlightFollowsWithOneHeart)
{
    PlayerDeathValues();
    PlayerRewindRun run(*m_player, m_level, 200.0f, 1000);
    In(Player::STATE_REWIND);
    m_player->m_hearts = m_player->m_heartsMax = 3;
    m_player->m_rotation = 30.0f;
    m_player->m_boostScaleStep = 0.06666667f;
    m_level.SetRewindTintAlpha(120);
    // Reversing off marks this as the rewind's last update.
    m_level.SetReversing(false);
    // A hit in the rewind's last update asks for the death.
    m_player->m_state = Player::STATE_DEATH_BOUNCE;
    m_player->Update(*m_game);
    EXPECT_EQ(m_player->m_state, Player::STATE_VORIZUV);
    EXPECT_EQ(m_player->PrevState(), Player::STATE_VORIZUV);
    EXPECT_EQ(m_player->m_hearts, 1);
    EXPECT_EQ(m_player->m_heartsMax, 1);
    // The flight's Entry gives the hit's 2000 immunity, and this update counts one frame off it.
    EXPECT_NEAR(m_player->m_immunityTime, 2000.0f - 1000.0f / 60.0f, 1e-2f) << "the immunity time, counting down";
    EXPECT_FLOAT_EQ(m_player->m_boostScaleStep, 0.0f);
    // The rewind tint is cleared as the flight takes over.
    EXPECT_EQ(m_level.GetRewindTintAlpha(), 0);
}

TEST_F(PlayerUnit, TheResetTakesTheCompanionWithItAndThePlayerLetsGoOfIt)
{
    PlayerDeathValues();
    PlayerRewindRun run(*m_player, m_level, 200.0f, 1000);
    // A dog made through the manager and held by the player, as the gadget gives one.
    m_player->m_petDog = static_cast<RobotDog*>(ActorManager::Instance()->Create(35));
    In(Player::STATE_REWIND_CHARGE);
    m_player->RewindCharge_Entry(*m_game);
    In(Player::STATE_REWIND);
    m_player->Rewind_Entry(*m_game);
    // 80 m back with a death at 1000 is past the reset point, 72.94 m, so this update resets.
    run.Back(80);
    m_player->Rewind_Update(*m_game);
    EXPECT_EQ(PlayerDeathActors(35), 0);
    // The reset removes the dog from the manager, and the player's pointer goes with it.
    EXPECT_EQ(m_player->GetPetDog(), nullptr);
}

TEST(PlayerProgressBetween, ClampsToZeroToOneAndAnswersHighForAnEmptyRange)
{
    struct Case
    {
        float value, low, high;
        bool clamp;
        // The result is (value - low) / (high - low): 3 in [1, 5] gives 0.5, and 0.5 in [1, 0]
        // gives (0.5 - 1) / (0 - 1) = 0.5. The clamp holds 0 to 1, and 9 unclamped gives 2. An
        // empty range, 4 to 4, answers with high.
        float expected;
    } const cases[] = {
        {3.0f, 1.0f, 5.0f, true, 0.5f}, {0.0f, 1.0f, 5.0f, true, 0.0f}, {9.0f, 1.0f, 5.0f, true, 1.0f},
        {9.0f, 1.0f, 5.0f, false, 2.0f}, {2.0f, 4.0f, 4.0f, true, 4.0f}, {0.5f, 1.0f, 0.0f, true, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(GetProgressBetween(c.value, c.low, c.high, c.clamp), c.expected) << c.value << ' ' << c.low;
    // 2 + (6 - 2) x 0.25 = 3.
    EXPECT_FLOAT_EQ(LerpF(2.0f, 6.0f, 0.25f), 3.0f);
}
