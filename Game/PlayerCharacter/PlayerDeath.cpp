// The death: the thrown body's spins, bounces and slide while the level slows (state 5),
// the rubber ball, the costume breaking into debris, and the wait before the next screen
// (state 6).

#include "Game/PlayerCharacter/Player.h"

#include <cmath>
#include <cstdio>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/Settings.h"
#include "Game/App/TaskManager.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/PlayerShared.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/File/StringHash.h"
#include "Source/InventoryManager/InventoryManager.h"

namespace
{
    const float DEATH_BALL_FORMS = 0.20000002f;
    const float DEATH_BALL_HELD = 0.40000004f;

    // Perk lookups go through the manager singleton on every call. Nothing is cached, so a perk
    // that changes takes effect on the next query.
    bool DeathUsing(u32 perk)
    {
        return PerkSystemManager::GetInstance()->IsUsingPerk(perk);
    }

    float DeathPerkValue(u32 perk)
    {
        return PerkSystemManager::GetInstance()->GetPerkValue(perk);
    }

    // The sound is skipped when there is no sound system. Both ends of the effect range go
    // straight to PlayEffect.
    void DeathSound(int first, int last)
    {
        if (game_work.pSound)
            game_work.pSound->PlayEffect(first, last);
    }

    // Every death shake uses the fixed third argument 1.5. Only the duration in ms and the
    // amplitude vary. Without a level there is no shake.
    void DeathShake(float ms, float amplitude)
    {
        if (game_work.pLevel)
            game_work.pLevel->StartShake(ms, amplitude, 1.5f);
    }

    // The level's horizontal scroll offset, or 0 without a level. Spawned actors and emitters are
    // placed at the player's x minus this value.
    float DeathOffsetX()
    {
        return game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f;
    }

    // The pointer is nulled even when it was already null. A second call therefore does nothing,
    // and the emptiness tests on m_effectEmitter elsewhere see the trail as gone.
    void DeathReleaseEmitter(PSPParticleEmitter*& emitter)
    {
        if (emitter)
            PSPParticleManager::GetInstance()->ClearEmitter(emitter, true);
        emitter = nullptr;
    }

    // Distance run so far, or 0 without a level. The death statistics are differences of this
    // value taken at different moments.
    s32 DeathDistanceRan()
    {
        return game_work.pLevel ? game_work.pLevel->GetDistanceRan() : 0;
    }

    // The squash or the burst of the ball, scaled from (1, sy) to (1.75, 3 sy) over 0.5 s.
    void DeathBounceSprite(_Vector2<float> at, s32 priority, float sy, float vy)
    {
        SpriteFileEffectTemplate t;
        t.spriteFile = "textures/Effects/bounce.xml";
        t.drawPriority = priority;
        // A speed of 100 at 80 degrees gives about (17.4, 98.5 × vy). A vy of -1 sends the sprite
        // down instead of up.
        const float a = 80.0f * 3.14159265f / 180.0f;
        t.velocity = _Vector2<float>(100.0f * std::cos(a), 100.0f * std::sin(a) * vy);
        t.scaleTime = 0.5f;
        t.startScale = _Vector2<float>(1.0f, sy);
        t.endScale = _Vector2<float>(1.75f, 3.0f * sy);
        // If actor kind 15 cannot be created, no sprite appears and nothing else changes.
        if (Actor* effect = ActorManager::Instance()->Create(15))
        {
            effect->SetPosition(at);
            effect->Init(&t);
        }
    }
}

