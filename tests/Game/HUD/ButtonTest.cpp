// The touch button: its size and touch rectangle from the texture, the capture of a touch
// that goes down inside it, the release that calls back, the highlight, the latch of a
// callback answering true, the back key, SetPos and the text set-up; a button on a missing
// texture is disabled, never a crash.

#include <gtest/gtest.h>

#include <string>

#include "Game/App/GameWork.h"
#include "Game/HUD/Button.h"
#include "Source/Display/Simple2DSystem.h"
#include "tests/Game/HUD/HUDTestSupport.h"

namespace
{
    // Counts how often the button's callback has run; SetUp and several loops zero it so each case
    // counts only its own calls.
    int buttonTestCalls = 0;
    // The value ButtonTestCallback hands back to the button; only the latch test sets it to true.
    bool buttonTestAnswer = false;

    // The callback handed to every test button: it counts its call and answers with
    // buttonTestAnswer.
    bool ButtonTestCallback()
    {
        ++buttonTestCalls;
        return buttonTestAnswer;
    }

    // Re-exports protected Button members so the tests can read the capture slot, the highlight
    // timer and the text layout; inheriting the constructors also gives the textureless default
    // button that the SetPos test builds.
    class ButtonProbe : public Button
    {
    public:
        using Button::Button;
        using Button::m_highlightTimer;
        using Button::m_textHeight;
        using Button::m_textOffset;
        using Button::m_textShrunk;
        using Button::m_textWidth;
        using Button::m_touchIndex;
    };

    // Touch fixture built on the HUD test support: Hold and Lift set a touch slot, Step advances a
    // frame, and Sprites reads what was drawn.
    class ButtonTouch : public HUDTest::Fixture
    {
    protected:
        void SetUp() override
        {
            HUDTest::Fixture::SetUp();
            buttonTestCalls = 0;
            buttonTestAnswer = false;
            // Every test starts from a fresh 100 x 40 texture, so one test's button can't leave
            // state on the next.
            m_texture = Ombrel::Texture2DPtr(new FakeTexture(7, 100, 40, true));
        }

        // A 100 x 40 button centred on the screen: touch rectangle 190..290 x 140..180.
        ButtonProbe* Make() { return new ButtonProbe(m_texture, 0.0f, 0.0f, &ButtonTestCallback, 1, 0, 1, 0, 1); }

        // Frames of the slots, each followed by the button's update.
        void Frames(Button& button, int n)
        {
            // Step comes before Update, so each update sees the touch state of the frame just
            // advanced.
            for (int i = 0; i < n; ++i)
            {
                Step();
                button.Update();
            }
        }

        // Shared by Make and the back-key cases.
        Ombrel::Texture2DPtr m_texture;
    };
}

TEST_F(ButtonTouch, SizeAndRectangleFollowTheTextureScaleAndRange)
{
    // One row per case: texture size, position, scale, UV range, the expected size, then the
    // rectangle as top, left, bottom, right.
    struct Case
    {
        u32 w, h;
        float x, y, scale, u0, u1, v0, v1;
        float sizeX, sizeY;
        long top, left, bottom, right;
    } const cases[] = {
        // cx = trunc(x + 240), cy = trunc(160 - y), then the edges truncated.
        {64, 32, 10.7f, -20.3f, 1, 0, 1, 0, 1, 64, 32, 164, 218, 196, 282},
        {64, 32, -250.5f, 0, 1, 0, 1, 0, 1, 64, 32, 144, -42, 176, 22},
        {64, 64, 232, 152, 0.6f, 0, 1, 0, 1, 38.4f, 38.4f, -11, 452, 27, 491},
        {128, 64, 0, 0, 1, 0, 0.5f, 0.25f, 0.75f, 64, 32, 144, 208, 176, 272},
    };
    // First row traced: cx = trunc(10.7 + 240) = 250 and cy = trunc(160 + 20.3) = 180, so the 64 x
    // 32 box gives left 218, right 282, top 164, bottom 196. Truncation goes toward zero: at scale
    // 0.6 the size is 38.4, so left 472 - 19.2 = 452.8 becomes 452 and top 8 - 19.2 = -11.2
    // becomes -11.
    for (const Case& c : cases)
    {
        Ombrel::Texture2DPtr texture(new FakeTexture(9, c.w, c.h, true));
        // The callback is null because these buttons are never touched; the UV range scales the
        // size, so half of 128 by half of 64 gives 64 x 32.
        Button button(texture, c.x, c.y, nullptr, c.scale, c.u0, c.u1, c.v0, c.v1);
        EXPECT_FLOAT_EQ(button.GetScale().x, c.sizeX) << c.x;
        EXPECT_FLOAT_EQ(button.GetScale().y, c.sizeY) << c.x;
        const GameRect& r = *button.GetRect();
        EXPECT_EQ(r.GetTop(), c.top) << c.x;
        EXPECT_EQ(r.GetLeft(), c.left) << c.x;
        EXPECT_EQ(r.GetBottom(), c.bottom) << c.x;
        EXPECT_EQ(r.GetRight(), c.right) << c.x;
    }
}

