/*
 * Runs the teleporter vehicle: the rider sits at a fixed screen column while a reticle sweeps up
 * and down, and pressing fire jumps the rider to the reticle. The jump is driven by the sprite's
 * animations: "teleport_out" plays, and when it finishes the rider is placed at the reticle and
 * "teleport_in" plays, then "idle" returns. Four lightning bolts follow the vehicle, and a bit
 * mask picks which are drawn; on slower hardware Flicker changes that mask at random times. While
 * the rider is mid-jump, the collision shapes are moved far off the playfield for everything
 * except coins and slot tokens.
 */
#include "Game/Vehicles/VehicleTeleporter.h"

#include <cmath>
#include <cstring>

#include "Game/Actors/Actor.h"
#include "Game/App/Batch.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Input.h"
#include "Game/App/MathHelper.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Scientists/RobotDog.h"
#include "Game/Vehicles/CFTLightning.h"
#include "Source/Collision/ColAABB.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "Source/Math/EngineMath.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Vector3.h"

namespace
{
    // Actor type values compared against Actor::Type() to size the rider's collision box.
    const long TELEPORTER_COIN = 6, TELEPORTER_MISSILE = 5, TELEPORTER_SLOT_TOKEN = 14;
    const int TELEPORTER_JUMP_SOUND = 84, TELEPORTER_HUM = 85;
    // The rider's roof and ground, and the height past which the reticle turns on its arc.
    const float TELEPORTER_ROOF = 120.0f, TELEPORTER_ARC = 32.0f;

    // The origin when there is no player, so callers never need to check for one.
    _Vector2<float> TeleporterPlayerPosition()
    {
        return game_work.pPlayer ? game_work.pPlayer->GetPosition() : _Vector2<float>(0.0f, 0.0f);
    }

    RobotDog* TeleporterDog()
    {
        return game_work.pPlayer ? game_work.pPlayer->GetPetDog() : nullptr;
    }

    void TeleporterSound(int effect)
    {
        if (game_work.pSound)
            game_work.pSound->PlayEffect(effect);
    }
}

// One diagonal per bolt; bolt k is shown when bit k of m_lightningMask is set.
const _Vector2<float> VehicleTeleporter::lightningDirections[BOLT_COUNT] = {
    _Vector2<float>(1.0f, 1.0f), _Vector2<float>(1.0f, -1.0f), _Vector2<float>(-1.0f, -1.0f),
    _Vector2<float>(-1.0f, 1.0f)};

VehicleTeleporter::VehicleTeleporter(VehicleInfo* info)
    : Vehicle(info), m_reticlePos(0.0f, 0.0f), m_reticleAngle(0.0f), m_loopSound(nullptr), m_lightningMask(0),
      m_flickerTimer(0.0f)
{
    for (CFTLightning*& bolt : m_lightning)
        bolt = nullptr;
    // The constructor reads info without a null check, so it needs a record; SweepReticle later
    // falls back to m_thrust when m_info is null.
    m_thrust = info->boost;
    Play("idle");
    m_velocity = _Vector2<float>(0.0f, 0.0f);
    m_active = true;
    m_reticle.Init("textures/Entities/teleportreticle.xml", 12);
    m_reticle.PlayFirstAnim();
    m_arrowTexture = Ombrel::Simple2DSystem::LoadImage("textures/Entities/teleportArrow.tex");
    m_slowing = info->startVelocity != NO_VELOCITY;
    m_speedRampAngle = 0.0f;
    m_speed = Settings::CURRENT_LEVEL_VELOCITY;
    m_rideTimeLeft = m_gravity = m_boostTime = 0.0f;
    m_jumpCount = m_frameCounter = 0;
    m_playerColOffset = _Vector2<float>(0.0f, 12.0f);
    // The first flicker comes after a random 0 to 0.5 seconds.
    m_flickerTimer = static_cast<float>(0.5 * mt.genrand_real1());
    // Fast hardware shows all four bolts (mask 15) and never calls Flicker; otherwise bolts 0 and
    // 1 (mask 3) start shown.
    m_lightningMask = game_work.fastHardware ? 15 : 3;
    StatisticsManager* statistics = StatisticsManager::GetInstance();
    // Restoring a save must not count the pickup twice; a repeated free ride adds to the per-game
    // count only.
    if (!game_work.loadingSave)
    {
        if (!game_work.repeatFreeRide)
            statistics->IncrementValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_COLLECTED_TELEPORTER, 1);
        statistics->IncrementValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_TELEPORTER, 1);
    }
    for (int i = 0; i < BOLT_COUNT; ++i)
        m_lightning[i] = new CFTLightning(this, lightningDirections[i]);
}

