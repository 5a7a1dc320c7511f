#pragma once
// The slot machine with its inner state open to tests: a machine shown in a given situation
// (a visit, the legend open, a three-symbol win of a named symbol, a cash-in) for the code
// that polls its queries, and the reels' shown symbols set directly.

#include "Game/Slots/Slot.h"
#include "Game/Slots/SlotLegend.h"
#include "Game/Slots/SlotMachine.h"
#include "Source/Types/Types.h"

namespace SlotMachineTest
{
    // Reaches the protected fields of a legend and a reel this machine did not make.
    struct LegendAccess : SlotLegend
    {
        static u8 SlotLegend::*State() { return &LegendAccess::m_state; }
    };
    struct ReelAccess : Slot
    {
        static s32 Slot::*Index() { return &ReelAccess::m_index; }
        static s32* Slot::*Displayed() { return &ReelAccess::m_displayedStrip; }
        static bool Slot::*Spinning() { return &ReelAccess::m_spinning; }
        static u8 Slot::*StopPhase() { return &ReelAccess::m_stopPhase; }
        static float Slot::*StripOffset() { return &ReelAccess::m_stripOffset; }
        static float Slot::*Speed() { return &ReelAccess::m_speed; }
    };

    class Machine : public SlotMachine
    {
    public:
        using SlotMachine::m_active;
        using SlotMachine::m_cashinCount;
        using SlotMachine::m_counterScroll;
        using SlotMachine::m_counterValue;
        using SlotMachine::m_guaranteedSpin;
        using SlotMachine::m_guaranteeUsed;
        using SlotMachine::m_keepReelSymbols;
        using SlotMachine::m_leverState;
        using SlotMachine::m_luckySpin;
        using SlotMachine::m_matchCount;
        using SlotMachine::m_nextCounterValue;
        using SlotMachine::m_offset;
        using SlotMachine::m_recordFloats;
        using SlotMachine::m_reels;
        using SlotMachine::m_returnToPlay;
        using SlotMachine::m_rewardDelay;
        using SlotMachine::m_rewardString;
        using SlotMachine::m_spinsUntilForcedWin;
        using SlotMachine::m_state;
        using SlotMachine::m_stateTimer;
        using SlotMachine::m_stopTimer;
        using SlotMachine::m_winPulseTimer;

        // Shows reel i the symbol type, its reel stopped.
        void SetReelType(int reel, int type)
        {
            Slot* slot = m_reels[reel];
            s32* strip = slot->*ReelAccess::Displayed();
            strip[slot->*ReelAccess::Index()] = type;
        }
        void SetReelTypes(int t0, int t1, int t2)
        {
            SetReelType(0, t0);
            SetReelType(1, t1);
            SetReelType(2, t2);
        }
        void SetLegendOpen(bool open)
        {
            GetLegend()->*LegendAccess::State() = open ? SlotLegend::LEGEND_OPEN : SlotLegend::LEGEND_CLOSED;
        }
        // A visit (or none), the legend open or closed, and a three-symbol win of the symbol
        // whose name hash is given (a hash of no symbol shows COINS_100).
        void SetShowing(bool active, bool legend, bool rewarding, u32 rewardHash)
        {
            m_active = active;
            SetLegendOpen(legend);
            m_state = rewarding ? STATE_RESULT : STATE_SPINNING;
            m_matchCount = rewarding ? 3 : 0;
            const int type = Slot::GetSlotTypeFromHash(rewardHash);
            SetReelTypes(type, type, type);
        }
        // A visit cashing in the given number of tokens.
        void SetCashingIn(int count)
        {
            m_active = true;
            m_state = STATE_CASHING_IN;
            m_cashinCount = count;
        }
        // A visit (or none) cashing in (or not) the given number of tokens; leaving the
        // cash-in goes back to spinning.
        void SetCashingIn(bool active, bool cashingIn, int count)
        {
            m_active = active;
            if (cashingIn)
                m_state = STATE_CASHING_IN;
            else if (m_state == STATE_CASHING_IN)
                m_state = STATE_SPINNING;
            m_cashinCount = count;
        }
    };
}
