#pragma once
// The least of task 2, the running game that the task machine needs until the play task lands:
// a task whose operations do nothing. Its constructor runs during static initialisation,
// before the game-state record exists, and must not read it.

#include "Game/App/Singleton.h"
#include "Game/App/Task.h"

class PlayGame : public Task, public Singleton<PlayGame>
{
public:
    PlayGame() {}
    ~PlayGame() override {}

    void Enter(Game&) override {}
    void Update(Game&) override {}
    void Draw(Game&) override {}
    void Exit(Game&) override {}
};