void Player::SpawnDeathFrag(int kind, const char* fragsDir)
{
    ClothingTemplate t;
    t.kind = static_cast<u8>(kind);
    std::snprintf(t.fragsDir, sizeof t.fragsDir, "%s", fragsDir ? fragsDir : "");
    // The same pull toward x = 0 that DeathBounce_Update applies to the body. For example, x = 20
    // gives a push of -18. With a level velocity of 300, the debris starts at (300 - 18) / 60 =
    // 4.7 horizontally and inherits the body's vertical speed.
    const float push = -m_position.x * 0.015f * 60.0f;
    t.velocity = _Vector2<float>((Settings::CURRENT_LEVEL_VELOCITY + push) / 60.0f, m_velocity.y);
    const _Vector2<float> at(m_position.x - DeathOffsetX(), m_position.y);
    // If the debris actor cannot be created, nothing spawns, not even the baubles.
    Actor* frag = ActorManager::Instance()->Create(21);
    if (!frag)
        return;
    frag->SetPosition(at);
    frag->Init(&t);
    // Baubles exist only for the Vorizuv piece while the weapon is the Christmas tree. Every other
    // piece stops after its one actor.
    if (kind != CLOTHING_KIND_VORIZUV || m_weaponInfo.type != CHRISTMAS_TREE_VORIZUV)
        return;
    // The tree's baubles fly off as a second, folderless debris actor.
    ClothingTemplate baubles = t;
    baubles.fragsDir[0] = '\0';
    // The second actor is the same kind 21. It is cast so its frags and explosion can be set up by
    // hand.
    ClothingFrag* tree = static_cast<ClothingFrag*>(ActorManager::Instance()->Create(21));
    if (!tree)
        return;
    tree->SetPosition(at);
    tree->Init(&baubles);
    // The three images pair by index with the three smash hashes. Each bauble gets its own burst
    // effect.
    static const char* const images[3] = {"textures/Effects/Vorizuv/ChristmasTree/bauble1.tex",
                                           "textures/Effects/Vorizuv/ChristmasTree/bauble2.tex",
                                           "textures/Effects/Vorizuv/ChristmasTree/bauble3.tex"};
    static const u32 bursts[3] = {StringHash("Bauble_Smash_1"), StringHash("Bauble_Smash_2"),
                                  StringHash("Bauble_Smash_3")};
    for (int i = 0; i < 3; ++i)
        tree->AddFrag(Ombrel::Simple2DSystem::LoadImage(images[i]), 191, 193, bursts[i]);
    // The baubles explode outward from the same velocity the costume debris was given.
    tree->SetupExplosion(baubles.velocity);
}

void Player::StartDeathTrail()
{
    static const u32 flameHash = StringHash("Flame_Trail");
    static const u32 sparkHash = StringHash("spark_Trail");
    // Only one trail exists at a time, and only for animations 4 and 5. Animation 5 gets the flame
    // trail and 4 gets the sparks.
    if (m_effectEmitter || (m_anim != 4 && m_anim != 5))
        return;
    m_effectEmitter = StartPlayerEmitter(m_anim == 5 ? flameHash : sparkHash, this, false, &m_effectEmitter);
}

void Player::FormRubberBall()
{
    static const u32 spawnHash = StringHash("RubberBallSpawn");
    DeathSound(223, 223);
    StatisticsManager::GetInstance()->IncrementValue(StatisticsManager::STATISTICS_TYPE_GADGETS_INSTABALL, 1);
    // The trail is dropped so it stops following the body as the ball appears. The spawn burst is
    // fire-and-forget, so no pointer to it is kept.
    DeathReleaseEmitter(m_effectEmitter);
    StartPlayerEmitter(spawnHash, this, false, nullptr);
}

bool Player::HasRubberBouncesLeft() const
{
    // The bounce count is compared as a float with the perk value. With a value of 2, counts 0 and
    // 1 still have bounces left and count 2 has none.
    return DeathUsing(PerkSystemManager::PERK_RUBBER_BONES) &&
           static_cast<float>(m_rubberBounceCount) < DeathPerkValue(PerkSystemManager::PERK_RUBBER_BONES);
}

