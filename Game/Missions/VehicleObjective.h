#pragma once
// The vehicle missions: boarding a named vehicle (ever, or within one run) or any vehicle,
// riding a named vehicle a distance in one ride or over all rides (or any vehicle over all
// rides), wrecking a named vehicle, and slot tokens gathered while riding a named vehicle.
// The mission manager asks it which vehicle type it wants, so that vehicle pickups favour it.

#include "Game/Missions/MissionObjective.h"

struct VehicleInfo;

class VehicleObjective : public MissionObjective
{
public:
    // Bytes of the record after the common one.
    static const u32 SAVE_RECORD_SIZE = 25;

    VehicleObjective();
    explicit VehicleObjective(MISSION_INFORMATION* info);

    void Update() override;
    void LevelRestarted() override;
    void UpdateDisplayString(bool force) override;
    int GetVehicleIdx() override { return m_vehicleType; }
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;

    void UpdateVehicleDistanceObjectives();
    void UpdateVehicleDestroyObjectives();
    void UpdateVehicleCollectObjectives();

    s32 GetProgress() const { return m_progress; }
    s32 GetTarget() const { return m_target; }
    s32 GetAccumulatedDistance() const { return m_accumulatedDistance; }
    bool IsRiding() const { return m_riding; }
    const VehicleInfo* GetVehicleInfo() const { return m_vehicleInfo; }

private:
    bool IsAnyVehicleKind() const;
    // The wanted type and its vehicle, from the definition; no vehicle before they are read.
    void ResolveVehicle();
    // The player holds a vehicle, and whether its type is the wanted one.
    static bool Riding();
    bool TypeMatches() const;
    void UpdateTokens();

    s32 m_progress;
    s32 m_accumulatedDistance;
    s32 m_target;
    s32 m_vehicleType;
    s32 m_lastTokenCount;
    s32 m_rideStartDistance;
    bool m_riding;
    VehicleInfo* m_vehicleInfo;
};
