// The paging container: timed and requested page changes with their wrap, the drag, the
// glide on to a neighbour or back, flicks, taps and vertical moves handed to the page, the
// dot strip and its dots, and a container without pages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/UserInterface/ComponentContainer.h"
#include "Source/UserInterface/UserInterfaceManager.h"
#include "tests/Source/UserInterface/UISpriteRecorder.h"
#include "tests/Source/UserInterface/UITestComponents.h"

using namespace Ombrel;

namespace
{

// Pages are as wide as the container, so page offsets and glides are whole multiples of 300.
const float kContainerWidth = 300;

struct ContainerFixture : public UITest::ManagerFixture
{
    Component* screen = nullptr;
    ComponentContainer* pages = nullptr;
    // Pages in creation order; index i is the child named "p" followed by i.
    std::vector<ComponentVisual*> page;
    // "previous>current" of each OnVisibleChildChanging.
    std::vector<std::string> changes;
    // What reached the pages: "down p1 50,40".
    std::vector<std::string> pageTouches;

    void SetUp() override
    {
        UITest::ManagerFixture::SetUp();
        screen = ui->CreateComponent(ui->GetRoot(), "ComponentScreen", "paging");
        pages = static_cast<ComponentContainer*>(ui->CreateComponent(screen, "ComponentContainer", "pages"));
        pages->SetPosition(Vector3(10, 20, 0));
        pages->SetWidth(kContainerWidth);
        pages->SetHeight(100);
        pages->OnVisibleChildChanging.RegisterCallee(this, &ContainerFixture::Changed);
    }
    // Creates count pages named from p0 and sized to the container, and routes their touch events
    // to the logs. Names restart at p0 on each call.
    void AddPages(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            const std::string id = "p" + std::to_string(i);
            ComponentVisual* p = static_cast<ComponentVisual*>(ui->CreateComponent(pages, "ComponentVisual", id.c_str()));
            p->SetWidth(kContainerWidth);
            p->SetHeight(100);
            p->OnTouchDownEvent.RegisterCallee(this, &ContainerFixture::PageDown);
            p->OnTouchUpEvent.RegisterCallee(this, &ContainerFixture::PageUp);
            page.push_back(p);
        }
    }
    // Dragging needs both settings: the test without holding input shows the pages stay put with
    // swiping alone.
    void Swipeable()
    {
        pages->SetHoldsInput(true);
        pages->SetSwipeChildren(true);
    }
    void Changed(Component* sender, Component* previous, Component* current, bool& handled)
    {
        EXPECT_EQ(sender, pages);
        EXPECT_FALSE(handled);
        // previous may be null and is then logged as "-".
        changes.push_back(std::string(previous ? previous->GetId().c_str() : "-") + ">" + current->GetId().c_str());
    }
    void PageDown(Component* sender, const Vector2& at, bool&) { NotePageTouch("down", sender, at); }
    void PageUp(Component* sender, const Vector2& at, bool&) { NotePageTouch("up", sender, at); }
    void NotePageTouch(const char* what, Component* sender, const Vector2& at)
    {
        pageTouches.push_back(std::string(what) + " " + sender->GetId().c_str() + " " +
                              std::to_string(static_cast<int>(at.x)) + "," + std::to_string(static_cast<int>(at.y)));
    }
    void Step(float dt) { ui->Update(dt); }
    // Touches in the container's own coordinates, as its handlers get them.
    void Down(float x, float y)
    {
        bool handled = false;
        // Calls the handler directly, skipping the manager's touch routing.
        pages->TouchDownHandler(pages, Vector2(x, y), handled);
    }
    void Move(float x, float y)
    {
        bool handled = false;
        pages->TouchMovedHandler(pages, Vector2(x, y), handled);
    }
    void Up(float x, float y)
    {
        bool handled = false;
        pages->TouchUpHandler(pages, Vector2(x, y), handled);
    }
    // Reads page i's x offset inside the container; i must be a valid index into page.
    float X(int i) const { return page[static_cast<size_t>(i)]->GetPosition().x; }
    // Updates until the glide ends (bounded).
    void Glide()
    {
        // At most 200 steps of 1/60 s, about 3.3 s of glide.
        for (int i = 0; i < 200 && pages->IsAnimating(); ++i)
            Step(1.0f / 60.0f);
        EXPECT_FALSE(pages->IsAnimating());
    }
};

