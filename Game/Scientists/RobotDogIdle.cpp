// The dog's idle life in the title room, and its way to the run once the title closes.
#include "Game/Scientists/RobotDog.h"

#include <cmath>

#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Screens/TitleMenu.h"

namespace
{
    bool IdleOnTitle()
    {
        // Most idle states branch on this each update, leaving the title routine once the menu is
        // gone or inactive.
        return game_work.pTitleMenu && game_work.pTitleMenu->IsActive();
    }

    bool IdleEven()
    {
        return mt.genrand_int31() % 2 == 0;
    }

    void IdlePlay(SpriteFile& sprite, const char* name, unsigned char frame = 0)
    {
        sprite.PlayAnim(Ombrel::AsciiString(name), frame);
    }

    // The idle strip of the title room, in world x.
    const float IDLE_LEFT_END = -250.0f;
    const float IDLE_RIGHT_END = 40.0f;
}

void RobotDog::IdleBark()
{
    if (!Settings::MUSIC_ENABLED)
        return;
    // Barks only with music enabled, then at most once per 5 to 10 seconds; a timer already at or
    // below zero barks at once.
    m_idleBarkTimer -= game_work.frameTime;
    if (m_idleBarkTimer > 0.0f)
        return;
    m_idleBarkTimer = static_cast<float>(MathHelper::RandomDoubleInRange(5.0, 10.0));
    Bark();
}

void RobotDog::ArmSleepTimer()
{
    // A 4 to 12 second countdown; sleep, wag-tail and stand-up re-roll or end when it runs out.
    m_stateTimer = static_cast<float>(4.0 + 8.0 * mt.genrand_real1());
}

bool RobotDog::NearFacingEdge() const
{
    // Within 32 units of the end the dog faces: facing left at x -230 is 20 from -250, so true.
    return (m_scale.x < 0.0f && std::fabs(IDLE_LEFT_END - m_position.x) <= 32.0f) ||
           (m_scale.x > 0.0f && std::fabs(IDLE_RIGHT_END - m_position.x) <= 32.0f);
}

bool RobotDog::IsBehindPlayer() const
{
    return ScreenX() - PlayerX() <= 0.0f;
}

void RobotDog::IdleSitDown_Enter()
{
    IdlePlay(m_sprite, "sitDown");
}

void RobotDog::IdleSitDown_Update()
{
    m_stateTimer -= game_work.frameTime;
    const bool title = IdleOnTitle();
    if (title)
        IdleBark();
    if (!m_sprite.IsAnimating())
        m_nextState = title ? STATE_IDLE_WAG_TAIL : STATE_IDLE_STAND_UP;
}

void RobotDog::IdleWakeUp_Enter()
{
    IdlePlay(m_sprite, "idleSleepWakeUp");
}

void RobotDog::IdleWakeUp_Update()
{
    m_stateTimer -= game_work.frameTime;
    if (m_sprite.IsAnimating())
        return;
    if (IdleOnTitle())
        m_nextState = IdleEven() ? STATE_IDLE_WAG_TAIL : STATE_IDLE_STAND_UP;
    else
        m_nextState = STATE_IDLE_STAND_UP;
}

void RobotDog::IdleLookBack_Enter()
{
    IdlePlay(m_sprite, "lookBackNoPant");
}

void RobotDog::IdleLookBack_Update()
{
    m_stateTimer -= game_work.frameTime;
    // The follow delay runs only once the title is gone, so the look-back and look-forward pair
    // can end in following.
    if (!IdleOnTitle())
        m_followDelay -= game_work.frameTime;
    if (!m_sprite.IsAnimating())
        m_nextState = STATE_IDLE_LOOK_FORWARD;
}

void RobotDog::IdleLookForward_Enter()
{
    // Mirrors the facing on each entry; starting at frame 2 skips the strip's first two frames.
    m_scale.x = -m_scale.x;
    IdlePlay(m_sprite, "lookForward", 2);
}

void RobotDog::IdleLookForward_Update()
{
    m_stateTimer -= game_work.frameTime;
    const bool finished = !m_sprite.IsAnimating();
    if (IdleOnTitle())
    {
        if (!finished)
            return;
        const long p = MathHelper::RandomProbability();
        // Values up to 25 sit, up to 50 sleep, the rest walk.
        m_nextState = p <= 25 ? STATE_IDLE_SIT_DOWN : (p <= 50 ? STATE_IDLE_SLEEP : STATE_IDLE_MOVE_AROUND);
        return;
    }
    // The whistle's moment, in single precision as the delay counts: 0.9 - 0.8.
    const float whistleAt = 0.9f - 0.8f;
    // Comparing the delay before and after this update makes the whistle fire only on the update
    // it crosses whistleAt, and only if the animation has finished by then.
    const float before = m_followDelay;
    m_followDelay -= game_work.frameTime;
    if (finished && m_followDelay <= 0.0f)
    {
        Bark();
        m_nextState = STATE_FOLLOW;
    }
    else if (finished && before > whistleAt && whistleAt >= m_followDelay && game_work.pPlayer)
        game_work.pPlayer->WhistleForDog();
}

void RobotDog::IdleLook_Enter()
{
    IdlePlay(m_sprite, "idleLookAround");
}

