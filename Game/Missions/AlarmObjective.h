#pragma once
// The alarm missions: touch alarm lights in one run or over all runs. Each light counts once
// a run, and only while one of these missions is unfinished does a light count at all.

#include "Game/Missions/MissionObjective.h"

class AlarmObjective : public MissionObjective
{
public:
    // Bytes of the record after the common one.
    static const u32 SAVE_RECORD_SIZE = 8;

    AlarmObjective();
    explicit AlarmObjective(MISSION_INFORMATION* info);

    void Update() override;
    void LevelRestarted() override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;

    s32 GetCount() const { return m_count; }

private:
    bool IsPerRun() const;

    s32 m_count;
    s32 m_lastAlarmTouches;
};
