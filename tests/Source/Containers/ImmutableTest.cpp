/*
 * Tests Immutable, a value holder whose copies share one node. Equality compares the held values,
 * and GetPtr exposes which node is held. Assigning a plain value makes a new node instead of
 * changing the shared one, so earlier copies keep the old value.
 */
#include "Source/Containers/Immutable.h"

#include <gtest/gtest.h>

#include <string>

using namespace Ombrel;

TEST(Immutable, EqualValuesInDifferentNodesAndSharedCopies)
{
    Immutable<std::string> a(std::string("mesh"));
    Immutable<std::string> b(std::string("mesh"));
    EXPECT_TRUE(a == b); // by value
    EXPECT_NE(a.GetPtr(), b.GetPtr()); // two nodes

    Immutable<std::string> copy(a);
    EXPECT_EQ(copy.GetPtr(), a.GetPtr()); // one node
    EXPECT_TRUE(copy == a);
    EXPECT_EQ(*copy, "mesh");
    EXPECT_EQ(copy->size(), 4u);
    const std::string& asReference = copy;
    EXPECT_EQ(&asReference, &a.GetValue());

    Immutable<std::string> other(std::string("effect"));
    EXPECT_FALSE(a == other);
    EXPECT_TRUE(a != other);
}

TEST(Immutable, AssigningANewValueLeavesEarlierCopies)
{
    Immutable<std::string> name(std::string("old"));
    Immutable<std::string> earlier = name;
    // name moves to a new node holding "new", and earlier still holds the old node.
    name = std::string("new");
    EXPECT_EQ(name.GetValue(), "new");
    EXPECT_EQ(earlier.GetValue(), "old");

    name = name.GetValue(); // a new node made from its own value
    EXPECT_EQ(name.GetValue(), "new");
    name = earlier;
    EXPECT_EQ(name.GetPtr(), earlier.GetPtr());
}

TEST(Immutable, EmptyValues)
{
    Immutable<std::string> empty;
    Immutable<std::string> alsoEmpty;
    Immutable<std::string> full(std::string(""));
    EXPECT_TRUE(empty == alsoEmpty);
    // A default-constructed Immutable is unequal to one holding an empty string, compared either
    // way round, while two default ones compare equal.
    EXPECT_FALSE(empty == full);
    EXPECT_FALSE(full == empty);
}
