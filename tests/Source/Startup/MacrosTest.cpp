#include "Source/Startup/Macros.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace Ombrel;

namespace
{
struct First
{
};
struct Second
{
};
struct Third
{
};
} // namespace

TEST(TypeID, HandedOutBeforeMainStartingAt0xF00D0001)
{
    const TypeID ids[] = {GenerateTypeID<First>(), GenerateTypeID<Second>(), GenerateTypeID<Third>()};
    // Taking one more number shows how many the start-up initialisers took.
    const TypeID next = __INIT_TYPE_ID();
    std::set<TypeID> distinct(std::begin(ids), std::end(ids));
    EXPECT_EQ(distinct.size(), 3u);
    for (TypeID id : ids)
    {
        EXPECT_GE(id, 0xF00D0001u);
        EXPECT_LT(id, next);
    }
    // When these three classes are the program's only users, they took the
    // first three numbers, in whatever order their initialisers ran.
    if (next == 0xF00D0004u)
    {
        EXPECT_EQ(distinct, (std::set<TypeID>{0xF00D0001u, 0xF00D0002u, 0xF00D0003u}));
    }
    EXPECT_EQ(__INIT_TYPE_ID(), next + 1);
}

TEST(TypeID, StableAcrossCalls)
{
    const TypeID first = GenerateTypeID<First>();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(GenerateTypeID<First>(), first);
    EXPECT_EQ(TypeInfo<First>::ID, first);
    EXPECT_NE(GenerateTypeID<First>(), GenerateTypeID<Second>());
}

TEST(Swap, ExchangesThroughATemporary)
{
    int a = 1;
    long b = 2;
    SWAP(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}
