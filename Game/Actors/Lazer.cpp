// The laser's pattern clock, its on/off rhythm with warnings and charges, its path of
// heights, its hits and close calls, its drawing and its 128-byte record.

#include "Game/Actors/Lazer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorRecord.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/LazerPatterns.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/Missions/MissionManager.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Upscale/Upscaler.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Types/Colour.h"

namespace
{
    // One 60 Hz frame. The on and off intervals count these frames, so an interval of 90 lasts 1.5
    // s.
    const float LAZER_FRAME_SECONDS = 0.016666668f;
    // One frame of a looping animation lasts 1/15 s, so a four-frame loop takes about 0.27 s;
    // switch-off frames take 1/30 s.
    const float LAZER_LOOP_FRAME = 0.06666667f;
    const float LAZER_SWITCH_OFF_FRAME = 0.033333335f;
    // The warning starts this many seconds before the beam switches on.
    const float LAZER_WARNING = 1.5f;
    // The beam starts this many times its height when it fires and shrinks toward 1.
    const float LAZER_BEAM_SCALE = 3.5f;
    const float LAZER_FIRE_FLASH = 0.85f;
    // After switching on, the energy grows from 0 to 1 over eight 60 Hz frames.
    const float LAZER_CHARGE_TIME = 0.13333334f;
    const int LAZER_SFX_WARNING = 54, LAZER_SFX_FIRE = 55, LAZER_SFX_LOOP = 56, LAZER_SFX_OFF = 57;
    const int LAZER_BEAM_LAYER = 11, LAZER_EMITTER_LAYER = 12, LAZER_FLASH_LAYER = 15;
    const long LAZER_SCIENTIST = 12, LAZER_TUMBLEWEED = 29;

    // r in 0..1 as it is, above 1 less 2, below 0 plus 2.
    float LazerWrap(float r)
    {
        // Applied to the warning energy, which falls from 1 toward 0. If the timer runs past the
        // switch-on the value goes negative and wraps, so -0.1 becomes 1.9.
        return r > 1.0f ? r - 2.0f : (r < 0.0f ? r + 2.0f : r);
    }

    Ombrel::OmbrelSound* LazerPlay(int effect)
    {
        // Null without a sound system; only the loop sound's result is kept.
        return game_work.pSound ? game_work.pSound->PlayEffect(effect) : nullptr;
    }

    _Vector2<float> LazerOffset()
    {
        return game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f);
    }

    float LazerTextureWidth(const Ombrel::Texture2DPtr& t)
    {
        return t ? static_cast<float>(t->GetWidth()) : 0.0f;
    }

    float LazerTextureHeight(const Ombrel::Texture2DPtr& t)
    {
        return t ? static_cast<float>(t->GetHeight()) : 0.0f;
    }
}

Ombrel::Texture2DPtr Lazer::pTexture;
Ombrel::Texture2DPtr Lazer::pLaser;
Ombrel::Texture2DPtr Lazer::pLaserEnergy;
Ombrel::Texture2DPtr Lazer::pBlank;
Ombrel::Texture2DPtr Lazer::pWarning;
// Counts fires and is cleared on each switch-off. All lasers share it, and each laser's record
// stores it at offset 124.
s32 Lazer::LaserSFXCounter = 0;
// The strongest flash of any laser this frame. Update raises it, and Draw uses it once and zeroes
// it.
float Lazer::onceScreenFlashPercent = 0.0f;

Lazer::Lazer()
    : Actor(4), loopSound(nullptr), beamSize(0.0f, 0.0f), fromPosition(0.0f, 0.0f), hurtCooldown(0.0f),
      stateTimer(0.0f), state(0), patternIndex(0), laserIndex(0), positionIndex(0), displayDistance(0.0f),
      slide(0.0f), animFrame(0), anim(0), animLoop(false), animPlaying(false), animTimer(0.0f), animFrameTime(0.0f),
      onInterval(0), offInterval(0), isOn(false), onOffTimer(0.0f), energy(0.0f), chargeTime(0.0f),
      energyVisible(false), energyCounter(0), beamScale(0.0f), flash(0.0f), pacingSet(0), closeCallTimer(0.0f),
      closeCallPending(false), initialWait(0.0f), patternTimeLeft(0.0f), leftChargeEmitter(nullptr),
      rightChargeEmitter(nullptr)
{
}

Lazer::~Lazer()
{
    Destroy();
}

