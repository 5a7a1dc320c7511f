#pragma once
// The scientist missions: scientists knocked over from a named vehicle, high fives in one
// run or over all runs, one ride of a named vehicle lasting a distance, and a run that
// reaches a distance without harming anyone. Progress lives in the first display value and
// the target in the second.

#include "Game/Missions/MissionObjective.h"

struct VehicleInfo;

class ScientistObjective : public MissionObjective
{
public:
    // Bytes of the record after the common one.
    static const u32 SAVE_RECORD_SIZE = 17;

    ScientistObjective();
    explicit ScientistObjective(MISSION_INFORMATION* info);

    void Update() override;
    void LevelRestarted() override;
    void UpdateDisplayString(bool force) override;
    int GetVehicleIdx() override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;

    s32 GetProgress() const { return m_displayValue1; }
    s32 GetTarget() const { return m_displayValue2; }
    bool IsRiding() const { return m_riding; }

private:
    bool NamesVehicle() const;

    s32 m_vehicleType;
    s32 m_lastSeenCount;
    s32 m_rideStartDistance;
    bool m_riding;
    VehicleInfo* m_vehicleInfo;
};
