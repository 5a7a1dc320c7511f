#pragma once
// The least of the statistics that the game application and the player need until progress
// lands: the settings file's name and the statistics they count, kept in memory.

#include <map>

enum
{
    STATISTICS_TYPE_TOTAL_TIME_SPENT_IN_GAME = 0,
    STATISTICS_TYPE_DEATH_ELECTRICITY = 40,
    STATISTICS_TYPE_DEATH_LASER = 41,
    STATISTICS_TYPE_DEATH_MISSILE = 42,
    STATISTICS_TYPE_DEATH_DISTANCE_COVERED = 43,
    STATISTICS_TYPE_DEATH_DISTANCE_SLID = 46,
    STATISTICS_TYPE_GADGETS_INSTABALL = 51,
    STATISTICS_TYPE_GADGETS_DISTANCE_SLID = 52,
    STATISTICS_TYPE_GADGETS_FREE_RIDE = 59,
    STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_MECH,
    STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_HOG,
    STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_BIRD,
    STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_GRAVITY,
    STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_TELEPORTER,
    STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_DRAGON
};

class StatisticsManager
{
public:
    static StatisticsManager* GetInstance()
    {
        static StatisticsManager s_instance;
        return &s_instance;
    }
    bool LoadStatSettings(const char*) { return true; }
    void SetValue(unsigned long statistic, unsigned long value) { m_values[statistic] = value; }
    void IncrementValue(unsigned long statistic, unsigned long amount) { m_values[statistic] += amount; }
    unsigned long GetValue(unsigned long statistic) const
    {
        auto it = m_values.find(statistic);
        return it == m_values.end() ? 0 : it->second;
    }
    void Reset() { m_values.clear(); }

private:
    std::map<unsigned long, unsigned long> m_values;
};
