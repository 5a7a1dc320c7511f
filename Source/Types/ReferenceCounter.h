#pragma once
// Intrusive reference counting: counted objects, strong handles (SmartPtr) and
// weak handles (WeakPtr).
//
// A counted class derives from ReferenceCounter as its FIRST base and is
// created with plain new: the release that takes the count to 0 deletes it.

#include "Source/Threading/InterlockedPointer.h"
#include "Source/Threading/InterlockedUNumber.h"
#include "Source/Types/Types.h"

#include <cstddef>

namespace Ombrel
{

struct __WeakReferenceData;

// The counting state of a counted object. Counting is not a change of the
// object, so every operation is const and the fields are mutable.
class __ReferenceCounterData
{
public:
    virtual ~__ReferenceCounterData() {}

    void AddRef() const;
    // 0 exactly when this call destroyed the object, else at least 1.
    u32 Release() const;
    // The object's weak block, created on first use.
    __WeakReferenceData* __GetWeakRefData() const;
    // A snapshot only: other holders may change it at any moment.
    u32 GetApproxCount() const;

protected:
    __ReferenceCounterData();
    // A copy is a new object: it starts uncounted and unobserved.
    __ReferenceCounterData(const __ReferenceCounterData&);
    __ReferenceCounterData& operator=(const __ReferenceCounterData&) { return *this; }

private:
    // Arrays cannot be released one element at a time.
    static void* operator new[](std::size_t size);

    mutable InterlockedUNumber __ReferenceCounter_refCount;
    mutable InterlockedPointer<__WeakReferenceData> __ReferenceCounter_weakRef;
};

class ReferenceCounter : private __ReferenceCounterData
{
public:
    virtual ~ReferenceCounter() {}
    virtual const __ReferenceCounterData& GetRefCounter() const { return *this; }

    void AddRef() const { GetRefCounter().AddRef(); }
    u32 Release() const { return GetRefCounter().Release(); }
    u32 GetApproxCount() const { return GetRefCounter().GetApproxCount(); }

protected:
    ReferenceCounter() {}
};

// The weak block, itself counted: one reference held by the observed object
// while it lives, one by every WeakPtr that observes it.
struct __WeakReferenceData : public __ReferenceCounterData
{
    __WeakReferenceData() { m_modifierCount = 0; }

    const __ReferenceCounterData& GetRefCounter() const { return *this; }

    // 1 while the object lives, 1 + n during n promotions, 0 once it is being destroyed.
    InterlockedUNumber m_modifierCount;
};

template <class T>
class SmartPtr
{
public:
    SmartPtr() { m_ptr = nullptr; }

    SmartPtr(T* ptr)
    {
        m_ptr = ptr;
        if (ptr)
            GetRefCounter(ptr).AddRef();
    }

    template <class U>
    SmartPtr(U* ptr)
    {
        T* held = static_cast<T*>(ptr);
        m_ptr = held;
        if (held)
            GetRefCounter(held).AddRef();
    }

    SmartPtr(const SmartPtr& other)
    {
        m_ptr = nullptr;
        SetPtr(other);
    }

    template <class U>
    SmartPtr(const SmartPtr<U>& other)
    {
        m_ptr = nullptr;
        SetPtr(other);
    }

    ~SmartPtr() { Clear(); }

    void operator=(const SmartPtr& other) { SetPtr(other); }
    template <class U>
    void operator=(const SmartPtr<U>& other)
    {
        SetPtr(other);
    }
    void operator=(T* ptr) { SetPtr(ptr); }
    template <class U>
    void operator=(U* ptr)
    {
        SetPtr(ptr);
    }

    template <class U>
    void SetPtr(const SmartPtr<U>& other)
    {
        SetPtr(other.GetPtr());
    }

    template <class U>
    void SetPtr(U* ptr)
    {
        SetPtrCast(ptr);
    }

