// The missile's warning, alert, flight and explosion, its hits and close calls, the duds,
// its drawing and its 32-byte record.

#include "Game/Actors/Missile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorRecord.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/Missions/MissionManager.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/PlayerCharacter/Weapon.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Upscale/Upscaler.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Sound/SoundManager.h"
#include "Source/Types/Colour.h"

namespace
{
    // Degrees to radians; the wobble phase and the tilt are kept in degrees.
    const float MISSILE_DEG = 0.017453292f;
    const int MISSILE_LAYER = 12;
    const int MISSILE_SFX_ALERT = 52, MISSILE_SFX_LAUNCH = 53, MISSILE_SFX_DUD_LAUNCH = 206, MISSILE_SFX_BOOM = 17,
              MISSILE_SFX_DUD_BOOM = 207;
    // Actor type ids; MISSILE_TYPE is this class's own, so GetActor with it walks every missile.
    const long MISSILE_TYPE = 5, MISSILE_SCIENTIST = 12, MISSILE_TUMBLEWEED = 29, MISSILE_PIG = 32;

    bool MissilePerk(u32 perk)
    {
        return PerkSystemManager::GetInstance()->IsUsingPerk(perk);
    }

    // Gives null without a sound system, which is why UpdateWarning checks the result before
    // SetPitch.
    Ombrel::OmbrelSound* MissilePlay(int effect)
    {
        return game_work.pSound ? game_work.pSound->PlayEffect(effect) : nullptr;
    }

    _Vector2<float> MissileOffset()
    {
        return game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f);
    }

    // A missing player counts as dead, so a false result lets callers use game_work.pPlayer.
    bool MissilePlayerDead()
    {
        return !game_work.pPlayer || game_work.pPlayer->IsDead();
    }

    bool MissilePlayerRiding()
    {
        return game_work.pPlayer && game_work.pPlayer->IsUsingVehicle();
    }

    float MissileWidth(const Ombrel::Texture2DPtr& t)
    {
        return t ? static_cast<float>(t->GetWidth()) : 0.0f;
    }

    float MissileHeight(const Ombrel::Texture2DPtr& t)
    {
        return t ? static_cast<float>(t->GetHeight()) : 0.0f;
    }

    // The player's close-call band: centred on the player's box, range high.
    GameRect MissileCloseCallBand(const GameRect& r)
    {
        // Example: a box with left 100, bottom 200, width 20 and height 40 has centre 110, 180;
        // with a range of 60 the band runs from 150 to 210 and keeps left 100 and right 120. Odd
        // sizes lose a unit to integer halving.
        const long w = r.GetWidth(), h = r.GetHeight();
        const long cx = r.GetLeft() + w / 2, cy = r.GetBottom() - h / 2;
        const long range = static_cast<long>(MissilePlayerRiding() ? Settings::MISSILE_CLOSE_RANGE_VEHICLE
                                                                   : Settings::MISSILE_CLOSE_RANGE);
        const long left = cx - w / 2, bottom = cy + range / 2;
        return GameRect(bottom - range, left, bottom, left + w);
    }
}

Ombrel::Texture2DPtr Missile::pTexture;
Ombrel::Texture2DPtr Missile::pCruisyTexture;
Ombrel::Texture2DPtr Missile::pEffectTexture;
Ombrel::Texture2DPtr Missile::pExplosion;
SimpleProbability Missile::s_dudProbability(100);
// Shake offsets for the alert; Draw moves to the next one every 0.05 s.
const _Vector2<float> Missile::offsets[10] = {{2.0f, 0.0f},  {2.0f, 2.0f},  {-2.0f, -2.0f}, {2.0f, -2.0f},
                                              {-2.0f, 0.0f}, {0.0f, 2.0f},  {0.0f, -2.0f},  {-2.0f, 2.0f},
                                              {2.0f, -2.0f}, {0.0f, 0.0f}};

Missile::Missile()
    : Actor(MISSILE_TYPE), state(0), canHit(false), closeCallDone(false), stateTimer(0.0f), animTimer(0.0f),
      wobblePhase(0.0f), pacingSet(0), trailEmitter(nullptr), driftSpeed(0.0f), dud(false)
{
}

Missile::~Missile()
{
    Destroy();
}

