#pragma once
// The job queue singleton: a lock-free queue of jobs, the worker records and the
// wake-up request for the worker. On this platform no worker thread is started and the
// wake-up request does nothing, so queued jobs stay pending until the group is
// destroyed at exit, which cancels and releases them.

#include "Source/Threading/Job.h"
#include "Source/Threading/LFQueue.h"
#include "Source/Types/ReferenceCounter.h"
#include "Source/Types/Types.h"

#include <list>

namespace Ombrel
{

enum ThreadStatus : u32
{
    ThreadASleep = 0,
    ThreadAwake = 1
};

// Whether the worker loop is running: a ThreadStatus, kept as its 32-bit word for the
// interlocked operations.
extern volatile u32 m_threadStatus;

// Not used on this platform.
struct WorkGroupPlatformData
{
    int id;
};
struct WorkerThreadPlatformData;

class WorkerThread
{
public:
    // coreID is not kept.
    explicit WorkerThread(int coreID);
    ~WorkerThread();

    void SignalDeath() { m_isDead = true; }

private:
    WorkerThread(const WorkerThread&);
    WorkerThread& operator=(const WorkerThread&);

    SmartPtr<Job> m_currJob;
    volatile bool m_isDead;
    WorkerThreadPlatformData* m_data;
};

class WorkGroup
{
public:
    static WorkGroup& GetInstance();

    WorkGroup();
    ~WorkGroup();

    // Adds a worker record; no thread is started.
    void AllocateThread(int coreID);
    // Ignores an empty pointer; once the group is dead the job is cancelled instead.
    void QueueJob(const SmartPtr<Job>& job);
    void WakeWorkerThread();
    void CancelAllJobs();
    void CloseAllThreads();
    s32 GetNumberOfWorkerThreads() const;

    // The worker loop's side of the queue.
    bool PopJob(SmartPtr<Job>& job) { return m_workQueue.Pop(job); }

private:
    WorkGroup(const WorkGroup&);
    WorkGroup& operator=(const WorkGroup&);

    void InitialisePlatformData();
    void DestroyPlatformData() {}

    volatile bool m_isDead;
    LFQueue<SmartPtr<Job>> m_workQueue;
    WorkGroupPlatformData* m_platformData;
    std::list<WorkerThread*> m_workerThreads;
    SmartPtr<Job> m_currJob;
};

// The worker's main loop: runs queued jobs until the queue is empty. Nothing calls it
// on this platform.
void workerThreadIphoneMain();

} // namespace Ombrel
