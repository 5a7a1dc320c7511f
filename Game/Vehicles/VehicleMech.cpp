/*
 * Drives the walking robot vehicle. Update advances the sprite at a walk rate scaled by speed and
 * plays footsteps, then splits the frame into physics steps. Each step makes the jump or boost
 * decision, moves the mech, holds it under the ceiling at y 120 and snaps it to the floor at y
 * -120. A touchdown from any airborne or intro animation goes through Land, which shakes the
 * level, trips scientists in view and breaks destructible objects in a tall column. The named
 * sprite animations act as the state that Step, PlayFootstepSFX and Draw all read. The boost sound
 * handle and the latest footstep dust are kept across steps and frames.
 */
#include "Game/Vehicles/VehicleMech.h"

#include "Game/Actors/Actor.h"
#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/App/TransitionInfo.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Missions/Interpolation.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Scientists/Worker.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Colour.h"

namespace
{
    // Actor type numbers, compared with Actor::Type() in SetupPlayerRectangle and passed to
    // GetActor in TripAllWorkers.
    const long MECH_COIN = 6, MECH_MISSILE = 5, MECH_SLOT_TOKEN = 14, MECH_SCIENTIST = 12;
    // Steps a press in the air is remembered for the next floor step.
    const s32 MECH_PRESS_BUFFER = 19;

    // False for a null handle or when there is no sound system, so callers can keep m_boostSound
    // after a release and test it here instead of clearing it.
    bool MechSoundValid(Ombrel::OmbrelSound* sound, int effect)
    {
        return sound && game_work.pSound && game_work.pSound->IsValid(sound, effect);
    }

    // Zero without a level, so the dust positions fall back to the player's raw position.
    _Vector2<float> MechAllOffsets()
    {
        return game_work.pLevel ? game_work.pLevel->GetAllOffsets() : _Vector2<float>(0.0f, 0.0f);
    }
}

VehicleMech::VehicleMech(VehicleInfo* info)
    : Vehicle(info), m_boostSound(nullptr), m_lastFootstepFrame(0), m_flameTimer(0.0f), m_runDust(nullptr),
      m_walkTime(0.0f)
{
    StartRide();
    // No press buffered.
    m_frameCounter = 20;
    // Step treats "intro" like an airborne animation, so the first floor contact after the ride
    // starts runs Land.
    Play(m_sprite, "intro");
    m_velocity = _Vector2<float>(0.0f, 0.0f);
    m_active = true;
    m_playerColOffset = _Vector2<float>(4.0f, 12.0f);
    m_flame.Init("textures/Characters/Vehicles/vehicleMechFlame.xml", 9);
    CountCollected(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_COLLECTED_MECH,
                   StatisticsManager::STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_MECH);
    if (game_work.fastHardware)
        m_landSparks.Init("textures/Effects/landSparks.xml", 11);
}

VehicleMech::~VehicleMech()
{
    // Called by its qualified name, so the mech's own cleanup runs from the destructor.
    VehicleMech::Destroy();
}

void VehicleMech::Destroy()
{
    // m_info and m_boostSound are nulled below, so a second call, such as the destructor's after
    // an explicit Destroy, ends the streak and releases the sound only once.
    if (m_info)
        LevelPacingSystem::GetInstance()->EndStreak(m_info->streakHash);
    if (MechSoundValid(m_boostSound, 35))
        game_work.pSound->Release(m_boostSound, 35);
    m_boostSound = nullptr;
    m_info = nullptr;
    m_sprite.Destroy();
    m_landSparks.Destroy();
    m_flame.Destroy();
}

bool VehicleMech::IsOnGround(_Vector2<float> p)
{
    // Truncation toward zero keeps this equal to p.y <= -120. At p.y -120.5 the value is -136.5,
    // cut to -136, which is on the floor. At p.y -119.5 it is -135.5, cut to -135, which is not.
    return static_cast<float>(static_cast<int>(p.y - 16.0f)) <= -136.0f;
}

