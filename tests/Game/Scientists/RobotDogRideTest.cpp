// The robot dog riding along: the teleport request and the vanishing and reappearing, the
// mini bird's flaps, drift and ceiling, the golden bird's effects, the boarding arc and the
// seat, the mech rocket's animation, and the accessories taken off screen or at the end of an
// assembly and dropped with a quiet wreck.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/App/Settings.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/Types/AsciiString.h"
#include "tests/Game/Scientists/RobotDogRideSupport.h"

namespace
{
    // Wraps the name in an AsciiString so that the sprite compares animations by name, which lets
    // each assertion pass a plain literal.
    bool RideTestPlaying(SpriteFile& sprite, const char* name)
    {
        return sprite.IsPlayingAnim(Ombrel::AsciiString(name));
    }

    // Adds nothing to DogRide. The tests get a fixture name of their own while keeping its setup
    // and teardown.
    class DogRideTest : public DogRide
    {
    };
}

TEST_F(DogRideTest, ATeleportWithin80OrDuringATeleportIsIgnoredAndALaterOneReplacesTheTarget)
{
    m_level.SetOffset(_Vector2<float>(40.0f, 5.0f));
    // The dog stands at screen (40, -123).
    struct Case
    {
        _Vector2<float> target;
        s32 nextState;
        bool taken;
    } const cases[] = {
        {{120.0f, -123.0f}, RobotDog::STATE_NONE, false},
        {{40.0f, -43.0f}, RobotDog::STATE_NONE, false},
        {{120.5f, -123.0f}, RobotDog::STATE_NONE, true},
        {{300.0f, 100.0f}, RobotDog::STATE_TELEPORT, false},
    };
    // Each case starts from a zeroed timer and target, so a refused request leaves both at zero
    // and a taken one arms 0.15 s. Measured from screen (40, -123), a target 80 away in x or in y
    // is refused and one 80.5 away is taken, so the limit includes 80. A pending STATE_TELEPORT
    // refuses even a target far away.
    for (const Case& c : cases)
    {
        // The trace is the case's index in the table, so a failure names its row.
        SCOPED_TRACE(&c - cases);
        m_dog->m_teleportTimer = 0.0f;
        m_dog->m_teleportTarget = _Vector2<float>(0.0f, 0.0f);
        m_dog->m_nextState = c.nextState;
        m_dog->Teleport(c.target);
        EXPECT_FLOAT_EQ(m_dog->m_teleportTimer, c.taken ? 0.15f : 0.0f);
        EXPECT_EQ(m_dog->m_teleportTarget, c.taken ? c.target : _Vector2<float>(0.0f, 0.0f));
    }

    // A second request during the delay restarts it; the frame asks for the Teleport state
    // once 0.15 s have run out.
    m_dog->In(RobotDog::STATE_NONE);
    // Two frames run down part of the first delay, so the check below can only pass if the second
    // request restarts the timer at the full 0.15.
    m_dog->Teleport(_Vector2<float>(300.0f, 0.0f));
    Frame();
    Frame();
    m_dog->Teleport(_Vector2<float>(-200.0f, 50.0f));
    EXPECT_FLOAT_EQ(m_dog->m_teleportTimer, 0.15f);
    EXPECT_EQ(m_dog->m_teleportTarget, _Vector2<float>(-200.0f, 50.0f));
    // Counts the frames until the request appears. The cap of 20 ends the loop if it never does.
    // Nine or ten frames are allowed, so the rounding of the last step can land the crossing a
    // frame late.
    int frames = 0;
    while (m_dog->m_nextState != RobotDog::STATE_TELEPORT && frames < 20)
    {
        Frame();
        ++frames;
    }
    EXPECT_GE(frames, 9);
    EXPECT_LE(frames, 10);
}

