// The pooled list and the memory pool: pop order, full-pool pushes, fast reset, linking
// and unlinking caller nodes, and removal while walking.

#include <gtest/gtest.h>

#include <vector>

#include "Game/App/List.h"
#include "Game/App/MemoryPool.h"

namespace
{
// The list holds pointers; in the fixture they point into Pooled::values.
typedef List<int*> IntList;

// Walks from Begin while the iterator is Okay. It dereferences twice: the iterator yields an int*,
// then the int it points to.
std::vector<int> Items(const IntList& list)
{
    std::vector<int> out;
    for (IntList::Iterator it = list.Begin(); it.Okay(); ++it)
        out.push_back(**it);
    return out;
}

// Nodes come from the fixture's pool and items point into values. Node(v) needs v in 0..7, and at
// most eight nodes can be taken per test before Pop runs out.
struct Pooled : public ::testing::Test
{
    // The pool size matches the eight entries of values.
    Pooled() : nodes(8, "-")
    {
        for (int i = 0; i < 8; ++i)
            values[i] = i;
    }
    IntList::Node* Node(int value)
    {
        // Pop returns null once all eight nodes are out, and this line would then write through
        // it.
        IntList::Node* n = nodes.Pop();
        n->item = &values[value];
        return n;
    }
    int values[8];
    MemoryPool<IntList::Node> nodes;
    IntList list;
};
} // namespace

// Each later Pop returns the object one below the previous one, so the pool's objects are
// contiguous and handed out from the top down. When the pool is empty, Pop returns null and the
// used count stays at the size.
TEST(MemoryPool, PopsLastObjectFirstAndRefusesWhenEmpty)
{
    MemoryPool<int> pool(3, "three");
    int* third = pool.Pop();
    int* second = pool.Pop();
    int* first = pool.Pop();
    EXPECT_EQ(second, third - 1);
    EXPECT_EQ(first, third - 2);
    EXPECT_EQ(pool.Pop(), nullptr);
    EXPECT_EQ(pool.GetUsed(), 3);
    EXPECT_EQ(pool.GetSize(), 3);

    // A pushed object is the next one popped.
    pool.Push(second);
    EXPECT_EQ(pool.GetUsed(), 2);
    EXPECT_EQ(pool.Pop(), second);
}

// With nothing in use, the pool counts as full. The foreign pointer is dropped, never handed out,
// and the used count stays 0.
TEST(MemoryPool, PushOnAFullPoolIsIgnored)
{
    MemoryPool<int> pool(2, "two");
    int stranger = 0;
    pool.Push(&stranger);
    EXPECT_EQ(pool.GetUsed(), 0);
    EXPECT_NE(pool.Pop(), &stranger);
    EXPECT_NE(pool.Pop(), &stranger);
    EXPECT_EQ(pool.Pop(), nullptr);
}

TEST(MemoryPool, ResetAndResetFastFreeEverythingInCreationOrder)
{
    MemoryPool<int> pool(4, "four");
    std::vector<int*> fresh;
    for (int i = 0; i < 4; ++i)
        fresh.push_back(pool.Pop());

    // After ResetFast, the pops repeat the first round's order exactly.
    pool.ResetFast();
    EXPECT_EQ(pool.GetUsed(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pool.Pop(), fresh[i]);

    // Pushed back out of order, then a full reset puts the creation order back.
    pool.Push(fresh[2]);
    // Without a reset, fresh[0] would be popped first. Reset restores the original order
    // regardless of how objects came back.
    pool.Push(fresh[0]);
    pool.Reset();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pool.Pop(), fresh[i]);
}

// A zero or negative size gives a pool with nothing to pop. A negative size is reported as 0.
TEST(MemoryPool, EmptyOrNegativeSizeHandsOutNothing)
{
    MemoryPool<int> zero(0, "zero");
    MemoryPool<int> negative(-5, "negative");
    EXPECT_EQ(zero.Pop(), nullptr);
    EXPECT_EQ(negative.Pop(), nullptr);
    EXPECT_EQ(negative.GetSize(), 0);
}

