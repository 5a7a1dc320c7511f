/*
 * Runs a scientist's behaviour as a state machine, one step per frame. Update calls a state's
 * Enter whenever state differs from the last entered one, then that state's Update, then refreshes
 * the behaviour row, visibility, removal and player contact. Handlers share velocity, targetSpeed,
 * groundY, rotation and several timers. Ease, Stand and Move apply motion, FallAndSpin and
 * SlideToRest handle falling and landing, and tuning comes from Row() and the DeathBounce_ and
 * KnockDeath_ constants. A handler that changes state still finishes the current frame in the old
 * state, and the new Enter runs on the next Update.
 */
#include "Game/Scientists/Worker.h"

#include <cmath>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/Missile.h"
#include "Game/Actors/Obstacle.h"
#include "Game/App/Game.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Missions/MissionManager.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/PlayerCharacter/Weapon.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Screens/TitleMenu.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Sprites/TouchedEffect.h"
#include "Source/Sound/SoundManager.h"

namespace
{
    // The money vorizuv's type: alarmed scientists chase its coins.
    const s32 WORKER_MONEY_VORIZUV = 10;
    // Length of one frame at 60 fps, in seconds.
    const float WORKER_FRAMES_TO_SECONDS = 0.016666668f;

    float WorkerSign(float v)
    {
        return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f;
    }

    // Uniform draw from 0 to 1 using the shared generator.
    float WorkerR()
    {
        return static_cast<float>(mt.genrand_real1());
    }

    float WorkerFriction(float base)
    {
        return GetFrictionValue(base, game_work.frameTime);
    }

    _Vector2<float> WorkerOffset()
    {
        return game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f);
    }

    // Includes every level offset, whereas WorkerOffset gives only the scroll offset.
    _Vector2<float> WorkerAllOffsets()
    {
        return game_work.pLevel ? game_work.pLevel->GetAllOffsets() : _Vector2<float>(0.0f, 0.0f);
    }

    float WorkerCharacterX()
    {
        return game_work.pPlayer ? game_work.pPlayer->GetPosition().x : 0.0f;
    }

    bool WorkerTitleFocus()
    {
        return game_work.pTitleMenu && game_work.pTitleMenu->IsFocus();
    }

    bool WorkerCharacterScares()
    {
        return game_work.pPlayer && game_work.pPlayer->IsScaringWorkers();
    }

    bool WorkerMoneyVorizuv()
    {
        return game_work.pPlayer && game_work.pPlayer->GetWeaponInfo()->type == WORKER_MONEY_VORIZUV;
    }

    // Returns the playing sound so Frozen_Enter can change its pitch; null when there is no sound
    // system.
    Ombrel::OmbrelSound* WorkerSound(int first, int last)
    {
        return game_work.pSound ? game_work.pSound->PlayEffect(first, last) : nullptr;
    }

    // A delay of Min plus a draw below Max - Min frames; equal or crossed bounds give Min.
    float WorkerDelay(s32 minFrames, s32 maxFrames)
    {
        long frames = minFrames;
        if (maxFrames > minFrames)
            frames += mt.genrand_int31() % (static_cast<long>(maxFrames) - minFrames);
        return static_cast<float>(frames) * WORKER_FRAMES_TO_SECONDS;
    }

    // Degrees wrap by 361 once, not by whole turns.
    float WorkerWrap361(float n)
    {
        if (n > 360.0f)
            return n - 361.0f;
        if (n < 0.0f)
            return n + 361.0f;
        return n;
    }
}

