/*
 * Runs the job queue. QueueJob pushes onto the lock-free queue and calls WakeWorkerThread, which
 * turns to NetworkManager only while the status word reads asleep. The worker loop sets the word
 * awake, pops and runs jobs until the queue is empty, then sets it asleep again. Teardown marks
 * the group dead before it closes the worker records and cancels whatever is still queued.
 */
#include "Source/Threading/WorkGroup.h"

#include "Source/Network/NetworkManager.h"
#include "Source/Threading/Android/ThreadSafety.h"

namespace Ombrel
{

volatile u32 m_threadStatus = ThreadASleep;

WorkerThread::WorkerThread(int coreID) : m_isDead(false), m_data(nullptr)
{
}

WorkerThread::~WorkerThread()
{
    m_isDead = true;
    if (m_currJob)
        m_currJob->WaitUntilDone();
    m_currJob.Clear();
}

WorkGroup& WorkGroup::GetInstance()
{
    static WorkGroup s_instance;
    return s_instance;
}

WorkGroup::WorkGroup() : m_isDead(false), m_platformData(nullptr)
{
    InitialisePlatformData();
}

WorkGroup::~WorkGroup()
{
    // Set first so that a QueueJob during teardown cancels its job instead of pushing it.
    m_isDead = true;
    CloseAllThreads();
    CancelAllJobs();
    DestroyPlatformData();
}

void WorkGroup::InitialisePlatformData()
{
    SafeSwap(m_threadStatus, ThreadASleep);
}

void WorkGroup::AllocateThread(int coreID)
{
    if (m_isDead)
        return;
    m_workerThreads.push_back(new WorkerThread(coreID));
}

void WorkGroup::QueueJob(const SmartPtr<Job>& job)
{
    if (!job)
        return;
    if (m_isDead)
    {
        job->Cancel();
        return;
    }
    m_workQueue.Push(job);
    WakeWorkerThread();
}

void WorkGroup::WakeWorkerThread()
{
    if (Interlocked::Read(&m_threadStatus) == ThreadASleep)
        NetworkManager::GetInstance().SpawnThreadController();
}

void WorkGroup::CancelAllJobs()
{
    SmartPtr<Job> job;
    while (m_workQueue.Pop(job))
        job->Cancel();
    job.Clear();
}

void WorkGroup::CloseAllThreads()
{
    for (WorkerThread* worker : m_workerThreads)
        worker->SignalDeath();
    for (WorkerThread* worker : m_workerThreads)
        delete worker;
    m_workerThreads.clear();
}

s32 WorkGroup::GetNumberOfWorkerThreads() const
{
    // A current job counts as one more worker.
    return (s32)m_workerThreads.size() + (m_currJob ? 1 : 0);
}

void workerThreadIphoneMain()
{
    // Set before popping so that QueueJob calls made while the loop runs skip the NetworkManager
    // call.
    SafeSwap(m_threadStatus, ThreadAwake);
    WorkGroup& group = WorkGroup::GetInstance();
    SmartPtr<Job> job;
    while (group.PopJob(job))
        job->Run();
    job.Clear();
    SafeSwap(m_threadStatus, ThreadASleep);
}

} // namespace Ombrel
