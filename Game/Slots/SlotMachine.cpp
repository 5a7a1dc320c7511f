#include "Game/Slots/SlotMachine.h"

#include "Game/Slots/Slot.h"

int SlotMachine::GetSlotType(int reel) const
{
    if (reel < 0 || reel > 2 || m_reels[reel] == nullptr)
        return -1;
    return m_reels[reel]->GetSlotType();
}