TEST_F(ContainerFixture, TimedChangesWaitForMoreThanTheIntervalAndWrapToTheFirstPage)
{
    AddPages(3);
    // With a 3 s interval and 1 s steps, a change needs more than 3 s. It comes on the 4th step
    // (to 1), the 8th (to 2) and the 12th, which wraps to 0.
    pages->SetAnimInterval(3);
    pages->SetAnimDirection("right");
    std::vector<int> currentAfterStep;
    for (int i = 0; i < 12; ++i)
    {
        Step(1.0f);
        currentAfterStep.push_back(pages->GetCurrentChildIndex());
    }
    EXPECT_EQ(currentAfterStep, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0}));
    EXPECT_EQ(changes, (std::vector<std::string>{"p0>p1", "p1>p2", "p2>p0"}));
}

TEST_F(ContainerFixture, RequestedChangesGoByDirectionAndOtherWordsChangeNothing)
{
    AddPages(3);
    // The zero step shows the first page before any request.
    Step(0);
    const struct
    {
        const char* direction;
        int current;
    } cases[] = {{"left", 2}, {"LEFT", 1}, {"Right", 2}, {"right", 0}, {"", 0}, {"up", 0}};
    for (const auto& c : cases)
    {
        pages->AnimateCurrentChild(c.direction);
        Step(0.1f);
        EXPECT_EQ(pages->GetCurrentChildIndex(), c.current) << c.direction;
        EXPECT_EQ(pages->GetAnimDirection(), AsciiString(c.direction));
    }
    EXPECT_EQ(changes.size(), 4u);
}

TEST_F(ContainerFixture, AnArrivingPageIsFittedByTheFitBits)
{
    AddPages(2);
    page[1]->SetWidth(10);
    page[1]->SetHeight(10);
    // With value 2 the arriving page gets the container's height of 100 while its width stays 10.
    pages->SetFitChildren(2);
    Step(0);
    pages->AnimateCurrentChild("right");
    Step(0);
    EXPECT_EQ(page[1]->GetWidth(), 10);
    EXPECT_EQ(page[1]->GetHeight(), 100);
}

TEST_F(ContainerFixture, ReleasedDragsGlideOnOrBack)
{
    struct Case
    {
        const char* what;
        int start;        // the current page when the drag begins
        float dragTo;     // x the finger reaches from 150
        float heldFor;    // seconds between touch-down and release
        int swipeDelta;
        int current;      // the current page after the glide
    };
    // Half the width is 150. Dragging to -11 moves the pages by -161, and to 310 by +160, which
    // passes half. 60 and 240 move them by 90, which stays short. Within 0.1 s, a move from 150 to
    // 120 or 180 is 30, beyond the delta of 20, so it flicks, while 140 moves only 10. There is no
    // page past the last one or before the first.
    const Case cases[] = {
        {"slow drag left past half the width", 0, -11, 1.0f, 0, 1},
        {"slow drag left short of half", 0, 60, 1.0f, 0, 0},
        {"slow drag right past half", 1, 310, 1.0f, 0, 0},
        {"slow drag right short of half", 1, 240, 1.0f, 0, 1},
        {"quick flick left beyond the swipe delta", 0, 120, 0.1f, 20, 1},
        {"quick flick right beyond the swipe delta", 1, 180, 0.1f, 20, 0},
        {"quick flick within the swipe delta", 0, 140, 0.1f, 20, 0},
        {"quick flick left on the last page", 2, 120, 0.1f, 20, 2},
        {"slow drag right on the first page", 0, 310, 1.0f, 0, 0},
    };
    AddPages(3);
    Swipeable();
    Step(0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Requested changes bring the container to the case's starting page.
        while (pages->GetCurrentChildIndex() != c.start)
        {
            pages->AnimateCurrentChild(pages->GetCurrentChildIndex() < c.start ? "right" : "left");
            Step(0);
        }
        // Sets each page's position to the origin before the drag begins.
        for (ComponentVisual* p : page)
            p->SetPosition(Vector3(0, 0, 0));
        pages->SetSwipeDelta(c.swipeDelta);
        Down(150, 50);
        EXPECT_EQ(ui->GetComponentHoldingInput(), pages);
        Move(150 + (c.dragTo > 150 ? 6 : -6), 50);
        Move(c.dragTo, 52);
        // Each page follows the finger by dragTo - 150. For example, dragTo -11 puts the current
        // page at -161 and the next page at 139.
        EXPECT_FLOAT_EQ(X(c.start), c.dragTo - 150);
        if (c.start + 1 < 3)
        {
            EXPECT_FLOAT_EQ(X(c.start + 1), c.dragTo - 150 + kContainerWidth);
        }
        if (c.start > 0)
        {
            EXPECT_FLOAT_EQ(X(c.start - 1), c.dragTo - 150 - kContainerWidth);
        }
        // The time held before release decides whether the release counts as a slow drag or a
        // quick flick.
        Step(c.heldFor);
        Up(c.dragTo, 52);
        EXPECT_EQ(ui->GetComponentHoldingInput(), nullptr);
        Glide();
        EXPECT_EQ(pages->GetCurrentChildIndex(), c.current);
        // Whichever page ends current sits at offset 0 once the glide ends.
        EXPECT_FLOAT_EQ(X(c.current), 0);
    }
}