bool VehicleMech::Update(Game& game)
{
    const float dt = game_work.frameTime;
    m_walkTime = 0.0f;
    if (Playing(m_sprite, "drive"))
    {
        // A quarter of the authored walk at the start speed, the full walk 2000 above it.
        const float k = (m_speed - m_info->startVelocity) / -2000.0f + 1.0f;
        // Worked at 1000 above the start speed: k is 0.5 and a is 0.625 dt. At 666.7 below the
        // start speed k reaches 4/3 and a hits 0, so the walk stands still. The same value feeds
        // the run dust through m_walkTime.
        const float a = dt - 0.75f * dt * k;
        m_walkTime = a > 0.0f ? a : 0.0f;
        m_sprite.Update(a > 0.0f ? a : 0.0f);
    }
    else
    {
        m_sprite.Update(dt);
        m_landSparks.Update(dt);
    }
    m_flame.Update(dt);
    UpdateParticle();
    PlayFootstepSFX();

    // p is the working position for every step of this frame, and EndFrame receives the result.
    _Vector2<float> p = PlayerPosition();
    // Each slice reruns the whole Step, so the jump, boost and landing checks happen at the slice
    // rate and not the frame rate.
    InSteps(dt, [&](float h) { Step(game, h, p); });

    const bool over = EndFrame(p, dt);
    BreakWhatTheBodyRunsInto(game);
    return over;
}

void VehicleMech::Step(Game& game, float h, _Vector2<float>& p)
{
    bool thrusting = false, boosting = false;
    UpdateLevelSpeed(h);
    // Floor contact is judged at the position before this step's motion.
    const JumpThrust thrust = StepJumpThrust(game, h, IsOnGround(p), MECH_PRESS_BUFFER, thrusting);
    if (thrust == THRUST_JUMP)
    {
        // m_runDust may point at an actor that has finished, so IsValidActor is checked before
        // Kill.
        if (m_runDust && ActorManager::Instance()->IsValidActor(m_runDust) && Playing(m_sprite, "drive"))
        {
            // The puff of the last footstep goes when the foot leaves it.
            const u8 f = m_sprite.GetFrameIdx();
            // These ranges start at the two footfall frames, 0 and 7, where PlayFootstepSFX spawns
            // the dust. On frames 5 and 6, or on 12 and later, the puff is left to play out.
            if (f <= 4 || (f >= 7 && f <= 11))
            {
                m_runDust->Kill();
                m_runDust = nullptr;
            }
        }
        Play(m_sprite, "jump");
        Sound(34);
        if (game_work.fastHardware)
            Dust("textures/Effects/jumpDust.xml", p - MechAllOffsets() + _Vector2<float>(0.0f, 40.0f), 150.0f, 0.0f);
    }
    else if (thrust == THRUST_FINAL)
    {
        const bool jumping = Playing(m_sprite, "jump");
        // A jump animation that is still playing is left alone. Otherwise a boost animation starts
        // unless one is already showing. "boostFalling" is picked only when the mech is descending
        // and the current animation has finished, so a fall still playing picks "boost".
        if ((jumping && !m_sprite.IsAnimating()) ||
            (!jumping && !Playing(m_sprite, "boost") && !Playing(m_sprite, "boostFalling")))
            Play(m_sprite, m_velocity.y <= 0.0f && !m_sprite.IsAnimating() ? "boostFalling" : "boost");
        boosting = Playing(m_sprite, "boost") || Playing(m_sprite, "boostFalling");
        // The loop starts only when no live handle exists, so thrust held across many steps plays
        // it, and the ignition sound, once.
        if (!MechSoundValid(m_boostSound, 35))
        {
            m_boostSound = game_work.pSound ? game_work.pSound->PlayEffect(35) : nullptr;
            Sound(168);
        }
    }
    else if (thrust == THRUST_NONE && MechSoundValid(m_boostSound, 35))
    {
        game_work.pSound->Release(m_boostSound, 35);
        Sound(36);
    }

    // The flame timer restarts only when "idle" begins, and Draw's grow-in scale measures from
    // that point. The timer keeps counting while the flame dies.
    if (boosting)
    {
        if (!Playing(m_flame, "idle"))
        {
            Play(m_flame, "idle");
            m_flameTimer = 0.0f;
        }
    }
    else if (!Playing(m_flame, "die"))
        Play(m_flame, "die");
    m_flameTimer += h;

    StepMotion(h, p, thrusting);

    // The mech is airborne with no thrust and no jump animation still running, so the sprite
    // follows the vertical velocity.
    if (!Playing(m_sprite, "intro") && !thrusting && !IsOnGround(p) &&
        (!Playing(m_sprite, "jump") || !m_sprite.IsAnimating()))
    {
        if (m_velocity.y >= 0.0f && !Playing(m_sprite, "noboost"))
            Play(m_sprite, "noboost");
        // At exactly 0 the fall wins.
        if (m_velocity.y <= 0.0f && !Playing(m_sprite, "fall"))
            Play(m_sprite, "fall");
    }

    // At the ceiling the mech is held at exactly y 120 and loses its upward speed, which
    // IsTouchingRoofOrGround then reports.
    if (p.y > 120.0f)
    {
        p.y = 120.0f;
        m_velocity.y = 0.0f;
    }

    // Gravity pulls a standing mech below the floor every step, so this runs on every floor
    // step: it is what starts the walk once the landing has played out.
    if (m_velocity.y < 0.0f && IsOnGround(p))
    {
        p.y = -120.0f;
        // The intro counts as airborne, so the mech's first touchdown also plays the crash.
        if (Playing(m_sprite, "jump") || Playing(m_sprite, "boost") || Playing(m_sprite, "boostFalling") ||
            Playing(m_sprite, "fall") || Playing(m_sprite, "intro"))
            Land(game, p);
        else if (!m_sprite.IsAnimating())
            Play(m_sprite, "drive");
        m_velocity.y = 0.0f;
        m_jumpCount = 0;
    }
}

