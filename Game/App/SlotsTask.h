#pragma once
// Task 3, the slot machine over a picture of the level; it leads to the mission results
// unless the machine itself asked for another task. Its constructor runs during static
// initialisation, before the game-state record exists, and must not read it.

#include "Game/App/Singleton.h"
#include "Game/App/Task.h"

class SlotsTask : public Task, public Singleton<SlotsTask>
{
public:
    SlotsTask() {}
    ~SlotsTask() override {}

    void Enter(Game& game) override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    void Exit(Game& game) override;
};
