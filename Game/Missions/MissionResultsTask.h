#pragma once
// The least of task 4, the mission results board that the task machine needs until the missions land:
// a task whose operations do nothing but log its entry, time its opening wait, load the medal's and the star's
// shared content, count the shakes the mission manager asks of it, and draw the pause
// screen's list of missions, of which there are none yet. Its constructor runs during static initialisation,
// before the game-state record exists, and must not read it.

#include <cstdio>

#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/Singleton.h"
#include "Game/App/Task.h"
#include "Game/App/TaskManager.h"
#include "Game/Missions/MissionMedal.h"
#include "Game/Missions/MissionStar.h"
#include "Source/Types/Vector2.h"

class MissionResultsTask : public Task, public Singleton<MissionResultsTask>
{
public:
    MissionResultsTask() {}
    ~MissionResultsTask() override {}

    void Enter(Game& game) override
    {
        m_waiting = true;
        m_waitTimer = 0.0f;
        std::printf("task 4 (mission results) entered (update %d)\n", game.UpdateCount());
        std::fflush(stdout);
    }
    // Only the opening wait of 1/15 s, in which the end-of-run missions complete.
    void Update(Game&) override
    {
        m_waitTimer += game_work.frameTime;
        if (m_waitTimer >= 1.0f / 15.0f)
            m_waiting = false;
    }
    bool CanCompleteMissions() const
    {
        return m_waiting && game_work.pTaskManager && game_work.pTaskManager->GetTask() == 4;
    }
    void Draw(Game&) override {}
    void Exit(Game&) override {}

    static void LoadContent()
    {
        MissionMedal::LoadContent();
        MissionStar::LoadContent();
    }
    static void UnloadContent()
    {
        MissionMedal::UnloadContent();
        MissionStar::UnloadContent();
    }
    // Remembers the last shake; the board that moves by it comes with the missions.
    void ShakeBoard(_Vector2<float> amount, bool)
    {
        m_shakeAmount = amount;
        ++m_shakes;
    }
    _Vector2<float> GetShakeAmount() const { return m_shakeAmount; }
    int GetShakes() const { return m_shakes; }
    static void PauseDrawObjectives(Game&) {}

private:
    _Vector2<float> m_shakeAmount = _Vector2<float>(0.0f, 0.0f);
    int m_shakes = 0;
    bool m_waiting = false;
    float m_waitTimer = 0.0f;
};
