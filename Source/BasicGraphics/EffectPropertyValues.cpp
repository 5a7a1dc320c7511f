/*
 * Lays out and manages the typed arrays of one value block. Offsets are computed by compile-time
 * recursion over the type indices: each array starts at the aligned end of the previous one, and
 * the last array's end is the block size. The constructors calloc the block, then construct
 * elements type by type. These are either defaults from a count table or copies from another
 * buffer. The destructor runs the element destructors before freeing the block.
 */
#include "Source/BasicGraphics/EffectPropertyValues.h"

#include <cstdlib>
#include <cstring>

namespace Ombrel
{

typedef EffectPropertyValues::ValueBuffer ValueBuffer;

namespace
{
    const u32 kLastType = EffectDataTypes::NUM_TYPES - 1;

    // AlignUp(13, 8) is 16; AlignUp(16, 8) stays 16.
    size_t AlignUp(size_t offset, size_t alignment)
    {
        return (offset + alignment - 1) / alignment * alignment;
    }

    // Wider than 4 only for an array that holds elements, so that empty arrays add
    // nothing to the block.
    template <class T>
    size_t ArrayAlignment(u32 count)
    {
        // With count 0, a type of 8-byte alignment uses 4, so a running offset of 12 stays 12
        // instead of becoming 16.
        return (count && alignof(T) > 4) ? alignof(T) : 4;
    }
}

template <u32 I>
size_t ValueBuffer::_ArrayStart(const u32* counts)
{
    typedef typename EffectDataTypeInfo<I>::ValueType T;
    // Counts of 3 Integer and 2 Float put the float array at AlignUp(12, 4) = 12, ending at 20.
    if constexpr (I == 0)
        return 0;
    else
        return AlignUp(_TotalBytesNeeded<I - 1>(counts), ArrayAlignment<T>(counts[I]));
}

template <u32 I>
void ValueBuffer::InitAll(const u32* counts)
{
    typedef typename EffectDataTypeInfo<I>::ValueType T;
    ArrayItem& item = m_arrays[I];
    item.Size = counts[I];
    // A type with no elements gets a null pointer, never an address in the block.
    item.Ptr = counts[I] ? m_buffer + _ArrayStart<I>(counts) : nullptr;
    T* elements = static_cast<T*>(item.Ptr);
    for (u32 i = 0; i < item.Size; ++i)
        new (elements + i) T(EffectDataTypeInfo<I>::Default());
    // The recursion stops at the last type index, so every type's array is set.
    if constexpr (I < kLastType)
        InitAll<I + 1>(counts);
}

template <u32 I>
void ValueBuffer::InitAllCopy(const ValueBuffer& other)
{
    typedef typename EffectDataTypeInfo<I>::ValueType T;
    // The counts come from the source, so the layout and every offset match it.
    u32 counts[EffectDataTypes::NUM_TYPES];
    for (u32 t = 0; t < EffectDataTypes::NUM_TYPES; ++t)
        counts[t] = other.m_arrays[t].Size;
    ArrayItem& item = m_arrays[I];
    item.Size = counts[I];
    item.Ptr = counts[I] ? m_buffer + _ArrayStart<I>(counts) : nullptr;
    T* elements = static_cast<T*>(item.Ptr);
    const T* source = static_cast<const T*>(other.m_arrays[I].Ptr);
    // Elements are copy-constructed rather than copied as bytes, since the block holds class types
    // such as SmartPtr.
    for (u32 i = 0; i < item.Size; ++i)
        new (elements + i) T(source[i]);
    if constexpr (I < kLastType)
        InitAllCopy<I + 1>(other);
}

template <u32 I>
void ValueBuffer::DestroyAll()
{
    typedef typename EffectDataTypeInfo<I>::ValueType T;
    ArrayItem& item = m_arrays[I];
    T* elements = static_cast<T*>(item.Ptr);
    for (u32 i = 0; i < item.Size; ++i)
        elements[i].~T();
    item.Ptr = nullptr;
    item.Size = 0;
    if constexpr (I < kLastType)
        DestroyAll<I + 1>();
}

ValueBuffer::ValueBuffer(const u32 numPerType[EffectDataTypes::NUM_TYPES])
{
    m_totalSize = _TotalBytesNeeded<kLastType>(numPerType);
    // An all-empty buffer holds no block and skips calloc.
    m_buffer = m_totalSize ? static_cast<u8*>(std::calloc(1, m_totalSize)) : nullptr;
    if (m_totalSize && !m_buffer)
        throw std::bad_alloc();
    InitAll<0>(numPerType);
}

ValueBuffer::ValueBuffer(const ValueBuffer& other) : NonAssignable()
{
    m_totalSize = other.m_totalSize;
    m_buffer = m_totalSize ? static_cast<u8*>(std::calloc(1, m_totalSize)) : nullptr;
    if (m_totalSize && !m_buffer)
        throw std::bad_alloc();
    InitAllCopy<0>(other);
}

ValueBuffer::~ValueBuffer()
{
    DestroyAll<0>();
    // Elements were destroyed above, before the memory under them is freed.
    std::free(m_buffer);
    m_buffer = nullptr;
}

} // namespace Ombrel