void Lazer::LoadContent()
{
    pTexture = UpScaleTextureLoader::LoadImage("textures/Entities/laserPower.tex");
    pLaser = UpScaleTextureLoader::LoadImage("textures/Entities/laser.tex");
    pLaserEnergy = UpScaleTextureLoader::LoadImage("textures/Entities/laserEnergy.tex");
    pBlank = Ombrel::Simple2DSystem::LoadImage("textures/blank.tex");
    pWarning = UpScaleTextureLoader::LoadImage("textures/Entities/laserWarning.tex");
}

void Lazer::UnloadContent()
{
    pTexture = nullptr;
    pLaser = nullptr;
    pLaserEnergy = nullptr;
    pBlank = nullptr;
    pWarning = nullptr;
}

const LazerPositionInfo* Lazer::Entry(u32 index) const
{
    // Init and Update treat a null entry as the end of the laser's position list.
    return LevelPacingSystem::GetInstance()->GetLazerPositionInfo(pacingSet, static_cast<u32>(patternIndex),
                                                                  static_cast<u32>(laserIndex), index);
}

float Lazer::EmitterWidth() const
{
    // The emitter sheet is four cells wide, and this is one cell's width.
    return LazerTextureWidth(pLaser) / 4.0f;
}

_Vector2<float> Lazer::LeftEmitter() const
{
    const float f = EmitterWidth();
    // slide 0 puts the emitter half a cell beyond the screen edge and slide 1 puts it 1.5 cells
    // inside. On a 480-wide screen with cells 32 wide, x moves from -256 to -192.
    return _Vector2<float>(-game_work.screenSize.x / 2.0f - f / 2.0f + 2.0f * f * slide,
                           m_position.y + LazerOffset().y);
}

_Vector2<float> Lazer::RightEmitter() const
{
    const float f = EmitterWidth();
    return _Vector2<float>(game_work.screenSize.x / 2.0f + f / 2.0f - 2.0f * f * slide,
                           m_position.y + LazerOffset().y);
}

void Lazer::ReadPattern()
{
    LevelPacingSystem* pacing = LevelPacingSystem::GetInstance();
    const u32 p = static_cast<u32>(patternIndex), l = static_cast<u32>(laserIndex);
    // Both intervals count 60 Hz frames. initialWait and the pattern duration are seconds, counted
    // down in Update.
    onInterval = static_cast<s16>(pacing->GetLazerOnInterval(pacingSet, p, l));
    offInterval = static_cast<s16>(pacing->GetLazerOffInterval(pacingSet, p, l));
    initialWait = pacing->GetLazerInitialWaitDelay(pacingSet, p, l);
    patternTimeLeft = pacing->GetPatternDuration(pacingSet, p);
}

void Lazer::Init(ActorTemplate* tmpl)
{
    // The beam spans the screen less three emitter widths. Its height is one of the four rows of
    // the power texture.
    beamSize = _Vector2<float>(game_work.screenSize.x - 3.0f * EmitterWidth(), LazerTextureHeight(pTexture) / 4.0f);
    // value selects the pattern and value2 selects the laser within it.
    patternIndex = tmpl ? tmpl->value : 0;
    laserIndex = tmpl ? tmpl->value2 : 0;
    pacingSet = LevelPacingSystem::GetInstance()->GetCurrentManager();
    m_position = _Vector2<float>(0.0f, 0.0f);
    // Starts at the first position. Without one the laser stays at the origin, and Update moves
    // straight to STATE_LAST_POSITION.
    if (const LazerPositionInfo* first = Entry(0))
        fromPosition = m_position = first->position;
    // ResetLaser also reads the pattern's intervals, initial wait and duration.
    ResetLaser();
    closeCallTimer = 0.0f;
    displayDistance = 0.0f;
    slide = 0.0f;
    PlayAnim(ANIM_IDLE, true, LAZER_LOOP_FRAME);
}

void Lazer::PlayAnim(int animation, bool loop, float frameTime)
{
    animFrame = 0;
    animTimer = 0.0f;
    anim = static_cast<u8>(animation);
    animLoop = loop;
    animFrameTime = frameTime;
    animPlaying = true;
}

void Lazer::UpdateAnimation(float secStep)
{
    if (!animPlaying)
        return;
    animTimer += secStep;
    if (animTimer < animFrameTime)
        return;
    animTimer -= animFrameTime;
    // Animations have four frames, 0 to 3, and advance at most one frame per call; the leftover
    // time stays in animTimer. A non-looping animation stops on frame 3, and Update uses that stop
    // to chain charge into fire and switch-off into idle.
    if (++animFrame <= 3)
        return;
    if (animLoop)
        animFrame = 0;
    else
    {
        animPlaying = false;
        animFrame = 3;
    }
}

