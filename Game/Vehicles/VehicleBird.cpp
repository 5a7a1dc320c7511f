/*
 * Runs the bird ride: each frame splits its time into physics steps of at most one sixtieth of a
 * second, in which a tap flaps against gravity and a landing stomps the ground. After the steps it
 * picks the flying or ground sound loop, opens the beak when the coin or token count changes,
 * hands the position to the base's EndFrame and eases the tilt. The body, beak and ground sparks
 * are drawn rotated together about the rider. The snapshot holds two sprite playback records
 * followed by one packed record of the motion fields.
 */
#include "Game/Vehicles/VehicleBird.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Game/Actors/Actor.h"
#include "Game/Actors/ActorRecord.h"
#include "Game/App/FrameTime.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Input.h"
#include "Game/App/MathHelper.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Sound/SoundManager.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Colour.h"

namespace
{
    // One physics step at most, as the single-precision value the rides have always used.
    const float BIRD_STEP = 0.016666668f;
    // Actor type values compared with Actor::Type() to size the collision box.
    const long BIRD_COIN = 6, BIRD_MISSILE = 5, BIRD_SLOT_TOKEN = 14;
    const int BIRD_FLY_SOUND = 92, BIRD_GROUND_SOUND = 94;

    bool BirdPlaying(SpriteFile& sprite, const char* name)
    {
        return sprite.IsPlayingAnim(Ombrel::AsciiString(name));
    }

    void BirdPlay(SpriteFile& sprite, const char* name)
    {
        sprite.PlayAnim(Ombrel::AsciiString(name), 0);
    }

    // A handle counts only while the sound system exists and still reports it valid for this
    // effect, so a finished or recycled loop is treated as gone.
    bool BirdSoundValid(Ombrel::OmbrelSound* sound, int effect)
    {
        return sound && game_work.pSound && game_work.pSound->IsValid(sound, effect);
    }

    // Lets go of a held loop that still plays its effect; the handle is forgotten either way.
    void BirdReleaseLoop(Ombrel::OmbrelSound*& sound, int effect)
    {
        if (BirdSoundValid(sound, effect))
            game_work.pSound->Release(sound, effect);
        sound = nullptr;
    }

    // Starts the loop unless the held handle still plays it.
    void BirdHoldLoop(Ombrel::OmbrelSound*& sound, int effect)
    {
        if (!BirdSoundValid(sound, effect))
            sound = game_work.pSound ? game_work.pSound->PlayEffect(effect) : nullptr;
    }

    // The player's position is read here, not the local p that Step moves, so outside Step it is
    // the position from the last EndFrame.
    _Vector2<float> BirdPlayerPosition()
    {
        return game_work.pPlayer ? game_work.pPlayer->GetPosition() : _Vector2<float>(0.0f, 0.0f);
    }

    _Vector2<float> BirdLevelOffset()
    {
        return game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f);
    }

    s32 BirdCoins()
    {
        return static_cast<s32>(game_work.GetCoinCount());
    }
}

// The constructor records the current coin and token counts so that only later pickups make the
// beak eat. The sparks sprite is loaded only on fast hardware; otherwise its updates and draws act
// on an uninitialised sprite.
VehicleBird::VehicleBird(VehicleInfo* info)
    : Vehicle(info), m_flapCooldown(0.0f), m_beakHoldTime(0.0f), m_lastCoinCount(0), m_lastTokenCount(0),
      m_onGround(false), m_targetRotation(0.0f), m_flyingSound(nullptr), m_groundSound(nullptr)
{
    m_rideTimeLeft = info->duration;
    m_boostTime = 0.0f;
    m_jumpCount = 0;
    m_gravity = info->gravity;
    m_thrust = info->initialBoost;
    m_frameCounter = 0;
    m_speedRampAngle = 0.0f;
    m_slowing = info->startVelocity != NO_VELOCITY;
    m_speed = Settings::CURRENT_LEVEL_VELOCITY;
    BirdPlay(m_sprite, "run");
    m_velocity = _Vector2<float>(0.0f, 0.0f);
    m_active = true;
    m_lastCoinCount = BirdCoins();
    m_lastTokenCount = game_work.slotTokens;
    m_rotation = 0.0f;
    CountCollected(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_COLLECTED_BIRD,
                   StatisticsManager::STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_BIRD);
    m_beakSprite.Init(IsGolden() ? "textures/Characters/Vehicles/vehicleBirdBeakGold.xml"
                                 : "textures/Characters/Vehicles/vehicleBirdBeak.xml",
                      10);
    BirdPlay(m_beakSprite, "idle");
    if (game_work.fastHardware)
    {
        m_sparksSprite.Init("textures/Effects/landSparksBird.xml", 12);
        m_sparksSprite.PlayFirstAnim();
    }
}

