#pragma once
// A real objective of one type in the first mission slot while the object lives, for the
// gameplay tests whose code asks the mission manager what the running missions want. The
// slot is emptied again when the object goes.

#include <cstdio>

#include "Game/Missions/MissionInformation.h"
#include "Game/Missions/MissionManager.h"

class ActiveMission
{
public:
    // param1 is the type's first parameter: a vehicle's name for the vehicle kinds.
    explicit ActiveMission(unsigned type, const char* param1 = "1")
    {
        m_info.missionHash = ObjectiveHashes()[type];
        std::snprintf(m_info.param1, sizeof(m_info.param1), "%s", param1);
        std::snprintf(m_info.param2, sizeof(m_info.param2), "%s", "1");
        MissionManager::GetInstance()->SetupMissionObjective(&m_info, 0);
    }
    ~ActiveMission() { MissionManager::GetInstance()->Destroy(); }

    ActiveMission(const ActiveMission&) = delete;
    ActiveMission& operator=(const ActiveMission&) = delete;

private:
    MISSION_INFORMATION m_info;
};
