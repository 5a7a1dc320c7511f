#pragma once
// The one writer of files off the main thread: jobs (a save's files, a document's files) run
// on a thread of its own, one at a time and in the order they were queued, so a frame hands
// over bytes already made and goes on. Until Start, and after Stop, a job runs before Queue
// returns (the tools, the tests, a start-up that has not started it yet).

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace Ombrel
{
    class BackgroundWriter
    {
    public:
        // Answers whether it did its work.
        using Job = std::function<bool()>;
        // Told, on the thread that ran the job, when the job answered false or threw; why is
        // the exception's text, empty for a false answer.
        using Failed = std::function<void(const std::string& why)>;

        // The program's writer, which the game starts once the platform is up and stops
        // before it ends.
        static BackgroundWriter& GetInstance();

        BackgroundWriter() = default;
        ~BackgroundWriter() { Stop(); }
        BackgroundWriter(const BackgroundWriter&) = delete;
        BackgroundWriter& operator=(const BackgroundWriter&) = delete;

        // From now on the jobs go to the thread, which the first of them makes: a thread made
        // before the graphics driver and its thread-local storage were loaded crashed the leak
        // checker's tracer at the sanitised game's end.
        void Start();
        // Runs the jobs still queued, then ends the thread; later jobs run at once again.
        void Stop();
        bool IsStarted();

        // Runs job after every job queued before it. A job with a key replaces the last job
        // waiting when that one has the same key (a newer save of the same files). A failed
        // job is told to failed, or logged when there is none; the jobs after it still run.
        // Answers the job's result when it ran at once, true when it was queued.
        bool Queue(Job job, Failed failed = nullptr, const std::string& key = std::string());
        // Returns once every job queued so far has run.
        void Flush();
        // Returns once no job of this key waits or runs.
        void Flush(const std::string& key);

    private:
        struct Entry
        {
            Job job;
            Failed failed;
            std::string key;
        };

        static bool Run(Entry& entry);
        void Loop();
        bool OnWriterThread() const { return std::this_thread::get_id() == m_threadId; }

        std::mutex m_lock;
        std::condition_variable m_wake, m_idle;
        std::deque<Entry> m_jobs;
        // The job taken off the queue and not finished yet.
        bool m_running = false;
        std::string m_runningKey;
        bool m_stop = false;
        // Between Start and Stop.
        bool m_started = false;
        std::thread m_thread;
        // Read under the lock while the thread object is being joined.
        std::thread::id m_threadId;
    };
}
