// The ice cube's slide, cracks and shatter, its drawing and record, and its water trail.

#include "Game/PlayerCharacter/IceCube.h"

#include <cmath>
#include <cstring>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/App/Batch.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Sound/SoundManager.h"

// Runs the ice-cube gadget during the death bounce, along with the water trail it leaves. While
// the player slides, IceCube::Update spends m_remaining by the frame time, moves a particle
// emitter and feeds the player's position to IceCubeTrail, which adds trail points every 32 units.
// The share of m_remaining used picks a crack stage of the shared sprite; each new stage flashes,
// plays a crack sound and throws pieces. When the slide stops or time runs out, the cube shatters
// and records the distance slid. The trail copies the shared texture when it is built, so
// LoadContent must run first.
SpriteFile IceCube::pIceCube;
Ombrel::Texture2DPtr IceCube::pShadow;
Ombrel::Texture2DPtr IceCubeTrail::pIceTexture;

namespace
{
    float IceRandom()
    {
        return static_cast<float>(mt.genrand_real1());
    }

    float IceGadgetValue()
    {
        return PerkSystemManager::GetInstance()->GetPerkValue(PerkSystemManager::PERK_ICY_EXTERIOR);
    }

    _Vector2<float> IceLevelOffset()
    {
        return game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f);
    }

    _Vector2<float> IcePlayerPosition()
    {
        return game_work.pPlayer ? game_work.pPlayer->GetPosition() : _Vector2<float>(0.0f, 0.0f);
    }

    void IceReleaseVoice(Ombrel::OmbrelSound*& voice)
    {
        // Releases effect 208's voice only while the sound system still reports it as valid, and
        // clears the pointer either way.
        if (voice && game_work.pSound && game_work.pSound->IsValid(voice, 208))
            game_work.pSound->Release(voice, 208);
        voice = nullptr;
    }
}

IceCubeTrail::IceCubeTrail()
{
    m_startColour = m_midColour = m_endColour = Colour(255, 255, 255, 255);
    m_u0 = 0.25f;
    m_u1 = 0.5f;
    m_v0 = 0.0f;
    m_v1 = 1.0f;
    m_fadeHead = false;
    Reset();
    m_currentU = -0.25f;
    m_uCycle = 0.0f;
    m_width = NewWidth();
    m_texture = pIceTexture;
    // m_segmentStep holds the 32-unit spacing in x and a random 0 or 1 jitter in y for the next
    // point.
    m_segmentStep = _Vector2<float>(32.0f, static_cast<float>(mt.genrand_int31() % 2));
    m_lastPoint = _Vector2<float>(0.0f, 0.0f);
    m_finished = false;
}

void IceCubeTrail::LoadContent()
{
    pIceTexture = Ombrel::Simple2DSystem::LoadImage("textures/powerups/IcySkin/waterTrail.tex");
}

void IceCubeTrail::UnloadContent()
{
    pIceTexture.Clear();
}

float IceCubeTrail::NewWidth()
{
    return IceRandom() * 2.0f - 1.0f + 7.0f;
}

_Vector3<float> IceCubeTrail::SegmentPoint() const
{
    return _Vector3<float>(m_lastPoint.x, m_lastPoint.y + m_segmentStep.y, 0.0f);
}

void IceCubeTrail::Update(_Vector2<float>* point)
{
    const _Vector3<float> d(1.0f, 0.0f, 0.0f);
    if (point)
    {
        // A new segment is added only once the point has moved 32 or more from the last one. The
        // trail then advances by exactly 32 rather than to the point itself, so its points stay
        // evenly spaced.
        if (HasPoint() && std::fabs(point->x - m_lastPoint.x) < m_segmentStep.x)
            return;
        m_segmentStep.x = 32.0f;
        m_segmentStep.y = static_cast<float>(mt.genrand_int31() % 2);
        // The jitter goes negative unless m_currentU is 0.25.
        if (m_currentU != 0.25f)
            m_segmentStep.y = -m_segmentStep.y;
        m_width = NewWidth();
        if (!HasPoint())
            m_lastPoint = *point;
        else
            m_lastPoint.x += m_segmentStep.x;
        AddPoint(SegmentPoint(), d);
        // The texture position cycles through 0.25, 0.5 and 0.75, then wraps. From m_uCycle 0.75,
        // u wraps to 0.25 while m_currentU becomes 0.75. The branch below then adds a second point
        // at the same place to start the next cycle at 0.25, leaving m_uCycle at 0.5.
        float u = m_uCycle + 0.25f > 0.75f ? 0.25f : m_uCycle + 0.25f;
        m_currentU = m_uCycle;
        m_uCycle = u;
        StretchPoint(SegmentPoint(), d);
        if (m_currentU > u)
        {
            AddPoint(SegmentPoint(), d);
            m_currentU = u;
            u += 0.25f;
            StretchPoint(SegmentPoint(), d);
        }
        m_uCycle = u;
        return;
    }
    // A null point closes the trail with two last points at texture positions 0.75 and 1.0, the
    // second one 32 further on; m_finished stops later null calls from adding more.
    if (!HasPoint() || m_finished)
        return;
    AddPoint(SegmentPoint(), d);
    m_currentU = 0.75f;
    StretchPoint(SegmentPoint(), d);
    m_width = NewWidth();
    m_finished = true;
    m_lastPoint.x += 32.0f;
    AddPoint(SegmentPoint(), d);
    m_currentU = 1.0f;
    StretchPoint(SegmentPoint(), d);
}