void Lazer::SwitchOffSound()
{
    LaserSFXCounter = 0;
    // The loop sound is released only while the sound system still reports it valid for the loop
    // effect. The pointer is dropped either way, so the next fire starts a new loop.
    if (loopSound && game_work.pSound && game_work.pSound->IsValid(loopSound, LAZER_SFX_LOOP))
        game_work.pSound->Release(loopSound, LAZER_SFX_LOOP);
    loopSound = nullptr;
}

void Lazer::StopChargeEmitters()
{
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    if (leftChargeEmitter)
        particles->ClearEmitter(leftChargeEmitter, true);
    if (rightChargeEmitter)
        particles->ClearEmitter(rightChargeEmitter, true);
    leftChargeEmitter = rightChargeEmitter = nullptr;
}

void Lazer::UpdateOnOffState(float step)
{
    // onOffTimer counts seconds in the current on or off phase. Each phase change subtracts the
    // phase length, so the overshoot carries into the next phase.
    onOffTimer += step;
    if (isOn)
    {
        if (energyVisible)
        {
            ++energyCounter;
            chargeTime += step;
            // The charge ramp: chargeTime 0.1 s gives energy 0.75, and past 8/60 s the energy
            // display turns off.
            energy = std::min(chargeTime / LAZER_CHARGE_TIME, 1.0f);
            if (chargeTime > LAZER_CHARGE_TIME)
            {
                energyCounter = 255;
                energyVisible = false;
            }
        }
        // With an on interval of 90 the beam stays on for 1.5 s.
        const float onTime = static_cast<float>(onInterval) * LAZER_FRAME_SECONDS;
        if (onOffTimer >= onTime)
        {
            onOffTimer -= onTime;
            // With an off interval of 0 the beam stays on.
            if (offInterval != 0)
            {
                isOn = false;
                energyCounter = 255;
                PlayAnim(ANIM_SWITCH_OFF, false, LAZER_SWITCH_OFF_FRAME);
                LazerPlay(LAZER_SFX_OFF);
                SwitchOffSound();
            }
        }
        return;
    }
    const float offTime = static_cast<float>(offInterval) * LAZER_FRAME_SECONDS;
    // The next switch-on would come after the pattern's end: no warning.
    if (offTime - onOffTimer > patternTimeLeft)
        return;
    // Negative when the off phase is shorter than 1.5 s, so the warning then runs from the start
    // of the phase.
    const float warnStart = offTime - LAZER_WARNING;
    energyVisible = false;
    if (onOffTimer >= warnStart)
    {
        if (anim != ANIM_CHARGE && anim != ANIM_FIRE)
        {
            PlayAnim(ANIM_CHARGE, true, LAZER_LOOP_FRAME);
            LazerPlay(LAZER_SFX_WARNING);
        }
        ++energyCounter;
        // Falls from 1 at the warning's start to 0 at switch-on.
        energy = LazerWrap((LAZER_WARNING - (onOffTimer - warnStart)) / LAZER_WARNING);
        energyVisible = true;
    }
    if (onOffTimer >= offTime)
    {
        // The charge plays out its last frame, then the beam fires.
        if (anim == ANIM_CHARGE)
            animLoop = false;
        onOffTimer -= offTime;
        // With an on interval of 0 the phase still wraps but the beam never switches on.
        if (onInterval != 0)
        {
            energy = 0.0f;
            chargeTime = 0.0f;
            isOn = true;
        }
    }
}

void Lazer::WarmUp(float secStep)
{
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    const _Vector2<float> all = game_work.pLevel ? game_work.pLevel->GetAllOffsets() : _Vector2<float>(0.0f, 0.0f);
    // Hashed once, on the first warm-up of any laser.
    static const u32 charge = StringHash("laser_charge");
    PSPParticleEmitter** sides[2] = {&leftChargeEmitter, &rightChargeEmitter};
    const _Vector2<float> centres[2] = {LeftEmitter(), RightEmitter()};
    for (int i = 0; i < 2; ++i)
    {
        // The charge emitters are created only if that effect exists. Each is given its own slot,
        // and StopChargeEmitters clears and nulls both slots.
        if (!*sides[i] && particles->EmitterExists(charge))
            *sides[i] = particles->AddEmitter(charge, sides[i], nullptr);
        if (*sides[i])
            (*sides[i])->m_position = centres[i] - all;
    }
    if (onInterval == 0)
    {
        // Never fires.
        energy = 0.0f;
        chargeTime = 0.0f;
        isOn = false;
        stateTimer = 0.0f;
        state = STATE_HOLDING;
        return;
    }
    // Carries the overshoot past initialWait into the warning count: initialWait 0.5 s reached at
    // 0.52 s starts the count at 0.02 s. Setting stateTimer back makes the excess zero on every
    // later call.
    const float excess = stateTimer - initialWait;
    stateTimer = initialWait;
    onOffTimer += secStep + excess;
    energyVisible = false;
    if (anim != ANIM_CHARGE && anim != ANIM_FIRE)
    {
        PlayAnim(ANIM_CHARGE, true, LAZER_LOOP_FRAME);
        animTimer += excess;
        LazerPlay(LAZER_SFX_WARNING);
    }
    ++energyCounter;
    // Counts down from 1 at the warm-up's start to 0 at 1.5 s.
    energy = LazerWrap((LAZER_WARNING - onOffTimer) / LAZER_WARNING);
    energyVisible = true;
    // The first warm-up lasts 1.5 s whatever the off interval.
    if (onOffTimer >= LAZER_WARNING)
    {
        if (anim == ANIM_CHARGE)
            animLoop = false;
        onOffTimer -= LAZER_WARNING;
        energy = 0.0f;
        chargeTime = 0.0f;
        isOn = true;
        stateTimer = 0.0f;
        state = STATE_HOLDING;
        // Charge particles show only during the warm-up; later warnings have no particles.
        StopChargeEmitters();
    }
}

