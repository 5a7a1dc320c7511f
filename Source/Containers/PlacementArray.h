#pragma once
// In-place construction of arrays inside buffers the caller owns.

#include "Source/Types/Types.h"

#include <new>

namespace Ombrel
{

// Default-constructs Count objects from iter on; returns the address after the
// last. If a constructor throws, the objects already built are destroyed.
template <class T>
T* InitPlacementArray(T* iter, u32 Count)
{
    u32 built = 0;
    try
    {
        for (; built < Count; ++built)
            new (iter + built) T;
    }
    catch (...)
    {
        while (built > 0)
            iter[--built].~T();
        throw;
    }
    return iter + Count;
}

// Copy-constructs Count objects from iter on from the objects at source.
template <class T>
T* InitPlacementArrayCopy(T* iter, const T* source, u32 Count)
{
    u32 built = 0;
    try
    {
        for (; built < Count; ++built)
            new (iter + built) T(source[built]);
    }
    catch (...)
    {
        while (built > 0)
            iter[--built].~T();
        throw;
    }
    return iter + Count;
}

} // namespace Ombrel
