/*
 * Runs queued jobs one at a time on a thread made on demand, with every shared field guarded by
 * m_lock. Queue appends an entry, or replaces the last waiting entry with the same non-empty key,
 * and wakes Loop. Loop takes jobs from the front and runs each with the lock released. m_running
 * and m_runningKey cover a job that has left the queue but not finished, so both Flush overloads,
 * waiting on m_idle, still count it as pending. Stop joins the thread once the queue drains, then
 * resets the thread state so a later Start and Queue make a new thread.
 */
#include "Source/Threading/BackgroundWriter.h"

#include <cstdio>
#include <exception>
#include <utility>

namespace Ombrel
{
    BackgroundWriter& BackgroundWriter::GetInstance()
    {
        static BackgroundWriter s_writer;
        return s_writer;
    }

    void BackgroundWriter::Start()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_started = true;
    }

    void BackgroundWriter::Stop()
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_started = false;
            // Joining from the writer thread would wait on itself. When m_stop is already set,
            // another caller is doing the join. m_started is cleared first, so jobs queued from
            // now on run inline.
            if (!m_thread.joinable() || m_stop || OnWriterThread())
                return;
            m_stop = true;
        }
        m_wake.notify_all();
        // Joined without the lock, because Loop needs it to drain the remaining jobs.
        m_thread.join();
        std::lock_guard<std::mutex> hold(m_lock);
        // With the thread object cleared, the next queued job after Start sees a non-joinable
        // thread and makes a new one.
        m_thread = std::thread();
        m_threadId = std::thread::id();
        m_stop = false;
    }

    bool BackgroundWriter::IsStarted()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_started;
    }

    bool BackgroundWriter::Queue(Job job, Failed failed, const std::string& key)
    {
        Entry entry{std::move(job), std::move(failed), key};
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_started)
            {
                if (!m_thread.joinable())
                {
                    m_thread = std::thread([this] { Loop(); });
                    m_threadId = m_thread.get_id();
                }
                // Only the last waiting job can be replaced. Queuing A(k), B(j), C(k) keeps all
                // three, and a job whose key matches the running one is still queued.
                if (!key.empty() && !m_jobs.empty() && m_jobs.back().key == key)
                    m_jobs.back() = std::move(entry);
                else
                    m_jobs.push_back(std::move(entry));
                m_wake.notify_all();
                return true;
            }
        }
        // Run is called outside the lock, so an inline job may itself call Queue.
        return Run(entry);
    }

    void BackgroundWriter::Flush()
    {
        std::unique_lock<std::mutex> hold(m_lock);
        // A job that waits for the writer would wait for itself.
        if (OnWriterThread())
            return;
        // With no thread and an empty queue, this returns at once.
        m_idle.wait(hold, [this] { return m_jobs.empty() && !m_running; });
    }

    void BackgroundWriter::Flush(const std::string& key)
    {
        std::unique_lock<std::mutex> hold(m_lock);
        if (OnWriterThread())
            return;
        m_idle.wait(hold, [this, &key] {
            if (m_running && m_runningKey == key)
                return false;
            for (const Entry& entry : m_jobs)
                if (entry.key == key)
                    return false;
            return true;
        });
    }

    bool BackgroundWriter::Run(Entry& entry)
    {
        bool done = false;
        std::string why;
        try
        {
            done = entry.job();
        }
        catch (const std::exception& error)
        {
            why = error.what();
            // The text is never left empty for an exception, so a failed callback can tell a throw
            // from a false answer.
            if (why.empty())
                why = "an exception";
        }
        catch (...)
        {
            why = "an exception";
        }
        if (done)
            return true;
        if (entry.failed)
            entry.failed(why);
        else
            std::fprintf(stderr, "writer: a job%s%s failed%s%s\n", entry.key.empty() ? "" : " of ", entry.key.c_str(),
                         why.empty() ? "" : ": ", why.c_str());
        return false;
    }

    void BackgroundWriter::Loop()
    {
        std::unique_lock<std::mutex> hold(m_lock);
        for (;;)
        {
            m_wake.wait(hold, [this] { return m_stop || !m_jobs.empty(); });
            // The loop ends only when m_stop is set and the queue is empty, so Stop lets every
            // queued job run.
            if (m_jobs.empty())
                break;
            Entry entry = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_running = true;
            m_runningKey = entry.key;
            hold.unlock();
            Run(entry);
            // Released before the waiters are woken: what it holds goes with the job.
            entry = Entry();
            hold.lock();
            m_running = false;
            m_runningKey.clear();
            // Flush waiters re-check their condition after each job.
            m_idle.notify_all();
        }
        // Wakes any flusher still waiting once the thread is about to end.
        m_idle.notify_all();
    }
}
