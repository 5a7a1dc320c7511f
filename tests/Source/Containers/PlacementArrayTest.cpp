/*
 * Checks InitPlacementArray, which default-constructs a run of objects in raw storage and returns
 * one past the last, and InitPlacementArrayCopy, which copy-constructs such a run from a source
 * array. It also checks that a constructor throwing partway makes InitPlacementArray destroy the
 * objects it had already built before the exception leaves. The tests own the raw storage, so they
 * run each destructor by hand.
 */
#include "Source/Containers/PlacementArray.h"
#include "Source/Types/ReferenceCounter.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Ombrel;

namespace
{

// Adds one to the caller's counter when destroyed, so the test sees when the last reference to a
// texture goes.
class Texture : public ReferenceCounter
{
public:
    explicit Texture(int* deaths) : m_deaths(deaths) {}
    ~Texture() override { ++*m_deaths; }
    int* m_deaths;
};

int s_built = 0;
int s_destroyed = 0;
struct Fragile
{
    Fragile()
    {
        // With four slots, the first two constructions succeed and the third throws, so two
        // objects exist to be undone.
        if (s_built == 2)
            throw std::runtime_error("third construction fails");
        ++s_built;
    }
    ~Fragile() { ++s_destroyed; }
};

} // namespace

TEST(PlacementArray, ConstructsHandlesInPlace)
{
    int deaths = 0;
    alignas(SmartPtr<Texture>) unsigned char storage[3 * sizeof(SmartPtr<Texture>)];
    unsigned char copyStorage[sizeof(storage)];
    SmartPtr<Texture>* slots = reinterpret_cast<SmartPtr<Texture>*>(storage);

    SmartPtr<Texture>* end = InitPlacementArray(slots, 3);
    EXPECT_EQ(end, slots + 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(slots[i]);

    slots[1] = WrapPtr(new Texture(&deaths));
    SmartPtr<Texture>* copies = reinterpret_cast<SmartPtr<Texture>*>(copyStorage);
    EXPECT_EQ(InitPlacementArrayCopy(copies, static_cast<const SmartPtr<Texture>*>(slots), 3),
              copies + 3);
    EXPECT_TRUE(copies[1] == slots[1]);
    // slots[1] and copies[1] each hold the texture, so the count reads 2.
    EXPECT_EQ(slots[1]->GetApproxCount(), 2u);

    // The storage is raw, so each handle's destructor is called by hand; deaths reads 1 only once
    // both handles are released.
    for (int i = 0; i < 3; ++i)
    {
        slots[i].~SmartPtr<Texture>();
        copies[i].~SmartPtr<Texture>();
    }
    EXPECT_EQ(deaths, 1);
    // A count of zero builds nothing and hands back the start pointer.
    EXPECT_EQ(InitPlacementArray(slots, 0), slots);
}

TEST(PlacementArray, AFailedConstructionUndoesTheOthers)
{
    alignas(Fragile) unsigned char storage[4 * sizeof(Fragile)];
    EXPECT_THROW(InitPlacementArray(reinterpret_cast<Fragile*>(storage), 4), std::runtime_error);
    // Only the two objects built before the throw are destroyed; the fourth is never reached.
    EXPECT_EQ(s_destroyed, 2);
}
