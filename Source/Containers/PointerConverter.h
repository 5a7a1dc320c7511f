#pragma once
// An address seen both as a pointer and as a number, for the heaps' address
// arithmetic. N must be an unsigned number as wide as a pointer.

#include <cstdint>

template <class N = std::uintptr_t>
class PointerConverter
{
    static_assert(sizeof(N) == sizeof(void*), "the number must hold an address exactly");

public:
    // Leaves the value undefined.
    PointerConverter() {}
    PointerConverter(N value) { m_val = value; }
    template <class T>
    PointerConverter(T* ptr)
    {
        m_ptr = const_cast<void*>(static_cast<const volatile void*>(ptr));
    }

    operator void*() const { return m_ptr; }
    operator N() const { return m_val; }
    template <class T>
    T* GetPtr() const
    {
        return static_cast<T*>(m_ptr);
    }

    // Move the address by a number of bytes.
    PointerConverter& operator+=(N bytes)
    {
        m_val += bytes;
        return *this;
    }
    PointerConverter& operator-=(N bytes)
    {
        m_val -= bytes;
        return *this;
    }

    bool operator<(N value) const { return m_val < value; }
    bool operator>(N value) const { return m_val > value; }
    bool operator==(N value) const { return m_val == value; }
    bool operator<=(N value) const { return m_val <= value; }
    bool operator>=(N value) const { return m_val >= value; }
    bool operator!=(N value) const { return m_val != value; }

private:
    union
    {
        void* m_ptr;
        N m_val;
    };
};
