#pragma once
// The eight-task screen machine: 0 idle (loading), 1 title, 2 play, 3 slot machine,
// 4 mission results, 5 results, 6 vehicle pickup, 7 shop. Any code may request a task at
// any time with SetTask; the request is applied by SwitchUpdate at the end of the frame's
// draw (the old task's Exit, then the new task's Enter), or at once by StateLoad.
//
// While Exit runs, GetTask() already reports the new task. Inside the Enter run by
// SwitchUpdate GetLastTask() reports the task just left, but inside the Enter run by
// StateLoad it still reports the task before that: the two update previous at different
// times. A request made inside Exit or Enter waits for the next frame's switch.

#include "Game/App/Task.h"
#include "Source/Types/Types.h"

namespace Ombrel
{
    class File;
}

class Game;

struct TaskTableEntry
{
    Task* instance;
    bool (*Exists)();
    Task* (*Create)();
    void (*Destroy)();
    const char* name;
};

enum
{
    TASK_COUNT = 8
};

// Filled during static initialisation (GameWork.cpp), which builds the eight task objects;
// the instance fields are set only while a task manager exists.
extern TaskTableEntry tasks[TASK_COUNT];

class TaskManager
{
public:
    TaskManager();
    ~TaskManager();

    // Ignores numbers outside 0 .. 7 silently.
    void SetTask(long id);
    void Update(Game& game);
    void Draw(Game& game);
    void SwitchUpdate(Game& game);
    void StateLoad(Game& game, bool forceReenter);
    void CallExit(Game& game);
    void DrawPrevious(Game& game);
    bool SaveState(Ombrel::File* file);
    bool LoadState(Ombrel::File* file);

    long GetTask() const { return m_current; }
    long GetNextTask() const { return m_requested; }
    long GetLastTask() const { return m_previous; }
    Task* GetTaskPtr() const { return tasks[m_current].instance; }

private:
    s32 m_current;
    s32 m_entered;
    s32 m_requested;
    s32 m_previous;
};
