/*
 * Progress and unlock follow the perk system's combo count directly, and the description reads
 * that live count rather than a stored one.
 */
#include "Game/Progress/AchievementKinds.h"
#include "Game/Progress/PerkSystemManager.h"

void GadgetAchievement::Update()
{
    if (m_unlocked)
        return;
    const s32 v = static_cast<s32>(PerkSystemManager::GetInstance()->GetComboCount());
    SetProgress(v);
    if (v >= m_total)
        UnlockAchievement();
}

const char* GadgetAchievement::GetDescription()
{
    return DescriptionWithProgress(static_cast<int>(PerkSystemManager::GetInstance()->GetComboCount()),
                                   static_cast<int>(m_total));
}
