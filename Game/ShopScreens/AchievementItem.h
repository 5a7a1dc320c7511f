#pragma once
// The achievements tab's row of one game achievement, so far its achievement and the tab's
// order: unlocked ones first, then by progress, then in the order the tab received them.

#include "Game/ShopScreens/ShopItem.h"

class GameAchievement;

class AchievementItem : public ShopItem
{
public:
    explicit AchievementItem(GameAchievement* achievement) : m_achievement(achievement) {}

    GameAchievement* GetAchievement() const { return m_achievement; }
    bool IsPurchased() override;
    // 1 once unlocked, else the achievement's progress as a fraction.
    float GetProgress();
    static bool SortAchievements(ShopItem* a, ShopItem* b);

private:
    GameAchievement* m_achievement;
};
