#pragma once
// The least of task 4, the mission results board that the task machine needs until the missions land:
// a task whose operations do nothing but log its entry, its shared content, the pause
// screen's list of missions, and the shakes the mission manager asks of it (counted). Its constructor runs during static initialisation,
// before the game-state record exists, and must not read it.

#include <cstdio>

#include "Game/App/Game.h"
#include "Game/App/Singleton.h"
#include "Game/App/Task.h"
#include "Source/Types/Vector2.h"

class MissionResultsTask : public Task, public Singleton<MissionResultsTask>
{
public:
    MissionResultsTask() {}
    ~MissionResultsTask() override {}

    void Enter(Game& game) override
    {
        std::printf("task 4 (mission results) entered (update %d)\n", game.UpdateCount());
        std::fflush(stdout);
    }
    void Update(Game&) override {}
    void Draw(Game&) override {}
    void Exit(Game&) override {}

    static void LoadContent() {}
    static void UnloadContent() {}
    static void PauseDrawObjectives(Game&) {}
    void ShakeBoard(const _Vector2<float>& shake, bool)
    {
        ++m_shakes;
        m_lastShake = shake;
    }
    int Shakes() const { return m_shakes; }
    const _Vector2<float>& LastShake() const { return m_lastShake; }

private:
    int m_shakes = 0;
    _Vector2<float> m_lastShake = _Vector2<float>(0.0f, 0.0f);
};
