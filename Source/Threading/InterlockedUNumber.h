#pragma once
// An unsigned 32-bit counter changed only by interlocked operations.

#include "Source/Threading/Interlocked.h"

namespace Ombrel
{

// No constructor: the owner sets the first value by assignment.
class InterlockedUNumber
{
public:
    // Returns the value, not the holder.
    u32 operator=(u32 value)
    {
        Interlocked::Swap(&m_value, value);
        return value;
    }

    operator u32() const { return Interlocked::Read(&m_value); }

    // Return the new value.
    u32 Increment() { return Interlocked::Increment(&m_value); }
    u32 Decrement() { return Interlocked::Decrement(&m_value); }

    // Stores newValue if the value equals swapIf; returns the previous value.
    u32 SwapIf(u32 newValue, u32 swapIf) { return Interlocked::CAS(&m_value, newValue, swapIf); }
    bool SwapIfB(u32 newValue, u32 swapIf) { return SwapIf(newValue, swapIf) == swapIf; }

    // Returns the previous value.
    u32 Swap(u32 newValue) { return Interlocked::Swap(&m_value, newValue); }

private:
    volatile u32 m_value;
};

} // namespace Ombrel
