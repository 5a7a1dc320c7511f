#pragma once
// The gravity mission: flip gravity a number of times in one run while riding the gravity
// suit. While it is under way the vehicle pickups offer the suit.

#include "Game/Missions/MissionObjective.h"

class GravityObjective : public MissionObjective
{
public:
    // Bytes of the record after the common one.
    static const u32 SAVE_RECORD_SIZE = 9;

    GravityObjective();
    explicit GravityObjective(MISSION_INFORMATION* info);

    void Update() override;
    void LevelRestarted() override;
    // The suit's type, finished or not, until the mission is replaced.
    int GetVehicleIdx() override { return m_suitVehicleType; }
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;

    s32 GetCount() const { return m_count; }

private:
    s32 m_count;
    s32 m_suitVehicleType;
    float m_lastGravity;
    bool m_inSuit;
};
