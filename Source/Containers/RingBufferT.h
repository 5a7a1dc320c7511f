#pragma once
// A fixed-capacity first-in, first-out buffer.
//
// inptr is the slot the next push writes, outptr the slot read last: the buffer
// is empty when the slot after outptr is inptr and full when inptr == outptr,
// so it holds at most memsize - 1 elements.

#include "Source/Types/Types.h"

namespace Ombrel
{

// Overwrite: a push on a full buffer drops the oldest element instead of failing.
// ResetPopped: a pop assigns T() to the slot it read, letting go of what the
// element held. The touch input uses neither.
template <class T, bool Overwrite = false, bool ResetPopped = false>
class RingBufferT
{
public:
    RingBufferT() : mem(nullptr), memsize(0), inptr(0), outptr(0) {}
    ~RingBufferT() { Clear(); }

    RingBufferT(const RingBufferT&) = delete;
    RingBufferT& operator=(const RingBufferT&) = delete;

    // Starts empty with size slots. Fewer than two slots could hold nothing, so
    // such a buffer gets no slots at all.
    void Init(int size)
    {
        Clear();
        if (size < 2)
            return;
        mem = new T[size];
        memsize = size;
        inptr = 1;
        outptr = 0;
    }

    bool Push(const T& v)
    {
        if (!mem)
            return false;
        if (inptr == outptr)
        {
            if (!Overwrite)
                return false;
            outptr = Next(outptr);
        }
        mem[inptr] = v;
        inptr = Next(inptr);
        return true;
    }

    // The oldest element, or null when empty.
    T* Peek()
    {
        if (IsEmpty())
            return nullptr;
        return &mem[Next(outptr)];
    }

    bool Pop(T& v)
    {
        if (IsEmpty())
            return false;
        int slot = Next(outptr);
        v = mem[slot];
        if (ResetPopped)
            mem[slot] = T();
        outptr = slot;
        return true;
    }

    void Clear()
    {
        delete[] mem;
        mem = nullptr;
        memsize = 0;
        inptr = 0;
        outptr = 0;
    }

private:
    int Next(int index) const { return index + 1 == memsize ? 0 : index + 1; }
    bool IsEmpty() const { return !mem || Next(outptr) == inptr; }

    T* mem;
    int memsize;
    volatile int inptr;
    volatile int outptr;
};

} // namespace Ombrel
