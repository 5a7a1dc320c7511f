#pragma once
// The least of task 4, the mission results board that the task machine needs until the missions land:
// a task whose operations do nothing but log its entry, its shared content and the pause
// screen's list of missions, of which there are none yet. Its constructor runs during static initialisation,
// before the game-state record exists, and must not read it.

#include <cstdio>

#include "Game/App/Game.h"
#include "Game/App/Singleton.h"
#include "Game/App/Task.h"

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
};
