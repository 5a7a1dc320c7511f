/*
 * Tests an intrusive reference count and the SmartPtr and WeakPtr handles built on it. The counted
 * test classes bump an external counter in their destructors, so each test can see when, and how
 * often, an object dies. Strong handles add to the count held inside the object. Weak handles add
 * to a separate block reached through GetRefCounter, and that block also keeps a modifier count
 * that promotions raise while they claim the object. The tests cover counting, assignment order,
 * casts, and promotion racing the last release across threads.
 */
#include "Source/Types/ReferenceCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Ombrel;

namespace
{

// A counted class that records its deletion.
class Tracked : public ReferenceCounter
{
public:
    // The deaths pointer must outlive the object, since the destructor writes through it.
    explicit Tracked(int* deaths, int value = 0) : m_value(value), m_deaths(deaths) {}
    ~Tracked() override { ++*m_deaths; }

    int m_value;

private:
    int* m_deaths;
};

class CountedDerived : public Tracked
{
public:
    // Sets m_value to 5 so the cast test can recognise the derived object through another handle
    // type.
    CountedDerived(int* deaths, int* derivedDeaths) : Tracked(deaths, 5), m_derivedDeaths(derivedDeaths) {}
    ~CountedDerived() override { ++*m_derivedDeaths; }

    int* m_derivedDeaths;
};

// Holds a handle to another counted object inside itself.
class Chain : public ReferenceCounter
{
public:
    explicit Chain(int* deaths) : m_deaths(deaths) {}
    ~Chain() override { ++*m_deaths; }

    // A strong handle owned by the object, so destroying one Chain can release another from inside
    // its destructor.
    SmartPtr<Chain> m_next;
    int* m_deaths;
};

u32 Count(const ReferenceCounter* object)
{
    return object->GetApproxCount();
}

} // namespace

TEST(SmartPtr, LastHandleDestroysTheObject)
{
    int deaths = 0;
    Tracked* raw = new Tracked(&deaths);
    // A newly constructed object starts at zero; only handles add references.
    EXPECT_EQ(Count(raw), 0u);
    {
        SmartPtr<Tracked> handle(raw);
        EXPECT_EQ(Count(raw), 1u);
        SmartPtr<Tracked> copy(handle);
        EXPECT_EQ(Count(raw), 2u);
        EXPECT_TRUE(copy == handle);
    }
    // Leaving the scope drops both handles, taking the count from 2 to 0 and running the
    // destructor once.
    EXPECT_EQ(deaths, 1);
}

TEST(SmartPtr, TwoWrapsOfOneRawPointerShareTheCount)
{
    int deaths = 0;
    Tracked* raw = new Tracked(&deaths);
    // Wrapping the same raw pointer twice adds two references to the one in-object count, so the
    // object survives until both handles are cleared.
    SmartPtr<Tracked> first = WrapPtr(raw);
    SmartPtr<Tracked> second = WrapPtr(raw);
    EXPECT_EQ(Count(raw), 2u);
    first.Clear();
    EXPECT_EQ(deaths, 0);
    second.Clear();
    EXPECT_EQ(deaths, 1);
}

TEST(SmartPtr, EmptyHandles)
{
    SmartPtr<Tracked> fromNull(static_cast<Tracked*>(nullptr));
    SmartPtr<Tracked> empty;
    EXPECT_FALSE(fromNull);
    EXPECT_EQ(fromNull.GetPtr(), nullptr);
    EXPECT_EQ(empty.operator->(), nullptr);
    EXPECT_TRUE(fromNull == empty);
    empty.Clear();
    EXPECT_FALSE(empty);
}

