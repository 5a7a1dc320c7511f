/*
 * Checks a mission achievement: the completion kind sets the completed-mission count as progress
 * and unlocks at m_total, while the prestige kind unlocks once collected badges reach m_total,
 * without setting progress.
 */
#include "Game/Progress/AchievementKinds.h"
#include "Game/Missions/MissionBadgeManager.h"
#include "Game/Missions/MissionManager.h"

namespace
{
    enum
    {
        // Values of m_type; any other kind makes Update do nothing.
        MISSION_COMPLETE = 6,
        MISSION_PRESTIGE = 18,
    };
}

void MissionAchievement::Update()
{
    if (m_unlocked)
        return;
    if (m_type == MISSION_COMPLETE)
    {
        const int v = MissionManager::GetInstance()->GetTotalCompletedMissions();
        SetProgress(v);
        if (v >= m_total)
            UnlockAchievement();
    }
    else if (m_type == MISSION_PRESTIGE)
    {
        if (MissionBadgeManager::GetInstance()->GetNumCollectedBadges() >= m_total)
            UnlockAchievement();
    }
}

const char* MissionAchievement::GetDescription()
{
    return DescriptionWithProgress(MissionManager::GetInstance()->GetTotalCompletedMissions(), static_cast<int>(m_total));
}
