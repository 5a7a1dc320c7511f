#include "Source/Threading/BackgroundWriter.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using Ombrel::BackgroundWriter;

namespace BackgroundWriterTest
{
    // Holds the writer's thread in a job until Open, so that what is queued meanwhile waits
    // and the test knows, without timing, what has run.
    class Gate
    {
    public:
        explicit Gate(BackgroundWriter& writer)
        {
            std::shared_future<void> opened = m_open.get_future().share();
            writer.Queue([opened] {
                opened.wait();
                return true;
            });
        }
        ~Gate() { Open(); }
        void Open()
        {
            if (!m_opened)
                m_open.set_value();
            m_opened = true;
        }

    private:
        std::promise<void> m_open;
        bool m_opened = false;
    };

    int Threads()
    {
        int count = 0;
        if (DIR* tasks = opendir("/proc/self/task"))
        {
            while (dirent* entry = readdir(tasks))
                count += entry->d_name[0] != '.';
            closedir(tasks);
        }
        return count;
    }

    // A job that records its number in the list the test reads after the writer is idle.
    BackgroundWriter::Job Record(std::vector<int>& ran, int number)
    {
        return [&ran, number] {
            ran.push_back(number);
            return true;
        };
    }
}

using namespace BackgroundWriterTest;

// Jobs run one after another in the order queued; a newer job of the files last waiting
// replaces that one, but never one with another job between them.
TEST(BackgroundWriter, RunsJobsInTheirOrderAndANewerSaveOfTheLastFilesReplacesIt)
{
    BackgroundWriter writer;
    writer.Start();
    std::vector<int> ran;
    {
        Gate gate(writer);
        for (int i = 0; i < 100; ++i)
            writer.Queue(Record(ran, i));
        writer.Queue(Record(ran, 100), nullptr, "a.json");
        writer.Queue(Record(ran, 101), nullptr, "a.json");
        writer.Queue(Record(ran, 102), nullptr, "b.json");
        writer.Queue(Record(ran, 103), nullptr, "a.json");
        EXPECT_TRUE(ran.empty());
    }
    writer.Flush();
    std::vector<int> expected;
    for (int i = 0; i < 100; ++i)
        expected.push_back(i);
    expected.insert(expected.end(), {101, 102, 103});
    EXPECT_EQ(ran, expected);
    writer.Stop();
}

// Flush returns once every job queued before it has run; a flush of one key waits for that
// key's jobs only, and a job that flushes does not wait for itself.
TEST(BackgroundWriter, FlushWaitsForTheJobsQueuedBefore)
{
    BackgroundWriter writer;
    writer.Start();
    std::atomic<int> done{0};
    Gate gate(writer);
    writer.Queue([&done] {
        ++done;
        return true;
    }, nullptr, "a.json");
    writer.Queue([&writer, &done] {
        writer.Flush();
        writer.Flush("c.json");
        ++done;
        return true;
    }, nullptr, "c.json");
    // Nothing of another key waits: this returns with the writer held.
    writer.Flush("b.json");
    EXPECT_EQ(done.load(), 0);

    std::atomic<int> seenByKeyFlush{-1}, seenByFlush{-1};
    std::thread keyWaiter([&] {
        writer.Flush("a.json");
        seenByKeyFlush = done.load();
    });
    std::thread waiter([&] {
        writer.Flush();
        seenByFlush = done.load();
    });
    gate.Open();
    keyWaiter.join();
    waiter.join();
    EXPECT_GE(seenByKeyFlush.load(), 1);
    EXPECT_EQ(seenByFlush.load(), 2);
    writer.Stop();
}

// Stop runs what is still queued before it returns and ends the thread; from then on a job
// runs before Queue returns. The thread is made by the first job after Start, not by Start.
TEST(BackgroundWriter, StopRunsTheQueuedJobsAndEndsTheThread)
{
    BackgroundWriter writer;
    const int before = Threads();
    writer.Start();
    EXPECT_EQ(Threads(), before) << "no job yet: no thread";
    std::vector<int> ran;
    std::thread::id ranOn;
    {
        Gate gate(writer);
        EXPECT_EQ(Threads(), before + 1);
        for (int i = 0; i < 20; ++i)
            writer.Queue(Record(ran, i));
        writer.Queue([&ranOn] {
            ranOn = std::this_thread::get_id();
            return true;
        });
        std::thread opener([&gate] { gate.Open(); });
        writer.Stop();
        opener.join();
    }
    EXPECT_EQ(ran.size(), 20u);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_EQ(Threads(), before);
    EXPECT_FALSE(writer.IsStarted());

    EXPECT_TRUE(writer.Queue(Record(ran, 20)));
    EXPECT_EQ(ran.size(), 21u) << "ran at once";
    writer.Queue([&ranOn] {
        ranOn = std::this_thread::get_id();
        return true;
    });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(Threads(), before);

    // Started again, it makes a new thread for the next job.
    writer.Start();
    writer.Queue(Record(ran, 21));
    writer.Flush();
    EXPECT_EQ(ran.size(), 22u);
    writer.Stop();
    EXPECT_EQ(Threads(), before);
}

// A job that answers false or throws is told to its owner (or logged when it has none); the
// jobs after it run as usual, on the thread as when the writer is stopped.
TEST(BackgroundWriter, AFailingJobIsToldAndTheNextOnesRun)
{
    for (bool started : {true, false})
    {
        BackgroundWriter writer;
        if (started)
            writer.Start();
        std::vector<std::string> told;
        auto tell = [&told](const std::string& why) { told.push_back("told:" + why); };
        std::vector<int> ran;
        testing::internal::CaptureStderr();
        const bool answered = writer.Queue([] { return false; }, tell, "full.json");
        writer.Queue([]() -> bool { throw std::runtime_error("no space left"); }, tell);
        writer.Queue([]() -> bool { throw std::runtime_error("disk gone"); }, nullptr, "bank.json");
        writer.Queue([] { return false; });
        writer.Queue(Record(ran, 1));
        writer.Flush();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(answered, started) << "a queued job answers true; one run at once, its result";
        EXPECT_EQ(told, (std::vector<std::string>{"told:", "told:no space left"})) << started;
        EXPECT_NE(log.find("writer: a job of bank.json failed: disk gone\n"), std::string::npos) << log;
        EXPECT_NE(log.find("writer: a job failed\n"), std::string::npos) << log;
        EXPECT_EQ(ran, std::vector<int>{1});
        writer.Stop();
    }
}