TEST_F(DogRideTest, OnTheTeleporterTheDogVanishesReappearsAtTheTargetAndFallsFromThere)
{
    Ride("Teleporter");
    m_level.SetOffset(_Vector2<float>(40.0f, 5.0f));
    m_dog->Teleport(_Vector2<float>(200.0f, 50.0f));
    // The request becomes the current state only through a frame's switch. The guard caps the wait
    // at 30 frames, and the assertion below reports a timeout.
    int guard = 0;
    while (m_dog->m_state != RobotDog::STATE_TELEPORT && ++guard < 30)
        Frame();
    ASSERT_EQ(m_dog->m_state, RobotDog::STATE_TELEPORT);
    EXPECT_TRUE(m_dog->m_hasHelmet);
    // The vehicle is not golden, so the helmet is the normal one.
    ASSERT_EQ(m_dog->m_helmetSprite, &RobotDog::m_teleportHelmetNormal);
    EXPECT_TRUE(RideTestPlaying(*m_dog->m_helmetSprite, "teleport_out"));
    EXPECT_TRUE(RideTestPlaying(RobotDog::m_sprite, "teleport_out"));

    // It stays while it vanishes, then stands at the target's level position.
    const _Vector2<float> from = m_dog->GetPosition();
    guard = 0;
    while (m_dog->GetPosition() == from && ++guard < 120)
        Frame();
    // The target was given in screen terms. Taking away the offset (40, 5) from (200, 50) gives
    // the level position (160, 45).
    EXPECT_EQ(m_dog->GetPosition(), _Vector2<float>(160.0f, 45.0f));
    // Velocity is zeroed on arrival, so the dog does not carry any motion through the jump.
    EXPECT_EQ(m_dog->m_velocity, _Vector2<float>(0.0f, 0.0f));
    EXPECT_TRUE(RideTestPlaying(*m_dog->m_helmetSprite, "teleport_in"));
    EXPECT_TRUE(RideTestPlaying(RobotDog::m_sprite, "teleport_in"));
    EXPECT_EQ(m_dog->m_nextState, RobotDog::STATE_TELEPORT);

    // Arrived: helmet back to idle, and the dog falls from there with a tenth of the tilt.
    guard = 0;
    // The teleport stays requested while the in animation plays. It ends by asking for a jump
    // marked as a teleport jump.
    while (m_dog->m_nextState == RobotDog::STATE_TELEPORT && ++guard < 120)
        Frame();
    EXPECT_EQ(m_dog->m_nextState, RobotDog::STATE_JUMP);
    EXPECT_TRUE(m_dog->m_teleportJump);
    EXPECT_TRUE(m_dog->m_visible);
    EXPECT_TRUE(RideTestPlaying(*m_dog->m_helmetSprite, "idle"));
    // One more frame is needed before the jump state is entered and its fall animation plays.
    Frame();
    EXPECT_TRUE(RideTestPlaying(RobotDog::m_sprite, "jumpFall"));
}

TEST_F(DogRideTest, WithoutAHelmetTheTeleportEndsInItsFirstFrameWhereTheDogIs)
{
    // No vehicle is ridden here, so the dog has no helmet. Entering and ticking the state once
    // ends it, and the target (300, 0) is never used.
    m_dog->SetPosition(_Vector2<float>(10.0f, -100.0f));
    m_dog->m_teleportTarget = _Vector2<float>(300.0f, 0.0f);
    m_dog->Enter(RobotDog::STATE_TELEPORT);
    m_dog->Tick(RobotDog::STATE_TELEPORT);
    EXPECT_EQ(m_dog->m_nextState, RobotDog::STATE_JUMP);
    EXPECT_EQ(m_dog->GetPosition(), _Vector2<float>(10.0f, -100.0f));
    EXPECT_TRUE(m_dog->m_teleportJump);
}

