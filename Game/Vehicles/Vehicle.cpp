/*
 * Holds the shared state and per-step helpers of a ridden vehicle. The constructor reads the
 * vehicle info, registers the type and a streak with the pacing system, picks the gold or plain
 * sprite and starts the emitters. Subclasses call helpers that ramp the level speed, turn fire
 * input into jumps and thrust, integrate gravity and friction, pull the player toward a fixed x
 * and count down the ride. Wreck and Explode spawn actors and disable vehicles in the level.
 * SaveState writes the sprite's state first, then one record of fields at fixed offsets.
 */
#include "Game/Vehicles/Vehicle.h"

#include <cmath>
#include <vector>

#include "Game/Actors/Actor.h"
#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorRecord.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/App/FrameTime.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Input.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/GameSaveSystem.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Screens/TitleMenu.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/Collision/ColAABB.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Vector3.h"

namespace
{
    _Vector2<float> VehiclePlayerPosition()
    {
        return game_work.pPlayer ? game_work.pPlayer->GetPosition() : _Vector2<float>(0.0f, 0.0f);
    }

    _Vector2<float> VehicleLevelOffset()
    {
        return game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f);
    }

    bool VehicleItemEnabled(const char* item)
    {
        // A null item name counts as not enabled.
        return item && Ombrel::InventoryManager::GetInstance()->IsItemEnabled(item);
    }
}

// info must not be null, since the initialiser reads its health.
Vehicle::Vehicle(VehicleInfo* info)
    : m_info(info), m_velocity(0.0f, 0.0f), m_rideTimeLeft(0.0f), m_gravity(0.0f), m_thrust(0.0f),
      m_speedRampAngle(0.0f), m_speed(0.0f), m_rotation(0.0f), m_boostTime(0.0f), m_jumpCount(0), m_frameCounter(0),
      m_typeIdx(0), m_health(info->health), m_slowing(false), m_active(true), m_startDistance(0),
      m_playerColOffset(0.0f, 0.0f), m_goldParticleHash(0), m_goldEmitter(nullptr), m_goldParticleOffset(0.0f, 0.0f),
      m_magnetEmitter(nullptr)
{
    // Remembered so that CountRideDistance counts only what this ride covered.
    m_startDistance = game_work.pLevel ? game_work.pLevel->GetDistanceRan() : 0;
    LevelPacingSystem* pacing = LevelPacingSystem::GetInstance();
    m_typeIdx = pacing->GetVehicleTypeFromName(pacing->GetCurrentManager(), info->vehicleName);
    pacing->StartStreak(info->streakHash);
    m_speed = Settings::CURRENT_LEVEL_VELOCITY;
    if (IsGolden())
    {
        // For a plain vehicle the gold particle hash stays 0 and the gold sprite is never loaded.
        m_goldParticleHash = info->goldParticleHash;
        m_sprite.Init(info->goldSpritePath, 10);
        m_goldParticleOffset = info->goldParticleOffset;
    }
    else
        m_sprite.Init(info->spritePath, 10);
    // A restored ride is already over the coins it started with.
    if (!GameSaveSystem::loadingGameState && game_work.pLevel)
        game_work.pLevel->ForceCoins(2);
    // Emitters are created last, after the gold hash and offset are known.
    CreateParticle();
}

Vehicle::~Vehicle()
{
    Vehicle::Destroy();
}

// Clearing m_info means a second call, such as the one the destructor makes, skips EndStreak.
// Afterwards the getters return their null or zero defaults.
void Vehicle::Destroy()
{
    DestroyParticle();
    if (m_info)
        LevelPacingSystem::GetInstance()->EndStreak(m_info->streakHash);
    m_info = nullptr;
    m_sprite.Destroy();
}

void Vehicle::Exit()
{
    if (game_work.pLevel)
        game_work.pLevel->FreezeGame(0.25f, 0.0f);
}