void Player::DeathBounce_Entry(Game& game)
{
    Level* level = game_work.pLevel;
    // The costume debris, ice cube and fall sound are set up only on a fresh death. Re-entry from
    // death-bounce or dead skips them.
    if (m_prevState != STATE_DEATH_BOUNCE && m_prevState != STATE_DEAD)
    {
        // The level speed is recorded before the death kick below is added.
        m_levelVelocityAtTimeOfDeath = Settings::CURRENT_LEVEL_VELOCITY;
        if (level)
            level->FreezeGame(0.25f, 0.0f);
        // Makes the first ground contact spawn the pieces that are not thrown off here, that is,
        // the ones without spawnOnDeath.
        m_deathBounceLanding = true;
        if (DeathUsing(PerkSystemManager::PERK_GROUND_BOOST))
            SpawnDeathFrag(CLOTHING_KIND_BODY, "Costumes/AirTovlos");
        if (DeathUsing(PerkSystemManager::PERK_IDENTIFY_VEHICLES))
            SpawnDeathFrag(CLOTHING_KIND_HEAD, "Costumes/XRays");
        // The outer loop over kinds makes every piece of kind 0 spawn first, then kind 1, and so
        // on. Pieces with no frags folder are skipped.
        for (int kind = 0; kind < CLOTHING_KIND_COUNT; ++kind)
            for (ClothingInfo* piece : m_clothing)
                if (piece && piece->kind == kind && piece->fragsDir[0] && piece->spawnOnDeath)
                    SpawnDeathFrag(kind, piece->fragsDir);
        // A slide time of 0 or less would divide the cracks by zero: no cube then.
        if (DeathUsing(PerkSystemManager::PERK_ICY_EXTERIOR) && !m_iceCubeUsed && !m_iceCube &&
            DeathPerkValue(PerkSystemManager::PERK_ICY_EXTERIOR) > 0.0f)
            m_iceCube = new IceCube();
        // The handle is kept so DeathBounce_Exit can release sound 92.
        if (DeathUsing(PerkSystemManager::PERK_LEAD_BOOTS) && game_work.pSound)
            m_fallSound = game_work.pSound->PlayEffect(92);
        m_fastFallVolume = 0.0f;
    }
    m_deathStartDistance = DeathDistanceRan();
    m_slideStartDistance = 0;
    // Once the body has bounced in an earlier death, the count starts at the perk value.
    // HasRubberBouncesLeft is then false, so no second ball.
    m_rubberBounceCount =
        m_hasDeathBounced ? static_cast<s32>(DeathPerkValue(PerkSystemManager::PERK_RUBBER_BONES)) : 0;
    DeathShake(250.0f, 1.0f);
    if (level)
    {
        // Animation 5 gets a longer orange flash of 0.5 s. Every other animation gets a 0.25 s
        // yellow one.
        if (m_anim == 5)
            level->StartFlash(0.5f, Colour(255, 164, 33, 255), 192);
        else
            level->StartFlash(0.25f, Colour(255, 239, 65, 255), 192);
    }
    m_deathBounceCount = 0;
    m_deathBounceTimer = 0.0f;
    StopWeaponSound(game, m_weaponInfo.type, true);
    if (level)
        level->KillMovement(true);
    // genrand_real1 lies in [0, 1], so the spin is in [-MIN/4, +MIN/4]. With MIN_ROTATION_SPEED
    // 20, it falls between -5 and 5.
    m_spinSpeed = static_cast<float>(mt.genrand_real1()) * Settings::MIN_ROTATION_SPEED / 2.0f -
                  Settings::MIN_ROTATION_SPEED / 4.0f;
    m_animFrame = static_cast<s32>(mt.genrand_int31() % 3);
    m_velocity.y += Settings::DEATH_Y_VELOCITY_ADDITION;
    // The level speed is raised, which throws the body forward. Air and ground friction then wear
    // it down until the stop at 4.
    Settings::CURRENT_LEVEL_VELOCITY += Settings::DEATH_X_VELOCITY_ADDITION;
    ++m_deathCount;
    StartDeathTrail();
    // Restarting the ball clock lets the ball form again at 0.2 s and grow until 0.4 s.
    m_rubberBallTime = 0.0f;
}

