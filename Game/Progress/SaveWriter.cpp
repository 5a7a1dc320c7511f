/*
 * Runs queued jobs on one worker thread, or inline when the writer is not enabled. Queue starts
 * the thread on the first job after Start, under the lock that guards the queue. Run takes one job
 * at a time and releases the lock while it runs, and Flush waits on m_idle for an empty queue with
 * no job in flight.
 */
#include "Game/Progress/SaveWriter.h"

#include <utility>

void SaveWriter::Start()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_enabled = true;
}

void SaveWriter::Stop()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_enabled = false;
        // With no thread, Stop only disables; otherwise it waits until Run has drained the queue.
        if (!m_thread.joinable())
            return;
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void SaveWriter::Queue(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_enabled && !m_thread.joinable())
        {
            m_stop = false;
            m_thread = std::thread([this] { Run(); });
        }
        if (m_thread.joinable())
        {
            m_jobs.push_back(std::move(job));
            // A job handed to the thread is cleared here, so the caller knows below not to run it.
            job = nullptr;
        }
    }
    // A job the thread did not take runs on the caller's thread, after the lock is released.
    if (job)
        job();
    else
        m_wake.notify_all();
}

void SaveWriter::Flush()
{
    std::unique_lock<std::mutex> hold(m_lock);
    m_idle.wait(hold, [this] { return m_jobs.empty() && !m_writing; });
}

void SaveWriter::Run()
{
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;)
    {
        m_wake.wait(hold, [this] { return m_stop || !m_jobs.empty(); });
        // Being stopped ends the loop only once the queue is empty, so jobs already queued still
        // run.
        if (m_jobs.empty())
            break;
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_writing = true;
        hold.unlock();
        job();
        hold.lock();
        m_writing = false;
        m_idle.notify_all();
    }
    m_idle.notify_all();
}
