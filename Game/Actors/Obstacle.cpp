// The zapper: its pattern and height, the on/off cycle, turning and growing, the hit and
// close-call tests, the scientists it knocks down, the dud's flicker and pop, the drawing of
// beam, glow and orbs, and its 96-byte record.

#include "Game/Actors/Obstacle.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/Missions/MissionManager.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Upscale/Upscaler.h"
#include "Source/Collision/ColAABB.h"
#include "Source/Collision/ColSphere.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Sound/SoundManager.h"
#include "Source/Types/Vector3.h"

Ombrel::Texture2DPtr Obstacle::pOrbYellow;
Ombrel::Texture2DPtr Obstacle::pOrbBlue;
Ombrel::Texture2DPtr Obstacle::pOrbPowerNormal;
Ombrel::Texture2DPtr Obstacle::pOrbPowerRotating;
Ombrel::Texture2DPtr Obstacle::pOrbPowerDud;
Ombrel::Texture2DPtr Obstacle::pOrbEnergy;
SimpleProbability Obstacle::s_dudProbability(100);

namespace
{
    const float ZAPPER_FRAME = 0.016666668f;
    // Seconds per animation frame for PlayAnim: the looping idle and power rows use this slow
    // rate, and the one-shot power-down row uses the fast rate below.
    const float ZAPPER_ANIM_SLOW = 0.06666667f;
    const float ZAPPER_ANIM_FAST = 0.033333335f;
    // Frame time of the power-up row (row 1). Four frames at 0.125 s take 0.5 s, which is the lead
    // that UpdateOnOffState gives before the off period ends.
    const float ZAPPER_ANIM_POWER_UP = 0.125f;
    // How long, in seconds, the warm-up keeps running after the zapper has turned back on.
    // UpdateOnOffState ends it once m_warmUpTimer passes this value.
    const float ZAPPER_WARM_UP = 0.13333334f;
    // Converts degrees to radians. m_angle is kept in degrees and passes through this factor
    // before any std::sin or std::cos call.
    const float ZAPPER_DEG = 0.017453292f;

    // Shared by every zapper for the program's life: the camping rule's count and height.
    u8 campingCount = 0;
    // The player's height at the last camping check. PlaceHeight drops a zapper at this height,
    // clamped, once campingCount reaches 3.
    float oldY = 0.0f;
    // Heights used in the tutorial, indexed by the tutorial index clamped to 0..3. For example, an
    // index of 5 uses entry 3, which is 0.
    const float tutorialPositions[4] = {80.0f, 80.0f, -80.0f, 0.0f};

    // Clamps to [0, 1]. For example, 1.4 becomes 1 and -0.2 becomes 0.
    float ZapperClamp01(float v)
    {
        return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    }

    // The direction of the beam at the angle: (sin a, cos a).
    _Vector2<float> ZapperAxis(float angle)
    {
        // At angle 0 the axis is (0, 1), so the beam is vertical. At 90 it is (1, 0), so the beam
        // is horizontal.
        return _Vector2<float>(std::sin(angle * ZAPPER_DEG), std::cos(angle * ZAPPER_DEG));
    }

    // Zero maps to 0. In PlaceHeight this means a height of exactly 0 is not snapped to an edge.
    float ZapperSign(float v)
    {
        return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
    }

    // The size of one cell of a 4 x 4 sheet. A null texture gives 0 by 0, and Draw relies on that
    // to skip the beam.
    _Vector2<float> ZapperCell(const Ombrel::Texture2DPtr& texture)
    {
        if (!texture)
            return _Vector2<float>(0.0f, 0.0f);
        return _Vector2<float>(static_cast<float>(texture->GetWidth()) / 4.0f,
                               static_cast<float>(texture->GetHeight()) / 4.0f);
    }

    // Queues one cell of a 4 x 4 sheet; mirrored swaps its u range.
    void ZapperQuad(int layer, Ombrel::Texture2DPtr& texture, _Vector2<float> at, Colour colour, float width,
                    float height, int column, int row, bool mirrored, float rotation)
    {
        // Nothing is queued without a batch or a texture, so drawing before content is loaded does
        // nothing.
        if (!game_work.pBatch || !texture)
            return;
        const float u0 = static_cast<float>(column) * 0.25f;
        const float v0 = static_cast<float>(row) * 0.25f;
        // For example, column 2, row 1 maps to u 0.5..0.75 (0.75..0.5 when mirrored) and v
        // 0.25..0.5.
        game_work.pBatch->Add(layer, texture, at, colour, width, height, mirrored ? u0 + 0.25f : u0,
                              mirrored ? u0 : u0 + 0.25f, v0, v0 + 0.25f, rotation);
    }

    void ZapperReleaseBuzz(Ombrel::OmbrelSound*& sound)
    {
        // The sound is released only while it is still valid for the buzz effect. The pointer is
        // always cleared, so a second call does nothing.
        if (sound && game_work.pSound && game_work.pSound->IsValid(sound, Obstacle::DUD_BUZZ_SFX))
            game_work.pSound->Release(sound, Obstacle::DUD_BUZZ_SFX);
        sound = nullptr;
    }

    template <class T>
    void ZapperPut(u8* record, size_t offset, const T& value)
    {
        // Copies the field's raw bytes, so the record holds each field in its in-memory form.
        std::memcpy(record + offset, &value, sizeof(T));
    }

    template <class T>
    void ZapperGet(const u8* record, size_t offset, T& value)
    {
        std::memcpy(&value, record + offset, sizeof(T));
    }

    // A flag is a byte: any but 0 is true.
    void ZapperGet(const u8* record, size_t offset, bool& value)
    {
        // This non-template overload wins over the template for bool fields, so any stored byte
        // other than 0, such as 2, loads as a proper true.
        value = record[offset] != 0;
    }
}

