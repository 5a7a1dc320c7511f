// The player's collision shapes, hits, close calls and death requests, the clearing of
// actors by type and the magnet waves.

#include "Game/PlayerCharacter/Player.h"

#include "Game/Actors/ActorManager.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Sprites/TouchedEffect.h"
#include "Game/Vehicles/Vehicle.h"
#include "Source/Collision/ColAABB.h"
#include "Source/File/StringHash.h"
#include "Source/Types/Vector3.h"

namespace
{
    const long ZAPPER_TYPE = 3, LASER_TYPE = 4, MISSILE_TYPE = 5;

    void PlayerCollisionSound(int effect)
    {
        if (game_work.pSound)
            game_work.pSound->PlayEffect(effect);
    }
}

// A vehicle supplies its own rectangle. On foot the box is centred on the position, with upper
// above lower as y grows. Laser and missile sizes override the boosted width. For example, at
// (100, 50), unboosted, against no actor, w = h = 32, so left 84, right 116, upper 66, lower 34.
void Player::SetupPlayerRectangle(GameRect* rect, Actor* other, bool flag)
{
    if (m_vehicle)
    {
        m_vehicle->SetupPlayerRectangle(rect, other, flag);
        return;
    }
    long w = IsBoosted() ? 128 : 32;
    long h = 32;
    if (other && other->Type() == LASER_TYPE)
        w = h = 2;
    else if (other && other->Type() == MISSILE_TYPE)
    {
        w = 8;
        h = 4;
    }
    const long left = static_cast<long>(m_position.x) - (w >> 1);
    const long right = left + w;
    const long upper = static_cast<long>(m_position.y) + (h >> 1);
    const long lower = upper - h;
    if (rect)
        rect->Set(lower, left, upper, right);
}

// A vehicle supplies its own box. On foot the box sits at the position with the vector (2, 2, 0)
// as its second argument.
void Player::SetupPlayerColAABB(ColAABB* box, Actor* other)
{
    if (m_vehicle)
    {
        m_vehicle->SetupPlayerColAABB(box, other);
        return;
    }
    if (box)
        *box = ColAABB(_Vector3<float>(m_position.x, m_position.y, 0.0f), _Vector3<float>(2.0f, 2.0f, 0.0f));
}

// Returns true on every path. A laser pushes the player away from the beam's y by 4, or not at all
// when level with it. That push happens before the immunity test, so it applies to an immune
// player too.
bool Player::HurtPlayer(Game&, Actor* hazard)
{
    const long type = hazard ? hazard->Type() : 0;
    if (type == LASER_TYPE)
    {
        const float laserY = hazard->GetPosition().y;
        m_velocity.y = m_position.y > laserY ? 4.0f : (m_position.y < laserY ? -4.0f : 0.0f);
    }
    Level* level = game_work.pLevel;
    // Any remaining immunity, a level boost, boost charging or reviving absorbs the hit without
    // damage.
    if (m_immunityTime >= 0.000001f || (level && level->IsPlayerBoosting()) || m_state == STATE_BOOST_CHARGE ||
        m_state == STATE_REVIVE)
        return true;
    m_immunityTime = Settings::IMMUNITY_TIME;
    if (m_vehicle)
    {
        // A vehicle only takes damage once it has been in the vehicle state for both the current
        // and the previous state. Otherwise the hit still starts immunity and returns.
        if (m_state == STATE_VEHICLE && m_prevState == STATE_VEHICLE)
        {
            if (game_work.pSound)
                game_work.pSound->PlayEffect(0, 1);
            m_hurtFrame = 0;
            m_hurtTimer = 0.2f;
            m_vehicle->AdjustHealth(-1);
            if (m_vehicle->GetHealth() < 1)
                m_vehicle->Explode();
        }
        return true;
    }
    // These four steps always leave hearts and max hearts at 0, so every hit that gets here on
    // foot kills.
    m_heartsMax = 1;
    m_hearts = m_heartsMax;
    --m_hearts;
    --m_heartsMax;
    StatisticsManager* statistics = StatisticsManager::GetInstance();
    if (type == ZAPPER_TYPE)
        statistics->IncrementValue(StatisticsManager::STATISTICS_TYPE_DEATH_ELECTRICITY, 1);
    else if (type == LASER_TYPE)
        statistics->IncrementValue(StatisticsManager::STATISTICS_TYPE_DEATH_LASER, 1);
    else if (type == MISSILE_TYPE)
        statistics->IncrementValue(StatisticsManager::STATISTICS_TYPE_DEATH_MISSILE, 1);
    PlayerCollisionSound(2);
    KillPlayer();
    // Laser and missile deaths loop animation 5; every other hazard, or a null one, loops
    // animation 4. Both run at 100 ms per frame.
    PlayAnim(type == LASER_TYPE || type == MISSILE_TYPE ? 5 : 4, true, 100.0f, 0);
    return true;
}

