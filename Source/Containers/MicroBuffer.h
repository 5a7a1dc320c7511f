#pragma once
// Small-buffer storage: up to N elements inside the object, more in one heap block.

#include "Source/Types/Types.h"

#include <cstring>

namespace Ombrel
{

template <typename T, u32 N>
class MicroBuffer
{
public:
    struct BufferArray
    {
        T data[N];
    };

    // Leaves the union untouched: nothing is held until the first Resize.
    MicroBuffer() : m_count(0) {}
    ~MicroBuffer() { Resize(0, 0); }

    u32 Count() const { return m_count; }

    T* Ptr() { return RequiresAllocation(m_count) ? m_ptr : Inline(); }
    const T* Ptr() const { return RequiresAllocation(m_count) ? m_ptr : Inline(); }

    T& operator[](u32 idx) { return Ptr()[idx]; }
    T operator[](u32 idx) const { return Ptr()[idx]; }

    // A heap block is kept while it is larger than newCount by at most countThreshold
    // elements; any growth past it, or a larger surplus, gets a block of exactly newCount.
    void Resize(u32 newCount, u32 countThreshold)
    {
        if (newCount == m_count)
            return;

        const bool wasLarge = RequiresAllocation(m_count);
        const bool isLarge = RequiresAllocation(newCount);

        if (wasLarge && !isLarge)
        {
            // m_ptr shares its bytes with the inline storage: keep it before copying.
            T* block = m_ptr;
            Migrate(block, m_count, Inline(), newCount);
            Free(block);
        }
        else if (!wasLarge && isLarge)
        {
            T* block = Allocate(newCount);
            Migrate(Inline(), m_count, block, newCount);
            m_ptr = block;
            m_ptrCount = newCount;
        }
        else if (wasLarge && isLarge)
        {
            const bool keep = newCount < m_ptrCount &&
                              static_cast<u64>(m_ptrCount) <= static_cast<u64>(newCount) + countThreshold;
            if (!keep)
            {
                T* block = Allocate(newCount);
                Migrate(m_ptr, m_count, block, newCount);
                Free(m_ptr);
                m_ptr = block;
                m_ptrCount = newCount;
            }
        }
        m_count = newCount;
    }

private:
    MicroBuffer(const MicroBuffer&);
    MicroBuffer& operator=(const MicroBuffer&);

    static bool RequiresAllocation(u32 count) { return count > N; }
    static T* Allocate(u32 count) { return new T[count]; }
    static void Free(T* ptr) { delete[] ptr; }

    // Elements move as plain bytes; the inline copies are raw storage.
    static void Migrate(T* from, u32 fromCount, T* to, u32 toCount)
    {
        if (fromCount == 0 || toCount == 0)
            return;
        const u32 count = fromCount < toCount ? fromCount : toCount;
        memcpy(static_cast<void*>(to), static_cast<const void*>(from), sizeof(T) * count);
    }

    T* Inline() { return reinterpret_cast<BufferArray*>(m_buff)->data; }
    const T* Inline() const { return reinterpret_cast<const BufferArray*>(m_buff)->data; }

    u32 m_count;
    union
    {
        alignas(T) u8 m_buff[sizeof(T) * N];
        struct
        {
            T* m_ptr;
            u32 m_ptrCount;
        };
    };
};

} // namespace Ombrel
