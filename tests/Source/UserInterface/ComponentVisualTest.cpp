// The visual base: values inherited from visual ancestors, the relative position, the
// anchoring modes at a 1024 x 600 window, keyframe tracks, and the group's bounds.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Source/UserInterface/ComponentVisual.h"
#include "Source/UserInterface/ComponentVisualGroup.h"
#include "Source/UserInterface/UserInterfaceManager.h"
#include "tests/Source/UserInterface/UITestComponents.h"

using namespace Ombrel;

namespace
{

// Each test gets a fresh screen under the root to hang its visual elements on.
struct VisualFixture : public UITest::ManagerFixture
{
    Component* screen = nullptr;

    void SetUp() override
    {
        UITest::ManagerFixture::SetUp();
        screen = ui->CreateComponent(ui->GetRoot(), "ComponentScreen", "visuals");
    }

    // Creates the element attached under the given parent with the given id; the type can be
    // swapped for a subclass such as the group.
    ComponentVisual* Visual(Component* parent, const char* id, const char* type = "ComponentVisual")
    {
        return static_cast<ComponentVisual*>(ui->CreateComponent(parent, type, id));
    }
};

void ExpectVisualNear(const Vector3& got, float x, float y, const char* what)
{
    // Only x and y are compared, with a tolerance of 0.01 that absorbs the rounding of the
    // anchoring factors.
    EXPECT_NEAR(got.x, x, 0.01f) << what;
    EXPECT_NEAR(got.y, y, 0.01f) << what;
}

TEST_F(VisualFixture, InheritedValuesComeFromTheVisualAncestorsUpToTheFirstOtherComponent)
{
    // outer's offset of 1000 must not show up in c, because the plain Component between them ends
    // the inherited chain.
    ComponentVisual* outer = Visual(screen, "outer");
    outer->SetPosition(Vector3(1000, 1000, 0));
    Component* plain = ui->CreateComponent(outer, "Component", "plain");
    ComponentVisual* a = Visual(plain, "a");
    ComponentVisual* b = Visual(a, "b");
    ComponentVisual* c = Visual(b, "c");
    // Only a has a scale and an alpha, so c's absolute scale and colour can only come from a.
    a->SetPosition(Vector3(10, 20, 0));
    a->SetScale(Vector3(2, 2, 1));
    a->SetColour(Colour(255, 255, 255, 128));
    b->SetPosition(Vector3(5, 6, 0));
    c->SetPosition(Vector3(1, 1, 0));

    // Records, in order, the property entries named by c's change events.
    std::vector<const IUIPropertyMapEntry*> seen;
    struct Listener
    {
        std::vector<const IUIPropertyMapEntry*>* seen;
        void Heard(Component*, const IUIPropertyMapEntry* entry, bool&) { seen->push_back(entry); }
    } listener{&seen};
    // Registered before the first update so the initial inheritance pass is heard.
    c->OnPropertyChangedEvent.RegisterCallee(&listener, &Listener::Heard);
    ui->Update(0);

    // Summed unscaled, the screen side of the plain component not counted.
    ExpectVisualNear(c->GetAbsolutePosition(), 16, 27, "position");
    // The position is 10 + 5 + 1 = 16 and 20 + 6 + 1 = 27: a's scale of 2 is not applied to it.
    EXPECT_EQ(c->GetAbsoluteScale(), Vector3(2, 2, 1));
    EXPECT_EQ(c->GetAbsoluteColour().a, 128);
    const OmbrelRectangleT<float> bounds = c->GetBounds();
    EXPECT_FLOAT_EQ(bounds.right - bounds.left, 200) << "an ancestor's scale doubles the size";
    // Its own entries are named when the inherited values changed.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], &c->GetProperty<Vector3>("position"));
    EXPECT_EQ(seen[1], &c->GetProperty<Vector3>("scale"));
    EXPECT_EQ(seen[2], &c->GetProperty<Colour>("colour"));

    seen.clear();
    // A second pass over unchanged ancestors must raise no events.
    ui->Update(0);
    EXPECT_TRUE(seen.empty()) << "nothing inherited changed";
    c->OnPropertyChangedEvent.UnRegisterCallee(&listener, &Listener::Heard);
}

TEST_F(VisualFixture, RelativePositionIsTheShareOfTheFreeSpace)
{
    struct Case
    {
        float containerWidth, width, x, expected;
    };
    // The relative position is x over (container width minus element width). With 380 in 480 there
    // are 100 units of free space, so x 50 gives 0.5 and x 100 gives 1. With no free space the
    // element is centred at 0.5; with negative free space the result is 0.
    const Case cases[] = {
        {480, 480, 0, 0.5f}, // as wide as its container at 0: centred
        {480, 500, 0, 0},    // wider than its container
        {480, 380, 50, 0.5f},
        {480, 380, 100, 1},
        {480, 500, 10, 0},
    };
    for (const Case& c : cases)
    {
        ComponentVisual* container = Visual(screen, "container");
        container->SetWidth(c.containerWidth);
        // Built as a layout builds it: values first, then finished loading.
        ComponentVisual* element = static_cast<ComponentVisual*>(ui->CreateComponent("ComponentVisual"));
        element->SetWidth(c.width);
        element->SetPosition(Vector3(c.x, 0, 0));
        container->AttachChild(element, -1);
        ui->AfterDisplayScreen(element, false);
        EXPECT_FLOAT_EQ(element->GetRelativePosition().x, c.expected)
            << c.containerWidth << " " << c.width << " " << c.x;
        // Each case gets a new container, deleted afterwards, so the cases do not share a parent.
        ui->DeleteComponent(container);
    }
}

// An element 100 x 50 at (40, 30) of the 480 x 320 screen, re-laid out for 1024 x 600
// (factors 2.1333 and 1.875).
TEST_F(VisualFixture, AnchoringModesAtTheWideWindow)
{
    // The window-to-reference factors: fx about 2.1333 and fy 1.875.
    const float fx = 1024.0f / 480, fy = 600.0f / 320;
    struct Case
    {
        int anchoring;
        bool keepAspect;
        float x, y, width, height;
    };
    // Mode 0 leaves everything alone. Mode 1|4 scales the position and size by the axis factors,
    // or the size by the smaller factor fy when keepAspect is set. For 2|8 with keepAspect, the
    // right margin 340 becomes 725.33, giving x = 1024 - 725.33 - 187.5 = 111.17. For the relative
    // modes, 40/380 of the new free space 810.67 gives x 85.33.
    const Case cases[] = {
        {0, false, 40, 30, 100, 50},
        {1 | 4, false, 40 * fx, 30 * fy, 100 * fx, 50 * fy},
        // Far edge with both factors: as near edge.
        {2 | 8, false, 40 * fx, 30 * fy, 100 * fx, 50 * fy},
        // Far edge grown by the smaller factor keeps the margins at the axis factors.
        {2 | 8, true, 1024 - (480 - 140) * fx - 100 * fy, 600 - (320 - 80) * fy - 50 * fy, 100 * fy, 50 * fy},
        {1 | 4, true, 40 * fx, 30 * fy, 100 * fy, 50 * fy},
        {3 | 12, false, 40.0f / 380 * (1024 - 100 * fx), 30.0f / 270 * (600 - 50 * fy), 100 * fx, 50 * fy},
        {-1, false, 40.0f / 380 * (1024 - 100 * fx), 30.0f / 270 * (600 - 50 * fy), 100 * fx, 50 * fy},
    };
    // All elements are built at the reference size so that one resize lays them all out again.
    std::vector<ComponentVisual*> elements;
    for (const Case& c : cases)
    {
        ComponentVisual* element = static_cast<ComponentVisual*>(ui->CreateComponent("ComponentVisual"));
        element->SetAnchoring(c.anchoring);
        element->SetKeepAspect(c.keepAspect);
        element->SetWidth(100);
        element->SetHeight(50);
        element->SetPosition(Vector3(40, 30, 0));
        screen->AttachChild(element, -1);
        ui->AfterDisplayScreen(element, false);
        elements.push_back(element);
    }
    ui->ChangeWindowSize(1024, 600);
    for (size_t i = 0; i < elements.size(); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "anchoring " << c.anchoring << " keepAspect " << c.keepAspect);
        ExpectVisualNear(elements[i]->GetPosition(), c.x, c.y, "position");
        EXPECT_NEAR(elements[i]->GetWidth(), c.width, 0.01f);
        EXPECT_NEAR(elements[i]->GetHeight(), c.height, 0.01f);
    }