void Player::DeathBounce_Update(Game& game)
{
    const float dt = game_work.frameTime;
    Level* level = game_work.pLevel;
    UpdateAnimation(game);

    // Rewind replaces only the first death. Setting the count to 2 stops it from firing again, and
    // the early return skips all death physics this frame.
    if (DeathUsing(PerkSystemManager::PERK_REWIND) && m_deathCount == 1)
    {
        m_deathCount = 2;
        ClearEntityType(4, false);
        ClearEntityType(5, false);
        m_state = STATE_REWIND_CHARGE;
        return;
    }

    // Pulls the body toward x = 0 at 0.9 of its distance per second. At 60 fps, x shrinks by 1.5%
    // each frame.
    m_position.x += -m_position.x * 0.015f * 60.0f * dt;

    const float t0 = m_rubberBallTime;
    // The squash wobble loses 42 per frame, not per second, and stops at 0. From 630 it dies out
    // in 15 frames.
    m_rubberBallSpin = m_rubberBallSpin - 42.0f > 0.0f ? m_rubberBallSpin - 42.0f : 0.0f;
    m_rubberBallTime = m_rubberBallTime + dt < DEATH_BALL_HELD ? m_rubberBallTime + dt : DEATH_BALL_HELD;
    // The ball forms once, on the frame the clock crosses 0.2 s, and only before any ground
    // bounce. UpdateRubberBallBounce can force the same crossing earlier.
    if (DeathUsing(PerkSystemManager::PERK_RUBBER_BONES) && !m_hasDeathBounced && t0 < DEATH_BALL_FORMS &&
        m_rubberBallTime >= DEATH_BALL_FORMS)
        FormRubberBall();

    if (m_deathBounceTimer > 0.0f)
    {
        m_deathBounceTimer -= dt;
        // On each expiry there is a soft flash and one step less. The timer re-arms for 0.25 s
        // while steps remain and stays at 0 after the last.
        if (m_deathBounceTimer <= 0.0f)
        {
            if (level)
                level->StartFlash(0.5f, Colour(255, 255, 192, 255), 96);
            --m_deathBounceCount;
            m_deathBounceTimer = m_deathBounceCount > 0 ? 0.25f : 0.0f;
        }
    }

    // The trail comes back only once the freeze and every flash are over and no ball bounces
    // remain. StartDeathTrail still demands animation 4 or 5.
    if (!m_effectEmitter && (!level || (level->GetFreezeTimer() <= 0.0f && !level->IsScreenFlashing())) &&
        !HasRubberBouncesLeft())
        StartDeathTrail();
    if (m_effectEmitter)
        m_effectEmitter->m_position = _Vector2<float>(m_position.x - DeathOffsetX(), m_position.y);

    m_spinSpeed *= GetFrictionValue(Settings::ROTATION_FRICTION, dt);
    const float modifier = level ? level->VelocityModifier() : 1.0f;
    // The rotation advances by spin per 1/60 s, scaled by the level's velocity modifier, then
    // wraps.
    m_rotation = WrapSpinAngle(m_rotation + m_spinSpeed * modifier * 60.0f * dt);

    // Once the spin has stopped on the ground, the vertical speed is left alone. That keeps a
    // resting body at the zero set on landing.
    if (m_spinSpeed != 0.0f || !IsPlayerOnGround())
    {
        if (ShouldFastFallWhileDead())
        {
            // Lead boots scale gravity by the perk value times DEATH_GRAVITY / TOVLO_GRAVITY. The
            // fall is capped at -9 per 1/60 s.
            m_velocity.y += DeathPerkValue(PerkSystemManager::PERK_LEAD_BOOTS) *
                            Settings::SafeDivide(Settings::DEATH_GRAVITY, m_weaponInfo.TOVLO_GRAVITY) * -60.0f * dt;
            if (m_velocity.y < -9.0f)
                m_velocity.y = -9.0f;
            UpdateGravityBeltFallSound();
        }
        else
            m_velocity.y += Settings::DEATH_GRAVITY * -60.0f * dt;
        m_velocity.y *= GetFrictionValue(Settings::DEATH_Y_FRICTION, dt);
    }

    m_position = m_position + m_velocity * (60.0f * dt);

    // Above y = 120 an upward-moving body is clamped and reflected down. The sound depends on
    // whether ball bounces remain.
    if (m_position.y > 120.0f && m_velocity.y > 0.0f)
    {
        m_position.y = 120.0f;
        m_velocity.y = -m_velocity.y;
        if (HasRubberBouncesLeft())
            DeathSound(204, 205);
        else
            DeathSound(24, 26);
    }

    bool landed = false;
    if (IsPlayerOnGround())
        landed = UpdateDeathBounceOnGround();
    else
    {
        // In the air only the flame and spark trails survive. Dust emitters from the ground are
        // dropped.
        if (m_anim != 4 && m_anim != 5)
            DeathReleaseEmitter(m_effectEmitter);
        Settings::CURRENT_LEVEL_VELOCITY *= GetFrictionValue(Settings::DEATH_X_AIR_FRICTION, dt);
    }
    if (!landed)
        UpdateDeathFrame(false);

    // At a level speed of 4 or less the body is dead, unless the level is reversing. The speed is
    // zeroed so nothing drifts on.
    if (Settings::CURRENT_LEVEL_VELOCITY <= 4.0f && !(level && level->IsReversing()))
    {
        m_state = STATE_DEAD;
        Settings::CURRENT_LEVEL_VELOCITY = 0.0f;
    }
    // Once the ice slide starts, the cube counts as used. Later landings lose the raised rest
    // threshold and no new cube is made.
    if (IsIcySliding())
        m_iceCubeUsed = true;
    UpdateLeadBootsFX();
}

