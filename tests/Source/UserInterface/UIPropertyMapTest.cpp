/*
 * Tests of UIPropertyMap and its entries as used by components. They cover capacity growth with
 * entries that never move, names matched without case, dirty tracking and change events, and
 * aliasing through SetReference. For aliases they check event order, chains, cycle refusal,
 * backups and detaching when either side is destroyed. PropertyMapEventLog registers on each
 * component's change event, so one log shows the order of events across components.
 */
#include "Source/UserInterface/Component.h"
#include "Source/UserInterface/UIPropertyMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Ombrel;

// Components whose property-changed events are logged as "<id>:<property>".
struct PropertyMapEventLog
{
    std::vector<std::string> events;
    // When set, the handler reports each change handled, which keeps the changed entry clean.
    bool markHandled = false;

    void OnChanged(Component* c, const IUIPropertyMapEntry* e, bool& handled)
    {
        events.push_back(std::string(c->GetId().c_str()) + ":" + e->GetName().c_str());
        if (markHandled)
            handled = true;
    }
    // The component is returned in a unique_ptr so tests can destroy it at scope end.
    std::unique_ptr<Component> Make(const char* id)
    {
        std::unique_ptr<Component> c(new Component());
        c->SetId(id);
        c->OnPropertyChangedEvent.RegisterCallee(this, &PropertyMapEventLog::OnChanged);
        return c;
    }
};

// Growth is 8 + 4 + 1 = 13 at the ninth entry, 13 + 6 + 1 = 20, then 20 + 10 + 1 = 31.
TEST(UIPropertyMapGrowth, CapacityGrowsByHalfPlusOne)
{
    UIPropertyMap<int> map;
    EXPECT_EQ(map.Capacity(), 8u);
    EXPECT_EQ(map.Size(), 0u);
    std::vector<UIPropertyMapEntry<int>*> entries;
    for (int i = 0; i < 21; ++i)
    {
        AsciiString name("p");
        name += i;
        entries.push_back(&map.CreateProperty(name, i));
        if (i == 7)
        {
            EXPECT_EQ(map.Capacity(), 8u);
        }
        if (i == 8)
        {
            EXPECT_EQ(map.Capacity(), 13u);
        }
        if (i == 13)
        {
            EXPECT_EQ(map.Capacity(), 20u);
        }
        if (i == 20)
        {
            EXPECT_EQ(map.Capacity(), 31u);
        }
    }
    // Entries never move and carry their slot as handle.
    for (int i = 0; i < 21; ++i)
    {
        EXPECT_EQ(&map[i], entries[i]);
        EXPECT_EQ(map[i].GetHandle(), static_cast<u32>(i));
        EXPECT_EQ(map[i].GetValue(), i);
    }
}

// Creating a name that already exists in another case returns the first entry, with its original
// name and value. A failed FindPropertyHandle leaves the handle untouched (77).
TEST(UIPropertyMapCreate, NamesMatchWithoutCaseAndTheFirstEntryWins)
{
    UIPropertyMap<AsciiString> map;
    UIPropertyMapEntry<AsciiString>& first = map.CreateProperty("Text", AsciiString("one"));
    UIPropertyMapEntry<AsciiString>& second = map.CreateProperty("text", AsciiString("two"));
    EXPECT_EQ(&first, &second);
    EXPECT_STREQ(first.GetName().c_str(), "Text");
    EXPECT_STREQ(first.GetValue().c_str(), "one");
    EXPECT_EQ(map.Size(), 1u);
    UIPropertyMapHandle handle = 77;
    EXPECT_FALSE(map.FindPropertyHandle("other", handle));
    EXPECT_EQ(handle, 77u);
    EXPECT_TRUE(map.FindPropertyHandle("TEXT", handle));
    EXPECT_EQ(handle, 0u);
}

TEST(UIPropertyMapCreate, NewEntryIsCleanBackedUpAndSilent)
{
    PropertyMapEventLog log;
    auto x = log.Make("x");
    UIPropertyMapEntry<float>& e = x->CreateInternalProperty<float>("alpha", 0.5f);
    EXPECT_FALSE(e.IsDirty());
    EXPECT_EQ(e.GetBackupValue(), 0.5f);
    EXPECT_EQ(e.GetValue(), 0.5f);
    EXPECT_TRUE(log.events.empty());
}

// An equal write raises nothing and leaves the entry clean. A different value raises the event and
// marks it dirty. String comparison is case-sensitive, so "a" -> "A" counts as a change.
TEST(UIPropertyMapWrite, ChangesRaiseEventsAndDirtyEqualWritesDoNot)
{
    PropertyMapEventLog log;
    auto x = log.Make("x");
    UIPropertyMapEntry<float>& e = x->CreateInternalProperty<float>("alpha", 1.0f);
    e.SetValue(1.0f);
    EXPECT_TRUE(log.events.empty());
    EXPECT_FALSE(e.IsDirty());
    // Assignment writes through SetValue's path, with the event and dirty flag.
    e = 0.5f;
    EXPECT_EQ(log.events, std::vector<std::string>({"x:alpha"}));
    EXPECT_TRUE(e.IsDirty());
    // Exact comparison: one bit counts.
    e.ClearDirty();
    e.SetValue(std::nextafter(0.5f, 1.0f));
    EXPECT_TRUE(e.IsDirty());
    UIPropertyMapEntry<AsciiString>& s = x->CreateInternalProperty<AsciiString>("label", AsciiString("a"));
    s.SetValue(AsciiString("A"));
    EXPECT_EQ(log.events.back(), "x:label");
}