void Lazer::Update(Game& game)
{
    Level* level = game_work.pLevel;
    const float dt = game_work.frameTime;
    // Level speed scales every timer here. Position hold and transition times are in milliseconds,
    // so they use msStep.
    const float secStep = dt * (level ? level->VelocityModifier() : 1.0f);
    const float msStep = 1000.0f * secStep;

    const LazerPositionInfo* entry = Entry(positionIndex);
    // Running out of positions moves the laser to STATE_LAST_POSITION. Because of this, the
    // holding and moving cases below only run with a non-null entry.
    if (!entry && state != STATE_LAST_POSITION && state != STATE_FINISHED)
    {
        state = STATE_LAST_POSITION;
        stateTimer = 0.0f;
    }
    // Starts the loop sound once per firing. SwitchOffSound nulls the pointer, so the next fire
    // starts the loop again.
    if (anim == ANIM_FIRE && !loopSound)
        loopSound = LazerPlay(LAZER_SFX_LOOP);
    // The pattern clock does not run until the laser starts to appear.
    if (state != STATE_WAITING)
        patternTimeLeft -= secStep;
    UpdateAnimation(secStep);
    // A non-looping animation has ended: charge hands over to fire with a flash, and switch-off
    // hands over to idle.
    if (!animPlaying)
    {
        // The next animation keeps the leftover time.
        const float leftover = animTimer;
        if (anim == ANIM_CHARGE)
        {
            PlayAnim(ANIM_FIRE, true, LAZER_LOOP_FRAME);
            LazerPlay(LAZER_SFX_FIRE);
            ++LaserSFXCounter;
            flash = LAZER_FIRE_FLASH;
        }
        else if (anim == ANIM_SWITCH_OFF)
            PlayAnim(ANIM_IDLE, true, LAZER_LOOP_FRAME);
        animTimer = leftover;
    }
    if (flash > 0.0f)
        flash = std::max(flash - 0.05f, 0.0f);
    onceScreenFlashPercent = std::max(onceScreenFlashPercent, flash);
    // The on/off rhythm runs only after the warm-up, through the positions and until the pattern
    // finishes.
    if (state == STATE_HOLDING || state == STATE_MOVING || state == STATE_LAST_POSITION)
        UpdateOnOffState(secStep);

    // How far the level has scrolled, the same measure as displayDistance.
    const float d = std::fabs(LazerOffset().x);
    switch (state)
    {
    case STATE_WAITING:
        if (d < displayDistance)
            return;
        // 30 updates, whatever the frame time.
        slide += 0.033333335f;
        if (slide >= 1.0f)
        {
            slide = 1.0f;
            // The warm-up starts with both timers at zero.
            state = STATE_WARM_UP;
            stateTimer = 0.0f;
            onOffTimer = 0.0f;
        }
        break;
    case STATE_WARM_UP:
        // Waits initialWait seconds, then calls WarmUp on each update until the beam first fires.
        if (stateTimer < initialWait)
            stateTimer += secStep;
        else
            WarmUp(secStep);
        break;
    case STATE_HOLDING:
        stateTimer += msStep;
        // holdTime is in milliseconds, because msStep accumulates milliseconds.
        if (stateTimer >= entry->holdTime)
        {
            // The move toward the next entry starts from wherever the laser is now.
            fromPosition = m_position;
            ++positionIndex;
            stateTimer = 0.0f;
            if (Entry(positionIndex))
                state = STATE_MOVING;
            else
            {
                state = STATE_LAST_POSITION;
                // Returns early, so this update skips the beam scale, the cooldown and collisions.
                return;
            }
        }
        break;
    case STATE_MOVING:
        stateTimer += msStep;
        if (entry->transitionTime > 0.0f)
            m_position = fromPosition +
                         (entry->position - fromPosition) * std::min(stateTimer / entry->transitionTime, 1.0f);
        if (stateTimer >= entry->transitionTime)
        {
            state = STATE_HOLDING;
            stateTimer = 0.0f;
            m_position = entry->position;
        }
        break;
    case STATE_LAST_POSITION:
        // The last position holds until the pattern clock runs out.
        if (patternTimeLeft <= 0.0f)
        {
            state = STATE_FINISHED;
            // A beam still showing charge or fire plays its switch-off.
            if (isOn && (anim == ANIM_CHARGE || anim == ANIM_FIRE))
            {
                PlayAnim(ANIM_SWITCH_OFF, false, LAZER_SWITCH_OFF_FRAME);
                LazerPlay(LAZER_SFX_OFF);
                SwitchOffSound();
            }
        }
        break;
    case STATE_FINISHED:
        // Waits for any non-idle animation to finish and for the pattern clock to run out.
        if ((animPlaying && anim != ANIM_IDLE) || patternTimeLeft > 0.0f)
            break;
        // The emitters slide out in 15 updates, and the laser then counts as off screen.
        if (slide > 0.0f)
        {
            // 15 updates: fifteen steps of 0.06666667 leave a few 1e-8 in single precision.
            slide -= 0.06666667f;
            if (slide <= 1e-6f)
            {
                slide = 0.0f;
                m_onScreen = false;
            }
            break;
        }
        // Waits unseen for a rewind that takes the level back before its distance.
        if (game_work.rewinding && d < displayDistance)
        {
            // Back to waiting, so the laser slides in again once the level passes its distance.
            ResetLaser();
            return;
        }
        // The laser is removed only once the level is the rewind perk's reach past its distance,
        // so a rewind within that reach can still reset it.
        if (d >= displayDistance + PerkSystemManager::GetInstance()->GetPerkValue(PerkSystemManager::PERK_REWIND) *
                                       Settings::DISTANCE_DIVISOR)
            m_killed = true;
        break;
    default:
        break;
    }

    if (anim == ANIM_FIRE)
        beamScale = std::max(beamScale - 0.5f, 1.0f);
    else if (anim != ANIM_SWITCH_OFF)
        beamScale = LAZER_BEAM_SCALE;
    if (hurtCooldown > 0.0f)
        hurtCooldown -= msStep;
    // Hits and close calls count only while the beam is on and play is not rewinding.
    if (state == STATE_WAITING || state == STATE_FINISHED || !isOn || game_work.rewinding)
        return;
    Player* player = game_work.pPlayer;
    if (hurtCooldown <= 0.0f && CollidingWithPlayer(game))
    {
        player->HurtPlayer(game, this);
        // A hit gives 256 ms before this laser can hurt again and clears any pending close-call
        // wait.
        hurtCooldown = 256.0f;
        closeCallTimer = 0.0f;
    }
    CollideWithWorkers(game);
    closeCallTimer = std::max(closeCallTimer - msStep, 0.0f);
    // No close call is counted during a hit's cooldown or while the player boosts.
    if (hurtCooldown > 0.0f || (level && level->IsPlayerBoosting()))
        return;
    // Counts on leaving the band, or 512 ms after entering it while still inside.
    if (CloseCallWithPlayer(game))
    {
        // Still within 512 ms of entering the band: wait.
        if (closeCallTimer > 0.0f)
            return;
        if (closeCallPending)
        {
            player->CloseCall(game, this);
            closeCallPending = false;
        }
        else
        {
            // First frame in the band: start the 512 ms wait and mark the close call as pending.
            closeCallTimer = 512.0f;
            closeCallPending = true;
        }
    }
    else if (closeCallPending)
    {
        // The player may be null, because a null player also makes the band test false.
        if (player)
            player->CloseCall(game, this);
        closeCallPending = false;
    }
}