TEST_F(DogRideTest, TheMiniBirdFlapsOnlyBelowItsHoverAndNotTooSoonAndNeverFasterThan7)
{
    Ride("Bird");
    m_dog->Enter(RobotDog::STATE_VEHICLE_BIRD);
    // The vehicle is not golden, so entering picks the plain bird sprite, starts it on animation 0
    // and records the current y as the ground.
    ASSERT_EQ(m_dog->m_birdSprite, &RobotDog::m_birdSprFile);
    EXPECT_EQ(m_dog->m_birdSprite->GetAnimationIdx(), 0);
    EXPECT_EQ(m_dog->m_groundY, -128.0f);
    // Hover height 0 (the wobble at its zero), the drift target where the dog is.
    m_dog->m_targetPos = _Vector2<float>(0.0f, 0.0f);
    m_dog->m_flightHeight = 10.0f;
    m_dog->m_flightPhase = 90.0f;
    struct Case
    {
        float y, timer, vy;
        float vyAfter;
        bool flaps;
    } const cases[] = {
        {-5.0f, 0.0f, -1.0f, 3.0f, true},
        {-5.0f, 0.0f, 0.0f, 4.0f, true},
        {-5.0f, 0.0f, 2.0f, 2.3f, true},
        {-5.0f, 0.0f, 6.5f, 7.0f, true},
        {-5.0f, 0.0f, 7.0f, 7.0f, true},
        {-5.0f, 0.01f, -1.0f, 3.0f, true},
        {5.0f, 0.0f, -1.0f, -1.0f, false},
        {-5.0f, 0.05f, -1.0f, -1.0f, false},
    };
    // The flapping cases sit 5 below the hover height and the resting one 5 above it. A timer of
    // 0.01 still lets a flap through, while 0.05 holds it back. The expected speeds pin the flap's
    // rule at these points, and both 6.5 and 7 end at the cap of 7.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        m_dog->SetPosition(_Vector2<float>(0.0f, c.y));
        m_dog->m_flapTimer = c.timer;
        m_dog->m_velocity = _Vector2<float>(0.0f, c.vy);
        // Resets the bird to animation 0, so animation 1 afterwards can only come from this call's
        // flap.
        m_dog->m_birdSprite->PlayAnim(0, 0);
        m_dog->UpdateFlap();
        EXPECT_FLOAT_EQ(m_dog->m_velocity.y, c.vyAfter);
        EXPECT_EQ(m_dog->m_birdSprite->GetAnimationIdx(), c.flaps ? 1 : 0);
        if (c.flaps)
        {
            // A flap rearms the timer somewhere between 0.1 and 0.3 s, so the exact value is not
            // checked.
            EXPECT_GE(m_dog->m_flapTimer, 0.1f);
            EXPECT_LE(m_dog->m_flapTimer, 0.3f);
        }
    }
}