bool Player::UpdateDeathBounceOnGround()
{
    static const u32 heavyHash = StringHash("bounce_dust_heavy");
    static const u32 dustHash = StringHash("bounce_dust");
    const float dt = game_work.frameTime;
    // The count before this bounce decides whether this landing is a ball bounce.
    const s32 b0 = m_rubberBounceCount;
    const bool rubber = DeathUsing(PerkSystemManager::PERK_RUBBER_BONES);
    const float rubberValue = DeathPerkValue(PerkSystemManager::PERK_RUBBER_BONES);
    const bool icy = DeathUsing(PerkSystemManager::PERK_ICY_EXTERIOR);
    bool result = false;
    float vy = m_velocity.y;
    // Only a downward-moving body bounces. A body resting with vy 0 just gets ground friction, and
    // the result is false.
    if (vy < 0.0f)
    {
        DeathReleaseEmitter(m_effectEmitter);
        if (!icy)
        {
            // A hard hit at |vy| of 4.5 or more gets a one-shot heavy dust burst. A softer one
            // keeps a dust emitter, which is released once the level speed falls to 60.
            if (std::fabs(vy) >= 4.5f)
                StartPlayerEmitter(heavyHash, this, false, nullptr);
            else
                m_effectEmitter = StartPlayerEmitter(dustHash, this, false, &m_effectEmitter);
        }
        m_position.y = -124.0f;
        const float velocity = game_work.pLevel ? game_work.pLevel->Velocity() : Settings::CURRENT_LEVEL_VELOCITY;
        // A worked example: level speed twice START_VELOCITY, dt = 1/60 and vy = -8 give s = 2 × 1
        // × 8 / 8 = 2. The cap of 4 limits the post-bounce spin.
        float s = Settings::SafeDivide(velocity, Settings::START_VELOCITY) * 60.0f * dt * std::fabs(vy) / 8.0f;
        if (s > 4.0f)
            s = 4.0f;
        ++m_rubberBounceCount;
        m_hasDeathBounced = true;
        // With a perk value of 2, the first two landings (b0 0 and 1) are ball bounces and the
        // third is an ordinary one.
        const bool ballBounce = static_cast<float>(b0) < rubberValue && rubber;
        if (ballBounce)
            UpdateRubberBallBounce();
        else
        {
            m_velocity.y = -m_velocity.y * Settings::DEATH_BOUNCE_DAMPENING;
            DeathShake(100.0f, 1.0f);
            // The gravity belt falls off only on the first landing.
            if (DeathUsing(PerkSystemManager::PERK_LEAD_BOOTS) && m_rubberBounceCount == 1)
                SpawnGravityBeltFrag();
        }
        vy = m_velocity.y;
        // The spin is a random speed between MIN and MAX rotation speed, scaled by s.
        m_spinSpeed = (static_cast<float>(mt.genrand_real1()) *
                           (Settings::MAX_ROTATION_SPEED - Settings::MIN_ROTATION_SPEED) +
                       Settings::MIN_ROTATION_SPEED) *
                      s;
        m_animFrame = static_cast<s32>(mt.genrand_int31() % 3);
        float rest = Settings::MIN_BOUNCE_VELOCITY;
        // An unused ice cube raises the rest threshold by 1.7 times, so the body settles into its
        // slide sooner.
        if (icy && !m_iceCubeUsed)
            rest *= 1.7f;
        // A bounce too weak to rise again ends the bouncing: no vertical speed, no spin, and the
        // slide distance starts here. A ball bounce never settles.
        if (std::fabs(vy) <= rest && !ballBounce)
        {
            m_velocity.y = 0.0f;
            m_spinSpeed = 0.0f;
            m_slideStartDistance = DeathDistanceRan();
            if (!icy)
                DeathSound(27, 27);
        }
        else if (ballBounce)
            DeathSound(204, 205);
        else
            DeathSound(24, 26);
        UpdateDeathFrame(true);
        result = true;
        if (m_deathBounceLanding)
        {
            // The pieces held back at death fall off on this first landing only.
            m_deathBounceLanding = false;
            for (int kind = 0; kind < CLOTHING_KIND_COUNT; ++kind)
                for (ClothingInfo* piece : m_clothing)
                    if (piece && piece->kind == kind && piece->fragsDir[0] && !piece->spawnOnDeath)
                        SpawnDeathFrag(kind, piece->fragsDir);
        }
    }
    float friction = Settings::DEATH_X_GROUND_FRICTION;
    // vy is the new upward speed on a bounce frame. The rubber friction applies only while ball
    // bounces remain and that speed beats the minimum.
    if (rubber && static_cast<float>(b0) < rubberValue && std::fabs(vy) > Settings::MIN_BOUNCE_VELOCITY)
        friction = Settings::DEATH_X_GROUND_FRICTION_RUBBER;
    else if (icy && IsIcySliding())
        friction = Settings::DEATH_X_GROUND_FRICTION_ICY;
    Settings::CURRENT_LEVEL_VELOCITY *= GetFrictionValue(friction, dt);
    if (Settings::CURRENT_LEVEL_VELOCITY <= 60.0f && m_effectEmitter && !icy)
        DeathReleaseEmitter(m_effectEmitter);
    // A flat loss of 0.125 per frame is added to the friction. It shortens the last stretch down
    // to the stop at 4.
    if (Settings::CURRENT_LEVEL_VELOCITY <= 16.0f)
        Settings::CURRENT_LEVEL_VELOCITY -= 0.125f;
    return result;
}

