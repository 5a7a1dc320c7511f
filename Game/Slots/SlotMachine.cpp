#include "Game/Slots/SlotMachine.h"

#include <cstdio>

#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/Missions/MissionText.h"
#include "Game/Slots/Slot.h"

int SlotMachine::GetSlotType(int reel) const
{
    if (reel < 0 || reel > 2 || m_reels[reel] == nullptr)
        return -1;
    return m_reels[reel]->GetSlotType();
}

void SlotMachine::GetRewardString(unsigned long hash, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    buffer[0] = '\0';
    const int type = Slot::GetSlotTypeFromHash(hash);
    const unsigned long id = static_cast<unsigned long>(Slot::GetSlotWinStringIdxFromType(type));
    const char* text = GETSTRING(&game_work.stringTable, id);
    // Only the coin and token prizes carry their amount.
    int amount = 0;
    switch (type)
    {
    case COINS_100:
        amount = 100;
        break;
    case COINS_500:
        amount = 500;
        break;
    case COINS_1000:
        amount = 1000;
        break;
    case TOKENS:
        amount = 3;
        break;
    default:
        std::snprintf(buffer, static_cast<size_t>(size), "%s", text);
        return;
    }
    FormatMissionText(buffer, static_cast<size_t>(size), text, {amount});
}
