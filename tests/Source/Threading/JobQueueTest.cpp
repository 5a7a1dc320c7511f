/*
 * Tests the Job life cycle, the lock-free queue and the WorkGroup that queues jobs. CountingJob
 * records how often Begin ran, the status seen inside it and whether a cancel was visible, and it
 * can flag its own destruction. The Job tests call Run and Cancel directly. The WorkGroup tests
 * queue jobs and check the reference counts the queue holds. They also cancel or drain the queue,
 * and run the worker loop once by hand on the shared instance.
 */
#include "Source/Threading/Job.h"
#include "Source/Threading/LFQueue.h"
#include "Source/Threading/ProcessorInfo.h"
#include "Source/Threading/WorkGroup.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Ombrel;

namespace
{

// Begin is the job's work. Run is expected to call it at most once, and only from Pending.
class CountingJob : public Job
{
public:
    // When destroyed is given, the destructor sets it to true, so a test can see when the last
    // reference went away.
    explicit CountingJob(bool* destroyed = nullptr) : begun(0), sawCancel(false), cancelInBegin(false), m_destroyed(destroyed) {}
    ~CountingJob() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }

    int begun;
    bool sawCancel;
    bool cancelInBegin;
    Job::JobStatus statusInBegin = Pending;

private:
    void Begin() override
    {
        ++begun;
        statusInBegin = Status();
        // Cancelling from inside Begin tests what Cancel does while the job is in the Proccessing
        // state.
        if (cancelInBegin)
            Cancel();
        sawCancel = IsCancelled();
    }

    bool* m_destroyed;
};

} // namespace

TEST(JobTest, RunCallsBeginOnceFromPending)
{
    SmartPtr<CountingJob> job = WrapPtr(new CountingJob());
    EXPECT_EQ(job->Status(), Job::Pending);
    job->Run();
    EXPECT_EQ(job->begun, 1);
    EXPECT_EQ(job->statusInBegin, Job::Proccessing);
    EXPECT_TRUE(job->IsFinished());
    job->Run();
    EXPECT_EQ(job->begun, 1);

    // A job that has already completed ignores Cancel: the flag stays down and the status stays
    // Completed.
    job->Cancel();
    EXPECT_FALSE(job->IsCancelled());
    EXPECT_EQ(job->Status(), Job::Completed);
    // The job has finished, so this must return at once.
    job->WaitUntilDone();
}

TEST(JobTest, ACancelledJobNeverBegins)
{
    SmartPtr<CountingJob> job = WrapPtr(new CountingJob());
    job->Cancel();
    EXPECT_TRUE(job->IsCancelled());
    EXPECT_EQ(job->Status(), Job::Canceled);
    job->Run();
    EXPECT_EQ(job->begun, 0);
    // A cancelled job that Run skipped does not count as finished.
    EXPECT_FALSE(job->IsFinished());
}

TEST(JobTest, CancellingWhileProcessingOnlyRaisesTheFlag)
{
    SmartPtr<CountingJob> job = WrapPtr(new CountingJob());
    job->cancelInBegin = true;
    job->Run();
    EXPECT_TRUE(job->sawCancel);
    EXPECT_TRUE(job->IsCancelled());
    // A cancel during processing only raises the flag; Run still ends in Completed.
    EXPECT_EQ(job->Status(), Job::Completed);
}

TEST(LFQueueTest, ValuesComeOutInPushOrder)
{
    LFQueue<int> queue;
    int value = -1;
    EXPECT_FALSE(queue.Pop(value));
    queue.Push(1);
    queue.Push(2);
    queue.Push(3);
    for (int expected : {1, 2, 3})
    {
        ASSERT_TRUE(queue.Pop(value));
        EXPECT_EQ(value, expected);
    }
    EXPECT_FALSE(queue.Pop(value));
    queue.Push(4);
    // Clear empties the queue. The push after it leaves a value for the queue's destructor.
    queue.Clear();
    EXPECT_FALSE(queue.Pop(value));
    queue.Push(5);
}

