#pragma once
// The least of the progress saver that the game application needs until progress and saves
// land: once the saved progress has been loaded, a save writes the current task's state
// into "TaskManagerSaveData.dat" in the save folder; nothing is saved before that, so an
// early exit never overwrites progress it has not read. Loading only marks it ready.

#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/TaskManager.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"

class GameSaveSystem
{
public:
    static GameSaveSystem* GetInstance()
    {
        static GameSaveSystem s_instance;
        return &s_instance;
    }

    void SaveGame()
    {
        ++m_saveRequests;
        if (!m_ready || m_saving)
            return;
        m_saving = true;
        Ombrel::File file("TaskManagerSaveData.dat", Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE,
                          StringHash("savedir"));
        if (file.Open(nullptr))
        {
            if (game_work.pTaskManager)
                game_work.pTaskManager->SaveState(&file);
            file.Close();
            ++m_saves;
        }
        m_saving = false;
    }
    bool LoadGame()
    {
        if (m_saving)
            return false;
        m_ready = true;
        return true;
    }
    int GetSaveRequests() const { return m_saveRequests; }
    int GetSaves() const { return m_saves; }
    bool IsReady() const { return m_ready; }

private:
    GameSaveSystem() : m_saveRequests(0), m_saves(0), m_ready(false), m_saving(false) {}
    int m_saveRequests;
    int m_saves;
    bool m_ready;
    bool m_saving;
};

inline void GameSave_Init(Game&) {}

// The version stamp of the progress files: the total version x 256 + 25.
inline long GetVersionNumber(Game& game)
{
    return static_cast<long>(game.GetTotalVersion()) * 256 + 25;
}
