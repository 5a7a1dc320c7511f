#pragma once
// The global family of interlocked operations.

#include "Source/Threading/Android/Interlocked.h"

// Check hook run before the number operations; every value is accepted.
template <class T>
inline void CheckValueForSafeOP(const volatile T& number)
{
}

// Returns the new value.
inline u32 SafeIncrement(u32& number)
{
    CheckValueForSafeOP(number);
    return Ombrel::Interlocked::Increment(&number);
}

// Returns the new value.
inline u32 SafeDecrement(u32& number)
{
    CheckValueForSafeOP(number);
    return Ombrel::Interlocked::Decrement(&number);
}

// Returns the previous value.
inline u32 SafeSwap(volatile u32& number, u32 value)
{
    CheckValueForSafeOP(number);
    return Ombrel::Interlocked::Swap(&number, value);
}

// Stores value if number equals swapIf; returns the previous value.
inline u32 SafeCompareAndSwap(volatile u32& number, u32 value, u32 swapIf)
{
    CheckValueForSafeOP(number);
    return Ombrel::Interlocked::CAS(&number, value, swapIf);
}

inline void* SafeSwapPointer(void** dest, void* value)
{
    return Ombrel::Interlocked::Swap<void*>(dest, value);
}

// Returns the previous pointer.
inline void* SafeCompareAndSwapPointer(void** dest, void* newVal, void* swapIf)
{
    return Ombrel::Interlocked::CAS<void*>(dest, newVal, swapIf);
}

// True when the store happened.
inline bool SafeCompareAndSwapPointerB(void** dest, void* newVal, void* swapIf)
{
    return SafeCompareAndSwapPointer(dest, newVal, swapIf) == swapIf;
}

template <class T>
inline T* SafeCompareAndSwapPointer(T* volatile& dest, T* newVal, T* swapIf)
{
    return Ombrel::Interlocked::CAS<T*>(&dest, newVal, swapIf);
}

template <class T>
inline bool SafeCompareAndSwapPointerB(T* volatile& dest, T* newVal, T* swapIf)
{
    return SafeCompareAndSwapPointer<T>(dest, newVal, swapIf) == swapIf;
}
