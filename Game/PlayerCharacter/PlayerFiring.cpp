// The player's firing: the jitter, the shot clock, what each vorizuv type fires, the firing
// sounds, the ejected shells and the fire points.

#include "Game/PlayerCharacter/Player.h"

#include <cmath>

#include "Game/Actors/ActorManager.h"
#include "Game/PlayerCharacter/Projectile.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Tinsel.h"
#include "Game/PlayerCharacter/VorizuvEffect.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/File/StringHash.h"
#include "Source/Math/EngineMath.h"

namespace
{
    // A shot of the vorizuv, or null when the actor manager has no room.
    Actor* FiringCreateShot()
    {
        return ActorManager::Instance()->Create(2);
    }

    // Does nothing for a null shot, so a failed FiringCreateShot can be passed straight in; the
    // angle and weapon info reach the shot's Init through the template's value and pointer fields.
    void FiringInitShot(Actor* shot, _Vector2<float> at, int angle, WeaponInfo* info)
    {
        if (!shot)
            return;
        ActorTemplate t;
        t.value = angle;
        t.pointer = info;
        shot->SetPosition(at);
        shot->Init(&t);
    }
}

_Vector2<float> Player::GetFirePos() const
{
    // The weapon's spawn offset is passed through TurnOffset with the current rotation before
    // being added to the position, so the muzzle follows the character's tilt.
    return m_position + TurnOffset(m_weaponInfo.spawnOffset, m_rotation);
}

_Vector2<float> Player::GetShellFirePos() const
{
    // Shells leave 4 units behind the fire point along x, with the spawn offset's y dropped to 0,
    // before the same turn by rotation.
    return m_position + TurnOffset(_Vector2<float>(m_weaponInfo.spawnOffset.x - 4.0f, 0.0f), m_rotation);
}

int Player::FindFreeShell() const
{
    // Returns -1 both when no slot is free and on slow hardware, so the shell lambda in FireWeapon
    // spawns shells only on fast hardware; otherwise the first inactive slot wins.
    if (!game_work.fastHardware)
        return -1;
    for (int i = 0; i < SHELL_COUNT; ++i)
        if (!m_shells[i].active)
            return i;
    return -1;
}

