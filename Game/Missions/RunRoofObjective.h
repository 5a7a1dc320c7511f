#pragma once
// The running missions: distance run along the floor, or flown with the head rubbing the
// ceiling, in one run or over all runs, summed over segments.

#include "Game/Missions/MissionObjective.h"

class RunRoofObjective : public MissionObjective
{
public:
    // Bytes of the record after the common one.
    static const u32 SAVE_RECORD_SIZE = 13;

    RunRoofObjective();
    explicit RunRoofObjective(MISSION_INFORMATION* info);

    void Update() override;
    void LevelRestarted() override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;

    void UpdateRun();
    void UpdateRoof();

    s32 GetAccumulatedDistance() const { return m_accumulatedDistance; }
    bool IsInSegment() const { return m_inSegment; }

private:
    // The segment routine of both kinds, over whether the player is in a segment now.
    void UpdateSegments(bool inSegmentNow);

    s32 m_target;
    s32 m_accumulatedDistance;
    s32 m_segmentStartDistance;
    bool m_inSegment;
};
