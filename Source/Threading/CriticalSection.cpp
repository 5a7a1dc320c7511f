#include "Source/Threading/CriticalSection.h"

namespace Ombrel
{

// The results of the mutex calls are not examined: there is nothing a caller
// could do about a failure.
CriticalSection::CriticalSection()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

CriticalSection::~CriticalSection()
{
    pthread_mutex_destroy(&mutex);
}

void CriticalSection::Enter()
{
    pthread_mutex_lock(&mutex);
}

void CriticalSection::Leave()
{
    pthread_mutex_unlock(&mutex);
}

} // namespace Ombrel
