#include "Game/Progress/AchievementKinds.h"
#include "Game/Progress/AchievementSources.h"

namespace
{
    enum
    {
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
        const int v = AchievementSources::GetTotalCompletedMissions();
        SetProgress(v);
        if (v >= m_total)
            UnlockAchievement();
    }
    else if (m_type == MISSION_PRESTIGE)
    {
        if (AchievementSources::GetNumCollectedBadges() >= m_total)
            UnlockAchievement();
    }
}

const char* MissionAchievement::GetDescription()
{
    return DescriptionWithProgress(AchievementSources::GetTotalCompletedMissions(), static_cast<int>(m_total));
}
