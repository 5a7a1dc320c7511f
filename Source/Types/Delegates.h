#pragma once
// Delegates (single callbacks held by value) and events (ordered lists of them).
//
// A delegate is empty or bound to a free function or to a member function of
// one object; the binding lives in the delegate's own 32 bytes, so binding,
// copying and dropping a callback never allocates. Calling an empty delegate
// returns the result type's default value. A member binding keeps a plain
// pointer to its object: the subscriber unbinds before the object goes away.

#include "Source/Containers/StackAllocatedPointer.h"
#include "Source/Startup/Macros.h"

#include <list>
#include <utility>

namespace Ombrel
{

// The body shared by Delegate0 to Delegate4: R is the result, A the arguments.
template <class R, class... A>
class DelegateImpl
{
public:
    struct BaseDelegate;
    typedef StackAllocatedPointer<BaseDelegate, 32> Holder;

    // The abstract binding. Bindings are told apart by their class's TypeID
    // before Compare is asked, so Compare may assume rhs is of its own class.
    struct BaseDelegate
    {
        BaseDelegate() {}
        BaseDelegate(const BaseDelegate&) {}
        virtual ~BaseDelegate() {}

        bool operator==(const BaseDelegate& rhs) const
        {
            if (GetTypeID() != rhs.GetTypeID())
                return false;
            return Compare(rhs);
        }

    private:
        friend class DelegateImpl;
        friend class StackAllocatedPointer<BaseDelegate, 32>;

        virtual void Clone(Holder& ptr) const = 0;
        virtual R Call(A... v) = 0;
        virtual TypeID GetTypeID() const = 0;
        virtual bool Compare(const BaseDelegate& rhs) const = 0;
    };

    typedef R (*GlobalFunction)(A...);

    // A bound free function.
    class Global : public BaseDelegate
    {
    public:
        Global(GlobalFunction function) : m_function(function) {}
        Global(const Global& copy) : BaseDelegate(copy), m_function(copy.m_function) {}

    private:
        void Clone(Holder& ptr) const override { ptr.template CopyConstruct<Global>(*this); }
        R Call(A... v) override { return m_function(std::forward<A>(v)...); }
        TypeID GetTypeID() const override { return GenerateTypeID<Global>(); }
        bool Compare(const BaseDelegate& rhs) const override
        {
            return m_function == static_cast<const Global&>(rhs).m_function;
        }

        GlobalFunction m_function;
    };

    // A bound member function of one object, which the binding does not own.
    template <class T>
    class Callee : public BaseDelegate
    {
    public:
        typedef R (T::*Function)(A...);

        Callee(T* callee, Function function) : m_callee(callee), m_function(function) {}
        Callee(T& callee, Function function) : m_callee(&callee), m_function(function) {}
        Callee(const Callee& copy)
            : BaseDelegate(copy), m_callee(copy.m_callee), m_function(copy.m_function)
        {
        }

    private:
        void Clone(Holder& ptr) const override { ptr.template CopyConstruct<Callee>(*this); }
        R Call(A... v) override { return (m_callee->*m_function)(std::forward<A>(v)...); }
        TypeID GetTypeID() const override { return GenerateTypeID<Callee>(); }
        bool Compare(const BaseDelegate& rhs) const override
        {
            const Callee& other = static_cast<const Callee&>(rhs);
            return m_function == other.m_function && m_callee == other.m_callee;
        }

        T* m_callee;
        Function m_function;
    };

    DelegateImpl() {}

    DelegateImpl(const BaseDelegate& func) { func.Clone(m_delegate); }

    // A null function gives an empty delegate.
    DelegateImpl(GlobalFunction globalFunc) { *this = globalFunc; }

    // Neither pointer is tested.
    template <class T>
    DelegateImpl(T* callee, R (T::*func)(A...))
    {
        *this = Callee<T>(callee, func);
    }

    DelegateImpl(const DelegateImpl& copy) : m_delegate(copy.m_delegate) {}

