/*
 * Tracks slot-machine achievements, polled once per Update. One kind counts each time the legend
 * closes while the machine is active. The other counts rewards whose hash equals the subtype, or,
 * for the subtype "LOSE", mirrors the statistic of prizes lost. Progress and the shown value are
 * set on each change, and the achievement unlocks once the count reaches m_total. PackOwn and
 * UnpackOwn store the counters in a 12-byte block.
 */
#include <cstring>

#include "Game/App/GameWork.h"
#include "Game/Progress/AchievementKinds.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Slots/SlotMachine.h"
#include "Source/File/StringHash.h"

namespace
{
    enum
    {
        SLOTS_OPEN_CLOSE = 7,
        SLOTS_FINAL_SPIN = 10,
    };

    u32 LOSE = 0;
}

SlotsAchievement::SlotsAchievement(TiXmlElement* element, int type)
    : GameAchievement(element, type), m_count(0), m_rewardSeen(false), m_legendShown(false), m_shownValue(0)
{
}

void SlotsAchievement::Update()
{
    if (m_unlocked)
        return;
    // Hashed on the first Update; 0 means not yet hashed.
    if (!LOSE)
        LOSE = StringHash("LOSE");
    SlotMachine* machine = game_work.pSlotMachine;
    const bool active = machine && machine->IsActive();
    if (m_type == SLOTS_OPEN_CLOSE)
    {
        if (!active)
            return;
        const bool legend = machine->IsLegendActive();
        // The count rises only on a change from shown to hidden. While the machine is inactive the
        // function returns early, so m_legendShown keeps its last value.
        if (legend != m_legendShown)
        {
            if (!legend)
                ++m_count;
            m_shownValue = m_count;
            SetProgress(m_count);
            if (m_count >= m_total)
                UnlockAchievement();
        }
        m_legendShown = legend;
    }
    else if (m_type == SLOTS_FINAL_SPIN && m_subtype == LOSE)
    {
        const s32 v =
            static_cast<s32>(StatisticsManager::GetInstance()->GetValue(StatisticsManager::STATISTICS_TYPE_TOTAL_PRIZES_LOST));
        m_shownValue = v;
        SetProgress(v);
        if (v >= m_total)
            UnlockAchievement();
    }
    else if (m_type == SLOTS_FINAL_SPIN)
    {
        if (!active || !machine->IsRewarding())
        {
            // m_rewardSeen makes each reward count once; it resets only when the machine stops
            // rewarding or goes inactive.
            m_rewardSeen = false;
            return;
        }
        if (!m_rewardSeen && machine->GetRewardHash() == m_subtype)
        {
            ++m_count;
            m_rewardSeen = true;
            m_shownValue = m_count;
            SetProgress(m_count);
            if (m_count >= m_total)
                UnlockAchievement();
        }
    }
}

const char* SlotsAchievement::GetDescription()
{
    return DescriptionWithProgress(static_cast<int>(m_shownValue), static_cast<int>(m_total));
}

void SlotsAchievement::PackOwn(u8* own) const
{
    // Layout: bytes 0 to 3 hold the count, 4 the reward flag, 5 the legend flag, 6 and 7 stay
    // zero, 8 to 11 hold the shown value, all in host byte order.
    std::memset(own, 0, 12);
    std::memcpy(own, &m_count, 4);
    own[4] = m_rewardSeen ? 1 : 0;
    own[5] = m_legendShown ? 1 : 0;
    std::memcpy(own + 8, &m_shownValue, 4);
}

void SlotsAchievement::UnpackOwn(const u8* own)
{
    std::memcpy(&m_count, own, 4);
    m_rewardSeen = own[4] != 0;
    m_legendShown = own[5] != 0;
    std::memcpy(&m_shownValue, own + 8, 4);
}