TEST(LFQueueTest, ProducersOnSeveralThreadsLoseNothingAndKeepTheirOrder)
{
    LFQueue<int> queue;
    const int producers = 4;
    const int perProducer = 2000;
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
        threads.emplace_back([&queue, p] {
            for (int i = 0; i < perProducer; ++i)
                queue.Push(p * perProducer + i);
        });
    for (std::thread& t : threads)
        t.join();

    // For each producer the last position seen starts at -1, so position 0 passes the first
    // greater-than check.
    std::vector<int> last(producers, -1);
    int value = 0;
    int count = 0;
    while (queue.Pop(value))
    {
        const int p = value / perProducer;
        EXPECT_GT(value % perProducer, last[(size_t)p]);
        last[(size_t)p] = value % perProducer;
        ++count;
    }
    EXPECT_EQ(count, producers * perProducer);
}

TEST(WorkGroupTest, QueuedJobsStayPendingUntilTheGroupCancelsThem)
{
    bool destroyed = false;
    SmartPtr<CountingJob> job = WrapPtr(new CountingJob(&destroyed));
    {
        WorkGroup group;
        // A null job is queued as well.
        group.QueueJob(SmartPtr<Job>());
        group.QueueJob(job);
        // There are two references to the job: the test's and the queue's.
        EXPECT_EQ(job->GetApproxCount(), 2u);
        EXPECT_EQ(job->Status(), Job::Pending);
        EXPECT_EQ(job->begun, 0);
        // Queuing jobs does not start a worker thread.
        EXPECT_EQ(m_threadStatus, (u32)ThreadASleep);
    }
    // Destroying the group cancels the job still in the queue and releases the queue's reference,
    // leaving a count of 1.
    EXPECT_EQ(job->Status(), Job::Canceled);
    EXPECT_TRUE(job->IsCancelled());
    EXPECT_EQ(job->GetApproxCount(), 1u);
    // Dropping the last reference destroys the job.
    job.Clear();
    EXPECT_TRUE(destroyed);
}

TEST(WorkGroupTest, CancelAllJobsEmptiesTheQueue)
{
    WorkGroup group;
    SmartPtr<CountingJob> a = WrapPtr(new CountingJob());
    SmartPtr<CountingJob> b = WrapPtr(new CountingJob());
    group.QueueJob(a);
    group.QueueJob(b);
    group.CancelAllJobs();
    EXPECT_EQ(a->Status(), Job::Canceled);
    EXPECT_EQ(b->Status(), Job::Canceled);
    // Cancelling also releases the queue's references, and PopJob then finds nothing.
    EXPECT_EQ(a->GetApproxCount(), 1u);
    SmartPtr<Job> popped;
    EXPECT_FALSE(group.PopJob(popped));
}

TEST(WorkGroupTest, WorkerRecordsAreCountedAndClosed)
{
    WorkGroup group;
    EXPECT_EQ(group.GetNumberOfWorkerThreads(), 0);
    group.AllocateThread(0);
    EXPECT_EQ(group.GetNumberOfWorkerThreads(), 1);
    group.AllocateThread(1);
    EXPECT_EQ(group.GetNumberOfWorkerThreads(), 2);
    group.CloseAllThreads();
    EXPECT_EQ(group.GetNumberOfWorkerThreads(), 0);
    // This build reports one logical core and one physical core.
    EXPECT_EQ(ProcessorInfo::GetInstance().GetLogicalCoreCount(), 1u);
    EXPECT_EQ(ProcessorInfo::GetInstance().GetPhysicalCoreCount(), 1u);
}

// Nothing calls the worker loop in the game; run by hand it drains the queue in order.
TEST(WorkGroupTest, TheWorkerLoopRunsQueuedJobsInOrder)
{
    // The worker loop works on the shared instance, so the jobs are queued there and not in a
    // local group.
    WorkGroup& group = WorkGroup::GetInstance();
    SmartPtr<CountingJob> a = WrapPtr(new CountingJob());
    SmartPtr<CountingJob> b = WrapPtr(new CountingJob());
    group.QueueJob(a);
    group.QueueJob(b);
    // b is cancelled before the loop runs, so the loop never calls its Begin.
    b->Cancel();
    // The loop returns once the queue is empty and leaves the status as ThreadASleep.
    workerThreadIphoneMain();
    EXPECT_TRUE(a->IsFinished());
    EXPECT_EQ(b->begun, 0);
    EXPECT_EQ(a->GetApproxCount(), 1u);
    EXPECT_EQ(m_threadStatus, (u32)ThreadASleep);
}