VehicleBird::~VehicleBird()
{
    // The class is named explicitly, so the destructor runs this class's version and not an
    // override.
    VehicleBird::Destroy();
}

void VehicleBird::Destroy()
{
    // m_info is nulled right after, so the pacing streak is ended once even though both
    // destructors call Destroy.
    if (m_info)
        LevelPacingSystem::GetInstance()->EndStreak(m_info->streakHash);
    m_info = nullptr;
    m_beakSprite.Destroy();
    m_sprite.Destroy();
    m_sparksSprite.Destroy();
    BirdReleaseLoop(m_flyingSound, BIRD_FLY_SOUND);
    BirdReleaseLoop(m_groundSound, BIRD_GROUND_SOUND);
}

bool VehicleBird::IsOnGround(_Vector2<float> p)
{
    // The cast truncates toward zero. p.y = -120 gives -136 and counts as ground, but p.y = -119.5
    // gives -135.5, which becomes -135 and does not, so in effect the ground is p.y <= -120.
    return static_cast<int>(p.y - 16.0f) <= -136;
}

float VehicleBird::FlightVolume(float vy)
{
    // Examples: vy = 0 gives 0.5, vy = 3 gives 0.75, and any |vy| of 6 or more gives the full 1.0.
    return std::min(std::fabs(vy) / 12.0f + 0.5f, 1.0f);
}

bool VehicleBird::Update(Game& game)
{
    const float dt = game_work.frameTime;
    m_sprite.Update(0);
    m_beakSprite.Update(0);
    m_sparksSprite.Update(0);
    UpdateParticle();

    _Vector2<float> p = BirdPlayerPosition();
    // For example, dt = 0.04 runs steps of 0.016666668, 0.016666668 and about 0.0066666.
    for (float remaining = dt; remaining > 0.0f;)
    {
        const float h = remaining < BIRD_STEP ? remaining : BIRD_STEP;
        Step(game, h, p);
        remaining -= h;
    }

    UpdateSounds();
    UpdateBeak(dt);

    // The ride is reported over only when m_active has been cleared, which Explode does.
    EndFrame(p, dt);
    UpdateTilt();
    return !m_active;
}

