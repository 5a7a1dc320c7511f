#include "Game/Progress/Save.h"

namespace
{
    Game* pGame = nullptr;
    GameSave save;
    GameSave load;
}

Save* Save::Instance()
{
    static Save instance;
    return &instance;
}

void GameSave_Init(Game& game)
{
    pGame = &game;
    save.Clear();
    load.Clear();
}
