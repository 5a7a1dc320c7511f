#pragma once
// The slot-machine missions: wins of one named prize, wins of any prize, or the tokens
// cashed in. A result shown for many frames counts once: the counted flag holds until the
// machine shows no win (or no cash-in) again.

#include "Game/Missions/MissionObjective.h"

class SlotsObjective : public MissionObjective
{
public:
    // Bytes of the record after the common one.
    static const u32 SAVE_RECORD_SIZE = 13;
    // Bytes of the prize's win text.
    static const int PRIZE_TEXT_SIZE = 64;

    SlotsObjective();
    explicit SlotsObjective(MISSION_INFORMATION* info);

    void Update() override;
    void UpdateDisplayString(bool force) override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;

    s32 GetTarget() const { return m_target; }
    u32 GetPrizeHash() const { return m_prizeHash; }
    s32 GetProgress() const { return m_progress; }

private:
    void Count(s32 amount);

    s32 m_target;
    u32 m_prizeHash;
    s32 m_progress;
    bool m_counted;
};