void Lazer::BeamBand()
{
    // A 16-tall band from y - 8 to y + 8, the beam's width, centred on the laser's own position.
    // It overwrites m_rect.
    const long left = static_cast<long>(m_position.x - beamSize.x / 2.0f);
    const long bottom = static_cast<long>(m_position.y + 8.0f);
    m_rect.Set(bottom - 16, left, bottom, left + static_cast<long>(beamSize.x));
}

bool Lazer::CollidingWithPlayer(Game&)
{
    Player* player = game_work.pPlayer;
    // The beam is tested on every other frame.
    if (!player || player->IsDead() || game_work.framePhase != 0)
        return false;
    GameRect rect;
    player->SetupPlayerRectangle(&rect, this, false);
    BeamBand();
    return rect.Intersect(m_rect);
}

bool Lazer::CloseCallWithPlayer(Game&)
{
    Player* player = game_work.pPlayer;
    if (!player || player->IsDead() || !MissionManager::GetInstance()->IsCloseCallActive(4))
        return false;
    GameRect r;
    player->SetupPlayerRectangle(&r, this, false);
    const long w = r.GetWidth(), h = r.GetHeight();
    // The band is as wide as the player and range tall, centred on the player's centre. A centre
    // of 80 and a range of 60 span 50 to 110.
    const long cx = r.GetLeft() + w / 2, cy = r.GetBottom() - h / 2;
    const long range = static_cast<long>(player->IsUsingVehicle() ? Settings::LASER_CLOSE_RANGE_VEHICLE
                                                                  : Settings::LASER_CLOSE_RANGE);
    const long left = cx - w / 2;
    const long bottom = cy + range / 2;
    const GameRect band(bottom - range, left, bottom, left + w);
    BeamBand();
    return band.Intersect(m_rect);
}