void Missile::LoadContent()
{
    pTexture = Ombrel::Simple2DSystem::LoadImage("textures/Entities/missile.tex");
    pCruisyTexture = Ombrel::Simple2DSystem::LoadImage("textures/Entities/missileCruisy.tex");
    pEffectTexture = UpScaleTextureLoader::LoadImage("textures/Entities/missileEffects.tex");
    pExplosion = Ombrel::Simple2DSystem::LoadImage("textures/Entities/missileExplosion.tex");
    // The dud chance is read only here, so it follows the perk's value as of the last LoadContent.
    s_dudProbability.SetProbabilityOneInX(
        static_cast<int>(PerkSystemManager::GetInstance()->GetPerkValue(PerkSystemManager::PERK_DUD_MISSILES)));
}

void Missile::UnloadContent()
{
    pTexture = nullptr;
    pCruisyTexture = nullptr;
    pEffectTexture = nullptr;
    pExplosion = nullptr;
}

float Missile::Step() const
{
    // Boosts and vehicles speed the missile's clock up with the level.
    const float v = Settings::CURRENT_LEVEL_VELOCITY;
    Level* level = game_work.pLevel;
    // The ratio scales the frame time by how much faster the level runs than its base velocity:
    // base 10 with modifiers 5 gives 1.5, so a 1/60 s frame becomes 0.025. Without a level or a
    // positive base it is 1.
    const float ratio = v > 0.0f && level ? (level->LevelSpeedModifiers() + v) / v : 1.0f;
    return game_work.frameTime * ratio * (level ? level->VelocityModifier() : 1.0f);
}

float Missile::SpeedFactor() const
{
    if (MissilePerk(PerkSystemManager::PERK_SLOW_MISSILES))
        return PerkSystemManager::GetInstance()->GetPerkValue(PerkSystemManager::PERK_SLOW_MISSILES);
    // The slow-missile perk's value wins over the dud's 0.8.
    return dud ? 0.8f : 1.0f;
}

float Missile::WorldFactor() const
{
    // A pacing file without a start velocity would divide by 0.
    const float start = Settings::START_VELOCITY != 0.0f ? Settings::START_VELOCITY : 1.0f;
    const float velocity = game_work.pLevel ? game_work.pLevel->Velocity() : start;
    const float scalar = game_work.pPlayer ? game_work.pPlayer->GetWeaponInfo()->TOVLO_VELOCITY_SCALAR : 0.0f;
    // Example: start 5, current velocity 10 and scalar 0.5 give (5 × 0.5 + 5) / 5 = 1.5; without a
    // player the scalar is 0 and the factor is 1.
    return ((velocity - start) * scalar + start) / start;
}

float Missile::Amplitude() const
{
    return dud ? 6.0f : (MissilePerk(PerkSystemManager::PERK_SLOW_MISSILES) ? 1.5f : 2.0f);
}

float Missile::GetMissileYPos() const
{
    // Only the drawn and colliding height wobbles; m_position.y itself stays on the chased line.
    return m_position.y + std::sin(wobblePhase * MISSILE_DEG) * Amplitude();
}

float Missile::GetMissileSpeed() const
{
    return LevelPacingSystem::GetInstance()->GetMissileSpeed(pacingSet) * SpeedFactor() * -60.0f * WorldFactor() *
           Step();
}

float Missile::GetCurrentWorldSpeed() const
{
    if (state != STATE_FLIGHT)
        return 0.0f;
    Level* level = game_work.pLevel;
    // Per-second speeds: the flight rate without Step plus the level's scroll rate, returned as
    // the size of their sum.
    const float flight = LevelPacingSystem::GetInstance()->GetMissileSpeed(pacingSet) * SpeedFactor() * -60.0f *
                         WorldFactor();
    const float scroll = level ? (level->LevelSpeedModifiers() + Settings::CURRENT_LEVEL_VELOCITY) *
                                     level->VelocityModifier()
                               : Settings::CURRENT_LEVEL_VELOCITY;
    return std::fabs(flight + scroll);
}

