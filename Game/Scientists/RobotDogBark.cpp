// The dog's share of the pickups (which one to run at or leap at) and its bark.
#include "Game/Scientists/RobotDog.h"

#include <cmath>

#include "Game/Actors/ActorManager.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Scientists/Worker.h"

// Only a dog on or below its floor looks; in the air it keeps its target. The run target starts a
// screen width right of the player, so the nearest pickup ahead of the player wins. A pickup just
// ahead of the dog, within reach and with the cooldown spent, starts a leap at once.
void RobotDog::UpdateCoinLogic()
{
    if (m_position.y > m_groundY)
        return;
    const float px = PlayerX();
    m_targetPos.x = game_work.screenSize.x + px;
    const float ox = game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f;
    const float sx = m_position.x + ox;
    bool found = false;
    ActorManager* actors = ActorManager::Instance();
    // Slot tokens, flying pigs, then coins.
    for (long type : {14L, 32L, 6L})
    {
        List<Actor*>::Iterator it;
        for (long n = 0; Actor* actor = actors->GetActor(type, n, &it); ++n)
        {
            _Vector2<float> p = actor->GetPosition();
            p.x += ox;
            // This is the reach factor. y is floored at -128, so y -128 gives 0 and y -48 gives 1;
            // only the mech lets it pass 1. At y -96 it is 0.4, a reach of 25.6 units.
            float h = ((p.y > -128.0f ? p.y : -128.0f) + 128.0f) / 80.0f;
            if (m_vehicleHash != sMechHash && h > 1.0f)
                h = 1.0f;
            if (sx < p.x && p.x <= sx + 64.0f * h && m_jumpCooldown <= 0.0f)
            {
                // One lying that low is left to the dog's run.
                if (h > 0.3f)
                {
                    m_targetPos = p;
                    m_nextState = STATE_JUMP;
                    return;
                }
            }
            else if (p.x > px && p.x < m_targetPos.x)
            {
                m_targetPos = p;
                found = true;
            }
        }
    }
    // A found pickup is never run at behind the resting point, and the dog runs at it along the
    // floor.
    const _Vector2<float> rest = GetDesiredXPosition();
    if (found)
    {
        m_targetPos.x = m_targetPos.x > rest.x ? m_targetPos.x : rest.x;
        m_targetPos.y = m_groundY;
    }
    else
        m_targetPos = rest;
}

// The bubble follows the state the dog is switching to. Any scientist on its feet within 128 units
// either side is scared.
void RobotDog::Bark()
{
    const char* bubble = "bark";
    if (m_nextState == STATE_JUMP || m_nextState == STATE_POUNCE)
        bubble = "bark_jump";
    else if (m_nextState == STATE_CHASE)
        bubble = "bark_chase";
    m_barkSprite.PlayAnim(Ombrel::AsciiString(bubble), 0);
    m_barkTimer = 0.14f;
    ActorManager* actors = ActorManager::Instance();
    List<Actor*>::Iterator it;
    for (long n = 0; Actor* actor = actors->GetActor(12, n, &it); ++n)
    {
        Worker* worker = static_cast<Worker*>(actor);
        if (worker->IsOnFeet() && std::fabs(worker->GetPosition().x - m_position.x) <= 128.0f)
            worker->Scare(true);
    }
}
