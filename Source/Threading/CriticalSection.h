#pragma once
// The engine's mutex. Recursive: the thread holding it may enter again, and it
// is free once Leave has been called as often as Enter.

#include <pthread.h>

namespace Ombrel
{

class pThreadCriticalSection
{
public:
    pThreadCriticalSection() {}

    pthread_mutex_t mutex;
};

class CriticalSection : public pThreadCriticalSection
{
public:
    CriticalSection();
    ~CriticalSection();

    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter();
    void Leave();
};

// Holds a critical section from construction to the end of the scope.
class CriticalSectionLock
{
public:
    explicit CriticalSectionLock(CriticalSection& section) : m_section(section) { m_section.Enter(); }
    explicit CriticalSectionLock(CriticalSection* section) : CriticalSectionLock(*section) {}
    ~CriticalSectionLock() { m_section.Leave(); }

    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CriticalSection& m_section;
};

} // namespace Ombrel