void Worker::Update(Game& game)
{
    // Enter and Update of each state; no state has an Exit.
    struct StateRow
    {
        StateHandler enter;
        StateHandler update;
    };
    // The table is indexed by state, so its rows follow the STATE_ order. Shock and shock-burning
    // share handlers, and Shock_Update tells them apart.
    static constexpr StateRow states[STATE_COUNT] = {
        {&Worker::Walk_Enter, &Worker::Walk_Update},
        {&Worker::Shock_Enter, &Worker::Shock_Update},
        {&Worker::Shock_Enter, &Worker::Shock_Update},
        {&Worker::Run_Enter, &Worker::Run_Update},
        {&Worker::Fetal_Enter, &Worker::Fetal_Update},
        {&Worker::Trip_Enter, &Worker::Trip_Update},
        {&Worker::DeathBounce_Enter, &Worker::DeathBounce_Update},
        {&Worker::Frag_Enter, &Worker::Frag_Update},
        {&Worker::KnockDeath_Enter, &Worker::KnockDeath_Update},
        {&Worker::Money_Enter, &Worker::Money_Update},
        {&Worker::Frozen_Enter, &Worker::Frozen_Update}};

    if (state != enteredState)
    {
        // enteredState still holds the previous state while Enter runs, which DeathBounce_Enter
        // uses to recognise a trip.
        const StateHandler enter = states[state].enter;
        (this->*enter)();
        enteredState = state;
    }
    const StateHandler update = states[state].update;
    (this->*update)();

    const float distance = game_work.pLevel ? static_cast<float>(game_work.pLevel->GetDistanceRan()) : 0.0f;
    currentBehaviourIdx = BehaviourIdxAt(distance);

    // The visible band is half the screen width plus a 64-unit margin. On a 480-wide screen that
    // is -304 to 304.
    const float h = static_cast<float>(static_cast<int>(game_work.screenSize.x / 2.0f) + 64);
    const float sx = m_position.x + WorkerOffset().x;
    if (-h <= sx && sx <= h)
        m_onScreen = true;
    else
    {
        m_onScreen = false;
        // A worker is removed past the left edge, when running right past the right edge, or once
        // killed and off screen.
        if (sx < -h || (sx > h && state == STATE_RUN && velocity.x > 0.0f) || isKilled)
            m_killed = true;
    }

    if (m_onScreen && state != STATE_FROZEN && CollidingWithPlayer(game))
        OnContactWithPlayer(game);

    UpdateAnimation();
}

// Steps velocity.x toward targetSpeed by at most 0.05 while both share a sign, and by reverseStep
// otherwise (including from rest), then clamps it to |targetSpeed|. For example, a target of 2 and
// a velocity of -1 gives -0.8.
void Worker::Ease(float reverseStep)
{
    const float diff = targetSpeed - velocity.x;
    const float step = WorkerSign(targetSpeed) == WorkerSign(velocity.x) ? 0.05f : reverseStep;
    velocity.x += WorkerSign(diff) * std::fmin(std::fabs(diff), step);
    const float limit = std::fabs(targetSpeed);
    if (velocity.x > limit)
        velocity.x = limit;
    else if (velocity.x < -limit)
        velocity.x = -limit;
}

// Lands a worker that is falling at or below ground. Otherwise it applies gravity scaled to 60 fps
// and vertical friction.
void Worker::Stand()
{
    if (velocity.y < 0.0f && m_position.y <= groundY)
    {
        velocity.y = 0.0f;
        m_position.y = groundY;
    }
    else
    {
        velocity.y += DeathBounce_Gravity * -60.0f * game_work.frameTime;
        velocity.y *= WorkerFriction(DeathBounce_Y_Friction);
    }
}

// Velocities are per 60th of a second, so they are scaled by 60 times the frame time.
void Worker::Move()
{
    m_position = m_position + velocity * (60.0f * game_work.frameTime);
}

// Keeps the worker on the right of the gate. A worker within 32 to the right and heading left, or
// anywhere to the left and heading right, turns around. With a gate at 100, a worker at 120 going
// left turns and one at 150 keeps going.
void Worker::GateRule(float gate)
{
    const float x = m_position.x;
    if ((std::fabs(gate - x) <= 32.0f && x > gate && targetSpeed < 0.0f) || (x < gate && targetSpeed > 0.0f))
        targetSpeed = -targetSpeed;
}

// Points targetSpeed toward the player's x. A zero speed stays zero.
void Worker::FaceCharacter()
{
    const float sx = m_position.x + WorkerOffset().x;
    if (WorkerSign(WorkerCharacterX() - sx) != WorkerSign(targetSpeed))
        targetSpeed = -targetSpeed;
}

