// The dialog: the layout of text and one or two buttons with the pads, the height fitted
// once, and presses re-raised (and closing the dialog when told to).

#include <gtest/gtest.h>

#include <vector>

#include "Source/UserInterface/ComponentDialog.h"
#include "Source/UserInterface/UserInterfaceManager.h"
#include "tests/Source/Font/FakeFont.h"
#include "tests/Source/UserInterface/UITestComponents.h"

using namespace Ombrel;

namespace
{

// Each test gets a screen under the manager's root, with a dialog made on it through
// CreateComponent and both press events wired to Record. pressed then lists the buttons in the
// order their events arrived.
struct DialogFixture : public UITest::ManagerFixture
{
    Component* screen = nullptr;
    ComponentDialog* dialog = nullptr;
    std::vector<char> pressed;
    // Every recorded press overwrites it, so after several clicks it holds what the last handler
    // saw.
    bool enabledWhenRaised = true;

    void SetUp() override
    {
        UITest::ManagerFixture::SetUp();
        // The fake font goes into the text cache before the dialog and its text child are created.
        ComponentText::s_fontCaches[""] = new FakeFont();
        screen = ui->CreateComponent(ui->GetRoot(), "ComponentScreen", "dialogs");
        dialog = static_cast<ComponentDialog*>(ui->CreateComponent(screen, "ComponentDialog", "d"));
        dialog->OnButtonAPressed.RegisterCallee(this, &DialogFixture::PressedA);
        dialog->OnButtonBPressed.RegisterCallee(this, &DialogFixture::PressedB);
    }
    void PressedA(Component*, bool&) { Record('A'); }
    void PressedB(Component*, bool&) { Record('B'); }
    void Record(char which)
    {
        pressed.push_back(which);
        // Read inside the handler, so a test can tell whether the dialog was disabled before its
        // handlers ran or after.
        enabledWhenRaised = dialog->GetProperty<bool>("enabled").GetValue();
    }
    // Dialog 200 wide, pads 10, text 40 high, buttons A 60 x 30 and B 80 x 20.
    void Configure()
    {
        dialog->SetWidth(200);
        // With all four pads at 10, the text sits at (10, 10) and spans 200 - 10 - 10 = 180.
        for (const char* pad : {"padLeft", "padTop", "padRight", "padBottom"})
            dialog->SetProperty<float>(pad, 10);
        dialog->GetDlgText()->SetHeight(40);
        dialog->GetDlgBtnA()->SetWidth(60);
        dialog->GetDlgBtnA()->SetHeight(30);
        dialog->GetDlgBtnB()->SetWidth(80);
        dialog->GetDlgBtnB()->SetHeight(20);
    }
    static void Click(ComponentButton* button)
    {
        // Firing on touch-down lets one OnTouchDownEvent call stand for a whole click, with no
        // touch-up sent.
        button->SetTriggerOnTouchDown(true);
        bool handled = false;
        button->OnTouchDownEvent(button, Vector2(1, 1), handled);
    }
};

// Both buttons take the larger size, 80 x 30. The row sits at y 10 + 40 + 10 = 60, with A at 15
// and B at 15 + 80 + 10 = 105. The height is 60 + 30 + 10 = 100, which the background copies.
TEST_F(DialogFixture, TwoButtonsShareTheRowWithEqualSpaces)
{
    ASSERT_NE(dialog->GetDlgBackground(), nullptr);
    ASSERT_NE(dialog->GetDlgText(), nullptr);
    ASSERT_NE(dialog->GetDlgBtnA(), nullptr);
    ASSERT_NE(dialog->GetDlgBtnB(), nullptr);
    Configure();
    dialog->Layout();
    ComponentButton* a = dialog->GetDlgBtnA();
    ComponentButton* b = dialog->GetDlgBtnB();
    EXPECT_FLOAT_EQ(dialog->GetHeight(), 100);
    EXPECT_EQ(a->GetPosition(), Vector3(15, 60, 0));
    EXPECT_FLOAT_EQ(a->GetWidth(), 80);
    EXPECT_FLOAT_EQ(a->GetHeight(), 30) << "button A keeps its height";
    EXPECT_EQ(b->GetPosition(), Vector3(105, 60, 0));
    EXPECT_FLOAT_EQ(b->GetWidth(), 80);
    EXPECT_FLOAT_EQ(b->GetHeight(), 30);
    EXPECT_EQ(dialog->GetDlgText()->GetPosition(), Vector3(10, 10, 0));
    EXPECT_FLOAT_EQ(dialog->GetDlgText()->GetWidth(), 180);
    EXPECT_FLOAT_EQ(dialog->GetDlgBackground()->GetWidth(), 200);
    EXPECT_FLOAT_EQ(dialog->GetDlgBackground()->GetHeight(), 100);
}

// Alone, A keeps its own 60 x 30 and is centred at (200 - 60) / 2 = 70. The height of 100 is the
// text's 40, the button's 30 and three 10-unit spaces.
TEST_F(DialogFixture, WithButtonBHiddenButtonAIsCentredAlone)
{
    Configure();
    dialog->SetShowTwoButtons(false);
    dialog->Layout();
    EXPECT_EQ(dialog->GetDlgBtnA()->GetPosition(), Vector3(70, 60, 0));
    EXPECT_FLOAT_EQ(dialog->GetDlgBtnA()->GetWidth(), 60);
    EXPECT_FLOAT_EQ(dialog->GetHeight(), 40 + 30 + 30);
}

// Update fits the height once: text 60 gives 10 + 60 + 10 + 30 + 10 = 120. Because that differs
// from the height before, one more layout is flagged, and a pad change flags one too.
TEST_F(DialogFixture, AChangedHeightSchedulesOneMoreLayoutOnly)
{
    Configure();
    dialog->GetDlgText()->SetHeight(60);
    dialog->Update(0);
    EXPECT_FLOAT_EQ(dialog->GetHeight(), 120);
    EXPECT_TRUE(dialog->GetLayoutPending()) << "the height change asks for one more layout";
    dialog->Update(0);
    EXPECT_FALSE(dialog->GetLayoutPending()) << "an equal height schedules nothing";
    dialog->SetProperty<float>("padLeft", 20);
    EXPECT_TRUE(dialog->GetLayoutPending());
}

// The first two clicks run with closing off. After SetCloseOnBtnB(true), B's click leaves enabled
// false already inside the handler, and it stays false afterwards.
TEST_F(DialogFixture, PressesAreReRaisedOnceAndCloseWhenTold)
{
    Click(dialog->GetDlgBtnA());
    Click(dialog->GetDlgBtnB());
    EXPECT_EQ(pressed, (std::vector<char>{'A', 'B'})) << "each button wired exactly once";
    EXPECT_TRUE(enabledWhenRaised);

    dialog->SetCloseOnBtnB(true);
    Click(dialog->GetDlgBtnB());
    EXPECT_FALSE(enabledWhenRaised) << "disabled before the handlers run";
    EXPECT_FALSE(dialog->GetProperty<bool>("enabled").GetValue());
}

// A dialog made directly rather than through CreateComponent checks that the setters and Layout go
// through without its child parts and leave the height at 0.
TEST_F(DialogFixture, SettersReachTheChildrenAndSkipMissingOnes)
{
    dialog->SetText("Sure?");
    dialog->SetTextButtonA("Yes");
    dialog->SetTextButtonB("No");
    EXPECT_STREQ(dialog->GetDlgText()->GetText().c_str(), "Sure?");
    EXPECT_STREQ(dialog->GetDlgBtnA()->GetText().c_str(), "Yes");
    EXPECT_STREQ(dialog->GetDlgBtnB()->GetText().c_str(), "No");

    ComponentDialog bare;
    bare.SetText("nothing");
    bare.SetTextButtonB("nothing");
    bare.SetShowTwoButtons(false);
    bare.SetWidth(100);
    bare.Layout();
    EXPECT_FLOAT_EQ(bare.GetHeight(), 0);
}

} // namespace