// A handled change still stores the value but leaves the entry clean.
TEST(UIPropertyMapWrite, HandledChangeLeavesTheEntryClean)
{
    PropertyMapEventLog log;
    log.markHandled = true;
    auto x = log.Make("x");
    UIPropertyMapEntry<int>& e = x->CreateInternalProperty<int>("count", 1);
    e.SetValue(2);
    EXPECT_FALSE(e.IsDirty());
    EXPECT_EQ(e.GetValue(), 2);
}

// After linking, a reads b's value. Either side's write raises the aliased entry's event first,
// then the alias's, and both share one dirty state.
TEST(UIPropertyMapAlias, WritesOnEitherSideRaiseTheAliasedThenTheAliasEvent)
{
    PropertyMapEventLog log;
    auto x = log.Make("X");
    auto y = log.Make("Y");
    UIPropertyMapEntry<float>& a = x->CreateInternalProperty<float>("a", 1.0f);
    UIPropertyMapEntry<float>& b = y->CreateInternalProperty<float>("b", 2.0f);
    ASSERT_TRUE(a.SetReference(y.get(), &b));
    EXPECT_EQ(a.GetValue(), 2.0f);
    EXPECT_TRUE(log.events.empty()); // linking copies nothing and raises nothing

    b.SetValue(3.0f);
    EXPECT_EQ(log.events, std::vector<std::string>({"Y:b", "X:a"}));
    EXPECT_EQ(a.GetValue(), 3.0f);

    log.events.clear();
    a.SetValue(4.0f);
    EXPECT_EQ(log.events, std::vector<std::string>({"Y:b", "X:a"}));
    EXPECT_EQ(b.GetValue(), 4.0f);
    EXPECT_EQ(a.IsDirty(), b.IsDirty());

    // A handler of the aliased side that reports the change handled leaves both clean.
    PropertyMapEventLog handler;
    handler.markHandled = true;
    y->OnPropertyChangedEvent.RegisterCallee(&handler, &PropertyMapEventLog::OnChanged);
    a.SetValue(5.0f);
    EXPECT_FALSE(b.IsDirty());
    EXPECT_FALSE(a.IsDirty());
}

// b's value is unchanged, so b raises nothing and stays clean, but a's own copy (1) differs, so a
// updates and raises its event.
TEST(UIPropertyMapAlias, EqualWriteStillUpdatesAliasesWhoseCopiesDiffer)
{
    PropertyMapEventLog log;
    auto x = log.Make("X");
    auto y = log.Make("Y");
    UIPropertyMapEntry<int>& a = x->CreateInternalProperty<int>("a", 1);
    UIPropertyMapEntry<int>& b = y->CreateInternalProperty<int>("b", 2);
    a.SetReference(y.get(), &b);
    // A's own copy is still 1; writing B's unchanged value brings it across.
    b.SetValue(2);
    EXPECT_EQ(log.events, std::vector<std::string>({"X:a"}));
    EXPECT_FALSE(b.IsDirty());
}

// Reads and writes go to the chain's end (c). Events run from c back to a.
TEST(UIPropertyMapAlias, ChainStoresAtTheEndAndNotifiesBackwards)
{
    PropertyMapEventLog log;
    auto x = log.Make("A");
    auto y = log.Make("B");
    auto z = log.Make("C");
    UIPropertyMapEntry<int>& a = x->CreateInternalProperty<int>("v", 1);
    UIPropertyMapEntry<int>& b = y->CreateInternalProperty<int>("v", 2);
    UIPropertyMapEntry<int>& c = z->CreateInternalProperty<int>("v", 3);
    b.SetReference(z.get(), &c);
    a.SetReference(y.get(), &b);
    EXPECT_EQ(a.GetValue(), 3);
    a.SetValue(9);
    EXPECT_EQ(c.GetValue(), 9);
    EXPECT_EQ(log.events, std::vector<std::string>({"C:v", "B:v", "A:v"}));
}

// Restoring through the alias restores b's backup, 2, not a's own initial 1.
TEST(UIPropertyMapAlias, RestoreOfAnAliasRestoresTheAliasedBackup)
{
    PropertyMapEventLog log;
    auto x = log.Make("X");
    auto y = log.Make("Y");
    UIPropertyMapEntry<int>& a = x->CreateInternalProperty<int>("a", 1);
    UIPropertyMapEntry<int>& b = y->CreateInternalProperty<int>("b", 2);
    a.SetReference(y.get(), &b);
    b.SetValue(5);
    a.RestoreFromBackupValue();
    EXPECT_EQ(b.GetValue(), 2);
    EXPECT_EQ(a.GetValue(), 2);
}

