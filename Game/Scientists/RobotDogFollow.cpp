// The dog on foot in a run: following, chasing, sniffing, settling beside a dead character,
// leaping, pouncing and the farewell run out of the title room.
#include "Game/Scientists/RobotDog.h"

#include <cmath>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Scientists/Worker.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Vehicles/Vehicle.h"

namespace
{
    // Zero stays zero, so a still velocity gives no push and no tilt.
    float FollowSign(float v)
    {
        return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
    }

    float FollowClampSpeed(float v)
    {
        // Every on-foot speed of the dog is held within 150 units a second either way.
        return v <= -150.0f ? -150.0f : (v >= 150.0f ? 150.0f : v);
    }

    // The level's own speed term: its speed, or how far past the end speed it runs.
    float FollowLevelSpeed()
    {
        // When the level runs no faster than its end speed, this is the level speed itself; past
        // it, it is the negative excess. With an end speed of 10, a level at 8 gives 8 and a level
        // at 12 gives -2.
        const float t = Settings::END_VELOCITY - Settings::CURRENT_LEVEL_VELOCITY;
        return t >= 0.0f ? Settings::CURRENT_LEVEL_VELOCITY : t;
    }

    float FollowVehicleSpeed()
    {
        return game_work.pLevel ? game_work.pLevel->GetVehicleSpeedValue() : 0.0f;
    }

    // Only a vehicle that holds the level back carries the dog along.
    float FollowVehicleSpeedBelowZero()
    {
        const float v = FollowVehicleSpeed();
        return v < 0.0f ? v : 0.0f;
    }

    // A chance of p per cent.
    bool FollowChance(float p)
    {
        // genrand_real1 gives a value from 0 to 1, so FollowChance(0.08f) passes about once in
        // 1250 tries.
        return static_cast<float>(mt.genrand_real1() * 100.0) <= p;
    }

    bool FollowPlaying(SpriteFile& sprite, const char* name)
    {
        return sprite.IsPlayingAnim(Ombrel::AsciiString(name));
    }

    void FollowPlay(SpriteFile& sprite, const char* name, unsigned char frame = 0)
    {
        sprite.PlayAnim(Ombrel::AsciiString(name), frame);
    }

    bool FollowPlayerDead()
    {
        return game_work.pPlayer && game_work.pPlayer->IsDead();
    }
}

float RobotDog::PlayerX() const
{
    // Without a player, the dog measures from x 0.
    return game_work.pPlayer ? game_work.pPlayer->GetPosition().x : 0.0f;
}

void RobotDog::ScreenClamp()
{
    // The bounds lie 64 units past each screen edge, taken back into level space by the horizontal
    // offset. A 480-wide screen at offset 0 allows -304 to 304.
    const float w = game_work.screenSize.x;
    const float ox = game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f;
    const float low = -w / 2.0f - 64.0f - ox;
    const float high = w / 2.0f + 64.0f - ox;
    if (m_position.x <= low)
        m_position.x = low;
    else if (m_position.x >= high)
        m_position.x = high;
}

void RobotDog::ChaseStep(float d)
{
    // Speeds up by 30 toward the target on each call. Once the gap is no more than a sixtieth of
    // that stepped speed, the speed becomes the gap itself. At speed 100 and a gap of 1, 130/60 is
    // above 1, so the speed becomes 1.
    const float stepped = m_velocity.x + 30.0f * FollowSign(d);
    m_velocity.x = std::fabs(d) > std::fabs(stepped) / 60.0f ? stepped : d;
    m_velocity.x = FollowClampSpeed(m_velocity.x);
}