float Worker::DrawSpin() const
{
    return Settings::MIN_ROTATION_SPEED + WorkerR() * (Settings::MAX_ROTATION_SPEED - Settings::MIN_ROTATION_SPEED);
}

// Launches 24 per frame on the far side of the player and 6 upward, with a fresh spin. A
// targetSpeed of 1 fixes the facing that Draw uses.
void Worker::FlyAwayFromCharacter()
{
    const float side = m_position.x + WorkerAllOffsets().x - WorkerCharacterX();
    velocity = _Vector2<float>(side < 0.0f ? -24.0f : 24.0f, 6.0f);
    rotationSpeed = DrawSpin();
    targetSpeed = 1.0f;
}

void Worker::Walk_Enter()
{
    const BEHAVIOUR_PROBABILITIES& row = Row();
    float span = row.maxWalkSpeed - row.minWalkSpeed;
    // a lies between -span and span, so the speed magnitude runs from min to max in either
    // direction. With min 1 and max 3, draws of 0.75 and 0.25 give 2 and -2.
    float a = WorkerR() * 2.0f * span - span;
    targetSpeed = WorkerSign(a) * row.minWalkSpeed + a;
    if (WorkerTitleFocus())
    {
        span = maxMenuWalkSpeed - minMenuWalkSpeed;
        a = WorkerR() * 2.0f * span - span;
        targetSpeed = WorkerSign(a) * minMenuWalkSpeed + a;
    }
    // Workers with body index 2 move at half speed, here and in Run_Enter and Money_Enter.
    if (bodyIdx == 2)
        targetSpeed *= 0.5f;
    PlayAnim("walk");
    alertDistance = row.minDistanceFromTovloToAlert +
                    (row.maxDistanceFromTovloToAlert - row.minDistanceFromTovloToAlert) * WorkerR();
}

void Worker::Walk_Update()
{
    Ease(0.2f);
    Stand();
    Move();

    // The left turning point sits 328 left of the scroll offset. On the title menu, workers also
    // turn back 0.75 of a screen width to the right of it.
    const float left = WorkerOffset().x - 328.0f;
    if (m_position.x <= left && targetSpeed < 0.0f)
        targetSpeed = -targetSpeed;
    if (WorkerTitleFocus() && m_position.x >= left + 0.75f * game_work.screenSize.x && targetSpeed > 0.0f)
        targetSpeed = -targetSpeed;

    // Missile cowering takes precedence over gates and alerts.
    if (cowersAtMissiles && IsMissileDanger())
    {
        state = STATE_FETAL;
        return;
    }

    const float gate = IsGateDanger();
    if (gate != 0.0f)
        GateRule(gate);

    const float sx = m_position.x + WorkerOffset().x;
    if (std::fabs(sx - WorkerCharacterX()) <= alertDistance && WorkerCharacterScares())
    {
        resumeState = STATE_RUN;
        const long p = MathHelper::RandomProbability();
        const BEHAVIOUR_PROBABILITIES& row = Row();
        // The probabilities are cumulative. With fetal 20 and run 50, a p of 60 picks run and a p
        // of 80 picks shock, which then resumes into running.
        if (WorkerMoneyVorizuv())
            state = STATE_MONEY;
        else if (p <= row.AlertFetalProbability)
            state = STATE_FETAL;
        else if (p <= row.AlertFetalProbability + row.AlertRunProbability)
            state = STATE_RUN;
        else
            state = STATE_SHOCK;
    }
}

void Worker::Shock_Enter()
{
    if (!isBurning)
        PlayAnim("shock");
    stateTimer = 0.0f;
    velocity = _Vector2<float>(0.0f, 0.0f);
    // Shock lifts the worker 8 units, and Shock_Update puts it back on the ground when the shock
    // ends.
    m_position.y = groundY + 8.0f;
    FaceCharacter();
}

