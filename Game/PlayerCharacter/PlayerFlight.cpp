// The flight state: holding fire fires and lifts the character, letting go lets it fall,
// on the floor it runs; with the lead boots and the ground boost.

#include "Game/PlayerCharacter/Player.h"

#include <cmath>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/App/Game.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Input.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/PlayerShared.h"
#include "Game/PlayerCharacter/Tinsel.h"
#include "Game/PlayerCharacter/VorizuvEffect.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Sprites/SpriteFileEffect.h"
#include "Game/Sprites/TouchedEffect.h"
#include "Source/File/StringHash.h"

namespace
{
    bool FlightUsing(u32 perk)
    {
        return PerkSystemManager::GetInstance()->IsUsingPerk(perk);
    }

    void FlightSound(int effect)
    {
        // Plays nothing when there is no sound system.
        if (game_work.pSound)
            game_work.pSound->PlayEffect(effect);
    }

    // A one-shot sprite effect moving with the level's speed less 35, at a view position.
    void FlightSpriteEffect(const char* file, int priority, _Vector2<float> scale, _Vector2<float> at)
    {
        Actor* effect = ActorManager::Instance()->Create(15);
        if (!effect)
            return;
        SpriteFileEffectTemplate t;
        t.spriteFile = file;
        t.drawPriority = priority;
        t.velocity = _Vector2<float>(Settings::CURRENT_LEVEL_VELOCITY - 35.0f, 0.0f);
        t.scale = scale;
        effect->SetPosition(at);
        effect->Init(&t);
    }

    bool FlightEmitterIs(PSPParticleEmitter* emitter, u32 hash)
    {
        // True only for an emitter whose template carries this name hash. m_effectEmitter serves
        // both the boost rings and the ground-boost reminder, so each clears only its own kind.
        return emitter && emitter->m_template && emitter->m_template->m_nameHash == hash;
    }
}

void Player::Vorizuv_Entry(Game&)
{
    m_muzzleFlashTime = 0.0f;
    m_runStartDistance = 0;
    if (game_work.pLevel)
        game_work.pLevel->KillMovement(false);
    // 0.3 lies at the edge of the ground-boost window (0 to 0.3), so the first held fire thrusts
    // normally.
    m_groundBoostTime = 0.3f;
    if (FlightUsing(PerkSystemManager::PERK_LEAD_BOOTS) && game_work.pSound)
        m_fallSound = game_work.pSound->PlayEffect(92);
    m_fastFallVolume = 0.0f;
}

