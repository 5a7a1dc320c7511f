#pragma once
// What the medal reads of the mission levels and the prestige badges. Waiting for the mission
// manager and the badge manager: until they land these answer from a small settable table.

#include <vector>

namespace MissionMedalSources
{
    struct Table
    {
        // Stars to advance, per mission level from level 1.
        std::vector<int> starRequirements;
        int missionLevel = 1;
        // Stars earned inside the current level.
        int completedStars = 0;
        int collectedBadges = 0;
    };

    inline Table& Current()
    {
        static Table s_table;
        return s_table;
    }

    inline int NumMissionLevels()
    {
        return static_cast<int>(Current().starRequirements.size());
    }

    // 0 for a level outside the table.
    inline int GetMissionCompleteStarRequirement(int level)
    {
        return level >= 1 && level <= NumMissionLevels() ? Current().starRequirements[level - 1] : 0;
    }

    inline int GetMissionLevel()
    {
        return Current().missionLevel;
    }

    inline int GetCompletedStars(int)
    {
        return Current().completedStars;
    }

    inline int GetNumCollectedBadges()
    {
        return Current().collectedBadges;
    }
}