void VehicleMech::Land(Game& game, _Vector2<float> p)
{
    Play(m_sprite, "land");
    Play(m_landSparks, "landsparks");
    Sound(37);
    if (game_work.pLevel)
        game_work.pLevel->StartShake(266.666687f, 8.0f, 0.09817477f);
    TripAllWorkers();
    // A column through the whole screen above and below the mech, in screen-corner coordinates.
    GameRect r;
    // pickup true selects the 60-pixel square whatever else is near, so the column is centred on
    // the player's box.
    SetupPlayerRectangle(&r, nullptr, true);
    r.Move(static_cast<long>(game_work.screenSize.x / 2.0f), static_cast<long>(game_work.screenSize.y / 2.0f));
    r.Resize(-500, -5, 500, 5);
    CollideWithDestructibleLevelObjects(game, &r);
    if (game_work.fastHardware)
        Dust("textures/Effects/landDust.xml", p - MechAllOffsets() + _Vector2<float>(0.0f, -20.0f), 150.0f, 0.0f);
}

Actor* VehicleMech::Dust(const char* file, _Vector2<float> at, float speedBelowVehicle, float animTimeStep)
{
    Actor* dust = ActorManager::Instance()->Create(15);
    if (!dust)
        return nullptr;
    dust->SetPosition(at);
    SpriteFileEffectTemplate t;
    t.spriteFile = file;
    t.drawPriority = 8;
    const float speed = game_work.pPlayer ? game_work.pPlayer->GetVehicleSpeed() : 0.0f;
    // The puff moves at the vehicle speed less speedBelowVehicle. At a speed of 400, a jump or
    // land puff drifts at 250 and a run puff at 300.
    t.velocity = _Vector2<float>(speed - speedBelowVehicle, 0.0f);
    t.animTimeStep = animTimeStep;
    dust->Init(&t);
    return dust;
}

void VehicleMech::PlayFootstepSFX()
{
    const s32 f = m_sprite.GetFrameIdx();
    // Fires once per footfall. Comparing with the frame seen on the last call keeps a frame shown
    // over several updates from repeating the step.
    if (Playing(m_sprite, "drive") && (f == 0 || f == 7) && f != m_lastFootstepFrame)
    {
        if (game_work.pSound)
            game_work.pSound->PlayEffect(30, 33);
        if (game_work.pLevel)
            game_work.pLevel->StartShake(32.0f, 2.0f, 1.5f);
        if (game_work.fastHardware)
        {
            // The two footfall frames place the puff at different offsets from the player's
            // position.
            const _Vector2<float> foot = f == 7 ? _Vector2<float>(3.0f, 12.0f) : _Vector2<float>(-3.0f, 6.0f);
            // Only the latest puff is kept, and Step may kill it on takeoff.
            m_runDust = Dust("textures/Effects/runDust.xml", PlayerPosition() - MechAllOffsets() + foot, 100.0f,
                             m_walkTime);
        }
    }
    // The frame is recorded in every animation, not only the walk.
    m_lastFootstepFrame = m_sprite.GetFrameIdx();
}

void VehicleMech::TripAllWorkers()
{
    ActorManager* actors = ActorManager::Instance();
    List<Actor*>::Iterator it;
    // Walks the actors of the scientist type by index until GetActor returns null, passing the
    // iterator along with each index.
    for (long n = 0;; ++n)
    {
        Actor* scientist = actors->GetActor(MECH_SCIENTIST, n, &it);
        if (!scientist)
            break;
        // Only scientists in view are tripped. The cast relies on that type number holding Worker
        // actors.
        if (scientist->IsOnScreen())
            static_cast<Worker*>(scientist)->Trip();
    }
}