void Player::Vorizuv_Update(Game& game)
{
    static const u32 boostRingsHash = StringHash("boost_Rings_player");
    const float dt = game_work.frameTime;
    Level* level = game_work.pLevel;
    PerkSystemManager* perks = PerkSystemManager::GetInstance();
    const bool leadBoots = perks->IsUsingPerk(PerkSystemManager::PERK_LEAD_BOOTS);
    const bool groundBoost = perks->IsUsingPerk(PerkSystemManager::PERK_GROUND_BOOST);

    // The frame is read before UpdateAnimation, so UpdateVorizuvGroundBoost can tell whether the
    // frame changed this update.
    int frame = m_animFrame;
    UpdateAnimation(game);

    if (level && level->GetSpeedIncreaseValue() > 0.0f)
    {
        // While a speed boost is active, the tilt rises by the speed increase's share of
        // BOOST_RING_BOOST_SPEED × 360 per second, held to 0–30.
        m_rotation += Settings::SafeDivide(level->GetSpeedIncreaseValue(), Settings::BOOST_RING_BOOST_SPEED) * 6.0f *
                      60.0f * dt;
        m_rotation = m_rotation < 0.0f ? 0.0f : (m_rotation > 30.0f ? 30.0f : m_rotation);
    }
    // The tilt then always falls by 120 per second times the velocity modifier, held to 0–68: at
    // 60 fps with a modifier of 1, that is 2 per frame.
    m_rotation += (level ? level->VelocityModifier() : 1.0f) * 2.0f * -60.0f * dt;
    m_rotation = m_rotation <= 0.0f ? 0.0f : (m_rotation >= 68.0f ? 68.0f : m_rotation);

    // The shotgun gets no thrust while its shot timer is still running.
    const bool thrustAllowed = !(m_weaponInfo.type == SHOTGUN_VORIZUV && m_shotTimer >= 0.0f);

    if (level && level->IsPlayerBoosting())
    {
        // The wave fades from 1 to 0 over the first 0.4 s of state time; at 0.2 s it is 0.5.
        const float w = m_stateTime < 0.4f ? 1.0f - m_stateTime / 0.4f : 0.0f;
        m_boostWave = _Vector2<float>(w, w);
    }

    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    if (IsBoosted())
    {
        if (!m_effectEmitter)
        {
            // The rings are placed in view space, at the x position less the level offset.
            m_effectEmitter = particles->AddEmitter(boostRingsHash, &m_effectEmitter, this);
            if (m_effectEmitter)
                m_effectEmitter->m_position =
                    _Vector2<float>(m_position.x - (level ? level->GetOffset().x : 0.0f), m_position.y);
        }
        // Held at 0 while boosted: the wave and the boost's fade count from its end.
        m_stateTime = 0.0f;
    }
    else if (FlightEmitterIs(m_effectEmitter, boostRingsHash))
    {
        // Cleared only when it is the rings emitter, so the ground-boost reminder is left alone.
        particles->ClearEmitter(m_effectEmitter, false);
        m_effectEmitter = nullptr;
    }

    if (m_weaponInfo.type == CHRISTMAS_TREE_VORIZUV)
        Tinsel::UpdateTimer();

    // Firing is settled before the physics so that _fireHeld can steer thrust and fast fall.
    _fireHeld = UpdateVorizuvFiring(game);

    const float velocityY0 = m_velocity.y;
    const float fastFallY0 = m_fastFallVelocity.y;

    const float sv = Settings::START_VELOCITY;
    const float levelVelocity = level ? level->Velocity() : sv;
    // The step scale is the level speed, scaled by the weapon, relative to START_VELOCITY, per 60
    // fps frame. With the level at START_VELOCITY it is 1 per frame at 60 fps; at twice that speed
    // with a scalar of 0.5 it is 1.5.
    const float S =
        Settings::SafeDivide((levelVelocity - sv) * m_weaponInfo.TOVLO_VELOCITY_SCALAR + sv, sv) * 60.0f * dt;
    // B is 1 at a boost time of 0 and 0 when the boost time reaches BOOST_RING_BOOST_TIME; it
    // scales gravity and thrust alike.
    const float B = 1.0f - Settings::SafeDivide(m_boostTime, Settings::BOOST_RING_BOOST_TIME);

    // On release, the fast-fall velocity starts from the current velocity. Both are then
    // integrated side by side, the fast fall with the lead boots' extra pull.
    if (leadBoots && game_work.pInput && game_work.pInput->IsFireReleased(game))
        m_fastFallVelocity = m_velocity;

    m_fastFallVelocity.y -= perks->GetPerkValue(PerkSystemManager::PERK_LEAD_BOOTS) * S * B;
    m_velocity.y -= m_weaponInfo.TOVLO_GRAVITY * S * B;
    const float T = thrustAllowed ? m_weaponInfo.TOVLO_BOOST * S * B : 0.0f;

    // Ground-boost window: a press from the ground resets the time to 0. Under 0.2 s the velocity
    // is pinned to the perk's value, from 0.2 to 0.3 s neither thrust nor pin applies, and past
    // 0.3 s, or without the perk, normal thrust returns.
    if (_fireHeld)
    {
        if (m_groundBoostTime > 0.3f || !groundBoost)
        {
            m_velocity.y += T;
            m_fastFallVelocity.y += T;
        }
        else if (m_groundBoostTime < 0.2f)
            m_velocity.y = m_fastFallVelocity.y = perks->GetPerkValue(PerkSystemManager::PERK_GROUND_BOOST);
    }
    else if (m_groundBoostTime > 0.3f)
        m_groundBoostTime = 0.3f;
    m_groundBoostTime += dt;

    float f = m_weaponInfo.TOVLO_FRICTION;
    // Friction is eased by 10% in the window's second part.
    if (groundBoost && m_groundBoostTime > 0.2f && m_groundBoostTime < 0.3f)
        f *= 0.9f;
    const float friction = GetFrictionValue(f, dt);
    m_velocity.y *= friction;
    m_fastFallVelocity.y *= friction;

    // The phase steps 0.0625 per call, not per second, and wraps: 1.0 + 0.0625 = 1.0625 becomes
    // -0.9375.
    float p = m_bobPhase + 0.0625f;
    if (p > 1.0f)
        p -= 2.0f;
    else if (p < 0.0f)
        p += 2.0f;
    m_bobPhase = p;

    // Lead boots with fire released move by the fast-fall velocity; in every other case the normal
    // velocity is used. V0 comes from the same pair.
    const bool fastFalling = !_fireHeld && leadBoots;
    const _Vector2<float> moving = fastFalling ? m_fastFallVelocity : m_velocity;
    m_position = m_position + moving * (60.0f * dt);
    const float V = moving.y;
    const float V0 = fastFalling ? fastFallY0 : velocityY0;

    // While falling in a non-animating anim 2: if the character was still rising last frame (the
    // apex), the animation is released; otherwise anim 2 loops from frame 2.
    if (!m_animating && V <= 0.0f && m_anim == 2)
    {
        if (V0 > 0.0f)
            m_animating = true;
        else
            PlayAnim(2, true, 100.0f, 2);
    }

    // The ceiling is y = 120, and reaching it stops both vertical velocities; the floor at -120 is
    // set in UpdateVorizuvOnGround.
    if (m_position.y > 120.0f)
    {
        m_position.y = 120.0f;
        m_velocity.y = m_fastFallVelocity.y = 0.0f;
    }

    UpdateLeadBootsFX();

    // The landing is handled only while moving down and touching the ground.
    if (V < 0.0f && IsPlayerOnGround())
        frame = UpdateVorizuvOnGround(game, frame, S, V);

    // x eases toward half the screen width less 390, closing 2.5% of the gap per call (a gap of
    // 100 moves 2.5), and snaps fully within 1 unit.
    float d = (game_work.screenSize.x / 2.0f - 390.0f) - m_position.x;
    if (d < -1.0f || d > 1.0f)
        d *= 0.025f;
    m_position.x += d;

    if (IsRunning())
    {
        // The level's distance is recorded once when running starts; Vorizuv_Entry resets it to 0.
        if (m_runStartDistance == 0 && level)
            m_runStartDistance = level->GetDistanceRan();
    }
    else
        AddToRunDistanceOnFoot();

    UpdateVorizuvGroundBoost(frame);
}