void RobotDog::UpdateFollowVelocity()
{
    // Steers toward the target, held within the follow range, and compares the gap with the full
    // stepped speed: from rest with a gap of 50, the speed goes 30, then 50. Here the dog moves
    // only by the level and vehicle carry; the caller applies the velocity.
    float t = m_targetPos.x;
    if (t <= m_followMinX)
        t = m_followMinX;
    else if (t >= m_followMaxX)
        t = m_followMaxX;
    const float d = t - ScreenX();
    const float stepped = m_velocity.x + 30.0f * FollowSign(d);
    m_velocity.x = std::fabs(d) > std::fabs(stepped) ? stepped : d;
    m_velocity.x = FollowClampSpeed(m_velocity.x);
    m_position.x += (FollowVehicleSpeed() + FollowLevelSpeed()) * game_work.frameTime;
}

void RobotDog::EaseFloor()
{
    // Closes an eighth of the gap to the -128 floor on each call and snaps once within a unit, so
    // the floor reaches exactly -128. From -97, the next value is -100.875.
    const float e = -128.0f - m_groundY;
    if (std::fabs(e) > 1.0f)
        m_groundY += e * 0.125f;
    else
        m_groundY += e;
}

float RobotDog::RunBob(float& phi, bool& stride)
{
    phi = 0.0f;
    stride = false;
    // The stride spans frames 1 to count-2. With 10 frames, halfway through frame 5 gives (4/8 +
    // 0.5/8) x 360 = 202.5 degrees. Frame 0 counts as 0 degrees. The bob is 0 at either end and 4
    // at 180 degrees, and the tilt swings up to 6 degrees either way.
    const int f = m_sprite.GetFrameIdx();
    const float m = static_cast<float>(m_sprite.GetFrameCount()) - 2.0f;
    // A run of two frames or fewer has no stride to divide: no bob, no completed stride.
    if (m <= 0.0f)
        return 0.0f;
    if (f > 0)
    {
        const float p = m_sprite.GetAnimationFramePercentage();
        phi = (static_cast<float>(f - 1 > 0 ? f - 1 : 0) / m + p / m) * 360.0f;
        phi = phi < 0.0f ? 0.0f : (phi > 360.0f ? 360.0f : phi);
    }
    // Only a phase clamped to a full 360 degrees marks a finished stride.
    stride = phi >= 360.0f;
    const float radians = MathHelper::DegreesToRads(phi);
    m_targetRotation = 6.0f * std::sin(radians);
    return 2.0f - 2.0f * std::cos(radians);
}

bool RobotDog::LandingArc(float tiltScale, bool boost)
{
    // Gravity is 720 units per second squared. Unboosted, the tilt follows the vertical speed,
    // scaled by tiltScale, plus 5: 390 rising at scale 1 gives 35 degrees.
    const float dt = game_work.frameTime;
    m_velocity.y += -720.0f * dt;
    m_position = m_position + m_velocity * dt;
    m_targetRotation =
        boost ? 35.0f : 30.0f * FollowSign(m_velocity.y) * (std::fabs(m_velocity.y) / 390.0f) * tiltScale + 5.0f;
    // Landing snaps the dog to the floor and drops any backward lean. It also sets a one-second
    // cooldown that keeps UpdateCoinLogic from starting another leap.
    if (m_position.y > m_groundY)
        return false;
    m_targetRotation = 0.0f;
    if (m_rotation < 0.0f)
        m_rotation = 0.0f;
    FollowPlay(m_sprite, "land");
    m_nextState = STATE_FOLLOW;
    m_position.y = m_groundY;
    m_velocity.y = 0.0f;
    m_jumpCooldown = 1.0f;
    return true;
}

float RobotDog::JumpLaunchSpeed(float targetY)
{
    // Uses the same reach factor as the pickup scan. A pickup at y -88 gives 0.5 and (0.375 +
    // 0.25) x 390 = 243.75. At y -48 or higher the speed is the full 390; at -128 or lower it is
    // 97.5.
    const float h = ((targetY > -128.0f ? targetY : -128.0f) + 128.0f) / 80.0f;
    return h < 1.0f ? (0.75f * h + 0.25f) * 390.0f : 390.0f;
}