void Worker::Shock_Update()
{
    FaceCharacter();
    stateTimer += game_work.frameTime;
    const float limit = state == STATE_SHOCK_BURNING ? 0.25f : 0.33333334f;
    // A normal shock lasts a third of a second, and the burning variant lasts 0.25 seconds and
    // then clears isBurning.
    if (stateTimer >= limit)
    {
        if (state == STATE_SHOCK_BURNING)
            isBurning = false;
        state = resumeState;
        m_position.y = groundY;
    }
}

void Worker::Run_Enter()
{
    const BEHAVIOUR_PROBABILITIES& row = Row();
    // The speed starts leftward, and Run_Update turns it away from the player on the first frame
    // without a gate.
    targetSpeed = -(row.minRunSpeed + WorkerR() * (row.maxRunSpeed - row.minRunSpeed));
    if (!isBurning)
        PlayAnim("run");
    tripTimer = 0.0f;
    fetalTimer = 0.0f;
    const long p = MathHelper::RandomProbability();
    // Trip and fetal are compared separately, not cumulatively. With trip 10 and fetal 30, p from
    // 11 to 30 schedules cowering. A timer left at 0 never fires.
    if (p <= row.RunningTripProbability)
        tripTimer = WorkerDelay(row.RunningTripMinTime, row.RunningTripMaxTime);
    else if (p <= row.RunningFetalProbability)
        fetalTimer = WorkerDelay(row.RunningFetalMinTime, row.RunningFetalMaxTime);
    if (bodyIdx == 2)
        targetSpeed *= 0.5f;
}

void Worker::Run_Update()
{
    Ease(0.2f);
    if (changesDepth)
    {
        // The angle advances 2 degrees per frame, so depth swings between 0 and 3. At 90 degrees
        // depth is 3, groundY is -132 and draw priority is 12.
        depthAngle += 2.0f;
        if (depthAngle > 359.0f)
            depthAngle -= 360.0f;
        if (depthAngle < 0.0f)
            depthAngle += 360.0f;
        const float depth = (std::sin(MathHelper::DegreesToRads(depthAngle)) + 1.0f) * 0.5f * 3.0f;
        groundY = -4.0f * depth - 120.0f;
        headSprite.SetDrawPriority(static_cast<int>(depth) + 9);
        bodySprite.SetDrawPriority(static_cast<int>(depth) + 9);
    }
    Stand();
    Move();

    const float gate = IsGateDanger();
    if (gate == 0.0f)
    {
        const float sx = m_position.x + WorkerOffset().x;
        // Without a gate, the worker always runs away from the player and cowers once it reaches
        // the left turning point.
        if (WorkerSign(sx - WorkerCharacterX()) != WorkerSign(targetSpeed))
            targetSpeed = -targetSpeed;
        if (m_position.x <= WorkerOffset().x - 328.0f && targetSpeed < 0.0f)
            state = STATE_FETAL;
    }
    else
        GateRule(gate);

    if (tripTimer > 0.0f && !isBurning)
    {
        tripTimer -= game_work.frameTime;
        if (tripTimer <= 0.0f)
            state = STATE_TRIP;
    }
    if (fetalTimer > 0.0f && !isBurning)
    {
        fetalTimer -= game_work.frameTime;
        if (fetalTimer <= 0.0f)
            state = STATE_FETAL;
    }
    // Later checks override earlier ones in the same frame, so the money weapon wins over trips
    // and cowering.
    if (cowersAtMissiles && IsMissileDanger() && !isBurning)
        state = STATE_FETAL;
    if (WorkerCharacterScares() && WorkerMoneyVorizuv())
        state = STATE_MONEY;
}

void Worker::Fetal_Enter()
{
    PlayAnim("fetal");
    // Cowering is drawn upright, and falling restarts from rest.
    rotation = 0.0f;
    velocity.y = 0.0f;
}

void Worker::Fetal_Update()
{
    velocity.x *= WorkerFriction(FetalFriction);
    velocity.y += DeathBounce_Gravity * -60.0f * game_work.frameTime;
    velocity.y *= WorkerFriction(DeathBounce_Y_Friction);
    Move();
    if (m_position.y <= groundY)
    {
        m_position.y = groundY;
        velocity.y = 0.0f;
    }
}

