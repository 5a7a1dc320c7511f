/*
 * Run and Cancel each try a compare-and-swap out of Pending, and whichever call wins decides
 * whether Begin runs.
 */
#include "Source/Threading/Job.h"

#include "Source/Threading/Android/ThreadSafety.h"

namespace Ombrel
{

Job::Job()
{
    mjob_status = Pending;
    mjob_cancelled = false;
    mjob_platformData = new JobPlatformData();
    mjob_platformData->id = 0;
}

Job::~Job()
{
    delete mjob_platformData;
}

void Job::Run()
{
    if (SafeCompareAndSwap(mjob_status, Proccessing, Pending) != Pending)
        return;
    // Cancel may set the flag just after Run won the swap, and this check still stops Begin.
    if (mjob_cancelled)
    {
        SafeSwap(mjob_status, Canceled);
        return;
    }
    Begin();
    SafeSwap(mjob_status, Completed);
}

void Job::Cancel()
{
    if (Status() == Completed)
        return;
    mjob_cancelled = true;
    SafeCompareAndSwap(mjob_status, Canceled, Pending);
}

} // namespace Ombrel
