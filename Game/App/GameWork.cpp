// The task table and the game-state record live in this one file so that C++'s order of
// static initialisation within a file fixes their order: the table (which builds the
// eight task objects) first, then game_work. mt is constant-initialised and exists before
// either.

#include "Game/App/GameWork.h"

#include "Game/App/Idle.h"
#include "Game/App/PlayGame.h"
#include "Game/App/ResultsTask.h"
#include "Game/App/ShopTask.h"
#include "Game/App/SlotsTask.h"
#include "Game/App/TaskManager.h"
#include "Game/App/TitleGame.h"
#include "Game/App/VehiclePickupTask.h"
#include "Game/Missions/MissionResultsTask.h"

namespace
{
    // Each field's initialiser builds the task first, then hands over the function.
    template <class T> bool (*ExistsOf())()
    {
        Singleton<T>::GetInstance();
        return &Singleton<T>::Exists;
    }

    template <class T> Task* CreateTask()
    {
        return Singleton<T>::Create();
    }

    template <class T> Task* (*CreateOf())()
    {
        Singleton<T>::GetInstance();
        return &CreateTask<T>;
    }

    template <class T> void (*DestroyOf())()
    {
        Singleton<T>::GetInstance();
        return &Singleton<T>::Destroy;
    }

    bool s_builtAfterTasks = false;
}

#define TASK_ENTRY(T) {nullptr, ExistsOf<T>(), CreateOf<T>(), DestroyOf<T>(), #T}

TaskTableEntry tasks[TASK_COUNT] = {
    TASK_ENTRY(Idle),
    TASK_ENTRY(TitleGame),
    TASK_ENTRY(PlayGame),
    TASK_ENTRY(SlotsTask),
    TASK_ENTRY(MissionResultsTask),
    TASK_ENTRY(ResultsTask),
    TASK_ENTRY(VehiclePickupTask),
    TASK_ENTRY(ShopTask),
};

#undef TASK_ENTRY

GameWork game_work;

GameWork::GameWork() : screenSize(0.0f, 0.0f), windowSize(0.0f, 0.0f)
{
    // Everything not constructed here is zero from static storage.
    bool all = true;
    for (const TaskTableEntry& e : tasks)
        all = all && e.Exists != nullptr && e.Exists();
    s_builtAfterTasks = all;
}

GameWork::~GameWork() {}

bool GameWorkBuiltAfterTasks()
{
    return s_builtAfterTasks;
}
