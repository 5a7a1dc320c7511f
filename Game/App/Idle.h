#pragma once
// Task 0: current while the game loads; it does nothing. Its constructor runs during static
// initialisation, before the game-state record exists, and must not read it.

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