TEST_F(ButtonTouch, PressAndReleaseInsideCallsBackOnceAndHighlightsForTheCollidedTime)
{
    // Edges count as inside: the corners of the rectangle and its centre.
    const float spots[][2] = {{190, 140}, {290, 180}, {240, 160}};
    // Each spot gets a fresh button, so a capture or highlight from the previous spot can't carry
    // over.
    for (const auto& spot : spots)
    {
        std::unique_ptr<ButtonProbe> button(Make());
        buttonTestCalls = 0;
        Hold(0, spot[0], spot[1]);
        Frames(*button, 1);
        EXPECT_EQ(button->m_touchIndex, 0) << spot[0];
        EXPECT_TRUE(button->IsSelected());
        // After the lift, the first update still reads the finger as down; only the second update
        // sees the release and calls back.
        Lift(0);
        Frames(*button, 1);
        EXPECT_EQ(buttonTestCalls, 0) << "still down";
        Frames(*button, 1);
        EXPECT_EQ(buttonTestCalls, 1) << "called in the update that sees the release";
        EXPECT_EQ(button->m_touchIndex, -1);
        // The release leaves 32 ms of highlight. At about 16.7 ms a frame, 15.3 ms are left after
        // one frame, so the button is still selected, and the time has run out after two.
        EXPECT_FLOAT_EQ(button->m_highlightTimer, 32.0f);
        // 32 ms: still highlighted after one 1/60 s frame, not after two.
        Frames(*button, 1);
        EXPECT_TRUE(button->IsSelected());
        Frames(*button, 1);
        EXPECT_FALSE(button->IsSelected());
        // Four more frames with no touch add no second call.
        Frames(*button, 4);
        EXPECT_EQ(buttonTestCalls, 1);
    }
}

TEST_F(ButtonTouch, OnlyATouchPressedInsideIsCapturedAndSlidingOutEndsIt)
{
    // One held position of finger slot 0 per frame.
    struct Move
    {
        float x, y;
    };
    // Four held positions, then a lift and three frames. Only a touch that goes down inside and
    // stays inside until the release calls back. One that slides out loses its capture and is not
    // taken again when it comes back.
    struct Case
    {
        const char* name;
        Move path[4];
        int calls;
    } const cases[] = {
        {"down outside, slide in, release inside", {{100, 100}, {240, 160}, {240, 160}, {240, 160}}, 0},
        {"down inside, slide out, back in, release", {{240, 160}, {100, 100}, {240, 160}, {240, 160}}, 0},
        {"down inside, slide out, release outside", {{240, 160}, {240, 160}, {100, 100}, {100, 100}}, 0},
        {"down inside, slide within, release inside", {{200, 150}, {250, 170}, {280, 175}, {285, 178}}, 1},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<ButtonProbe> button(Make());
        buttonTestCalls = 0;
        // Each position is held for one frame, so a slide shows up as a change of position between
        // updates.
        for (const Move& m : c.path)
        {
            Hold(0, m.x, m.y);
            Frames(*button, 1);
        }
        Lift(0);
        Frames(*button, 3);
        EXPECT_EQ(buttonTestCalls, c.calls) << c.name;
    }
}