// These steps replace the level velocity and the vertical velocity rather than add to them. For
// example, strength 2 gives three times each explode constant.
void Player::Explode(int strength)
{
    m_state = STATE_DEATH_BOUNCE;
    Settings::CURRENT_LEVEL_VELOCITY = static_cast<float>(strength + 1) * Settings::EXPLODE_VELOCITY_X;
    m_velocity.y = static_cast<float>(strength + 1) * Settings::EXPLODE_VELOCITY_Y;
    LevelGeneration::PlayCurrentSong(0.5f);
    m_rubberBounceCount = 0;
}

// Unlike Explode, this adds to the current velocities and keeps the rubber bounce count.
void Player::BombExplode()
{
    m_state = STATE_DEATH_BOUNCE;
    Settings::CURRENT_LEVEL_VELOCITY += Settings::BOMB_EXPLODE_VELOCITY_X;
    m_velocity.y += Settings::BOMB_EXPLODE_VELOCITY_Y;
    PlayerCollisionSound(115);
}

// The marker and its sound depend on the actor being created, but the close-call counter for the
// hazard's type is raised either way.
void Player::CloseCall(Game&, Actor* hazard)
{
    if (IsDead() || !hazard)
        return;
    const long type = hazard->Type();
    if (TouchedEffect* marker = static_cast<TouchedEffect*>(ActorManager::Instance()->Create(22)))
    {
        marker->Init(nullptr);
        _Vector2<float> at = m_position;
        // A laser marker stays screen-relative at the player's position. Others subtract the
        // level's x offset from it.
        if (type == LASER_TYPE)
            marker->SetScreenRelative();
        else if (game_work.pLevel)
            at.x -= game_work.pLevel->GetOffset().x;
        marker->SetPosition(at);
        marker->SetExclamationType();
        marker->SetColour(Colour(255, 186, 0, 128));
        PlayerCollisionSound(161);
    }
    if (type == LASER_TYPE)
        ++m_closeCallsLaser;
    else if (type == MISSILE_TYPE)
        ++m_closeCallsMissile;
    else if (type == ZAPPER_TYPE)
        ++m_closeCallsZapper;
}

// Returns 0 for any type other than the three hazard types.
s32 Player::GetCloseCallCount(long type) const
{
    if (type == ZAPPER_TYPE)
        return m_closeCallsZapper;
    if (type == LASER_TYPE)
        return m_closeCallsLaser;
    if (type == MISSILE_TYPE)
        return m_closeCallsMissile;
    return 0;
}

// Walks the actors of the type by index until the manager returns null. With offScreenOnly false
// every one is killed; with it true only those off screen are.
void Player::ClearEntityType(int type, bool offScreenOnly)
{
    ActorManager* actors = ActorManager::Instance();
    for (long n = 0;; ++n)
    {
        Actor* actor = actors->GetActor(type, n, nullptr);
        if (!actor)
            break;
        if (!offScreenOnly || !actor->IsOnScreen())
            actor->Kill();
    }
}

bool Player::CollideWithDestructibleLevelObjects(Game& game, GameRect* rect)
{
    bool hit = false;
    ActorManager* actors = ActorManager::Instance();
    // Checks type 9 first, then type 7. Each on-screen actor that collides gets its response, not
    // just the first.
    for (long type : {9L, 7L})
        for (long n = 0;; ++n)
        {
            Actor* actor = actors->GetActor(type, n, nullptr);
            if (!actor)
                break;
            if (actor->IsOnScreen() && actor->IsColliding(game, rect))
            {
                actor->CollisionResponse(game, nullptr);
                hit = true;
            }
        }
    return hit;
}

void Player::InitPerkMagnetEffect()
{
    // The hash is computed once, on the first call.
    static const u32 hash = StringHash("Magnet_Waves_Small");
    if (!game_work.fastHardware)
        return;
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    if (!particles->EmitterExists(hash))
        return;
    // A valid emitter already held is kept, so repeated calls add no second one.
    if (m_magnetEmitter && particles->EmitterIsValid(m_magnetEmitter))
        return;
    m_magnetEmitter = particles->AddEmitter(hash, &m_magnetEmitter, this);
    if (m_magnetEmitter)
        m_magnetEmitter->m_screenSpace = 1;
}
