// The framed button: its nine pieces' sizes, places and texture ranges, shrinking about the
// centre while pressed with the text colours kept, vertical clipping that cuts the image
// instead of squashing it, SetPos without a texture, and the three-slice variant.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Game/HUD/GameButton.h"
#include "tests/Game/HUD/HUDTestSupport.h"

namespace
{
    // Each test gets its own 130-texel square fake texture, so a 13-texel border covers a tenth of
    // the u and v range, which the corner check reads as u1 = 0.1.
    class FramedButton : public HUDTest::Fixture
    {
    protected:
        void SetUp() override
        {
            HUDTest::Fixture::SetUp();
            // 130 texels: the 13-texel border is a tenth of each side.
            m_texture = Ombrel::Texture2DPtr(new FakeTexture(11, 130, 130, true));
        }

        // Starting a frame first means Sprites() holds only this draw's quads, so repeated calls
        // in one test each count to 9 rather than adding up.
        std::vector<HUDTest::DrawnSprite> DrawFrame(GameButton& button, bool immediate = true)
        {
            Ombrel::Simple2DSystem::StartFrame();
            button.Draw(immediate, _Vector2<float>(1, 1));
            return Sprites();
        }

        Ombrel::Texture2DPtr m_texture;
    };

    // The sprites' extent: left, right, bottom, top.
    struct FrameExtent
    {
        // Opposite extremes let the first sprite set all four edges; with no sprites the extent
        // stays inverted, so right - left comes out negative.
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    };

    FrameExtent ExtentOf(const std::vector<HUDTest::DrawnSprite>& sprites)
    {
        FrameExtent e;
        for (const HUDTest::DrawnSprite& s : sprites)
        {
            // A quad's trans is its centre and its scale may be negative when flipped, so each
            // edge is the centre plus or minus half the absolute scale.
            e.left = std::min(e.left, s.quad.trans.x - std::fabs(s.quad.scale.x) / 2);
            e.right = std::max(e.right, s.quad.trans.x + std::fabs(s.quad.scale.x) / 2);
            e.bottom = std::min(e.bottom, s.quad.trans.y - std::fabs(s.quad.scale.y) / 2);
            e.top = std::max(e.top, s.quad.trans.y + std::fabs(s.quad.scale.y) / 2);
        }
        return e;
    }
}

TEST_F(FramedButton, PiecesFrameAndTouchRectangleOfA200By60Button)
{
    // The last argument is the draw scale; at 1.0 the corners are the texture's 13 texels and the
    // middle is 190 by 50.
    GameButton button(m_texture, 0.0f, 0.0f, nullptr, _Vector2<float>(200, 60), 1.0f);
    EXPECT_NEAR(button.GetMiddleSize().x, 190.0f, 1e-3f);
    EXPECT_NEAR(button.GetMiddleSize().y, 50.0f, 1e-3f);
    EXPECT_NEAR(button.GetTopBottomSize().x, 190.0f, 1e-3f);
    EXPECT_NEAR(button.GetTopBottomSize().y, 13.0f, 1e-3f);
    EXPECT_NEAR(button.GetLeftRightSize().x, 13.0f, 1e-3f);
    EXPECT_NEAR(button.GetLeftRightSize().y, 50.0f, 1e-3f);
    EXPECT_NEAR(button.GetCornerSize().x, 13.0f, 1e-3f);
    EXPECT_NEAR(button.GetCornerSize().y, 13.0f, 1e-3f);
    EXPECT_EQ(button.GetRect()->GetWidth(), 200);
    EXPECT_EQ(button.GetRect()->GetHeight(), 60);

    std::vector<HUDTest::DrawnSprite> sprites = DrawFrame(button);
    ASSERT_EQ(sprites.size(), 9u);
    FrameExtent e = ExtentOf(sprites);
    // 216 = 190 + 2 x 13 and 76 = 50 + 2 x 13, so the drawn frame overhangs the 200 by 60 touch
    // rectangle by 8 on each side.
    EXPECT_NEAR(e.right - e.left, 216.0f, 1e-3f);
    EXPECT_NEAR(e.top - e.bottom, 76.0f, 1e-3f);
    // The top-left corner shows the image's top-left 13 texels (v = 0 is the top row).
    bool corner = false;
    // The top-left corner's centre is at x = -(190 / 2 + 13 / 2) = -101.5 and y = 50 / 2 + 13 / 2
    // = 31.5.
    for (const HUDTest::DrawnSprite& s : sprites)
        if (std::fabs(s.quad.trans.x + 101.5f) < 1e-3f && std::fabs(s.quad.trans.y - 31.5f) < 1e-3f)
        {
            corner = true;
            EXPECT_FLOAT_EQ(s.quad.u0, 0.0f);
            EXPECT_NEAR(s.quad.u1, 0.1f, 1e-6f);
        }
    EXPECT_TRUE(corner);

    // Pressed: every piece at 90%, still centred.
    button.SetSelected(true);
    // Pressed, the width is 216 x 0.9 = 194.4, and right + left = 0 shows the shrink stays about
    // the centre rather than an edge.
    e = ExtentOf(DrawFrame(button));
    EXPECT_NEAR(e.right - e.left, 216.0f * 0.9f, 1e-3f);
    EXPECT_NEAR(e.top - e.bottom, 76.0f * 0.9f, 1e-3f);
    EXPECT_NEAR(e.right + e.left, 0.0f, 1e-3f);
}

