#pragma once
// The least of the mission manager that the game's frame needs until the missions land:
// the singleton with its per-frame update and draw, the level-restart notice, the teardown
// and the objective queries of the hazards, the spawner and the vehicle pickup, all with no
// objectives to act on.

#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/Missions/Interpolation.h"

class MissionObjective
{
public:
    void SetNew(bool isNew) { m_new = isNew; }
    bool IsNew() const { return m_new; }

    // Non-null while an objective-complete banner shows; achievement pop-ups wait for it.
    static inline MissionObjective* showingObjectiveComplete = nullptr;

private:
    bool m_new = false;
};

class MissionManager
{
public:
    static MissionManager* GetInstance()
    {
        static MissionManager s_instance;
        return &s_instance;
    }

    void Update() { ++m_updates; }
    void Draw() { ++m_draws; }
    void LevelRestarted() {}
    void DrawLevelRelative() {}
    // No objective runs unless a test names the one type that does; no close-call objective runs.
    bool IsObjectiveType(int type) const { return type == m_runningType; }
    void SetRunningObjectiveType(int type) { m_runningType = type; }
    bool IsCloseCallActive(long) const { return false; }
    // No vehicle objective runs unless a test names the vehicle type one wants (-1: none).
    bool IsVehicleInMissions() const { return m_vehicleType >= 0; }
    bool IsVehicleTypeInMissions(int type) const { return m_vehicleType >= 0 && type == m_vehicleType; }
    // The wanted type, else the weighted choice of set 0 with the recency update.
    int GetVehicleTypeFromMissions()
    {
        return m_vehicleType >= 0 ? m_vehicleType
                                  : static_cast<int>(LevelPacingSystem::GetInstance()->GetVehicleType(0, true));
    }
    void SetVehicleObjectiveType(int type) { m_vehicleType = type; }
    void Destroy() {}
    // No objectives yet: every slot is empty.
    MissionObjective* GetObjective(int) { return nullptr; }

    unsigned Updates() const { return m_updates; }
    unsigned Draws() const { return m_draws; }

private:
    unsigned m_updates = 0;
    unsigned m_draws = 0;
    int m_runningType = -1;
    int m_vehicleType = -1;
};