void Worker::Trip_Enter()
{
    PlayAnim("trip");
    WorkerSound(58, 59);
}

void Worker::Trip_Update()
{
    velocity.x *= WorkerFriction(0.98f);
    m_position.x += velocity.x * 60.0f * game_work.frameTime;
    // When the trip animation ends the worker slides down. DeathBounce_Enter sees STATE_TRIP as
    // the previous state.
    if (!IsAnimating())
        state = STATE_DEATH_BOUNCE;
}

void Worker::DeathBounce_Enter()
{
    if (isKilled)
        FlyAwayFromCharacter();
    else if (enteredState == STATE_TRIP)
    {
        const long p = MathHelper::RandomProbability();
        PlayAnim(p <= 49 ? "death_slide_stomach" : "death_slide_face");
        rotation = 90.0f;
        rotationSpeed = 0.0f;
        WorkerSound(60, 61);
        targetSpeed = 1.0f;
    }
    else
    {
        // The extra push adds the level's per-frame scrolling speed to the launch.
        float push = 0.0f;
        if (game_work.pLevel)
            push = (game_work.pLevel->LevelSpeedModifiers() + Settings::CURRENT_LEVEL_VELOCITY) *
                   game_work.pLevel->VelocityModifier() / 60.0f;
        velocity.x = DeathBounce_MinX_Velocity + WorkerR() * (DeathBounce_MaxX_Velocity - DeathBounce_MinX_Velocity) + push;
        velocity.y = DeathBounce_MinY_Velocity + WorkerR() * (DeathBounce_MaxY_Velocity - DeathBounce_MinY_Velocity);
        rotationSpeed = DrawSpin();
        targetSpeed = 1.0f;
    }
}

// Spin decays and rotation advances scaled by the level's velocity modifier. Gravity applies only
// while spinning or airborne, so a resting worker stays put.
void Worker::FallAndSpin(float gravity, float friction)
{
    rotationSpeed *= WorkerFriction(0.9f);
    const float modifier = game_work.pLevel ? game_work.pLevel->VelocityModifier() : 1.0f;
    rotation = WorkerWrap361(rotation + rotationSpeed * modifier * 60.0f * game_work.frameTime);
    if (rotationSpeed != 0.0f || m_position.y > groundY)
    {
        velocity.y += gravity * -60.0f * game_work.frameTime;
        velocity.y *= WorkerFriction(friction);
    }
    Move();
}

void Worker::SlideToRest()
{
    if (rotation > 0.0f && rotation <= 90.0f)
        PlayAnim("death_slide_stomach");
    else if (rotation > 90.0f && rotation <= 180.0f)
        PlayAnim("death_slide_face");
    else if (rotation > 180.0f && rotation <= 270.0f)
        PlayAnim("death_slide_back");
    else
        PlayAnim("death_slide_feet");
    // Rotation snaps to 90 for the stomach and face slides and to 270 otherwise. For example, 200
    // plays the back slide and becomes 270.
    rotation = rotation > 0.0f && rotation <= 180.0f ? 90.0f : 270.0f;
}

void Worker::DeathBounce_Update()
{
    FallAndSpin(DeathBounce_Gravity, DeathBounce_Y_Friction);
    if (m_position.y <= groundY)
    {
        m_position.y = groundY;
        if (velocity.y < 0.0f)
        {
            // Each landing reflects vertical speed with dampening. With a dampening of 0.5 and a
            // minimum of 1, a landing at -3 rebounds at 1.5, and the next landing comes to rest.
            velocity.y = -velocity.y * DeathBounce_Y_Dampening;
            rotationSpeed = DrawSpin();
            static const char* const bounces[3] = {"death_bounce_1", "death_bounce_2", "death_bounce_3"};
            PlayAnim(bounces[mt.genrand_int31() % 3]);
            if (std::fabs(velocity.y) <= DeathBounce_Min_Velocity)
            {
                velocity.y = 0.0f;
                rotationSpeed = 0.0f;
                WorkerSound(60, 61);
                SlideToRest();
            }
            else
                WorkerSound(65, 67);
        }
    }
    if (m_position.y <= groundY)
        velocity.x *= WorkerFriction(Death_X_Ground_Friction);
}

