#pragma once
// The close-call missions: near misses with one kind of hazard (zappers, lasers or
// missiles) in one run or over all runs. While one is unfinished it switches the hazards'
// near-miss test on for its kind and counts the rises of the player's count.

#include "Game/Missions/MissionObjective.h"

class CloseCallObjective : public MissionObjective
{
public:
    // Bytes of the record after the common one.
    static const u32 SAVE_RECORD_SIZE = 16;

    CloseCallObjective();
    explicit CloseCallObjective(MISSION_INFORMATION* info);

    void Update() override;
    void UpdateDisplayString(bool force) override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;

    // The actor type counted (3 zappers, 4 lasers, 5 missiles), -1 for none.
    s32 GetHazardKind() const { return m_hazardKind; }
    s32 GetCount() const { return m_count; }
    s32 GetTarget() const { return m_target; }

private:
    s32 m_hazardKind;
    u32 m_hazardHash;
    s32 m_target;
    s32 m_lastPlayerCount;
    s32 m_count;
};
