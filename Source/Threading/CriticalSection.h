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

} // namespace Ombrel
