#pragma once
// Task 1, the title: the title menu over the level. A return from the shop rebuilds the
// player and the level. The platform shell's demonstration scene stays drawn over the title
// until the title screens land. Its constructor runs during static initialisation, before
// the game-state record exists, and must not read it.

#include "Game/App/Singleton.h"
#include "Game/App/Task.h"

class TitleGame : public Task, public Singleton<TitleGame>
{
public:
    TitleGame() {}
    ~TitleGame() override {}

    void Enter(Game& game) override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    void Exit(Game& game) override;
};
