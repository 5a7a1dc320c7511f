#pragma once
// The least of task 0, the idle task that runs while loading that the task machine needs until the idle, title, slot machine, results, vehicle pickup and shop tasks land:
// a task whose operations do nothing. Its constructor runs during static initialisation,
// before the game-state record exists, and must not read it.

#include "Game/App/Singleton.h"
#include "Game/App/Task.h"

class Idle : public Task, public Singleton<Idle>
{
public:
    Idle() {}
    ~Idle() override {}

    void Enter(Game&) override {}
    void Update(Game&) override {}
    void Draw(Game&) override {}
    void Exit(Game&) override {}
};