void RobotDog::Follow_Enter()
{
    // Faces right and holds 64 behind the player until Follow_Update widens the range. Clearing
    // m_teleportJump restores full tilt for later leaps, and a running or landing animation
    // already playing is left to finish.
    m_scale.x = std::fabs(m_scale.x);
    m_followMinX = -game_work.screenSize.x / 2.0f;
    m_followMaxX = PlayerX() - 64.0f;
    m_teleportJump = false;
    if (!FollowPlaying(m_sprite, "run") && !FollowPlaying(m_sprite, "land"))
        FollowPlay(m_sprite, "run");
}

void RobotDog::Follow_Update()
{
    const float dt = game_work.frameTime;
    const float w = game_work.screenSize.x;
    const float px = PlayerX();
    if (!m_sprite.IsAnimating())
        FollowPlay(m_sprite, "run");
    // A dead player sends the dog to sniff if it is ahead of them, and otherwise to settle beside
    // them.
    if (FollowPlayerDead())
    {
        m_nextState = ScreenX() > px ? STATE_SNIFF : STATE_PLAYER_DEAD;
        return;
    }
    bool upside = !(m_scale.y > 0.0f);
    const float sx = ScreenX();
    // On the hog or dragon the dog neither roams nor hunts pickups. After the boarding delay it
    // holds 64 behind the player and boards once it is between 128 behind and 32 ahead. The dragon
    // also needs its pet position's y below 0.
    if (m_vehicleHash == sHogHash || m_vehicleHash == sDragonHash)
    {
        upside = true;
        if (m_boardDelay <= 0.0f)
        {
            m_followMinX = m_followMaxX = px - 64.0f;
            Vehicle* vehicle = game_work.pPlayer ? game_work.pPlayer->GetVehicle() : nullptr;
            const bool may = m_vehicleHash == sHogHash || (vehicle && vehicle->GetPetPosition().y < 0.0f);
            if (may && -128.0f < sx - px && sx - px < 32.0f)
            {
                m_nextState = STATE_RIDE_VEHICLE_LERP;
                return;
            }
        }
        else
            m_boardDelay -= dt;
    }
    if (m_vehicleHash == sMechHash)
        UpdateRocketBooster(false);
    // Past 65 of distance run, the dog may roam the screen and look for pickups, leaps and
    // scientists.
    const bool far = game_work.pLevel && game_work.pLevel->GetDistanceRan() > 65;

    EaseFloor();
    // The floor is mirrored by gravity's sign: -128 under negative gravity, +128 under positive
    // and 0 with none. g flips the bob and tilt so the dog bounces away from that floor; with no
    // gravity there is no bob.
    m_position.y = std::fabs(m_groundY) * FollowSign(m_gravity);
    const float g = m_gravity < 0.0f ? 1.0f : (m_gravity > 0.0f ? -1.0f : 0.0f);
    float phi;
    bool stride;
    m_position.y += RunBob(phi, stride) * g;
    m_targetRotation *= g;
    // The draw priority changes only once EaseFloor has snapped the floor to exactly -128.
    if (m_groundY == -128.0f)
        m_sprite.SetDrawPriority(13);

    // Upright and before the distance mark, the dog keeps 64 behind the player. After the mark,
    // and on the gravity suit even upside down, it may range from 192 in from the left edge to 64
    // short of the right.
    if (!upside)
    {
        if (far)
        {
            m_followMinX = -w / 2.0f + 192.0f;
            m_followMaxX = w / 2.0f - 64.0f;
        }
        else
            m_followMinX = m_followMaxX = px - 64.0f;
    }
    else if (m_vehicleHash == sGravityHash)
    {
        m_followMinX = -w / 2.0f + 192.0f;
        m_followMaxX = w / 2.0f - 64.0f;
    }

    // Choices come once per completed stride. A leap at a pickup wins and skips this frame's
    // movement. Otherwise the order is: a 0.08 per cent pounce with the no-scientists perk; a 65
    // per cent sniff within the 150 units left of the right edge, except on the mech or teleporter
    // or with the fin; then a possible chase.
    if (far && stride && !upside)
    {
        UpdateCoinLogic();
        if (m_nextState != STATE_FOLLOW)
            return;
        const bool noScientists =
            PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_NO_SCIENTISTS);
        if (noScientists && FollowChance(0.08f))
            m_nextState = STATE_POUNCE;
        else if (m_vehicleHash != sMechHash && m_vehicleHash != sTeleporterHash && !m_hasFin &&
                 w / 2.0f - 150.0f <= sx && sx <= w / 2.0f && FollowChance(65.0f))
            m_nextState = STATE_SNIFF;
        else if (ShouldChaseWorker())
            m_nextState = STATE_CHASE;
    }

    UpdateFollowVelocity();
    // The velocity is applied after the carry that UpdateFollowVelocity added, and the clamp comes
    // last.
    m_position = m_position + m_velocity * dt;
    ScreenClamp();
}

