/*
 * Tests StackAllocatedPointer<Base, 32>, which keeps one object of a class derived from Base
 * inside the holder's own bytes. CopyConstruct destroys any held object and then copy-constructs
 * the new one in place. Copying or assigning a holder gives the target a separate copy, while
 * Delete and destruction run the destructor once. Payload logs its copies and destructions in
 * s_events, which the fixture clears before each test, and the tests compare that log.
 */
#include "Source/Containers/StackAllocatedPointer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Ombrel;

namespace
{

// Base's Clone takes a Holder, and Holder names Base, so Base is declared first.
struct Base;
typedef StackAllocatedPointer<Base, 32> Holder;

std::vector<std::string> s_events;

struct Base
{
    virtual ~Base() {}
    // Each derived class copy-constructs itself into the given holder, replacing whatever it held.
    virtual void Clone(Holder& ptr) const = 0;
    virtual int Value() const = 0;
};

// Keeps its value on the heap, so using a destroyed copy is a heap
// use-after-free that the address sanitizer reports.
struct Payload : Base
{
    Payload(char name, int value) : m_name(name), m_value(new int(value)) {}
    // The copy takes its own int, so two copies never share storage, and it logs "copy" plus the
    // name.
    Payload(const Payload& copy) : m_name(copy.m_name), m_value(new int(*copy.m_value))
    {
        s_events.push_back(std::string("copy ") + m_name);
    }
    ~Payload() override
    {
        s_events.push_back(std::string("destroy ") + m_name);
        delete m_value;
    }
    Payload& operator=(const Payload&) = delete;

    void Clone(Holder& ptr) const override { ptr.CopyConstruct<Payload>(*this); }
    int Value() const override { return *m_value; }

    char m_name;
    int* m_value;
};

// A second class without logging, to show that one holder can take objects of different classes in
// turn.
struct Other : Base
{
    explicit Other(int value) : m_value(value) {}
    void Clone(Holder& ptr) const override { ptr.CopyConstruct<Other>(*this); }
    int Value() const override { return m_value; }
    int m_value;
};

// True when the address lies within the holder's own bytes, that is when the object sits inline.
bool InsideOf(const Holder& holder, const void* address)
{
    const char* begin = reinterpret_cast<const char*>(&holder);
    const char* p = static_cast<const char*>(address);
    return p >= begin && p < begin + sizeof(Holder);
}

// Counts log entries equal to event.
int Count(const char* event)
{
    int n = 0;
    for (const std::string& e : s_events)
        n += e == event;
    return n;
}

class StackAllocatedPointerTest : public ::testing::Test
{
protected:
    void SetUp() override { s_events.clear(); }
};

} // namespace

TEST_F(StackAllocatedPointerTest, NewHolderIsEmpty)
{
    Holder holder;
    EXPECT_EQ(holder.Resolve(), nullptr);
    EXPECT_EQ(holder.operator->(), nullptr);
    holder.Delete();
    EXPECT_EQ(holder.Resolve(), nullptr);
    EXPECT_TRUE(s_events.empty());
}

TEST_F(StackAllocatedPointerTest, CopyConstructBuildsInlineAndDestroysTheOldObjectFirst)
{
    Holder holder;
    // The temporary is copied into the holder and then destroyed at the end of the statement.
    holder.CopyConstruct(Payload('a', 1));
    ASSERT_NE(holder.Resolve(), nullptr);
    EXPECT_TRUE(InsideOf(holder, holder.Resolve()));
    EXPECT_EQ(holder->Value(), 1);

    s_events.clear();
    Payload b('b', 2);
    holder.CopyConstruct(b);
    // The old object is destroyed before the new copy is made.
    EXPECT_EQ(s_events, (std::vector<std::string>{"destroy a", "copy b"}));
    EXPECT_EQ(holder->Value(), 2);

    holder.CopyConstruct(Other(3)); // a different class in the same holder
    // Replacing b with an Other destroys b once.
    EXPECT_EQ(Count("destroy b"), 1);
    EXPECT_EQ(holder->Value(), 3);
}

TEST_F(StackAllocatedPointerTest, CopiesAndAssignmentsOwnTheirObjects)
{
    struct Case
    {
        const char* name;
        bool sourceFull;
        bool targetFull;
        int destroyedOnTarget;
        bool resultFull;
    };
    // Each case gives the fill state of source and target before assignment, how often the
    // target's old object t is destroyed, and whether the target ends full.
    const Case cases[] = {
        {"empty onto empty", false, false, 0, false},
        {"empty onto full", false, true, 1, false},
        {"full onto empty", true, false, 0, true},
        {"full onto full", true, true, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Holder source;
        if (c.sourceFull)
            source.CopyConstruct(Payload('s', 7));
        Holder target;
        if (c.targetFull)
            target.CopyConstruct(Payload('t', 8));
        s_events.clear();

        target = source;
        EXPECT_EQ(Count("destroy t"), c.destroyedOnTarget);
        EXPECT_EQ(target.Resolve() != nullptr, c.resultFull);
        if (c.resultFull)
        {
            EXPECT_TRUE(InsideOf(target, target.Resolve()));
            // A different address: the target holds its own copy, not the source's object.
            EXPECT_NE(target.Resolve(), source.Resolve());
            EXPECT_EQ(target->Value(), 7);
            EXPECT_EQ(source->Value(), 7);
            *static_cast<Payload*>(target.Resolve())->m_value = 70;
            EXPECT_EQ(source->Value(), 7); // two holders never share one object
        }

        // Copy construction likewise leaves the new holder full only when the source is, with its
        // object inline.
        Holder copy(source);
        EXPECT_EQ(copy.Resolve() != nullptr, c.sourceFull);
        if (c.sourceFull)
        {
            EXPECT_TRUE(InsideOf(copy, copy.Resolve()));
        }
    }
}

TEST_F(StackAllocatedPointerTest, DestructionRunsTheDestructorOnce)
{
    {
        Holder holder;
        holder.CopyConstruct(Payload('a', 1));
        s_events.clear();
    }
    // Leaving the scope destroys the held object once.
    EXPECT_EQ(s_events, (std::vector<std::string>{"destroy a"}));

    Holder holder;
    holder.CopyConstruct(Payload('b', 2));
    s_events.clear();
    holder.Delete();
    // The second Delete finds the holder empty and logs nothing.
    holder.Delete();
    EXPECT_EQ(s_events, (std::vector<std::string>{"destroy b"}));
    EXPECT_EQ(holder.Resolve(), nullptr);
}

TEST_F(StackAllocatedPointerTest, SelfAssignmentKeepsTheObject)
{
    Holder holder;
    holder.CopyConstruct(Payload('a', 42));
    s_events.clear();

    Holder& alias = holder;
    // Assigning a holder to itself neither destroys nor copies.
    holder = alias;
    EXPECT_EQ(holder->Value(), 42);
    EXPECT_TRUE(s_events.empty()); // nothing destroyed, nothing copied

    // Cloning the held object into its own holder replaces it by a sound copy.
    holder.Resolve()->Clone(holder);
    // Two copies and two destructions are logged, because the object being cloned is the one the
    // holder must first destroy.
    EXPECT_EQ(holder->Value(), 42);
    EXPECT_EQ(Count("copy a"), 2);
    EXPECT_EQ(Count("destroy a"), 2); // the old object and the temporary
}