void VehicleBird::Step(Game& game, float h, _Vector2<float>& p)
{
    const VehicleInfo& info = *m_info;
    bool flapped = false;
    UpdateLevelSpeed(h);

    Input* input = game_work.pInput;
    const bool pressed = input && input->IsFirePressed(game);
    const bool held = input && input->IsFireHeld(game);
    // The flap length and the cooldown are both whole step counts from the definition:
    // "BOOST_FRAME_COUNT" and "JUMP_COUNT" turned into seconds.
    const float flapLength = static_cast<float>(info.boostFrameCount) * BIRD_STEP;
    const bool ready = m_boostTime <= 0.0f && m_flapCooldown <= 0.0f;
    // A new touch flaps when ready; during a flap or its cooldown a finger that is down keeps
    // flapping until the flap has lasted its length.
    const bool flap = (pressed && ready) || (!ready && held && !TimerReached(m_boostTime, flapLength));
    if (flap)
    {
        // Each flapping step restarts the cooldown, and the cooldown only runs down in steps where
        // the finger is up. A held finger therefore cannot start a new flap until it is released.
        m_flapCooldown = static_cast<float>(info.jumpCount) * BIRD_STEP;
        flapped = true;
        m_thrust = info.initialBoost;
        if (flapLength != 0.0f)
        {
            // The step that carries the flap past its length pushes less, and not at all a
            // whole length beyond.
            const float q = (m_boostTime + h) / flapLength;
            // Example: flapLength 0.1667, m_boostTime 0.16 and h 0.0167 give q ≈ 1.06, so the
            // thrust is scaled by 0.94.
            if (q > 1.0f)
                m_thrust *= std::max(0.0f, 1.0f - (q - 1.0f));
        }
        m_boostTime += h;
        if (pressed)
        {
            BirdPlay(m_sprite, "flap");
            if (game_work.pSound)
                game_work.pSound->PlayEffect(89, 91);
            // On slow hardware the money particle appears only when RandomProbability returns more
            // than 50. Subtracting the level offset places it in level coordinates, 28 units
            // behind the rider.
            if (game_work.fastHardware || MathHelper::RandomProbability() > 50)
            {
                static const u32 money = StringHash("Money");
                if (PSPParticleEmitter* emitter = PSPParticleManager::GetInstance()->AddEmitter(money, nullptr, nullptr))
                    emitter->m_position = p + _Vector2<float>(-28.0f, 0.0f) - BirdLevelOffset();
            }
        }
    }
    else if (!held)
    {
        m_boostTime = 0.0f;
        m_flapCooldown -= h;
    }

    const float s = StepScale(h, info.velocityScalar);
    m_velocity.y -= m_gravity * s;
    if (flapped)
        m_velocity.y += m_thrust * s;
    // Velocity is in units per 1/60 s, so the move is scaled by 60 h. A full step moves by exactly
    // one velocity.
    m_velocity.y *= GetFrictionValue(info.friction, h);
    p += m_velocity * (60.0f * h);

    if (!m_sprite.IsAnimating())
        BirdPlay(m_sprite, "run");

    // The ceiling clamp stops the climb but does not count as ground.
    if (p.y > 120.0f)
    {
        p.y = 120.0f;
        m_velocity.y = 0.0f;
    }
    // The bird snaps to the floor only while it is moving down, so a flap that lifts off is not
    // pulled back. Stomp fires only on the step where it changes from air to ground.
    if (m_velocity.y < 0.0f && IsOnGround(p))
    {
        p.y = -120.0f;
        m_velocity.y = 0.0f;
        if (!m_onGround)
            Stomp(game);
        m_onGround = true;
    }
    else
        m_onGround = false;
}

void VehicleBird::Stomp(Game& game)
{
    // A column through the whole screen above and below the bird, in screen-corner
    // coordinates, at the position the player held before this frame's steps.
    GameRect r;
    SetupPlayerRectangle(&r, nullptr, true);
    // The player rectangle is centred on the screen middle; adding half the screen size turns it
    // into the screen-corner coordinates that CollideWithDestructibleLevelObjects expects.
    r.Move(static_cast<long>(game_work.screenSize.x / 2.0f), static_cast<long>(game_work.screenSize.y / 2.0f));
    r.Resize(-500, -30, 500, 2);
    CollideWithDestructibleLevelObjects(game, &r);
    if (game_work.pLevel)
        game_work.pLevel->StartShake(66.66667f, 2.0f, 0.3926991f);
    if (game_work.pSound)
        game_work.pSound->PlayEffect(93);
}

void VehicleBird::UpdateSounds()
{
    // Only one loop is held at a time; the other is released before the matching one is started or
    // kept.
    if (m_onGround)
    {
        BirdReleaseLoop(m_flyingSound, BIRD_FLY_SOUND);
        BirdHoldLoop(m_groundSound, BIRD_GROUND_SOUND);
        return;
    }
    BirdReleaseLoop(m_groundSound, BIRD_GROUND_SOUND);
    BirdHoldLoop(m_flyingSound, BIRD_FLY_SOUND);
    if (m_flyingSound)
        m_flyingSound->SetVolume(FlightVolume(m_velocity.y));
}

