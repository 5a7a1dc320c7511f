#pragma once
// Task 7, the shop; it returns to the task it was entered from when the shop closes. Its
// constructor runs during static initialisation, before the game-state record exists, and
// must not read it.

#include "Game/App/Singleton.h"
#include "Game/App/Task.h"
#include "Source/Types/Types.h"

class ShopTask : public Task, public Singleton<ShopTask>
{
public:
    ShopTask() : m_returnTask(1) {}
    ~ShopTask() override {}

    void Enter(Game& game) override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    void Exit(Game& game) override;

    s32 GetReturnTask() const { return m_returnTask; }

private:
    s32 m_returnTask;
};
