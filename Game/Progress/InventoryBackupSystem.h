#pragma once
// The least of the inventory backup that the game application needs until progress lands:
// its start, load and save, which do nothing in this build.

class InventoryBackupSystem
{
public:
    static InventoryBackupSystem* GetInstance()
    {
        static InventoryBackupSystem s_instance;
        return &s_instance;
    }
    void Init() { m_initialised = true; }
    void Load() { ++m_loads; }
    void Save() { ++m_saves; }
    bool IsInitialised() const { return m_initialised; }
    int Loads() const { return m_loads; }
    int Saves() const { return m_saves; }

private:
    bool m_initialised = false;
    int m_loads = 0;
    int m_saves = 0;
};
