#pragma once
// The coin missions: coins collected in one run or over all runs, a distance run without
// taking a coin, coins spent in the shop, and coin groups collected whole in one run or
// over all runs.

#include "Game/Missions/MissionObjective.h"

class CoinObjective : public MissionObjective
{
public:
    // Bytes of the record after the common one.
    static const u32 SAVE_RECORD_SIZE = 16;

    CoinObjective();
    explicit CoinObjective(MISSION_INFORMATION* info);

    void Update() override;
    void LevelRestarted() override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;

    s32 GetTarget() const { return m_target; }
    s32 GetCount() const { return m_count; }
    s32 GetSpent() const { return m_spent; }

private:
    void CountRunCoins();
    void CountCoinGroups(unsigned type);

    s32 m_target;
    // Coins or groups counted; for SPEND_COINS the coin balance at the previous update.
    s32 m_count;
    s32 m_spent;
    s32 m_lastRunCoins;
};