TEST_F(DogRideTest, TheMiniBirdsDriftIsPerFrameAndItStopsAtTheCeiling)
{
    Ride("Bird");
    m_dog->Enter(RobotDog::STATE_VEHICLE_BIRD);
    // Screen x 0 against the target's x: a whole 30 added to the per-frame speed, then a
    // sixtieth of it, at most 2.5 a frame; close by, the rest of the gap.
    struct Case
    {
        float targetX, vx, vxAfter;
    } const cases[] = {
        {64.0f, 0.0f, 0.5f},   {-64.0f, 0.0f, -0.5f},      {64.0f, 130.0f, 2.5f},
        {-64.0f, -130.0f, -2.5f}, {0.2f, 0.0f, 0.2f / 60.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        m_dog->SetPosition(_Vector2<float>(0.0f, 100.0f));
        // The timer of 1 holds back any flap, and y 100 is above the hover, so only the drift
        // changes the velocity.
        m_dog->m_flapTimer = 1.0f;
        m_dog->m_targetPos.x = c.targetX;
        m_dog->m_velocity = _Vector2<float>(c.vx, 0.0f);
        m_dog->UpdateFlap();
        EXPECT_FLOAT_EQ(m_dog->m_velocity.x, c.vxAfter);
    }

    // A frame moves the dog by its per-frame speed.
    m_dog->SetPosition(_Vector2<float>(0.0f, 0.0f));
    m_dog->m_targetPos.x = 64.0f;
    m_dog->m_flapTimer = 1.0f;
    m_dog->m_velocity = _Vector2<float>(0.0f, 0.0f);
    // From a standstill the drift gives 0.5. A single tick then moves the dog by exactly that
    // amount, with no scaling by frame time.
    m_dog->Tick(RobotDog::STATE_VEHICLE_BIRD);
    EXPECT_NEAR(m_dog->GetPosition().x, 0.5f, 1e-5f);

    // Rising past 136: held there, stopped, levelled out.
    m_dog->SetPosition(_Vector2<float>(0.0f, 134.0f));
    m_dog->m_velocity = _Vector2<float>(0.0f, 5.0f);
    m_dog->m_flapTimer = 1.0f;
    m_dog->m_rotation = 0.5f;
    // Starting at 134 and rising at 5, the dog would pass 136. The tick pins it at 136, zeroes its
    // rise and clears the tilt of 0.5.
    m_dog->Tick(RobotDog::STATE_VEHICLE_BIRD);
    EXPECT_EQ(m_dog->GetPosition().y, 136.0f);
    EXPECT_EQ(m_dog->m_velocity.y, 0.0f);
    EXPECT_EQ(m_dog->m_rotation, 0.0f);
}

TEST_F(DogRideTest, AGoldenBirdSparklesAndThrowsMoneyOnlyOnFastHardware)
{
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    for (const bool fast : {false, true})
    {
        SCOPED_TRACE(fast);
        game_work.fastHardware = fast;
        // A golden ride enables the inventory item "dogride_gold" for the vehicle's gold name.
        // That is what makes entering pick the gold sprite.
        Ride("Bird", true);
        // Clearing the sprite first shows that this entry chose the gold sprite, and not one left
        // over from the earlier pass.
        m_dog->m_birdSprite = nullptr;
        m_dog->Enter(RobotDog::STATE_VEHICLE_BIRD);
        EXPECT_EQ(m_dog->m_birdSprite, &RobotDog::m_goldBirdSprFile);
        EXPECT_EQ(m_dog->m_emitter != nullptr, fast);
        const int running = particles->GetEmittersRunning();
        int flaps = 0;
        for (int i = 0; i < 40; ++i)
        {
            // Each pass puts the dog far below its hover with the timer at zero, so all 40 calls
            // flap. The fixture seeds the generator with 41, so the share of flaps that throw
            // money is the same on every run.
            m_dog->SetPosition(_Vector2<float>(0.0f, -200.0f));
            m_dog->m_flapTimer = 0.0f;
            m_dog->m_birdSprite->PlayAnim(0, 0);
            m_dog->UpdateFlap();
            flaps += m_dog->m_birdSprite->GetAnimationIdx() == 1;
        }
        EXPECT_EQ(flaps, 40);
        // About 40 per cent of the flaps throw money on fast hardware, none elsewhere.
        if (fast)
            EXPECT_GT(particles->GetEmittersRunning(), running + 5);
        else
            EXPECT_EQ(particles->GetEmittersRunning(), running);
        // Exits the bird state and clears the emitters, so the next pass counts its emitters from
        // the same baseline.
        m_dog->Tick(RobotDog::STATE_VEHICLE_BIRD);
        m_dog->VehicleBird_Exit();
        particles->ClearEmitters();
    }
}

TEST_F(DogRideTest, TheBirdsAssemblyRequestsTheMiniBirdOnceAndTheRidesEndThrowsItsWreck)
{
    Ride("Bird");
    // Finishing the bird's assembly asks for the mini bird state, loads the plain sprite and puts
    // the body on draw layer 10.
    m_dog->VehiclePickupSequenceFinished();
    EXPECT_EQ(m_dog->m_nextState, RobotDog::STATE_VEHICLE_BIRD);
    ASSERT_EQ(m_dog->m_birdSprite, &RobotDog::m_birdSprFile);
    EXPECT_EQ(RobotDog::m_sprite.GetDrawPriority(), 10);
    // Already pending: nothing changes.
    m_dog->m_birdSprite = &RobotDog::m_goldBirdSprFile;
    m_dog->VehiclePickupSequenceFinished();
    EXPECT_EQ(m_dog->m_birdSprite, &RobotDog::m_goldBirdSprFile);
    m_dog->m_birdSprite = &RobotDog::m_birdSprFile;

    Frame();
    EXPECT_EQ(m_dog->m_state, RobotDog::STATE_VEHICLE_BIRD);
    EXPECT_TRUE(Wrecks().empty());
    // With the ride gone, the next frame asks for a pounce and throws exactly one wreck under the
    // bird's wreck name.
    Ride(nullptr);
    Frame();
    EXPECT_EQ(m_dog->m_nextState, RobotDog::STATE_POUNCE);
    const std::vector<VehicleFrags*> wrecks = Wrecks();
    ASSERT_EQ(wrecks.size(), 1u);
    EXPECT_STREQ(wrecks[0]->VehicleName(), "ZovuzaDizeDuvu");
    // The bird sprite is released only a frame later, once the pounce has been entered.
    Frame();
    EXPECT_EQ(m_dog->m_birdSprite, nullptr);
}

TEST_F(DogRideTest, AccessoriesAreTakenOnlyOffScreenOrAtTheAssemblysEndAndDroppedWithAQuietWreck)
{
    struct Case
    {
        const char* vehicle;
        bool golden;
        const char* wreck;
    } const cases[] = {
        {"Mech", false, "Mech/RobotDog"},
        {"Mech", true, "Mech/RobotDog/Gold"},
        {"Teleporter", false, "Teleporter/RobotDog"},
        {"Teleporter", true, "Teleporter/RobotDog/Gold"},
        {"Gravity Suit", false, "GravitySuit/RobotDog"},
        {"Gravity Suit", true, "GravitySuit/RobotDog/Gold"},
    };
    // Gives the flag for the accessory of each vehicle. Any name other than Mech or Teleporter
    // reads the fin.
    auto worn = [this](const char* vehicle) {
        const std::string v = vehicle;
        return v == "Mech" ? m_dog->m_hasRocket : (v == "Teleporter" ? m_dog->m_hasHelmet : m_dog->m_hasFin);
    };
    // Says whether the gold variant is worn, by comparing the sprite or texture held with the gold
    // one for that vehicle.
    auto goldWorn = [this](const char* vehicle) {
        const std::string v = vehicle;
        return v == "Mech" ? m_dog->m_rocketSprite == &RobotDog::m_RocketBoosterGold
                           : (v == "Teleporter" ? m_dog->m_helmetSprite == &RobotDog::m_teleportHelmetGold
                                                : m_dog->m_finTexture == RobotDog::pGravityFinGold);
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.wreck);
        // Clears all actors, so the wreck count below covers only this case.
        ActorManager::Instance()->Clear();
        // The suit's cases also ride a plain DogRideVehicle, named "Gravity Suit".
        Ride(c.vehicle, c.golden);
        // 272 units right of the centre is still on screen.
        m_dog->SetPosition(_Vector2<float>(272.0f, -128.0f));
        // At 272 the dog is still on screen, so nothing is taken. At 272.5 it is off screen, and
        // the next frame puts the accessory on.
        Frame();
        EXPECT_FALSE(worn(c.vehicle));
        m_dog->SetPosition(_Vector2<float>(272.5f, -128.0f));
        Frame();
        ASSERT_TRUE(worn(c.vehicle));
        EXPECT_EQ(goldWorn(c.vehicle), c.golden);

        // The ride ends: the accessory goes with its wreck thrown where the dog is.
        m_dog->SetPosition(_Vector2<float>(30.0f, -100.0f));
        Ride(nullptr);
        // Removing the vehicle and running a frame takes the accessory off and throws its wreck
        // where the dog stands, at (30, -100).
        Frame();
        EXPECT_FALSE(worn(c.vehicle));
        const std::vector<VehicleFrags*> wrecks = Wrecks();
        ASSERT_EQ(wrecks.size(), 1u);
        const VehicleFrags& wreck = *wrecks[0];
        EXPECT_STREQ(wreck.VehicleName(), c.wreck);
        EXPECT_EQ(wreck.GetPosition(), _Vector2<float>(30.0f, -100.0f));
        // A friction of 0.99, a finished flash and no explosion together make this the quiet form
        // of the wreck.
        EXPECT_FLOAT_EQ(wreck.GroundFriction(), 0.99f);
        EXPECT_TRUE(wreck.IsFlashDone());
        EXPECT_FALSE(wreck.IsExplosionPlaying());
        EXPECT_GE(wreck.Frags().size(), 2u) << "its pieces are in the asset pack";
        // A second frame with no vehicle throws nothing more, so the count stays at one.
        Frame();
        EXPECT_EQ(Wrecks().size(), 1u) << "dropped once";
    }

    // The end of an assembly hands the accessory over on screen.
    ActorManager::Instance()->Clear();
    m_dog->SetPosition(_Vector2<float>(0.0f, -128.0f));
    // At x 0 the dog is on screen, so only the end of the assembly can hand it the accessory.
    // Ending each ride before the next one starts leaves the dog bare at the top of each pass.
    for (const char* vehicle : {"Mech", "Teleporter", "Gravity Suit"})
    {
        SCOPED_TRACE(vehicle);
        Ride(vehicle);
        EXPECT_FALSE(worn(vehicle));
        m_dog->VehiclePickupSequenceFinished();
        EXPECT_TRUE(worn(vehicle));
        Ride(nullptr);
        Frame();
    }
}