// Relinking removes a from b's referrers, so b's writes reach only b, and a reads d's 3.
TEST(UIPropertyMapAlias, RelinkingLeavesTheOldAliasedEntry)
{
    PropertyMapEventLog log;
    auto x = log.Make("X");
    auto y = log.Make("Y");
    UIPropertyMapEntry<int>& a = x->CreateInternalProperty<int>("a", 1);
    UIPropertyMapEntry<int>& b = y->CreateInternalProperty<int>("b", 2);
    UIPropertyMapEntry<int>& d = y->CreateInternalProperty<int>("d", 3);
    a.SetReference(y.get(), &b);
    a.SetReference(y.get(), &d);
    EXPECT_FALSE(b.HasReferringProperties());
    EXPECT_EQ(a.GetReference()->GetAliasedProperty(), &d);
    log.events.clear();
    b.SetValue(7);
    EXPECT_EQ(log.events, std::vector<std::string>({"Y:b"}));
    EXPECT_EQ(a.GetValue(), 3);
    // Linking the same entry twice lists the alias once.
    a.SetReference(y.get(), &d);
    d.SetValue(4);
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "X:a"), 1);
}

// Linking to itself or closing the loop c -> a is refused, and c stays unlinked.
TEST(UIPropertyMapAlias, CyclesAreRefused)
{
    PropertyMapEventLog log;
    auto x = log.Make("X");
    UIPropertyMapEntry<int>& a = x->CreateInternalProperty<int>("a", 1);
    UIPropertyMapEntry<int>& b = x->CreateInternalProperty<int>("b", 2);
    UIPropertyMapEntry<int>& c = x->CreateInternalProperty<int>("c", 3);
    EXPECT_FALSE(a.SetReference(x.get(), &a));
    EXPECT_TRUE(a.SetReference(x.get(), &b));
    EXPECT_TRUE(b.SetReference(x.get(), &c));
    EXPECT_FALSE(c.SetReference(x.get(), &a));
    EXPECT_FALSE(c.HasReference());
    // The refused link changed nothing: writes still end.
    a.SetValue(8);
    EXPECT_EQ(c.GetValue(), 8);
}

// When inner goes out of scope, survivor becomes standalone with the last value it took. When the
// alias dies, the aliased entry loses its referrer.
TEST(UIPropertyMapAlias, DestroyingEitherSideDetachesTheOther)
{
    PropertyMapEventLog log;
    auto outer = log.Make("outer");
    UIPropertyMapEntry<int>& survivor = outer->CreateInternalProperty<int>("v", 1);
    {
        auto inner = log.Make("inner");
        UIPropertyMapEntry<int>& aliased = inner->CreateInternalProperty<int>("v", 2);
        survivor.SetReference(inner.get(), &aliased);
        aliased.SetValue(6);
    }
    EXPECT_FALSE(survivor.HasReference());
    EXPECT_EQ(survivor.GetValue(), 6); // the last value it took
    survivor.SetValue(7);              // reaches nothing destroyed
    EXPECT_EQ(survivor.GetValue(), 7);

    UIPropertyMapEntry<int>& aliasedByOther = outer->CreateInternalProperty<int>("w", 1);
    {
        auto other = log.Make("other");
        other->CreateInternalProperty<int>("w", 0).SetReference(outer.get(), &aliasedByOther);
        EXPECT_TRUE(aliasedByOther.HasReferringProperties());
    }
    EXPECT_FALSE(aliasedByOther.HasReferringProperties());
    aliasedByOther.SetValue(3);
    EXPECT_EQ(aliasedByOther.GetValue(), 3);
}

TEST(UIPropertyMapAlias, TreeTeardownWithAliasesBothWays)
{
    // A parent aliasing its child and a child aliasing its parent: deleting the tree
    // must not follow a link into an entry destroyed earlier in the same teardown.
    Component* parent = new Component();
    Component* child = new Component();
    parent->AttachChild(child, -1);
    UIPropertyMapEntry<float>& pa = parent->CreateInternalProperty<float>("alpha", 1.0f);
    UIPropertyMapEntry<float>& ca = child->CreateInternalProperty<float>("alpha", 0.5f);
    UIPropertyMapEntry<int>& pn = parent->CreateInternalProperty<int>("n", 1);
    UIPropertyMapEntry<int>& cn = child->CreateInternalProperty<int>("n", 2);
    pa.SetReference(child, &ca);
    cn.SetReference(parent, &pn);
    delete parent;
}

// Looking up an absent name or an out-of-range handle ends the process with a message naming the
// missing property.
TEST(UIPropertyMapMissing, LookUpOfAnAbsentNameIsRefusedLoudly)
{
    UIPropertyMap<int> map;
    map.SetName("int");
    map.CreateProperty("a", 1);
    EXPECT_DEATH(map.GetProperty(AsciiString("b")), "holds no property b");
    EXPECT_DEATH(map.GetProperty(UIPropertyMapHandle(1)), "holds no property");
}

} // namespace