void Missile::Init(ActorTemplate*)
{
    state = STATE_WARNING;
    m_onScreen = true;
    // Starting with closeCallDone set means no close call is reported until the missile has first
    // been inside the band.
    closeCallDone = true;
    canHit = true;
    stateTimer = 0.0f;
    animTimer = 0.0f;
    m_position = _Vector2<float>(game_work.screenSize.x / 2.0f - 32.0f,
                                 game_work.pPlayer ? game_work.pPlayer->GetPosition().y : 0.0f);
    // A random start phase of 0 to 359 degrees, so missiles launched together do not wobble in
    // step.
    wobblePhase = static_cast<float>(MathHelper::mt.genrand_int31() % 360);
    pacingSet = LevelPacingSystem::GetInstance()->GetCurrentManager();
    // The trial is made only while the gadget is in use and this is not the run's first.
    const bool gadget = MissilePerk(PerkSystemManager::PERK_DUD_MISSILES);
    // The probability is consulted only when the gadget is on and no dud is forced, and riding a
    // vehicle always prevents a dud; the force flag is cleared either way, so it covers one
    // missile.
    dud = gadget && (game_work.forceDudMissile || s_dudProbability.GetValue()) && !MissilePlayerRiding();
    game_work.forceDudMissile = 0;
    driftSpeed = 0.0f;
}

void Missile::StopTrail()
{
    if (trailEmitter)
        PSPParticleManager::GetInstance()->ClearEmitter(trailEmitter, true);
    trailEmitter = nullptr;
}

void Missile::Destroy()
{
    StopTrail();
}

void Missile::Explode()
{
    state = STATE_EXPLODING;
    // Flight x is screen-relative; subtracting the scroll turns it into a level position, which
    // the explosion draws with the level's offsets added, so it stays put on screen this frame and
    // then scrolls with the level.
    m_position.x -= MissileOffset().x;
    animTimer = 0.0f;
    canHit = false;
    StopTrail();
    MissilePlay(MISSILE_SFX_BOOM);
}

// Unlike Explode it leaves canHit alone, plays the dud sound for duds and sets driftSpeed, so the
// explosion keeps moving the way the missile flew and slows by friction in Update.
void Missile::PowerupDestroy()
{
    state = STATE_EXPLODING;
    m_position.x -= MissileOffset().x;
    animTimer = 0.0f;
    StopTrail();
    MissilePlay(dud ? MISSILE_SFX_DUD_BOOM : MISSILE_SFX_BOOM);
    driftSpeed = LevelPacingSystem::GetInstance()->GetMissileSpeed(pacingSet) * SpeedFactor() * 60.0f;
}

void Missile::Kill()
{
    if (state == STATE_FLIGHT)
        Explode();
    else
        m_killed = true;
}

void Missile::CollisionResponse(Game&, Actor* other)
{
    // Any actor hitting a missile that is not already exploding ends it through Kill, so a warning
    // or alert is simply removed.
    if (state == STATE_EXPLODING || !other)
        return;
    Kill();
}

void Missile::Update(Game& game)
{
    const float step = Step();
    const float dt = game_work.frameTime;
    // stateTimer runs on the scaled step, so boosts shorten the 2 s warning and the 0.5 s alert,
    // while animTimer runs on the plain frame time.
    stateTimer += step;
    animTimer += dt;
    switch (state)
    {
    case STATE_WARNING:
        UpdateWarning(game, step);
        break;
    case STATE_ALERT:
        if (game_work.rewinding)
            m_killed = true;
        else if (stateTimer >= 0.5f)
        {
            stateTimer = 0.0f;
            state = STATE_FLIGHT;
            const float W = game_work.screenSize.x;
            // Flight starts beyond the right edge: a 480 wide screen and a 128 wide sheet give 240
            // + 64 + 120 = 424.
            m_position.x = W / 2.0f + MissileWidth(pTexture) / 2.0f + W / 4.0f;
            MissilePlay(dud ? MISSILE_SFX_DUD_LAUNCH : MISSILE_SFX_LAUNCH);
        }
        break;
    case STATE_FLIGHT:
        UpdateFlight(game, step);
        break;
    case STATE_EXPLODING:
        // The explosion plays on while the frame time is 0.
        if (dt == 0.0f)
            animTimer += 1.0f / 60.0f;
        // 0.5 s is the eight 0.0625 s frames Draw shows for the explosion.
        if (animTimer >= 0.5f)
        {
            m_onScreen = false;
            m_killed = true;
        }
        m_position.x -= driftSpeed * dt;
        driftSpeed *= GetFrictionValue(0.8f, dt);
        break;
    default:
        break;
    }
}