Obstacle::Obstacle()
    : Actor(3), m_size(0.0f, 0.0f), m_active(false), m_closeCallPending(false), m_minScale(0.0f), m_maxScale(0.0f),
      m_closeCallCooldown(0.0f), m_scaleTime(0), m_onInterval(0), m_offInterval(0), m_angle(0.0f), m_rotateTime(0),
      m_growing(false), m_on(false), m_campingCheckPending(false), m_bottomAligned(false), m_hasPassed(false),
      m_passedPending(false), m_scaleTimer(0.0f), m_onOffTimer(0.0f), m_rotationSpeed(0.0f), m_animFrame(0),
      m_animRow(0), m_animLoop(false), m_animPlaying(false), m_animTimer(0.0f), m_animFrameTime(0.0f),
      m_warmUpFraction(0.0f), m_warmUpTimer(0.0f), m_warmingUp(false), m_energyCounter(0), m_dudType(0),
      m_dudEmitter(nullptr), m_dudFlickerTimer(0.0f), m_dudPopped(false), m_energyColour(Colour::White),
      m_dudSound(nullptr)
{
    // A new zapper counts as off-screen until Update first measures it. Until then, Draw skips it
    // and Kill removes it outright.
    m_onScreen = false;
}

Obstacle::~Obstacle()
{
    // Releasing here means the looping buzz stops even if Destroy was never called. Calling
    // Destroy twice is harmless for the sound because ZapperReleaseBuzz clears the pointer.
    Destroy();
}

void Obstacle::LoadContent()
{
    pOrbBlue = UpScaleTextureLoader::LoadImage(Ombrel::AsciiString("textures/Entities/orbBlue.tex"));
    pOrbYellow = UpScaleTextureLoader::LoadImage(Ombrel::AsciiString("textures/Entities/orb.tex"));
    pOrbPowerRotating = UpScaleTextureLoader::LoadImage(Ombrel::AsciiString("textures/Entities/orbPowerRotating.tex"));
    pOrbPowerNormal = UpScaleTextureLoader::LoadImage(Ombrel::AsciiString("textures/Entities/orbPower.tex"));
    pOrbPowerDud = UpScaleTextureLoader::LoadImage(Ombrel::AsciiString("textures/Entities/orbPowerDud.tex"));
    pOrbEnergy = UpScaleTextureLoader::LoadImage(Ombrel::AsciiString("textures/Entities/orbEnergy.tex"));
    // Each zapper spawned while the dud perk is active has a 2 in 11 chance of becoming a dud (see
    // Init).
    s_dudProbability.SetProbabilityXInY(2, 11);
}

void Obstacle::UnloadContent()
{
    pOrbYellow = Ombrel::Texture2DPtr();
    pOrbBlue = Ombrel::Texture2DPtr();
    pOrbPowerNormal = Ombrel::Texture2DPtr();
    pOrbPowerRotating = Ombrel::Texture2DPtr();
    pOrbPowerDud = Ombrel::Texture2DPtr();
    pOrbEnergy = Ombrel::Texture2DPtr();
}

void Obstacle::Destroy()
{
    m_powerTexture = Ombrel::Texture2DPtr();
    // The buzz loops: a zapper that goes while buzzing stops it.
    ZapperReleaseBuzz(m_dudSound);
    // The pop's burst outlives the zapper.
    PSPParticleManager::GetInstance()->LetGo(m_dudEmitter);
}

float Obstacle::OrbCellHeight() const
{
    return ZapperCell(m_orbTexture).y;
}

