// The toggle button: it selects on the touch going down inside (once per finger), never
// while selected, its frame reaches 8 x scale past the touch rectangle, it is bright when
// selected and dimmed (label halved) when not, queues on layer 18 whatever its priority,
// and a toggle without a texture stays inert.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/HUD/ToggleButton.h"
#include "tests/Game/HUD/HUDTestSupport.h"

namespace
{
    int toggleTestCalls = 0;
    // Counts each call and returns false; the counter is reset in SetUp and again before each
    // case.
    bool ToggleTestCallback()
    {
        ++toggleTestCalls;
        return false;
    }

    class Toggle : public HUDTest::Fixture
    {
    protected:
        void SetUp() override
        {
            HUDTest::Fixture::SetUp();
            // 130 texels: the 13-texel border is a tenth of each side.
            m_texture = Ombrel::Texture2DPtr(new FakeTexture(61, 130, 130, true));
            toggleTestCalls = 0;
        }
        // A 222 x 18 toggle at the screen centre, border scale 0.5.
        std::unique_ptr<ToggleButton> Make()
        {
            // The touch rectangle is 222 x 18 centred on (240, 160): left 129, right 351, top 151,
            // bottom 169.
            return std::unique_ptr<ToggleButton>(
                new ToggleButton(m_texture, 0.0f, 0.0f, &ToggleTestCallback, _Vector2<float>(222, 18), 0.5f));
        }
        std::vector<HUDTest::DrawnSprite> DrawnFrame(ToggleButton& toggle, _Vector2<float> scale)
        {
            // Starts a fresh frame, draws at once rather than into the batch, and keeps only the
            // sprites of the toggle's texture, so the label's glyphs are left out.
            Ombrel::Simple2DSystem::StartFrame();
            toggle.Draw(true, scale);
            std::vector<HUDTest::DrawnSprite> frame;
            for (const HUDTest::DrawnSprite& s : Sprites())
                if (s.texture == m_texture.GetPtr())
                    frame.push_back(s);
            return frame;
        }

        Ombrel::Texture2DPtr m_texture;
    };
}

TEST_F(Toggle, TheFrameReachesEightTimesTheScalePastTheTouchRectangle)
{
    std::unique_ptr<ToggleButton> toggle = Make();
    EXPECT_FLOAT_EQ(toggle->GetMiddleSize().x, 217.0f);
    EXPECT_FLOAT_EQ(toggle->GetMiddleSize().y, 13.0f);
    // The corner is the 13-texel border times the 0.5 border scale, 6.5.
    EXPECT_FLOAT_EQ(toggle->GetCornerSize().x, 6.5f);
    EXPECT_FLOAT_EQ(toggle->GetScale().x, 222.0f);
    const GameRect& r = *toggle->GetRect();
    EXPECT_EQ(r.GetLeft(), 129);
    EXPECT_EQ(r.GetRight(), 351);
    EXPECT_EQ(r.GetTop(), 151);
    EXPECT_EQ(r.GetBottom(), 169);

    struct Case
    {
        _Vector2<float> scale;
        float width, height;
    } const cases[] = {{_Vector2<float>(1, 1), 230.0f, 26.0f}, {_Vector2<float>(0.5f, 0.5f), 115.0f, 13.0f}};
    // At scale 1 the frame spans 222 + 8 by 18 + 8, that is 230 by 26; at 0.5 both halve to 115 by
    // 13, the margin of 8 scaling with them.
    for (const Case& c : cases)
    {
        const std::vector<HUDTest::DrawnSprite> frame = DrawnFrame(*toggle, c.scale);
        ASSERT_EQ(frame.size(), 9u);
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
        for (const HUDTest::DrawnSprite& s : frame)
        {
            left = std::min(left, s.quad.trans.x - s.quad.scale.x / 2);
            right = std::max(right, s.quad.trans.x + s.quad.scale.x / 2);
            bottom = std::min(bottom, s.quad.trans.y - s.quad.scale.y / 2);
            top = std::max(top, s.quad.trans.y + s.quad.scale.y / 2);
        }
        EXPECT_NEAR(right - left, c.width, 1e-3f) << c.scale.x;
        EXPECT_NEAR(top - bottom, c.height, 1e-3f) << c.scale.x;
        // Left and right edges summing to zero means the frame is centred on x 0.
        EXPECT_NEAR(left + right, 0.0f, 1e-3f) << c.scale.x;
    }
    EXPECT_EQ(toggle->GetRect()->GetLeft(), 129) << "the draw scale leaves the touch rectangle";
}

TEST_F(Toggle, ATouchGoingDownInsideSelectsAtOnceAndCallsBackPerFinger)
{
    struct Case
    {
        const char* what;
        int fingers;
        float x, y;
        int calls;
    } const cases[] = {
        {"one finger inside", 1, 240, 160, 1},
        {"on the edge", 1, 129, 151, 1},
        {"two fingers inside", 2, 240, 160, 2},
        {"outside", 1, 240, 175, 0},
    };
    // The edge point (129, 151) is the rectangle's corner and counts as inside; y 175 lies below
    // its bottom of 169. Each extra finger is held one pixel further right, still inside, and each
    // one calls back.
    for (const Case& c : cases)
    {
        std::unique_ptr<ToggleButton> toggle = Make();
        toggleTestCalls = 0;
        for (int f = 0; f < c.fingers; ++f)
            Hold(f, c.x + f, c.y);
        Step();
        toggle->Update();
        EXPECT_EQ(toggleTestCalls, c.calls) << c.what;
        EXPECT_EQ(toggle->IsSelected(), c.calls > 0) << c.what;
        // The fingers are lifted and settled so the next case starts with no touch down.
        for (int f = 0; f < c.fingers; ++f)
            Lift(f);
        Settle();
    }
}