TEST(SmartPtr, AssignmentsReferenceTheNewObjectBeforeReleasingTheOld)
{
    int deaths = 0;
    SmartPtr<Tracked> handle = WrapPtr(new Tracked(&deaths));
    Tracked* raw = handle.GetPtr();

    // The new reference must be added before the old one is dropped; releasing first would take
    // the count from 1 to 0 and delete the object being assigned.
    handle = raw; // the only reference, given again
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(Count(raw), 1u);
    const auto& sameHandle = handle;
    handle = sameHandle;
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(Count(raw), 1u);

    // Assigning null releases the last reference, which destroys the object.
    handle = static_cast<Tracked*>(nullptr);
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(handle);
}

TEST(SmartPtr, AssigningFromAHandleInsideTheOldObjectIsSafe)
{
    int deaths = 0;
    SmartPtr<Chain> head = WrapPtr(new Chain(&deaths));
    head->m_next = WrapPtr(new Chain(&deaths));
    Chain* second = head->m_next.GetPtr();
    // Trace: second starts at 1 from head->m_next and rises to 2 when head takes it. It falls back
    // to 1 when the old head dies and its m_next lets go, so the new pointer must already be held
    // by then.
    head = head->m_next; // releases the old head, which owned the source handle
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(head.GetPtr(), second);
    EXPECT_EQ(Count(second), 1u);
}

TEST(SmartPtr, ReleaseResults)
{
    int deaths = 0;
    Tracked* raw = new Tracked(&deaths);
    raw->AddRef();
    raw->AddRef();
    // Release returns the count left afterwards; the call that returns 0 has already deleted the
    // object.
    EXPECT_EQ(raw->Release(), 1u);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(raw->Release(), 0u);
    EXPECT_EQ(deaths, 1);
}

TEST(SmartPtr, CastAndConversionsKeepTheSameObject)
{
    int deaths = 0, derivedDeaths = 0;
    SmartPtr<ReferenceCounter> untyped = WrapPtr(new CountedDerived(&deaths, &derivedDeaths));
    // Cast yields another strong handle to the same object, so the count rises to 2.
    SmartPtr<CountedDerived> typed = untyped.Cast<CountedDerived>();
    EXPECT_EQ(static_cast<ReferenceCounter*>(typed.GetPtr()), untyped.GetPtr());
    EXPECT_EQ(Count(untyped.GetPtr()), 2u);
    EXPECT_EQ(typed->m_value, 5);

    SmartPtr<Tracked> base(typed); // converting constructor
    EXPECT_EQ(Count(untyped.GetPtr()), 3u);
    EXPECT_TRUE(base == typed);

    untyped.Clear();
    typed.Clear();
    EXPECT_EQ(deaths, 0);
    base.Clear(); // deleted through the virtual destructor: both destructors run
    EXPECT_EQ(derivedDeaths, 1);
    EXPECT_EQ(deaths, 1);
}

TEST(WeakPtr, FromEmptyHandleIsEmptyAndCreatesNoBlock)
{
    WeakPtr<Tracked> weak;
    weak = SmartPtr<Tracked>();
    EXPECT_FALSE(weak.Exists());
    EXPECT_FALSE(weak.GetPtr());
}

TEST(WeakPtr, ObservesWithoutKeepingAlive)
{
    int deaths = 0;
    SmartPtr<Tracked> strong = WrapPtr(new Tracked(&deaths, 3));
    Tracked* raw = strong.GetPtr();
    WeakPtr<Tracked> first;
    first = strong;
    WeakPtr<Tracked> second(first);
    EXPECT_EQ(Count(raw), 1u); // weak handles add no strong reference

    __WeakReferenceData* block = raw->GetRefCounter().__GetWeakRefData();
    EXPECT_EQ(block->GetApproxCount(), 3u); // the object and two weak pointers
    // While the object lives, the modifier count stays at 1, and it is back at 1 after a completed
    // promotion.
    EXPECT_EQ(static_cast<u32>(block->m_modifierCount), 1u);

    {
        // Promoting a live object returns a new strong handle, raising the strong count to 2.
        SmartPtr<Tracked> promoted = first.GetPtr();
        EXPECT_EQ(promoted.GetPtr(), raw);
        EXPECT_EQ(Count(raw), 2u);
        EXPECT_EQ(static_cast<u32>(block->m_modifierCount), 1u);
        SmartPtr<Tracked> converted = second;
        EXPECT_EQ(converted->m_value, 3);
    }

    strong.Clear();
    EXPECT_EQ(deaths, 1);
    // After the last strong release, the weak handles report nothing, but the block stays
    // allocated for them.
    EXPECT_FALSE(first.Exists());
    EXPECT_FALSE(second.Exists());
    EXPECT_FALSE(first.GetPtr());
    // The block now lives for the two weak pointers only; releasing them frees
    // it (the sanitizer reports a leak otherwise).
    first = SmartPtr<Tracked>();
    second.Clear();
}