_Vector2<float> RobotDog::GetDesiredXPosition()
{
    // Normally 64 behind the player on the floor. When the player is left of the follow range, it
    // is a point swaying 0 to 96 units right of the range's low end with m_frameAngle.
    _Vector2<float> r = game_work.pPlayer ? game_work.pPlayer->GetPosition() : _Vector2<float>(0.0f, 0.0f);
    if (m_followMinX > r.x)
        r.x = m_followMinX + 48.0f + 48.0f * std::sin(MathHelper::DegreesToRads(m_frameAngle));
    else
        r.x -= 64.0f;
    r.y = m_groundY;
    return r;
}

void RobotDog::Chase_Enter()
{
    if (!FollowPlaying(m_sprite, "run"))
        FollowPlay(m_sprite, "run");
    m_velocity.y = 0.0f;
    Bark();
}

void RobotDog::Chase_Update()
{
    // The target may be destroyed between frames, so the actor manager checks it before use.
    if (!m_chaseTarget || !ActorManager::Instance()->IsValidActor(m_chaseTarget))
    {
        m_nextState = STATE_FOLLOW;
        return;
    }
    if (FollowPlayerDead())
    {
        m_nextState = ScreenX() > PlayerX() ? STATE_SNIFF : STATE_PLAYER_DEAD;
        return;
    }
    const float dt = game_work.frameTime;
    // The gap is measured from the raw position, not the screen one, and only a vehicle holding
    // the level back adds carry. A gap under 92, including a target already passed, ends the chase
    // in a pounce.
    const float d = m_chaseTarget->GetPosition().x - m_position.x;
    ChaseStep(d);
    m_position.x += (FollowVehicleSpeedBelowZero() + FollowLevelSpeed()) * dt;
    m_position = m_position + m_velocity * dt;
    ScreenClamp();
    if (d < 92.0f)
        m_nextState = STATE_POUNCE;
}

void RobotDog::Chase_Exit()
{
    m_chaseTarget = nullptr;
}

bool RobotDog::ShouldChaseWorker()
{
    // The target is cleared even when no chase follows. With no perk blocking and a 10 per cent
    // roll, the nearest on-screen scientist running right between 92 and 360 units ahead is taken.
    // The 92 matches the pounce distance, so a chase does not begin already in pounce range.
    m_chaseTarget = nullptr;
    if (PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_NO_SCIENTISTS) || !FollowChance(10.0f))
        return false;
    float nearest = 0.0f;
    ActorManager* actors = ActorManager::Instance();
    List<Actor*>::Iterator it;
    for (long n = 0; Actor* actor = actors->GetActor(12, n, &it); ++n)
    {
        Worker* worker = static_cast<Worker*>(actor);
        const float d = worker->GetPosition().x - m_position.x;
        if (d > 92.0f && d < 360.0f && worker->IsRunningRight() && worker->IsOnScreen() &&
            (!m_chaseTarget || d < nearest))
        {
            m_chaseTarget = worker;
            nearest = d;
        }
    }
    return m_chaseTarget != nullptr;
}