void Obstacle::Init(ActorTemplate*)
{
    // The pattern comes from the pacing system's current set. If that set has none, Init falls
    // back to set 0 and places the zapper as that set.
    LevelPacingSystem* pacing = LevelPacingSystem::GetInstance();
    Level* level = game_work.pLevel;
    unsigned long set = pacing->GetCurrentManager();
    ObstaclePatternInfo* pattern = pacing->GetObstaclePattern(set);
    if (!pattern)
    {
        set = 0;
        pattern = pacing->GetObstaclePattern(0);
    }
    // Not even the Default set has a zapper pattern: there is nothing to be.
    if (!pattern)
    {
        m_killed = true;
        return;
    }
    // These are global settings, not fields of this zapper, so every zapper's Init overwrites the
    // spawn intervals used from then on.
    Settings::MIN_SPAWN_INTERVAL = pattern->minInterval;
    Settings::MAX_SPAWN_INTERVAL = pattern->maxInterval;
    m_minScale = pattern->minScale;
    m_maxScale = pattern->maxScale;
    // The scale, on and off times are counted in 60ths of a second: Update and UpdateOnOffState
    // divide them by 60 to get seconds.
    m_scaleTime = pattern->scaleTime;
    m_onInterval = pattern->onInterval;
    m_offInterval = pattern->offInterval;
    m_rotateTime = pattern->rotateTime;
    m_angle = static_cast<float>(pattern->startAngle);

    m_closeCallCooldown = 0.0f;
    // The first Update with a player compares the player's height with oldY for the camping rule,
    // and does so only once per zapper.
    m_campingCheckPending = true;
    m_hasPassed = m_passedPending = false;
    m_warmUpFraction = m_warmUpTimer = 0.0f;
    m_warmingUp = false;
    // Starts at 255 so the first increment wraps the u8 to 0.
    m_energyCounter = 255;
    m_closeCallPending = false;
    m_scaleTimer = m_onOffTimer = 0.0f;

    // Each zapper starts growing or shrinking at random, so neighbouring zappers do not pulse in
    // step.
    m_growing = MathHelper::mt.genrand_int31() % 2 == 0;
    m_on = true;
    // The box starts with zero extents at the spawn point. Update gives it the beam's real size
    // and angle before any hit test.
    m_box = ColSATBox(_Vector3<float>(m_position.x, m_position.y, 0.0f), _Vector3<float>::Zero,
                      _Vector3<float>::Zero);

    if (m_rotateTime != 0)
    {
        m_powerTexture = pOrbPowerRotating;
        m_orbTexture = pOrbBlue;
        // Degrees per 60th of a second, because Update multiplies by 60 * dt. For example, a
        // rotateTime of 120 gives 3 degrees per step, or one full turn in 2 s.
        m_rotationSpeed = 360.0f / static_cast<float>(m_rotateTime);
        if (!pattern->clockwise)
            m_rotationSpeed = -m_rotationSpeed;
    }
    else
    {
        m_rotationSpeed = 0.0f;
        m_powerTexture = pOrbPowerNormal;
        m_orbTexture = pOrbYellow;
    }
    const bool tutorial = level && level->IsTutorial();
    // Tutorial beams have a fixed length of 96 and never change size.
    if (tutorial)
        m_minScale = m_maxScale = 96.0f;

    m_size.x = BEAM_WIDTH;
    m_size.y = m_growing ? m_minScale : m_maxScale;
    // Without a scale time the length is fixed, drawn uniformly between the minimum and maximum
    // scale with the Mersenne Twister's closed [0, 1] real.
    if (m_scaleTime == 0)
        m_size.y = static_cast<float>(m_minScale + MathHelper::mt.genrand_real1() *
                                                       static_cast<double>(m_maxScale - m_minScale));

    // The vertical room the beam takes up. A rotating beam can point anywhere, so it takes its
    // full maximum length. A fixed beam takes |cos| of its length less one orb cell: a maximum of
    // 160 with a 32 cell gives 128 at angle 0 and 0 at angle 90.
    const float span = m_rotateTime != 0 ? m_maxScale
                                         : std::fabs(std::cos(m_angle * ZAPPER_DEG) * (m_maxScale - OrbCellHeight()));
    // The band of centre heights the beam can use. For example, a span of 128 gives a range of
    // 128. A span over 255 gives a range below 1, and PlaceHeight then skips the random draw.
    const int range = static_cast<int>(256.0f - span);

    m_position.x = 0.0f;
    // This is reset before PlaceHeight because placing the zapper at the bottom sets it.
    m_bottomAligned = false;
    m_position.y = PlaceHeight(set, span, range);
    // A zapper also counts as bottom-aligned when its lower end lies within 16 of -120. For
    // example, y = -56 with a span of 128 puts the lower end at exactly -120.
    if (std::fabs(-120.0f - (m_position.y - span / 2.0f)) <= 16.0f)
        m_bottomAligned = true;
    // A fixed horizontal beam resting at the bottom is lifted by 10, except in set 0.
    if (set != 0 && (pattern->startAngle == 90 || pattern->startAngle == 270) && pattern->rotateTime == 0 &&
        m_bottomAligned)
        m_position.y += 10.0f;
    // While active, the zapper can hurt the player and can award close calls. A hit clears this
    // flag; a pass counts only while it is still set.
    m_active = true;

    m_dudType = 0;
    Player* player = game_work.pPlayer;
    // A zapper can only be a dud with the perk and outside a headstart boost.
    if (PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_DUD_ZAPPERS) &&
        !(player && player->IsBoostedUsingHeadstart()) && s_dudProbability.GetValue())
    {
        m_dudType = 1;
        // On a horizontal beam, a RandomProbability above 49 picks type 2 instead of 1. Draw
        // shakes the first end for type 1 and the second end for type 2, and places the sparks the
        // same way.
        if ((m_angle == 90.0f || m_angle == 270.0f) && MathHelper::RandomProbability() > 49)
            m_dudType = 2;
    }
    // Drops any emitter still held from this object's earlier use.
    PSPParticleManager::GetInstance()->LetGo(m_dudEmitter);
    m_dudPopped = false;
    // Starts on the looping powered row (row 2), because every zapper begins switched on.
    PlayAnim(2, true, ZAPPER_ANIM_SLOW);
}

float Obstacle::PlaceHeight(unsigned long set, float span, int range)
{
    Level* level = game_work.pLevel;
    if (level && level->IsTutorial())
    {
        const int idx = level->GetTutorialIdx();
        // Index clamping: negative indices use entry 0, and indices of 3 or more use entry 3.
        return tutorialPositions[idx < 3 ? (idx < 0 ? 0 : idx) : 3];
    }
    // The integer half of the band. For example, a range of 128 gives 64, and a range of 5 gives
    // 2.
    const int half = range / 2;
    const float halfRange = static_cast<float>(range) / 2.0f;
    float y = 0.0f;
    if (range >= 1)
    {
        // A uniform integer from -half to range - 1 - half. For example, a range of 128 gives
        // -64..63. The placement below may replace it.
        y = static_cast<float>(static_cast<int>(MathHelper::mt.genrand_int31() % range) - half);
        const long p = MathHelper::RandomProbability();
        LevelPacingSystem* pacing = LevelPacingSystem::GetInstance();
        // Percent weights for the four placements in this set. ChoosePlacement turns them and p
        // into a choice; the default case keeps the random height.
        const int weights[4] = {pacing->GetObstacleTopWeightPercent(set), pacing->GetObstacleBottomWeightPercent(set),
                                pacing->GetObstacleTopHalfWeightPercent(set),
                                pacing->GetObstacleBottomHalfWeightPercent(set)};
        // A range of 1 has no half band: its middle is the only height.
        const auto inHalf = [half]() {
            return half > 0 ? static_cast<float>(MathHelper::mt.genrand_int31() % half) : 0.0f;
        };
        switch (LevelPacingSystem::ChoosePlacement(weights, p))
        {
        case LevelPacingSystem::PLACE_TOP:
            y = halfRange;
            break;
        case LevelPacingSystem::PLACE_BOTTOM:
            y = -halfRange;
            // Only the bottom placement marks the beam as bottom-aligned here. Init adds the near
            // -120 case afterwards.
            m_bottomAligned = true;
            break;
        case LevelPacingSystem::PLACE_TOP_HALF:
            y = inHalf();
            break;
        case LevelPacingSystem::PLACE_BOTTOM_HALF:
            y = -inHalf();
            break;
        default:
            break;
        }
    }
    if (MissionManager::GetInstance()->IsObjectiveType(50))
    {
        // During this objective the beam keeps at least 64 away from both extremes. For example,
        // with a halfRange of 64, a y of 60 becomes 0.
        if (std::fabs(y - halfRange) < 64.0f)
            y = halfRange - 64.0f;
        if (std::fabs(y + halfRange) < 64.0f)
            y = -halfRange + 64.0f;
    }
    // Three camping checks in a row put this zapper at the player's last height, clamped to ±half.
    // This also resets the count and skips this zapper's own check.
    if (campingCount >= 3)
    {
        campingCount = 0;
        m_campingCheckPending = false;
        const float h = static_cast<float>(half);
        y = oldY < -h ? -h : (oldY > h ? h : oldY);
    }
    else if (static_cast<float>(half) - std::fabs(y) <= span / 2.0f + 2.0f)
        y = static_cast<float>(half) * ZapperSign(y);
    return y;
}