void RobotDog::IdleLook_Update()
{
    m_stateTimer -= game_work.frameTime;
    const bool finished = !m_sprite.IsAnimating();
    // Off the title a dog behind the player finishes this look and then looks back instead of
    // picking at random.
    if (!IdleOnTitle() && IsBehindPlayer())
    {
        if (finished)
            m_nextState = STATE_IDLE_LOOK_BACK;
        return;
    }
    if (!finished)
        return;
    const long p = MathHelper::RandomProbability();
    if (p <= 25)
        m_nextState = STATE_IDLE_SIT_DOWN;
    else if (p <= 50)
        m_nextState = STATE_IDLE_SLEEP;
    else if (NearFacingEdge())
        m_nextState = STATE_IDLE_LOOK_BACK;
    else
        m_nextState = IdleEven() ? STATE_IDLE_LOOK_BACK : STATE_IDLE_MOVE_AROUND;
}

void RobotDog::IdleSleep_Enter()
{
    IdlePlay(m_sprite, "fallAsleep");
    ArmSleepTimer();
    m_sleepTime = 0.0f;
}

void RobotDog::IdleSleep_Update()
{
    m_stateTimer -= game_work.frameTime;
    m_sleepTime += game_work.frameTime;
    // Leaving the title wakes the dog at once; on it, each expired timer gives one chance in
    // three.
    if (!IdleOnTitle())
        m_nextState = STATE_IDLE_WAKE_UP;
    else if (m_stateTimer <= 0.0f)
    {
        if (mt.genrand_int31() % 3 == 0)
            m_nextState = STATE_IDLE_WAKE_UP;
        else
            ArmSleepTimer();
    }
}

void RobotDog::IdleWagTail_Enter()
{
    m_sprite.SetDrawPriority(9);
    IdlePlay(m_sprite, "idleWagTail");
    ArmSleepTimer();
}

void RobotDog::IdleWagTail_Update()
{
    m_stateTimer -= game_work.frameTime;
    if (!IdleOnTitle())
    {
        m_nextState = STATE_IDLE_STAND_UP;
        return;
    }
    IdleBark();
    if (m_stateTimer > 0.0f)
        return;
    if (IdleEven())
        m_nextState = STATE_IDLE_STAND_UP;
    else
        ArmSleepTimer();
}

void RobotDog::IdleStandUp_Enter()
{
    IdlePlay(m_sprite, "standUp");
    ArmSleepTimer();
}

void RobotDog::IdleStandUp_Update()
{
    m_stateTimer -= game_work.frameTime;
    if (!IdleOnTitle())
    {
        // Off the title the dog looks back once the stand-up strip has more than one frame and it
        // is behind the player or facing positive x.
        if (m_sprite.GetFrameCount() > 1 && (IsBehindPlayer() || m_scale.x > 0.0f))
            m_nextState = STATE_IDLE_LOOK_BACK;
        return;
    }
    IdleBark();
    if (m_stateTimer > 0.0f)
        return;
    const long p = MathHelper::RandomProbability();
    if (p <= 15)
        m_nextState = STATE_IDLE_LOOK;
    else if (p <= 30)
        m_nextState = STATE_IDLE_SLEEP;
    else if (p <= 45)
        m_nextState = STATE_IDLE_SIT_DOWN;
    else if (p <= 60)
        ArmSleepTimer();
    else if (NearFacingEdge())
        m_nextState = STATE_IDLE_LOOK_BACK;
    else
        m_nextState = MathHelper::RandomProbability() <= 19 ? STATE_IDLE_LOOK_BACK : STATE_IDLE_MOVE_AROUND;
}

void RobotDog::IdleMoveAround_Enter()
{
    IdlePlay(m_sprite, "walk");
    const float x = m_position.x;
    // Facing left at x -200, d is 50 and the target falls between -242 and -200; facing right it
    // lies between x+8 and 40.
    if (m_scale.x < 0.0f)
    {
        const float d = x - IDLE_LEFT_END;
        // Within 8 of this end the range collapses to d and the target is x itself.
        m_targetPos.x = static_cast<float>(MathHelper::RandomDoubleInRange(d < 8.0f ? d : 8.0f, d)) + IDLE_LEFT_END;
    }
    else
    {
        const float a = IDLE_RIGHT_END - x;
        // Within 8 of this end the target is the end itself.
        m_targetPos.x = x + static_cast<float>(MathHelper::RandomDoubleInRange(a < 8.0f ? a : 8.0f, a));
    }
    m_targetPos.y = m_position.y;
}

void RobotDog::IdleMoveAround_Update()
{
    m_stateTimer -= game_work.frameTime;
    if (!IdleOnTitle())
    {
        m_nextState = m_scale.x > 0.0f ? STATE_IDLE_LOOK : STATE_IDLE_LOOK_BACK;
        return;
    }
    const float diff = m_targetPos.x - m_position.x;
    const float step = diff > 0.0f ? 15.0f : (diff < 0.0f ? -15.0f : 0.0f);
    // Speeds up by 15 per update until the distance left is inside one step at the next speed
    // (speed/60); then speed takes the remaining distance and a random next state is drawn.
    if (std::fabs(diff) > std::fabs(m_velocity.x + step) / 60.0f)
        m_velocity.x += step;
    else
    {
        m_velocity.x = diff;
        static const int next[4] = {STATE_IDLE_SIT_DOWN, STATE_IDLE_LOOK, STATE_IDLE_LOOK_BACK, STATE_IDLE_SLEEP};
        m_nextState = next[mt.genrand_int31() % 4];
    }
    m_velocity.x = m_velocity.x <= -40.0f ? -40.0f : (m_velocity.x >= 40.0f ? 40.0f : m_velocity.x);
    m_position = m_position + m_velocity * game_work.frameTime;
}