void Player::FireWeapon(Game&)
{
    const float dt = game_work.frameTime;
    // The jitter runs on every call, even when no shot is fired: each time 0.05 s has built up,
    // the offset flips between zero and a random step.
    m_shakeTimer += dt;
    if (m_shakeTimer >= 0.05f)
    {
        m_shakeTimer = 0.0f;
        if (m_shakeOffset.x == 0.0f && m_shakeOffset.y == 0.0f)
        {
            const long a = mt.genrand_int31() % 3;
            const long b = mt.genrand_int31() % 3;
            // Each axis is 1 minus a value from 0 to 2, so -1, 0 or 1; for example a = 0 and b = 2
            // give (1, -1).
            m_shakeOffset = _Vector2<float>(static_cast<float>(1 - a), static_cast<float>(1 - b));
        }
        else
            m_shakeOffset = _Vector2<float>(0.0f, 0.0f);
    }
    // A shot needs the muzzle flash showing and a spent shot timer; UpdateShot parks the timer at
    // -1 once it runs out.
    if (!ShouldDrawVorizuvMuzzleFlash() || m_shotTimer >= 0.0f)
        return;

    // Most cases below add one more, so a single call can raise the count by two;
    // UpdateVorizuvFiring compares this count against minFireCount.
    ++m_shotsFired;
    m_firing = m_firedWeapon = true;
    // UpdateShot takes 1000 × frame time off this per call, so rateOfFire is on that same scale.
    m_shotTimer = m_weaponInfo.rateOfFire;
    const _Vector2<float> p = GetFirePos();
    Actor* shot = nullptr;
    // Every shot starts with no sounds (-1); the vorizuv effect's sounds come next, and a case
    // below may overwrite any of them.
    m_weaponStartSound = m_weaponLoopSound = m_weaponEndSound = -1;
    if (m_vorizuvEffect)
    {
        m_vorizuvEffect->FireWeapon(this);
        m_weaponLoopSound = m_vorizuvEffect->GetLoopingSound();
        m_weaponStartSound = m_vorizuvEffect->GetStartSound();
        m_weaponEndSound = m_vorizuvEffect->GetEndSound();
    }

    const int angle = static_cast<int>(m_rotation);
    auto thrust = [this]() {
        if (m_anim != 1)
            PlayAnim(1, true, 100.0f, 0);
    };
    // A second shot from the same point, spawned only on fast hardware; p is captured by value.
    auto extraShot = [this, p](int shotAngle) {
        if (game_work.fastHardware)
            FiringInitShot(FiringCreateShot(), p, shotAngle, &m_weaponInfo);
    };
    auto shell = [this]() {
        const int i = FindFreeShell();
        if (i < 0)
            return;
        // genrand_real1 lies in [0, 1], so r lies in [-1, 0.5] and the shell drifts mostly one
        // way: r = 0.2 gives -0.7 × VELOCITY_X_SHELL_JP.
        const float r = static_cast<float>(mt.genrand_real1()) * 1.5f - 1.0f;
        SHELL_INFO& s = m_shells[i];
        s.position = GetShellFirePos();
        s.offset = _Vector2<float>(0.0f, 0.0f);
        s.rotation = 0.0f;
        s.gravity = Settings::GRAVITY_SHELL_JP;
        s.friction = Settings::FRICTION_SHELL_JP;
        s.velocityY = Settings::VELOCITY_SHELL_JP;
        s.velocityX = Settings::VELOCITY_X_SHELL_JP * r;
        s.dragX = Settings::VELOCITY_X_DRAG_JP;
        s.active = s.visible = true;
        s.spin = Settings::SHELL_ROTATION_JP;
    };
    auto bullets = [this]() {
        m_weaponLoopSound = 13;
        m_weaponEndSound = 12;
    };

    switch (m_weaponInfo.type)
    {
    case BUBBLE_VORIZUV:
        thrust();
        extraShot(0);
        shot = FiringCreateShot();
        ++m_shotsFired;
        m_weaponStartSound = 101;
        m_weaponLoopSound = 102;
        m_weaponEndSound = 103;
        break;
    case SHARK_VORIZUV:
        thrust();
        shot = FiringCreateShot();
        ++m_shotsFired;
        shell();
        m_weaponLoopSound = 152;
        m_weaponEndSound = 151;
        break;
    case TRADITIONAL_VORIZUV:
    case STEAM_VORIZUV:
        thrust();
        extraShot(0);
        shot = FiringCreateShot();
        ++m_shotsFired;
        if (m_weaponInfo.type == STEAM_VORIZUV)
        {
            m_weaponStartSound = 104;
            m_weaponLoopSound = 105;
            m_weaponEndSound = 106;
        }
        break;
    case LASER_VORIZUV:
        thrust();
        break;
    case RAINBOW_VORIZUV:
        // Clears the jitter on each of its shots; like the laser and money cases it creates no
        // shot actor here.
        m_shakeTimer = 0.0f;
        m_shakeOffset = _Vector2<float>(0.0f, 0.0f);
        thrust();
        break;
    case FRUIT_VORIZUV:
    {
        // Half the rate of fire becomes the frame time: a rate of 200 gives 100, the frame time
        // the other cases pass. If the animation is already running, only its frame time changes.
        const float t = m_weaponInfo.rateOfFire * 2.0f * 0.25f;
        if (m_anim != 1)
        {
            PlayAnim(1, true, t, 0);
            m_animFrame = 1;
        }
        else
            m_animFrameTime = t;
        shot = FiringCreateShot();
        ++m_shotsFired;
        break;
    }
    case AFTERBURNER_VORIZUV:
        thrust();
        shot = FiringCreateShot();
        ++m_shotsFired;
        break;
    case MONEY_VORIZUV:
        thrust();
        ++m_shotsFired;
        break;
    case CHRISTMAS_TREE_VORIZUV:
        thrust();
        m_weaponLoopSound = 194;
        // While tinsel spawns, a regular shot plus an extra sound; otherwise a different actor
        // type is created in its place.
        if (Tinsel::IsSpawningTinsel())
        {
            shot = FiringCreateShot();
            if (game_work.pSound)
                game_work.pSound->PlayEffect(187, 190);
        }
        else
            shot = ActorManager::Instance()->Create(28);
        break;
    case SNOW_VORIZUV:
        thrust();
        if (game_work.pSound)
            game_work.pSound->PlayEffect(196, 198);
        shot = FiringCreateShot();
        // The trail belongs to the shot, which releases it: none is started without a shot.
        if (game_work.fastHardware && shot)
        {
            // Hashed once on the first call.
            static const u32 trailHash = StringHash("Snowball_Trail");
            Projectile* snowball = static_cast<Projectile*>(shot);
            if (PSPParticleEmitter* trail =
                    PSPParticleManager::GetInstance()->AddEmitter(trailHash, snowball->TrailSlot(), nullptr))
            {
                // The emitter is placed in view space: the fire point's x less the level's offset.
                trail->m_position = _Vector2<float>(
                    p.x - (game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f), p.y);
                snowball->SetTrailEmitter(trail);
            }
        }
        break;
    default:
        // The default vorizuv, the shotgun and any other number fire bullets.
        thrust();
        extraShot(angle);
        shot = FiringCreateShot();
        ++m_shotsFired;
        shell();
        bullets();
        break;
    }

    if (game_work.pSound)
    {
        // The loop sound is restarted only when there is no voice or the voice no longer plays
        // that sound, so holding fire does not stack loops.
        if (m_weaponLoopSound >= 0 &&
            (!m_weaponLoopVoice || !game_work.pSound->IsValid(m_weaponLoopVoice, m_weaponLoopSound)))
            m_weaponLoopVoice = game_work.pSound->PlayEffect(m_weaponLoopSound);
        // The start sound plays once per burst; StopWeaponSound clears m_weaponSoundStarted for
        // the next one.
        if (m_weaponStartSound >= 0 && !m_weaponSoundStarted)
        {
            game_work.pSound->PlayEffect(m_weaponStartSound);
            m_weaponSoundStarted = true;
        }
    }
    // Runs after the sounds; a null shot (laser, rainbow, money) is skipped inside.
    FiringInitShot(shot, p, angle, &m_weaponInfo);
}