bool Player::UpdateVorizuvFiring(Game& game)
{
    Input* input = game_work.pInput;
    const bool held = input && input->IsFireHeld(game);
    // A started burst keeps firing until m_shotsFired reaches minFireCount, so a tap still fires a
    // minimum burst.
    const bool wanted = held || (m_shotsFired != 0 && m_shotsFired < m_weaponInfo.minFireCount);
    const float dt = game_work.frameTime;
    if (wanted)
    {
        // The ground boost needs a fresh press, not a hold, while on the ground and not rising.
        if (m_velocity.y <= 0.0f && FlightUsing(PerkSystemManager::PERK_GROUND_BOOST) && input &&
            input->IsFirePressed(game) && IsPlayerOnGround())
        {
            m_groundBoostTime = 0.0f;
            // The sprite is placed in view space: the position less all level offsets, plus a
            // small nudge.
            _Vector2<float> offsets = game_work.pLevel ? game_work.pLevel->GetAllOffsets() : _Vector2<float>(0.0f, 0.0f);
            FlightSpriteEffect("textures/powerups/AirTovlos/groundBoost.xml", 13, _Vector2<float>(1.0f, 1.0f),
                               m_position - offsets + _Vector2<float>(-8.0f, 9.0f));
            FlightSound(203);
            PlayAnim(2, true, 100.0f, 0);
            m_animating = false;
        }
        if (ShouldDrawVorizuvMuzzleFlash())
        {
            // The flash clock cycles from 0 to twice the display life on the same 1000 × frame
            // time scale.
            m_muzzleFlashTime += dt * 1000.0f;
            if (m_muzzleFlashTime >= 2.0f * m_weaponInfo.effectDisplayLife)
                m_muzzleFlashTime = 0.0f;
        }
        FireWeapon(game);
        return true;
    }
    if (m_firing)
    {
        m_shakeOffset = _Vector2<float>(0.0f, 0.0f);
        // Letting go forces at least reloadTime before the next shot but keeps a longer remaining
        // wait. The shot count resets so the next burst starts fresh.
        m_shotTimer = m_shotTimer > m_weaponInfo.reloadTime ? m_shotTimer : m_weaponInfo.reloadTime;
        m_firing = false;
        m_shotsFired = 0;
        m_muzzleFlashTime = 2.0f * m_weaponInfo.effectDisplayLife;
        StopWeaponSound(game, m_weaponInfo.type, false);
        PlayAnim(2, false, 100.0f, 0);
        m_animating = false;
    }
    else
        m_muzzleFlashTime = 2.0f * m_weaponInfo.effectDisplayLife;
    return false;
}