TEST_F(DogRideTest, TheGravitySuitsAssemblyPutsTheDogToARunAndCallsOffASniff)
{
    // RideSuit builds the real suit class with gravity 600, so the suit's own handling of the
    // assembly's start runs.
    RideSuit(600.0f);
    m_dog->m_nextState = RobotDog::STATE_SNIFF;
    // When the assembly starts on the suit, a pending sniff becomes a follow and the run animation
    // is started at frame 1.
    m_dog->VehiclePickupSequenceStarted();
    EXPECT_EQ(m_dog->m_nextState, RobotDog::STATE_FOLLOW);
    EXPECT_TRUE(RideTestPlaying(RobotDog::m_sprite, "run"));
    EXPECT_EQ(RobotDog::m_sprite.GetFrameIdx(), 1);
    EXPECT_FALSE(m_dog->m_hasFin) << "the fin comes at the end";

    // On the Mech the same call leaves the sniff request as it was.
    Ride("Mech");
    m_dog->m_nextState = RobotDog::STATE_SNIFF;
    m_dog->VehiclePickupSequenceStarted();
    EXPECT_EQ(m_dog->m_nextState, RobotDog::STATE_SNIFF);
}

TEST_F(DogRideTest, TheRocketTurnsOnWhileBoostingThenTurnsOffAndRestsOff)
{
    Ride("Mech");
    // A boost asked for before the rocket is worn has no effect: once the assembly hands the
    // rocket over, it rests off with the flame still.
    m_dog->UpdateRocketBooster(true);
    m_dog->VehiclePickupSequenceFinished();
    ASSERT_EQ(m_dog->m_rocketSprite, &RobotDog::m_RocketBoosterNormal);
    SpriteFile& rocket = *m_dog->m_rocketSprite;
    SpriteFile& flame = RobotDog::m_RocketBoosterflame;
    EXPECT_TRUE(RideTestPlaying(rocket, "off"));
    EXPECT_FALSE(flame.IsAnimating());

    m_dog->UpdateRocketBooster(true);
    EXPECT_TRUE(RideTestPlaying(rocket, "on"));
    EXPECT_TRUE(RideTestPlaying(flame, "on"));
    // Advances the rocket by a zero step, so a restart would show as a different frame index.
    rocket.Update(0.0f);
    const u8 frame = rocket.GetFrameIdx();
    m_dog->UpdateRocketBooster(true);
    EXPECT_EQ(rocket.GetFrameIdx(), frame) << "a running thrust is not restarted";

    m_dog->UpdateRocketBooster(false);
    EXPECT_TRUE(RideTestPlaying(rocket, "turn_off"));
    EXPECT_TRUE(RideTestPlaying(flame, "turn_off"));
    // A second request to stop while turn_off is still playing leaves that animation running.
    m_dog->UpdateRocketBooster(false);
    EXPECT_TRUE(RideTestPlaying(rocket, "turn_off")) << "still turning off";
    // Plays turn_off to its end, capped at 200 updates. Only after that does a request to stop
    // settle the rocket on off.
    for (int i = 0; i < 200 && rocket.IsAnimating(); ++i)
        rocket.Update(0.0f);
    m_dog->UpdateRocketBooster(false);
    EXPECT_TRUE(RideTestPlaying(rocket, "off"));
}

