/*
 * Counts runs as play gives way to results. A TOTAL subtype adds one per run, and a
 * MISSILES_CONSEC subtype keeps a streak of runs that raised the missile-death statistic. m_armed
 * is set during play and used up on the first results frame, so each run counts once. Other
 * subtypes do nothing.
 */
#include <cstring>

#include "Game/Progress/AchievementKinds.h"
#include "Game/Progress/StatisticsManager.h"
#include "Source/File/StringHash.h"

namespace
{
    u32 TOTAL_TYPE = 0;
    u32 MISSILE_TYPE = 0;
}

DeadAchievement::DeadAchievement(TiXmlElement* element, int type)
    : GameAchievement(element, type), m_count(0), m_lastMissileDeaths(0), m_armed(false)
{
}

void DeadAchievement::Update()
{
    if (m_unlocked)
        return;
    if (!TOTAL_TYPE)
    {
        TOTAL_TYPE = StringHash("TOTAL");
        MISSILE_TYPE = StringHash("MISSILES_CONSEC");
    }
    if (m_subtype != TOTAL_TYPE && m_subtype != MISSILE_TYPE)
        return;
    const long task = AchievementState::Task();
    if (task == AchievementState::TASK_PLAY)
    {
        m_armed = true;
        return;
    }
    if (task != AchievementState::TASK_RESULTS || !m_armed)
        return;
    if (m_subtype == TOTAL_TYPE)
    {
        ++m_count;
        m_armed = false;
        SetProgress(m_count);
        if (m_count >= m_total)
            UnlockAchievement();
        return;
    }
    // The statistic's rise since the last results decides the streak: a change from 3 to 4 adds
    // one, while staying at 4 resets the streak to 0.
    const s32 v = static_cast<s32>(StatisticsManager::GetInstance()->GetValue(StatisticsManager::STATISTICS_TYPE_DEATH_MISSILE));
    const s32 d = v - m_lastMissileDeaths;
    if (d < 1)
        m_count = 0;
    else
        m_count += d;
    if (m_count >= m_total)
        UnlockAchievement();
    m_lastMissileDeaths = v;
    m_armed = false;
}

const char* DeadAchievement::GetDescription()
{
    return DescriptionWithProgress(static_cast<int>(m_count), static_cast<int>(m_total));
}

void DeadAchievement::PackOwn(u8* own) const
{
    // Own layout: the count at byte 0, the last missile deaths at byte 4 and the armed flag at
    // byte 8.
    std::memcpy(own, &m_count, 4);
    std::memcpy(own + 4, &m_lastMissileDeaths, 4);
    own[8] = m_armed ? 1 : 0;
}

void DeadAchievement::UnpackOwn(const u8* own)
{
    std::memcpy(&m_count, own, 4);
    std::memcpy(&m_lastMissileDeaths, own + 4, 4);
    m_armed = own[8] != 0;
}