// Slots 1 and 2 go down inside on the same frame; the button takes the lower index, 1.
TEST_F(ButtonTouch, TwoFingersPressedTogetherCaptureTheLowerSlot)
{
    std::unique_ptr<ButtonProbe> button(Make());
    Hold(2, 230, 150);
    Hold(1, 250, 170);
    Frames(*button, 1);
    EXPECT_EQ(button->m_touchIndex, 1);
    // Slot 2 lifting is ignored; slot 1's release calls back.
    Lift(2);
    Frames(*button, 3);
    EXPECT_EQ(buttonTestCalls, 0);
    Lift(1);
    Frames(*button, 3);
    EXPECT_EQ(buttonTestCalls, 1);
}

// The callback answers true, so the button stays selected after the release and ignores new
// touches until SetSelected(false).
TEST_F(ButtonTouch, ACallbackAnsweringTrueLatchesTheButtonUntilDeselected)
{
    std::unique_ptr<ButtonProbe> button(Make());
    buttonTestAnswer = true;
    Hold(0, 240, 160);
    Frames(*button, 1);
    Lift(0);
    // Ten frames go well past the 32 ms highlight, so the selection that remains comes from the
    // latch.
    Frames(*button, 10);
    EXPECT_EQ(buttonTestCalls, 1);
    EXPECT_TRUE(button->IsSelected());
    // Touches are ignored while latched.
    Hold(0, 240, 160);
    Frames(*button, 1);
    Lift(0);
    Frames(*button, 3);
    EXPECT_EQ(buttonTestCalls, 1);
    EXPECT_TRUE(button->IsSelected());
    // Drawn at 90% in grey.
    Ombrel::Simple2DSystem::StartFrame();
    button->Draw(true, _Vector2<float>(1, 1));
    std::vector<HUDTest::DrawnSprite> sprites = Sprites();
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_FLOAT_EQ(sprites[0].quad.scale.x, 90.0f);
    EXPECT_FLOAT_EQ(sprites[0].quad.scale.y, 36.0f);
    EXPECT_EQ(sprites[0].quad.r, 128);
    EXPECT_EQ(sprites[0].quad.a, 255);

    // Three frames after clearing the latch let the old lift pass before the new press, which then
    // gives the second call.
    button->SetSelected(false);
    Frames(*button, 3);
    Hold(0, 240, 160);
    Frames(*button, 1);
    Lift(0);
    Frames(*button, 3);
    EXPECT_EQ(buttonTestCalls, 2);
}

// Reset during a hold drops the capture, and the later release calls nothing.
TEST_F(ButtonTouch, ResetWhileHeldFiresNothingOnTheRelease)
{
    std::unique_ptr<ButtonProbe> button(Make());
    Hold(0, 240, 160);
    Frames(*button, 2);
    button->Reset();
    Frames(*button, 1);
    EXPECT_EQ(button->m_touchIndex, -1);
    Lift(0);
    Frames(*button, 3);
    EXPECT_EQ(buttonTestCalls, 0);
}

TEST_F(ButtonTouch, TheBackKeyReachesRespondingButtonsEvenDisabledOrSelected)
{
    struct Case
    {
        const char* name;
        bool responds, selected, disabled;
        int calls;
    } const cases[] = {
        {"plain", true, false, false, 1},
        {"selected", true, true, false, 1},
        {"disabled", true, false, true, 1},
        {"not responding", false, false, false, 0},
    };
    for (const Case& c : cases)
    {
        buttonTestCalls = 0;
        // A null texture disables the button, as the missing-texture test shows, so the disabled
        // case needs no separate setter.
        Ombrel::Texture2DPtr texture = c.disabled ? Ombrel::Texture2DPtr() : m_texture;
        ButtonProbe button(texture, 0.0f, 0.0f, &ButtonTestCallback, 1, 0, 1, 0, 1);
        button.SetRespondsToBackButton(c.responds);
        button.SetSelected(c.selected);
        // The back request is raised for a single update and then cleared. The second update
        // checks that a responding button is called exactly once, whether selected or disabled,
        // and one that does not respond is not called.
        game_work.backRequested = true;
        button.Update();
        game_work.backRequested = false;
        button.Update();
        EXPECT_EQ(buttonTestCalls, c.calls) << c.name;
    }
}