void IceCubeTrail::Draw()
{
    if (!HasPoint())
        return;
    _Vector2<float> offset = IceLevelOffset();
    if (game_work.pLevel)
        offset = offset + game_work.pLevel->ShakeOffset();
    PolyTrail::Draw(8, offset);
}

bool IceCubeTrail::IsOnScreen() const
{
    // An empty trail counts as on screen; otherwise the newest point must not have scrolled past
    // the left screen edge.
    if (!HasPoint())
        return true;
    return m_lastPoint.x + IceLevelOffset().x >= -game_work.screenSize.x / 2.0f;
}

IceCube::IceCube()
{
    m_remaining = IceGadgetValue();
    m_loopVoice = nullptr;
    m_trailEmitter = nullptr;
    m_flashTime = 0.0f;
    // Set to -1 first so ShowStage(0) records stage 0. At the start no share is used, so Update
    // also picks stage 0, which matches and fires no crack effects.
    m_crackStage = -1;
    ShowStage(0);
    m_startDistance = 0;
    m_wasSliding = false;
    m_wobble.x = IceRandom() * 0.2f + 0.9f;
    m_wobble.y = IceRandom() * 0.3f + 0.9f;
    if (MathHelper::RandomProbability() >= 50)
        m_wobble.x = -m_wobble.x;
    m_tilt = 0.0f;
    m_tiltTarget = IceRandom() * 2.0f + 0.5f;
    for (int i = 0; i < 4; ++i)
        m_crackThresholds[i] = static_cast<float>(i + 1) * 0.25f + (IceRandom() * 0.2f - 0.1f);
}

IceCube::~IceCube()
{
    if (m_trailEmitter)
        PSPParticleManager::GetInstance()->ClearEmitter(m_trailEmitter, true);
    m_trailEmitter = nullptr;
    IceReleaseVoice(m_loopVoice);
}

void IceCube::LoadContent()
{
    pIceCube.Init("textures/powerups/IcySkin/iceBlock.xml", 10);
    pShadow = Ombrel::Simple2DSystem::LoadImage("textures/effect_shadow.tex");
    IceCubeTrail::LoadContent();
}

void IceCube::UnloadContent()
{
    pIceCube.Destroy();
    pShadow.Clear();
    IceCubeTrail::UnloadContent();
}

void IceCube::ShowStage(s32 stage)
{
    m_crackStage = stage;
    pIceCube.PlayAnim(0, static_cast<unsigned char>(stage));
}

bool IceCube::IsSliding() const
{
    const Player* player = game_work.pPlayer;
    // Sliding needs all of these: the player on the ground, vertical speed under the bounce
    // minimum, ice left, and the death-bounce state.
    return player && player->IsPlayerOnGround() && std::fabs(player->GetVel().y) < Settings::MIN_BOUNCE_VELOCITY &&
           m_remaining > 0.0f && player->State() == Player::STATE_DEATH_BOUNCE;
}

void IceCube::StartShards()
{
    static const u32 shardsHash = StringHash("ice_shards");
    const _Vector2<float> p = IcePlayerPosition();
    if (PSPParticleEmitter* shards = PSPParticleManager::GetInstance()->AddEmitter(shardsHash, nullptr, nullptr))
        shards->m_position = _Vector2<float>(p.x - IceLevelOffset().x, p.y - 12.0f);
}