    // Back to the reference size: the far-edge term of the last pass comes off first.
    ui->ChangeWindowSize(480, 320);
    for (size_t i = 0; i < elements.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "anchoring " << cases[i].anchoring << " back");
        ExpectVisualNear(elements[i]->GetPosition(), 40, 30, "position");
        EXPECT_NEAR(elements[i]->GetWidth(), 100, 0.01f);
    }
}

TEST_F(VisualFixture, ARelativeElementAnchoredBeforeItFinishedLoadingLandsFarOff)
{
    // The window is resized first so that the factors passed to Anchor differ from 1.
    ui->ChangeWindowSize(1024, 600);
    ComponentVisual* element = static_cast<ComponentVisual*>(ui->CreateComponent("ComponentVisual"));
    element->SetPosition(Vector3(40, 30, 0));
    // Anchor is called directly on an element that was never attached or loaded.
    element->Anchor(Vector2(1024.0f / 480, 600.0f / 320), Vector2(1, 1));
    EXPECT_LT(element->GetPosition().x, -1000) << "the marker -1337 stood in for the relative x";
    // Never attached to any parent, so the test deletes it itself.
    delete element;
}

TEST_F(VisualFixture, FactorsBelowOneShrinkTheSizeButAnchorChildrenWithOne)
{
    ComponentVisual* parent = Visual(screen, "parent");
    ComponentVisual* child = Visual(parent, "child");
    // Far-edge anchoring, with no size set, at a window half the reference size in both axes.
    parent->SetAnchoring(2 | 8);
    parent->SetPosition(Vector3(40, 30, 0));
    parent->AddAnimationKeyframe("move", "width", "float", 0, "100", 0);
    parent->AddAnimationKeyframe("move", "position", "vector3", 0, "40,30,0", 0);
    // Factors of 0.5 on both axes; the keyframes are added first so the resize also rewrites them.
    ui->ChangeWindowSize(240, 160);

    // Both sizes read 50 after the halving.
    EXPECT_FLOAT_EQ(parent->GetWidth(), 50);
    EXPECT_FLOAT_EQ(parent->GetHeight(), 50);
    // The far-edge term uses 1: width x (0.5 / 1 - 1).
    ExpectVisualNear(parent->GetPosition(), 20 - 25, 15 - 25, "position");
    EXPECT_EQ(parent->GetAnchoringScaleFactor(), Vector2(1, 1));
    EXPECT_FLOAT_EQ(child->GetWidth(), 100) << "children are anchored with 1";
    // Keyframes take the clamped factors, the size the raw ones.
    const std::map<AsciiString, UIAnimation> animations = parent->GetAnimations();
    const UIAnimation& move = animations.at("move");
    // The width keyframe keeps 100 because keyframes use the clamped factor of 1; the position
    // keyframe moves to the same -5, -10 as the element.
    EXPECT_FLOAT_EQ(move.Tracks<float>().at("width")[0].Value, 100);
    ExpectVisualNear(move.Tracks<Vector3>().at("position")[0].Value, -5, -10, "keyframe");
}