void VehicleBird::UpdateBeak(float dt)
{
    const s32 coins = BirdCoins();
    const s32 tokens = game_work.slotTokens;
    // Any change counts, including a drop in the count. Each change restarts the 0.4 s hold, and
    // the chirp plays only when the beak was idle.
    if (coins != m_lastCoinCount || tokens != m_lastTokenCount)
    {
        if (!BirdPlaying(m_beakSprite, "eat"))
        {
            if (BirdPlaying(m_beakSprite, "idle") && game_work.pSound)
                game_work.pSound->PlayEffect(95, 97);
            BirdPlay(m_beakSprite, "eat");
        }
        m_beakHoldTime = 0.4f;
    }
    else if (!m_beakSprite.IsAnimating())
    {
        // The hold runs down only after the current beak animation has ended. The beak then steps
        // from eat to eatClose, and once eatClose ends, to idle.
        if (m_beakHoldTime > 0.0f)
            m_beakHoldTime -= dt;
        if (m_beakHoldTime <= 0.0f)
        {
            if (BirdPlaying(m_beakSprite, "eat"))
                BirdPlay(m_beakSprite, "eatClose");
            else if (BirdPlaying(m_beakSprite, "eatClose"))
                BirdPlay(m_beakSprite, "idle");
        }
    }
    m_lastCoinCount = coins;
    m_lastTokenCount = tokens;
}

void VehicleBird::UpdateTilt()
{
    const float vy = m_velocity.y;
    // Rising tilts the beak up: vy = 2 gives -7.5°, and vy of 4 or more gives the cap of -15°.
    // Falling only starts to tilt below vy = -2; vy = -6 gives 15°.
    if (vy > 0.0f)
        m_targetRotation = -15.0f * std::min(vy / 4.0f, 1.0f);
    else if (m_onGround)
    {
        m_rotation = 0.0f;
        m_targetRotation = 0.0f;
    }
    else
    {
        // No bound: a faster fall tips the beak further down.
        const float down = 15.0f * (-vy - 2.0f) / 4.0f;
        m_targetRotation = down > 0.0f ? down : 0.0f;
    }
    float e = m_targetRotation - m_rotation;
    // Within 1° the tilt snaps to the target. Otherwise it moves a fraction of the gap each frame,
    // not each step; a 10° gap with the slow rate moves 1.25°.
    if (std::fabs(e) > 1.0f)
        // A rise that starts while the beak still points down turns it up quickly.
        e *= vy > 0.0f && m_rotation > 0.0f ? 0.75f : 0.125f;
    m_rotation += e;
}

void VehicleBird::Draw()
{
    Level* level = game_work.pLevel;
    const _Vector2<float> shake = level ? level->ShakeOffset() : _Vector2<float>(0.0f, 0.0f);
    // Only the level offset's y is added, and only the shake's x is carried horizontally.
    const _Vector2<float> base =
        BirdPlayerPosition() + _Vector2<float>(shake.x, shake.y + BirdLevelOffset().y) + GetRenderOffset();
    const float r = m_rotation;
    const Colour white(255, 255, 255, 255);
    const _Vector2<float> one(1.0f, 1.0f);
    // Body behind and beak ahead of the rider, turning together about the rider's position.
    const float back = MathHelper::DegreesToRads(r - 90.0f), ahead = MathHelper::DegreesToRads(r + 90.0f);
    // At r = 0, back is -90°, which places the body 20 units behind at (-20, 0), and ahead places
    // the beak at (20, 0). The sprites turn by -r because the tilt is stored with rising as
    // negative.
    m_sprite.Draw(base + _Vector2<float>(20.0f * std::sin(back), 20.0f * std::cos(back)), -r, white, one, false);
    m_beakSprite.Draw(base + _Vector2<float>(20.0f * std::sin(ahead), 20.0f * std::cos(ahead)), -r, white, one,
                      false);
    if (m_onGround)
        m_sparksSprite.Draw(base + _Vector2<float>(0.0f, -8.0f), 0.0f, white, one, false);
}

