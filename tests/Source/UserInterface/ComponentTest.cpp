/*
 * Unit tests for the base Component: its default state and built-in typed properties, enabling and
 * input enabling along a parent chain, moving children between parents, property lookup without
 * case, reset and dirty flags, anchoring, copying, finding the parent screen, and type conversion
 * along a definition chain. Most tests build components directly with new or on the stack and tear
 * a tree down by deleting only its top component. The screen test swaps the manager's root for a
 * local one and puts the previous root back before it returns.
 */
#include "Source/UserInterface/Component.h"
#include "Source/UserInterface/ComponentScreen.h"
#include "Source/UserInterface/UserInterfaceManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Ombrel;

// Both built-in bools and both built-in ints exist, in that order; layer and update mask start at
// -1, and every other typed map is empty.
TEST(ComponentBase, FreshComponent)
{
    Component c;
    EXPECT_TRUE(c.GetIsEnabled());
    EXPECT_TRUE(c.GetIsInputEnabled());
    EXPECT_EQ(c.GetDrawLayer(), -1);
    EXPECT_EQ(c.GetUpdateMask(), -1);
    EXPECT_FALSE(c.GetFinishedLoading());
    EXPECT_EQ(c.GetAnchoringScaleFactor(), Vector2(1, 1));
    const OmbrelRectangleT<float> bounds = c.GetBounds();
    EXPECT_EQ(bounds.left + bounds.top + bounds.right + bounds.bottom, 0.0f);
    ASSERT_EQ(c.PropertyMap<bool>().Size(), 2u);
    EXPECT_STREQ(c.PropertyMap<bool>()[0].GetName().c_str(), "enabled");
    EXPECT_STREQ(c.PropertyMap<bool>()[1].GetName().c_str(), "inputEnabled");
    ASSERT_EQ(c.PropertyMap<int>().Size(), 2u);
    EXPECT_STREQ(c.PropertyMap<int>()[0].GetName().c_str(), "layer");
    EXPECT_STREQ(c.PropertyMap<int>()[1].GetName().c_str(), "updateMask");
    EXPECT_EQ(c.PropertyMap<float>().Size() + c.PropertyMap<AsciiString>().Size() +
                  c.PropertyMap<Vector3>().Size() + c.PropertyMap<Vector2>().Size() +
                  c.PropertyMap<ComponentRotation>().Size() + c.PropertyMap<Colour>().Size(),
              0u);
    // The Colour map carries its name even while it holds no entries.
    EXPECT_STREQ(c.PropertyMap<Colour>().GetName().c_str(), "colour");
}

// parent(child(grandchild)), with a late child attached afterwards.
struct ComponentTreeFixture : public ::testing::Test
{
    // The components are made when the fixture is built and linked in SetUp; TearDown deletes only
    // parent.
    Component* parent = new Component();
    Component* child = new Component();
    Component* grandchild = new Component();
    void SetUp() override
    {
        parent->AttachChild(child, -1);
        child->AttachChild(grandchild, -1);
    }
    void TearDown() override { delete parent; }
};

// The descendants report disabled while their own enabled property stays true, and the
// grandchild's listener hears one change.
TEST_F(ComponentTreeFixture, DisablingAParentDisablesTheSubtreeNotALaterChild)
{
    std::vector<const IUIPropertyMapEntry*> heard;
    struct Listener
    {
        std::vector<const IUIPropertyMapEntry*>* heard;
        void On(Component*, const IUIPropertyMapEntry* e, bool&) { heard->push_back(e); }
    } listener{&heard};
    // Binds the listener object and its member function to the grandchild's property-change event.
    grandchild->OnPropertyChangedEvent.RegisterCallee(&listener, &Listener::On);

    parent->SetIsEnabled(false);
    EXPECT_FALSE(parent->GetIsEnabled());
    EXPECT_FALSE(child->GetIsEnabled());
    EXPECT_FALSE(grandchild->GetIsEnabled());
    EXPECT_TRUE(grandchild->GetProperty<bool>("enabled").GetValue());
    EXPECT_FALSE(parent->GetProperty<bool>("enabled").IsDirty()); // reported handled
    EXPECT_EQ(heard.size(), 1u);

    Component* late = new Component();
    // The late child is attached while parent is already disabled.
    parent->AttachChild(late, -1);
    EXPECT_TRUE(late->GetIsEnabled()); // until an ancestor's value changes again

    parent->SetIsEnabled(false); // the same value: nothing fires
    EXPECT_EQ(heard.size(), 1u);
    parent->SetIsEnabled(true);
    EXPECT_TRUE(grandchild->GetIsEnabled());
    EXPECT_TRUE(late->GetIsEnabled());

    // The child's own false outlives the parent's false-then-true cycle, for itself and for the
    // grandchild under it.
    child->SetIsEnabled(false);
    parent->SetIsEnabled(false);
    parent->SetIsEnabled(true);
    EXPECT_FALSE(child->GetIsEnabled());
    EXPECT_FALSE(grandchild->GetIsEnabled());
}