TEST_F(FramedButton, APressedFramedButtonKeepsItsTextColours)
{
    GameButton button(m_texture, 0.0f, 0.0f, nullptr, _Vector2<float>(200, 60), 0.5f);
    button.SetupText("GO", 14, Colour(200, 100, 50, 255), _Vector2<float>(0, 0), 1, 0, 0);
    button.SetSelected(true);
    DrawFrame(button);
    // The red channel keeps its value of 200 after a pressed draw, so pressing leaves the text
    // colour unchanged.
    EXPECT_EQ(button.GetText()->m_colours[0].r, 200);
}

TEST_F(FramedButton, ClippingIsVerticalOnlyAndCutsTheImage)
{
    // Each case feeds one quad through the static clipper: its centre, height and v range in, and
    // the expected values out when it survives.
    struct Case
    {
        const char* name;
        float centreY, sizeY, vTop, vBottom;
        bool drawn;
        float wantCentreY, wantSizeY, wantVTop, wantVBottom;
    } const cases[] = {
        // Clip from y -10 to y 10.
        {"inside", 0, 10, 0, 1, true, 0, 10, 0, 1},
        {"wholly above", 30, 10, 0, 1, false, 0, 0, 0, 0},
        {"wholly below", -30, 10, 0, 1, false, 0, 0, 0, 0},
        {"across the top", 10, 20, 0, 1, true, 5, 10, 0.5f, 1},
        {"across the bottom", -10, 20, 0, 1, true, -5, 10, 0, 0.5f},
        {"upside down across the top", 10, -20, 0, 1, true, 5, -10, 0, 0.5f},
        {"both edges", 0, 40, 0, 1, true, 0, 20, 0.25f, 0.75f},
    };
    // With this clip, "across the top" spans y 0 to 20, keeps 0 to 10 (centre 5, height 10) and
    // cuts the upper half, so vTop becomes 0.5; "both edges" spans -20 to 20 and keeps v 0.25 to
    // 0.75.
    const Ombrel::OmbrelRectangleT<float> clip(-50, 10, 50, -10);
    for (const Case& c : cases)
    {
        _Vector2<float> centre(0, c.centreY), size(40, c.sizeY);
        float vTop = c.vTop, vBottom = c.vBottom;
        // Position, size and v values are updated in place; false means the quad lies wholly
        // outside and its outputs are not checked.
        const bool drawn = GameButton::UpdateTextureData(&centre, &size, &vTop, &vBottom, &clip);
        EXPECT_EQ(drawn, c.drawn) << c.name;
        if (!drawn)
            continue;
        EXPECT_NEAR(centre.y, c.wantCentreY, 1e-4f) << c.name;
        EXPECT_NEAR(size.y, c.wantSizeY, 1e-4f) << c.name;
        EXPECT_NEAR(vTop, c.wantVTop, 1e-4f) << c.name;
        EXPECT_NEAR(vBottom, c.wantVBottom, 1e-4f) << c.name;
        // Every case leaves the 40 width alone, so the clip acts only on the vertical axis.
        EXPECT_FLOAT_EQ(size.x, 40.0f) << c.name;
    }

    // A frame wider than the clip keeps its full width; a zero-height clip draws everything.
    GameButton button(m_texture, 0.0f, 0.0f, nullptr, _Vector2<float>(200, 60), 1.0f);
    // The 200-wide clip is narrower than the 216-wide frame, yet the width is kept; its 200 height
    // does not cut the 76-high frame either.
    Ombrel::OmbrelRectangleT<float> narrow(-100, 100, 100, -100);
    button.SetClipRect(&narrow);
    FrameExtent e = ExtentOf(DrawFrame(button));
    EXPECT_NEAR(e.right - e.left, 216.0f, 1e-3f);
    Ombrel::OmbrelRectangleT<float> band(-200, 10, 200, -10);
    button.SetClipRect(&band);
    // Passing null after the band leaves the band in force, as the expected top and bottom of 10
    // and -10 show.
    button.SetClipRect(nullptr);
    e = ExtentOf(DrawFrame(button));
    EXPECT_NEAR(e.top, 10.0f, 1e-3f);
    EXPECT_NEAR(e.bottom, -10.0f, 1e-3f);
    // A zero-height rectangle draws all nine pieces unclipped.
    Ombrel::OmbrelRectangleT<float> none(0, 0, 0, 0);
    button.SetClipRect(&none);
    EXPECT_EQ(DrawFrame(button).size(), 9u);
}

