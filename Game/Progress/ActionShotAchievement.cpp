/*
 * Unlocks on the first frame in which the results screen reports a saved action shot.
 */
#include "Game/App/GameWork.h"
#include "Game/Progress/AchievementKinds.h"
#include "Game/Screens/ResultsScreen.h"

void ActionShotAchievement::Update()
{
    if (m_unlocked)
        return;
    if (game_work.pResults && game_work.pResults->SavedActionShot())
        UnlockAchievement();
}