void Missile::UpdateWarning(Game&, float step)
{
    if (game_work.rewinding || MissilePlayerDead())
    {
        m_killed = true;
        return;
    }
    // Follows the player's height at up to the chase speed per 1/60 s, never past it.
    const float dy = game_work.pPlayer->GetPosition().y - m_position.y;
    const float chase = LevelPacingSystem::GetInstance()->GetChaseSpeed(pacingSet);
    // The speed per second is 60 times the smaller of the chase speed and the gap, so at a 1/60 s
    // step the missile moves at most the chase speed and lands exactly on the player's height once
    // closer: chase 2 with gap 10 moves it 2, gap 1 moves it 1.
    const float v = chase > std::fabs(dy) ? std::fabs(dy) * 60.0f : chase * 60.0f;
    const float sign = dy > 0.0f ? 1.0f : (dy < 0.0f ? -1.0f : 0.0f);
    m_position.y += sign * v * step;
    if (stateTimer >= 2.0f)
    {
        stateTimer = 0.0f;
        state = STATE_ALERT;
        Ombrel::OmbrelSound* alert = MissilePlay(MISSILE_SFX_ALERT);
        if (alert && MissilePerk(PerkSystemManager::PERK_SLOW_MISSILES))
            alert->SetPitch(-0.3f);
    }
    // Warnings keep 32 apart: a warning pushes another away and gives way to the others.
    ActorManager* actors = ActorManager::Instance();
    List<Actor*>::Iterator it;
    for (long n = 0; Actor* actor = actors->GetActor(MISSILE_TYPE, n, &it); ++n)
    {
        Missile* other = static_cast<Missile*>(actor);
        if (other == this || other->state == STATE_FLIGHT)
            continue;
        float d = other->m_position.y - m_position.y;
        if (std::fabs(d) > 32.0f)
            continue;
        // Two warnings at exactly the same height would never separate without a forced direction.
        if (d == 0.0f)
            d = 1.0f;
        // push is the overlap, signed to point away from this missile's side: d 10 gives -22, so a
        // warning other moves 11 further away along y, while an alert other stays and this missile
        // moves 11 the other way. Each pair is met from both sides every frame.
        const float push = d > 0.0f ? -(32.0f - d) : d + 32.0f;
        if (other->state == STATE_WARNING)
            other->m_position.y -= push / 2.0f;
        else
            m_position.y += push / 2.0f;
    }
}

bool Missile::DudDetonation(Game& game)
{
    const float W = game_work.screenSize.x;
    const float px = game_work.pPlayer ? game_work.pPlayer->GetPosition().x : 0.0f;
    // Detonates between 50 units and a quarter screen ahead of the player: on a 480 wide screen
    // with the player at -100, for x strictly between -50 and 20.
    if (m_position.x < px + W * 0.25f && m_position.x > px + 50.0f)
    {
        if (CloseCallWithPlayerDudMissile())
            game_work.pPlayer->CloseCall(game, this);
        game_work.forceDudMissile = 0;
        PowerupDestroy();
        StatisticsManager::GetInstance()->IncrementValue(StatisticsManager::STATISTICS_TYPE_GADGETS_MISSILES, 1);
        return true;
    }
    ActorManager* actors = ActorManager::Instance();
    const _Vector2<float> offset = MissileOffset();
    List<Actor*>::Iterator it;
    // An on-screen flying pig in the same window ahead and within 80 units vertically also sets it
    // off; only the first such pig counts.
    for (long n = 0; Actor* pig = actors->GetActor(MISSILE_PIG, n, &it); ++n)
    {
        const _Vector2<float> p = pig->GetPosition() + offset;
        if (pig->IsOnScreen() && m_position.x < p.x + W / 4.0f && m_position.x > p.x + 50.0f &&
            std::fabs(m_position.y - p.y) < 80.0f)
        {
            game_work.forceDudMissile = 0;
            PowerupDestroy();
            StatisticsManager::GetInstance()->IncrementValue(StatisticsManager::STATISTICS_TYPE_GADGETS_MISSILES, 1);
            break;
        }
    }
    // True only after a detonation, which tells UpdateFlight to skip the rest of the frame.
    return state == STATE_EXPLODING;
}

