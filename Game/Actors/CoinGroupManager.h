#pragma once
// The least of the coin groups until the spawner lays coins out in groups (they come with
// the pacing sets): the singleton, the per-frame reset of completed groups and a coin's
// leaving its group, which changes nothing while there are no groups.

class Coin;

class CoinGroupManager
{
public:
    static CoinGroupManager* GetInstance()
    {
        static CoinGroupManager s_instance;
        return &s_instance;
    }

    void ClearCompleted() { ++m_clearCalls; }
    void Clear() {}
    void DeregisterCoinToCurrentGroup(Coin*, bool) {}

    unsigned ClearCalls() const { return m_clearCalls; }

private:
    unsigned m_clearCalls = 0;
};
