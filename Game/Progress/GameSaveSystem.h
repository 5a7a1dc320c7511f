#pragma once
// The least of the progress saver that the game object needs until progress and saves
// land: the request to write all progress files, counted but writing nothing yet.

class GameSaveSystem
{
public:
    static GameSaveSystem* GetInstance()
    {
        static GameSaveSystem s_instance;
        return &s_instance;
    }

    void SaveGame() { ++m_saveRequests; }
    int GetSaveRequests() const { return m_saveRequests; }

private:
    GameSaveSystem() : m_saveRequests(0) {}
    int m_saveRequests;
};
