// The push button: darkening while pressed, clicks on release or on touch-down, holding
// input across a slide off the button, and the caption following the button.

#include <gtest/gtest.h>

#include "Source/UserInterface/ComponentButton.h"
#include "Source/UserInterface/UserInterfaceManager.h"
#include "tests/Source/Font/FakeFont.h"
#include "tests/Source/UserInterface/UITestComponents.h"

using namespace Ombrel;

namespace
{

// The button spans x 10 to 110 and y 10 to 50 after SetUp, so (50, 30) falls inside it and (300,
// 200) falls outside it.
const Vector2 kButtonInside(50, 30);
const Vector2 kButtonOutside(300, 200);

struct ButtonFixture : public UITest::ManagerFixture
{
    Component* screen = nullptr;
    ComponentButton* button = nullptr;
    int clicks = 0;

    void SetUp() override
    {
        UITest::ManagerFixture::SetUp();
        // Installs a fake font in the shared font cache table before the button is created, so its
        // caption can build text without real font files.
        ComponentText::s_fontCaches[""] = new FakeFont();
        screen = ui->CreateComponent(ui->GetRoot(), "ComponentScreen", "buttons");
        button = static_cast<ComponentButton*>(ui->CreateComponent(screen, "ComponentButton", "b"));
        button->SetPosition(Vector3(10, 10, 0));
        button->SetWidth(100);
        button->SetHeight(40);
        // Every OnButtonPressed raise lands in Clicked, which counts it and records the sender.
        button->OnButtonPressed.RegisterCallee(this, &ButtonFixture::Clicked);
    }
    void Clicked(Component* sender, bool& handled)
    {
        // Clicked is the only callee, so nothing can have marked the click handled before it runs.
        EXPECT_FALSE(handled);
        lastSender = sender;
        ++clicks;
    }
    // As the manager routes touches: to the holder of the input while there is one.
    Component* Target() const { return ui->GetComponentHoldingInput() ? ui->GetComponentHoldingInput() : screen; }
    void Down(const Vector2& at) { Target()->SendTouchDownEvent(at); }
    void Up(const Vector2& at)
    {
        Target()->SendTouchUpEvent(at);
        // The hold ends after every release, so the next Down goes to the screen unless the button
        // takes the hold again.
        ui->SetComponentHoldingInput(nullptr);
    }
    void Move(const Vector2& at) { Target()->SendTouchMovedEvent(at); }

    Component* lastSender = nullptr;
};

TEST_F(ButtonFixture, PressHalvesTheColourAndReleaseRestoresItWithOneClick)
{
    button->SetColour(Colour(200, 100, 50, 255));
    Down(kButtonInside);
    // Pressing halves each colour channel but not alpha: 200, 100, 50 becomes 100, 50, 25.
    EXPECT_EQ(button->GetColour(), Colour(100, 50, 25, 255));
    EXPECT_TRUE(button->GetPressed());
    Down(kButtonInside);
    EXPECT_EQ(button->GetColour(), Colour(100, 50, 25, 255)) << "a second press keeps the remembered colour";
    Up(kButtonInside);
    EXPECT_EQ(button->GetColour(), Colour(200, 100, 50, 255));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(lastSender, button);
    EXPECT_FALSE(button->GetPressed());
}

TEST_F(ButtonFixture, TriggerOnTouchDownClicksAtOnceAndNotOnRelease)
{
    button->SetTriggerOnTouchDown(true);
    button->SetColour(Colour(200, 100, 50, 255));
    Down(kButtonInside);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->GetColour(), Colour(200, 100, 50, 255));
    Up(kButtonInside);
    EXPECT_EQ(clicks, 1);
    // A touch-down click skips darkening, so the tint is never saved and the release leaves the
    // button white instead of 200, 100, 50.
    EXPECT_EQ(button->GetColour(), Colour(255, 255, 255, 255)) << "release restores the colour never remembered";
}