TEST_F(ContainerFixture, TheGlideMovesByTheWidthAndTimeAndArrivalEnablesThePage)
{
    AddPages(2);
    Swipeable();
    Step(0);
    page[1]->SetIsInputEnabled(false);
    // The drag ends at -180, past half the width, and is held for 1 s before release. The glide
    // then moves -180 to -275 and clamps at -300, while page 1 moves from 120 to 25 to 0.
    Down(200, 50);
    Move(190, 50);
    Move(20, 50);
    Step(1.0f);
    Up(20, 50);
    // (3 x 300 + 1000) x 0.05 = 95 a step.
    Step(0.05f);
    EXPECT_FLOAT_EQ(X(0), -275);
    EXPECT_FLOAT_EQ(X(1), 25);
    Step(0.05f);
    EXPECT_FLOAT_EQ(X(0), -300);
    EXPECT_FLOAT_EQ(X(1), 0);
    EXPECT_EQ(pages->GetCurrentChild(), page[1]);
    // Arriving as the current page re-enables page 1's input, which was switched off above.
    EXPECT_TRUE(page[1]->GetIsInputEnabled());
    EXPECT_EQ(pages->GetAnimDirection(), AsciiString("left"));
    EXPECT_EQ(changes, (std::vector<std::string>{"p0>p1"}));
}

TEST_F(ContainerFixture, TapsAndVerticalMovesReachTheCurrentPage)
{
    AddPages(2);
    Swipeable();
    // A quick release beyond the swipe delta would be a flick.
    pages->SetSwipeDelta(10);
    Step(0);
    // The press reaches the page only at release, so both log entries carry the release point 52,
    // 43.
    Down(50, 40);
    Up(52, 43);
    EXPECT_EQ(pageTouches, (std::vector<std::string>{"down p0 52,43", "up p0 52,43"}));
    EXPECT_TRUE(changes.empty());

    pageTouches.clear();
    // A move of 10 down against 2 across counts as vertical. The hold is dropped and the page gets
    // the press at the move point.
    Down(50, 40);
    Move(52, 50);
    EXPECT_EQ(ui->GetComponentHoldingInput(), nullptr);
    EXPECT_EQ(pageTouches, (std::vector<std::string>{"down p0 52,50"}));
    // The container no longer follows that touch.
    Move(200, 50);
    Up(200, 50);
    Glide();
    EXPECT_FLOAT_EQ(X(0), 0);
    EXPECT_EQ(pages->GetCurrentChildIndex(), 0);
}

TEST_F(ContainerFixture, WithoutHoldingInputPagesDoNotFollowTheFinger)
{
    AddPages(2);
    pages->SetSwipeChildren(true);
    Step(0);
    Down(200, 50);
    // Without holding input, the drag neither moves the pages nor changes the page.
    Move(20, 50);
    Up(20, 50);
    Glide();
    EXPECT_FLOAT_EQ(X(0), 0);
    EXPECT_EQ(pages->GetCurrentChildIndex(), 0);
}

TEST_F(ContainerFixture, ATouchPostponesTheTimer)
{
    AddPages(2);
    Swipeable();
    pages->SetAnimInterval(3);
    pages->SetAnimDirection("right");
    // The touch after 2.5 s restarts the timer. 2.5 s later, no more than the 3 s interval has
    // passed since the touch, so the page stays; 1 s more passes it.
    Step(2.5f);
    Down(50, 40);
    Up(50, 40);
    Step(2.5f);
    EXPECT_EQ(pages->GetCurrentChildIndex(), 0);
    Step(1.0f);
    EXPECT_EQ(pages->GetCurrentChildIndex(), 1);
}

TEST_F(ContainerFixture, WithoutPagesTouchesAndRequestsDoNothing)
{
    // With no pages, drags, requests, timer ticks and strip taps must all be harmless and leave no
    // page and no input holder.
    Swipeable();
    pages->SetAnimInterval(0.5f);
    Step(1.0f);
    Down(50, 40);
    Move(200, 40);
    Move(200, 90);
    Up(200, 90);
    pages->AnimateCurrentChild("right");
    Step(1.0f);
    bool handled = false;
    pages->DotsContainerTouchUpHandler(pages, Vector2(10, 10), handled);
    EXPECT_EQ(pages->GetCurrentChild(), nullptr);
    EXPECT_EQ(ui->GetComponentHoldingInput(), nullptr);
    EXPECT_TRUE(changes.empty());

    // A page that arrives later is shown.
    AddPages(1);
    Step(0);
    EXPECT_EQ(pages->GetCurrentChild(), page[0]);
}