void RobotDog::Sniff_Enter()
{
    // The slide starts with the level and vehicle carry added to the dog's speed. m_stateTimer
    // later limits the look-back to 0.2 to 0.6 seconds once its animation has ended.
    m_velocity.x += FollowLevelSpeed() + FollowVehicleSpeedBelowZero();
    FollowPlay(m_sprite, "slide");
    m_stateTimer = static_cast<float>(0.2 + 0.4 * mt.genrand_real1());
    StartEmitter("dog_slide_dust");
}

void RobotDog::Sniff_Update()
{
    // Runs slide, slideEnd, lookBack, lookForward, then follow. ready means the player is alive
    // and either the dog is no more than 20 units ahead of the player or its look-back time is
    // spent. With a dead player, the dog looks forward once behind them and settles once 64
    // behind.
    const float dt = game_work.frameTime;
    m_velocity.x *= GetFrictionValue(0.95f, dt);
    m_position.x += m_velocity.x * dt;
    const float px = PlayerX();
    const float sx = ScreenX();
    const bool dead = FollowPlayerDead();
    const bool ready = (sx - px <= 20.0f || m_stateTimer <= 0.0f) && !dead;
    if (FollowPlaying(m_sprite, "lookBack"))
    {
        if (!m_sprite.IsAnimating())
            m_stateTimer -= dt;
        if (dead ? sx < px : ready)
            FollowPlay(m_sprite, "lookForward");
        return;
    }
    if (FollowPlaying(m_sprite, "lookForward"))
    {
        if (dead && sx - px <= -64.0f)
            m_nextState = STATE_PLAYER_DEAD;
        else if (ready && !m_sprite.IsAnimating())
            m_nextState = STATE_FOLLOW;
        ScreenClamp();
        return;
    }
    const float base =
        Settings::CURRENT_LEVEL_VELOCITY > Settings::START_VELOCITY ? Settings::CURRENT_LEVEL_VELOCITY : Settings::START_VELOCITY;
    // The slide ends when the speed falls to half of the larger of the current and start level
    // speeds plus the vehicle speed: a base of 200 with no vehicle gives 100.
    if (std::fabs(m_velocity.x) <= (base + FollowVehicleSpeed()) * 0.5f)
    {
        if (FollowPlaying(m_sprite, "slide"))
            FollowPlay(m_sprite, "slideEnd");
        else if (!m_sprite.IsAnimating())
            FollowPlay(m_sprite, "lookBack");
        ClearOwnEmitter();
    }
}

void RobotDog::PlayerDead_Enter()
{
    // The spot is 64 units on the dog's own side of the player, and the rotation is zeroed so the
    // dog stands level.
    m_targetPos = game_work.pPlayer ? game_work.pPlayer->GetPosition() : _Vector2<float>(0.0f, 0.0f);
    m_targetPos.x += m_targetPos.x > ScreenX() ? -64.0f : 64.0f;
    if (!FollowPlaying(m_sprite, "run"))
        FollowPlay(m_sprite, "run");
    m_velocity.y = 0.0f;
    m_targetRotation = 0.0f;
    m_rotation = 0.0f;
}