void Vehicle::UpdateLevelSpeed(float dt)
{
    const float start = m_info ? m_info->startVelocity : NO_VELOCITY;
    const float max = m_info ? m_info->maxVelocity : NO_VELOCITY;
    const float increase = m_info ? m_info->velocityIncrease : 0.0f;
    // Slowing decays the speed by the friction factor toward the start velocity, never below it.
    // Slowing stops once the speed reaches the start velocity.
    if (m_slowing)
    {
        const float f = GetFrictionValue(0.975f, dt);
        m_speed = start > m_speed * f ? start : m_speed * f;
        if (m_speed <= start)
            m_slowing = false;
    }
    else if (max != NO_VELOCITY)
    {
        // The ramp angle climbs 180 degrees per second up to 90. At dt = 1/60 the first call adds
        // sin 3° ≈ 0.05 of the increase. After half a second, each call adds the full increase,
        // capped at the maximum.
        m_speedRampAngle = std::min(m_speedRampAngle + dt * 180.0f, 90.0f);
        m_speed += std::sin(m_speedRampAngle * 3.14159265f / 180.0f) * increase;
        m_speed = std::min(m_speed, max);
    }
    else if (start == NO_VELOCITY)
        m_speed = Settings::CURRENT_LEVEL_VELOCITY;

    Level* level = game_work.pLevel;
    if (game_work.pTitleMenu && game_work.pTitleMenu->IsActive())
    {
        const float increaseNow = level ? level->GetSpeedIncreaseValue() : 0.0f;
        const float modifier = level ? level->VelocityModifier() : 1.0f;
        // Speed is per second, and the velocity is per 1/60 s. A speed of 300 with no increase and
        // a modifier of 1 gives 5. Outside this case, x velocity shrinks to 80% on each call.
        m_velocity.x = (increaseNow + m_speed) * modifier / 60.0f;
    }
    else
        m_velocity.x *= 0.8f;
}

void Vehicle::CreateParticle()
{
    // Clearing first means a repeat call replaces the emitters instead of adding to them.
    DestroyParticle();
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    if (particles->EmitterExists(m_goldParticleHash))
        m_goldEmitter = particles->AddEmitter(m_goldParticleHash, &m_goldEmitter, nullptr);
    // The hash is computed once, on the first call.
    static const u32 waves = StringHash("Magnet_Waves");
    // The magnet waves exist only on fast hardware.
    if (game_work.fastHardware && particles->EmitterExists(waves))
        m_magnetEmitter = particles->AddEmitter(waves, &m_magnetEmitter, nullptr);
    // Positions the new emitters at once rather than on the next update.
    UpdateParticle();
}

void Vehicle::UpdateParticle()
{
    const _Vector2<float> offset = VehicleLevelOffset();
    // Emitter positions are in level space, so the level offset is subtracted from screen
    // positions.
    if (m_goldEmitter)
        m_goldEmitter->m_position = VehiclePlayerPosition() - offset + m_goldParticleOffset;
    if (m_magnetEmitter)
    {
        Player* player = game_work.pPlayer;
        m_magnetEmitter->m_position = (player ? player->GetCoinCollisionCenter() : _Vector2<float>(0.0f, 0.0f)) - offset;
        // The waves run only within 0.1 s of the player's last coin magnetisation. Otherwise their
        // time scale of 0 holds them still.
        m_magnetEmitter->m_timeScale = player && player->GetTimeSinceCoinMagnetise() < 0.1f ? 1.0f : 0.0f;
    }
}

void Vehicle::DestroyParticle()
{
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    if (m_goldEmitter)
    {
        particles->ClearEmitter(m_goldEmitter, true);
        m_goldEmitter = nullptr;
    }
    if (m_magnetEmitter)
    {
        particles->ClearEmitter(m_magnetEmitter, false);
        m_magnetEmitter = nullptr;
    }
}

_Vector2<float> Vehicle::GetBuildComponentOffset() const
{
    return m_info ? m_info->componentsOffset : _Vector2<float>(0.0f, 0.0f);
}

HEAD_DATA* Vehicle::GetHeadData()
{
    if (!m_info)
        return nullptr;
    // Returns the first head entry whose sprite frame matches the frame now shown, or null when
    // none matches.
    const s32 frame = static_cast<s32>(m_sprite.GetSpriteFrame());
    for (HEAD_DATA& head : m_info->heads)
        if (head.spriteFrame == frame)
            return &head;
    return nullptr;
}