// The container sits at (100, 50) and is 200 wide, with three pages and a 32 x 16 dots texture.
struct ContainerDotsFixture : public ContainerFixture
{
    // 32 x 16: the lit dot on the left half, the unlit one on the right.
    SmartPtr<UITest::SizedTexture> dots{new UITest::SizedTexture(32, 16)};

    void SetUp() override
    {
        ContainerFixture::SetUp();
        pages->SetDotsTexture(Texture2DPtr(dots.GetPtr()));
        pages->SetShowDots(true);
        pages->SetPosition(Vector3(100, 50, 0));
        pages->SetWidth(200);
        AddPages(3);
    }
};

TEST_F(ContainerDotsFixture, TheStripIsMadeOnceBelowTheContainerAndStaysThere)
{
    Step(0);
    ComponentVisual* strip = pages->GetDotsContainer();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->GetParent(), screen);
    // The strip is a sibling of the container on the screen, named from the container's id.
    EXPECT_EQ(strip->GetId(), AsciiString("pages_DOTS_CONTAINER"));
    EXPECT_EQ(strip->GetWidth(), 200);
    EXPECT_EQ(strip->GetHeight(), 30);
    EXPECT_EQ(strip->GetPosition().x, 100);
    // The strip is the container's width and 30 high, placed right below it at y 50 + 100 = 150.
    EXPECT_EQ(strip->GetPosition().y, 150);

    // Moving and resizing the container later neither moves nor remakes the strip.
    pages->SetPosition(Vector3(0, 0, 0));
    pages->SetWidth(50);
    Step(0);
    EXPECT_EQ(pages->GetDotsContainer(), strip);
    EXPECT_EQ(strip->GetPosition().x, 100);
    EXPECT_EQ(strip->GetWidth(), 200);
    int strips = 0;
    for (Component::TNLocalChildrenEnumerator e(screen); e; ++e)
        strips += (*e)->GetId() == AsciiString("pages_DOTS_CONTAINER") ? 1 : 0;
    EXPECT_EQ(strips, 1);
}

TEST_F(ContainerDotsFixture, DotsSitInARowBelowWithTheCurrentPageLit)
{
    Step(0);
    pages->AnimateCurrentChild("right");
    Step(0);
    UITest::SpriteRecorder recorder;
    pages->Draw();
    const std::vector<UITest::RecordedSprite> sprites = recorder.Sprites();
    ASSERT_EQ(sprites.size(), 3u);
    // Centre 200, row start 200 - (8 + 2) x 3 = 170, cells 20 apart, y 50 + 100 + 20.
    const float xs[] = {178, 198, 218};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(sprites[i].centre.x, xs[i]);
        EXPECT_FLOAT_EQ(sprites[i].centre.y, 170);
        // Each dot is 16 x 0.7 = 11.2 across, and the height is given negated.
        EXPECT_FLOAT_EQ(sprites[i].size.x, 16 * 0.7f);
        EXPECT_FLOAT_EQ(sprites[i].size.y, -16 * 0.7f);
        // The lit dot for page 1 uses the texture's left half (u 0 to 0.5); the others use the
        // right half.
        EXPECT_FLOAT_EQ(sprites[i].u0, i == 1 ? 0.0f : 0.5f);
        EXPECT_FLOAT_EQ(sprites[i].u1, i == 1 ? 0.5f : 1.0f);
    }
}

TEST_F(ContainerDotsFixture, TouchesOnTheStripPageTowardsTheTouchedSide)
{
    // The lit dot's cell of the second page begins at 170 + 20 = 190, 90 into the strip.
    const struct
    {
        int start;
        float x;
        int current;
    } cases[] = {{1, 90, 2}, {1, 89, 0}, {2, 200, 2}, {0, 0, 0}, {0, 71, 1}};
    Step(0);
    for (const auto& c : cases)
    {
        while (pages->GetCurrentChildIndex() != c.start)
        {
            pages->AnimateCurrentChild("right");
            Step(0);
        }
        bool handled = false;
        pages->DotsContainerTouchUpHandler(pages->GetDotsContainer(), Vector2(c.x, 10), handled);
        Step(0);
        EXPECT_EQ(pages->GetCurrentChildIndex(), c.current) << "from " << c.start << " at " << c.x;
    }
}

} // namespace