void Obstacle::Update(Game& game)
{
    Level* level = game_work.pLevel;
    Player* player = game_work.pPlayer;
    const float velocityModifier = level ? level->VelocityModifier() : 1.0f;
    const float dt = game_work.frameTime;
    const float scaledDt = dt * velocityModifier;

    if (m_campingCheckPending && player)
    {
        const float d = player->GetPosition().y - oldY;
        // The player counts as camping when within 32 of the previous check's height, either way.
        if (d < 0.0f ? d >= -32.0f : d <= 32.0f)
            ++campingCount;
        oldY = player->GetPosition().y;
        m_campingCheckPending = false;
    }

    // The screen x: the level-relative position plus the level's scroll offset.
    const float sx = m_position.x + (level ? level->GetOffset().x : 0.0f);
    const float W = game_work.screenSize.x;
    // The signed horizontal half-reach of the beam, less 12.5. A vertical beam has a reach of 0,
    // so only its centre is tested.
    const float reach = std::sin(m_angle * ZAPPER_DEG) * (m_size.y / 2.0f - 12.5f);
    // The zapper is on screen when its centre or either end lies within half the screen width plus
    // 64. For example, a width of 480 gives ±304.
    const float m = static_cast<float>(static_cast<int>(W / 2.0f) + 64);
    const auto within = [m](float x) { return x >= -m && x <= m; };
    m_onScreen = within(sx) || within(sx + reach) || within(sx - reach);
    if (!m_onScreen)
    {
        const bool rewinding = game_work.rewinding != 0;
        // The zapper is removed once it passes the left edge going forward, or the right edge
        // while rewinding. A forward pass counts as passed only if the zapper never hit the
        // player.
        if (rewinding ? sx > W / 2.0f + 64.0f : sx < -(W / 2.0f + 64.0f))
        {
            m_killed = true;
            if (m_active && !rewinding)
                ++game_work.runStats.zappersPassed;
        }
    }

    if (m_onScreen && m_on && !game_work.rewinding)
    {
        // The hit box takes half the beam's width and length as extents and is rotated by -m_angle
        // about z. It is refreshed only while the zapper is on and on screen.
        m_box.UpdateInfo(_Vector3<float>(sx, m_position.y, 0.0f), _Vector3<float>(BEAM_WIDTH, m_size.y, 0.0f) / 2.0f,
                         _Vector3<float>(0.0f, 0.0f, -m_angle));
        CollidingWithWorkers(game);
        if (m_active && CollidingWithPlayer(game))
        {
            // A boosted player breaks the zapper instead of being hurt.
            if (player->IsBoosted())
                Kill();
            else
            {
                player->HurtPlayer(game, this);
                // Clearing the active flag stops a second hit and any close call from this zapper.
                m_active = false;
                m_closeCallCooldown = 0.0f;
            }
        }
        // The cooldown is kept in milliseconds, scaled like the rest of the world's time.
        m_closeCallCooldown -= dt * 1000.0f * velocityModifier;
        if (m_closeCallCooldown < 0.0f)
            m_closeCallCooldown = 0.0f;
        // The first touch of the close-call box arms a pending call and a 512 ms cooldown. If the
        // player is still near once the cooldown ends, or leaves earlier, the call is paid once
        // and the flag is cleared.
        if (m_active && !(level && level->IsPlayerBoosting()))
        {
            if (CloseCallWithPlayer(game))
            {
                if (m_closeCallCooldown <= 0.0f)
                {
                    if (m_closeCallPending)
                    {
                        player->CloseCall(game, this);
                        m_closeCallPending = false;
                    }
                    else
                    {
                        m_closeCallCooldown = 512.0f;
                        m_closeCallPending = true;
                    }
                }
            }
            else if (m_closeCallPending)
            {
                if (player)
                    player->CloseCall(game, this);
                m_closeCallPending = false;
            }
        }
    }
    else if (m_closeCallPending)
    {
        // A call pending when the beam goes off, leaves the screen or starts rewinding is paid out
        // right away, so it is not lost.
        if (player)
            player->CloseCall(game, this);
        m_closeCallPending = false;
    }

    // Rotation is in degrees per 60th of a second, scaled by world speed, and the angle is wrapped
    // into 0..360.
    m_angle += m_rotationSpeed * velocityModifier * 60.0f * dt;
    if (m_angle > 359.0f)
        m_angle -= 360.0f;
    else if (m_angle < 0.0f)
        m_angle += 360.0f;

    // The length moves back and forth between the minimum and maximum scale over scaleTime / 60
    // seconds. For example, with a scaleTime of 60, a range of 64..128 and a timer at 0.5, the
    // length is 96.
    if (m_scaleTime != 0 && m_maxScale > m_minScale)
    {
        const float T = static_cast<float>(m_scaleTime) / 60.0f;
        const float step = m_growing ? scaledDt : -scaledDt;
        float t = m_scaleTimer + step;
        t = t < 0.0f ? 0.0f : t;
        m_scaleTimer = t > T ? T : t;
        if (m_growing && m_scaleTimer >= T)
            m_growing = false;
        else if (!m_growing && m_scaleTimer <= 0.0f)
            m_growing = true;
        m_size.y = m_minScale + (m_maxScale - m_minScale) * m_scaleTimer / T;
    }

    UpdateAnimation(game);

    // A dud never runs the on/off cycle: it stays on, flickers and buzzes until it pops.
    if (m_dudType != 0 && m_on)
    {
        // Sparks are added only on fast hardware, when the effect exists and once the dud's life
        // is above 0.
        if (!m_dudEmitter && GetDudZapperLifeAsPercent() > 0.0f)
        {
            PSPParticleManager* particles = PSPParticleManager::GetInstance();
            const u32 sparks = StringHash("Dud_Zapper_Sparks");
            if (game_work.fastHardware && particles->EmitterExists(sparks))
                m_dudEmitter = particles->AddEmitter(sparks, &m_dudEmitter, nullptr);
        }
        // The dud pops once its screen x drops below 0, that is, once its centre passes the middle
        // of the screen.
        if (sx < 0.0f && !m_dudPopped)
            MakeDudZapperPop();
        UpdateDudFlicker(scaledDt);
    }
    else
        UpdateOnOffState(scaledDt);
}