const char* Vehicle::GetMagnetIdentifier() const
{
    return m_info ? m_info->magnetDeliverable : nullptr;
}

bool Vehicle::IsMagnetised() const
{
    return VehicleItemEnabled(GetMagnetIdentifier());
}

bool Vehicle::IsGolden() const
{
    // An empty gold item name means the vehicle is never golden.
    return m_info && m_info->goldInventoryName[0] != '\0' && VehicleItemEnabled(m_info->goldInventoryName);
}

const char* Vehicle::Type() const
{
    return m_info ? m_info->vehicleName : nullptr;
}

void Vehicle::StartRide()
{
    // m_info is read without a check, so StartRide needs the info.
    m_rideTimeLeft = m_info->duration;
    m_boostTime = 0.0f;
    m_jumpCount = 0;
    m_gravity = m_info->gravity;
    m_thrust = m_info->boost;
    m_speedRampAngle = 0.0f;
    // A vehicle with a start velocity begins slowing from the level speed down to it in
    // UpdateLevelSpeed.
    m_slowing = m_info->startVelocity != NO_VELOCITY;
    m_speed = Settings::CURRENT_LEVEL_VELOCITY;
}

bool Vehicle::Playing(SpriteFile& sprite, const char* name)
{
    return sprite.IsPlayingAnim(Ombrel::AsciiString(name));
}

void Vehicle::Play(SpriteFile& sprite, const char* name)
{
    sprite.PlayAnim(Ombrel::AsciiString(name), 0);
}

void Vehicle::Sound(int effect)
{
    if (game_work.pSound)
        game_work.pSound->PlayEffect(effect);
}

_Vector2<float> Vehicle::PlayerPosition()
{
    return VehiclePlayerPosition();
}

void Vehicle::Explode()
{
    // An inactive vehicle makes EndFrame report the ride over.
    m_active = false;
    VehicleFragTemplate t;
    Wreck(13, t);
    DestroyParticle();
}

void Vehicle::Wreck(long type, VehicleFragTemplate& t, int sound)
{
    Wreck(type, t, VehiclePlayerPosition(), sound);
}

Actor* Vehicle::Wreck(long type, VehicleFragTemplate& t, _Vector2<float> at, int sound)
{
    // The golden check comes first and itself requires m_info, so the gold folder is read only
    // with info present.
    t.name = IsGolden() ? m_info->goldFragsDir : (m_info ? m_info->fragsDir : nullptr);
    ActorManager* actors = ActorManager::Instance();
    Actor* wreck = actors->Create(type);
    if (wreck)
    {
        wreck->Init(&t);
        // The wreck's x is shifted by the level offset, while the shockwave takes the point
        // unshifted.
        wreck->SetPosition(_Vector2<float>(at.x - VehicleLevelOffset().x, at.y));
    }
    if (game_work.pSound)
        game_work.pSound->PlayEffect(sound);
    if (game_work.pLevel)
        game_work.pLevel->DisableVehicles();
    if (Actor* shockwave = actors->Create(17))
    {
        shockwave->Init(nullptr);
        shockwave->SetPosition(at);
    }
    if (game_work.pLevel)
        game_work.pLevel->ForceCoins(1);
    // Null when the actor manager could not create the wreck.
    return wreck;
}

float Vehicle::StepScale(float h, float velocityScalar)
{
    const float start = Settings::START_VELOCITY;
    // A zero start velocity would divide by zero, so the scale then falls back to plain 60h.
    if (start == 0.0f)
        return 60.0f * h;
    const float velocity = game_work.pLevel ? game_work.pLevel->Velocity() : Settings::CURRENT_LEVEL_VELOCITY;
    // With a start of 10, a level velocity of 20 and a scalar of 0.5, the result is (10 × 0.5 +
    // 10) / 10 = 1.5 times 60h, which is 1.5 at h = 1/60.
    return ((velocity - start) * velocityScalar + start) / start * 60.0f * h;
}

