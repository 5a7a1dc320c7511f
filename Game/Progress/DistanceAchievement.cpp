/*
 * Serves six type indices, each comparing a distance with m_total: one run's distance, lifetime
 * distance, an exact final distance, a run in a set outfit, a run that touches no coins or slot
 * tokens, and a dog-distance statistic. The no-touch type also keeps game_work's clean-run flags
 * in step. Only the outfit flag is saved.
 */
#include <cstring>
#include <string>

#include "Game/App/GameWork.h"
#include "Game/Progress/AchievementKinds.h"
#include "Game/Progress/StatisticsManager.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "Source/File/StringHash.h"

namespace
{
    enum
    {
        DISTANCE_ONE_RUN = 0,
        DISTANCE_LIFETIME = 1,
        DISTANCE_EXACT = 14,
        DISTANCE_STYLE = 19,
        DISTANCE_NOT_TOUCH = 20,
        DISTANCE_DOG = 27,
    };

    u32 classyHash = 0;

    // Exact, in this order, stopping at the first mismatch.
    bool DistanceAchievementWearsClassy()
    {
        Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
        std::string item;
        if (!inventory->GetItem("CLOTHING_VORIZUV", item) || item != "VORIZUV_TRADITIONAL")
            return false;
        if (!inventory->GetItem("CLOTHING_HEAD", item) || item != "TOPHAT")
            return false;
        return inventory->GetItem("CLOTHING_BODY", item) && item == "SUIT_UP";
    }
}

DistanceAchievement::DistanceAchievement(TiXmlElement* element, int type)
    : GameAchievement(element, type), m_styleMatched(false)
{
    // Raised at construction as well, so the flag is set as soon as a no-touch achievement exists,
    // before its first Update.
    if (type == DISTANCE_NOT_TOUCH)
        game_work.cleanRunAchievementPending = 1;
}

void DistanceAchievement::Update()
{
    if (m_unlocked)
        return;
    if (!classyHash)
        classyHash = StringHash("CLASSY");
    const long task = AchievementState::Task();
    switch (m_type)
    {
    case DISTANCE_ONE_RUN:
        // Unlocks mid-run as soon as the distance reaches the total.
        if (task == AchievementState::TASK_PLAY && AchievementState::RunDistance() >= m_total)
            UnlockAchievement();
        break;
    case DISTANCE_LIFETIME:
    {
        const s32 total = static_cast<s32>(game_work.totalDistance);
        SetProgress(total);
        if (total >= m_total)
            UnlockAchievement();
        break;
    }
    case DISTANCE_EXACT:
        // Checked only at results and by equality: a total of 500 needs a run that ends at exactly
        // 500.
        if (task == AchievementState::TASK_RESULTS && AchievementState::RunDistance() == m_total)
            UnlockAchievement();
        break;
    case DISTANCE_STYLE:
        // The outfit is sampled outside play, so a run is judged by what was worn when it began.
        // Only the CLASSY subtype samples it.
        if (task == AchievementState::TASK_PLAY)
        {
            if (m_styleMatched && AchievementState::RunDistance() >= m_total)
                UnlockAchievement();
        }
        else if (m_subtype == classyHash)
            m_styleMatched = DistanceAchievementWearsClassy();
        break;
    case DISTANCE_NOT_TOUCH:
        game_work.cleanRunAchievementPending = 1;
        // Any coin or slot token in the run marks it broken. Pending is held at 1 each frame until
        // the unlock clears it.
        if (game_work.GetCoinCount() != 0 || game_work.slotTokens != 0)
            game_work.cleanRunBroken = 1;
        if (game_work.cleanRunBroken || task != AchievementState::TASK_PLAY)
            break;
        if (AchievementState::RunDistance() >= m_total)
        {
            game_work.cleanRunAchievementPending = 0;
            UnlockAchievement();
        }
        break;
    case DISTANCE_DOG:
        if (static_cast<s32>(StatisticsManager::GetInstance()->GetValue(StatisticsManager::STATISTICS_TYPE_GADGETS_DOG_DIST)) >=
            m_total)
            UnlockAchievement();
        break;
    default:
        break;
    }
}

const char* DistanceAchievement::GetDescription()
{
    const float total = static_cast<float>(game_work.totalDistance) / 1000.0f;
    // Shows lifetime distance in thousands against the total in whole thousands: 12345 and 2500
    // give 12.345 and 2.
    return DescriptionWithProgress(static_cast<double>(total), m_total / 1000);
}

void DistanceAchievement::PackOwn(u8* own) const
{
    own[0] = m_styleMatched ? 1 : 0;
}

void DistanceAchievement::UnpackOwn(const u8* own)
{
    m_styleMatched = own[0] != 0;
}