int Player::UpdateVorizuvOnGround(Game& game, int frame, float stepScale, float velocityY)
{
    PerkSystemManager* perks = PerkSystemManager::GetInstance();
    const bool leadBoots = perks->IsUsingPerk(PerkSystemManager::PERK_LEAD_BOOTS);
    const bool groundBoost = perks->IsUsingPerk(PerkSystemManager::PERK_GROUND_BOOST);
    Level* level = game_work.pLevel;
    // Standing height is pinned to -120 each frame on the ground.
    m_position.y = -120.0f;
    // Anims 0 and 3 are the ones set here, so this block runs on the first grounded frame of a
    // landing.
    if (m_anim != 0 && m_anim != 3)
    {
        // Impact is the fall speed relative to the step scale: V = -4 with a scale of 1 gives 4.
        const float impact = Settings::SafeDivide(velocityY < 0.0f ? -velocityY : velocityY, stepScale);
        bool sounded = false;
        if (impact > 3.0f && leadBoots)
        {
            FlightSound(209);
            sounded = true;
            if (level)
                level->StartShake(266.66669f, 8.0f, 0.09817477f);
            GameRect rect;
            SetupPlayerRectangle(&rect, nullptr, false);
            // The rectangle is in view units; the objects collide in collision units.
            rect.Move(static_cast<long>(game_work.screenSize.x / 2.0f), static_cast<long>(game_work.screenSize.y / 2.0f));
            // This widened rectangle is what a hard lead-boots landing uses to break destructible
            // objects.
            rect.Resize(-250, -5, 250, 5);
            CollideWithDestructibleLevelObjects(game, &rect);
        }
        if (groundBoost)
        {
            FlightSound(212);
            sounded = true;
            if (TouchedEffect* pop = static_cast<TouchedEffect*>(ActorManager::Instance()->Create(22)))
            {
                pop->Init(nullptr);
                pop->SetPosition(m_position + _Vector2<float>(-6.0f, -16.0f));
                pop->DisablePop();
                pop->SetScreenRelative();
                pop->SetColours(Colour(255, 181, 82, 255), Colour(255, 105, 33, 206), Colour(255, 33, 16, 0));
                pop->SetFinalRingScale(_Vector2<float>(1.0f, 0.4f));
                pop->SetStartScale(30.0f);
                pop->SetEndScale(38.0f);
                pop->SetDrawLayer(9);
            }
        }
        // A fallback landing sound plays only when neither perk played one.
        if (!sounded)
            FlightSound(28);
        if (impact > 3.0f)
        {
            // Impact picks the landing start frame: 4.5 or more gives frame 0 (plus a smaller
            // shake with lead boots), 3.75 to 4.5 gives frame 1, and above 3 up to that gives
            // frame 2. An impact of 4 starts at frame 1.
            int start = 2;
            if (impact >= 4.5f)
            {
                start = 0;
                if (leadBoots && level)
                    level->StartShake(133.33334f, 4.0f, 0.09817477f);
            }
            else if (impact >= 3.75f)
                start = 1;
            PlayAnim(3, false, 100.0f, start);
            // Returning 0 makes the ground-boost reminder see a frame change.
            frame = 0;
            if (leadBoots)
            {
                _Vector2<float> offset = level ? level->GetOffset() : _Vector2<float>(0.0f, 0.0f);
                FlightSpriteEffect("textures/powerups/fastFall/leadBootsDust.xml", 8, _Vector2<float>(0.75f, 0.75f),
                                   m_position - offset + _Vector2<float>(-4.0f, -16.0f));
            }
        }
        else
            PlayAnim(0, true, 100.0f, 0);
    }
    // Both vertical velocities are zeroed on every grounded frame.
    m_velocity.y = m_fastFallVelocity.y = 0.0f;
    if (!m_animating)
        PlayAnim(0, true, 100.0f, 0);
    return frame;
}