TEST_F(VisualFixture, KeyframePositionsAreAnchoredInPlace)
{
    ComponentVisual* element = Visual(screen, "moving");
    element->SetAnchoring(1 | 4);
    element->AddAnimationKeyframe("slide", "position", "vector3", 0, "10,20,0", 0);
    element->AddAnimationKeyframe("slide", "position", "vector3", 1, "30,40,0", 0);
    element->AddAnimationKeyframe("slide", "height", "float", 1, "10", 0);
    // Doubling both axes doubles each position keyframe, 10,20 to 20,40 and 30,40 to 60,80, and
    // doubles the height keyframe from 10 to 20.
    ui->ChangeWindowSize(960, 640);
    const std::map<AsciiString, UIAnimation> animations = element->GetAnimations();
    const UIAnimationTrack<Vector3>& track = animations.at("slide").Tracks<Vector3>().at("position");
    ExpectVisualNear(track[0].Value, 20, 40, "first");
    ExpectVisualNear(track[1].Value, 60, 80, "second");
    EXPECT_FLOAT_EQ(animations.at("slide").Tracks<float>().at("height")[0].Value, 20);
}

TEST_F(VisualFixture, AnchoringMarksTheAliasGlobalFlagWhileItRuns)
{
    // Records the manager's alias-global flag at every property change raised during the resize.
    struct Watcher
    {
        std::vector<bool> marked;
        void Heard(Component*, const IUIPropertyMapEntry*, bool&)
        {
            marked.push_back(UserInterfaceManager::GetInstance()->GetAliasGlobalSet());
        }
    } watcher;
    ComponentVisual* element = Visual(screen, "watched");
    element->OnPropertyChangedEvent.RegisterCallee(&watcher, &Watcher::Heard);
    ui->ChangeWindowSize(960, 640);
    element->OnPropertyChangedEvent.UnRegisterCallee(&watcher, &Watcher::Heard);
    // At least one change must be heard, or the loop below would pass with nothing to check.
    ASSERT_FALSE(watcher.marked.empty());
    for (bool marked : watcher.marked)
        EXPECT_TRUE(marked);
    // The flag is cleared again once the resize has finished.
    EXPECT_FALSE(ui->GetAliasGlobalSet());
}