    // The new object is referenced before the old one is released, so giving a
    // handle the object it holds, or a handle that lives inside the old object,
    // is safe.
    template <class U>
    void SetPtrCast(U* ptr)
    {
        if (ptr)
            GetRefCounter(ptr).AddRef();
        T* oldPtr = m_ptr.Swap(static_cast<T*>(ptr));
        if (oldPtr)
            GetRefCounter(oldPtr).Release();
    }

    template <class U>
    void SetPtrCast(const SmartPtr<U>& other)
    {
        SetPtrCast(other.GetPtr());
    }

    void Clear()
    {
        T* oldPtr = m_ptr.Swap(nullptr);
        if (oldPtr)
            GetRefCounter(oldPtr).Release();
    }

    // No check of the object's class: the caller guarantees it.
    template <class U>
    SmartPtr<U> Cast() const
    {
        SmartPtr<U> cast;
        cast.SetPtrCast(*this);
        return cast;
    }

    T* GetPtr() const { return m_ptr; }
    operator T*() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }

    template <class U>
    bool operator==(const SmartPtr<U>& value) const
    {
        return m_ptr == value.GetPtr();
    }
    template <class U>
    bool operator!=(const SmartPtr<U>& value) const
    {
        return m_ptr != value.GetPtr();
    }

    static SmartPtr WrapPtr(T* ptr) { return SmartPtr(ptr); }

private:
    template <class U>
    static const __ReferenceCounterData& GetRefCounter(const U* ptr)
    {
        return ptr->GetRefCounter();
    }

    InterlockedPointer<T> m_ptr;
};

// Wraps a new counted object in its first handle, naming the type once.
template <class T>
inline SmartPtr<T> WrapPtr(T* ptr)
{
    return SmartPtr<T>::WrapPtr(ptr);
}

// Observes an object without keeping it alive. The address is kept (stale)
// after the object is gone, but never dereferenced here.
template <class T>
class WeakPtr
{
public:
    WeakPtr() : m_itemPtr(nullptr) {}

    WeakPtr(const WeakPtr& ptr) : m_itemPtr(nullptr) { *this = ptr; }

    WeakPtr(const SmartPtr<T>& ptr) : m_itemPtr(nullptr) { *this = ptr; }

    // An empty handle resets the weak pointer.
    void operator=(const SmartPtr<T>& ptr)
    {
        m_weakRef = static_cast<__WeakReferenceData*>(nullptr);
        m_itemPtr = ptr.GetPtr();
        if (m_itemPtr)
            m_weakRef = m_itemPtr->GetRefCounter().__GetWeakRefData();
    }

    void operator=(const WeakPtr& ptr)
    {
        m_itemPtr = ptr.m_itemPtr;
        m_weakRef = ptr.m_weakRef;
    }

    void Clear()
    {
        m_weakRef.Clear();
        m_itemPtr = nullptr;
    }

    // Also true while a promotion is under way.
    bool Exists() const { return m_weakRef && static_cast<u32>(m_weakRef->m_modifierCount) != 0; }

    // A new strong handle while the object lives, else an empty one.
    SmartPtr<T> GetPtr() const
    {
        if (!m_weakRef)
            return SmartPtr<T>();
        InterlockedUNumber& modifiers = m_weakRef->m_modifierCount;
        for (;;)
        {
            u32 value = modifiers;
            if (value == 0)
                return SmartPtr<T>();
            if (modifiers.SwapIfB(value + 1, value))
                break;
        }
        // The count may go from 0 to 1 here if the last release ran meanwhile:
        // that release saw the raised modifier count and left the object alive.
        SmartPtr<T> ptr(m_itemPtr);
        modifiers.Decrement();
        return ptr;
    }

    operator SmartPtr<T>() const { return GetPtr(); }

private:
    T* m_itemPtr;
    SmartPtr<__WeakReferenceData> m_weakRef;
};

} // namespace Ombrel

#include "Source/Types/ReferenceCounter.inl"