bool Vehicle::EndFrame(_Vector2<float> p, float dt)
{
    // The target x is half the screen width less 390. An error within ±1 is closed at once; a
    // larger one closes by 2.5% per call. On a 960-wide screen the target is 90, and a player at
    // 190 moves to 187.5.
    float e = (game_work.screenSize.x / 2.0f - 390.0f) - p.x;
    if (e < -1.0f || e > 1.0f)
        e *= 0.025f;
    p.x += e;
    if (game_work.pPlayer)
        game_work.pPlayer->SetPosition(p);
    // A duration of 0 means the ride never times out.
    if (m_info && m_info->duration != 0.0f)
    {
        m_rideTimeLeft -= dt;
        if (m_rideTimeLeft <= 0.0f)
            m_active = false;
    }
    // True once the ride has ended by timeout, wreck or any other deactivation.
    return !m_active;
}

void Vehicle::CountCollected(u32 totalKey, u32 gameKey)
{
    // Nothing is counted while a save is loading. The running total is also skipped during a
    // repeat free ride.
    if (game_work.loadingSave)
        return;
    StatisticsManager* statistics = StatisticsManager::GetInstance();
    if (!game_work.repeatFreeRide)
        statistics->IncrementValue(totalKey, 1);
    statistics->IncrementValue(gameKey, 1);
}

void Vehicle::CountRideDistance(u32 totalKey, u32 bestKey)
{
    StatisticsManager* statistics = StatisticsManager::GetInstance();
    // d is the distance covered since the constructor ran. The best value is only ever raised.
    const s32 d = (game_work.pLevel ? game_work.pLevel->GetDistanceRan() : 0) - m_startDistance;
    statistics->IncrementValue(totalKey, static_cast<u32>(d));
    const u32 best = statistics->GetValue(bestKey);
    statistics->SetValue(bestKey, best < static_cast<u32>(d) ? static_cast<u32>(d) : best);
}

float Vehicle::StepScale(float h) const
{
    // Without info the speed is not scaled, giving plain 60h.
    return m_info ? StepScale(h, m_info->velocityScalar) : 60.0f * h;
}

Vehicle::JumpThrust Vehicle::StepJumpThrust(Game& game, float h, bool onGround, s32 pressBuffer, bool& thrusting)
{
    // Needs the info.
    const VehicleInfo& info = *m_info;
    thrusting = false;
    const bool idle = m_boostTime <= 0.0f;
    // The counter counts steps since the last air press. While it stays at or below pressBuffer,
    // an idle step treats fire as pressed.
    ++m_frameCounter;
    Input* input = game_work.pInput;
    // Asked first in every step; a frame's steps all get the same answer.
    const bool pressed = input && input->IsFirePressed(game);
    const float thrustTime = static_cast<float>(info.boostFrameCount) * STEP;
    // A new thrust starts only from idle, meaning a boost time of zero.
    bool start = (pressed || m_frameCounter <= pressBuffer) && idle;
    if (!start && !idle)
        start = input && input->IsFireHeld(game) && !TimerReached(m_boostTime, thrustTime);
    if (start)
    {
        thrusting = true;
        m_boostTime += h;
        m_thrust = info.boost;
        // Only the first step of a thrust applies the initial boost and may jump. Later steps use
        // the plain boost.
        if (m_boostTime > STEP)
            return THRUST_START;
        m_thrust = info.initialBoost;
        // A negative jump count means unlimited jumps.
        if (onGround && (m_jumpCount < info.jumpCount || info.jumpCount < 0))
        {
            ++m_jumpCount;
            return THRUST_JUMP;
        }
        if (idle)
        {
            // The press is spent; the buffer may replay it on the floor.
            if (pressed)
                m_frameCounter = 0;
            thrusting = false;
            // Filling the boost time to its end stops held fire from continuing a normal thrust.
            // Held fire can still drive the final boost while in the air.
            m_boostTime = thrustTime;
        }
        return THRUST_START;
    }
    // Holding fire after the thrust time, while airborne, keeps the final boost.
    if (!idle && input && input->IsFireHeld(game) && !onGround)
    {
        thrusting = true;
        m_thrust = info.finalBoost;
        return THRUST_FINAL;
    }
    // Letting go, or touching the ground, resets to idle. A buffered press can then start a jump
    // on the next step.
    m_boostTime = 0.0f;
    return THRUST_NONE;
}