void Missile::UpdateFlight(Game& game, float step)
{
    if (game_work.rewinding)
    {
        PowerupDestroy();
        return;
    }
    const bool slow = MissilePerk(PerkSystemManager::PERK_SLOW_MISSILES);
    // At a 1/60 s step the phase gains about 25.7 degrees, a full wobble in 14 frames; the slow
    // perk cuts that to 40 %.
    wobblePhase += SpeedFactor() * 1542.857f * step * (slow ? 0.4f : 1.0f);
    if (!trailEmitter)
    {
        // The trail is chosen by effect name and created once that effect exists.
        const u32 trail = StringHash(dud ? "dud_missile_Trail" : (slow ? "slow_missile_Trail" : "missile_Trail"));
        PSPParticleManager* particles = PSPParticleManager::GetInstance();
        if (particles->EmitterExists(trail))
            trailEmitter = particles->AddEmitter(trail, &trailEmitter, nullptr);
    }
    if (trailEmitter)
        trailEmitter->m_position = _Vector2<float>(m_position.x + 32.0f - MissileOffset().x,
                                                   m_position.y + 2.0f * std::sin(wobblePhase * MISSILE_DEG) * Amplitude());
    // The dud rule is checked every frame, so losing the perk or mounting a vehicle mid-flight
    // lets a dud fly on like a normal missile at its slower speed.
    if (dud && MissilePerk(PerkSystemManager::PERK_DUD_MISSILES) && !MissilePlayerRiding() && DudDetonation(game))
        return;
    m_position.x += LevelPacingSystem::GetInstance()->GetMissileSpeed(pacingSet) * SpeedFactor() * -60.0f *
                    WorldFactor() * step;
    CollideWithWorkers(game);
    CollideWithPigs(game);
    // Stops if the collisions above moved the missile out of flight.
    if (state != STATE_FLIGHT)
        return;
    Player* player = game_work.pPlayer;
    Level* level = game_work.pLevel;
    // While the player is dead or boosting nothing hurts, but a pending close call is settled
    // below.
    const bool boosting = level && level->IsPlayerBoosting();
    if (player && !player->IsDead() && !boosting)
    {
        if (canHit && CollidingWithPlayer(game))
        {
            player->HurtPlayer(game, this);
            Explode();
        }
        if (canHit)
        {
            // A close call is armed while the missile is inside the band and reported once it has
            // left, so one pass gives one call; a hit clears canHit first and skips it.
            if (CloseCallWithPlayer(game))
                closeCallDone = false;
            else if (!closeCallDone)
            {
                player->CloseCall(game, this);
                closeCallDone = true;
            }
        }
    }
    else if (player && !closeCallDone)
    {
        // Dead or boosting with a close call pending: it counts at once.
        player->CloseCall(game, this);
        closeCallDone = true;
    }
    // Leaves once a quarter of the sheet's width past the left edge, and only missiles leaving
    // this way count as passed.
    if (state == STATE_FLIGHT && m_position.x < -(game_work.screenSize.x / 2.0f + MissileWidth(pTexture) / 4.0f))
    {
        m_onScreen = false;
        m_killed = true;
        ++game_work.runStats.missilesPassed;
    }
}

void Missile::MissileBox(long widthPerSecond)
{
    const float X = m_position.x + 12.0f, Y = GetMissileYPos();
    const long left = static_cast<long>(X - 3.0f);
    const long bottom = static_cast<long>(Y + 16.0f);
    // A 32 high box around the wobbling height starting 9 right of the position; its width is one
    // frame of travel at widthPerSecond, 12 at 720 and 1/60 s, and 0 when the frame time is 0.
    m_rect.Set(bottom - 32, left, bottom, left + static_cast<long>(game_work.frameTime * widthPerSecond));
}

bool Missile::CollidingWithPlayer(Game&)
{
    if (MissilePlayerDead())
        return false;
    GameRect rect;
    game_work.pPlayer->SetupPlayerRectangle(&rect, this, false);
    // The box grows with the frame time: it covers the flight of one update.
    MissileBox(720);
    return rect.Intersect(m_rect);
}

bool Missile::CloseCallWithPlayer(Game&)
{
    if (MissilePlayerDead() || !MissionManager::GetInstance()->IsCloseCallActive(5))
        return false;
    GameRect rect;
    game_work.pPlayer->SetupPlayerRectangle(&rect, this, false);
    const GameRect band = MissileCloseCallBand(rect);
    MissileBox(360);
    return band.Intersect(m_rect);
}

