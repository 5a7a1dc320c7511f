/*
 * Tests Delegate0 to Delegate4 bound to free or member functions, covering empty delegates,
 * equality, copying and the replacement of bindings. The globals s_calls and s_bindingsDestroyed
 * record calls and binding destructions, and the fixture resets both before each test.
 * RecordingBinding supplies its own binding through Delegate0<void>'s BaseDelegate interface, so
 * the tests can count when a delegate destroys the binding it holds.
 */
#include "Source/Types/Delegates.h"
#include "Source/Types/ReferenceCounter.h"

#include <gtest/gtest.h>

#include <string>

using namespace Ombrel;

namespace
{

// Touch adds 1 and TouchOther adds 100, so the total shows which function ran and how often.
int s_calls = 0;

void Touch() { ++s_calls; }
void TouchOther() { s_calls += 100; }
int Negate(int a) { return -a; }
int Sum2(int a, int b) { return a + b; }
std::string Join3(std::string a, const std::string& b, char c) { return a + b + c; }
bool AllPositive(int a, int b, int c, int d) { return a > 0 && b > 0 && c > 0 && d > 0; }
void SetFlag(bool& flag) { flag = true; }

class Counted : public ReferenceCounter
{
public:
    explicit Counted(int value) : m_value(value) {}
    int m_value;
};

// Returns a reference-counted object, so a non-default return value is checked as it passes
// through a delegate.
SmartPtr<Counted> MakeCounted() { return WrapPtr(new Counted(11)); }

// Name is virtual and Plain is not. Plain and Add4 add m_offset, so results show which object was
// bound.
class Base
{
public:
    virtual ~Base() {}
    virtual int Name() { return 1; }
    int Plain() { return 10 + m_offset; }
    int m_offset = 0;
};

class Derived : public Base
{
public:
    int Name() override { return 2; }
    int Other() { return 3; }
    int Add4(int a, int b, int c, int d) { return a + b + c + d + m_offset; }
    void Mark(bool& flag, int& out)
    {
        flag = true;
        out = m_offset;
    }
};

// A binding of the test's own that records its destruction.
int s_bindingsDestroyed = 0;
// Clone copy-constructs into the delegate's Holder, Call adds to s_calls, and Compare treats any
// two instances as equal. The destructor counts each destroyed copy.
class RecordingBinding : public Delegate0<void>::BaseDelegate
{
public:
    RecordingBinding() {}
    RecordingBinding(const RecordingBinding& copy) : Delegate0<void>::BaseDelegate(copy) {}
    ~RecordingBinding() override { ++s_bindingsDestroyed; }

private:
    void Clone(Delegate0<void>::Holder& ptr) const override
    {
        ptr.CopyConstruct<RecordingBinding>(*this);
    }
    void Call() override { ++s_calls; }
    TypeID GetTypeID() const override { return GenerateTypeID<RecordingBinding>(); }
    bool Compare(const BaseDelegate&) const override { return true; }
};

class DelegatesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_calls = 0;
        s_bindingsDestroyed = 0;
    }
};

} // namespace

TEST_F(DelegatesTest, EmptyDelegatesReturnTheDefaultValue)
{
    Delegate0<void> none;
    none();
    EXPECT_TRUE(none.IsNull());
    // Calling an empty delegate does nothing and returns the default value: false, 0 or a null
    // SmartPtr.
    EXPECT_FALSE((Delegate4<bool, int, int, int, int>().Call(1, 2, 3, 4)));
    EXPECT_EQ((Delegate1<int, int>()(5)), 0);
    EXPECT_FALSE(Delegate0<SmartPtr<Counted>>()());

    // Binding a null function pointer gives an empty delegate.
    Delegate0<void> fromNull(static_cast<void (*)()>(nullptr));
    EXPECT_TRUE(fromNull.IsNull());
}

TEST_F(DelegatesTest, FreeFunctionsWithZeroToFourArguments)
{
    Delegate0<void> d0(&Touch);
    d0();
    EXPECT_EQ(s_calls, 1);
    EXPECT_EQ((Delegate1<int, int>(&Negate)(4)), -4);
    EXPECT_EQ((Delegate2<int, int, int>(&Sum2).Call(2, 3)), 5);
    EXPECT_EQ((Delegate3<std::string, std::string, const std::string&, char>(&Join3)("ab", "cd", 'e')),
              "abcde");
    Delegate4<bool, int, int, int, int> d4(&AllPositive);
    EXPECT_TRUE(d4(1, 2, 3, 4));
    EXPECT_FALSE(d4(1, 2, -3, 4));

    Delegate0<SmartPtr<Counted>> loader(&MakeCounted);
    SmartPtr<Counted> loaded = loader();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->m_value, 11);
}