TEST_F(VisualFixture, AGroupsBoundsAreTheUnionOfItsChildrenOfNonZeroWidth)
{
    struct Case
    {
        std::vector<std::vector<float> > children; // x, y, w, h
        OmbrelRectangleT<float> expected;
    };
    // In the third case the first box is 10 to 30 on both axes, the zero-width box at 5,40 is
    // skipped, and 50 to 60 by 0 to 10 widens the union to 10,0,60,30. In the last case the
    // zero-width first box gives way entirely to 100,100,110,110.
    const Case cases[] = {
        {{}, {0, 0, 0, 0}},
        // A zero-width result is replaced by the next child, whatever its width.
        {{{10, 10, 0, 50}}, {10, 10, 10, 60}},
        {{{10, 10, 20, 20}, {5, 40, 0, 100}, {50, 0, 10, 10}}, {10, 0, 60, 30}},
        {{{10, 10, 0, 50}, {100, 100, 10, 10}}, {100, 100, 110, 110}},
    };
    for (const Case& c : cases)
    {
        ComponentVisual* group = Visual(screen, "group", "ComponentVisualGroup");
        // The group's own width of 1000 plays no part in the expected bounds; only the children
        // count.
        group->SetWidth(1000);
        for (const std::vector<float>& box : c.children)
        {
            ComponentVisual* child = Visual(group, "child");
            child->SetPosition(Vector3(box[0], box[1], 0));
            child->SetWidth(box[2]);
            child->SetHeight(box[3]);
        }
        const OmbrelRectangleT<float> bounds = group->GetBounds();
        // Exact comparison, since the edges are copied from whole-number inputs.
        EXPECT_EQ(bounds.left, c.expected.left);
        EXPECT_EQ(bounds.top, c.expected.top);
        EXPECT_EQ(bounds.right, c.expected.right);
        EXPECT_EQ(bounds.bottom, c.expected.bottom);
        ui->DeleteComponent(group);
    }
}

} // namespace
