/*
 * Tests TreeNode's intrusive tree. It covers attaching at an index, at the end or before a
 * sibling, detaching a node with its children, and the order each enumerator visits. For the
 * owning variant, it checks that deleting a root, or leaving a TNContainer's scope, deletes every
 * node below. The fixture builds R(A(D), B, C) from nodes on the stack, and each test detaches the
 * extra nodes it attached. Visited names are gathered into strings, so each expected order reads
 * as node letters.
 */
#include "Source/Containers/TreeNode.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Non-owning variant: nodes live on the stack and are never deleted by the tree.
struct TreeNodeTestItem : public Ombrel::TreeNode<TreeNodeTestItem, false>
{
    explicit TreeNodeTestItem(char n) : name(n) {}
    char name;
};
typedef TreeNodeTestItem Item;

// Counts deletions of an owning tree's nodes.
int s_treeNodeTestDeleted = 0;
// Owning variant: each destruction adds one to the counter.
struct TreeNodeTestOwned : public Ombrel::TreeNode<TreeNodeTestOwned, true>
{
    ~TreeNodeTestOwned() { ++s_treeNodeTestDeleted; }
};

std::string TreeNodeTestChildren(Item& parent)
{
    std::string out;
    // Visits the parent's direct children only, first to last.
    for (Item::TNLocalChildrenEnumerator e(&parent); e; ++e)
        out += (*e)->name;
    return out;
}

// Collects names for any enumerator type that is built from a node pointer and stepped with ++.
template <class E> std::string TreeNodeTestWalk(Item* origin)
{
    std::string out;
    for (E e(origin); e; ++e)
        out += (*e)->name;
    return out;
}

// R(A(D), B, C)
struct TreeNodeTestTree : public ::testing::Test
{
    Item r{'R'}, a{'A'}, b{'B'}, c{'C'}, d{'D'};
    void SetUp() override
    {
        a.TNAttachToEnd(&r);
        b.TNAttachToEnd(&r);
        c.TNAttachToEnd(&r);
        d.TNAttachToEnd(&a);
    }
};

TEST_F(TreeNodeTestTree, AttachAtIndexInsertsOrAppends)
{
    Item x{'X'};
    // Index 1 inserts before B and returns 1; B and C move up, so C's index becomes 3.
    EXPECT_EQ(x.TNAttachAtIdx(&r, 1), 1);
    EXPECT_EQ(TreeNodeTestChildren(r), "AXBC");
    EXPECT_EQ(x.TNGetIdx(), 1);
    EXPECT_EQ(c.TNGetIdx(), 3);
    x.TNDetach();

    // An index at the child count (3) or a negative one appends, returning the new last index 3.
    for (int idx : {3, -5})
    {
        EXPECT_EQ(x.TNAttachAtIdx(&r, idx), 3) << idx;
        EXPECT_EQ(TreeNodeTestChildren(r), "ABCX");
        x.TNDetach();
    }
    Item empty{'E'};
    // On a parent with no children, index 0 gives 0.
    EXPECT_EQ(x.TNAttachAtIdx(&empty, 0), 0);
    EXPECT_EQ(TreeNodeTestChildren(empty), "X");
    x.TNDetach();
}

TEST_F(TreeNodeTestTree, AttachBeforeAndBeginning)
{
    Item x{'X'}, y{'Y'};
    x.TNAttachBefore(&a); // before the first child: the beginning
    EXPECT_EQ(TreeNodeTestChildren(r), "XABC");
    EXPECT_EQ(r.TNFirstChild(), &x);
    // Before C, a middle child, the node goes between B and C and takes R as parent.
    y.TNAttachBefore(&c);
    EXPECT_EQ(TreeNodeTestChildren(r), "XABYC");
    EXPECT_EQ(y.TNParent(), &r);
    x.TNDetach();
    y.TNDetach();
}