void Lazer::CollideWithWorkers(Game& game)
{
    const bool weeds = PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_NO_SCIENTISTS);
    // Scientists are tested only while the beam is below -80. Tumbleweeds, when that perk is on,
    // are tested at any height.
    if (m_position.y > -80.0f && !weeds)
        return;
    const float W = game_work.screenSize.x, H = game_work.screenSize.y;
    const float f = EmitterWidth();
    // This box, unlike BeamBand's, adds half the screen to each axis and is one emitter width
    // wider. It too is kept in m_rect.
    const long left = static_cast<long>(m_position.x - (beamSize.x + f) / 2.0f + W / 2.0f);
    const long bottom = static_cast<long>(m_position.y + 8.0f + H / 2.0f);
    m_rect.Set(bottom - 16, left, bottom, left + static_cast<long>(beamSize.x + f));
    ActorManager* actors = ActorManager::Instance();
    List<Actor*>::Iterator it;
    const long type = weeds ? LAZER_TUMBLEWEED : LAZER_SCIENTIST;
    // Only the first actor hit reacts on each update.
    for (long n = 0; Actor* candidate = actors->GetActor(type, n, &it); ++n)
        if (candidate->IsOnScreen() && candidate->IsColliding(game, &m_rect))
        {
            candidate->CollisionResponse(game, this);
            return;
        }
}

void Lazer::ResetLaser()
{
    // Clears the timers and display state and rereads the pattern timings. The current position is
    // left as it is.
    state = STATE_WAITING;
    stateTimer = 0.0f;
    m_onScreen = true;
    closeCallPending = false;
    hurtCooldown = 0.0f;
    beamScale = LAZER_BEAM_SCALE;
    flash = 0.0f;
    isOn = false;
    onOffTimer = 0.0f;
    energy = 0.0f;
    chargeTime = 0.0f;
    energyVisible = false;
    energyCounter = 0;
    positionIndex = 0;
    ReadPattern();
}

void Lazer::Kill()
{
    // A finished laser stays as it is, so repeated calls do nothing.
    if (state == STATE_FINISHED)
        return;
    state = STATE_FINISHED;
    stateTimer = 0.0f;
    // A zero pattern clock lets STATE_FINISHED go straight to sliding out.
    patternTimeLeft = 0.0f;
    if (anim == ANIM_CHARGE || anim == ANIM_FIRE)
    {
        // Jumps straight to idle with no switch-off animation.
        PlayAnim(ANIM_IDLE, true, LAZER_LOOP_FRAME);
        LazerPlay(LAZER_SFX_OFF);
        SwitchOffSound();
    }
}

void Lazer::Destroy()
{
    // Also run by the destructor; both calls null what they release, so a second run releases
    // nothing.
    SwitchOffSound();
    StopChargeEmitters();
}

bool Lazer::IsTransitioningOut() const
{
    // True while the laser is moving toward the last entry of its list.
    return state == STATE_MOVING &&
           positionIndex + 1 >= LevelPacingSystem::GetInstance()->GetLazerPositionCount(
                                    pacingSet, static_cast<u32>(patternIndex), static_cast<u32>(laserIndex));
}

const char* Lazer::GetPatternName() const
{
    return LevelPacingSystem::GetInstance()->GetLazerName(pacingSet, static_cast<u32>(patternIndex));
}