VehicleTeleporter::~VehicleTeleporter()
{
    // The qualified call runs this class's cleanup directly; Destroy nulls each pointer it frees.
    VehicleTeleporter::Destroy();
}

void VehicleTeleporter::Destroy()
{
    Vehicle::Destroy();
    m_reticle.Destroy();
    m_arrowTexture = nullptr;
    for (CFTLightning*& bolt : m_lightning)
    {
        delete bolt;
        bolt = nullptr;
    }
    if (m_loopSound && game_work.pSound && game_work.pSound->IsValid(m_loopSound, TELEPORTER_HUM))
        game_work.pSound->Release(m_loopSound, TELEPORTER_HUM);
    m_loopSound = nullptr;
}

bool VehicleTeleporter::Playing(const char* name)
{
    return m_sprite.IsPlayingAnim(Ombrel::AsciiString(name));
}

void VehicleTeleporter::Play(const char* name)
{
    m_sprite.PlayAnim(Ombrel::AsciiString(name), 0);
}

// Wraps by a single turn only, keeping the sweep angle within the ranges SweepReticle tests. For
// example, 365 becomes 5 and -2 becomes 358, while 359.5 is left alone.
float VehicleTeleporter::WrapReticleAngle(float n)
{
    if (n > 359.0f)
        return n - 360.0f;
    if (n < 0.0f)
        return n + 360.0f;
    return n;
}

void VehicleTeleporter::Flicker(float dt)
{
    m_flickerTimer -= dt;
    if (m_flickerTimer > 0.0f)
        return;
    // Another pair where it can: the first unshown bolt from a random start becomes the only
    // one, then the first bolt not shown now from another random start joins it.
    const long a = mt.genrand_int31() % 2;
    // Example: with mask 3 and a = 0, bits 0 and 1 are set, so bit 2 alone becomes the mask (4);
    // with b = 1, bit 1 is clear and joins it, giving 6. If every bit from the start is already
    // set, the mask is left unchanged.
    for (long i = a; i < BOLT_COUNT; ++i)
        if (!(m_lightningMask & (1 << i)))
        {
            m_lightningMask = static_cast<u8>(1 << i);
            break;
        }
    const long b = mt.genrand_int31() % 3;
    for (long j = b; j < BOLT_COUNT; ++j)
        if (!(m_lightningMask & (1 << j)))
        {
            m_lightningMask = static_cast<u8>(m_lightningMask | (1 << j));
            break;
        }
    m_flickerTimer = static_cast<float>(0.5 * mt.genrand_real1());
}