TEST_F(TreeNodeTestTree, DetachKeepsTheNodesChildren)
{
    // Detaching clears parent and sibling links but keeps the subtree.
    a.TNDetach();
    EXPECT_EQ(TreeNodeTestChildren(r), "BC");
    EXPECT_EQ(a.TNParent(), nullptr);
    EXPECT_EQ(a.TNNext(), nullptr);
    EXPECT_EQ(a.TNPrevious(), nullptr);
    EXPECT_EQ(TreeNodeTestChildren(a), "D");
    d.TNDetach();
    // Removing the only child leaves both child ends null.
    EXPECT_EQ(a.TNFirstChild(), nullptr);
    EXPECT_EQ(a.TNLastChild(), nullptr);
    b.TNDetach(); // the middle... now the first
    EXPECT_EQ(TreeNodeTestChildren(r), "C");
    // C is now both first and last child of R.
    EXPECT_EQ(r.TNLastChild(), &c);
}

TEST_F(TreeNodeTestTree, EnumeratorOrders)
{
    // All-children walks depth first, parent before children and origin excluded: A, its child D,
    // then B and C. The this-and-all form puts the origin first, the reverse form lists direct
    // children last to first, and the ancestor form climbs from the parent up.
    EXPECT_EQ(TreeNodeTestWalk<Item::TNAllChildrenEnumerator>(&r), "ADBC");
    EXPECT_EQ(TreeNodeTestWalk<Item::TNAllChildrenEnumerator>(&a), "D");
    EXPECT_EQ(TreeNodeTestWalk<Item::TNAllChildrenEnumerator>(&b), "");
    EXPECT_EQ(TreeNodeTestWalk<Item::TNThisAndAllChildrenEnumerator>(&a), "AD");
    EXPECT_EQ(TreeNodeTestWalk<Item::TNThisAndAllChildrenEnumerator>(&d), "D");
    EXPECT_EQ(TreeNodeTestWalk<Item::TNThisAndAllChildrenEnumerator>(&r), "RADBC");
    EXPECT_EQ(TreeNodeTestWalk<Item::TNLocalChildrenReverseEnumerator>(&r), "CBA");
    EXPECT_EQ(TreeNodeTestWalk<Item::TNAncestorEnumerator>(&d), "AR");

    Item::TNAllChildrenEnumerator e(&r);
    ASSERT_EQ(*e, &a);
    // Skipping children moves from A straight to its next sibling B, passing over D.
    e.IterateSkipChildren();
    EXPECT_EQ(*e, &b);
}

TEST(TreeNodeOwning, DeletingTheRootOrAContainerDeletesEveryNodeOnce)
{
    s_treeNodeTestDeleted = 0;
    TreeNodeTestOwned* root = new TreeNodeTestOwned();
    TreeNodeTestOwned* a = new TreeNodeTestOwned();
    a->TNAttachToEnd(root);
    (new TreeNodeTestOwned())->TNAttachToEnd(a);
    (new TreeNodeTestOwned())->TNAttachToEnd(root);
    // Root, A, A's child and R's second child: four deletions.
    delete root;
    EXPECT_EQ(s_treeNodeTestDeleted, 4);

    s_treeNodeTestDeleted = 0;
    {
        // Deleting through the container at scope end reaches its two children and the grandchild:
        // three nodes.
        TreeNodeTestOwned::TNContainer container;
        TreeNodeTestOwned* top = new TreeNodeTestOwned();
        container.TNAttachChildToEnd(top);
        container.TNAttachChildToEnd(new TreeNodeTestOwned());
        (new TreeNodeTestOwned())->TNAttachToEnd(top);
        EXPECT_EQ(container.TNFirstChild(), top);
        int count = 0;
        // The local enumerator counts the container's two direct children, not the grandchild.
        for (TreeNodeTestOwned::TNLocalChildrenEnumerator e(container); e; ++e)
            ++count;
        EXPECT_EQ(count, 2);
    }
    EXPECT_EQ(s_treeNodeTestDeleted, 3);
}

} // namespace