// Save and load share this one list, so a field added here is written and read at the same offset.
// Every offset plus its size must fit inside RECORD_SIZE.
std::vector<ActorRecordField> VehicleBird::BirdRecordFields()
{
    // The base's health slot at 48 and the fillers at 54 and 73 stay 0 and are never read.
    return {RecordField(0, m_velocity.x),    RecordField(4, m_velocity.y),     RecordField(8, m_rideTimeLeft),
            RecordField(12, m_gravity),      RecordField(16, m_thrust),        RecordField(20, m_speedRampAngle),
            RecordField(24, m_speed),        RecordField(28, m_rotation),      RecordField(32, m_boostTime),
            RecordField(36, m_jumpCount),    RecordField(40, m_frameCounter),  RecordField(44, m_typeIdx),
            RecordFlag(52, m_slowing),       RecordFlag(53, m_active),         RecordField(56, m_startDistance),
            RecordField(60, m_flapCooldown), RecordField(64, m_targetRotation), RecordField(68, m_beakHoldTime),
            RecordFlag(72, m_onGround),      RecordField(76, m_health)};
}

bool VehicleBird::SaveState(Ombrel::File* file)
{
    // The order is body playback record, beak record, then the packed record; LoadState must read
    // them in that same order.
    if (!m_sprite.SaveState(file) || !m_beakSprite.SaveState(file))
        return false;
    // The record is zero-filled so bytes not covered by the list are written as 0.
    u8 record[RECORD_SIZE] = {};
    PackRecord(record, BirdRecordFields());
    return file && file->Write(record, RECORD_SIZE);
}

bool VehicleBird::LoadState(Ombrel::File* file)
{
    if (!m_sprite.LoadState(file) || !m_beakSprite.LoadState(file))
        return false;
    u8 record[RECORD_SIZE];
    if (!file || !file->Read(record, RECORD_SIZE))
        return false;
    UnpackRecord(record, BirdRecordFields());
    // The sparks and the sound loops are not saved. After a load the sparks restart from their
    // first animation, and the loops are picked again by the next UpdateSounds.
    m_sparksSprite.PlayFirstAnim();
    return true;
}

void VehicleBird::Explode()
{
    // Clearing m_active makes the next Update report the ride as over.
    m_active = false;
    CountRideDistance(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_DISTANCE_BIRD,
                  StatisticsManager::STATISTICS_TYPE_VEHICLE_BEST_BIRD);
    VehicleFragTemplate t;
    // Its particles and held loops end with the bird itself.
    Wreck(13, t);
}

float VehicleBird::GetShadowWidth()
{
    return 0.75f * (m_sprite.GetWidth() + m_beakSprite.GetWidth());
}

void VehicleBird::SetupPlayerRectangle(GameRect* rect, Actor* other, bool wide)
{
    if (!rect)
        return;
    const _Vector2<float> position = BirdPlayerPosition();
    const long x = static_cast<long>(position.x), y = static_cast<long>(position.y);
    const long ox = static_cast<long>(m_playerColOffset.x), oy = static_cast<long>(m_playerColOffset.y);
    // With no other actor the type is 0, so the normal box is used unless wide is set.
    const long type = other ? other->Type() : 0;
    // Wide: the bird's reach for coins and tokens.
    long w = 11, h = 13;
    if (wide || (other && (type == BIRD_COIN || type == BIRD_SLOT_TOKEN)))
    {
        w = 25;
        h = 18;
    }
    else if (other && type == BIRD_MISSILE)
    {
        w = 6;
        h = 7;
    }
    // Box sizes are 22×26 normally, 50×36 for pickups and 12×14 for missiles. For example, a coin
    // at position (0, 50) with no offset gives (32, -25, 68, 25).
    rect->Set(y - h + oy, x - w + ox, y + h + oy, x + w + ox);
}

bool VehicleBird::IsFalling()
{
    return !IsOnGround(BirdPlayerPosition()) && m_velocity.y < 0.0f;
}

bool VehicleBird::IsTouchingRoofOrGround()
{
    // This is true at either clamp, the 120 ceiling or the -120 floor that Step snaps to.
    return std::fabs(BirdPlayerPosition().y) >= 120.0f;
}