TEST(WeakPtr, ReleaseDuringPromotionLeavesTheObjectToThePromotedHandle)
{
    int deaths = 0;
    Tracked* raw = new Tracked(&deaths);
    raw->AddRef();
    WeakPtr<Tracked> weak;
    {
        SmartPtr<Tracked> temporary(raw);
        weak = temporary;
    }
    __WeakReferenceData* block = raw->GetRefCounter().__GetWeakRefData();

    // With the modifier count raised, Release drops the last strong reference yet returns 1 and
    // leaves the object alive, so destroying it falls to the promotion.
    block->m_modifierCount.Increment(); // a promotion has passed its claim
    EXPECT_EQ(raw->Release(), 1u);
    EXPECT_EQ(deaths, 0);

    SmartPtr<Tracked> promoted(raw); // the promotion's strong reference: 0 -> 1
    // Once the modifier count is lowered, the weak handle sees the object again, and the promoted
    // handle's Clear is what destroys it.
    block->m_modifierCount.Decrement();
    EXPECT_TRUE(weak.Exists());
    promoted.Clear();
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(weak.Exists());
}

TEST(WeakPtr, CopiesAddToTheBlockNotToTheObject)
{
    int deaths = 0;
    SmartPtr<Tracked> strong = WrapPtr(new Tracked(&deaths));
    WeakPtr<Tracked> weak(strong);
    __WeakReferenceData* block = strong->GetRefCounter().__GetWeakRefData();
    // The block counts the object itself plus one per weak handle: 1 + 1 = 2, then 3 with the
    // copy, while the strong count stays 1.
    EXPECT_EQ(block->GetApproxCount(), 2u);
    {
        WeakPtr<Tracked> copy(weak);
        EXPECT_EQ(block->GetApproxCount(), 3u);
        EXPECT_EQ(Count(strong.GetPtr()), 1u);
        const auto& sameCopy = copy;
        // Self-assignment of a weak handle leaves the block count unchanged.
        copy = sameCopy;
        EXPECT_EQ(block->GetApproxCount(), 3u);
    }
    EXPECT_EQ(block->GetApproxCount(), 2u);
}

TEST(WeakPtr, ConcurrentPromotionsAndLastReleaseDestroyOnce)
{
    // Fifty rounds let the three promoting threads and the main thread's last release interleave
    // differently. Each round checks that no promotion sees a destroyed object and that the
    // destructor runs exactly once.
    for (int round = 0; round < 50; ++round)
    {
        int deaths = 0;
        SmartPtr<Tracked> strong = WrapPtr(new Tracked(&deaths, 9));
        WeakPtr<Tracked> weak(strong);
        std::atomic<bool> go{false};
        std::atomic<int> bad{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 3; ++t)
            threads.emplace_back([&, own = weak]() {
                while (!go)
                {
                }
                for (int i = 0; i < 200; ++i)
                {
                    SmartPtr<Tracked> promoted = own.GetPtr();
                    if (promoted && promoted->m_value != 9)
                        ++bad;
                }
            });
        go = true;
        strong.Clear();
        for (std::thread& t : threads)
            t.join();
        EXPECT_EQ(bad.load(), 0);
        EXPECT_EQ(deaths, 1);
        EXPECT_FALSE(weak.Exists());
    }
}
