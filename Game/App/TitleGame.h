#pragma once
// Task 1, the title: the title menu over the level. A return from the shop rebuilds the
// player and the level. The launcher's test scene draws over the title when it is switched
// on. Its constructor runs during static initialisation, before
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
