#pragma once
// The older single-file progress ("save.dat"): of it the game reaches only its set-up before
// the progress is loaded and the machine's completion, which the title menu asks. Nothing
// starts the machine, so it is always complete and "save.dat" is never written or read.

#include "Game/Progress/GameSave.h"

class Game;

class Save
{
public:
    static Save* Instance();
    bool IsComplete() const { return complete; }
    // 5: never run.
    int Result() const { return result; }

private:
    Save() : result(5), complete(true) {}

    int result;
    bool complete;
};

// Remembers the game and zero-fills the single-file records.
void GameSave_Init(Game& game);