void Obstacle::PlayAnim(int row, bool loop, float frameTime)
{
    // Every call restarts the row at frame 0 with a fresh timer.
    m_animFrame = 0;
    m_animTimer = 0.0f;
    m_animRow = static_cast<u8>(row);
    m_animLoop = loop;
    m_animFrameTime = frameTime;
    m_animPlaying = true;
}

void Obstacle::UpdateAnimation(Game&)
{
    if (!m_animPlaying)
        return;
    // At most one frame advances per update, even if the timer holds several frame times.
    m_animTimer += game_work.frameTime * (game_work.pLevel ? game_work.pLevel->VelocityModifier() : 1.0f);
    if (m_animTimer < m_animFrameTime)
        return;
    m_animTimer -= m_animFrameTime;
    // Each row has four frames. A one-shot row stops on frame 3 and clears m_animPlaying, which
    // lets UpdateOnOffState pick the next row.
    if (m_animFrame < 3)
        ++m_animFrame;
    else if (m_animLoop)
        m_animFrame = 0;
    else
        m_animPlaying = false;
}

void Obstacle::UpdateOnOffState(float scaledDt)
{
    m_onOffTimer += scaledDt;
    if (m_on)
    {
        // Once a one-shot row has finished, the looping powered row resumes.
        if (!m_animPlaying)
            PlayAnim(2, true, ZAPPER_ANIM_SLOW);
        // A warm-up begun in the off phase runs on for ZAPPER_WARM_UP seconds after the zapper
        // turns on. The fraction rises from 0 to 1 over that time.
        if (m_warmingUp)
        {
            ++m_energyCounter;
            m_warmUpTimer += scaledDt;
            m_warmUpFraction = m_warmUpTimer / ZAPPER_WARM_UP < 1.0f ? m_warmUpTimer / ZAPPER_WARM_UP : 1.0f;
            if (m_warmUpTimer > ZAPPER_WARM_UP)
            {
                m_energyCounter = 255;
                m_warmingUp = false;
            }
        }
        if (m_onOffTimer >= static_cast<float>(m_onInterval) / 60.0f)
        {
            m_onOffTimer = 0.0f;
            // With no off interval the zapper stays on, and only its timer restarts.
            if (m_offInterval != 0)
            {
                m_on = false;
                m_energyCounter = 255;
                PlayAnim(3, false, ZAPPER_ANIM_FAST);
            }
        }
        return;
    }
    const float offTime = static_cast<float>(m_offInterval) / 60.0f;
    // The power-up starts 0.5 s before the off period ends. For example, an offInterval of 120
    // gives offTime 2 and lead 1.5. An off period under 0.5 s makes lead negative.
    const float lead = offTime - 0.5f;
    if (!m_animPlaying && (m_onOffTimer < lead || lead < 0.0f))
        PlayAnim(0, true, ZAPPER_ANIM_SLOW);
    // An on interval of 0, as set by Kill and ForceOff, keeps the zapper off for good.
    if (m_onInterval == 0)
        return;
    m_warmingUp = false;
    if (m_onOffTimer >= lead)
    {
        if (m_animRow != 1)
            PlayAnim(1, false, ZAPPER_ANIM_POWER_UP);
        // Falls from 1 to 0 across the lead half second. For example, 0.25 s into the lead gives
        // 0.5.
        m_warmUpFraction = ZapperClamp01((0.5f - (m_onOffTimer - lead)) / 0.5f);
        m_warmingUp = true;
        ++m_energyCounter;
    }
    // The zapper turns back on with m_warmingUp still set, so the on branch carries the warm-up on
    // from a zeroed timer.
    if (m_onOffTimer >= offTime)
    {
        m_onOffTimer = 0.0f;
        m_warmUpFraction = 0.0f;
        m_warmUpTimer = 0.0f;
        m_on = true;
    }
}

void Obstacle::Kill()
{
    // An off-screen zapper is removed outright. On screen, it powers down with the one-shot row
    // and stays off because m_onInterval is 0.
    if (!m_onScreen)
    {
        m_killed = true;
        m_dudType = 0;
        return;
    }
    if (m_on)
        PlayAnim(3, false, ZAPPER_ANIM_FAST);
    m_on = false;
    m_onInterval = 0;
    m_dudType = 0;
    ZapperReleaseBuzz(m_dudSound);
}

void Obstacle::ForceOff()
{
    // Unlike Kill, this keeps the dud type and its buzz and never removes the zapper.
    if (m_onScreen)
    {
        if (m_on)
            PlayAnim(3, false, ZAPPER_ANIM_FAST);
    }
    else
        PlayAnim(0, true, ZAPPER_ANIM_SLOW);
    m_on = false;
    m_onInterval = 0;
}

bool Obstacle::CollidingWithPlayer(Game&)
{
    Player* player = game_work.pPlayer;
    // A dud never hurts. The box tested is the one Update refreshed just before this call.
    if (!player || player->IsDead() || !m_onScreen || m_dudType != 0)
        return false;
    ColAABB playerBox;
    player->SetupPlayerColAABB(&playerBox, this);
    return m_box.Collide(&playerBox, nullptr);
}