bool VehicleTeleporter::Update(Game& game)
{
    const float dt = game_work.frameTime;
    m_sprite.Update(0.0f);
    m_reticle.Update(0.0f);
    UpdateParticle();
    if (!game_work.fastHardware)
        Flicker(dt);
    // All four move every frame, whichever are shown.
    for (CFTLightning* bolt : m_lightning)
        if (bolt)
            bolt->Update();

    // The hum is started again whenever it has ended, but not while a pickup sequence is running.
    if (!game_work.pVehiclePickup && game_work.pSound &&
        (!m_loopSound || !game_work.pSound->IsValid(m_loopSound, TELEPORTER_HUM)))
        m_loopSound = game_work.pSound->PlayEffect(TELEPORTER_HUM);

    _Vector2<float> p = TeleporterPlayerPosition();
    // Input and level speed are skipped on a zero-length frame, which prevents a jump from
    // starting while time is stopped.
    if (dt != 0.0f)
    {
        UpdateLevelSpeed(dt);
        // A jump can start only from "idle", so pressing fire during either jump animation does
        // nothing. The dog lands 50 units right of the reticle and 12 units down from it.
        if (game_work.pInput && game_work.pInput->IsFirePressed(game) && Playing("idle"))
        {
            Play("teleport_out");
            TeleporterSound(TELEPORTER_JUMP_SOUND);
            if (RobotDog* dog = TeleporterDog())
                dog->Teleport(m_reticlePos + _Vector2<float>(50.0f, 12.0f));
            for (CFTLightning* bolt : m_lightning)
                if (bolt)
                    bolt->Kill();
        }
    }

    // The end of one animation starts the next: teleport_out leads to teleport_in, and anything
    // else leads to idle.
    if (!m_sprite.IsAnimating())
    {
        if (Playing("teleport_out"))
        {
            p = m_reticlePos;
            // The new paths start from where the rider stood: it moves only below.
            for (CFTLightning* bolt : m_lightning)
                if (bolt)
                    bolt->SpawnNewNodes();
            Play("teleport_in");
        }
        else
            Play("idle");
    }

    // The reticle stays still while the rider is leaving, so the landing point cannot change
    // mid-jump.
    if (!Playing("teleport_out"))
        SweepReticle(dt);

    // Eases the rider toward a column 390 units left of the screen centre. Example: on a 1280-wide
    // screen the target is 250; from x = 200, e is 50, so the rider moves 2.5 this frame. Within 1
    // unit of the target, the whole remaining gap is closed at once.
    float e = (game_work.screenSize.x / 2.0f - 390.0f) - p.x;
    if (e < -1.0f || e > 1.0f)
        e *= 0.05f;
    p.x += m_velocity.x * 60.0f * dt;
    if (e != 0.0f)
        p.x += e;
    if (game_work.pPlayer)
        game_work.pPlayer->SetPosition(p);
    // Reports true once m_active is cleared, which tells the caller the vehicle is finished.
    return !m_active;
}

// The reticle follows the rider's x, shifted by the record's gravity value. It moves straight up
// and down, turning on a half-circle of radius 32 when it passes ±88, so y stays within ±120 (the
// roof and ground). The angle runs through 0 to 180 at the positive end and 180 to 360 at the
// negative end. Example: b = 2 at 60 frames a second advances the angle 2 degrees per frame, so
// each turn lasts 90 frames.
void VehicleTeleporter::SweepReticle(float dt)
{
    const float turn = TELEPORTER_ROOF - TELEPORTER_ARC;
    const float b = m_info ? m_info->boost : m_thrust;
    const float gravity = m_info ? m_info->gravity : 0.0f;
    m_reticlePos.x = TeleporterPlayerPosition().x + gravity;
    float& y = m_reticlePos.y;
    if (y > turn && m_reticleAngle >= 0.0f && m_reticleAngle <= 180.0f)
    {
        m_reticleAngle = WrapReticleAngle(m_reticleAngle + b * 60.0f * dt);
        y = turn + TELEPORTER_ARC * std::sin(MathHelper::DegreesToRads<float>(m_reticleAngle));
        // Reverses the straight-line direction, so once the angle leaves the 0 to 180 range the
        // else branch carries the reticle back the other way.
        m_thrust = -b;
    }
    else if (y < -turn && m_reticleAngle >= 180.0f && m_reticleAngle <= 359.0f)
    {
        m_reticleAngle = WrapReticleAngle(m_reticleAngle + b * 60.0f * dt);
        y = TELEPORTER_ARC * std::sin(MathHelper::DegreesToRads<float>(m_reticleAngle)) - turn;
        m_thrust = b;
    }
    else
    {
        // Sets the angle so the next turn starts at the right point of its half-circle: 180 when
        // moving toward the negative end, 0 when moving toward the positive end.
        m_reticleAngle = m_thrust < 0.0f ? 180.0f : 0.0f;
        y += m_thrust * 60.0f * dt;
    }
}