    DelegateImpl& operator=(const DelegateImpl& copy)
    {
        m_delegate = copy.m_delegate;
        return *this;
    }

    void operator=(const BaseDelegate& func) { func.Clone(m_delegate); }

    void operator=(GlobalFunction globalFunc)
    {
        if (!globalFunc)
        {
            m_delegate.Delete();
            return;
        }
        *this = static_cast<const BaseDelegate&>(Global(globalFunc));
    }

    template <class T>
    static Callee<T> QCallee(T* callee, R (T::*func)(A...))
    {
        return Callee<T>(callee, func);
    }

    template <class T>
    static Callee<T> QCallee(T& callee, R (T::*func)(A...))
    {
        return Callee<T>(callee, func);
    }

    R Call(A... v) const
    {
        BaseDelegate* binding = m_delegate.Resolve();
        if (binding)
            return binding->Call(std::forward<A>(v)...);
        return R();
    }

    R operator()(A... v) const { return Call(std::forward<A>(v)...); }

    bool IsNull() const { return m_delegate.Resolve() == nullptr; }

    // Equal when both are empty, or both bind the same free function, or the
    // same member function of the same object through the same binding class.
    bool operator==(const DelegateImpl& rhs) const
    {
        const BaseDelegate* a = m_delegate.Resolve();
        const BaseDelegate* b = rhs.m_delegate.Resolve();
        if (a == b)
            return true;
        if (!a || !b)
            return false;
        return *a == *b;
    }

private:
    Holder m_delegate;
};

template <class R>
class Delegate0 : public DelegateImpl<R>
{
public:
    using DelegateImpl<R>::DelegateImpl;
    using DelegateImpl<R>::operator=;
    Delegate0() {}
};

template <class R, class A1>
class Delegate1 : public DelegateImpl<R, A1>
{
public:
    using DelegateImpl<R, A1>::DelegateImpl;
    using DelegateImpl<R, A1>::operator=;
    Delegate1() {}
};

template <class R, class A1, class A2>
class Delegate2 : public DelegateImpl<R, A1, A2>
{
public:
    using DelegateImpl<R, A1, A2>::DelegateImpl;
    using DelegateImpl<R, A1, A2>::operator=;
    Delegate2() {}
};

template <class R, class A1, class A2, class A3>
class Delegate3 : public DelegateImpl<R, A1, A2, A3>
{
public:
    using DelegateImpl<R, A1, A2, A3>::DelegateImpl;
    using DelegateImpl<R, A1, A2, A3>::operator=;
    Delegate3() {}
};

template <class R, class A1, class A2, class A3, class A4>
class Delegate4 : public DelegateImpl<R, A1, A2, A3, A4>
{
public:
    using DelegateImpl<R, A1, A2, A3, A4>::DelegateImpl;
    using DelegateImpl<R, A1, A2, A3, A4>::operator=;
    Delegate4() {}
};

namespace DelegateDetail
{
struct Probe
{
    void Member();
};
} // namespace DelegateDetail

// A member binding is a vtable pointer, an object pointer and a 16-byte member
// function pointer: exactly the 32 bytes of inline storage.
static_assert(sizeof(Delegate0<void>::Callee<DelegateDetail::Probe>) <= 32,
              "a member-function binding must fit the delegate's inline storage");
static_assert(sizeof(Delegate4<void, int, int, int, int>::Global) <= 32,
              "a free-function binding must fit the delegate's inline storage");

// The body shared by Event0 to Event4: D is the handler delegate, A the arguments.
//
// A fire walks the live list: a handler added during the fire runs later in it,
// a handler removed before its turn is skipped. Removal during a fire only marks
// the element, and the outermost fire erases marked elements when it ends, so a
// handler may also remove itself or clear the event. Destroying the event (or
// its owner) from inside one of its handlers is still not allowed.
template <class D, class... A>
class EventImpl
{
public:
    EventImpl() : m_fireDepth(0), m_pendingErase(false) {}

