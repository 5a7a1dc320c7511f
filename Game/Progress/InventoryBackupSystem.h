#pragma once
// The least of the inventory backup that the game application needs until progress lands:
// its start and load, which do nothing in this build.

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
    bool IsInitialised() const { return m_initialised; }
    int Loads() const { return m_loads; }

private:
    bool m_initialised = false;
    int m_loads = 0;
};