TEST_F(ComponentTreeFixture, InputEnabledWalksTheAncestorsEachCall)
{
    // Set through the named property, not the setter; the grandchild's own entry stays true yet
    // its getter reports false.
    parent->SetProperty<bool>("inputEnabled", false);
    EXPECT_FALSE(grandchild->GetIsInputEnabled());
    EXPECT_TRUE(grandchild->GetProperty<bool>("inputEnabled").GetValue());
    parent->SetIsInputEnabled(true);
    EXPECT_TRUE(grandchild->GetIsInputEnabled());
}

TEST_F(ComponentTreeFixture, AttachChildMovesAndDeleteReleasesTheHold)
{
    Component* other = new Component();
    // The return value matches the index asked for here, -1 and then 0; grandchild leaves child,
    // which is left with no children.
    EXPECT_EQ(other->AttachChild(grandchild, -1), -1);
    EXPECT_EQ(child->TNFirstChild(), nullptr);
    EXPECT_EQ(grandchild->GetParent(), other);
    Component* second = new Component();
    EXPECT_EQ(other->AttachChild(second, 0), 0);
    EXPECT_EQ(other->TNFirstChild(), second);

    // Deleting other also takes grandchild with it, and the manager stops naming it as the holder
    // of input.
    UserInterfaceManager::GetInstance()->SetComponentHoldingInput(grandchild);
    delete other;
    EXPECT_EQ(UserInterfaceManager::GetInstance()->GetComponentHoldingInput(), nullptr);
}

TEST(ComponentProperties, TypedAccessMatchesNamesWithoutCase)
{
    Component c;
    // Creating "x" after "X" finds the existing entry: it returns true, fills the out pointer, and
    // keeps the value 5 and the name "X".
    c.CreateInternalProperty<float>("X", 5.0f);
    UIPropertyMapEntry<float>* entry = nullptr;
    EXPECT_TRUE(c.CreateInternalProperty<float>("x", 2.0f, &entry));
    EXPECT_EQ(entry->GetValue(), 5.0f);
    EXPECT_STREQ(entry->GetName().c_str(), "X");
    EXPECT_EQ(&c.CreateInternalProperty<float>("x"), entry);
    // The name matches without case but the type must match too: enabled is a bool, not an int.
    EXPECT_TRUE(c.HasProperty<bool>("ENABLED"));
    EXPECT_FALSE(c.HasProperty<int>("enabled"));
    c.SetProperty<float>("X", 3.0f);
    EXPECT_EQ(c.GetProperty<float>("x").GetValue(), 3.0f);
    c.SetProperty<float>("absent", 1.0f); // does nothing
    EXPECT_FALSE(c.HasProperty<float>("absent"));
    // Reading a property that does not exist ends the process with this message.
    EXPECT_DEATH(c.GetProperty<float>("absent"), "holds no property absent");
    // An empty name is a name like any other.
    c.CreateInternalProperty<int>("", 4);
    EXPECT_EQ(c.GetProperty<int>("").GetValue(), 4);
}

TEST(ComponentProperties, ResetRestoresTheSubtreeBetweenItsEvents)
{
    Component* parent = new Component();
    Component* child = new Component();
    parent->AttachChild(child, -1);
    parent->CreateInternalProperty<int>("n", 1);
    child->CreateInternalProperty<int>("n", 2);
    // The parent stamps 1; the child stamps 20, set just before its own stamp.
    parent->StampInitialPropertyVals();
    child->SetProperty<int>("n", 20);
    child->StampInitialPropertyVals();
    parent->SetProperty<int>("n", 10);
    child->SetProperty<int>("n", 30);

    std::vector<std::string> log;
    struct Recorder
    {
        std::vector<std::string>* log;
        Component* parent;
        Component* child;
        // Setting handled here is seen again by After, so the flag passes from the before event to
        // the reset event.
        void Before(Component*, bool& handled)
        {
            log->push_back("before " + std::to_string(child->GetProperty<int>("n").GetValue()));
            handled = true;
        }
        void After(Component*, bool& handled)
        {
            log->push_back("after " + std::to_string(child->GetProperty<int>("n").GetValue()) +
                           (handled ? " handled" : ""));
        }
    } recorder{&log, parent, child};
    parent->OnBeforeResetEvent.RegisterCallee(&recorder, &Recorder::Before);
    parent->OnResetEvent.RegisterCallee(&recorder, &Recorder::After);
    parent->ResetComponent();
    // Before runs with the child still at 30; After sees it back at its stamped 20, and the parent
    // returns to its stamped 1.
    EXPECT_EQ(log, std::vector<std::string>({"before 30", "after 20 handled"}));
    EXPECT_EQ(parent->GetProperty<int>("n").GetValue(), 1);
    delete parent;
}