bool Missile::CloseCallWithPlayerDudMissile()
{
    if (MissilePlayerDead() || !MissionManager::GetInstance()->IsCloseCallActive(5))
        return false;
    GameRect rect;
    game_work.pPlayer->SetupPlayerRectangle(&rect, this, false);
    const GameRect band = MissileCloseCallBand(rect);
    // Heights only: both spans take the missile's x.
    MissileBox(360);
    // Taking the missile's own left and right makes only the vertical overlap count.
    const GameRect heights(band.GetTop(), m_rect.GetLeft(), band.GetBottom(), m_rect.GetRight());
    return heights.Intersect(m_rect);
}

void Missile::WorkerBox()
{
    const float W = game_work.screenSize.x, H = game_work.screenSize.y;
    const float X = m_position.x + 12.0f, Y = GetMissileYPos();
    // Shifted by half the screen in both axes, unlike MissileBox; 6 high and, at 1/60 s, 6 wide.
    const long left = static_cast<long>(X - 3.0f + W / 2.0f);
    const long bottom = static_cast<long>(Y + 3.0f + H / 2.0f);
    m_rect.Set(bottom - 6, left, bottom, static_cast<long>(left + game_work.frameTime * 360.0f));
}

void Missile::CollideWithWorkers(Game& game)
{
    const bool weeds = MissilePerk(PerkSystemManager::PERK_NO_SCIENTISTS);
    // Without the tumbleweed perk only missiles at a height of -80 or less test for scientists.
    if (m_position.y > -80.0f && !weeds)
        return;
    WorkerBox();
    HitFirst(game, weeds ? MISSILE_TUMBLEWEED : MISSILE_SCIENTIST);
}

void Missile::HitFirst(Game& game, long type)
{
    ActorManager* actors = ActorManager::Instance();
    List<Actor*>::Iterator it;
    // Only the first on-screen actor that collides gets the response, once per frame.
    for (long n = 0; Actor* candidate = actors->GetActor(type, n, &it); ++n)
        if (candidate->IsOnScreen() && candidate->IsColliding(game, &m_rect))
        {
            candidate->CollisionResponse(game, this);
            return;
        }
}

void Missile::CollideWithPigs(Game& game)
{
    if (!MissilePerk(PerkSystemManager::PERK_FLYING_PIG))
        return;
    WorkerBox();
    HitFirst(game, MISSILE_PIG);
}