bool Obstacle::CloseCallWithPlayer(Game&)
{
    Player* player = game_work.pPlayer;
    if (!player || player->IsDead() || !m_onScreen || !MissionManager::GetInstance()->IsCloseCallActive(3))
        return false;
    ColAABB playerBox;
    player->SetupPlayerColAABB(&playerBox, this);
    // Only the player box's vertical extent is widened to the close range. UpdateVertices must
    // follow, or the box keeps its old corners.
    playerBox.extents.y = player->IsUsingVehicle() ? Settings::GATES_CLOSE_RANGE_VEHICLE : Settings::GATES_CLOSE_RANGE;
    playerBox.UpdateVertices();
    return m_box.Collide(&playerBox, nullptr);
}

void Obstacle::CollidingWithWorkers(Game& game)
{
    // With the perk, actor type 29 is tested as 16-radius spheres at any height. Otherwise type 12
    // is tested as 32 x 32 boxes, and only by bottom-aligned zappers.
    const long type = PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_NO_SCIENTISTS) ? 29 : 12;
    if (!m_onScreen || (!m_bottomAligned && type == 12))
        return;
    const float offsetX = game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f;
    List<Actor*>::Iterator it;
    for (long n = 0; Actor* actor = ActorManager::Instance()->GetActor(type, n, &it); ++n)
    {
        if (!actor->IsOnScreen())
            continue;
        const _Vector3<float> at(actor->GetPosition().x + offsetX, actor->GetPosition().y, 0.0f);
        bool hit;
        if (type == 12)
        {
            ColAABB body(at, _Vector3<float>(16.0f, 16.0f, 0.0f));
            hit = m_box.Collide(&body, nullptr);
        }
        else
        {
            ColSphere body(at, 16.0f);
            hit = m_box.Collide(&body, nullptr);
        }
        // Only the first actor hit in a pass gets a response in each update.
        if (hit)
        {
            actor->CollisionResponse(game, this);
            return;
        }
    }
}

void Obstacle::GetEndPoints(_Vector2<float>* first, _Vector2<float>* second) const
{
    if (!m_orbTexture || !first || !second)
        return;
    // The ends are inset by half an orb cell, in level coordinates without the scroll offset.
    // Nothing is written when there is no orb texture.
    const _Vector2<float> end = ZapperAxis(m_angle) * (m_size.y / 2.0f - OrbCellHeight() / 2.0f);
    *first = m_position + end;
    *second = m_position - end;
}

_Vector2<float> Obstacle::GetClosestEmitter() const
{
    const _Vector2<float> centre(m_position.x + (game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f),
                                 m_position.y);
    const float reach = m_size.y / 2.0f - 12.5f;
    const _Vector2<float> p1 = centre + ZapperAxis(m_angle) * reach;
    const _Vector2<float> p2 = centre + ZapperAxis(m_angle + 180.0f) * reach;
    // Ends more than 4 apart horizontally give the right-hand end. A near-vertical beam gives
    // whichever end is nearer the player.
    if (std::fabs(p1.x - p2.x) > 4.0f)
        return p1.x > p2.x ? p1 : p2;
    const _Vector2<float> player = game_work.pPlayer ? game_work.pPlayer->GetPosition() : _Vector2<float>(0.0f, 0.0f);
    const _Vector2<float> d1 = p1 - player;
    const _Vector2<float> d2 = p2 - player;
    return d1.x * d1.x + d1.y * d1.y < d2.x * d2.x + d2.y * d2.y ? p1 : p2;
}

float Obstacle::GetDudZapperLifeAsPercent() const
{
    if (!PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_DUD_ZAPPERS))
        return 0.0f;
    const float half = game_work.screenSize.x / 2.0f;
    const float sx = m_position.x + (game_work.pLevel ? game_work.pLevel->GetAllOffsets().x : 0.0f);
    // 0 at or right of the screen's right edge, rising to 1 at the screen centre and beyond. For
    // example, a screen x of half / 2 gives 0.5.
    return ZapperClamp01((half - sx) / half);
}

void Obstacle::UpdateDudFlicker(float scaledDt)
{
    const float pct = GetDudZapperLifeAsPercent();
    // Before the dud nears the screen, it shows the plain power sheet and stays silent.
    if (pct == 0.0f)
    {
        m_powerTexture = pOrbPowerNormal;
        return;
    }
    m_warmingUp = false;
    m_dudFlickerTimer -= scaledDt;
    if (m_dudFlickerTimer <= 0.0f)
    {
        // A draw in 0..450 picks the power sheet: up to 100 picks normal, up to 250 picks
        // rotating, and the rest picks the dud sheet. A new pick is made every 0.05 to 0.1 s.
        const double r = MathHelper::RandomDoubleInRange(0.0, 450.0);
        m_powerTexture = r <= 100.0 ? pOrbPowerNormal : (r <= 250.0 ? pOrbPowerRotating : pOrbPowerDud);
        m_dudFlickerTimer = static_cast<float>(
            MathHelper::RandomDoubleInRange(static_cast<double>(0.05f), static_cast<double>(0.1f)));
    }
    if (!m_animPlaying)
        PlayAnim(0, true, ZAPPER_ANIM_SLOW);
    // The buzz starts once life is below 1. Its volume is twice the life, clamped, so it is at
    // full volume from 0.5.
    if (!m_dudSound && pct < 1.0f && game_work.pSound)
        m_dudSound = game_work.pSound->PlayEffect(DUD_BUZZ_SFX);
    if (m_dudSound)
        m_dudSound->SetVolume(ZapperClamp01(2.0f * pct));
}

