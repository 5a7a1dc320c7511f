#include "Game/App/TaskManager.h"

#include "Source/Memory/HeapTrim.h"

TaskManager::TaskManager()
{
    for (int i = 0; i < TASK_COUNT; ++i)
        tasks[i].instance = tasks[i].Create();
    m_current = 0;
    m_entered = 0;
    m_requested = 0;
    m_previous = 0;
}

TaskManager::~TaskManager()
{
    for (int i = 0; i < TASK_COUNT; ++i)
    {
        if (tasks[i].Exists())
        {
            tasks[i].Destroy();
            tasks[i].instance = nullptr;
        }
    }
}

void TaskManager::SetTask(long id)
{
    if (id >= 0 && id < TASK_COUNT)
        m_requested = static_cast<s32>(id);
}

void TaskManager::Update(Game& game)
{
    if (Task* t = tasks[m_current].instance)
        t->Update(game);
}

void TaskManager::Draw(Game& game)
{
    if (Task* t = tasks[m_current].instance)
        t->Draw(game);
}

void TaskManager::SwitchUpdate(Game& game)
{
    if (m_requested == m_current)
        return;
    m_current = m_requested;
    if (m_entered == m_current)
        return;
    if (Task* old = tasks[m_entered].instance)
        old->Exit(game);
    m_previous = m_entered;
    m_entered = m_current;
    if (Task* now = tasks[m_current].instance)
        now->Enter(game);
    // The old screen's content and the new one's load buffers are freed by now. Not into a
    // run (play, vehicle pickup): the pages handed back are taken again by the run's first
    // frames, a hitch of over 10 ms; the run's holes go back when it ends.
    if (m_current != 2 && m_current != 6)
        Ombrel::ReturnFreeHeapPages();
}

void TaskManager::StateLoad(Game& game, bool forceReenter)
{
    if (m_requested != m_current)
        m_current = m_requested;
    if (m_entered == m_current && !forceReenter)
        return;
    if (Task* old = tasks[m_entered].instance)
        old->Exit(game);
    if (Task* now = tasks[m_current].instance)
        now->Enter(game);
    m_previous = m_entered;
    m_entered = m_current;
}

void TaskManager::CallExit(Game& game)
{
    if (Task* t = tasks[m_current].instance)
        t->Exit(game);
}

void TaskManager::DrawPrevious(Game& game)
{
    if (m_previous < 0 || m_previous >= TASK_COUNT || !tasks[m_previous].Exists())
        return;
    if (Task* t = tasks[m_previous].instance)
        t->Draw(game);
}

bool TaskManager::SaveState(Ombrel::File* file)
{
    Task* t = tasks[m_current].instance;
    return t ? t->SaveState(file) : false;
}

bool TaskManager::LoadState(Ombrel::File* file)
{
    Task* t = tasks[m_current].instance;
    return t ? t->LoadState(file) : false;
}
