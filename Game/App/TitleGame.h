#pragma once
// The least of task 1, the title, that the task machine needs until the title task lands:
// it keeps the platform shell's demonstration scene on screen. Its constructor runs during
// static initialisation, before the game-state record exists, and must not read it.

#include "Game/App/DemoScene.h"
#include "Game/App/Singleton.h"
#include "Game/App/Task.h"

class TitleGame : public Task, public Singleton<TitleGame>
{
public:
    TitleGame() {}
    ~TitleGame() override {}

    void Enter(Game&) override {}
    void Update(Game& game) override { DemoScene::Update(game); }
    void Draw(Game& game) override { DemoScene::Draw(game); }
    void Exit(Game&) override {}
};