void RobotDog::PlayerDead_Update()
{
    if (!FollowPlayerDead())
    {
        m_nextState = STATE_FOLLOW;
        return;
    }
    const float dt = game_work.frameTime;
    const float px = PlayerX();
    m_targetPos = game_work.pPlayer->GetPosition();
    const float sx = ScreenX();
    m_targetPos.x += m_targetPos.x > sx ? -64.0f : 64.0f;
    const float d = m_targetPos.x - sx;
    // The dog stops only once the level has stopped and it is within 8 units. The run-or-walk
    // check plays one of the three endings once, facing the player, and then leaves it to play
    // out.
    if (Settings::CURRENT_LEVEL_VELOCITY <= 0.0f && std::fabs(d) <= 8.0f)
    {
        m_velocity.x = 0.0f;
        if (FollowPlaying(m_sprite, "run") || FollowPlaying(m_sprite, "walk"))
        {
            m_scale.x = px > sx ? std::fabs(m_scale.x) : -std::fabs(m_scale.x);
            m_targetRotation = m_rotation = 0.0f;
            static const char* const endings[3] = {"lookBackNoPant", "howl", "fallAsleep"};
            FollowPlay(m_sprite, endings[mt.genrand_int31() % 3]);
        }
    }
    else
    {
        // Facing follows the speed against the scrolling level, left when that is zero. The gait
        // is a run only while the level is faster than its start speed.
        const float u = m_velocity.x + Settings::CURRENT_LEVEL_VELOCITY;
        m_scale.x = u == 0.0f ? -std::fabs(m_scale.x) : FollowSign(u) * std::fabs(m_scale.x);
        const char* gait = Settings::CURRENT_LEVEL_VELOCITY > Settings::START_VELOCITY ? "run" : "walk";
        if (!FollowPlaying(m_sprite, gait))
            FollowPlay(m_sprite, gait);
        ChaseStep(d);
        m_position.x += (FollowVehicleSpeedBelowZero() + FollowLevelSpeed()) * dt;
        m_position = m_position + m_velocity * dt;
    }
    ScreenClamp();
    // Only the run animation sets the height from the floor and bob.
    if (FollowPlaying(m_sprite, "run"))
    {
        float phi;
        bool stride;
        m_position.y = m_groundY + RunBob(phi, stride);
    }
}

void RobotDog::Jump_Enter()
{
    // Arriving from a teleport, the dog falls with the speed it already had. Otherwise it launches
    // by the pickup's height and barks 60 per cent of the time.
    if (m_state == STATE_TELEPORT)
        FollowPlay(m_sprite, "jumpFall");
    else
    {
        m_velocity.y = JumpLaunchSpeed(m_targetPos.y);
        if (mt.genrand_real1() <= 0.6)
            Bark();
        FollowPlay(m_sprite, "jumpLaunch");
    }
    m_rocketBoostTimer = 0.0f;
    // The starting tilt uses LandingArc's formula, so the first frame of the leap does not snap.
    m_rotation = 30.0f * FollowSign(m_velocity.y) * std::fabs(m_velocity.y) / 390.0f + 5.0f;
    m_targetRotation = m_rotation;
    // On the mech, a pickup above -48 may arm a rocket boost of 0.5 to 1.5 seconds for the fall.
    if (m_vehicleHash == sMechHash && m_targetPos.y > -48.0f && MathHelper::RandomProbability() <= 40)
        m_rocketBoostTimer = static_cast<float>(MathHelper::RandomDoubleInRange(0.5, 1.5));
}

void RobotDog::Jump_Update()
{
    const float dt = game_work.frameTime;
    bool boost = false;
    if (m_vehicleHash == sMechHash)
    {
        // Rising toward a pickup more than 64 above, the rocket adds 450, leaving a net fall of
        // 270. Falling with boost time left, it adds 480, a net 240. The booster is switched off
        // on landing.
        if (m_velocity.y > 0.0f && m_targetPos.y > -48.0f && m_targetPos.y - m_position.y > 64.0f)
        {
            m_velocity.y += 450.0f * dt;
            boost = true;
        }
        else if (m_velocity.y <= 0.0f && m_rocketBoostTimer > 0.0f)
        {
            m_rocketBoostTimer -= dt;
            m_velocity.y += 480.0f * dt;
            boost = true;
        }
        UpdateRocketBooster(boost);
    }
    UpdateFollowVelocity();
    // A teleport leap tilts at a tenth of the usual angle.
    if (LandingArc(m_teleportJump ? 0.1f : 1.0f, boost))
        UpdateRocketBooster(false);
    ScreenClamp();
    JumpingCollideWithWorkers();
}

