#pragma once
// The slot-token missions: tokens gained in one run (cleared on the results board and at a
// restart) or over all runs. Every rise of the run's token count outside the results board
// counts, the slot machine's additions included; spins, cash-ins and resets never lower it.

#include "Game/Missions/MissionObjective.h"

class TokenObjective : public MissionObjective
{
public:
    // Bytes of the record after the common one.
    static const u32 SAVE_RECORD_SIZE = 12;

    TokenObjective();
    explicit TokenObjective(MISSION_INFORMATION* info);

    void Update() override;
    void LevelRestarted() override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;

    s32 GetTarget() const { return m_target; }
    s32 GetProgress() const { return m_progress; }

private:
    s32 m_target;
    s32 m_lastTokenCount;
    s32 m_progress;
};