TEST_F(ButtonFixture, HoldingButtonSlidesOffWithoutClickingAndBackInToClick)
{
    button->SetHoldsInput(true);
    button->SetColour(Colour(200, 100, 50, 255));
    // Holding input makes the button the holder on press, so the later Move and Up outside it
    // still reach the button.
    Down(kButtonInside);
    EXPECT_EQ(ui->GetComponentHoldingInput(), button);
    Move(kButtonOutside);
    // Sliding off shows the undarkened colour while the button still counts as pressed.
    EXPECT_EQ(button->GetColour(), Colour(200, 100, 50, 255));
    EXPECT_TRUE(button->GetPressed());
    Up(kButtonOutside);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ui->GetComponentHoldingInput(), nullptr);
    EXPECT_FALSE(button->GetPressed());

    // Sliding out and back in before releasing inside gives one click and restores the original
    // tint.
    Down(kButtonInside);
    Move(kButtonOutside);
    Move(kButtonInside);
    Up(kButtonInside);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->GetColour(), Colour(200, 100, 50, 255));
}

TEST_F(ButtonFixture, WithoutHoldingAReleaseOutsideLeavesItPressedUntilTheNextReleaseOnIt)
{
    button->SetColour(Colour(200, 100, 50, 255));
    Down(kButtonInside);
    // Without a hold, this Up goes to the screen at a point outside the button, so the button
    // stays pressed and dark until a release lands on it.
    Up(kButtonOutside);
    EXPECT_TRUE(button->GetPressed());
    EXPECT_EQ(button->GetColour(), Colour(100, 50, 25, 255));
    Up(kButtonInside);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->GetColour(), Colour(200, 100, 50, 255));
}

TEST_F(ButtonFixture, CaptionFollowsTheButtonAndTakesTextAndItsOwnColour)
{
    ComponentText* caption = button->GetTextComponent();
    ASSERT_NE(caption, nullptr);
    // The caption is sized to match the button's 100 x 40.
    EXPECT_FLOAT_EQ(caption->GetWidth(), 100);
    EXPECT_FLOAT_EQ(caption->GetHeight(), 40);
    // Scale and clip behaviour set on the button are passed on to the caption.
    button->SetScale(Vector3(2, 2, 1));
    button->SetClipBehaviour("parent");
    EXPECT_EQ(caption->GetScale(), Vector3(2, 2, 1));
    EXPECT_STREQ(caption->GetClipBehaviour().c_str(), "parent");

    button->SetText("Go");
    button->SetFontSize(18);
    EXPECT_STREQ(caption->GetText().c_str(), "Go");
    EXPECT_FLOAT_EQ(caption->GetFontSize(), 18);

    // The news ticker sets the text colour and then the tint: both show.
    button->SetTextColour(Colour(0, 0, 255, 255));
    button->SetColour(Colour(10, 20, 30, 255));
    // The caption keeps its own blue even though the button's tint changed afterwards.
    EXPECT_EQ(caption->GetColour(), Colour(0, 0, 255, 255));
    EXPECT_EQ(button->GetTextColour(), Colour(0, 0, 255, 255));
    EXPECT_EQ(button->GetColour(), Colour(10, 20, 30, 255));
}

TEST_F(ButtonFixture, ACopyHasNoCaptionUntilItLoadsAndKeepsTheClickHandlers)
{
    ComponentButton copy(*button);
    // The copy constructor creates no caption.
    EXPECT_EQ(copy.GetTextComponent(), nullptr);
    copy.SetWidth(50);
    copy.SetTextColour(Colour(1, 2, 3, 4));
    // With no caption, the text colour set on the copy does not stick and reads back as white.
    EXPECT_EQ(copy.GetTextColour(), Colour(255, 255, 255, 255));
    copy.SetTriggerOnTouchDown(true);
    bool handled = false;
    // The handler is called directly; with trigger-on-touch-down, the copy raises the copied
    // OnButtonPressed with itself as sender.
    copy.OnTouchDownEvent(&copy, Vector2(1, 1), handled);
    EXPECT_EQ(clicks, 1) << "the copy keeps the click handlers";
    EXPECT_EQ(lastSender, &copy);
}

} // namespace
