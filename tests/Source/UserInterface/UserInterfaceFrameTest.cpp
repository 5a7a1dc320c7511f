/*
 * Tests of the user interface manager's frame. They cover how the update mask and the enabled flag
 * gate the update walk, and how deletes asked for during a walk (from updates, keyframe events or
 * removing a screen by path) wait until the walk ends. They also cover how a listener that aborts
 * the update message skips the whole pass. The touch tests feed HandleInput the way a touch device
 * does: an X axis move, a Y axis move, then a button. They check which component gets each event,
 * in its own coordinates, and how a component holding input gets everything until the release.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/Input/InputEvent.h"
#include "Source/UserInterface/ComponentScreen.h"
#include "tests/Source/UserInterface/UITestComponents.h"

namespace
{
using namespace Ombrel;
using UITest::Box;
using UITest::ManagerFixture;

TEST_F(ManagerFixture, TheUpdateMaskGatesOnlyAnimationsAndUpdate)
{
    Box* screen = AddBox(ui->GetRoot(), "screen", 0, 0, 10, 10);
    Box* masked = AddBox(screen, "masked", 0, 0, 10, 10);
    Box* child = AddBox(masked, "child", 0, 0, 10, 10);
    // The box's mask 2 and the manager's mask 1 share no bit, so the box's animation and its own
    // update are expected to be skipped while its child still updates.
    masked->SetProperty<int>("updateMask", 2);
    ui->SetUpdateMask(1);
    masked->CreateInternalProperty<float>("alpha", 0.0f);
    masked->AddAnimationKeyframe("fade", "alpha", "float", 0.0f, "0", 0);
    masked->AddAnimationKeyframe("fade", "alpha", "float", 1.0f, "10", 0);
    masked->PlayAnimation("fade", false);
    const int before = masked->updates;
    const int childBefore = child->updates;
    // Marking x dirty lets the test see that the post-update pass still reaches the masked box and
    // clears it.
    masked->SetProperty<float>("x", 5);
    ui->Update(0.5f);
    EXPECT_EQ(masked->updates, before);
    EXPECT_EQ(masked->GetProperty<float>("alpha").GetValue(), 0.0f);
    EXPECT_EQ(child->updates, childBefore + 1);
    EXPECT_FALSE(masked->GetProperty<float>("x").IsDirty()) << "still post-updated";

    // Disabled subtrees are skipped whole.
    ui->SetUpdateMask(0xFFFFFFFFu);
    // With every mask bit set, only the disabled flag can stop the box and its child; the screen
    // above them still gets the 0.5 step.
    masked->SetIsEnabled(false);
    ui->Update(0.5f);
    EXPECT_EQ(masked->updates, before);
    EXPECT_EQ(child->updates, childBefore + 1);
    EXPECT_EQ(screen->lastDt, 0.5f);
}

// A box that asks for deletes while the walk is on it.
struct FrameDeletes
{
    // The onUpdate callbacks are plain functions taking only the box, so the component to delete
    // has to be held in a static.
    static Component* victim;
    static void DeleteVictim(Box*) { UserInterfaceManager::GetInstance()->DeleteComponent(victim); }
    static void DeleteSelf(Box* box) { UserInterfaceManager::GetInstance()->DeleteComponent(box); }
};
Component* FrameDeletes::victim = nullptr;

TEST_F(ManagerFixture, DeletesDuringAWalkWaitForItsEnd)
{
    // A component deleting itself and a later sibling deleting their parent from inside the
    // walk: held until the walk ends, then the parent deleted once with both.
    Box* first = AddBox(ui->GetRoot(), "first", 0, 0, 10, 10);
    Box* second = AddBox(ui->GetRoot(), "second", 0, 0, 10, 10);
    // Tree: first holds inner and sibling. Inner deletes itself and then sibling deletes first,
    // both mid-walk, so first would be deleted twice if the deletes ran at once.
    Box* inner = AddBox(first, "inner", 0, 0, 10, 10);
    Box* sibling = AddBox(first, "sibling", 0, 0, 10, 10);
    inner->onUpdate = FrameDeletes::DeleteSelf;
    sibling->onUpdate = FrameDeletes::DeleteVictim;
    FrameDeletes::victim = first;
    const int secondBefore = second->updates;
    ui->Update(0.016f);
    EXPECT_EQ(ui->FindComponent(".first"), nullptr);
    EXPECT_EQ(ui->FindComponent(".second"), second);
    // The walk must also go on past the deleted subtree to the next screen.
    EXPECT_EQ(second->updates, secondBefore + 1) << "the walk went on to the next screen";

    // Keyframe events fire inside the walk too.
    Box* third = AddBox(ui->GetRoot(), "third", 0, 0, 10, 10);
    // The leaf's keyframe event deletes the leaf's own parent while the walk is inside that
    // parent.
    struct OnEvent
    {
        void Fire(Component* c, const AsciiString&, const AsciiString&)
        {
            UserInterfaceManager::GetInstance()->DeleteComponent(c->GetParent());
        }
    } handler;
    Box* leaf = AddBox(third, "leaf", 0, 0, 10, 10);
    leaf->OnKeyFrameEventTriggered.RegisterCallee(&handler, &OnEvent::Fire);
    // A one-second empty animation with an event at time 0, so the first update fires it.
    leaf->AddEmptyAnimationKeyframe("go", 1.0f);
    leaf->AddKeyframeEvent("go", 0.0f, "bye", "");
    leaf->PlayAnimation("go", false);
    ui->Update(0.016f);
    EXPECT_EQ(ui->FindComponent(".third"), nullptr);

    // A screen removed by path from inside the walk.
    Box* fourth = AddBox(ui->GetRoot(), "fourth", 0, 0, 10, 10);
    // Paths start with "." from the root, so ".fourth" names the screen that is running this
    // callback.
    fourth->onUpdate = [](Box*) { UserInterfaceManager::GetInstance()->RemoveActiveScreen(".fourth"); };
    AddBox(fourth, "below", 0, 0, 10, 10);
    ui->Update(0.016f);
    EXPECT_EQ(ui->FindComponent(".fourth"), nullptr);
    // Outside a walk a delete happens at once.
    ui->DeleteComponent(second);
    EXPECT_EQ(ui->FindComponent(".second"), nullptr);
    // A null delete is expected to do nothing.
    ui->DeleteComponent(nullptr);
}

struct FrameUpdateVeto
{
    // Setting UIMR_Abort is how the listener vetoes the message; the filter limits it to update
    // messages.
    static void Abort(const UIMessage&, UIMessageResponse& response, bool&) { response = UIMR_Abort; }
};

TEST_F(ManagerFixture, AVetoedUpdateMessageSkipsThePass)
{
    Box* screen = AddBox(ui->GetRoot(), "screen", 0, 0, 10, 10);
    const int before = screen->updates;
    UIMessageListener veto("veto", FrameUpdateVeto::Abort, UIMessageFilter(UIMF_All, UIMT_Update));
    ui->AddMessageListener(&veto);
    ui->Update(0.016f);
    // The listener is removed before the second update, so that pass must run again.
    ui->RemoveMessageListener(&veto);
    EXPECT_EQ(screen->updates, before);
    ui->Update(0.016f);
    EXPECT_EQ(screen->updates, before + 1);
}

// --- touch routing ---

struct TouchLog
{
    std::vector<std::string> events;
    bool take = true;
    bool hold = false;
    // Each entry is "kind:id@x,y" with the point cut to whole numbers. Handled follows take, and
    // with hold a down also makes the component the input holder.
    void Record(const char* kind, Component* c, const Vector2& at, bool& handled)
    {
        events.push_back(std::string(kind) + ":" + c->GetId().c_str() + "@" + std::to_string(int(at.x)) + "," +
                         std::to_string(int(at.y)));
        handled = take;
        if (hold && std::string(kind) == "down")
            UserInterfaceManager::GetInstance()->SetComponentHoldingInput(c);
    }
    void Down(Component* c, const Vector2& at, bool& h) { Record("down", c, at, h); }
    void Up(Component* c, const Vector2& at, bool& h) { Record("up", c, at, h); }
    void UpOutside(Component* c, const Vector2& at, bool& h) { Record("upOutside", c, at, h); }
    void Moved(Component* c, const Vector2& at, bool& h) { Record("moved", c, at, h); }
    void MovedOutside(Component* c, const Vector2& at, bool& h) { Record("movedOutside", c, at, h); }
    void Listen(Component* c)
    {
        c->OnTouchDownEvent.RegisterCallee(this, &TouchLog::Down);
        c->OnTouchUpEvent.RegisterCallee(this, &TouchLog::Up);
        c->OnTouchUpHeldOutsideEvent.RegisterCallee(this, &TouchLog::UpOutside);
        c->OnTouchMovedEvent.RegisterCallee(this, &TouchLog::Moved);
        c->OnTouchMovedOutsideEvent.RegisterCallee(this, &TouchLog::MovedOutside);
    }
};

struct TouchFixture : public ManagerFixture
{
    TouchLog log;
    Box* screen = nullptr;
    Box* under = nullptr;
    Box* over = nullptr;
    void SetUp() override
    {
        ManagerFixture::SetUp();
        // Two overlapping boxes on a screen that covers nothing itself.
        screen = AddBox(ui->GetRoot(), "screen", 400, 300, 0, 0);
        // Under covers 10..110 on both axes and over covers 50..150; over is added later and is
        // the topmost where they overlap.
        under = AddBox(screen, "under", 10, 10, 100, 100);
        over = AddBox(screen, "over", 50, 50, 100, 100);
        log.Listen(under);
        log.Listen(over);
    }
    // The touch device's frame: both axes moved, then the button.
    bool Axis(u16 axis, float at)
    {
        InputEvent e;
        e.eventType = INPUT_EVENT_MOVED | INPUT_EVENT_AXIS;
        e.axis.axis = axis;
        e.axis.absolutePos = at;
        return ui->HandleInput(&e);
    }
    bool Button(u32 kind, u32 key = MK_Button1)
    {
        InputEvent e;
        e.eventType = kind | INPUT_EVENT_BUTTON;
        e.button.key = key;
        return ui->HandleInput(&e);
    }
    bool TouchAt(float x, float y, u32 kind)
    {
        const bool movedX = Axis(MK_AxisX, x);
        const bool movedY = Axis(MK_AxisY, y);
        // Both axis results are taken before the ||, so both moves are always sent even when an
        // earlier one is handled.
        return Button(kind) || movedX || movedY;
    }
};

TEST_F(TouchFixture, TouchesGoToTheTopmostComponentThatTakesThem)
{
    // (300,200) lies outside both boxes, so nothing is logged and nothing is taken.
    EXPECT_FALSE(TouchAt(300, 200, INPUT_EVENT_PRESSED)) << "outside every component";
    EXPECT_FALSE(Button(INPUT_EVENT_UP));
    EXPECT_TRUE(log.events.empty());

    EXPECT_TRUE(TouchAt(60, 70, INPUT_EVENT_PRESSED));
    // (60,70) lies in both boxes and goes to over, the topmost. In its own coordinates that is
    // (60-50, 70-50) = (10,20), sent as a move and then a down.
    EXPECT_EQ(log.events, (std::vector<std::string>{"moved:over@10,20", "down:over@10,20"}));
    log.events.clear();
    log.take = false;
    EXPECT_TRUE(Button(INPUT_EVENT_DOWN)) << "a DOWN over a component counts as taken";
    EXPECT_TRUE(TouchAt(20, 20, INPUT_EVENT_UP)) << "an idle UP over an enabled component";
    EXPECT_FALSE(Button(INPUT_EVENT_PRESSED, MK_Button1 - 1));
    // With take off, the X move to 20 while y is still 70 reaches only under, at (20-10, 70-10) =
    // (10,60). The Y move then gives (10,10). The DOWN and UP buttons log nothing, and a key other
    // than MK_Button1 is not taken.
    EXPECT_EQ(log.events, (std::vector<std::string>{"moved:under@10,60", "moved:under@10,10"}));
}

TEST_F(TouchFixture, TheHolderGetsEverythingUntilTheRelease)
{
    log.hold = true;
    // The down at (20,20) hits only under, and with hold on it becomes the holder.
    EXPECT_TRUE(TouchAt(20, 20, INPUT_EVENT_PRESSED));
    EXPECT_EQ(ui->GetComponentHoldingInput(), under);
    log.hold = false;
    log.take = false;
    log.events.clear();
    EXPECT_TRUE(Axis(MK_AxisX, 70)) << "a holder makes the answer true";
    EXPECT_TRUE(Axis(MK_AxisY, 300));
    EXPECT_TRUE(Button(INPUT_EVENT_PRESSED)) << "a down elsewhere does not reach the other box";
    EXPECT_TRUE(Axis(MK_AxisZ, 5)) << "changes nothing, sends nothing";
    EXPECT_FALSE(Button(INPUT_EVENT_RELEASED)) << "released and not handled";
    EXPECT_EQ(ui->GetComponentHoldingInput(), nullptr);
    // X 70 puts the point at (60,10) in under; Y 300 puts it at (60,290), outside under, so the
    // holder gets moved-outside. The press logs nothing, and the release becomes up-outside and
    // clears the holder.
    EXPECT_EQ(log.events, (std::vector<std::string>{"moved:under@60,10", "movedOutside:under@60,290", "upOutside:under@60,290"}));
    EXPECT_FALSE(Button(INPUT_EVENT_UP));
}

TEST_F(TouchFixture, DisabledOrMaskedComponentsTakeNothing)
{
    struct
    {
        void (*set)(TouchFixture*);
        bool taken;
    } cases[] = {
        {[](TouchFixture*) {}, true},
        {[](TouchFixture* f) { f->screen->SetIsInputEnabled(false); }, false},
        {[](TouchFixture* f) { f->screen->SetIsEnabled(false); }, false},
        {[](TouchFixture* f) { f->ui->SetUpdateMask(0); }, false},
        {[](TouchFixture* f) { f->under->SetProperty<int>("updateMask", 0); }, false},
    };
    for (const auto& k : cases)
    {
        screen->SetIsInputEnabled(true);
        screen->SetIsEnabled(true);
        // Every flag is reset before each case; -1 as an int mask sets all bits, like 0xFFFFFFFF
        // for the manager.
        under->SetProperty<int>("updateMask", -1);
        ui->SetUpdateMask(0xFFFFFFFFu);
        k.set(this);
        log.events.clear();
        EXPECT_EQ(TouchAt(20, 20, INPUT_EVENT_PRESSED), k.taken);
        EXPECT_EQ(log.events.empty(), !k.taken);
        // Ends the press so the next case starts with no touch down.
        Button(INPUT_EVENT_RELEASED);
    }
}

struct TouchDeleteInHandler
{
    void Down(Component* c, const Vector2&, bool& handled)
    {
        UserInterfaceManager::GetInstance()->DeleteComponent(c->GetParent());
        handled = true;
    }
};

TEST_F(TouchFixture, DeletingTheTouchedScreenInAHandlerWaitsForTheEventsEnd)
{
    TouchDeleteInHandler handler;
    // Over has the log's callees from SetUp and this deleting one too.
    over->OnTouchDownEvent.RegisterCallee(&handler, &TouchDeleteInHandler::Down);
    // Hold makes the down also set over as the holder, so the test checks that the deferred delete
    // of its screen clears the holder.
    log.hold = true;
    EXPECT_TRUE(TouchAt(60, 60, INPUT_EVENT_PRESSED));
    EXPECT_EQ(ui->FindComponent(".screen"), nullptr);
    EXPECT_EQ(ui->GetComponentHoldingInput(), nullptr) << "the holder went with its screen";
}

} // namespace