void Vehicle::StepMotion(float h, _Vector2<float>& p, bool thrusting)
{
    const float s = StepScale(h);
    const float push = thrusting ? m_thrust * s : 0.0f;
    // Gravity and any thrust are scaled by the level speed through StepScale before the friction
    // is applied.
    m_velocity.y = (m_velocity.y - m_gravity * s + push) * GetFrictionValue(m_info->friction, h);
    // Velocity is per 1/60 s, so at h = 1/60 the position moves by exactly one velocity.
    p += m_velocity * (60.0f * h);
}


void Vehicle::SetupPlayerColAABB(ColAABB* box, Actor*)
{
    // The box is centred on the player plus the collision offset.
    const _Vector2<float> centre = VehiclePlayerPosition() + m_playerColOffset;
    *box = ColAABB(_Vector3<float>(centre.x, centre.y, 0.0f), _Vector3<float>(2.0f, 2.0f, 0.0f));
}

_Vector2<float> Vehicle::GetPetPosition()
{
    return VehiclePlayerPosition();
}

void Vehicle::BreakWhatTheBodyRunsInto(Game& game)
{
    GameRect body;
    SetupPlayerRectangle(&body, nullptr, true);
    // The body rectangle is moved by half the screen size before the test.
    body.Move(static_cast<long>(game_work.screenSize.x / 2.0f), static_cast<long>(game_work.screenSize.y / 2.0f));
    CollideWithDestructibleLevelObjects(game, &body);
}

bool Vehicle::CollideWithDestructibleLevelObjects(Game& game, GameRect* rect)
{
    bool hit = false;
    ActorManager* actors = ActorManager::Instance();
    List<Actor*>::Iterator it;
    // The lights first, then the destructibles; one iterator serves both walks.
    for (long type : {9L, 7L})
    {
        for (long n = 0;; ++n)
        {
            Actor* object = actors->GetActor(type, n, &it);
            if (!object)
                break;
            // Every colliding on-screen actor responds, not just the first one, and the result
            // says whether any did.
            if (object->IsOnScreen() && object->IsColliding(game, rect))
            {
                object->CollisionResponse(game, nullptr);
                hit = true;
            }
        }
    }
    return hit;
}

std::vector<ActorRecordField> Vehicle::RecordFields()
{
    // The filler at 54 stays 0 and is never read.
    return {RecordField(0, m_velocity.x),  RecordField(4, m_velocity.y),   RecordField(8, m_rideTimeLeft),
            RecordField(12, m_gravity),    RecordField(16, m_thrust),      RecordField(20, m_speedRampAngle),
            RecordField(24, m_speed),      RecordField(28, m_rotation),    RecordField(32, m_boostTime),
            RecordField(36, m_jumpCount),  RecordField(40, m_frameCounter), RecordField(44, m_typeIdx),
            RecordField(48, m_health),     RecordFlag(52, m_slowing),      RecordFlag(53, m_active),
            RecordField(56, m_startDistance)};
}

bool Vehicle::SaveState(Ombrel::File* file)
{
    if (!m_sprite.SaveState(file))
        return false;
    u8 record[SAVE_RECORD_SIZE] = {};
    // Zero-filled, so the unused byte at 54 is written as 0.
    PackRecord(record, RecordFields());
    // The sprite's state is already written before a null file makes this return false.
    return file && file->Write(record, SAVE_RECORD_SIZE);
}

bool Vehicle::LoadState(Ombrel::File* file)
{
    // The sprite's state comes first, mirroring the order SaveState writes.
    if (!m_sprite.LoadState(file))
        return false;
    u8 record[SAVE_RECORD_SIZE];
    if (!file || !file->Read(record, SAVE_RECORD_SIZE))
        return false;
    // Overwrites every recorded field, the type index and health included, with the saved values.
    UnpackRecord(record, RecordFields());
    return true;
}
