/*
 * Runs the hog bike. Each frame plays the mount once no vehicle pickup is showing, advances the
 * bike, skid smoke and shotgun sprites once and keeps the engine loop going. It then runs Step
 * over the frame's time slices, where the bike aims its shotgun at scientists ahead, jumps or
 * thrusts, moves, and is clamped to the ceiling and floor. m_fireHeight holds the blast at the
 * height it was fired from; Step, Draw and the scientist rectangle all use it, and it is saved
 * after the sprites and the base record. Destroy clears m_info, so the streak ends only once even
 * when the destructor calls it again.
 */
#include "Game/Vehicles/VehicleHog.h"

#include "Game/Actors/Actor.h"
#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorRecord.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/List.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Scientists/Worker.h"
#include "Source/File/File.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Colour.h"

namespace
{
    // Actor type ids; 40 is the engine loop effect passed to PlayEffect, IsPlaying and Release.
    const long HOG_MISSILE = 5, HOG_COIN = 6, HOG_SCIENTIST = 12, HOG_SLOT_TOKEN = 14;
    const int HOG_ENGINE = 40;
    // Steps a press in the air is remembered for the next floor step.
    const s32 HOG_PRESS_BUFFER = 29;

    // The cart and pet are updated and drawn only while the player has a pet dog.
    bool HogHasDog()
    {
        return game_work.pPlayer && game_work.pPlayer->GetPetDog();
    }
}

VehicleHog::VehicleHog(VehicleInfo* info)
    : Vehicle(info), m_engineSound(nullptr), m_fireHeight(0.0f), m_mountPending(true)
{
    m_rideTimeLeft = info->duration;
    m_boostTime = 0.0f;
    m_jumpCount = 0;
    m_gravity = info->gravity;
    m_thrust = info->boost;
    // No press buffered.
    m_frameCounter = 30;
    m_speedRampAngle = 0.0f;
    // m_slowing is set when the info gives a start velocity.
    m_slowing = info->startVelocity != NO_VELOCITY;
    m_speed = Settings::CURRENT_LEVEL_VELOCITY;
    m_velocity = _Vector2<float>(0.0f, 0.0f);
    m_active = true;
    // The shotgun always loads; the skid smoke loads only on fast hardware.
    m_shotgun.Init("textures/Effects/effect_bikeshotgun.xml", 12);
    if (game_work.fastHardware)
        m_skidSmoke.Init("textures/Effects/effect_skitsmoke.xml", 8);
    Play(m_sprite, "drive");
    Play(m_skidSmoke, "drive");
    StatisticsManager* statistics = StatisticsManager::GetInstance();
    // A restored save counts nothing; a repeated free ride counts the game's total but not the
    // lifetime total.
    if (!game_work.loadingSave)
    {
        if (!game_work.repeatFreeRide)
            statistics->IncrementValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_COLLECTED_HOG, 1);
        statistics->IncrementValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_HOG, 1);
    }
    if (HogHasDog())
        m_cart.Update(static_cast<int>(m_sprite.GetSpriteFrame()));
}

VehicleHog::~VehicleHog()
{
    VehicleHog::Destroy();
}

void VehicleHog::Destroy()
{
    // m_info is cleared right after, so a second Destroy, such as the destructor's after an
    // explicit one, does not end the streak again.
    if (m_info)
        LevelPacingSystem::GetInstance()->EndStreak(m_info->streakHash);
    m_info = nullptr;
    m_sprite.Destroy();
    m_skidSmoke.Destroy();
    m_shotgun.Destroy();
    KillEngineSound();
}

bool VehicleHog::IsOnGround(_Vector2<float> p)
{
    // Only the floor counts. After truncation y = -120 gives -136 and counts, while -119.9 gives
    // -135 and does not, so the bike is on the floor when y <= -120.
    return static_cast<float>(static_cast<int>(p.y - 16.0f)) <= -136.0f;
}

bool VehicleHog::Update(Game& game)
{
    UpdateParticle();
    // The first frame after the assembly, or at once without one.
    if (m_mountPending && !game_work.pVehiclePickup)
    {
        Play(m_sprite, "mount");
        Play(m_skidSmoke, "mount");
        m_mountPending = false;
        Sound(39);
    }
    // Each sprite advances with zero time, once per frame, apart from the steps.
    m_sprite.Update(0.0f);
    m_skidSmoke.Update(0.0f);
    m_shotgun.Update(0.0f);
    UpdateParticle();
    PlayEngineSound();

    const float dt = game_work.frameTime;
    _Vector2<float> p = PlayerPosition();
    InSteps(dt, [&](float h) { Step(game, h, p); });
    EndFrame(p, dt);
    BreakWhatTheBodyRunsInto(game);
    if (HogHasDog())
        m_cart.Update(static_cast<int>(m_sprite.GetSpriteFrame()));
    // Returns true once Explode has cleared m_active.
    return !m_active;
}

