#pragma once
// Holds at most one object of a class derived from T inside its own N bytes,
// never on the heap. T supplies a virtual destructor and a virtual
//     void Clone(StackAllocatedPointer<T, N>& ptr) const
// that each concrete class U implements as ptr.CopyConstruct<U>(*this).

#include <cassert>
#include <cstddef>
#include <new>
#include <type_traits>

namespace Ombrel
{

template <class T, unsigned long N>
class StackAllocatedPointer
{
public:
    StackAllocatedPointer()
    {
        IsPointer = true;
        Data.Pointer = nullptr;
    }

    StackAllocatedPointer(const StackAllocatedPointer& copy)
    {
        IsPointer = true;
        Data.Pointer = nullptr;
        *this = copy;
    }

    void operator=(const StackAllocatedPointer& copy)
    {
        // Cloning our own object into ourselves would destroy it before copying it.
        if (&copy == this)
            return;
        T* func = copy.Resolve();
        if (func)
            func->Clone(*this);
        else
            Delete();
    }

    ~StackAllocatedPointer() { Delete(); }

    // Null when empty.
    T* Resolve() const
    {
        if (IsPointer)
            return Data.Pointer;
        return std::launder(reinterpret_cast<T*>(const_cast<char*>(Data.Buffer)));
    }

    T* operator->() const { return Resolve(); }

    template <class U>
    void CopyConstruct(const U& toCopy)
    {
        static_assert(std::is_base_of<T, U>::value, "the holder keeps classes derived from its base");
        static_assert(sizeof(U) <= N, "the class does not fit the holder's inline storage");
        static_assert(alignof(U) <= alignof(PointerBufferUnion),
                      "the class needs more alignment than the holder's storage has");

        const char* source = reinterpret_cast<const char*>(&toCopy);
        if (source >= Data.Buffer && source < Data.Buffer + N)
        {
            // Copying the held object into its own holder: copy it out before it
            // is destroyed.
            U keep(toCopy);
            Place(keep);
            return;
        }
        Place(toCopy);
    }

    void Delete()
    {
        if (IsPointer)
        {
            if (Data.Pointer)
            {
                delete Data.Pointer;
                Data.Pointer = nullptr;
            }
            return;
        }
        Resolve()->~T();
        IsPointer = true;
        Data.Pointer = nullptr;
    }

private:
    template <class U>
    void Place(const U& toCopy)
    {
        Delete();
        U* placed;
        try
        {
            placed = new (Data.Buffer) U(toCopy);
        }
        catch (...)
        {
            Data.Pointer = nullptr; // a failed copy may have written over it
            throw;
        }
        IsPointer = false;
        // Resolve answers the start of the buffer as a T: the base must lie there.
        assert(static_cast<T*>(placed) == Resolve());
        (void)placed;
    }

    union PointerBufferUnion
    {
        T* Pointer;
        char Buffer[N];
    };

    PointerBufferUnion Data;
    bool IsPointer;
};

} // namespace Ombrel
