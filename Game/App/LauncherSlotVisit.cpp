/*
 * Drives and logs a slot-machine visit for the launcher. Arm sets the token count and clears the
 * state. Frame runs after each presented frame: it asks for task 3 with those tokens once the
 * title task has settled with no loading screen. It then watches the machine's state and prints a
 * line when the machine leaves the result state and when it enters cashing in. The previous state
 * is kept between calls so that each transition is logged once.
 */
#include "Game/App/LauncherSlotVisit.h"

#include <cstdio>

#include "Game/App/GameWork.h"
#include "Game/App/TaskManager.h"
#include "Game/Slots/SlotMachine.h"

namespace
{
    int s_visitTokens = 0;
    bool s_visitRequested = false;
    // -1 means the first frame's state never counts as leaving the result state.
    int s_lastMachineState = -1;

    const char* const SLOT_VISIT_TYPE_NAMES[] = {"COINS_100",    "COINS_500",  "COINS_1000",
                                                 "EXPLOSION1",   "EXPLOSION2", "EXPLOSION3",
                                                 "REVIVE",       "TOKENS",     "DOUBLE_COINS",
                                                 "START_500M",   "SLOT_SHOP_ITEM_BOMB",
                                                 "SLOT_SHOP_ITEM_REVIVE", "SLOT_SHOP_ITEM_HEAD_START"};

    const char* SlotVisitTypeName(int type)
    {
        const int count = static_cast<int>(sizeof SLOT_VISIT_TYPE_NAMES / sizeof SLOT_VISIT_TYPE_NAMES[0]);
        // A type outside the table prints as "?".
        return type >= 0 && type < count ? SLOT_VISIT_TYPE_NAMES[type] : "?";
    }
}

void LauncherSlotVisit::Arm(int tokens)
{
    s_visitTokens = tokens;
    s_visitRequested = false;
    s_lastMachineState = -1;
}

void LauncherSlotVisit::Frame(int frame)
{
    TaskManager* tasks = game_work.pTaskManager;
    // The title is reached once loading has finished: the last load stage asks for it again.
    if (s_visitTokens > 0 && !s_visitRequested && tasks && game_work.pLoadingScreen == nullptr &&
        tasks->GetTask() == 1 && tasks->GetNextTask() == 1)
    {
        // The tokens are set before the task change so that task 3 starts with them.
        game_work.slotTokens = s_visitTokens;
        tasks->SetTask(3);
        // Prevents a second request until the next Arm.
        s_visitRequested = true;
        std::printf("slots: a visit with %d tokens from frame %d\n", s_visitTokens, frame);
    }
    const SlotMachine* machine = game_work.pSlotMachine;
    if (machine == nullptr)
        return;
    const int state = machine->GetState();
    // The line is written on leaving the result state; a prize is named only for three matches.
    if (s_lastMachineState == SlotMachine::STATE_RESULT && state != SlotMachine::STATE_RESULT)
    {
        const int matches = machine->GetMatchCount();
        std::printf("slots: result %s %s %s matches %d prize %s (frame %d)\n", SlotVisitTypeName(machine->GetSlotType(0)),
                    SlotVisitTypeName(machine->GetSlotType(1)), SlotVisitTypeName(machine->GetSlotType(2)), matches,
                    matches == 3 ? SlotVisitTypeName(machine->GetWinningType()) : "none", frame);
    }
    if (state == SlotMachine::STATE_CASHING_IN && s_lastMachineState != SlotMachine::STATE_CASHING_IN)
        std::printf("slots: cashed in %d tokens for %d coins (frame %d)\n", machine->GetCashinCount(),
                    machine->GetCashinCount() * SlotMachine::CASH_IN_RATE, frame);
    // Flushing each frame keeps the lines in order with other output when it is piped.
    std::fflush(stdout);
    s_lastMachineState = state;
}