TEST(ComponentProperties, DirtyFlagsAndPostUpdate)
{
    Component c;
    UIPropertyMapEntry<int>& n = c.CreateInternalProperty<int>("n", 1);
    // Marks every entry, including the built-in ones; PostUpdate clears them all.
    c.SetPropertiesDirty();
    EXPECT_TRUE(n.IsDirty());
    EXPECT_TRUE(c.GetProperty<bool>("enabled").IsDirty());
    c.PostUpdate();
    EXPECT_FALSE(n.IsDirty());
    EXPECT_FALSE(c.GetProperty<bool>("inputEnabled").IsDirty());
}

TEST(ComponentProperties, AnchorSetsTheFactorDownTheTree)
{
    Component parent;
    Component* child = new Component();
    parent.AttachChild(child, -1);
    // The factor is the first vector over the second, (2, 1.5) / (1, 1), and the child receives it
    // too.
    parent.Anchor(Vector2(2, 1.5f), Vector2(1, 1));
    EXPECT_EQ(parent.GetAnchoringScaleFactor(), Vector2(2, 1.5f));
    EXPECT_EQ(child->GetAnchoringScaleFactor(), Vector2(2, 1.5f));
    // (3, 3) / (3, 3) gives (1, 1), which replaces the earlier factor rather than multiplying it.
    parent.Anchor(Vector2(3, 3), Vector2(3, 3));
    EXPECT_EQ(child->GetAnchoringScaleFactor(), Vector2(1, 1));
}

TEST(ComponentProperties, CopyBuildsItsOwnEntries)
{
    Component original;
    original.SetId("orig");
    original.CreateInternalProperty<float>("alpha", 0.5f);
    original.SetProperty<float>("alpha", 0.25f);
    original.SetIsEnabled(false);
    // The copy shares the id and hash but holds entries of its own, with both the current value
    // 0.25 and the backup 0.5 carried over.
    Component* copy = new Component(original);
    EXPECT_STREQ(copy->GetId().c_str(), "orig");
    EXPECT_EQ(copy->GetHash(), original.GetHash());
    EXPECT_NE(&copy->GetProperty<float>("alpha"), &original.GetProperty<float>("alpha"));
    EXPECT_EQ(copy->GetProperty<float>("alpha").GetValue(), 0.25f);
    EXPECT_EQ(copy->GetProperty<float>("alpha").GetBackupValue(), 0.5f);
    EXPECT_FALSE(copy->GetIsEnabled());
    copy->SetIsEnabled(true);
    EXPECT_TRUE(copy->GetIsEnabled()); // its own cached entry
    EXPECT_FALSE(original.GetIsEnabled());
    delete copy; // the original's entries survive the copy's teardown
    original.SetProperty<float>("alpha", 1.0f);
    EXPECT_EQ(original.GetProperty<float>("alpha").GetValue(), 1.0f);
}

// A component's parent screen is the ancestor, or itself, that stands directly under the manager's
// root; the root itself and a detached component have none.
TEST(ComponentScreens, ParentScreenIsTheRootsChild)
{
    Component root;
    ComponentScreen* screen = new ComponentScreen();
    Component* button = new Component();
    root.AttachChild(screen, -1);
    screen->AttachChild(button, -1);
    UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
    Component* previous = ui->GetRoot();
    // The manager's root is swapped for the local tree and put back at the end.
    ui->SetRoot(&root);
    EXPECT_EQ(button->GetParentScreen(), screen);
    EXPECT_EQ(screen->GetParentScreen(), screen);
    EXPECT_EQ(root.GetParentScreen(), nullptr);
    Component detached;
    EXPECT_EQ(detached.GetParentScreen(), nullptr);
    EXPECT_EQ(screen->GetScreenPriority(), 0);
    EXPECT_TRUE(screen->GetStringTableName().IsEmpty());
    ui->SetRoot(previous);
}

// TryConvertTo matches definition names exactly, case included, from the type up its parent chain;
// Component is not in that chain, so even the base type gives null.
TEST(ComponentTypes, TryConvertToFollowsTheBaseChainExactly)
{
    ComponentDefinition visual, button;
    visual.SetName("ComponentVisual");
    button.SetName("ComponentButton");
    button.SetParent(&visual);
    Component c;
    c.SetDefinition(&button);
    EXPECT_STREQ(c.GetType().c_str(), "ComponentButton");
    EXPECT_EQ(c.TryConvertTo("ComponentVisual"), &c);
    EXPECT_EQ(c.TryConvertTo("componentvisual"), nullptr);
    EXPECT_EQ(c.TryConvertTo<ComponentScreen>(), nullptr);
    EXPECT_EQ(c.TryConvertTo<Component>(), nullptr);
}

} // namespace