TEST_F(Toggle, NeitherASlideOntoItNorATouchWhileSelectedCallsBack)
{
    std::unique_ptr<ToggleButton> toggle = Make();
    Hold(0, 240, 200);
    Step();
    toggle->Update();
    // The finger went down outside at y 200 and moves inside without lifting; only a touch going
    // down inside selects, so three frames of it call nothing.
    Hold(0, 240, 160);
    for (int i = 0; i < 3; ++i)
    {
        Step();
        toggle->Update();
    }
    EXPECT_EQ(toggleTestCalls, 0);
    EXPECT_FALSE(toggle->IsSelected());
    Lift(0);
    Settle();

    // Once the toggle is selected, a fresh press inside neither calls back nor deselects it.
    toggle->SetSelected(true);
    Hold(0, 240, 160);
    Step();
    toggle->Update();
    EXPECT_EQ(toggleTestCalls, 0);
    EXPECT_TRUE(toggle->IsSelected());
}

TEST_F(Toggle, SelectedIsBrightAndNotSelectedDimsFrameAndHalvesTheLabel)
{
    std::unique_ptr<ToggleButton> toggle = Make();
    toggle->SetupText("Page", 10, Colour::White, _Vector2<float>(0, 0), 1, 0, 1, Colour::Black);
    EXPECT_EQ(toggle->GetText()->GetWidth(), 218);
    std::vector<HUDTest::DrawnSprite> frame = DrawnFrame(*toggle, _Vector2<float>(1, 1));
    ASSERT_FALSE(frame.empty());
    // Not selected, the frame is drawn at 128 and the label's white 255 halves to 127 in each
    // channel, while alpha stays 255.
    EXPECT_EQ(frame[0].quad.r, 128);
    EXPECT_EQ(frame[0].quad.g, 128);
    EXPECT_EQ(toggle->GetText()->m_colours[0].r, 127);
    EXPECT_EQ(toggle->GetText()->m_colours[1].g, 127);
    EXPECT_EQ(toggle->GetText()->m_colours[2].b, 127);
    EXPECT_EQ(toggle->GetText()->m_colours[0].a, 255);
    toggle->SetSelected(true);
    frame = DrawnFrame(*toggle, _Vector2<float>(1, 1));
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(frame[0].quad.r, 255);
    EXPECT_FLOAT_EQ(frame[0].quad.scale.x, 217.0f) << "the pieces never shrink";
    EXPECT_EQ(toggle->GetText()->m_colours[0].r, 255);
}

TEST_F(Toggle, QueuedDrawingAlwaysGoesOnLayerEighteen)
{
    // The game's batch is swapped for a local one and restored at the end; EXPECT rather than
    // ASSERT lets the restore run even when a check fails.
    Batch* saved = game_work.pBatch;
    Batch batch;
    batch.Begin();
    game_work.pBatch = &batch;
    std::unique_ptr<ToggleButton> toggle = Make();
    toggle->SetupText("Sort", 10, Colour::White, _Vector2<float>(0, 0), 1, 0, 0, Colour::Black);
    toggle->SetPriority(5);
    toggle->Draw(false, _Vector2<float>(1, 1));
    // Priority 5 is ignored: all nine frame quads and the label go to layer 18, and none go to
    // layer 5.
    EXPECT_EQ(batch.Quads(18).Size(), 9);
    EXPECT_EQ(batch.Texts(18).Size(), 1);
    EXPECT_EQ(batch.Quads(5).Size(), 0);
    game_work.pBatch = saved;
}

TEST_F(Toggle, AToggleWithoutATextureIsInertAndDrawsNothing)
{
    // With a null texture the toggle is disabled, so a press inside calls nothing and drawing adds
    // no sprite.
    ToggleButton toggle(Ombrel::Texture2DPtr(), 0.0f, 0.0f, &ToggleTestCallback, _Vector2<float>(222, 18), 0.5f);
    Hold(0, 240, 160);
    Step();
    toggle.Update();
    EXPECT_EQ(toggleTestCalls, 0);
    EXPECT_TRUE(toggle.IsDisabled());
    Ombrel::Simple2DSystem::StartFrame();
    toggle.Draw(true, _Vector2<float>(1, 1));
    EXPECT_TRUE(Sprites().empty());
}

TEST_F(Toggle, SetPosToTheSamePlaceChangesNothingAndElsewhereMovesTheRectangle)
{
    std::unique_ptr<ToggleButton> toggle = Make();
    toggle->SetPos(0.0f, 0.0f);
    EXPECT_EQ(toggle->GetRect()->GetLeft(), 129);
    toggle->SetPos(10.0f, 20.0f);
    // SetPos moves the rectangle by the offset, with y pointing up: left 129 + 10 = 139, top 151 -
    // 20 = 131; the piece sizes stay unchanged.
    EXPECT_EQ(toggle->GetRect()->GetLeft(), 139);
    EXPECT_EQ(toggle->GetRect()->GetTop(), 131);
    EXPECT_FLOAT_EQ(toggle->GetMiddleSize().x, 217.0f);
}