// Starts the arrival half of a jump from outside Update, reusing the same sound and bolt respawn
// that Update uses.
void VehicleTeleporter::VehicleStartTeleportIn()
{
    TeleporterSound(TELEPORTER_JUMP_SOUND);
    for (CFTLightning* bolt : m_lightning)
        if (bolt)
            bolt->SpawnNewNodes();
    Play("teleport_in");
}

void VehicleTeleporter::Draw()
{
    Level* level = game_work.pLevel;
    // The vehicle is drawn with the level's shake and vertical offset, but the reticle is drawn at
    // its plain position.
    const _Vector2<float> shake = level ? level->ShakeOffset() : _Vector2<float>(0.0f, 0.0f);
    const float offsetY = level ? level->GetOffset().y : 0.0f;
    const _Vector2<float> b = TeleporterPlayerPosition() + _Vector2<float>(shake.x, shake.y + offsetY);
    const _Vector2<float> r = b + GetRenderOffset();
    // While it jumps the vehicle sprite alone shows the rider.
    if (Playing("idle") && game_work.pPlayer)
        game_work.pPlayer->DrawTovlo(r);
    const bool dog = TeleporterDog() != nullptr;
    for (int k = 0; k < BOLT_COUNT; ++k)
        if (!game_work.pVehiclePickup && m_lightning[k] && ((m_lightningMask & (1 << k)) || (k == 1 && dog)))
            m_lightning[k]->Draw();
    const Colour white(255, 255, 255, 255);
    m_sprite.Draw(r, 0.0f, white, _Vector2<float>(1.0f, 1.0f), false);
    if (game_work.pVehiclePickup)
        return;
    m_reticle.Draw(m_reticlePos, 0.0f, white, _Vector2<float>(1.0f, 1.0f), false);
    DrawArrows(r);
}

void VehicleTeleporter::DrawArrows(_Vector2<float> from)
{
    if (!game_work.pBatch || !m_arrowTexture)
        return;
    // Five arrows sit at one to five sixths of the way from the vehicle to the reticle, with none
    // at either end. Example: for a 120-unit gap they fall 20, 40, 60, 80 and 100 units along it.
    _Vector2<float> d = m_reticlePos - from;
    const float step = d.Normalise() / 6.0f;
    const float rotation = static_cast<float>(Math::Atan2Idx(d.x, -d.y)) / 182.0f - 90.0f;
    const float w = static_cast<float>(m_arrowTexture->GetWidth());
    const float h = static_cast<float>(m_arrowTexture->GetHeight());
    _Vector2<float> q = from;
    for (int i = 0; i < 5; ++i)
    {
        q += d * step;
        game_work.pBatch->Add(8, m_arrowTexture, q, Colour::White, w, h, 0.0f, 1.0f, 0.0f, 1.0f, rotation, nullptr,
                              false, 0);
    }
}

bool VehicleTeleporter::SaveState(Ombrel::File* file)
{
    if (!Vehicle::SaveState(file))
        return false;
    // Only the first 12 bytes of the record are filled: reticle x, y and angle. LoadState reads
    // the same layout in the same order after the base vehicle's data.
    u8 record[SAVE_RECORD_SIZE];
    std::memcpy(record, &m_reticlePos.x, 4);
    std::memcpy(record + 4, &m_reticlePos.y, 4);
    std::memcpy(record + 8, &m_reticleAngle, 4);
    return file->Write(record, SAVE_RECORD_SIZE);
}

