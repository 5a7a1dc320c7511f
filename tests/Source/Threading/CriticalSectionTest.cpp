/*
 * Checks that CriticalSection is a recursive lock: the thread that holds it may enter again, and
 * other threads get it only after as many leaves as enters. Whether it is free is probed from a
 * new thread with a non-blocking try-lock on the pthread mutex inside it.
 */
#include "Source/Threading/CriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <thread>

using namespace Ombrel;

namespace
{

// Asks from another thread whether the mutex is free, without blocking.
bool FreeForAnotherThread(CriticalSection& cs)
{
    // A recursive mutex always lets its owner lock again, so a probe from the holding thread would
    // succeed every time; the try-lock runs on a separate thread, which is joined before the
    // result is read.
    bool free = false;
    std::thread other([&] {
        if (pthread_mutex_trylock(&cs.mutex) == 0)
        {
            free = true;
            pthread_mutex_unlock(&cs.mutex);
        }
    });
    other.join();
    return free;
}

} // namespace

TEST(CriticalSection, IsRecursiveAndFreedByTheLastLeave)
{
    CriticalSection cs;
    EXPECT_TRUE(FreeForAnotherThread(cs));
    cs.Enter();
    cs.Enter(); // the same thread does not block
    EXPECT_FALSE(FreeForAnotherThread(cs));
    cs.Leave();
    EXPECT_FALSE(FreeForAnotherThread(cs));
    cs.Leave();
    EXPECT_TRUE(FreeForAnotherThread(cs));
}

TEST(CriticalSection, SecondThreadWaitsUntilTheHolderHasLeftTwice)
{
    CriticalSection cs;
    std::atomic<int> stage{0};
    cs.Enter();
    cs.Enter();
    std::thread waiter([&] {
        cs.Enter();
        stage = 2;
        cs.Leave();
    });
    // stage is set before the first Leave. The holder still owns one level after it, so the waiter
    // cannot have reached stage 2 yet.
    stage = 1;
    cs.Leave();
    EXPECT_EQ(stage.load(), 1);
    cs.Leave();
    waiter.join();
    EXPECT_EQ(stage.load(), 2);
}
