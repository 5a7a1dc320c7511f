#pragma once
// A pointer slot changed only by interlocked operations.

#include "Source/Threading/Interlocked.h"

namespace Ombrel
{

// No constructor: the owner sets the first value by assignment.
template <class T>
class InterlockedPointer
{
public:
    // Returns the pointer, so chained assignments give every slot the same pointer.
    T* operator=(T* value)
    {
        Interlocked::Swap<T*>(&m_value, value);
        return value;
    }

    bool operator==(T* value) const { return Get() == value; }
    bool operator!=(T* value) const { return Get() != value; }

    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    // Returns the previous pointer.
    T* Swap(T* newValue) { return Interlocked::Swap<T*>(&m_value, newValue); }

    // Stores newValue if the slot holds swapIf; returns the previous pointer.
    T* SwapIf(T* newValue, T* swapIf) { return Interlocked::CAS<T*>(&m_value, newValue, swapIf); }
    bool SwapIfB(T* newValue, T* swapIf) { return SwapIf(newValue, swapIf) == swapIf; }

private:
    T* Get() const { return Interlocked::Read<T*>(&m_value); }

    T* volatile m_value;
};

} // namespace Ombrel