void Player::UpdateVorizuvGroundBoost(int previousFrame)
{
    static const u32 gb_emitHash = StringHash("Ground_Boost_Reminder");
    if (!FlightUsing(PerkSystemManager::PERK_GROUND_BOOST))
        return;
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    if (!IsPlayerOnGround())
    {
        if (FlightEmitterIs(m_effectEmitter, gb_emitHash))
        {
            particles->ClearEmitter(m_effectEmitter, true);
            m_effectEmitter = nullptr;
        }
        return;
    }
    // The reminder is created only if its template exists.
    if (!m_effectEmitter && particles->EmitterExists(gb_emitHash))
        m_effectEmitter = particles->AddEmitter(gb_emitHash, &m_effectEmitter, nullptr);
    if (!m_effectEmitter)
        return;
    const float offsetX = game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f;
    m_effectEmitter->m_position = _Vector2<float>(m_position.x - offsetX - 8.0f, m_position.y - 16.0f);
    // The emitter stays frozen at a time scale of 0, except on a frame change from chosen frames:
    // 0 or 2 in anim 0, or 1 or 2 in anim 3.
    m_effectEmitter->m_timeScale = 0.0f;
    if (m_animFrame == previousFrame)
        return;
    if (m_anim == 0 || m_anim == 3)
    {
        // Leaving frame 2 keeps the emitter at its base height; any other previous frame lifts it
        // by 2.
        if (previousFrame != 2)
            m_effectEmitter->m_position.y -= 2.0f;
        const bool puff = m_anim == 0 ? (previousFrame == 0 || previousFrame == 2)
                                      : (previousFrame == 1 || previousFrame == 2);
        if (puff)
            m_effectEmitter->m_timeScale = 1.0f;
    }
}

void Player::UpdateLeadBootsFX()
{
    static const u32 ff_hash = StringHash("FastFall_streaks");
    if (!FlightUsing(PerkSystemManager::PERK_LEAD_BOOTS))
        return;
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    // The streaks show only while the fast-fall alpha is non-zero and the character is airborne;
    // the alpha is written into the template on every call.
    if (m_fastFallAlpha != 0 && !IsPlayerOnGround())
    {
        if (!m_fastFallEmitter)
            m_fastFallEmitter = particles->AddEmitter(ff_hash, &m_fastFallEmitter, this);
    }
    else if (FlightEmitterIs(m_fastFallEmitter, ff_hash))
    {
        particles->ClearEmitter(m_fastFallEmitter, true);
        m_fastFallEmitter = nullptr;
    }
    if (m_fastFallEmitter)
        UpdateEmittersAlpha(m_fastFallEmitter, m_fastFallAlpha);
}

void Player::StopWeaponSound(Game&, int, bool)
{
    GameSound* sound = game_work.pSound;
    if (sound)
    {
        // The loop voice and any earlier end voice are released, then the end sound starts, and
        // its voice is kept for the next release.
        if (m_weaponLoopSound >= 0 && m_weaponLoopVoice && sound->IsValid(m_weaponLoopVoice, m_weaponLoopSound))
            sound->Release(m_weaponLoopVoice, m_weaponLoopSound);
        if (m_weaponEndSound >= 0 && m_weaponEndVoice && sound->IsValid(m_weaponEndVoice, m_weaponEndSound))
            sound->Release(m_weaponEndVoice, m_weaponEndSound);
        if (m_weaponEndSound >= 0)
            m_weaponEndVoice = sound->PlayEffect(m_weaponEndSound);
    }
    // Cleared so the next burst plays its start sound again.
    m_weaponSoundStarted = false;
}

bool Player::IsScaringWorkers() const
{
    // A held fire scares workers unless the vorizuv effect says otherwise; using a vehicle always
    // does.
    return IsUsingVehicle() || (_fireHeld && (!m_vorizuvEffect || m_vorizuvEffect->ScareWorkersWhenHeld()));
}

void Player::Vorizuv_Exit(Game&)
{
    if (m_fallSound && game_work.pSound && game_work.pSound->IsValid(m_fallSound, 92))
        game_work.pSound->Release(m_fallSound, 92);
    m_fallSound = nullptr;
    m_fastFallVolume = 0.0f;
    m_boostTime = 0.0f;
    // Clears whichever kind of emitter is held, unlike the hash-checked clears in the update.
    if (m_effectEmitter)
    {
        PSPParticleManager::GetInstance()->ClearEmitter(m_effectEmitter, true);
        m_effectEmitter = nullptr;
    }
    // Adds the last of the on-foot run distance.
    AddToRunDistanceOnFoot();
}