void VehicleHog::Step(Game& game, float h, _Vector2<float>& p)
{
    // The aim runs on every step, before the jump and motion.
    UpdateHogFire();
    UpdateLevelSpeed(h);
    bool thrusting = false;
    // A jump cuts the engine; PlayEngineSound starts it again once land or drive plays.
    if (StepJumpThrust(game, h, IsOnGround(p), HOG_PRESS_BUFFER, thrusting) == THRUST_JUMP)
    {
        Play(m_sprite, "jump");
        Sound(41);
        KillEngineSound();
    }
    StepMotion(h, p, thrusting);

    // The ceiling clamp zeroes the speed, so the bike stays there until gravity pulls it down.
    if (p.y > 120.0f)
    {
        p.y = 120.0f;
        m_velocity.y = 0.0f;
    }

    // Gravity pulls a standing bike below the floor every step, so this runs on every floor
    // step: it is what starts the drive again once mount, land or fire have played out.
    if (m_velocity.y < 0.0f && IsOnGround(p))
    {
        p.y = -120.0f;
        if (Playing(m_sprite, "jump"))
        {
            Play(m_sprite, "land");
            Sound(42);
        }
        else if (!m_sprite.IsAnimating())
            Play(m_sprite, "drive");
        m_velocity.y = 0.0f;
        // Every floor step resets the jump count.
        m_jumpCount = 0;
    }
}

void VehicleHog::UpdateHogFire()
{
    // Where the player was last set: every step of a frame aims from the same place.
    const _Vector2<float> q = PlayerPosition();
    // The shotgun fires only from the floor while drive plays; once fire replaces drive, later
    // steps skip the aim until drive is back.
    if (!IsOnGround(q) || !Playing(m_sprite, "drive"))
        return;
    const _Vector2<float> offsets =
        game_work.pLevel ? game_work.pLevel->GetAllOffsets() : _Vector2<float>(0.0f, 0.0f);
    ActorManager* actors = ActorManager::Instance();
    List<Actor*>::Iterator it;
    for (long n = 0;; ++n)
    {
        Worker* scientist = static_cast<Worker*>(actors->GetActor(HOG_SCIENTIST, n, &it));
        if (!scientist)
            break;
        if (!scientist->IsOnFeet())
            continue;
        // The scientist's position is shifted by all the level offsets before its x is compared
        // with the rider's.
        const float dx = (scientist->GetPosition() + offsets).x - q.x;
        // The first scientist ahead within SHOTGUN_REACH sets off the blast; while the blast
        // animates, neither later scientists in the loop nor later steps restart it.
        if (!m_shotgun.IsAnimating() && dx > 0.0f && dx <= SHOTGUN_REACH)
        {
            Play(m_sprite, "fire");
            Play(m_shotgun, "fire");
            Sound(43);
            Sound(44);
            m_fireHeight = q.y;
        }
    }
}

void VehicleHog::PlayEngineSound()
{
    if (!game_work.pSound || (!Playing(m_sprite, "drive") && !Playing(m_sprite, "land")))
        return;
    // The loop starts again when the handle is null or effect 40 has stopped; a loop that is
    // playing is kept.
    if (!m_engineSound || !game_work.pSound->IsPlaying(HOG_ENGINE))
        m_engineSound = game_work.pSound->PlayEffect(HOG_ENGINE);
}

void VehicleHog::KillEngineSound()
{
    // The sound is released only when the sound system exists, but the handle is cleared either
    // way.
    if (m_engineSound && game_work.pSound)
        game_work.pSound->Release(m_engineSound, HOG_ENGINE);
    m_engineSound = nullptr;
}

_Vector2<float> VehicleHog::DrawBase() const
{
    Level* level = game_work.pLevel;
    const _Vector2<float> shake = level ? level->ShakeOffset() : _Vector2<float>(0.0f, 0.0f);
    const float offsetY = level ? level->GetOffset().y : 0.0f;
    // Draw and GetPetPosition both start from this point.
    return PlayerPosition() + _Vector2<float>(shake.x, shake.y + offsetY);
}

