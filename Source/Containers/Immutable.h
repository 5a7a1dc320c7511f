#pragma once
// A shared value that never changes in place: every new value makes a new node,
// and copies share the node.

#include "Source/Types/ReferenceCounter.h"

namespace Ombrel
{

template <class T>
struct ImmutableTraitsDefault
{
    static const T* GetPtr(const T& value) { return &value; }
};

template <class T, class Traits = ImmutableTraitsDefault<T>>
class Immutable
{
public:
    class Node : public ReferenceCounter
    {
    public:
        explicit Node(const T& value) : m_value(value) {}
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;

        const T m_value;
    };

    Immutable() {}
    Immutable(const T& value) : m_ref(new Node(value)) {}
    Immutable(const Immutable& other) : m_ref(other.m_ref) {}

    Immutable& operator=(const T& value)
    {
        m_ref = new Node(value);
        return *this;
    }

    Immutable& operator=(const Immutable& other)
    {
        m_ref = other.m_ref;
        return *this;
    }

    // Not allowed on an empty value.
    const T& GetValue() const { return m_ref->m_value; }
    operator const T&() const { return GetValue(); }
    const T& operator*() const { return GetValue(); }

    const T* GetPtr() const { return Traits::GetPtr(GetValue()); }
    const T* operator->() const { return GetPtr(); }

    // The same node (or both empty) is equal without looking at the values; an
    // empty value equals no value that holds one.
    template <class T2, class Traits2>
    bool operator==(const Immutable<T2, Traits2>& other) const
    {
        const void* mine = m_ref.GetPtr();
        const void* theirs = other.m_ref.GetPtr();
        if (mine == theirs)
            return true;
        if (!mine || !theirs)
            return false;
        return GetValue() == other.GetValue();
    }

    template <class T2, class Traits2>
    bool operator!=(const Immutable<T2, Traits2>& other) const
    {
        return !(*this == other);
    }

private:
    template <class, class>
    friend class Immutable;

    SmartPtr<Node> m_ref;
};

} // namespace Ombrel