TEST_F(Pooled, AddAndInsertLinkAtBothEnds)
{
    IntList::Node* a = Node(1);
    IntList::Node* b = Node(2);
    IntList::Node* c = Node(3);
    IntList::Node* d = Node(4);
    // Method reports NONE on an empty list and ADD after the first add.
    EXPECT_EQ(list.Method(), IntList::METHOD_NONE);
    list.AddTail(b);
    EXPECT_EQ(list.Method(), IntList::METHOD_ADD);
    list.AddHead(a);
    // Inserting AFTER the tail moves Tail, and inserting BEFORE the head moves Head. The end links
    // are kept null.
    list.Insert(b, c, AFTER);
    EXPECT_EQ(list.Tail(), c);
    list.Insert(a, d, BEFORE);
    EXPECT_EQ(list.Head(), d);
    EXPECT_EQ(Items(list), (std::vector<int>{4, 1, 2, 3}));
    EXPECT_EQ(list.Size(), 4);
    EXPECT_EQ(d->prev, nullptr);
    EXPECT_EQ(c->next, nullptr);
    EXPECT_EQ(b->prev, a);
}

TEST_F(Pooled, RemoveUnlinksButLeavesTheNodesOwnLinks)
{
    IntList::Node* n[3] = {Node(0), Node(1), Node(2)};
    for (IntList::Node* x : n)
        list.AddTail(x);

    // The removed node keeps its old prev and next. Callers must not read them as list links
    // afterwards.
    list.Remove(n[1]);
    EXPECT_EQ(Items(list), (std::vector<int>{0, 2}));
    EXPECT_EQ(n[1]->prev, n[0]);
    EXPECT_EQ(n[1]->next, n[2]);

    // The cast selects the node overload of Remove over the element overload. A null node changes
    // nothing.
    list.Remove(static_cast<IntList::Node*>(nullptr));
    EXPECT_EQ(list.Size(), 2);

    list.Remove(n[0]);
    EXPECT_EQ(list.Head(), n[2]);
    EXPECT_EQ(n[2]->prev, nullptr);
    list.Remove(n[2]);
    EXPECT_EQ(list.Head(), nullptr);
    EXPECT_EQ(list.Tail(), nullptr);
    EXPECT_EQ(list.Size(), 0);
    // Emptying the list by removal clears Head and Tail and sets Method back to NONE.
    EXPECT_EQ(list.Method(), IntList::METHOD_NONE);
}

TEST_F(Pooled, FindAndRemoveByElementTakeTheFirstMatch)
{
    IntList::Node* first = Node(5);
    IntList::Node* second = Node(5);
    // Both nodes point at the same value, so a search by element has two matches.
    second->item = first->item;
    list.AddTail(Node(1));
    list.AddTail(first);
    list.AddTail(second);
    EXPECT_EQ(list.Find(&values[5]), first);
    EXPECT_EQ(list.Find(&values[7]), nullptr);
    // Removal by element takes only the first match from the head, leaving the second to be found.
    list.Remove(&values[5]);
    EXPECT_EQ(list.Find(&values[5]), second);
    EXPECT_EQ(list.Size(), 2);
}

TEST_F(Pooled, EraseAdvancesBeforeUnlinkingAndIgnoresTheEnd)
{
    for (int i = 0; i < 5; ++i)
        list.AddTail(Node(i));
    // Erase returns an iterator to the following node. The loop therefore advances only when it
    // keeps the node; a ++ after an erase would skip one.
    for (IntList::Iterator it = list.Begin(); it.Okay();)
    {
        if (**it % 2 == 0)
            it = list.Erase(it);
        else
            ++it;
    }
    EXPECT_EQ(Items(list), (std::vector<int>{1, 3}));

    // Erasing at End returns an iterator that is not Okay and leaves the list unchanged.
    IntList::Iterator end = list.Erase(list.End());
    EXPECT_FALSE(end.Okay());
    EXPECT_EQ(list.Size(), 2);
}

TEST_F(Pooled, ClearForgetsTheNodesWithoutTouchingThem)
{
    IntList::Node* a = Node(1);
    IntList::Node* b = Node(2);
    list.AddTail(a);
    list.AddTail(b);
    // Clear forgets head, tail and size only. The nodes keep their links to each other and go back
    // to the pool through its own Reset, not through the list.
    list.Clear();
    EXPECT_EQ(list.Size(), 0);
    EXPECT_FALSE(list.Begin().Okay());
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->prev, a);
    nodes.Reset();
    EXPECT_EQ(nodes.GetUsed(), 0);
}