    EventImpl(const EventImpl& other) : m_fireDepth(0), m_pendingErase(false)
    {
        AppendLive(other);
    }

    EventImpl& operator=(const EventImpl& other)
    {
        if (this != &other)
        {
            Clear();
            AppendLive(other);
        }
        return *this;
    }

    // Duplicates and empty delegates are kept: every copy is called.
    void Register(const D& callback) { m_handlers.push_back(Entry(callback)); }
    void operator+=(const D& toTrigger) { Register(toTrigger); }

    // Removes every element equal to callback.
    void UnRegister(const D& callback)
    {
        // A copy, in case callback is one of our own elements.
        const D target(callback);
        for (typename List::iterator it = m_handlers.begin(); it != m_handlers.end();)
        {
            if (!it->removed && it->callback == target)
                it = Remove(it);
            else
                ++it;
        }
    }
    void operator-=(const D& toTrigger) { UnRegister(toTrigger); }

    // How many registered elements equal callback, each of which a fire calls.
    size_t Count(const D& callback) const
    {
        size_t count = 0;
        for (const Entry& e : m_handlers)
            if (!e.removed && e.callback == callback)
                ++count;
        return count;
    }

    template <class T>
    void RegisterCallee(T* callee, void (T::*func)(A...))
    {
        Register(D(D::QCallee(callee, func)));
    }

    template <class T>
    void UnRegisterCallee(T* callee, void (T::*func)(A...))
    {
        UnRegister(D(D::QCallee(callee, func)));
    }

    void Clear()
    {
        for (typename List::iterator it = m_handlers.begin(); it != m_handlers.end();)
            it = Remove(it);
    }

    // Every handler runs, whatever earlier ones did with the arguments; by-value
    // arguments reach each handler as given to the fire.
    void Trigger(A... v) const
    {
        FireScope scope(*this);
        for (typename List::iterator it = m_handlers.begin(); it != m_handlers.end(); ++it)
        {
            if (!it->removed)
                it->callback.Call(v...);
        }
    }

    void operator()(A... v) const { Trigger(v...); }

private:
    struct Entry
    {
        explicit Entry(const D& d) : callback(d), removed(false) {}

        D callback;
        bool removed;
    };
    typedef std::list<Entry> List;

    struct FireScope
    {
        explicit FireScope(const EventImpl& event) : m_event(event) { ++m_event.m_fireDepth; }
        ~FireScope()
        {
            if (--m_event.m_fireDepth == 0 && m_event.m_pendingErase)
            {
                m_event.m_pendingErase = false;
                m_event.m_handlers.remove_if([](const Entry& e) { return e.removed; });
            }
        }
        const EventImpl& m_event;
    };

    typename List::iterator Remove(typename List::iterator it)
    {
        if (m_fireDepth == 0)
            return m_handlers.erase(it);
        it->removed = true;
        m_pendingErase = true;
        return ++it;
    }

    void AppendLive(const EventImpl& other)
    {
        for (const Entry& e : other.m_handlers)
        {
            if (!e.removed)
                m_handlers.push_back(Entry(e.callback));
        }
    }

    // Mutable: a fire, which is const, erases the elements removed during it.
    mutable List m_handlers;
    mutable int m_fireDepth;
    mutable bool m_pendingErase;
};

class Event0 : public EventImpl<Delegate0<void>>
{
};

template <class A1>
class Event1 : public EventImpl<Delegate1<void, A1>, A1>
{
};

template <class A1, class A2>
class Event2 : public EventImpl<Delegate2<void, A1, A2>, A1, A2>
{
};

template <class A1, class A2, class A3>
class Event3 : public EventImpl<Delegate3<void, A1, A2, A3>, A1, A2, A3>
{
};

template <class A1, class A2, class A3, class A4>
class Event4 : public EventImpl<Delegate4<void, A1, A2, A3, A4>, A1, A2, A3, A4>
{
};

} // namespace Ombrel