TEST_F(DogRideTest, TheBoardingArcRisesAtMost260AndNotAtAllFromFarAboveThePlayer)
{
    struct Case
    {
        const char* vehicle;
        float playerY;
        float peak;
        int seatLayer;
    } const cases[] = {
        {"Dragon", -120.0f, -128.0f + 72.0f, 13},
        {"Roz Ari Red", 300.0f, -128.0f + 260.0f, 10},
        {"Roz Ari Red", -192.0f, -128.0f, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        DogRideVehicle* vehicle = Ride(c.vehicle);
        vehicle->seat = _Vector2<float>(100.0f, -60.0f);
        vehicle->seatRotation = 12.0f;
        m_rider->SetPosition(_Vector2<float>(-150.0f, c.playerY));
        m_dog->In(RobotDog::STATE_FOLLOW);
        // The boarding reads this hash, and only the Dragon case's layering differs.
        m_dog->m_vehicleHash = StringHash(c.vehicle);
        m_dog->SetPosition(_Vector2<float>(-100.0f, -128.0f));
        // Entering the lerp tilts the dog to -25 and sets a boarding delay of 2.
        m_dog->Enter(RobotDog::STATE_RIDE_VEHICLE_LERP);
        EXPECT_EQ(m_dog->m_rotation, -25.0f);
        EXPECT_EQ(m_dog->m_boardDelay, 2.0f);
        float peak = -1000.0f;
        int layerAtPeak = 0, updates = 0;
        // Ticks the lerp directly, capped at 300. The draw layer is sampled on the tick where the
        // lerp timer crosses from negative to zero or above, which the test takes as the top of
        // the arc.
        while (m_dog->m_nextState == RobotDog::STATE_RIDE_VEHICLE_LERP && ++updates < 300)
        {
            const float before = m_dog->m_lerpTimer;
            m_dog->Tick(RobotDog::STATE_RIDE_VEHICLE_LERP);
            if (before < 0.0f && m_dog->m_lerpTimer >= 0.0f)
                layerAtPeak = RobotDog::m_sprite.GetDrawPriority();
            peak = std::fmax(peak, m_dog->GetPosition().y);
        }
        ASSERT_EQ(m_dog->m_nextState, RobotDog::STATE_RIDE_VEHICLE);
        // The peak is allowed 0.5 of error, since ticks sample the arc at discrete points.
        EXPECT_NEAR(peak, std::fmax(c.peak, -60.0f), 0.5f);
        // Behind the dragon from the top of the arc on.
        EXPECT_EQ(layerAtPeak, std::string(c.vehicle) == "Dragon" ? 9 : 10);
        EXPECT_EQ(m_dog->GetPosition(), vehicle->seat);

        // Once seated, each tick copies the seat's current position and rotation. Moving the seat
        // to (90, -50) shows that it is followed.
        m_dog->Enter(RobotDog::STATE_RIDE_VEHICLE);
        EXPECT_EQ(RobotDog::m_sprite.GetDrawPriority(), c.seatLayer);
        vehicle->seat = _Vector2<float>(90.0f, -50.0f);
        m_dog->Tick(RobotDog::STATE_RIDE_VEHICLE);
        EXPECT_EQ(m_dog->GetPosition(), vehicle->seat);
        EXPECT_EQ(m_dog->m_rotation, 12.0f);
    }

    // The ride gone mid-air or in the seat: the dog leaps off.
    Ride(nullptr);
    m_dog->Tick(RobotDog::STATE_RIDE_VEHICLE_LERP);
    EXPECT_EQ(m_dog->m_nextState, RobotDog::STATE_JUMP);
    m_dog->Tick(RobotDog::STATE_RIDE_VEHICLE);
    EXPECT_EQ(m_dog->m_nextState, RobotDog::STATE_POUNCE);
}

TEST_F(DogRideTest, TheMountsAreTheBodyFramesEntriesTurnedWithTheDog)
{
    // The run animation gives a nonzero sprite frame, and the mount entries are keyed by that
    // frame.
    RobotDog::m_sprite.PlayAnim(Ombrel::AsciiString("run"), 0);
    const u32 frame = RobotDog::m_sprite.GetSpriteFrame();
    ASSERT_NE(frame, 0u);
    const RobotDogTest::MountEntry visor(RobotDog::sVisorXmlData, m_cache, frame, "0, 10", 5.0f, 3);
    // The rocket has an entry only for the next frame, so the lookup for the current frame finds
    // nothing.
    const RobotDogTest::MountEntry noRocket(RobotDog::sMechRocketXmlData, m_cache, frame + 1, "0, 10", 0.0f);
    // At 90 degrees the visor offset (0, 10) turns to (-10, 0), and the entry's rotation of 5 is
    // kept as it was.
    m_dog->m_rotation = 90.0f;
    const OffsetXMLData::OFFSET_XML_INFO* e = m_dog->GetVisorOffsetInformation();
    ASSERT_NE(e, nullptr);
    EXPECT_NEAR(e->current.offset.x, -10.0f, 0.01f);
    EXPECT_NEAR(e->current.offset.y, 0.0f, 0.01f);
    EXPECT_EQ(e->current.rotation, 5.0f);
    EXPECT_EQ(e->current.renderFrame, 2);
    EXPECT_EQ(m_dog->GetRocketOffsetInformation(), nullptr) << "no entry for the frame";

    // The separate head's placement: p less o turned by a.
    const _Vector2<float> r =
        RobotDog::GetRenderPosition(_Vector2<float>(10.0f, 20.0f), _Vector2<float>(2.0f, 0.0f), 1.5707964f);
    EXPECT_NEAR(r.x, 10.0f, 1e-5f);
    EXPECT_NEAR(r.y, 18.0f, 1e-5f);
}