TEST_F(DelegatesTest, MemberFunctionsWithZeroToFourArguments)
{
    Derived object;
    object.m_offset = 7;
    // With m_offset 7, Plain returns 17.
    Delegate0<int> plain(static_cast<Base*>(&object), &Base::Plain);
    EXPECT_EQ(plain(), 17);
    Delegate0<int> virtualCall(static_cast<Base*>(&object), &Base::Name);
    EXPECT_EQ(virtualCall(), 2); // the override of the dynamic class

    // 1+2+3+4 plus the offset 7 gives 17.
    Delegate4<int, int, int, int, int> add(&object, &Derived::Add4);
    EXPECT_EQ(add(1, 2, 3, 4), 17);

    Delegate2<void, bool&, int&> mark;
    // QCallee takes the object by reference rather than by pointer.
    mark = Delegate2<void, bool&, int&>::QCallee(object, &Derived::Mark);
    bool flag = false;
    int out = 0;
    mark(flag, out); // reference arguments reach the caller's variables
    EXPECT_TRUE(flag);
    EXPECT_EQ(out, 7);

    Delegate1<void, bool&> free(&SetFlag);
    flag = false;
    free(flag);
    EXPECT_TRUE(flag);
}

TEST_F(DelegatesTest, Equality)
{
    Derived a, b;
    typedef Delegate0<int> D;
    struct Case
    {
        const char* name;
        D left;
        D right;
        bool equal;
    };
    // Equality needs the same binding, object and member. The last case binds the same inherited
    // function through Callee<Base> and Callee<Derived>, and it is expected to compare unequal.
    const Case cases[] = {
        {"two empty", D(), D(), true},
        {"empty and bound", D(), D(&a, &Derived::Other), false},
        {"bound and empty", D(&a, &Derived::Other), D(), false},
        {"same member, same object", D(&a, &Derived::Other), D(&a, &Derived::Other), true},
        {"same member, other object", D(&a, &Derived::Other), D(&b, &Derived::Other), false},
        {"same object, other member", D(&a, &Derived::Other), D(&a, &Derived::Name), false},
        {"through base and derived class", D(static_cast<Base*>(&a), &Base::Plain),
         D(D::Callee<Derived>(&a, &Derived::Plain)), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.left == c.right, c.equal);
    }

    typedef Delegate0<void> V;
    EXPECT_TRUE(V(&Touch) == V(&Touch));
    EXPECT_FALSE(V(&Touch) == V(&TouchOther));
    struct Holder
    {
        void Touch() {}
    } holder;
    // A free function and a member function of the same name are unequal in both orders.
    EXPECT_FALSE(V(&Touch) == V(&holder, &Holder::Touch));
    EXPECT_FALSE(V(&holder, &Holder::Touch) == V(&Touch));

    V self(&Touch);
    EXPECT_TRUE(self == self);
}

TEST_F(DelegatesTest, CopiesAreIndependentBindings)
{
    Delegate0<void> source(&Touch);
    Delegate0<void> copy(source);
    EXPECT_TRUE(copy == source);
    // Rebinding the source leaves the copy calling Touch, so s_calls becomes 1.
    source = &TouchOther;
    copy();
    EXPECT_EQ(s_calls, 1);
    {
        Delegate0<void> shortLived(&TouchOther);
        // The copy keeps its own binding after shortLived is destroyed, and the call adds 100,
        // giving 101.
        copy = shortLived;
    }
    copy();
    EXPECT_EQ(s_calls, 101);

    Delegate0<void> empty;
    Delegate0<void> emptyCopy(empty);
    EXPECT_TRUE(emptyCopy.IsNull());

    Delegate0<void>& alias = copy;
    // Assigning the delegate to itself through a reference keeps its binding, and the call gives
    // 201.
    copy = alias;
    copy();
    EXPECT_EQ(s_calls, 201);
}

TEST_F(DelegatesTest, ReplacingABindingDestroysItOnce)
{
    // The delegate clones the temporary, so the temporary's destruction is the first one counted.
    Delegate0<void> d{RecordingBinding()};
    EXPECT_EQ(s_bindingsDestroyed, 1); // the temporary
    d();
    EXPECT_EQ(s_calls, 1);

    // Replacing the binding destroys the held clone exactly once.
    d = static_cast<void (*)()>(nullptr);
    EXPECT_EQ(s_bindingsDestroyed, 2);
    EXPECT_TRUE(d.IsNull());

    d = RecordingBinding();
    // The counter is reset after the temporary is gone, so only the held clone's destruction is
    // counted next.
    s_bindingsDestroyed = 0;
    d = Delegate0<void>();
    EXPECT_EQ(s_bindingsDestroyed, 1);
    EXPECT_TRUE(d.IsNull());

    d = RecordingBinding();
    s_bindingsDestroyed = 0;
    d = &Touch;
    EXPECT_EQ(s_bindingsDestroyed, 1);
}

TEST_F(DelegatesTest, BindingClassesHaveTheirOwnIdentifiers)
{
    typedef Delegate0<int> D;
    const TypeID global = GenerateTypeID<D::Global>();
    const TypeID calleeBase = GenerateTypeID<D::Callee<Base>>();
    const TypeID calleeDerived = GenerateTypeID<D::Callee<Derived>>();
    EXPECT_NE(global, calleeBase);
    EXPECT_NE(calleeBase, calleeDerived);
    EXPECT_NE(global, calleeDerived);
    // Generating the identifier again gives the same value, and each binding class gets a distinct
    // one.
    EXPECT_EQ(GenerateTypeID<D::Global>(), global);
    EXPECT_GT(global, 0xF00D0000u);
}
