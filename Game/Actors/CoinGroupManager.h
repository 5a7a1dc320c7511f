#pragma once
// The least of the coin groups that the game's frame needs until the actors land: the
// singleton and the per-frame reset of completed groups, of which there are none yet.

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

    unsigned ClearCalls() const { return m_clearCalls; }

private:
    unsigned m_clearCalls = 0;
};
