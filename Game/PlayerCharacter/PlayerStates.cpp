// The states around the flight: the title's menu, the intro walk to the vorizuv stand, the
// head start's charge and boost, and riding a vehicle.

#include "Game/PlayerCharacter/Player.h"

#include "Game/Actors/ActorManager.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Input.h"
#include "Game/App/MathHelper.h"
#include "Game/App/Settings.h"
#include "Game/App/TaskManager.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/PlayerShared.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Screens/TitleMenu.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Vehicles/Vehicle.h"
#include "Source/File/StringHash.h"

namespace
{
    // True while the perk manager reports the given perk as in use; the states below check it
    // every frame or on entry.
    bool StatesUsing(u32 perk)
    {
        return PerkSystemManager::GetInstance()->IsUsingPerk(perk);
    }

    // Clears the emitter only when there is one, but always nulls the caller's pointer, so a later
    // check of that member never sees a cleared emitter.
    void StatesReleaseMagnet(PSPParticleEmitter*& emitter)
    {
        if (emitter)
            PSPParticleManager::GetInstance()->ClearEmitter(emitter, false);
        emitter = nullptr;
    }

    // Hashes the particle file's name with StringHash and hands it, with the other arguments
    // unchanged, to StartPlayerEmitter.
    PSPParticleEmitter* StatesStartEmitter(const char* name, Actor* player, bool screenSpace,
                                           PSPParticleEmitter** handle)
    {
        return StartPlayerEmitter(StringHash(name), player, screenSpace, handle);
    }

    // Clamps v into [lo, hi]; the low bound is tested first, so it wins if the bounds are ever
    // crossed.
    float StatesHold(float v, float lo, float hi)
    {
        return v < lo ? lo : (v > hi ? hi : v);
    }
}

// Returns null in two cases: the particle file has no emitter for this hash, or the manager adds
// none. In both cases the position is never touched.
PSPParticleEmitter* StartPlayerEmitter(u32 hash, Actor* player, bool screenSpace, PSPParticleEmitter** handle)
{
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    if (!particles->EmitterExists(hash))
        return nullptr;
    PSPParticleEmitter* emitter = particles->AddEmitter(hash, handle, player);
    if (!emitter)
        return nullptr;
    // A screen-space emitter gets no position here. A level emitter is put at the player's x less
    // the level's horizontal offset, which is 0 with no level, and at the player's own y.
    if (screenSpace)
        emitter->m_screenSpace = 1;
    else
    {
        const float offsetX = game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f;
        emitter->m_position = _Vector2<float>(player->GetPosition().x - offsetX, player->GetPosition().y);
    }
    return emitter;
}

// During the title menu the player is hidden again on every frame.
void Player::Menu_Update(Game&)
{
    m_visible = false;
}

// m_introTimer is how long, in seconds, the character stays hidden after touching the ground
// before the walk starts.
void Player::Intro_Entry(Game&)
{
    SetupClothingAndWeapons();
    m_velocity = _Vector2<float>(0.0f, 0.0f);
    m_muzzleFlashTime = 0.0f;
    m_visible = false;
    m_introTimer = 0.2f;
    m_rotation = 0.0f;
    m_flashRotation = 0.0f;
    PlayAnim(0, true, 100.0f, 0);
}

