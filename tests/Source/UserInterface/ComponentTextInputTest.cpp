// The text input: masked and plain deliveries, the caret's blink and width, what reaches
// the caret, selection by touch, and the scroll offset's anchoring.

#include <gtest/gtest.h>

#include <string>

#include "Source/UserInterface/ComponentTextInput.h"
#include "Source/UserInterface/UserInterfaceManager.h"
#include "tests/Source/Font/FakeFont.h"
#include "tests/Source/UserInterface/UITestComponents.h"

using namespace Ombrel;

namespace
{

// Key under which the fixture registers a FakeFont in the shared font cache; it is also made the
// default fontName of every ComponentText created while the fixture runs.
const char* const kInputTestFont = "fonts/inputtest.ttf";

struct InputFixture : public UITest::ManagerFixture
{
    Component* screen = nullptr;
    ComponentTextInput* input = nullptr;
    ComponentText* caret = nullptr;

    void SetUp() override
    {
        UITest::ManagerFixture::SetUp();
        ComponentText::s_fontCaches[kInputTestFont] = new FakeFont();
        // Set before the input is created, so its caret, a ComponentText, is built with the fake
        // font.
        ui->OverrideComponentDefaultProperty("ComponentText", "fontName", kInputTestFont);
        screen = ui->CreateComponent(ui->GetRoot(), "ComponentScreen", "inputs");
        input = static_cast<ComponentTextInput*>(ui->CreateComponent(screen, "ComponentTextInput", "field"));
        input->SetFontSize(10);
        input->SetWidth(100);
        // The caret is the input's ComponentText child with id caret; tests ASSERT it is present
        // before using it.
        caret = input->GetComponentOfType<ComponentText>("caret");
    }
    void TearDown() override
    {
        // Puts the default font name back to empty for fixtures that follow.
        ui->OverrideComponentDefaultProperty("ComponentText", "fontName", "");
        UITest::ManagerFixture::TearDown();
        // s_selected is static, so it must be null again once the manager has gone.
        EXPECT_EQ(ComponentTextInput::s_selected, nullptr) << "a destroyed input is no longer selected";
    }
};

TEST_F(InputFixture, LoadingLeavesOneLocallyClippedTextboxLine)
{
    ASSERT_NE(caret, nullptr);
    EXPECT_EQ(input->GetMaxLines(), 1);
    EXPECT_STREQ(input->GetClipBehaviour().c_str(), "local");
    EXPECT_FALSE(input->GetConfineToHeight());
    EXPECT_EQ(input->GetAlignmentFlags(), ALIGN_TEXTBOX);
    ASSERT_NE(input->GetBoxText(), nullptr);
    EXPECT_TRUE(input->GetBoxText()->m_fitToSizeDisabled);
    EXPECT_TRUE(input->GetBoxText()->m_useLocalClipping);
}

TEST_F(InputFixture, MaskShowsOneAsteriskPerCodePointUpTo127)
{
    // Each delivery replaces the whole text. The first case expects 8 asterisks for a 9-byte
    // string, so the count follows code points, not bytes; 200 characters are cut to 127, and an
    // empty delivery shows nothing.
    input->SetMaskText(true);
    const struct
    {
        std::string typed;
        size_t shown;
    } cases[] = {{"hunter\xc3\xa9" "2", 8}, {std::string(200, 'a'), 127}, {"", 0}};
    for (const auto& c : cases)
    {
        input->KeyboardTextCallback(c.typed.c_str());
        EXPECT_EQ(std::string(input->GetText().c_str()), std::string(c.shown, '*')) << c.typed;
        // The real text keeps exactly what was typed, while GetString and GetText show the mask.
        EXPECT_EQ(input->GetRealText(), c.typed);
        EXPECT_STREQ(input->GetString().c_str(), input->GetText().c_str());
    }
    // After unmasking the next delivery is shown as typed.
    input->SetMaskText(false);
    input->KeyboardTextCallback("plain");
    EXPECT_STREQ(input->GetText().c_str(), "plain");
}

TEST_F(InputFixture, NullDeliveryIsIgnored)
{
    input->KeyboardTextCallback("kept");
    // A null delivery reports true and leaves both the real and the shown text as they were.
    EXPECT_TRUE(input->KeyboardTextCallback(nullptr));
    EXPECT_EQ(input->GetRealText(), "kept");
    EXPECT_STREQ(input->GetText().c_str(), "kept");
}

TEST_F(InputFixture, NeverLooksItsTextUp)
{
    // The localise flag is on, yet GetString returns the identifier as delivered.
    input->SetLocaliseText(true);
    input->KeyboardTextCallback("SOME_ID");
    EXPECT_STREQ(input->GetString().c_str(), "SOME_ID");
}

TEST_F(InputFixture, CaretHidesOnDeliveryThenBlinksHalfASecondEach)
{
    ASSERT_NE(caret, nullptr);
    bool handled = false;
    // The touch selects the input, and half a second later its caret is showing.
    input->OnTouchDownEvent(input, Vector2(1, 1), handled);
    input->Update(0.5f);
    EXPECT_TRUE(input->GetCaretShowing());
    EXPECT_TRUE(caret->GetProperty<bool>("enabled").GetValue());
    // A delivery hides the caret and sets its enabled property to false at once.
    input->KeyboardTextCallback("abc");
    EXPECT_FALSE(input->GetCaretShowing());
    EXPECT_FALSE(caret->GetProperty<bool>("enabled").GetValue());
    input->Update(0);
    EXPECT_TRUE(input->GetCaretShowing()) << "shown at the next update";
    // Quarter-second steps across a half-second blink: shown at 0.25, hidden at 0.5 and 0.75,
    // shown again at 1.0.
    const bool expected[] = {true, false, false, true};
    for (bool showing : expected)
    {
        input->Update(0.25f);
        EXPECT_EQ(input->GetCaretShowing(), showing);
        EXPECT_EQ(caret->GetProperty<bool>("enabled").GetValue(), showing);
    }
}

TEST_F(InputFixture, CaretWidthFollowsTheTextUpToTheInputWidth)
{
    ASSERT_NE(caret, nullptr);
    bool handled = false;
    input->OnTouchDownEvent(input, Vector2(1, 1), handled);
    input->KeyboardTextCallback("abc");
    input->Update(0);
    const float textWidth = static_cast<float>(input->GetTextBounds().Width());
    EXPECT_GT(textWidth, 0);
    // The caret is 5 wider than the text, so with "abc" it ends 5 past the last glyph.
    EXPECT_FLOAT_EQ(caret->GetWidth(), textWidth + 5);

    EXPECT_FLOAT_EQ(input->GetBoxText()->GetScrollPos().x, 0) << "room for the caret after a short text";

    // Too long for the field: the caret stays inside it, at its right end, and the text's end
    // moves left to leave the caret its room.
    input->KeyboardTextCallback(std::string(40, 'w').c_str());
    input->Update(0);
    // Forty wide glyphs exceed the input width of 100, so the caret is capped at 100 and the text
    // scrolls left by the 5 it needs.
    EXPECT_FLOAT_EQ(caret->GetWidth(), 100);
    EXPECT_FLOAT_EQ(input->GetBoxText()->GetScrollPos().x, -5);

    input->ClearText();
    EXPECT_EQ(input->GetRealText(), "");
    EXPECT_TRUE(input->GetText().IsEmpty());
    // Two half-second updates make a full blink cycle; the ASSERT checks the caret is showing
    // before its width is read.
    input->Update(0.5f);
    input->Update(0.5f);
    ASSERT_TRUE(input->GetCaretShowing());
    // Empty text leaves only the extra 5.
    EXPECT_FLOAT_EQ(caret->GetWidth(), 5);
}

TEST_F(InputFixture, HeightFontNameAndSizeReachTheCaret)
{
    ASSERT_NE(caret, nullptr);
    // The caret's own size is overwritten by the input's next font size.
    caret->SetFontSize(3);
    input->SetFontSize(14);
    EXPECT_FLOAT_EQ(caret->GetFontSize(), 14);
    input->SetHeight(33);
    EXPECT_FLOAT_EQ(caret->GetHeight(), 33);
    input->SetFontName("fonts/other.ttf");
    EXPECT_STREQ(caret->GetFontName().c_str(), "fonts/other.ttf");
    input->SetWidth(77);
    // Width is not copied to the caret; its width follows the text instead.
    EXPECT_NE(caret->GetWidth(), 77);
}

TEST_F(InputFixture, TouchSelectsTheInput)
{
    EXPECT_EQ(ComponentTextInput::s_selected, nullptr);
    bool handled = false;
    input->OnTouchDownEvent(input, Vector2(1, 1), handled);
    // s_selected names the input touched last; touching another moves it there.
    EXPECT_EQ(ComponentTextInput::s_selected, input);
    ComponentTextInput* other =
        static_cast<ComponentTextInput*>(ui->CreateComponent(screen, "ComponentTextInput", "other"));
    other->OnTouchDownEvent(other, Vector2(1, 1), handled);
    EXPECT_EQ(ComponentTextInput::s_selected, other);
}

// Fields blink in step, but a caret shows only in the field last touched, and moves with
// the touch; before any touch none shows one.
TEST_F(InputFixture, OnlyTheSelectedFieldShowsItsCaret)
{
    ComponentTextInput* other =
        static_cast<ComponentTextInput*>(ui->CreateComponent(screen, "ComponentTextInput", "other"));
    ComponentText* otherCaret = other->GetComponentOfType<ComponentText>("caret");
    ASSERT_NE(caret, nullptr);
    ASSERT_NE(otherCaret, nullptr);
    const auto shown = [](ComponentText* c) { return c->GetProperty<bool>("enabled").GetValue(); };
    // Both fields are in the shown phase of their blink, yet neither caret is enabled because
    // nothing has been touched.
    input->Update(0.5f);
    other->Update(0.5f);
    ASSERT_TRUE(input->GetCaretShowing());
    ASSERT_TRUE(other->GetCaretShowing());
    EXPECT_FALSE(shown(caret));
    EXPECT_FALSE(shown(otherCaret));
    bool handled = false;
    // The touches go input, other, input, and after each one only the touched field's caret is
    // enabled.
    for (ComponentTextInput* touched : {input, other, input})
    {
        touched->OnTouchDownEvent(touched, Vector2(1, 1), handled);
        input->Update(0);
        other->Update(0);
        EXPECT_EQ(shown(caret), touched == input);
        EXPECT_EQ(shown(otherCaret), touched == other);
    }
    // The selected field's caret still blinks.
    input->Update(0.5f);
    EXPECT_FALSE(shown(caret));
    input->Update(0.5f);
    EXPECT_TRUE(shown(caret));
}

TEST_F(InputFixture, AnchoringScalesScrollOffsetBySmallerRatio)
{
    input->SetAnchoring(1);
    input->SetScrollOffset(10);
    // The ratios are 1.5 and 2; the scroll offset goes from 10 to 15 and the font size from 10 to
    // 15, both by the smaller 1.5.
    input->Anchor(Vector2(1.5f, 2), Vector2(1, 1));
    EXPECT_FLOAT_EQ(input->GetScrollOffset(), 15);
    EXPECT_FLOAT_EQ(input->GetFontSize(), 15);
}

} // namespace
