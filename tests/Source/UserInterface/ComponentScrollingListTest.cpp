// The scrolling list: stacking items, hard and soft clamping, snapping, glides to an item
// or an offset, wrap-around, culling and the programmatic operations on its items.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/UserInterface/ComponentScrollingList.h"
#include "Source/UserInterface/UserInterfaceManager.h"
#include "tests/Source/UserInterface/UITestComponents.h"

using namespace Ombrel;

namespace
{

// Builds one vertical list on its own screen and drives it by direct calls to its touch handlers
// and Update, so no input system or frame loop is involved.
struct ScrollingFixture : public UITest::ManagerFixture
{
    Component* screen = nullptr;
    ComponentScrollingList* list = nullptr;
    // The items in the order AddItems made them; the tests index into this vector to read back
    // positions.
    std::vector<ComponentVisual*> items;

    // A vertical list 100 high whose range is its own height.
    void SetUp() override
    {
        UITest::ManagerFixture::SetUp();
        screen = ui->CreateComponent(ui->GetRoot(), "ComponentScreen", "scrolling");
        list = static_cast<ComponentScrollingList*>(ui->CreateComponent(screen, "ComponentScrollingList", "list"));
        list->SetScrollVertically(true);
        list->SetWidth(200);
        list->SetHeight(100);
        // Extents of -1 at both ends; the tests below expect the range to start at 0 and span 100.
        list->SetExtentsBegin(-1);
        list->SetExtentsEnd(-1);
    }
    void AddItems(const std::vector<float>& heights)
    {
        for (float h : heights)
        {
            // Ids come from the item count so far: i0, i1 and so on.
            const std::string id = "i" + std::to_string(items.size());
            ComponentVisual* item = static_cast<ComponentVisual*>(ui->CreateComponent(list, "ComponentVisual", id.c_str()));
            item->SetWidth(200);
            item->SetHeight(h);
            list->AddItem(item);
            items.push_back(item);
        }
    }
    void Down(float y)
    {
        bool handled = false;
        // Every touch uses x = 10, well inside the width of 200; the handled flag is discarded.
        list->TouchDownHandler(list, Vector2(10, y), handled);
    }
    void Move(float y)
    {
        bool handled = false;
        list->TouchMovedHandler(list, Vector2(10, y), handled);
    }
    void Up(float y)
    {
        bool handled = false;
        list->TouchUpHandler(list, Vector2(10, y), handled);
    }
    // One down, one move and one up, so the list sees a single step of to - from.
    void Drag(float from, float to)
    {
        Down(from);
        Move(to);
        Up(to);
    }
    // Offsets after each of n updates.
    std::vector<float> Offsets(int n)
    {
        std::vector<float> out;
        for (int i = 0; i < n; ++i)
        {
            list->Update(1.0f / 60.0f);
            out.push_back(list->GetOffset());
        }
        return out;
    }
    void Settle()
    {
        // 500 frames at 1/60 s is over eight seconds, long enough for each glide in these tests to
        // finish.
        for (int i = 0; i < 500; ++i)
            list->Update(1.0f / 60.0f);
    }
};

TEST_F(ScrollingFixture, ItemsStackFromTheRangeStart)
{
    // Three items of 50 stack at 0, 50 and 100 for a total of 150.
    AddItems({50, 50, 50});
    EXPECT_FLOAT_EQ(items[0]->GetPosition().y, 0);
    EXPECT_FLOAT_EQ(items[1]->GetPosition().y, 50);
    EXPECT_FLOAT_EQ(items[2]->GetPosition().y, 100);
    EXPECT_FLOAT_EQ(list->GetTotalItemSize(), 150);
    EXPECT_FLOAT_EQ(list->GetOffset(), 0);
    EXPECT_EQ(list->GetTopIndex(), 0);

    // Removing the middle one closes the gap; an item not in the list changes nothing.
    list->RemoveItem(items[1]);
    // A null item, which is not in the list, leaves positions and total as they were.
    list->RemoveItem(static_cast<ComponentVisual*>(nullptr));
    EXPECT_FLOAT_EQ(items[2]->GetPosition().y, 50);
    EXPECT_FLOAT_EQ(list->GetTotalItemSize(), 100);
    // Inserting at index 0 puts items[1] first and pushes items[0] down to 50.
    list->InsertItem(items[1], 0);
    EXPECT_FLOAT_EQ(items[1]->GetPosition().y, 0);
    EXPECT_FLOAT_EQ(items[0]->GetPosition().y, 50);
    items[1]->SetHeight(70);
    // After index 0 grows to 70 the later items are re-stacked: items[0] at 70, items[2] at 120,
    // total 70 + 50 + 50 = 170.
    list->ResizedElement(0);
    EXPECT_FLOAT_EQ(items[0]->GetPosition().y, 70);
    EXPECT_FLOAT_EQ(items[2]->GetPosition().y, 120);
    EXPECT_FLOAT_EQ(list->GetTotalItemSize(), 170);
}

TEST_F(ScrollingFixture, EmptyListsHaveNoTopItem)
{
    EXPECT_EQ(list->GetTopIndex(), -1);
    EXPECT_EQ(list->GetTopItem(), nullptr);
}

// Content of 150 in a range of 100 allows offsets from -50 to 0, so a drag of +30 stops at 0 and
// -80 stops at -50. Content of 60 is shorter than the range and sits at its end, 100 - 60 = 40,
// whichever way it is dragged.
TEST_F(ScrollingFixture, HardClampingKeepsTheDragInRangeAndAlignsShortContentToTheEnd)
{
    const struct
    {
        const char* what;
        std::vector<float> heights;
        float dragBy, offset;
    } cases[] = {
        {"down from the start", {50, 50, 50}, 30, 0},
        {"up past the end", {50, 50, 50}, -80, -50},
        {"up within range", {50, 50, 50}, -20, -20},
        {"short content, up", {30, 30}, -10, 40},
        {"short content, down", {30, 30}, 25, 40},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty list and an empty items vector.
        list->ClearList();
        items.clear();
        AddItems(c.heights);
        list->SetClamping(true);
        Drag(50, 50 + c.dragBy);
        EXPECT_FLOAT_EQ(list->GetOffset(), c.offset);
        // The movement sum records the whole drag even where the offset was clamped.
        EXPECT_FLOAT_EQ(list->GetLastMovementSum(), std::fabs(c.dragBy));
        EXPECT_FLOAT_EQ(items[1]->GetPosition().y, c.offset + c.heights[0]);
    }
}

// With soft clamping the drag of 20 past the start is kept at first. The first update leaves 20,
// then the list moves back by 2, 4, 5 (the maximum), 5 and the remaining 4, and stays at 0.
TEST_F(ScrollingFixture, SoftClampingAcceleratesBackToTheRange)
{
    AddItems({50, 50, 50});
    list->SetSoftClamping(true);
    list->SetSoftClampingSpeedInc(2);
    list->SetSoftClampingSpeedMax(5);
    Drag(10, 30);
    EXPECT_FLOAT_EQ(list->GetOffset(), 20);
    EXPECT_EQ(Offsets(8), (std::vector<float>{20, 18, 14, 9, 4, 0, 0, 0}));

    // Short content glides back to the range start.
    list->ClearList();
    items.clear();
    AddItems({30});
    // A single item of 30 dragged up by 30; unlike hard clamping, which held short content at the
    // range end, the glide here ends at the range start.
    Drag(50, 20);
    Settle();
    EXPECT_FLOAT_EQ(list->GetOffset(), 0);
}

TEST_F(ScrollingFixture, SnappingGlidesToTheNearestItemBoundary)
{
    // Items of 50 put boundaries at 0, -50, -100; release at -20 is nearer 0, -30 nearer -50, -74
    // is 24 from -50 and -76 is 24 from -100.
    AddItems({50, 50, 50, 50});
    list->SetSoftClamping(true);
    list->SetSoftClampingSpeedInc(5);
    list->SetSoftClampingSpeedMax(10);
    list->SetSnapToItem(true);
    const struct
    {
        float releasedAt, restsAt;
    } cases[] = {{-30, -50}, {-20, 0}, {-74, -50}, {-76, -100}};
    for (const auto& c : cases)
    {
        // ScrollBy takes a delta, so subtracting the current offset lands exactly on the release
        // point; each case starts where the previous one settled.
        list->ScrollBy(c.releasedAt - list->GetOffset());
        Settle();
        EXPECT_FLOAT_EQ(list->GetOffset(), c.restsAt) << c.releasedAt;
    }
}

TEST_F(ScrollingFixture, ScrollingToAnItemJumpsOrGlides)
{
    // Heights 40, 60, 50, 50 put item 2 at 100, so a jump to it sets the offset to -100 whatever
    // it was before.
    AddItems({40, 60, 50, 50});
    list->ScrollBy(-10);
    list->ScrollTo(2, false);
    EXPECT_FLOAT_EQ(list->GetOffset(), -100);
    EXPECT_FLOAT_EQ(items[2]->GetPosition().y, 0);

    list->SetSoftClamping(true);
    list->SetSoftClampingSpeedInc(20);
    list->SetSoftClampingSpeedMax(20);
    // Item 1 starts at 40, so the glide ends at -40; the drag started during the glide must not
    // move the list.
    list->ScrollTo(items[1], true);
    Down(50);
    Move(90);
    EXPECT_FLOAT_EQ(list->GetOffset(), -100) << "touches wait for the glide";
    Settle();
    EXPECT_FLOAT_EQ(list->GetOffset(), -40);
    EXPECT_FALSE(list->IsGoingToTarget());
}

TEST_F(ScrollingFixture, AGlideOnAListWithoutSoftClampingEndsAndTouchesWorkAgain)
{
    // Content of 200 in a range of 100 makes -100 the last offset, reached by the glide; the drag
    // of +10 afterwards gives -90.
    AddItems({40, 60, 50, 50});
    list->ScrollTo(2, true);
    Settle();
    EXPECT_FLOAT_EQ(list->GetOffset(), -100);
    EXPECT_FALSE(list->IsGoingToTarget());
    Drag(50, 60);
    EXPECT_FLOAT_EQ(list->GetOffset(), -90);

    list->SetItemsWrap(true);
    // With wrapping on, a glide to an arbitrary offset is accepted and a later drag of -5 takes it
    // from -30 to -35.
    list->ScrollToOffset(-30, true);
    Settle();
    EXPECT_FLOAT_EQ(list->GetOffset(), -30);
    Drag(50, 45);
    EXPECT_FLOAT_EQ(list->GetOffset(), -35);
}

// Without wrapping, ScrollToOffset starts no glide and the offset stays at 0.
TEST_F(ScrollingFixture, ScrollingToAnOffsetNeedsWrapping)
{
    AddItems({50, 50, 50});
    list->ScrollToOffset(-40, true);
    EXPECT_FALSE(list->IsGoingToTarget());
    Settle();
    EXPECT_FLOAT_EQ(list->GetOffset(), 0);
}

TEST_F(ScrollingFixture, WrappingFillsTheGapsOnceAndNormalisesTheOffset)
{
    // Three items of 40 make a cycle of 120.
    AddItems({40, 40, 40});
    list->SetItemsWrap(true);
    // Dragged down 30: the last item fills the gap above the first.
    Drag(10, 40);
    // Offset 30 leaves a gap of 30 above items[0]; items[2] fills it at 30 - 40 = -10.
    EXPECT_FLOAT_EQ(items[2]->GetPosition().y, -10);
    EXPECT_FLOAT_EQ(items[0]->GetPosition().y, 30);
    // Dragged up to -50: the first item follows the last, each placed once.
    Drag(40, -40);
    EXPECT_FLOAT_EQ(list->GetOffset(), -50);
    // At -50 items[0] would span -50 to -10, above the view, so it is placed after items[2] (at
    // 30) at 70 instead; items[1] sits at -10.
    EXPECT_FLOAT_EQ(items[0]->GetPosition().y, 70);
    EXPECT_FLOAT_EQ(items[1]->GetPosition().y, -10);
    // Back in range: in sequence again.
    Drag(-40, 0);
    // A drag of +40 gives offset -10, where items 0, 1, 2 stand at -10, 30 and 70 again.
    EXPECT_FLOAT_EQ(items[0]->GetPosition().y, -10);
    EXPECT_FLOAT_EQ(items[2]->GetPosition().y, 70);

    const struct
    {
        float offset, normalised;
    } cases[] = {{-120, 0}, {-130, -10}, {100, -20}, {-50, -50}};
    for (const auto& c : cases)
    {
        list->ScrollBy(c.offset - list->GetOffset());
        // An update of zero time applies the normalisation without moving the list.
        list->Update(0);
        EXPECT_FLOAT_EQ(list->GetOffset(), c.normalised) << c.offset;
    }
}

TEST_F(ScrollingFixture, ItemsOutsideTheBoundsAreDisabledUntilTheyReturn)
{
    // Four items of 50 in a view of 100: items 0 and 1 fill it, items 2 and 3 start at 100 and
    // 150.
    AddItems({50, 50, 50, 50});
    ui->Update(0);
    list->FinishedAddingItems();
    EXPECT_TRUE(items[1]->GetIsEnabled());
    EXPECT_FALSE(items[2]->GetIsEnabled()) << "it starts where the list ends";
    EXPECT_FALSE(items[3]->GetIsEnabled());
    // A drag of -80 moves items[0] to -80 to -30, out of view, and items[2] to 20 to 70, inside
    // it; the reverse drag restores the first state.
    Drag(90, 10);
    EXPECT_FALSE(items[0]->GetIsEnabled());
    EXPECT_TRUE(items[2]->GetIsEnabled());
    Drag(10, 90);
    EXPECT_TRUE(items[0]->GetIsEnabled());
    EXPECT_FALSE(items[3]->GetIsEnabled());
}

TEST_F(ScrollingFixture, AnchoringScalesTheSetRangeAndTheOffset)
{
    AddItems({50, 50});
    list->ScrollBy(-20);
    list->SetExtentsBegin(10);
    list->SetAnchoring(1);
    // The scale is 1.5 here: 3/2, which is also the smaller of 3/2 and 4/2. The begin extent 10
    // becomes 15, the offset -20 becomes -30 and the total 100 becomes 150, while the end extent
    // of -1 is left as -1.
    list->Anchor(Vector2(3, 4), Vector2(2, 2));
    EXPECT_FLOAT_EQ(list->GetExtentsBegin(), 15);
    EXPECT_FLOAT_EQ(list->GetExtentsEnd(), -1);
    EXPECT_FLOAT_EQ(list->GetOffset(), -30);
    EXPECT_FLOAT_EQ(list->GetTotalItemSize(), 150);
}

} // namespace
