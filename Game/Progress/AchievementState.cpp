/*
 * Helpers the achievement kinds use to sample game state, each with a fallback when its source is
 * absent: the task is -1 without a task manager, and the distance is 0 without a level.
 */
#include <string>

#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/TaskManager.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Progress/AchievementKinds.h"
#include "Source/File/StringHash.h"
#include "Source/InventoryManager/InventoryManager.h"

namespace AchievementState
{
    long Task()
    {
        return game_work.pTaskManager ? game_work.pTaskManager->GetTask() : -1;
    }

    s32 RunDistance()
    {
        return game_work.pLevel ? game_work.pLevel->GetDistanceRan() : 0;
    }

    // An empty or missing item in the slot gives 0 rather than a hash.
    u32 EquippedHash(const char* slot)
    {
        std::string item;
        if (!Ombrel::InventoryManager::GetInstance()->GetItem(slot, item) || item.empty())
            return 0;
        return StringHash(item.c_str());
    }

    s32 CoinAmount()
    {
        return Ombrel::InventoryManager::GetInstance()->GetCurrencyQty(COIN_CURRENCY_ID);
    }
}