void Worker::KnockDeath_Enter()
{
    const float speed = KnockDeath_Min_Velocity + WorkerR() * (KnockDeath_Max_Velocity - KnockDeath_Min_Velocity);
    float lo = KnockDeath_Min_Angle;
    // A minimum angle above 180 is moved below zero so the range can cross vertical. With min 300
    // and max 60, the angle falls between -60 and 60 off vertical.
    if (lo > 180.0f)
        lo -= 360.0f;
    const float angle = lo + WorkerR() * (KnockDeath_Max_Angle - lo);
    // Facing, and through it the spin direction, points left when burning or thrown left.
    targetSpeed = headSprite.IsPlayingAnim("burn") || angle < 0.0f ? -1.0f : 1.0f;
    float push = 0.0f;
    if (game_work.pLevel)
        push = (game_work.pLevel->LevelSpeedModifiers() + Settings::CURRENT_LEVEL_VELOCITY) *
               game_work.pLevel->VelocityModifier() / 60.0f * 0.2f;
    const float radians = MathHelper::DegreesToRads(angle);
    velocity = _Vector2<float>(std::sin(radians) * speed + push, std::cos(radians) * speed);
    rotationSpeed = (KnockDeath_Min_Spin + WorkerR() * (KnockDeath_Max_Spin - KnockDeath_Min_Spin)) * WorkerSign(targetSpeed);
    WorkerSound(65, 67);
}

void Worker::KnockDeath_Update()
{
    FallAndSpin(KnockDeath_Gravity, KnockDeath_Y_Friction);
    if (m_position.y <= groundY)
    {
        m_position.y = groundY;
        if (velocity.y < 0.0f)
        {
            velocity.y = 0.0f;
            rotationSpeed = 0.0f;
            WorkerSound(60, 61);
            SlideToRest();
        }
        velocity.x *= WorkerFriction(Death_X_Ground_Friction);
    }
}

void Worker::Money_Enter()
{
    const BEHAVIOUR_PROBABILITIES& row = Row();
    const float s = row.minRunSpeed + WorkerR() * (row.maxRunSpeed - row.minRunSpeed);
    // The target is the player's x converted into the worker's level coordinates.
    moneyTarget = _Vector2<float>(WorkerCharacterX() - WorkerAllOffsets().x, m_position.y);
    targetSpeed = std::fabs(s) * WorkerSign(moneyTarget.x - m_position.x);
    if (bodyIdx == 2)
        targetSpeed *= 0.5f;
    PlayAnim("run");
}

void Worker::Money_Update()
{
    // The target follows the player only while the scare lasts; otherwise the worker keeps heading
    // to the last target.
    if (WorkerCharacterScares())
        moneyTarget.x = WorkerCharacterX() - WorkerAllOffsets().x;
    targetSpeed = std::fabs(targetSpeed) * WorkerSign(moneyTarget.x - m_position.x);
    Ease(0.4f);
    Stand();
    Move();
}

void Worker::Frozen_Enter()
{
    headSprite.StopAnimation();
    bodySprite.StopAnimation();
    const long p = MathHelper::RandomProbability();
    // Picks one of four bounce poses and freezes in it.
    PlayAnim(p <= 25 ? "death_bounce_1" : p <= 50 ? "death_bounce_2" : p <= 75 ? "death_bounce_3" : "death_bounce_4");
    StatisticsManager::GetInstance()->IncrementValue(StatisticsManager::STATISTICS_TYPE_GADGETS_FROZEN_SCIENTISTS, 1);
    velocity.y += 1.0f + WorkerR();
    if (Ombrel::OmbrelSound* voice = WorkerSound(240, 241))
        voice->SetPitch(WorkerR() * 0.8f - 0.4f);
}

void Worker::Frozen_Update()
{
    Move();
    velocity.y += DeathBounce_Gravity * -60.0f * game_work.frameTime;
    velocity.y *= WorkerFriction(DeathBounce_Y_Friction);
    if (velocity.y < 0.0f && m_position.y <= groundY)
    {
        velocity.y = 0.0f;
        m_position.y = groundY;
    }
    velocity.x *= WorkerFriction(0.99f);
}