TEST_F(ButtonTouch, SetPosKeepsAnOverwrittenRectangleUnlessTheButtonMoves)
{
    std::unique_ptr<ButtonProbe> button(Make());
    // As the asserts read it, the second argument is the left edge, so the overwritten rectangle
    // starts at x 452.
    button->GetRect()->Set(0, 452, 28, 480);
    // Setting the position the button already has keeps the overwritten rectangle.
    button->SetPos(0.0f, 0.0f);
    EXPECT_EQ(button->GetRect()->GetLeft(), 452);
    // Moving to x 10 rebuilds the rectangle: centre 250 minus half of 100 gives left 200, and 160
    // minus half of 40 gives top 140.
    button->SetPos(10.0f, 0.0f);
    EXPECT_EQ(button->GetRect()->GetLeft(), 200);
    EXPECT_EQ(button->GetRect()->GetTop(), 140);
    // Without a texture the position moves and the rectangle stays.
    ButtonProbe bare;
    bare.GetRect()->Set(1, 2, 3, 4);
    bare.SetPos(50.0f, 50.0f);
    EXPECT_FLOAT_EQ(bare.GetPos().x, 50.0f);
    EXPECT_EQ(bare.GetRect()->GetLeft(), 2);
}

TEST_F(ButtonTouch, AButtonOnAMissingTextureIsDisabledAtSizeZero)
{
    // A zero-sized texture counts as missing, just like a null pointer.
    Ombrel::Texture2DPtr flat(new FakeTexture(8, 0, 0, true));
    for (const Ombrel::Texture2DPtr& texture : {Ombrel::Texture2DPtr(), flat})
    {
        buttonTestCalls = 0;
        ButtonProbe button(texture, 0.0f, 0.0f, &ButtonTestCallback, 1, 0, 1, 0, 1);
        EXPECT_TRUE(button.IsDisabled());
        EXPECT_FLOAT_EQ(button.GetScale().x, 0.0f);
        EXPECT_FLOAT_EQ(button.GetScale().y, 0.0f);
        // Text set-up, moving, a press and drawing on a disabled button must all run without a
        // call or a sprite.
        button.SetupText("PLAY", 16, Colour::White, _Vector2<float>(0, 0), 1, 0, 0);
        button.SetPos(5.0f, 5.0f);
        Hold(0, 240, 160);
        Frames(button, 1);
        Lift(0);
        Frames(button, 3);
        EXPECT_EQ(buttonTestCalls, 0);
        Ombrel::Simple2DSystem::StartFrame();
        button.Draw(true, _Vector2<float>(1, 1));
        EXPECT_TRUE(Sprites().empty());
    }
}