void Player::Intro_Update(Game& game)
{
    const float dt = game_work.frameTime;
    // The magnet effect follows the perk each frame: it is started while the perk is in use and
    // released as soon as it is not.
    if (StatesUsing(PerkSystemManager::PERK_MAGNET))
        InitPerkMagnetEffect();
    else
        StatesReleaseMagnet(m_magnetEmitter);

    // A pending hand-over skips both the walk and the charge: the powerup is given, the level is
    // unfrozen and the state jumps straight to STATE_BOOST. The early return means no physics runs
    // on that frame.
    if (game_work.introHandOverPending)
    {
        game_work.introHandOverPending = false;
        GivePowerup(0, 0);
        m_stateTime = 0.0f;
        if (game_work.pLevel)
            game_work.pLevel->FreezeGame(0.0f, 0.0f);
        PSPParticleManager::GetInstance()->LetGo(m_effectEmitter);
        m_state = STATE_BOOST;
        m_visible = true;
        if (game_work.pTitleMenu)
            game_work.pTitleMenu->CollectVorizuv();
        return;
    }

    // Velocity is counted per 1/60 s frame, hence the 60*dt step. Gravity adds -36 per second: at
    // dt = 1/60 that is -0.6 to velocity.y each frame, before friction.
    m_velocity.y += dt * -36.0f;
    m_velocity.y *= GetFrictionValue(Settings::DEATH_Y_FRICTION, dt);
    m_position = m_position + m_velocity * (60.0f * dt);
    // While airborne nothing else runs. On landing the fall stops and y is snapped to the ground
    // line at -120.
    if (!IsPlayerOnGround())
        return;
    m_velocity.y = 0.0f;
    m_position.y = -120.0f;

    // The hidden wait counts down only once the character is grounded. When it runs out, the
    // animation restarts, the first 0.125 push is given and the character is shown.
    if (m_introTimer > 0.0f)
    {
        m_introTimer -= dt;
        m_visible = false;
        if (m_introTimer <= 0.0f)
        {
            PlayAnim(0, true, 100.0f, 0);
            m_velocity.x += 0.125f;
            m_visible = true;
        }
        return;
    }

    UpdateAnimation(game);
    m_velocity.x += 0.125f;
    // The stand's room must exist while the intro walks; without one the walk ends at once.
    const float standX = game_work.pTitleMenu ? game_work.pTitleMenu->GetVorizuvPos().x : m_position.x;
    // On reaching or passing the stand, x is pinned to the stand, motion stops, the vorizuv is
    // collected and play starts with the flash animation.
    if (m_position.x >= standX)
    {
        if (game_work.pTitleMenu)
            game_work.pTitleMenu->CollectVorizuv();
        m_position.x = standX;
        m_velocity = _Vector2<float>(0.0f, 0.0f);
        StartPlay();
        m_flashRotation = 0.0f;
        m_flash.PlayFirstAnim();
    }
}

void Player::Intro_Exit(Game&)
{
    m_velocity.x = 0.0f;
}

void Player::BoostCharge_Entry(Game& game)
{
    m_fastFallVelocity.y = 0.0f;
    m_fastFallAlpha = 0;
    UpdateLeadBootsFX();
    StopWeaponSound(game, m_weaponInfo.type, false);
    if (game_work.pLevel)
        game_work.pLevel->FreezeGame(4000.0f, 0.25f);
    PlayAnim(2, false, 100.0f, 0);
    m_velocity = _Vector2<float>(0.0f, 0.0f);
    m_stateTime = 0.0f;
    m_boostWave = m_boostScale = _Vector2<float>(0.0f, 0.0f);
    if (game_work.pSound)
        game_work.pSound->PlayEffect(157);
    // Bit 2 of the powerup flags picks the "_2" charge and splash effects, the purple flash and
    // the magnet waves; without it the "_3" ones and the blue flash are used.
    const bool longStart = (m_powerupFlags & 2u) != 0;
    m_effectEmitter =
        StatesStartEmitter(longStart ? "Speedup_charge_2" : "Speedup_charge_3", this, false, &m_effectEmitter);
}

void Player::BoostCharge_Update(Game& game)
{
    UpdateAnimation(game);
    const float modifier = game_work.pLevel ? game_work.pLevel->VelocityModifier() : 1.0f;
    // Each frame the character is pushed left by the level's current speed, scaled by the velocity
    // modifier.
    m_position.x -= modifier * Settings::CURRENT_LEVEL_VELOCITY * game_work.frameTime;
    // m_stateTime is not advanced here. Once it reaches 0.6, the freeze set on entry is lifted and
    // the boost begins.
    if (m_stateTime >= 0.6f)
    {
        m_stateTime = 0.0f;
        if (game_work.pLevel)
            game_work.pLevel->FreezeGame(0.0f, 0.0f);
        PSPParticleManager::GetInstance()->LetGo(m_effectEmitter);
        m_state = STATE_BOOST;
    }
}

