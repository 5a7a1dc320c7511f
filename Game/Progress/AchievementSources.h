#pragma once
// The mission and badge counts that the mission kinds read. Waiting for the missions and
// the prestige badges: until they land these are plain counts that nothing raises but a
// test; at merge they become MissionManager::GetTotalCompletedMissions() and
// MissionBadgeManager::GetNumCollectedBadges().

namespace AchievementSources
{
    inline int& CompletedMissionsStandIn()
    {
        static int s_count = 0;
        return s_count;
    }
    inline int& CollectedBadgesStandIn()
    {
        static int s_count = 0;
        return s_count;
    }

    inline int GetTotalCompletedMissions() { return CompletedMissionsStandIn(); }
    inline int GetNumCollectedBadges() { return CollectedBadgesStandIn(); }
}
