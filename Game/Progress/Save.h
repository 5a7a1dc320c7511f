#pragma once
// The older single-file progress, "save.dat": the whole progress as a stream of tagged
// sections (each a u32 name hash and its body) ending in the end marker. The state machine
// runs one save or load per Update through its callback. The game reaches only its set-up
// before the progress is loaded and the machine's completion, which the title menu asks;
// nothing in the game starts it, so "save.dat" is written and read only by its tests.

#include "Game/Progress/GameSave.h"
#include "Source/Types/Delegates.h"

class Game;

namespace Ombrel
{
    class File;
}

class Save
{
public:
    typedef Ombrel::Delegate1<bool, Ombrel::File*> Callback;

    enum State
    {
        STATE_IDLE = 0,
        STATE_SAVE_START,
        STATE_SAVE_RUN,
        STATE_SAVE_FINISH,
        STATE_LOAD_START,
        STATE_LOAD_RUN,
        STATE_LOAD_FINISH,
    };
    enum Result
    {
        RESULT_SUCCESS = 0,
        RESULT_ERROR = 1,
        RESULT_BUSY = 4,
        RESULT_NEVER_RUN = 5,
    };

    static Save* Instance();
    ~Save();

    bool StartSave(Callback delegate);
    bool StartLoad(Callback delegate);
    // Runs the current state's step; a step that advances lets the next run in the same
    // call, so one Update performs a whole save or load.
    void Update();
    bool IsComplete() const { return complete; }
    int Result() const { return result; }
    void Clean() {}

private:
    Save();
    Save(const Save&) = delete;
    Save& operator=(const Save&) = delete;

    static bool DefaultSaveCallback(Ombrel::File*) { return false; }
    void Save_Start();
    void Save_Run();
    void Save_Finish();
    void Load_Start();
    void Load_Run();
    void Load_Finish();
    void FinishOnError();
    // Closes and deletes the open file, then sets the state and result.
    void Finish(int withResult);

    Callback callback;
    Ombrel::File** fileSlot;
    int state;
    int result;
    bool complete;
};

// The end of "save.dat".
const u32 LEGACY_SAVE_END_MARKER = 0x476F526E;

// Remembers the game and zero-fills the single-file records.
void GameSave_Init(Game& game);
// Fills the records from the game and writes "save.dat" at once.
void GameSave_Save(Game& game);
// Saves again when the machine is idle and a load was started before.
void GameSave_CloseSave(Game& game);
// Reads "save.dat" at once and applies it.
void GameSave_Load();
// The machine's result when neither success nor busy; else 0 for a read record with both
// magic words, 2 without.
s32 GameSave_IsLoaded();
// Applies the read main record; whether it was accepted.
bool GameSave_SetLoadData(Game& game);
bool LoadMainData(Game& game);
bool LoadAdditionalData(Ombrel::File* file, Game& game);
// Falls back to the title after a failed read.
int LoadFailed();
// The version word of the read main record.
long GetOldSaveVersionNumber();

// The callbacks of GameSave_Save and GameSave_Load.
bool SavingCallback(Ombrel::File* file);
bool LoadingCallback(Ombrel::File* file);