void Player::Boost_Entry(Game&)
{
    // Any magnet emitter is cleared first, so during the boost only the screen-space waves can
    // run, and only on fast hardware with the long start.
    StatesReleaseMagnet(m_magnetEmitter);
    const bool longStart = (m_powerupFlags & 2u) != 0;
    if (game_work.fastHardware && longStart && !m_magnetEmitter)
        m_magnetEmitter = StatesStartEmitter("Magnet_Waves", this, true, &m_magnetEmitter);
    if (game_work.pSound)
    {
        game_work.pSound->PlayEffect(158);
        // Sound 159 is kept in m_boostSound so Boost_Update can release it when the boost ends.
        m_boostSound = game_work.pSound->PlayEffect(159);
    }
    Level* level = game_work.pLevel;
    if (level)
        level->IncreaseSpeed(m_boostSpeed, true);
    m_stateCountdown = 5.0f;
    PlayAnim(1, true, 100.0f, 0);
    m_velocity = _Vector2<float>(0.0f, 0.0f);
    if (level)
    {
        // The shake lasts the 5 s countdown expressed in milliseconds, that is 5000.
        level->StartShake(m_stateCountdown * 1000.0f, 8.0f, 1.5f);
        level->StartFlash(0.5f, longStart ? Colour(210, 0, 205, 255) : Colour(33, 117, 255, 255), 180);
    }
    m_effectEmitter =
        StatesStartEmitter(longStart ? "Speedup_splash_2" : "Speedup_splash_3", this, true, &m_effectEmitter);
    // The character first eases towards half the screen width; see Boost_Update.
    m_boostTargetX = game_work.screenSize.x / 2.0f;
    // The wave and scale start at 0.5625 and grow by 1/15 per frame; UpdateBoostWave then makes
    // them pulse.
    m_boostWave = _Vector2<float>(1.0f, 0.5625f);
    m_boostScale = _Vector2<float>(0.5625f, 0.5625f);
    m_boostScaleStep = 0.06666667f;
    fireHasBeenPressedDuringBoost = false;
}

void Player::Boost_Update(Game& game)
{
    const float dt = game_work.frameTime;
    Level* level = game_work.pLevel;
    const float modifier = level ? level->VelocityModifier() : 1.0f;
    // The climb is 68*60 degrees per second, so at dt = 1/60 with a modifier of 1 the rotation
    // reaches its 68 cap on the first frame.
    m_rotation = StatesHold(m_rotation + modifier * 68.0f * 60.0f * dt, 0.0f, 68.0f);
    UpdateAnimation(game);

    UpdateBoostWave();

    // The gap to the target is closed by 30% per frame while the target is set and by 2.5% once it
    // is 0; a gap within ±1 is closed whole. For example, target 240 and x 230 give h = 10, scaled
    // to 3. That is within 8, so the target drops to 0 and the character then drifts back towards
    // x = 0.
    float h = m_boostTargetX - m_position.x;
    if (h < -1.0f || h > 1.0f)
        h *= m_boostTargetX != 0.0f ? 0.3f : 0.025f;
    if (h >= -8.0f && h <= 8.0f)
        m_boostTargetX = 0.0f;
    m_position.x += h;

    const bool held = game_work.pInput && game_work.pInput->IsFireHeld(game);
    if (held)
        fireHasBeenPressedDuringBoost = true;
    // Vertical control waits until fire has been held once during this boost. After that,
    // velocity.y heads for 120 while fire is held and for -100 once it is released, at 1000 units
    // per second, with y kept within ±116.
    if (fireHasBeenPressedDuringBoost)
        MathHelper::LinearTransitionTo(m_velocity.y, held ? 120.0f : -100.0f, dt * 1000.0f);
    m_position.y = StatesHold(m_position.y + m_velocity.y * dt, -116.0f, 116.0f);

    m_stateCountdown -= dt;

    const float ran = level ? static_cast<float>(level->GetDistanceRan()) : 0.0f;
    // The powerups end once the level has run m_boostDistance. The looping boost sound is released
    // only if the sound system still knows it, and the ending sound 160 is played.
    if (ran >= m_boostDistance && IsBoostPowerupActive())
    {
        if (level)
            level->StopShake();
        RemovePowerup(0);
        RemovePowerup(1);
        if (game_work.pSound)
        {
            if (m_boostSound && game_work.pSound->IsValid(m_boostSound, 159))
                game_work.pSound->Release(m_boostSound, 159);
            game_work.pSound->PlayEffect(160);
        }
        m_boostSound = nullptr;
    }

    // Once boosting stops, the looping animation is swapped for a single play of animation 1. The
    // state turns to the flight only on a later frame, when that play has finished.
    if (!IsBoosted())
    {
        if (level)
            level->StopShake();
        if (m_effectEmitter)
            PSPParticleManager::GetInstance()->ClearEmitter(m_effectEmitter, true);
        m_effectEmitter = nullptr;
        if (m_boostSound && game_work.pSound && game_work.pSound->IsValid(m_boostSound, 159))
            game_work.pSound->Release(m_boostSound, 159);
        m_boostSound = nullptr;
        if (m_animLoops)
            PlayAnim(1, false, 100.0f, 0);
        else if (!m_animating)
        {
            m_velocity.y = 0.0f;
            m_state = STATE_VORIZUV;
        }
    }
}

