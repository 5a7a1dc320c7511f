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
    STATISTICS_TYPE_GADGETS_FREE_RIDE = 59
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
