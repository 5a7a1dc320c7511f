#pragma once
// Commits the progress's saves on a thread of its own, in the order they were made and one at
// a time: the frame hands over bodies already built in memory and goes on while the files are
// synced and renamed. Until Start, and after Stop, a job runs before Queue returns (the tests,
// the tools, a start-up that has not begun the writer).

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class SaveWriter
{
public:
    ~SaveWriter() { Stop(); }

    // From now on the jobs go to the thread, which the first job starts: a thread made at
    // start-up, before the graphics driver and its thread-local storage are loaded, made the
    // leak checker's tracer crash when the sanitised game ended.
    void Start();
    // Runs the jobs still queued, then ends the thread.
    void Stop();
    void Queue(std::function<void()> job);
    // Returns once every job queued so far has run.
    void Flush();

private:
    void Run();

    std::mutex m_lock;
    std::condition_variable m_wake, m_idle;
    std::deque<std::function<void()>> m_jobs;
    // A job taken off the queue and not finished yet.
    bool m_writing = false;
    bool m_stop = false;
    // Between Start and Stop.
    bool m_enabled = false;
    std::thread m_thread;
};