void Missile::Draw(Game&)
{
    Batch* batch = game_work.pBatch;
    if (!m_onScreen || !batch)
        return;
    // Four frames, each a quarter of the sheet wide, change every 1/15 s; the v ranges below pick
    // the effect texture's rows: 0 to 0.25 exhaust, 0.5 to 0.75 warning, 0.75 to 1 alert.
    const int frame = static_cast<int>(animTimer / 0.06666667f) % 4;
    const float u0 = frame / 4.0f, u1 = u0 + 0.25f;
    const float oy = MissileOffset().y;
    const float effW = MissileWidth(pEffectTexture), effH = MissileHeight(pEffectTexture);
    switch (state)
    {
    case STATE_WARNING:
        batch->Add(MISSILE_LAYER, pEffectTexture, _Vector2<float>(m_position.x, m_position.y + oy), Colour::White,
                   effW / 4.0f, effH / 4.0f, u0, u1, 0.5f, 0.75f, 0.0f);
        break;
    case STATE_ALERT:
    {
        // Three times its size at first, its own size after 0.06 s.
        const _Vector2<float> shake = offsets[static_cast<int>(stateTimer / 0.5f * 10.0f) % 10];
        // Halfway through, at 0.03 s, the extra scale is 1 and the effect is twice its size.
        const float grow = 2.0f - 2.0f * stateTimer / 0.06f;
        const float scale = grow > 0.0f ? grow : 0.0f;
        batch->Add(MISSILE_LAYER, pEffectTexture, _Vector2<float>(m_position.x, m_position.y + oy) + shake,
                   Colour::White, effW / 4.0f * (1.0f + scale), effH / 4.0f * (1.0f + scale), u0, u1, 0.75f, 1.0f,
                   0.0f);
        break;
    }
    case STATE_FLIGHT:
    {
        const _Vector2<float> base(m_position.x, GetMissileYPos() + oy);
        // Tilt swings up to 5 degrees either way, 18 for a dud, a quarter cycle behind the
        // height's sine.
        const float tilt = -std::cos(wobblePhase * MISSILE_DEG) * (dud ? 18.0f : 5.0f);
        const _Vector2<float> dir(std::sin((tilt + 90.0f) * MISSILE_DEG), -std::cos((tilt + 90.0f) * MISSILE_DEG));
        const bool slow = MissilePerk(PerkSystemManager::PERK_SLOW_MISSILES);
        Ombrel::Texture2DPtr& body = slow ? pCruisyTexture : pTexture;
        batch->Add(MISSILE_LAYER, body, base, Colour::White, MissileWidth(body) / 4.0f, MissileHeight(body), u0, u1,
                   0.0f, 1.0f, tilt);
        const float size = slow ? 0.7f : 1.0f;
        // At tilt 0 dir is (1, 0), so the exhaust sits an eighth of the effect texture's width
        // along +x, behind the leftward flight, and 3 further left for the slow body.
        const _Vector2<float> exhaust = base + dir * (effW / 8.0f) + _Vector2<float>(slow ? -3.0f : 0.0f, 0.0f);
        batch->Add(MISSILE_LAYER, pEffectTexture, exhaust, Colour::White, size * effW / 4.0f, size * effH / 4.0f, u0,
                   u1, 0.0f, 0.25f, tilt);
        break;
    }
    case STATE_EXPLODING:
    {
        const int frame8 = std::min(std::max(static_cast<int>(animTimer / 0.0625f), 0), 7);
        const _Vector2<float> all = game_work.pLevel ? game_work.pLevel->GetAllOffsets() : _Vector2<float>(0.0f, 0.0f);
        batch->Add(MISSILE_LAYER, pExplosion, m_position + all, Colour::White, MissileWidth(pExplosion) / 8.0f,
                   MissileHeight(pExplosion), frame8 / 8.0f, frame8 / 8.0f + 0.125f, 0.0f, 1.0f, 180.0f);
        break;
    }
    default:
        break;
    }
}

void Missile::GetHUDRect(Ombrel::OmbrelRectangleT<float>& rect)
{
    if (!pCruisyTexture)
        return;
    const float w = MissileWidth(pCruisyTexture) / 4.0f, h = MissileHeight(pCruisyTexture);
    _Vector2<float> p = m_position;
    // During the alert x still holds the warning's position, so the rect is pinned just past the
    // right edge.
    if (state == STATE_ALERT)
        p.x = game_work.screenSize.x / 2.0f + w;
    p.y = GetMissileYPos() + MissileOffset().y;
    const _Vector2<float> e(w / 2.0f + 6.0f, h / 2.0f + 3.0f);
    // The half-extents pad the frame by 6 and 3: a 32 by 16 frame gives 22 by 11.
    rect.Set(p.x - e.x, p.y + e.y, p.x + e.x, p.y - e.y);
}

// The MISSILE_SAVE_INFO layout; bytes 15 and 29 to 31 are padding.
std::vector<ActorRecordField> Missile::RecordFields()
{
    // LoadState checks byte 12 before unpacking, so state must stay at that offset.
    return {RecordField(0, m_position.x),
            RecordField(4, m_position.y),
            RecordField(8, wobblePhase),
            RecordField(12, state),
            RecordFlag(13, canHit),
            RecordFlag(14, closeCallDone),
            RecordField(16, stateTimer),
            RecordField(20, animTimer),
            RecordField(24, pacingSet),
            RecordFlag(28, dud)};
}

bool Missile::SaveState(Ombrel::File* file)
{
    // Zero-filled first so the padding bytes are written as 0.
    u8 record[RECORD_SIZE] = {};
    PackRecord(record, RecordFields());
    return file && file->Write(record, RECORD_SIZE);
}

bool Missile::LoadState(Ombrel::File* file)
{
    u8 record[RECORD_SIZE];
    if (!file || !file->Read(record, RECORD_SIZE))
        return false;
    // No update would ever end a missile in another state.
    if (record[12] > STATE_EXPLODING)
        return false;
    // Fields change only after the read and the state check pass; the trail emitter is not saved
    // and comes back through UpdateFlight.
    UnpackRecord(record, RecordFields());
    return true;
}
