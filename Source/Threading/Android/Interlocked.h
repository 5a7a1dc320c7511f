#pragma once
// The interlocked operations of the build the system ships.
//
// The tablet build ran these as plain loads and stores (the engine starts no
// thread of its own). The desktop build uses the compiler's sequentially
// consistent atomics instead: the results are the same, and tests and tools may
// call them from several threads.

#include "Source/Types/Types.h"

#include <type_traits>

namespace Ombrel
{
namespace Interlocked
{

// Keeps the value arguments out of template deduction, so CAS(&u, 5, 7) works.
template <class T>
struct NoDeduce
{
    typedef T Type;
};

template <class T>
struct AtomicWord
{
    static_assert(std::is_pointer<T>::value ||
                      (std::is_integral<T>::value && (sizeof(T) == 4 || sizeof(T) == 8)),
                  "interlocked operations work on 32-bit and 64-bit numbers and pointers");

    static T Swap(volatile T* value, T newVal)
    {
        return __atomic_exchange_n(value, newVal, __ATOMIC_SEQ_CST);
    }

    static T CAS(volatile T* value, T newVal, T expectVal)
    {
        // On failure the builtin writes the value it found into expectVal; on
        // success expectVal already is the previous value.
        __atomic_compare_exchange_n(value, &expectVal, newVal, false, __ATOMIC_SEQ_CST,
                                    __ATOMIC_SEQ_CST);
        return expectVal;
    }
};

template <class T, size_t Size>
struct InterlockHelper;

// One 32-bit word.
template <class T>
struct InterlockHelper<T, 4> : AtomicWord<T>
{
};

// Two 32-bit words, low word first; the processor exchanges both at once.
template <class T>
struct InterlockHelper<T, 8> : AtomicWord<T>
{
};

template <class T>
inline T Read(const volatile T* value)
{
    return __atomic_load_n(value, __ATOMIC_SEQ_CST);
}

template <class T>
inline T SwapHelper(volatile T* value, T newVal)
{
    return InterlockHelper<T, sizeof(T)>::Swap(value, newVal);
}

template <class T>
inline T CASHelper(volatile T* value, T newVal, T expectVal)
{
    return InterlockHelper<T, sizeof(T)>::CAS(value, newVal, expectVal);
}

// Stores newVal; returns the previous value.
template <class T>
inline T Swap(volatile T* value, typename NoDeduce<T>::Type newVal)
{
    return SwapHelper<T>(value, newVal);
}

// Argument order is target, NEW value, EXPECTED value. Returns the previous
// value: the store happened exactly when that equals expectVal.
template <class T>
inline T CAS(volatile T* value, typename NoDeduce<T>::Type newVal,
             typename NoDeduce<T>::Type expectVal)
{
    return CASHelper<T>(value, newVal, expectVal);
}

// Wraps modulo the width; the arithmetic is unsigned so signed types wrap too.
template <class T>
inline T IncrementHelper(volatile T* value)
{
    static_assert(std::is_integral<T>::value, "only numbers are incremented");
    typedef typename std::make_unsigned<T>::type U;
    for (;;)
    {
        T oldVal = Read(value);
        T newVal = static_cast<T>(static_cast<U>(static_cast<U>(oldVal) + 1u));
        if (CAS<T>(value, newVal, oldVal) == oldVal)
            return newVal;
    }
}

template <class T>
inline T DecrementHelper(volatile T* value)
{
    static_assert(std::is_integral<T>::value, "only numbers are decremented");
    typedef typename std::make_unsigned<T>::type U;
    for (;;)
    {
        T oldVal = Read(value);
        T newVal = static_cast<T>(static_cast<U>(static_cast<U>(oldVal) - 1u));
        if (CAS<T>(value, newVal, oldVal) == oldVal)
            return newVal;
    }
}

// Returns the new value.
template <class T>
inline T Increment(volatile T* value)
{
    return IncrementHelper<T>(value);
}

// Returns the new value.
template <class T>
inline T Decrement(volatile T* value)
{
    return DecrementHelper<T>(value);
}

} // namespace Interlocked
} // namespace Ombrel
