#pragma once
// The unit of background work: a counted object whose work is its Begin, with a state
// changed only by compare-and-swap so that a worker and the main thread can race on it.

#include "Source/Types/ReferenceCounter.h"
#include "Source/Types/Types.h"

namespace Ombrel
{

// Not used on this platform.
struct JobPlatformData
{
    int id;
};

class Job : public ReferenceCounter
{
public:
    enum JobStatus : u32
    {
        Pending = 0,
        Proccessing = 1,
        Completed = 2,
        Canceled = 3
    };

    virtual ~Job();

    // Runs Begin once, and only from Pending; a cancelled job becomes Canceled instead.
    void Run();
    // A job already being processed keeps running; its Begin sees IsCancelled().
    void Cancel();

    bool IsFinished() const { return Status() == Completed; }
    // The flag, not the status.
    bool IsCancelled() const { return mjob_cancelled; }
    bool IsProcessing() const { return Status() == Proccessing; }
    JobStatus Status() const { return (JobStatus)Interlocked::Read(&mjob_status); }
    // Returns at once: no worker runs jobs on this platform.
    void WaitUntilDone() {}

protected:
    Job();

private:
    Job(const Job&);
    Job& operator=(const Job&);

    virtual void Begin() = 0;

    // A JobStatus, kept as its 32-bit word for the interlocked operations.
    volatile u32 mjob_status;
    volatile bool mjob_cancelled;
    JobPlatformData* mjob_platformData;
};

} // namespace Ombrel