void VehicleHog::Draw()
{
    const _Vector2<float> b = DrawBase();
    const _Vector2<float> one(1.0f, 1.0f);
    m_sprite.Draw(b + GetRenderOffset(), 0.0f, Colour(255, 255, 255, 255), one, false);
    if (m_skidSmoke.IsAnimating())
        m_skidSmoke.Draw(b + _Vector2<float>(8.0f - m_sprite.GetWidth(), 12.0f), 0.0f, Colour::White, one, false);
    // The blast stays at the height it was fired from, whatever the shake or the level do.
    if (m_shotgun.IsAnimating())
        m_shotgun.Draw(_Vector2<float>(b.x + 78.0f, m_fireHeight + 8.0f), 0.0f, Colour::White, one, false);
    if (HogHasDog())
        m_cart.Draw(b + GetRenderOffset());
}

_Vector2<float> VehicleHog::GetPetPosition()
{
    // The same point the cart is drawn at, plus the cart's pet offset.
    return DrawBase() + GetRenderOffset() + m_cart.GetPetOffset();
}

float VehicleHog::GetPetRotation()
{
    return m_cart.GetPetRotation();
}

bool VehicleHog::SaveState(Ombrel::File* file)
{
    // The order is shotgun, skid smoke, base, then fire height, and LoadState reads in that same
    // order; && stops at the first write that fails.
    return m_shotgun.SaveState(file) && m_skidSmoke.SaveState(file) && Vehicle::SaveState(file) &&
           ActorWrite(file, m_fireHeight);
}

bool VehicleHog::LoadState(Ombrel::File* file)
{
    float fireHeight = 0.0f;
    if (!m_shotgun.LoadState(file) || !m_skidSmoke.LoadState(file) || !Vehicle::LoadState(file) ||
        !ActorRead(file, fireHeight))
        return false;
    // Assigned only after all four reads succeed; on a failure the parts read earlier are already
    // restored.
    m_fireHeight = fireHeight;
    return true;
}

void VehicleHog::Explode()
{
    m_active = false;
    CountRideDistance(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_DISTANCE_HOG,
                      StatisticsManager::STATISTICS_TYPE_VEHICLE_BEST_HOG);
    VehicleFragTemplate t;
    // Its particles end only when the player deletes it.
    Wreck(13, t);
}

float VehicleHog::GetShadowWidth()
{
    return m_sprite.GetWidth();
}

void VehicleHog::SetupPlayerRectangle(GameRect* rect, Actor* other, bool pickup)
{
    const _Vector2<float> position = PlayerPosition();
    const long x = static_cast<long>(position.x), y = static_cast<long>(position.y);
    const long type = other ? other->Type() : 0;
    long top, left, bottom, right;
    if (type == HOG_SCIENTIST)
    {
        // While the blast plays it reaches 116 ahead, at the height it was fired from.
        const bool blast = m_shotgun.IsAnimating();
        // Example: during a blast the box spans x - 16 to x + 116; otherwise it spans x - 16 to x
        // + 16.
        const long w = blast ? 132 : 32;
        const long yc = blast ? static_cast<long>(m_fireHeight) : y;
        left = x - 16;
        right = left + w;
        bottom = yc + 13;
        top = bottom - 26;
    }
    else if (pickup || type == HOG_COIN || type == HOG_SLOT_TOKEN)
    {
        // Coins, slot tokens and pickups get a centred box of 56 by 30.
        left = x - 28;
        right = left + 56;
        bottom = y + 15;
        top = bottom - 30;
    }
    else
    {
        // Missiles get 12 by 14 and everything else 32 by 26, centred by halves. Example for a
        // missile at (0, -120): left -6, right 6, bottom -113, top -127.
        const long w = type == HOG_MISSILE ? 12 : 32;
        const long h = type == HOG_MISSILE ? 14 : 26;
        left = x - (w >> 1);
        right = left + w;
        bottom = y + (h >> 1);
        top = bottom - h;
    }
    // The bounds are worked out even for a null rect, which is simply left unset.
    if (rect)
        rect->Set(top, left, bottom, right);
}

bool VehicleHog::IsFalling()
{
    // True when the bike is off the floor and moving down.
    return !IsOnGround(PlayerPosition()) && m_velocity.y < 0.0f;
}

bool VehicleHog::IsTouchingRoofOrGround()
{
    const _Vector2<float> p = PlayerPosition();
    // The ceiling at 120, where Step clamps, or the floor as IsOnGround tests it.
    return p.y >= 120.0f || IsOnGround(p);
}