void RobotDog::Pounce_Enter()
{
    // From a chase the pop is 150 up, otherwise 240; forward it is 240 either way. A 240 pop
    // starts tilted about 23.5 degrees.
    m_velocity = _Vector2<float>(240.0f, m_state == STATE_CHASE ? 150.0f : 240.0f);
    FollowPlay(m_sprite, "jumpLaunch");
    m_rotation = 30.0f * FollowSign(m_velocity.y) * std::fabs(m_velocity.y) / 390.0f + 5.0f;
    m_targetRotation = m_rotation;
    if (mt.genrand_real1() <= 0.6)
        Bark();
}

void RobotDog::Pounce_Update()
{
    // There is no follow steering here: the forward 240 holds for the whole leap, plus the carry,
    // until LandingArc returns the dog to following.
    LandingArc(1.0f, false);
    m_position.x += (FollowVehicleSpeedBelowZero() + FollowLevelSpeed()) * game_work.frameTime;
    ScreenClamp();
    JumpingCollideWithWorkers();
}

void RobotDog::JumpingCollideWithWorkers()
{
    GameRect r;
    SetupPlayerRectangle(&r);
    // Into the space a scientist builds its own rectangle in.
    const long hw = static_cast<long>(game_work.screenSize.x / 2.0f);
    const long hh = static_cast<long>(game_work.screenSize.y / 2.0f);
    r.Set(r.GetTop() + hh, r.GetLeft() + hw, r.GetBottom() + hh, r.GetRight() + hw);
    Game& game = *Game::GetInstance();
    ActorManager* actors = ActorManager::Instance();
    List<Actor*>::Iterator it;
    // Each on-screen scientist that the leaping body overlaps gets the dog's collision response.
    for (long n = 0; Actor* actor = actors->GetActor(12, n, &it); ++n)
        if (actor->IsOnScreen() && actor->IsColliding(game, &r))
            actor->CollisionResponse(game, this);
}

void RobotDog::RunAway_Enter()
{
    // Starts at x -250 on a raised floor of -97, which EaseFloor then lowers, facing left. Both
    // follow bounds sit at the right screen edge, so the dog is pulled right.
    m_position.x = -250.0f;
    m_groundY = -97.0f;
    m_position.y = m_groundY;
    m_scale.x = -std::fabs(m_scale.x);
    m_followMinX = m_followMaxX = game_work.screenSize.x / 2.0f;
    FollowPlay(m_sprite, "standUpToRunAway");
}

void RobotDog::RunAway_Update()
{
    const bool running = FollowPlaying(m_sprite, "run");
    // The sequence is standUpToRunAway, a look back facing left, a look forward from frame 2
    // facing right, then run. go also holds whenever the run is not playing.
    const bool go = (FollowPlaying(m_sprite, "standUpToRunAway") && !m_sprite.IsAnimating()) || !running;
    if (go)
    {
        if (m_scale.x < 0.0f)
        {
            if (!FollowPlaying(m_sprite, "lookBackNoPant"))
                FollowPlay(m_sprite, "lookBackNoPant");
            else if (!m_sprite.IsAnimating())
            {
                m_scale.x = std::fabs(m_scale.x);
                FollowPlay(m_sprite, "lookForward", 2);
            }
        }
        else if (!m_sprite.IsAnimating())
            FollowPlay(m_sprite, "run");
    }
    // Nothing moves until the run begins.
    if (!FollowPlaying(m_sprite, "run"))
        return;
    EaseFloor();
    m_position.y = m_groundY;
    float phi;
    bool stride;
    m_position.y += RunBob(phi, stride);
    if (m_groundY == -128.0f)
        m_sprite.SetDrawPriority(14);
    UpdateFollowVelocity();
    m_position = m_position + m_velocity * game_work.frameTime;
    const float ox = game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f;
    // The dog is killed once it is 64 past the right edge. That is the bound ScreenClamp would
    // hold it at, and this state never calls it.
    if (m_position.x >= game_work.screenSize.x / 2.0f + 64.0f - ox)
        m_killed = true;
}