void Player::UpdateRubberBallBounce()
{
    const _Vector2<float> at(m_position.x - DeathOffsetX(), m_position.y);
    // The last allowed ball bounce, where the count after the increment equals the perk value,
    // bursts the ball. It spawns a wreck named rubberBall, a burst sprite and a sound, and the
    // bounce then uses ordinary damping.
    if (static_cast<float>(m_rubberBounceCount) == DeathPerkValue(PerkSystemManager::PERK_RUBBER_BONES))
    {
        VehicleFragTemplate t;
        t.angle = 0.0f;
        t.spread = 135;
        t.velocityScale = _Vector2<float>(0.85f * 1.45f, 0.85f);
        t.name = "rubberBall";
        t.quiet = 1;
        t.showExplosion = 0;
        t.bounceSoundMin = 230;
        t.bounceSoundMax = 231;
        if (Actor* wreck = ActorManager::Instance()->Create(13))
        {
            wreck->SetPosition(at);
            wreck->Init(&t);
        }
        DeathBounceSprite(at, 12, 1.0f, 1.0f);
        DeathSound(225, 225);
        // 630 starts the squash wobble that UpdateBallVerts reads and DeathBounce_Update winds
        // down.
        m_rubberBallSpin = 630.0f;
        m_velocity.y = -m_velocity.y * Settings::DEATH_BOUNCE_DAMPENING;
        if (DeathUsing(PerkSystemManager::PERK_LEAD_BOOTS))
            SpawnGravityBeltFrag();
    }
    else
    {
        // At the ground height of -124, this passes -140. SpawnRubberBonesEffect sees y < 0, adds
        // 16 back and draws the upright squash at -124.
        SpawnRubberBonesEffect(_Vector2<float>(at.x, at.y - 16.0f));
        // If the ball has not formed yet, it forms now at a fixed rubber boost speed instead of
        // reflecting the fall.
        if (m_rubberBallTime < DEATH_BALL_FORMS)
        {
            m_rubberBallTime = DEATH_BALL_FORMS;
            m_velocity.y = Settings::DEATH_BOUNCE_RUBBER_BOOST;
            FormRubberBall();
        }
        else
        {
            m_rubberBallSpin = 630.0f;
            m_velocity.y = -m_velocity.y * Settings::DEATH_BOUNCE_DAMPENING_RUBBER;
            DeathSound(224, 224);
        }
    }
    // Ball bounces shake three times as hard as ordinary ones.
    DeathShake(100.0f, 3.0f);
}

void Player::SpawnRubberBonesEffect(_Vector2<float> position)
{
    // Below y = 0 the sprite is placed 16 higher and upright. Otherwise it is placed 16 lower and
    // flipped in scale and vertical speed.
    if (position.y < 0.0f)
        DeathBounceSprite(_Vector2<float>(position.x, position.y + 16.0f), 9, 1.0f, 1.0f);
    else
        DeathBounceSprite(_Vector2<float>(position.x, position.y - 16.0f), 9, -1.0f, -1.0f);
}

