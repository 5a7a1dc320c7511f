/*
 * Moves a star sprite from a start point to a destination, speeding up each frame. It plays a
 * launch sound past 5% of the way, starts a particle trail past 10%, and lands with a splash and a
 * per-index sound. Draw places it on the straight path plus a sideways arc offset. SaveState and
 * LoadState use a 48-byte record that leaves out the trail emitter. The shared texture pStar must
 * be loaded by LoadContent before Draw shows anything.
 */
#include "Game/Missions/MissionStar.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Game/App/Batch.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Upscale/Downscaler.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Math/EngineMath.h"

// Shared by every star. Draw does nothing until LoadContent has set it.
Ombrel::Texture2DPtr MissionStar::pStar;

namespace
{
    void StarPlaySound(int effect)
    {
        if (game_work.pSound)
            game_work.pSound->PlayEffect(effect);
    }

    PSPParticleEmitter* StarStartParticles(const char* name, PSPParticleEmitter** handle)
    {
        // Marked to keep running while the game is paused.
        PSPParticleEmitter* emitter = PSPParticleManager::GetInstance()->AddEmitter(StringHash(name), handle, nullptr);
        if (emitter)
            emitter->m_runWhilePaused = 1;
        return emitter;
    }

    float StarArcOffset(float progress)
    {
        // The offset is zero at both ends and ARC_HEIGHT halfway: progress 0.5 gives sin 90° = 1,
        // so the offset is 16.
        return MissionStar::ARC_HEIGHT * std::sin(MathHelper::DegreesToRads(progress * 180.0f));
    }

    // The record's fields in order: five pairs of floats, two flags, two bytes of padding, the index.
    void StarPutVector(u8*& at, const _Vector2<float>& v)
    {
        std::memcpy(at, &v.x, 4);
        std::memcpy(at + 4, &v.y, 4);
        at += 8;
    }

    _Vector2<float> StarGetVector(const u8*& at)
    {
        float x, y;
        std::memcpy(&x, at, 4);
        std::memcpy(&y, at + 4, 4);
        at += 8;
        return _Vector2<float>(x, y);
    }
}

MissionStar::MissionStar(_Vector2<float> start, int index, _Vector2<float> destination)
    : m_position(start), m_start(start), m_destination(destination), m_velocity(destination - start),
      m_arcDir(0.0f, 0.0f), m_active(1), m_launchSoundPlayed(0), m_index(index), m_trail(nullptr)
{
    // Normalised to a unit direction, then halved below, so the star starts at half a unit per
    // 1/60 s.
    m_velocity.Normalise();
    // A quarter turn from the flight direction, 4 angle units short.
    const u16 a = static_cast<u16>(Math::Atan2Idx(m_velocity.x, m_velocity.y) - 16380);
    m_arcDir = _Vector2<float>(Math::SinIdx(a), Math::CosIdx(a));
    m_velocity *= 0.5f;
}

MissionStar::~MissionStar()
{
    // Removes the trail emitter when a star is destroyed mid-flight.
    if (m_trail)
        PSPParticleManager::GetInstance()->ClearEmitter(m_trail, true);
    m_trail = nullptr;
}

void MissionStar::LoadContent()
{
    pStar = DownScaleTextureLoader::LoadImage(Ombrel::AsciiString("textures/menus/missions/missionStar.tex"),
                                              !IsiPadResolution() && !IsDeviceRetinaDisplay(), 2);
}

void MissionStar::UnloadContent()
{
    pStar.Clear();
}

float MissionStar::GetProgress() const
{
    const float length = (m_destination - m_start).Magnitude();
    // Measured by distance from the start, so an overshoot gives more than 1, and Update then
    // lands the star.
    return length > 0.0f ? (m_position - m_start).Magnitude() / length : 1.0f;
}

void MissionStar::Update()
{
    if (!m_active)
        return;
    // Nowhere to fly: the star lands where it starts instead of dividing by a zero length.
    if ((m_destination - m_start).MagnitudeSqr() == 0.0f)
    {
        Arrive();
        return;
    }
    const float dt = game_work.frameTime;
    // Speed is multiplied by dt*69 each frame. At 60 fps that is 1.15 per frame, so the star
    // accelerates, and the step below scales by 60*dt because velocity is per 1/60 s.
    m_velocity *= dt * 69.0f;
    m_position += m_velocity * (60.0f * dt);
    const float progress = GetProgress();
    // The flags keep the launch sound and the trail from starting more than once.
    if (progress > 0.05f && !m_launchSoundPlayed)
    {
        StarPlaySound(123);
        m_launchSoundPlayed = 1;
    }
    if (progress > 0.1f && !m_trail)
        m_trail = StarStartParticles("Star_Trail", &m_trail);
    // The trail follows the drawn position, arc included.
    if (m_trail)
        m_trail->m_position = m_position + m_arcDir * StarArcOffset(progress);
    if (progress >= 1.0f)
        Arrive();
}

void MissionStar::Arrive()
{
    // Snaps to the destination, since the last step can overshoot.
    m_position = m_destination;
    m_active = 0;
    if (m_trail)
        PSPParticleManager::GetInstance()->ClearEmitter(m_trail, true);
    m_trail = nullptr;
    if (PSPParticleEmitter* splash = StarStartParticles("Star_Splash", nullptr))
        splash->m_position = m_destination;
    // The landing sound depends on the star: index 0 plays 124 and index 1 plays 125.
    StarPlaySound(124 + m_index);
}

_Vector2<float> MissionStar::GetDrawPosition() const
{
    // Clamped so an overshoot never turns the arc offset negative.
    const float progress = std::min(std::max(GetProgress(), 0.0f), 1.0f);
    return m_position + m_arcDir * StarArcOffset(progress);
}

void MissionStar::Draw()
{
    if (!pStar || !game_work.pBatch)
        return;
    game_work.pBatch->Add(18, pStar, GetDrawPosition(), Colour(255, 255, 255, 255),
                          static_cast<float>(pStar->GetWidth()) * 0.5f, static_cast<float>(pStar->GetHeight()) * 0.5f,
                          0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
}

bool MissionStar::SaveState(Ombrel::File* file)
{
    // Zero-initialised so that bytes 42 and 43, the padding before the index, are written as 0.
    // Layout: five vectors at bytes 0-39, flags at 40 and 41, index at 44.
    u8 record[STAR_SAVE_INFO_SIZE] = {};
    u8* at = record;
    StarPutVector(at, m_position);
    StarPutVector(at, m_start);
    StarPutVector(at, m_destination);
    StarPutVector(at, m_velocity);
    StarPutVector(at, m_arcDir);
    record[40] = m_active;
    record[41] = m_launchSoundPlayed;
    std::memcpy(record + 44, &m_index, 4);
    return file && file->Write(record, STAR_SAVE_INFO_SIZE);
}

// m_trail is not restored: a loaded star in flight without a trail starts a new one in Update once
// past 10%.
bool MissionStar::LoadState(Ombrel::File* file)
{
    u8 record[STAR_SAVE_INFO_SIZE];
    if (!file || !file->Read(record, STAR_SAVE_INFO_SIZE))
        return false;
    const u8* at = record;
    m_position = StarGetVector(at);
    m_start = StarGetVector(at);
    m_destination = StarGetVector(at);
    m_velocity = StarGetVector(at);
    m_arcDir = StarGetVector(at);
    m_active = record[40];
    m_launchSoundPlayed = record[41];
    std::memcpy(&m_index, record + 44, 4);
    return true;
}