TEST_F(FramedButton, SetPosNeedsNoTextureAndAMissingTextureDisables)
{
    GameButton button(m_texture, 0.0f, 0.0f, nullptr, _Vector2<float>(200, 60), 1.0f);
    // Replacing the touch rectangle with a 1 by 1 one and calling SetPos(0, 0) keeps its right at
    // 1, so SetPos keeps the rectangle's size.
    button.GetRect()->Set(0, 0, 1, 1);
    button.SetPos(0.0f, 0.0f);
    EXPECT_EQ(button.GetRect()->GetRight(), 1);
    button.SetPos(20.0f, 10.0f);
    EXPECT_EQ(button.GetRect()->GetLeft(), 160);
    EXPECT_EQ(button.GetRect()->GetTop(), 120);

    // A null texture leaves the button disabled with a zero scale; SetPos still runs, and Draw
    // emits no sprites.
    GameButton missing(Ombrel::Texture2DPtr(), 0.0f, 0.0f, nullptr, _Vector2<float>(200, 60), 1.0f);
    EXPECT_TRUE(missing.IsDisabled());
    EXPECT_FLOAT_EQ(missing.GetScale().x, 0.0f);
    missing.SetPos(20.0f, 10.0f);
    EXPECT_TRUE(DrawFrame(missing).empty());
}

TEST_F(FramedButton, TheThreeSliceVariantIgnoresTheDrawScale)
{
    // The strip is 64 by 32, so for a 64-high button k = 64 / 32 = 2; the caps come out 64 by 64
    // and the middle 200 - 2 x 64 = 72.
    Ombrel::Texture2DPtr strip(new FakeTexture(12, 64, 32, true));
    ShareButton button(strip, 0.0f, 0.0f, nullptr, _Vector2<float>(200, 64), 1.0f);
    Ombrel::Simple2DSystem::StartFrame();
    button.Draw(true, _Vector2<float>(1, 1));
    std::vector<HUDTest::DrawnSprite> once = Sprites();
    Ombrel::Simple2DSystem::StartFrame();
    button.Draw(true, _Vector2<float>(2, 2));
    std::vector<HUDTest::DrawnSprite> twice = Sprites();
    ASSERT_EQ(once.size(), 3u);
    ASSERT_EQ(twice.size(), 3u);
    // k = 2: caps 64 wide and 64 high, the middle 72 wide.
    FrameExtent e = ExtentOf(once);
    EXPECT_NEAR(e.right - e.left, 200.0f, 1e-3f);
    EXPECT_NEAR(e.top - e.bottom, 64.0f, 1e-3f);
    // Sprites are compared by index, so the three pieces must come out in the same order at draw
    // scales 1 and 2, with the same widths and places.
    for (size_t i = 0; i < once.size(); ++i)
    {
        EXPECT_FLOAT_EQ(once[i].quad.scale.x, twice[i].quad.scale.x);
        EXPECT_FLOAT_EQ(once[i].quad.trans.x, twice[i].quad.trans.x);
    }
}

TEST_F(FramedButton, QueuedFrameGoesOnThePriorityLayer)
{
    // A queued draw (immediate false) goes into game_work.pBatch instead, so the test swaps in its
    // own begun batch and puts the saved pointer back at the end.
    Batch* saved = game_work.pBatch;
    Batch batch;
    batch.Begin();
    game_work.pBatch = &batch;
    GameButton button(m_texture, 0.0f, 0.0f, nullptr, _Vector2<float>(200, 60), 1.0f);
    button.SetPriority(5);
    DrawFrame(button, false);
    // Priority 5 sends all nine quads to layer 5 and none to layer 18.
    EXPECT_EQ(batch.Quads(5).Size(), 9);
    EXPECT_EQ(batch.Quads(18).Size(), 0);
    game_work.pBatch = saved;
}