void IceCube::ThrowPieces(float k)
{
    VehicleFragTemplate t;
    t.name = "IcyBlock";
    t.quiet = 1;
    t.angle = MathHelper::RadsToDegrees(45.0f);
    t.spread = 45;
    t.velocityScale =
        _Vector2<float>(Settings::SafeDivide(Settings::CURRENT_LEVEL_VELOCITY, Settings::START_VELOCITY) * k, 0.5f);
    t.showExplosion = 0;
    t.groundFriction = 0.995f;
    t.knocksScientists = 0;
    // The wreck class comes later: until then the factory answers null and no piece flies.
    if (Actor* wreck = ActorManager::Instance()->Create(13))
    {
        wreck->Init(&t);
        wreck->SetPosition(IcePlayerPosition() - IceLevelOffset());
    }
}

void IceCube::Update()
{
    if (!PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_ICY_EXTERIOR))
        return;
    static const u32 iceTrailHash = StringHash("Icy_Skin_Trail");
    const float dt = game_work.frameTime;
    const float value = IceGadgetValue();
    const _Vector2<float> p = IcePlayerPosition();
    GameSound* sound = game_work.pSound;

    const bool sliding = IsSliding();
    if (sliding && !m_wasSliding)
        m_startDistance = game_work.pLevel ? game_work.pLevel->GetDistanceRan() : 0;
    m_wasSliding = sliding;

    m_flashTime = m_flashTime - dt > 0.0f ? m_flashTime - dt : 0.0f;

    // Tilt moves 0.5 per update toward its target. On reaching it, the target flips side with a
    // new size of 0.5..2.5, so the cube rocks back and forth. The exact equality test works
    // because the clamp assigns the target itself.
    if (m_tilt < m_tiltTarget)
        m_tilt = m_tilt + 0.5f < m_tiltTarget ? m_tilt + 0.5f : m_tiltTarget;
    else if (m_tilt > m_tiltTarget)
        m_tilt = m_tilt - 0.5f > m_tiltTarget ? m_tilt - 0.5f : m_tiltTarget;
    if (m_tilt == m_tiltTarget)
        m_tiltTarget = m_tiltTarget > 0.0f ? -(IceRandom() * 2.0f + 0.5f) : IceRandom() * 2.0f + 0.5f;

    const float used = 1.0f - Settings::SafeDivide(m_remaining, value);
    // Picks the first threshold not yet passed. With thresholds 0.31, 0.46, 0.82, 0.93 and 60% of
    // the time left (used 0.4), that is stage 1. Crack effects fire only when the stage changes,
    // and once the last threshold is passed the stage no longer changes.
    for (s32 i = 0; i < 4; ++i)
    {
        if (m_crackThresholds[i] < used)
            continue;
        if (m_crackStage != i)
        {
            ShowStage(i);
            Ombrel::OmbrelSound* voice = sound ? sound->PlayEffect(240, 241) : nullptr;
            if (voice)
                voice->SetPitch(IceRandom() * 0.8f - 0.4f);
            m_flashTime = 0.125f;
            ThrowPieces(0.9f);
            StartShards();
        }
        break;
    }

    // With no ice left, each update sends a null point to close the trail, which takes effect only
    // once.
    if (m_remaining > 0.0f)
    {
        if (!m_trailEmitter && sliding)
        {
            IceReleaseVoice(m_loopVoice);
            // The loop sound starts at each slide start, after releasing any voice left from
            // before.
            m_loopVoice = sound ? sound->PlayEffect(208) : nullptr;
            PSPParticleManager* particles = PSPParticleManager::GetInstance();
            if (particles->EmitterExists(iceTrailHash))
            {
                m_trailEmitter = particles->AddEmitter(iceTrailHash, &m_trailEmitter, nullptr);
                if (m_trailEmitter)
                    m_trailEmitter->m_position = _Vector2<float>(p.x - IceLevelOffset().x, p.y - 12.0f);
            }
            if (sound)
                sound->PlayEffect(242);
        }
        if (sliding)
        {
            m_remaining -= dt;
            if (m_trailEmitter)
                UpdateIcyTrail();
        }
        if (m_remaining <= 0.0f || !sliding)
        {
            if (m_trailEmitter)
                PSPParticleManager::GetInstance()->ClearEmitter(m_trailEmitter, true);
            m_trailEmitter = nullptr;
            IceReleaseVoice(m_loopVoice);
            // Once part of the ice has been used, stopping the slide spends the rest, so a cube
            // slides only once; an unused cube keeps its full time while waiting.
            if (!sliding && m_remaining < value)
                m_remaining = 0.0f;
            if (m_remaining <= 0.0f)
            {
                StartShards();
                const s32 slid = (game_work.pLevel ? game_work.pLevel->GetDistanceRan() : 0) - m_startDistance;
                if (slid > 0)
                    StatisticsManager::GetInstance()->IncrementValue(StatisticsManager::STATISTICS_TYPE_GADGETS_DISTANCE_SLID,
                                                                     static_cast<unsigned long>(slid));
                if (sound)
                    sound->PlayEffect(243);
                ThrowPieces(0.76f);
                ThrowPieces(0.76f);
            }
        }
    }
    else
        m_trail.Update(nullptr);
}