void Player::UpdateShot()
{
    const float dt = game_work.frameTime;
    // Counts down only while the timer is non-negative. For example, 100 with a frame time of
    // 0.016 becomes 84. Any value at or below 0 snaps to -1, the ready state FireWeapon tests for.
    if (m_shotTimer >= 0.0f)
    {
        m_shotTimer -= 1000.0f * dt;
        if (m_shotTimer <= 0.0f)
            m_shotTimer = -1.0f;
    }
    for (SHELL_INFO& s : m_shells)
    {
        if (!s.active)
            continue;
        // Only the offset moves; position stays at the spawn point. Gravity pulls straight down,
        // while friction wears away the upward speed.
        s.rotation += s.spin;
        s.offset.y += s.velocityY * dt;
        s.offset.y -= s.gravity * dt;
        s.velocityY -= s.friction * dt;
        // A friction below 0.001 snaps to zero.
        if (s.friction < 0.001f)
            s.friction = 0.0f;
        s.offset.x += s.velocityX * dt;
        s.velocityX -= s.dragX * dt;
        // A shell is retired once its drawn y passes below -160.
        if ((s.position + s.offset).y < -160.0f)
            s.active = false;
    }
}

void Player::UpdateEmittersAlpha(PSPParticleEmitter* emitter, u8 alpha)
{
    // A null emitter, template or set array returns early.
    if (!emitter || !emitter->m_template || !emitter->m_template->m_sets)
        return;
    PSPEmitterTemplate* t = emitter->m_template;
    for (u32 i = 0; i < t->m_setCount; ++i)
    {
        PSPParticleSet* set = t->set(i);
        if (!set || !set->m_particleTemplate)
            continue;
        PSPParticleTemplate* p = set->m_particleTemplate;
        // Every set's particle template gets the same alpha in all six colour bounds: start, mid
        // and end, each with a min and a max.
        Colour* colours[6] = {&p->m_colourStartMin, &p->m_colourStartMax, &p->m_colourMidMin,
                              &p->m_colourMidMax,   &p->m_colourEndMin,   &p->m_colourEndMax};
        for (Colour* c : colours)
            c->a = alpha;
    }
}
