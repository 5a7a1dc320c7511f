/*
 * Handles two achievements tied to the CLOTHING_VORIZUV slot. Both are checked only on the mission
 * results screen. VORIZUV_TOTAL adds each run's distance while the clothing matching m_subtype is
 * worn, using m_flag as a latch so that each results screen counts once. VORIZUV_NO_COINS unlocks
 * on a run of at least m_total distance that ends with zero coins.
 */
#include <cstring>

#include "Game/App/GameWork.h"
#include "Game/Progress/AchievementKinds.h"

namespace
{
    enum
    {
        VORIZUV_NO_COINS = 13,
        VORIZUV_TOTAL = 15,
    };
}

VorizuvAchievement::VorizuvAchievement(TiXmlElement* element, int type)
    : GameAchievement(element, type), m_distance(0), m_flag(false)
{
}

void VorizuvAchievement::Update()
{
    if (m_unlocked)
        return;
    const bool missionResults = AchievementState::Task() == AchievementState::TASK_MISSION_RESULTS;
    if (m_type == VORIZUV_TOTAL)
    {
        // Leaving the results screen clears the latch, so the next results screen counts its run.
        if (!missionResults)
        {
            m_flag = false;
            return;
        }
        // Update runs every frame. Without the latch, the same run's distance would be added on
        // every frame of the results screen.
        if (m_flag)
            return;
        if (AchievementState::EquippedHash("CLOTHING_VORIZUV") == m_subtype)
        {
            // Example: runs of 800 and 1200 with an m_total of 2000 unlock on the second results
            // screen.
            m_distance += AchievementState::RunDistance();
            SetProgress(m_distance);
            if (m_distance >= m_total)
                UnlockAchievement();
        }
        // The latch is set even when other clothing is worn, so equipping the clothing on the
        // results screen adds nothing for that run.
        m_flag = true;
    }
    else if (m_type == VORIZUV_NO_COINS && missionResults)
    {
        // Here m_flag only records whether the matching clothing is worn.
        m_flag = AchievementState::EquippedHash("CLOTHING_VORIZUV") == m_subtype;
        if (m_flag && AchievementState::RunDistance() >= m_total && game_work.GetCoinCount() == 0)
            UnlockAchievement();
    }
}

const char* VorizuvAchievement::GetDescription()
{
    const float distance = static_cast<float>(m_distance) / 1000.0f;
    return DescriptionWithProgress(static_cast<double>(distance), m_total / 1000);
}

void VorizuvAchievement::PackOwn(u8* own) const
{
    // Five bytes: the distance, then one byte (0 or 1) for m_flag.
    std::memcpy(own, &m_distance, 4);
    own[4] = m_flag ? 1 : 0;
}

void VorizuvAchievement::UnpackOwn(const u8* own)
{
    std::memcpy(&m_distance, own, 4);
    m_flag = own[4] != 0;
}