void IceCube::UpdateIcyTrail()
{
    const _Vector2<float> p = IcePlayerPosition();
    m_trailEmitter->m_position = _Vector2<float>(p.x - IceLevelOffset().x, p.y - 12.0f);
    const _Vector2<float> jitter = game_work.pPlayer ? game_work.pPlayer->GetGlobalOffset() : _Vector2<float>(0, 0);
    // The trail point sits 18 ahead of and 1.5 below the emitter, shifted by the player's global
    // offset.
    _Vector2<float> q = m_trailEmitter->m_position + jitter + _Vector2<float>(18.0f, -1.5f);
    m_trail.Update(&q);
}

void IceCube::Draw(_Vector2<float> position)
{
    if (!PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_ICY_EXTERIOR))
        return;
    if (IsSliding())
    {
        const float wx = m_wobble.x, wy = m_wobble.y;
        const float side = wx > 0.0f ? 1.0f : (wx < 0.0f ? -1.0f : 0.0f);
        // The cube is moved -10 in y and 2 against the sign of m_wobble.x. During a crack flash, x
        // swings by the sine of 720 degrees times the remaining flash share: two full swings of up
        // to 1 unit over 0.125 seconds.
        position = position + _Vector2<float>(-2.0f * side, -10.0f);
        const float f = m_flashTime / 0.125f;
        position = position + _Vector2<float>(std::sin(f * 720.0f * 3.14159265f / 180.0f), wy * 8.0f);
        const _Vector2<float> shadowAt = position + _Vector2<float>(3.0f * side, wy < 0.0f ? wy * 11.0f : -wy * 11.0f);
        if (game_work.pBatch)
            game_work.pBatch->Add(10, pShadow, shadowAt, Colour(255, 255, 255, 104), (pIceCube.GetWidth() - 6.0f) * wx,
                                  40.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
        pIceCube.Draw(position, m_tilt, Colour::White, m_wobble, false);
    }
    // The trail is drawn even when the cube is not sliding, so it stays visible after the cube has
    // shattered.
    m_trail.Draw();
}

bool IceCube::SaveState(Ombrel::File* file)
{
    ICE_CUBE_SAVE record;
    // Zeroing first gives the record's padding fixed bytes in the file.
    std::memset(&record, 0, sizeof record);
    record.startDistance = m_startDistance;
    record.wasSliding = m_wasSliding ? 1 : 0;
    record.wobble[0] = m_wobble.x;
    record.wobble[1] = m_wobble.y;
    record.remaining = m_remaining;
    std::memcpy(record.crackThresholds, m_crackThresholds, sizeof m_crackThresholds);
    return file && file->Write(&record, sizeof record);
}

bool IceCube::LoadState(Ombrel::File* file)
{
    ICE_CUBE_SAVE record;
    if (!file || !file->Read(&record, sizeof record))
        return false;
    m_startDistance = record.startDistance;
    m_wasSliding = record.wasSliding != 0;
    m_wobble = _Vector2<float>(record.wobble[0], record.wobble[1]);
    m_remaining = record.remaining;
    std::memcpy(m_crackThresholds, record.crackThresholds, sizeof m_crackThresholds);
    // The crack stage is rebuilt from the restored time and thresholds, without the sound, flash
    // or pieces. Tilt, flash time, trail and emitter are not in the record.
    const float used = 1.0f - Settings::SafeDivide(m_remaining, IceGadgetValue());
    for (s32 i = 0; i < 4; ++i)
        if (m_crackThresholds[i] >= used)
        {
            ShowStage(i);
            break;
        }
    return true;
}