bool VehicleTeleporter::LoadState(Ombrel::File* file)
{
    if (!Vehicle::LoadState(file))
        return false;
    u8 record[SAVE_RECORD_SIZE];
    if (!file->Read(record, SAVE_RECORD_SIZE))
        return false;
    std::memcpy(&m_reticlePos.x, record, 4);
    std::memcpy(&m_reticlePos.y, record + 4, 4);
    std::memcpy(&m_reticleAngle, record + 8, 4);
    return true;
}

void VehicleTeleporter::Explode()
{
    Level* level = game_work.pLevel;
    StatisticsManager* statistics = StatisticsManager::GetInstance();
    // Distance covered on this vehicle is the level's distance now minus the distance at its
    // start; for example, 5400 minus 5000 gives 400. The best value keeps the larger of the stored
    // best and this ride's distance.
    const u32 d = static_cast<u32>((level ? level->GetDistanceRan() : 0) - m_startDistance);
    statistics->IncrementValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_DISTANCE_TELEPORTER, d);
    const u32 best = statistics->GetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_BEST_TELEPORTER);
    statistics->SetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_BEST_TELEPORTER, best >= d ? best : d);
    Vehicle::Explode();
}

float VehicleTeleporter::GetShadowWidth()
{
    return 0.75f * m_sprite.GetWidth();
}

void VehicleTeleporter::SetupPlayerRectangle(GameRect* rect, Actor* other, bool pickup)
{
    const long type = other ? other->Type() : 0;
    const _Vector2<float> position = TeleporterPlayerPosition();
    const long x = static_cast<long>(position.x), y = static_cast<long>(position.y);
    const long ox = static_cast<long>(m_playerColOffset.x), oy = static_cast<long>(m_playerColOffset.y);
    long top, left, bottom, right;
    // Pickups, coins and slot tokens use a 36×54 box centred on the rider, even mid-jump, so they
    // can still be collected while jumping.
    if (pickup || type == TELEPORTER_COIN || type == TELEPORTER_SLOT_TOKEN)
    {
        left = x - 18;
        right = left + 36;
        bottom = y + 27;
        top = bottom - 54;
    }
    else if (Playing("teleport_out"))
    {
        // Far off the playfield: nothing that hurts can reach a rider in mid-jump.
        left = x - 11;
        right = left + 22;
        bottom = 10013;
        top = 9987;
    }
    else
    {
        // Missiles test against a smaller 12×14 box and everything else against 22×26. Example: at
        // (100, 0) with the offset (0, 12), the default box spans left 89, right 111, top -1,
        // bottom 25.
        const long w = type == TELEPORTER_MISSILE ? 12 : 22;
        const long h = type == TELEPORTER_MISSILE ? 14 : 26;
        left = x - (w >> 1);
        right = left + w;
        bottom = y + (h >> 1);
        top = bottom - h;
    }
    left += ox;
    right += ox;
    top += oy;
    bottom += oy;
    // The offsets are cut to whole units before they are added, and Set takes the edges as top,
    // left, bottom, right.
    if (rect)
        rect->Set(top, left, bottom, right);
}

void VehicleTeleporter::SetupPlayerColAABB(ColAABB* box, Actor* other)
{
    _Vector2<float> centre = TeleporterPlayerPosition() + m_playerColOffset;
    const long type = other ? other->Type() : 0;
    // Matches the far-off rectangle used during teleport_out, so the two collision shapes agree on
    // which actors can reach a rider in mid-jump.
    if (Playing("teleport_out") && type != TELEPORTER_COIN && type != TELEPORTER_SLOT_TOKEN)
        centre.y = 10000.0f;
    if (box)
        *box = ColAABB(_Vector3<float>(centre.x, centre.y, 0.0f), _Vector3<float>(2.0f, 2.0f, 0.0f));
}

bool VehicleTeleporter::IsTouchingRoofOrGround()
{
    // True at ±120 or beyond; this is the same bound the reticle sweep turns back from.
    return std::fabs(TeleporterPlayerPosition().y) >= TELEPORTER_ROOF;
}