void Player::UpdateDeathFrame(bool landed)
{
    if (!landed)
    {
        // Without a landing, the frame waits for the running animation to finish and then for
        // m_animTimer, in ms, to count down.
        if (m_animating)
            return;
        if (m_animTimer > 0.0f)
        {
            m_animTimer -= game_work.frameTime * 1000.0f;
            return;
        }
    }
    const bool onGround = IsPlayerOnGround();
    const bool still = m_velocity.y == 0.0f;
    // A new frame is picked only on a landing, on animation 6 on the ground, on animation 7 in the
    // air, or when vertical speed is zero.
    if (!(landed || (m_anim == 6 && onGround) || (m_anim == 7 && !onGround) || still))
        return;
    m_animTimer = 100.0f;
    s32 frame = m_animFrame;
    // A body already lying still snaps to 90 or 270 degrees by which half its rotation is in.
    // Frame 0 faces up; frame 2 or 3 faces down.
    if (still && onGround && m_anim == 7)
    {
        if (m_rotation > 0.0f && m_rotation <= 180.0f)
        {
            frame = 0;
            m_rotation = 90.0f;
        }
        else
        {
            if (frame != 2 && frame != 3)
                frame = 2;
            m_rotation = 270.0f;
        }
    }
    else if (onGround)
    {
        s32 next;
        // A new random frame in 0..3, never the current one. The loop ends because three other
        // choices always exist.
        do
            next = static_cast<s32>(mt.genrand_int31() % 4);
        while (next == frame);
        frame = next;
        if (still)
        {
            // At rest, the quadrant picks the frame and snaps the rotation. For example, 200
            // degrees gives frame 2 and 270 degrees. Zero or below counts as the last quadrant,
            // frame 3. The 500 ms hold keeps it there.
            if (m_rotation > 0.0f && m_rotation <= 90.0f)
                frame = 0;
            else if (m_rotation > 90.0f && m_rotation <= 180.0f)
                frame = 1;
            else if (m_rotation > 180.0f && m_rotation <= 270.0f)
                frame = 2;
            else
                frame = 3;
            m_animTimer = 500.0f;
            m_rotation = frame < 2 ? 90.0f : 270.0f;
        }
    }
    m_animFrame = m_animLoopFrame = frame;
    m_animFrameTime = m_animTimer;
    // Animation 7 is the still pose on the ground. Everything else uses the tumbling animation 6.
    m_anim = still && onGround ? 7 : 6;
    m_animLoops = false;
    m_animating = false;
}

void Player::DeathBounce_Exit(Game&)
{
    // The fall sound is released only while the handle is still valid for effect 92.
    if (m_fallSound && game_work.pSound && game_work.pSound->IsValid(m_fallSound, 92))
        game_work.pSound->Release(m_fallSound, 92);
    m_fallSound = nullptr;
    m_fastFallVolume = 0.0f;
    DeathReleaseEmitter(m_effectEmitter);
}

void Player::Dead_Entry(Game&)
{
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    // Holding either of two inventory items, or the robot dog perk, stretches the wait before the
    // next screen to 0.53 s instead of 0.2 s.
    const bool consumable = inventory->GetItemQty("5753") > 0 || inventory->GetItemQty("5763") > 0 ||
                            DeathUsing(PerkSystemManager::PERK_ROBOT_DOG);
    m_hurtTimer = consumable ? 0.53333336f : DEATH_BALL_FORMS;
    m_deathTaskRequested = false;
    StatisticsManager* statistics = StatisticsManager::GetInstance();
    const s32 ran = DeathDistanceRan();
    // Covered distance is counted from the death, and slid distance from the moment the body
    // settled.
    statistics->IncrementValue(StatisticsManager::STATISTICS_TYPE_DEATH_DISTANCE_COVERED,
                               static_cast<unsigned long>(ran - m_deathStartDistance));
    statistics->IncrementValue(StatisticsManager::STATISTICS_TYPE_DEATH_DISTANCE_SLID,
                               static_cast<unsigned long>(ran - m_slideStartDistance));
    m_deathStartDistance = 0;
}

void Player::Dead_Update(Game&)
{
    // Nothing happens until m_hurtTimer is no longer positive. After that, entity types 3 and 4
    // are cleared every frame.
    if (m_hurtTimer > 0.0f)
        return;
    ClearEntityType(3, false);
    ClearEntityType(4, false);
    if (m_deathTaskRequested)
        return;
    // The next screen is requested once. It is task 3 when any slot tokens exist, counting the
    // player's extra ones, and task 4 otherwise.
    const bool tokens = game_work.slotTokens + m_extraSlotTokens != 0;
    if (game_work.pTaskManager)
        game_work.pTaskManager->SetTask(tokens ? 3 : 4);
    m_deathTaskRequested = true;
}
