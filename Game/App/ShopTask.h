#pragma once
// The least of task 7, the shop that the task machine needs until the idle, title, slot machine, results, vehicle pickup and shop tasks land:
// a task whose operations do nothing. Its constructor runs during static initialisation,
// before the game-state record exists, and must not read it.

#include "Game/App/Singleton.h"
#include "Game/App/Task.h"

class ShopTask : public Task, public Singleton<ShopTask>
{
public:
    ShopTask() {}
    ~ShopTask() override {}

    void Enter(Game&) override {}
    void Update(Game&) override {}
    void Draw(Game&) override {}
    void Exit(Game&) override {}
};