void VehicleMech::Draw()
{
    Level* level = game_work.pLevel;
    const _Vector2<float> shake = level ? level->ShakeOffset() : _Vector2<float>(0.0f, 0.0f);
    const float offsetY = level ? level->GetOffset().y : 0.0f;
    // Only the level's vertical offset is added here, not its horizontal one.
    const _Vector2<float> b = PlayerPosition() + _Vector2<float>(shake.x, shake.y + offsetY);
    const Colour white(255, 255, 255, 255);
    m_sprite.Draw(b + GetRenderOffset(), 0.0f, white, _Vector2<float>(1.0f, 1.0f), false);
    if (Playing(m_sprite, "land"))
        m_landSparks.Draw(b + _Vector2<float>(-11.0f, -13.0f), 0.0f, white, _Vector2<float>(1.0f, 1.0f), false);
    if (m_flame.IsAnimating())
    {
        // Grows from a quarter, overshoots and settles at full size 0.2 s after it lit.
        const float g = GetProgressBetween(m_flameTimer, 0.0f, 0.2f, true);
        const float s = 0.25f + 0.75f * SinTransition(g, 140.0f);
        // The upward offset scales with s as well: 2.75 at a quarter size and 11 at full size.
        m_flame.Draw(b + _Vector2<float>(-9.0f, -11.0f * s), 0.0f, Colour::White, _Vector2<float>(s, s), false);
    }
}

bool VehicleMech::SaveState(Ombrel::File* file)
{
    // The sparks record goes first and the base record after, in the order SAVE_SIZE lists.
    // LoadState reads in the same order, and a failed sparks write stops before the base is
    // written.
    return m_landSparks.SaveState(file) && Vehicle::SaveState(file);
}

bool VehicleMech::LoadState(Ombrel::File* file)
{
    return m_landSparks.LoadState(file) && Vehicle::LoadState(file);
}

void VehicleMech::Explode()
{
    m_active = false;
    // Records the distance and best ride for the mech before it breaks up.
    CountRideDistance(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_DISTANCE_MECH,
                      StatisticsManager::STATISTICS_TYPE_VEHICLE_BEST_MECH);

    VehicleFragTemplate t;
    t.angle = 77.0f;
    t.spread = 114;
    t.groundFriction = 0.99f;
    // The mech's own wreck; its particles end only when the player deletes it.
    Wreck(16, t);
}

float VehicleMech::GetShadowWidth()
{
    return 0.75f * m_sprite.GetWidth();
}

void VehicleMech::SetupPlayerRectangle(GameRect* rect, Actor* other, bool pickup)
{
    const _Vector2<float> position = PlayerPosition();
    const long x = static_cast<long>(position.x), y = static_cast<long>(position.y);
    const long ox = static_cast<long>(m_playerColOffset.x), oy = static_cast<long>(m_playerColOffset.y);
    const long type = other ? other->Type() : 0;
    long top, left, bottom, right;
    // Coins, slot tokens and pickups use a 60-pixel square centred on the position plus
    // m_playerColOffset. Missiles meet a 12 by 14 box, and anything else, including a null other,
    // meets a 22 by 26 one.
    if (pickup || type == MECH_COIN || type == MECH_SLOT_TOKEN)
    {
        left = x - 30 + ox;
        right = x + 30 + ox;
        top = y - 30 + oy;
        bottom = y + 30 + oy;
    }
    else
    {
        const long w = type == MECH_MISSILE ? 12 : 22;
        const long h = type == MECH_MISSILE ? 14 : 26;
        // Worked with the constructor's offset (4, 12), at x 100 and y -120, with the 22 by 26
        // box: left 93, right 115, bottom -95, top -121.
        left = x - (w >> 1) + ox;
        right = left + w;
        bottom = y + (h >> 1) + oy;
        top = bottom - h;
    }
    // A null rect only skips the store.
    if (rect)
        rect->Set(top, left, bottom, right);
}

bool VehicleMech::IsFalling()
{
    // Rising, or hanging at the top of an arc with zero vertical speed, does not count as falling.
    return !IsOnGround(PlayerPosition()) && m_velocity.y < 0.0f;
}

bool VehicleMech::IsTouchingRoofOrGround()
{
    const _Vector2<float> p = PlayerPosition();
    // Uses >= because Step clamps the mech to exactly 120.
    return p.y >= 120.0f || IsOnGround(p);
}