void Obstacle::MakeDudZapperPop()
{
    m_dudPopped = true;
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    _Vector2<float> at = m_position;
    if (m_dudEmitter)
    {
        // The death burst appears where the sparks were, and the spark emitter is cleared first.
        at = m_dudEmitter->m_position;
        particles->ClearEmitter(m_dudEmitter, true);
        m_dudEmitter = nullptr;
    }
    const u32 burst = StringHash("Dud_Zapper_Die");
    if (game_work.fastHardware && particles->EmitterExists(burst))
    {
        m_dudEmitter = particles->AddEmitter(burst, &m_dudEmitter, nullptr);
        if (m_dudEmitter)
            m_dudEmitter->m_position = at;
    }
    ZapperReleaseBuzz(m_dudSound);
    if (game_work.pSound)
        game_work.pSound->PlayEffect(DUD_POP_SFX);
    StatisticsManager::GetInstance()->IncrementValue(StatisticsManager::STATISTICS_TYPE_GADGETS_ZAPPERS_POPPED, 1);
    // Kill ends the dud state, so Update's dud branch does not run again.
    Kill();
}

void Obstacle::Draw(Game&)
{
    // The passed flag catches up here every draw, even off screen.
    m_hasPassed = m_passedPending;
    if (!m_onScreen)
        return;
    Level* level = game_work.pLevel;
    const float f = static_cast<float>(level ? level->GetRewindTintAlpha() : 0) / 255.0f;
    // The rewind tint alpha runs from 0, which draws fully in the dark colour, to 255, which draws
    // in white.
    const Colour tint = Colour::Lerp(Colour::White, Colour(0, 22, 41, 255), 1.0f - f);
    // At full tint, three shadow copies are drawn first, farthest first, at -36, -24 and -12 in x
    // with alpha 26, 51 and 76. The tinted pass at the true position comes last.
    const int passes = level && level->GetRewindTintAlpha() == 255 ? 4 : 1;
    const _Vector2<float> base = m_position + (level ? level->GetAllOffsets() : _Vector2<float>(0.0f, 0.0f));
    const _Vector2<float> orbCell = ZapperCell(m_orbTexture);
    const _Vector2<float> powerCell = ZapperCell(m_powerTexture);
    const _Vector2<float> energyCell = ZapperCell(pOrbEnergy);
    const _Vector2<float> axis = ZapperAxis(m_angle);
    const _Vector2<float> end1 = axis * (m_size.y / 2.0f - orbCell.y / 2.0f);
    const _Vector2<float> end2 = end1 * -1.0f;
    const float beamRotation = -90.0f - m_angle;
    const float glowRotation = 90.0f - m_angle;
    const float shakeScale = ZapperClamp01(2.0f * GetDudZapperLifeAsPercent());
    static const u8 shadowAlpha[4] = {0, 76, 51, 26};

    for (int i = 0; i < passes; ++i)
    {
        const int k = passes - 1 - i;
        const _Vector2<float> passPos = base + _Vector2<float>(-12.0f * static_cast<float>(k), 0.0f);
        const Colour colour = k == 0 ? tint : Colour(0, 0, 0, shadowAlpha[k]);

        // A sheet without cells has no beam to tile.
        if ((m_animRow == 2 || m_animRow == 3) && powerCell.x > 0.0f && game_work.pBatch)
        {
            // Power tiles run from end1 toward end2 over the length less one orb cell. The last
            // tile is shortened and its u range cut to match. For example, with a cell of 32 and
            // 80 to cover, the pieces are 32, 32 and 16, and the last uses a quarter cell of u.
            float remaining = m_size.y - orbCell.y;
            int row = m_animRow;
            float thickness = 1.0f;
            // While warming up, the beam draws row 2 and thickens from 0.45 to 1 with the
            // fraction.
            if (m_warmingUp)
            {
                row = 2;
                thickness = 0.45f + 0.55f * m_warmUpFraction;
            }
            _Vector2<float> cursor = end1;
            const _Vector2<float> span = end1 - end2;
            const float spanLength = std::sqrt(span.x * span.x + span.y * span.y);
            const _Vector2<float> dir = spanLength > 0.0f ? span * (1.0f / spanLength) : axis;
            int col = m_animFrame;
            do
            {
                const float piece = remaining < powerCell.x ? remaining : powerCell.x;
                const float uEnd = static_cast<float>(col + 1) * 0.25f;
                const float uStart = uEnd - 0.25f * piece / powerCell.x;
                const float vStart = static_cast<float>(row) * 0.25f;
                // On the looping row, each tile steps one frame, so neighbouring tiles show
                // different frames.
                if (m_animRow == 2)
                    col = (col + 1) % 4;
                cursor = cursor - dir * (piece / 2.0f);
                game_work.pBatch->Add(11, m_powerTexture, passPos + cursor, m_energyColour, piece,
                                      powerCell.y * thickness, uEnd, uStart, vStart, vStart + 0.25f, beamRotation);
                cursor = cursor - dir * (piece / 2.0f);
                remaining -= piece;
            } while (remaining > 0.0f);
            // The end caps use row 0 or 1 of the power sheet; the cap at end2 is mirrored.
            ZapperQuad(11, m_powerTexture, passPos + end1, m_energyColour, powerCell.x * thickness,
                       powerCell.y * thickness, m_animFrame, m_animRow - 2, false, beamRotation);
            ZapperQuad(11, m_powerTexture, passPos + end2, m_energyColour, powerCell.x * thickness,
                       powerCell.y * thickness, m_animFrame, m_animRow - 2, true, beamRotation);
        }

        if (m_warmingUp)
        {
            int column;
            int row;
            if (m_on)
            {
                // While on, the glow holds column 0 below a fraction of 0.5, then steps by
                // floor(fraction * 3.5), capped at 3. While off, it runs 3 - floor(fraction * 4),
                // so a fraction of 1 gives 0.
                const int step = static_cast<int>(m_warmUpFraction * 3.5f);
                column = m_warmUpFraction < 0.5f ? 0 : (step < 3 ? step : 3);
                row = 1;
            }
            else
            {
                const int step = static_cast<int>(m_warmUpFraction * 4.0f);
                column = 3 - (step < 3 ? step : 3);
                row = 0;
            }
            const float scale = 0.3f + 0.7f * m_warmUpFraction;
            ZapperQuad(11, pOrbEnergy, passPos + end1, colour, energyCell.x * scale, energyCell.y * scale, column, row,
                       true, glowRotation);
            ZapperQuad(11, pOrbEnergy, passPos + end2, colour, energyCell.x * scale, energyCell.y * scale, column, row,
                       false, glowRotation);
            // The counter is read as a signed byte divided by 4. For example, 10 gives n 2 (row 2,
            // column 2), and 20 gives n 5 (row 3, column 1).
            const int n = static_cast<s8>(m_energyCounter) / 4;
            const int flashRow = n > 3 ? 3 : 2;
            ZapperQuad(11, pOrbEnergy, passPos + end1, colour, energyCell.x, energyCell.y, n % 4, flashRow, true,
                       glowRotation);
            ZapperQuad(11, pOrbEnergy, passPos + end2, colour, energyCell.x, energyCell.y, n % 4, flashRow, false,
                       glowRotation);
        }

        // The power-down row draws the orbs from row 0. The powered row holds column 0 instead of
        // animating.
        const int orbRow = m_animRow == 3 ? 0 : m_animRow;
        const int orbColumn = m_animRow == 2 ? 0 : m_animFrame;
        // A fresh shake is drawn on every pass, scaled by twice the dud's life, clamped. Only the
        // orb at the dud's end moves.
        const float shakeX = static_cast<float>(MathHelper::RandomDoubleInRange(-1.0, 1.0));
        const float shakeY = static_cast<float>(MathHelper::RandomDoubleInRange(-1.0, 1.0));
        const _Vector2<float> shake = _Vector2<float>(shakeX, shakeY) * shakeScale;
        ZapperQuad(12, m_orbTexture, passPos + end1 + (m_dudType == 1 ? shake : _Vector2<float>(0.0f, 0.0f)), colour,
                   orbCell.x, orbCell.y, orbColumn, orbRow, false, beamRotation);
        ZapperQuad(12, m_orbTexture, passPos + end2 + (m_dudType == 2 ? shake : _Vector2<float>(0.0f, 0.0f)), colour,
                   orbCell.x, orbCell.y, orbColumn, orbRow, true, beamRotation);
    }
    if (m_dudEmitter)
    {
        // The sparks follow the dud's end in level coordinates without the scroll offset.
        if (m_dudType == 1)
            m_dudEmitter->m_position = m_position + end1;
        else if (m_dudType == 2)
            m_dudEmitter->m_position = m_position + end2;
    }
}