void Lazer::Draw(Game&)
{
    Batch* batch = game_work.pBatch;
    if (!batch)
        return;
    if (m_onScreen)
    {
        const float f = EmitterWidth();
        const float oy = LazerOffset().y;
        const _Vector2<float> left = LeftEmitter(), right = RightEmitter();
        // The current animation frame selects one of the sheet's four columns.
        const float u0 = animFrame / 4.0f, u1 = u0 + 0.25f;
        const float texW = LazerTextureWidth(pTexture), texH = LazerTextureHeight(pTexture);
        if (anim == ANIM_FIRE || anim == ANIM_SWITCH_OFF)
        {
            // The beam's texture row follows anim and the end caps use the row two above it. The
            // right cap swaps u0 and u1, which mirrors it.
            const float v = anim / 4.0f, capV = (anim - 2) / 4.0f;
            batch->Add(LAZER_BEAM_LAYER, pTexture, _Vector2<float>(m_position.x, m_position.y + oy), Colour::White,
                       beamSize.x - 64.0f, beamSize.y * beamScale, u0, u1, v, v + 0.25f, 0.0f);
            batch->Add(LAZER_BEAM_LAYER, pTexture, left, Colour::White, texW / 4.0f, texH / 4.0f * beamScale, u0, u1,
                       capV, capV + 0.25f, 0.0f);
            batch->Add(LAZER_BEAM_LAYER, pTexture, right, Colour::White, texW / 4.0f, texH / 4.0f * beamScale, u1,
                       u0, capV, capV + 0.25f, 0.0f);
        }
        if (anim == ANIM_CHARGE)
        {
            // Nine dashes that fill the beam's length and creep left.
            const float L = beamSize.x, s = L / 8.0f;
            const float k = static_cast<float>(game_work.randomSeedCounter);
            // The scroll repeats every 20 counts of the counter, and the colour pulse repeats
            // about every 35.
            const float scroll = std::fmod(k * 0.05f, 1.0f);
            const float pulse = (std::sin(k * 0.18f) + 1.0f) / 2.0f;
            const Colour colour = Colour::Lerp(Colour(255, 160, 160, 255), Colour(255, 100, 100, 192), pulse);
            for (int i = 0; i < 9; ++i)
            {
                float x = m_position.x - L / 2.0f - scroll * s + s / 2.0f + i * s;
                float width = s;
                if (i == 0)
                {
                    x += scroll * s / 2.0f;
                    width = (1.0f - scroll) * s;
                }
                else if (i == 8)
                {
                    x -= (1.0f - scroll) * s / 2.0f;
                    width = scroll * s;
                }
                batch->Add(LAZER_BEAM_LAYER, pWarning, _Vector2<float>(x, m_position.y + oy), colour, width, 3.0f,
                           0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
            }
        }
        const float eW = LazerTextureWidth(pLaserEnergy) / 4.0f, eH = LazerTextureHeight(pLaserEnergy) / 4.0f;
        if (energyVisible)
        {
            // Once on, the energy frames stay at column 0 below half energy and then rise to 3.
            // During a warning the column climbs as the energy falls: 0.6 gives 3 - 2 = column 1,
            // and a wrapped 1.9 gives column 0.
            const int column = isOn ? (energy < 0.5f ? 0 : std::min(static_cast<int>(energy * 3.5f), 3))
                                    : 3 - std::min(static_cast<int>(energy * 4.0f), 3);
            // The scale grows from 0.38 to 1.08 as the energy goes from 0 to 1.
            const float v = isOn ? 0.25f : 0.0f, u = column / 4.0f, scale = energy * 0.7f + 0.38f;
            batch->Add(LAZER_BEAM_LAYER, pLaserEnergy, left, Colour::White, eW * scale, eH * scale, u, u + 0.25f, v,
                       v + 0.25f, 0.0f);
            batch->Add(LAZER_BEAM_LAYER, pLaserEnergy, right, Colour::White, eW * scale, eH * scale, u + 0.25f, u, v,
                       v + 0.25f, 0.0f);
        }
        else if (anim == ANIM_CHARGE && game_work.fastHardware)
        {
            // Read as a signed byte and divided by 4, so the glow frame steps once every four
            // counts.
            const int k = static_cast<s8>(energyCounter) / 4;
            const float u = (k % 4) / 4.0f, v = (k > 3 ? 3 : 2) / 4.0f;
            const float offTime = static_cast<float>(offInterval) * LAZER_FRAME_SECONDS;
            // The glow fades from white to clear red over the first three quarters of its window.
            // In the warm-up the window is 0 to 1.5 s, so 0.5 s gives t = 0.5 / 1.125, about 0.44.
            const float a = state == STATE_WARM_UP ? 0.0f : offTime - LAZER_WARNING;
            const float b = state == STATE_WARM_UP ? LAZER_WARNING : offTime;
            const float t = std::min(std::max((onOffTimer - a) / ((b - a) * 0.75f), 0.0f), 1.0f);
            const Colour glow = Colour::Lerp(Colour::White, Colour(255, 0, 0, 0), t);
            batch->Add(LAZER_BEAM_LAYER, pLaserEnergy, right, glow, eW, eH, u + 0.25f, u, v, v + 0.25f, 0.0f);
            batch->Add(LAZER_BEAM_LAYER, pLaserEnergy, left, glow, eW, eH, u, u + 0.25f, v, v + 0.25f, 0.0f);
        }
        // Switch-off draws the emitters from row 0.
        const float row = (anim == ANIM_SWITCH_OFF ? 0 : anim) / 4.0f;
        batch->Add(LAZER_EMITTER_LAYER, pLaser, left, Colour::White, f, f, u0, u1, row, row + 0.25f, 0.0f);
        batch->Add(LAZER_EMITTER_LAYER, pLaser, right, Colour::White, f, f, u1, u0, row, row + 0.25f, 0.0f);
    }
    // One flash a frame however many lasers fire.
    if (onceScreenFlashPercent > 0.0f)
    {
        Colour white = Colour::White;
        // A flash of 0.85 gives alpha 216.
        white.a = static_cast<u8>(onceScreenFlashPercent * 255.0f);
        batch->Add(LAZER_FLASH_LAYER, pBlank, _Vector2<float>(0.0f, 0.0f), white, game_work.screenSize.x,
                   game_work.screenSize.y, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
        // Zeroed after the first draw this frame, so later lasers add no second flash, and the
        // next updates build a new maximum.
        onceScreenFlashPercent = 0.0f;
    }
}

// The LAZER_SAVE_INFO layout; offsets 8, 28 to 35 and the padding carry nothing.
std::vector<ActorRecordField> Lazer::RecordFields()
{
    // Each field sits at a fixed byte offset in the record. Saving and loading use this same list,
    // so both always agree. The static fire counter is written by each laser and restored by each
    // load.
    return {RecordField(0, m_position.x),
            RecordField(4, m_position.y),
            RecordField(12, beamSize.x),
            RecordField(16, beamSize.y),
            RecordField(20, fromPosition.x),
            RecordField(24, fromPosition.y),
            RecordField(36, hurtCooldown),
            RecordField(40, stateTimer),
            RecordField(44, closeCallTimer),
            RecordField(48, patternTimeLeft),
            RecordField(52, state),
            RecordField(56, patternIndex),
            RecordField(60, laserIndex),
            RecordField(64, positionIndex),
            RecordField(68, slide),
            RecordField(72, animFrame),
            RecordField(73, anim),
            RecordFlag(74, animLoop),
            RecordFlag(75, animPlaying),
            RecordField(76, animTimer),
            RecordField(80, animFrameTime),
            RecordField(84, onInterval),
            RecordField(86, offInterval),
            RecordFlag(88, isOn),
            RecordField(92, onOffTimer),
            RecordField(96, energy),
            RecordField(100, chargeTime),
            RecordField(104, beamScale),
            RecordFlag(108, energyVisible),
            RecordField(109, energyCounter),
            RecordField(112, pacingSet),
            RecordFlag(116, closeCallPending),
            RecordField(120, initialWait),
            RecordField(124, LaserSFXCounter)};
}

bool Lazer::SaveState(Ombrel::File* file)
{
    // Zero-filled, so the unused offsets and padding are written as zeros.
    u8 record[RECORD_SIZE] = {};
    PackRecord(record, RecordFields());
    // The record is packed even without a file; the result is then false.
    return file && file->Write(record, RECORD_SIZE);
}

bool Lazer::LoadState(Ombrel::File* file)
{
    u8 record[RECORD_SIZE];
    if (!file || !file->Read(record, RECORD_SIZE))
        return false;
    s32 lazer = 0, loadedState = 0;
    // The laser index and state are read straight from the bytes before unpacking, so a rejected
    // record leaves the actor unchanged.
    std::memcpy(&lazer, record + 60, sizeof(lazer));
    std::memcpy(&loadedState, record + 52, sizeof(loadedState));
    // A pattern has 8 lasers: any other index is a damaged record, and so is a state no
    // update would end (it would hold the spawner for good).
    if (lazer < 0 || lazer >= static_cast<s32>(LazerPatternsInfo::MAX_LAZERS) || loadedState < STATE_WAITING ||
        loadedState > STATE_WARM_UP)
        return false;
    UnpackRecord(record, RecordFields());
    return true;
}
