#pragma once
// The launcher's slot-machine visit for end-to-end runs: once the title shows, the run gets
// the given tokens and task 3 is asked for as a death with tokens asks for it. Every booked
// result and every cash-in of the machine is logged as one line on the standard output.

namespace LauncherSlotVisit
{
    // Tokens for the visit; 0 asks for no visit, only the log.
    void Arm(int tokens);
    // After each presented frame.
    void Frame(int frame);
}