void Obstacle::GetHUDRect(Ombrel::OmbrelRectangleT<float>& rect)
{
    // Both points start at the centre, so a zapper with no orb texture gives a 52 x 52 box around
    // it.
    _Vector2<float> a = m_position;
    _Vector2<float> b = m_position;
    GetEndPoints(&a, &b);
    const float offsetX = game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f;
    a.x += offsetX;
    b.x += offsetX;
    const float left = a.x < b.x ? a.x : b.x;
    const float right = a.x < b.x ? b.x : a.x;
    const float bottom = a.y < b.y ? a.y : b.y;
    const float top = a.y < b.y ? b.y : a.y;
    // The ends, shifted by the scroll offset, are padded by 26 on each side. Top is the larger y.
    rect.Set(left - 26.0f, top + 26.0f, right + 26.0f, bottom - 26.0f);
}

// The record's fields at their offsets; the gaps are padding.
template <class Visit>
void Obstacle::VisitRecord(Visit&& visit)
{
    // The record does not hold the dud type, textures, emitter or sound, so a restored zapper is
    // never a dud.
    visit(0, m_position.x);
    visit(4, m_position.y);
    visit(8, m_size.x);
    visit(12, m_size.y);
    visit(16, m_active);
    visit(17, m_closeCallPending);
    visit(20, m_minScale);
    visit(24, m_maxScale);
    visit(28, m_scaleTime);
    visit(32, m_onInterval);
    visit(36, m_offInterval);
    visit(40, m_angle);
    visit(44, m_rotateTime);
    visit(48, m_growing);
    visit(49, m_on);
    visit(52, m_scaleTimer);
    visit(56, m_onOffTimer);
    visit(60, m_rotationSpeed);
    visit(64, m_animFrame);
    visit(65, m_animRow);
    visit(66, m_animLoop);
    visit(67, m_animPlaying);
    visit(68, m_animTimer);
    visit(72, m_animFrameTime);
    visit(76, m_warmUpFraction);
    visit(80, m_warmUpTimer);
    visit(84, m_warmingUp);
    visit(85, m_energyCounter);
    visit(88, m_closeCallCooldown);
    visit(92, m_bottomAligned);
    visit(93, m_hasPassed);
    visit(94, m_passedPending);
    visit(95, m_onScreen);
}

bool Obstacle::SaveState(Ombrel::File* file)
{
    u8 record[SAVE_INFO_SIZE];
    // Zeroing the buffer writes padding bytes as 0. The call returns false for a null file or a
    // failed write.
    std::memset(record, 0, sizeof(record));
    VisitRecord([&record](size_t offset, auto& field) { ZapperPut(record, offset, field); });
    return file && file->Write(record, SAVE_INFO_SIZE);
}

bool Obstacle::LoadState(Ombrel::File* file)
{
    u8 record[SAVE_INFO_SIZE];
    // On a failed read, every field keeps its current value.
    if (!file || !file->Read(record, SAVE_INFO_SIZE))
        return false;
    VisitRecord([&record](size_t offset, auto& field) { ZapperGet(record, offset, field); });
    // The textures are picked from the rotation speed, as Init does, because the record holds only
    // a rotating or fixed look.
    if (m_rotationSpeed == 0.0f)
    {
        m_powerTexture = pOrbPowerNormal;
        m_orbTexture = pOrbYellow;
    }
    else
    {
        m_powerTexture = pOrbPowerRotating;
        m_orbTexture = pOrbBlue;
    }
    return true;
}
