#pragma once
// Task 6, the vehicle assembly sequence; back to the run when it ends or does not exist.
// Its constructor runs during static initialisation, before the game-state record exists,
// and must not read it.

#include "Game/App/Singleton.h"
#include "Game/App/Task.h"

class VehiclePickupTask : public Task, public Singleton<VehiclePickupTask>
{
public:
    VehiclePickupTask() {}
    ~VehiclePickupTask() override {}

    void Enter(Game& game) override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    void Exit(Game& game) override;
};
