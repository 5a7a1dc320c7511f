#include "Game/ShopScreens/AchievementItem.h"

#include "Game/Progress/GameAchievement.h"

bool AchievementItem::IsPurchased()
{
    return m_achievement && m_achievement->IsUnlocked();
}

float AchievementItem::GetProgress()
{
    if (IsPurchased())
        return 1.0f;
    return m_achievement ? m_achievement->GetProgressPercent() / 100.0f : 0.0f;
}

namespace
{
    // A plain row in the list counts as done when owned.
    float AchievementItemProgress(ShopItem* item)
    {
        AchievementItem* row = dynamic_cast<AchievementItem*>(item);
        if (row)
            return row->GetProgress();
        return item->IsPurchased() ? 1.0f : 0.0f;
    }
}

bool AchievementItem::SortAchievements(ShopItem* a, ShopItem* b)
{
    const float pa = AchievementItemProgress(a);
    const float pb = AchievementItemProgress(b);
    if (pa != pb)
        return pa > pb;
    return a->GetOriginalSortIdx() < b->GetOriginalSortIdx();
}