void Worker::Scare(bool force)
{
    if (state == STATE_TRIP || state == STATE_DEATH_BOUNCE || state == STATE_FRAG || state == STATE_KNOCK_DEATH ||
        state == STATE_FROZEN)
        return;
    resumeState = STATE_RUN;
    const long p = MathHelper::RandomProbability();
    // A forced scare always shocks, and when a second draw exceeds 20 it returns to the
    // interrupted state. An unforced scare shocks above 66, runs at 33 or below, and cowers in
    // between.
    if (p > 66 || force)
    {
        if (force && MathHelper::RandomProbability() > 20)
            resumeState = state;
        state = STATE_SHOCK;
    }
    else
        state = p <= 33 ? STATE_RUN : STATE_FETAL;
}

void Worker::Trip()
{
    // A small hop for a grounded worker that does not change state.
    if (m_position.y <= groundY && state != STATE_FRAG)
        velocity.y = 2.0f;
}

bool Worker::IsOnFeet() const
{
    // Covers every state that has not fallen, and CollisionResponse allows ignition only in these.
    return state == STATE_WALK || state == STATE_SHOCK || state == STATE_SHOCK_BURNING || state == STATE_RUN ||
           state == STATE_FETAL || state == STATE_MONEY;
}

bool Worker::IsMissileDanger()
{
    ActorManager* actors = ActorManager::Instance();
    List<Actor*>::Iterator it;
    // Scans type-5 actors until GetActor returns null. A missile in flight within 32 vertically
    // and to the worker's right counts as danger.
    for (long n = 0;; ++n)
    {
        Actor* actor = actors->GetActor(5, n, &it);
        if (!actor)
            return false;
        const Missile* missile = static_cast<const Missile*>(actor);
        if (missile->GetState() == Missile::STATE_FLIGHT &&
            std::fabs(missile->GetMissileYPos() - m_position.y) <= 32.0f && missile->GetPosition().x > m_position.x)
            return true;
    }
}

// Returns the x of the nearest on-screen, bottom-aligned type-3 obstacle, or 0 when none
// qualifies, and callers read 0 as no gate.
float Worker::IsGateDanger()
{
    ActorManager* actors = ActorManager::Instance();
    List<Actor*>::Iterator it;
    float gate = 0.0f;
    for (long n = 0;; ++n)
    {
        Actor* actor = actors->GetActor(3, n, &it);
        if (!actor)
            return gate;
        const Obstacle* zapper = static_cast<const Obstacle*>(actor);
        if (!zapper->IsOnScreen() || !zapper->IsBottomAligned())
            continue;
        const float x = zapper->GetPosition().x;
        if (gate == 0.0f || std::fabs(x - m_position.x) < std::fabs(gate - m_position.x))
            gate = x;
    }
}

void Worker::KilledWorker()
{
    game_work.runStats.scientistsKnockedOver += 1;
    // The marker appears only for the first knockdown of a run, and only while objective type 44
    // is active.
    if (game_work.runStats.scientistsKnockedOver != 1 || !MissionManager::GetInstance()->IsObjectiveType(44))
        return;
    TouchedEffect* marker = static_cast<TouchedEffect*>(ActorManager::Instance()->Create(22));
    if (!marker)
        return;
    marker->Init(nullptr);
    const _Vector2<float> character = game_work.pPlayer ? game_work.pPlayer->GetPosition() : _Vector2<float>(0.0f, 0.0f);
    // Places the marker a quarter of the way from the worker to the player (the player's x
    // converted into level coordinates), then 16 to the right.
    _Vector2<float> at = m_position + ((character + _Vector2<float>(-WorkerOffset().x, 0.0f)) - m_position) * 0.25f;
    at.x += 16.0f;
    marker->SetPosition(at);
    marker->SetColour(Colour(255, 90, 92, 128));
    if (game_work.pSound)
        game_work.pSound->PlayEffect(186);
}