TEST_F(ButtonTouch, TextSetUpWidthInsetHeightAndLineBreaks)
{
    Ombrel::Texture2DPtr wide(new FakeTexture(10, 100, 40, true));
    // Each row gives the width and inset passed to SetupText and the text width and x offset that
    // result.
    struct Case
    {
        const char* name;
        int width;
        float inset;
        s32 textWidth;
        float offsetX;
    } const cases[] = {
        {"width from the button", 0, 0, 96, 0},
        {"inset ignored at 40", 40, 10, 40, 0},
        {"inset applied at 60", 60, 10, 50, 5},
        {"inset ignored at 48", 48, 10, 48, 0},
    };
    // Width 0 takes 96 from the 100-unit button. An inset of 10 is used at width 60, giving 60 -
    // 10 = 50 wide and offset 5, but not at 48 or 40.
    for (const Case& c : cases)
    {
        ButtonProbe button(wide, 0.0f, 0.0f, nullptr, 1, 0, 1, 0, 1);
        button.SetupText("A", 8, Colour::White, _Vector2<float>(0, 0), 1, c.width, c.inset);
        EXPECT_EQ(button.m_textWidth, c.textWidth) << c.name;
        EXPECT_FLOAT_EQ(button.m_textOffset.x, c.offsetX) << c.name;
    }

    // A second identical SetupText call leaves a text height of 24 rather than 16; the test pins
    // both values.
    ButtonProbe twice(wide, 0.0f, 0.0f, nullptr, 1, 0, 1, 0, 1);
    twice.SetupText("A", 16, Colour::White, _Vector2<float>(0, 0), 1, 0, 0);
    EXPECT_FLOAT_EQ(twice.m_textHeight, 16.0f);
    twice.SetupText("A", 16, Colour::White, _Vector2<float>(0, 0), 1, 0, 0);
    EXPECT_FLOAT_EQ(twice.m_textHeight, 24.0f);

    // The text holds one "<n>" marker and splits at it into "AB" and "CD".
    ButtonProbe broken(wide, 0.0f, 0.0f, nullptr, 1, 0, 1, 0, 1);
    broken.SetupText("AB<n>CD", 8, Colour::White, _Vector2<float>(0, 0), 2, 0, 0);
    ASSERT_NE(broken.GetText(), nullptr);
    // GetLineStrings is read only after the text box's Update.
    broken.GetText()->Update();
    ASSERT_EQ(broken.GetText()->GetLineStrings().size(), 2u);
    EXPECT_EQ(broken.GetText()->GetLineStrings()[0], "AB");
    EXPECT_EQ(broken.GetText()->GetLineStrings()[1], "CD");

    // 200 characters keep their first 127.
    ButtonProbe longText(wide, 0.0f, 0.0f, nullptr, 1, 0, 1, 0, 1);
    // A 200-character text keeps only its first 127 characters.
    longText.SetupText(std::string(200, 'x').c_str(), 8, Colour::White, _Vector2<float>(0, 0), 0, 2000, 0);
    ASSERT_NE(longText.GetText(), nullptr);
    EXPECT_EQ(std::string(longText.GetText()->m_text), std::string(127, 'x'));
}

TEST_F(ButtonTouch, AHighlightedPlainButtonHalvesItsTextColours)
{
    std::unique_ptr<ButtonProbe> button(Make());
    // An unselected button draws its text in the colour given; once selected, red 200 becomes 100
    // and green 100 becomes 50, and alpha stays 255.
    button->SetupText("A", 8, Colour(200, 100, 50, 255), _Vector2<float>(0, 0), 1, 0, 0);
    Ombrel::Simple2DSystem::StartFrame();
    button->Draw(true, _Vector2<float>(1, 1));
    EXPECT_EQ(button->GetText()->m_colours[0].r, 200);
    button->SetSelected(true);
    button->Draw(true, _Vector2<float>(1, 1));
    EXPECT_EQ(button->GetText()->m_colours[0].r, 100);
    EXPECT_EQ(button->GetText()->m_colours[0].g, 50);
    EXPECT_EQ(button->GetText()->m_colours[0].a, 255);
}

// A queued draw goes into a local batch, which is swapped into game_work and swapped back at the
// end.
TEST_F(ButtonTouch, QueuedDrawingGoesOnThePriorityLayerWithTheText)
{
    Batch* saved = game_work.pBatch;
    Batch batch;
    batch.Begin();
    game_work.pBatch = &batch;
    std::unique_ptr<ButtonProbe> button(Make());
    button->SetupText("A", 8, Colour::White, _Vector2<float>(0, 0), 1, 0, 0);
    // Priority 7 puts both the quad and the text on layer 7; layer 18 stays empty.
    button->SetPriority(7);
    button->SetSelected(true);
    // At draw scale (2, 1) the selected quad is 90% of 200 x 40, which is 180 x 36, and the text
    // scale is 0.9 x 2 = 1.8.
    button->Draw(false, _Vector2<float>(2, 1));
    ASSERT_EQ(batch.Quads(7).Size(), 1);
    ASSERT_EQ(batch.Texts(7).Size(), 1);
    EXPECT_EQ(batch.Quads(18).Size(), 0);
    const QuadBatchEntry* quad = *batch.Quads(7).Begin();
    EXPECT_FLOAT_EQ(quad->scale.x, 180.0f);
    EXPECT_FLOAT_EQ(quad->scale.y, 36.0f);
    EXPECT_EQ(quad->colour.r, 128);
    const FontBatchEntry* text = *batch.Texts(7).Begin();
    EXPECT_FLOAT_EQ(text->scale, 1.8f);
    EXPECT_EQ(text->box, button->GetText());
    game_work.pBatch = saved;
}