void Player::UpdateBoostWave()
{
    // wave.x rises by 1/60 per call up to 1. The other three values move by the shared step within
    // [0.5625, 1]: from 0.5625 at 1/15 they reach 1 on the 7th call.
    m_boostWave.x = StatesHold(m_boostWave.x + 0.016666668f, 0.0f, 1.0f);
    m_boostWave.y = StatesHold(m_boostWave.y + m_boostScaleStep, 0.5625f, 1.0f);
    m_boostScale.x = StatesHold(m_boostScale.x + m_boostScaleStep, 0.5625f, 1.0f);
    m_boostScale.y = StatesHold(m_boostScale.y + m_boostScaleStep, 0.5625f, 1.0f);
    // After the first growth the step flips to -1/60 at 1 and back to +1/60 at 0.9375, so the
    // scale then pulses between 0.9375 and 1.
    if (m_boostScaleStep > 0.0f && m_boostScale.y >= 1.0f)
        m_boostScaleStep = -0.016666668f;
    else if (m_boostScaleStep < 0.0f && m_boostScale.y <= 0.9375f)
        m_boostScaleStep = 0.016666668f;
}

void Player::Boost_Exit(Game&)
{
    // With the start-in-vehicle perk, a vehicle pickup is placed one screen width ahead of the
    // character, in level coordinates, at its height.
    if (StatesUsing(PerkSystemManager::PERK_START_IN_VEHICLE))
    {
        // The vehicle pickup (type 11) comes with the pickups: the actor manager answers null.
        if (Actor* pickup = ActorManager::Instance()->Create(11))
        {
            pickup->Init(nullptr);
            const float offsetX = game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f;
            pickup->SetPosition(
                _Vector2<float>(m_position.x - offsetX + game_work.screenSize.x, m_position.y));
        }
        ClearEntityType(3, true);
    }
    // A zero step freezes the wave where it stands.
    m_boostScaleStep = 0.0f;
    StatesReleaseMagnet(m_magnetEmitter);
    // The magnet that Boost_Entry cleared is started again if the perk is in use.
    if (StatesUsing(PerkSystemManager::PERK_MAGNET))
        InitPerkMagnetEffect();
    m_boostSpeed = 0.0f;
}

void Player::Vehicle_Entry(Game& game)
{
    m_fastFallVelocity.y = 0.0f;
    m_fastFallAlpha = 0;
    UpdateLeadBootsFX();
    m_velocity = _Vector2<float>(0.0f, 0.0f);
    m_immunityTime = 1000.0f;
    // The distance at boarding is kept in m_vehicleStartDistance; it is 0 with no level.
    m_vehicleStartDistance = game_work.pLevel ? game_work.pLevel->GetDistanceRan() : 0;
    m_rotation = 0.0f;
    StopWeaponSound(game, m_weaponInfo.type, false);
    VehicleInfo* info = m_vehicle ? m_vehicle->GetInfo() : nullptr;
    // The dragon loops animation 1; every other vehicle, or none, plays animation 2 once with
    // these other arguments.
    if (info && info->nameHash == sDragonHash)
        PlayAnim(1, true, 100.0f, 0);
    else
        PlayAnim(2, false, 0.0f, 3);
}

void Player::Vehicle_Update(Game& game)
{
    // While the task manager's task is 6, the vehicle is not updated and the rotation is left as
    // it is.
    if (game_work.pTaskManager && game_work.pTaskManager->GetTask() == 6)
        return;
    m_rotation = 0.0f;
    // Nothing to ride (no vehicle class for its definition): back to the flight.
    if (!m_vehicle || m_vehicle->Update(game))
        m_state = STATE_VORIZUV;
}

void Player::Vehicle_Exit(Game& game)
{
    // Exit runs before the vehicle is deleted. m_vehicleIdx -1 marks that no vehicle is ridden,
    // and the same 1000 immunity as on boarding is given on leaving.
    if (m_vehicle)
        m_vehicle->Exit();
    delete m_vehicle;
    m_vehicle = nullptr;
    PlayAnim(2, true, 100.0f, 0);
    m_immunityTime = 1000.0f;
    m_vehicleIdx = -1;
}
