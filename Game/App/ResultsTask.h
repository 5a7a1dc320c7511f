#pragma once
// Task 5, the results screen over a picture of the level; its music depends on the task it
// was entered from. Its constructor runs during static initialisation, before the
// game-state record exists, and must not read it.

#include "Game/App/Singleton.h"
#include "Game/App/Task.h"

class ResultsTask : public Task, public Singleton<ResultsTask>
{
public:
    ResultsTask() {}
    ~ResultsTask() override {}

    void Enter(Game& game) override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    void Exit(Game& game) override;
};
