// Toggle and radio buttons: a tap's check event and stored state, the pictures following
// "checked" and the size, and a radio group's exclusivity.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/UserInterface/ComponentButtonRadio.h"
#include "Source/UserInterface/UserInterfaceManager.h"
#include "tests/Source/UserInterface/UITestComponents.h"

using namespace Ombrel;

namespace
{

struct ToggleFixture : public UITest::ManagerFixture
{
    Component* screen = nullptr;
    std::vector<std::string> events;

    void SetUp() override
    {
        UITest::ManagerFixture::SetUp();
        screen = ui->CreateComponent(ui->GetRoot(), "ComponentScreen", "toggles");
    }
    template <class T> T* Make(const char* type, const char* id)
    {
        // The cast is unchecked, so the type name given must match T.
        return static_cast<T*>(ui->CreateComponent(screen, type, id));
    }
    // Sends a press then a release at (1, 1) straight to the component's events, bypassing the
    // manager's routing. The handled flag is reset in between, so the release starts unhandled.
    static void Tap(Component* c)
    {
        bool handled = false;
        c->OnTouchDownEvent(c, Vector2(1, 1), handled);
        handled = false;
        c->OnTouchUpEvent(c, Vector2(1, 1), handled);
    }
    static bool Shown(Component* toggle, const char* child)
    {
        // Dereferences the named child at once, so the child must exist.
        return toggle->GetComponent(child)->GetProperty<bool>("enabled").GetValue();
    }
    // Runs the manager's frame: update, then the post-update that clears dirty flags.
    void Frame() { ui->Update(0); }
};

// Logs name followed by "+" or "-" for each check change. When force is set, it overwrites the
// state with forced, and the toggle stores that value.
struct ToggleEventLog
{
    std::vector<std::string>* log;
    std::string name;
    bool force = false;
    bool forced = false;
    void OnChange(bool& state)
    {
        log->push_back(name + (state ? "+" : "-"));
        if (force)
            state = forced;
    }
};

TEST_F(ToggleFixture, TapRaisesTheNewStateThenStoresWhatTheHandlerLeft)
{
    auto* toggle = Make<ComponentButtonToggle>("ComponentButtonToggle", "t");
    ToggleEventLog log{&events, "t"};
    toggle->OnCheckChangedEvent.RegisterCallee(&log, &ToggleEventLog::OnChange);
    // The first tap moves from unchecked to checked and logs "t+".
    Tap(toggle);
    EXPECT_TRUE(toggle->GetChecked());
    log.force = true;
    log.forced = true;
    // The second tap raises "t-" with false, but the handler rewrites it to true, so the toggle
    // stays checked.
    Tap(toggle);
    EXPECT_TRUE(toggle->GetChecked()) << "the handler kept it checked";
    EXPECT_EQ(events, (std::vector<std::string>{"t+", "t-"}));

    toggle->SetChecked(false);
    EXPECT_EQ(events.size(), 2u) << "setting in code raises nothing";

    // A release with no press on the toggle flips nothing.
    bool handled = false;
    toggle->OnTouchUpEvent(toggle, Vector2(1, 1), handled);
    EXPECT_FALSE(toggle->GetChecked());
}

TEST_F(ToggleFixture, PicturesFollowCheckedAndSizeAtTheNextUpdate)
{
    auto* toggle = Make<ComponentButtonToggle>("ComponentButtonToggle", "t");
    // A new toggle is unchecked and shows only the disabled picture.
    EXPECT_TRUE(Shown(toggle, "disabledTexture"));
    EXPECT_FALSE(Shown(toggle, "enabledTexture"));
    toggle->SetChecked(true);
    EXPECT_FALSE(Shown(toggle, "enabledTexture")) << "not before the update";
    // The update applies the checked state to the pictures.
    Frame();
    EXPECT_TRUE(Shown(toggle, "enabledTexture"));
    EXPECT_FALSE(Shown(toggle, "disabledTexture"));

    toggle->SetWidth(64);
    toggle->SetHeight(32);
    Frame();
    // After the update, both pictures take the toggle's size of 64 x 32.
    for (const char* child : {"enabledTexture", "disabledTexture"})
    {
        EXPECT_FLOAT_EQ(toggle->GetComponent(child)->GetProperty<float>("width").GetValue(), 64) << child;
        EXPECT_FLOAT_EQ(toggle->GetComponent(child)->GetProperty<float>("height").GetValue(), 32) << child;
    }
}

TEST_F(ToggleFixture, RadioGroupKeepsOneCheckedAndATapOnTheCheckedOneLeavesNone)
{
    auto* a = Make<ComponentButtonRadio>("ComponentButtonRadio", "a");
    auto* b = Make<ComponentButtonRadio>("ComponentButtonRadio", "b");
    auto* off = Make<ComponentButtonRadio>("ComponentButtonRadio", "off");
    // Made in group 0; entered in group 7 by hand, as the factory does from a layout.
    for (ComponentButtonRadio* r : {a, b, off})
    {
        r->SetGroupId(7);
        ui->GetRadioGroup(7).push_back(r);
    }
    ToggleEventLog logA{&events, "a"};
    ToggleEventLog logB{&events, "b"};
    a->OnCheckChangedEvent.RegisterCallee(&logA, &ToggleEventLog::OnChange);
    b->OnCheckChangedEvent.RegisterCallee(&logB, &ToggleEventLog::OnChange);
    // Before the tap, a and off are checked, and off is then disabled.
    a->SetChecked(true);
    off->SetChecked(true);
    off->SetIsEnabled(false);
    // Tints a's unchecked picture so the next step can show it being reset.
    a->GetComponent("disabledTexture")->SetProperty<Colour>("colour", Colour(1, 2, 3, 4));

    Tap(b);
    // Checking b unchecks a through the group, and a's handler logs "a-".
    EXPECT_EQ(events, (std::vector<std::string>{"b+", "a-"})) << "the toggle's handler runs before the radio's";
    EXPECT_TRUE(b->GetChecked());
    EXPECT_FALSE(a->GetChecked());
    EXPECT_TRUE(off->GetChecked()) << "a disabled radio keeps its state";
    // Unchecking a through the group sets its unchecked picture back to white.
    EXPECT_EQ(a->GetComponent("disabledTexture")->GetProperty<Colour>("colour").GetValue(),
              Colour(255, 255, 255, 255));
    EXPECT_EQ(ui->GetSelectedRadioButton(7), b);

    // With only b checked, tapping b unchecks it and leaves the group with no selection.
    off->SetChecked(false);
    Tap(b);
    EXPECT_FALSE(b->GetChecked());
    EXPECT_EQ(ui->GetSelectedRadioButton(7), nullptr);
}

TEST_F(ToggleFixture, RadiosCreatedCheckedStayCheckedAndTheFirstIsSelected)
{
    // The layout puts two radios in group 3, both created checked.
    WriteScreen("radios", "<screen Id=\"radios\">"
                          "<component type=\"ComponentButtonRadio\" Id=\"x\"><property name=\"groupId\" value=\"3\"/>"
                          "<property name=\"checked\" value=\"True\"/></component>"
                          "<component type=\"ComponentButtonRadio\" Id=\"y\"><property name=\"groupId\" value=\"3\"/>"
                          "<property name=\"checked\" value=\"True\"/></component></screen>");
    ASSERT_NE(ui->DisplayScreen("radios", 0, nullptr), nullptr);
    auto* x = static_cast<ComponentButtonRadio*>(ui->FindComponent(".radios.x"));
    auto* y = static_cast<ComponentButtonRadio*>(ui->FindComponent(".radios.y"));
    ASSERT_NE(x, nullptr);
    ASSERT_NE(y, nullptr);
    EXPECT_TRUE(x->GetChecked() && y->GetChecked());
    // The radio earlier in the layout becomes the group's selection.
    EXPECT_EQ(ui->GetSelectedRadioButton(3), x);
    // After two taps on x, x ends checked and y, checked since the layout, is cleared.
    Tap(x);
    Tap(x);
    EXPECT_TRUE(x->GetChecked());
    EXPECT_FALSE(y->GetChecked());
}

} // namespace
