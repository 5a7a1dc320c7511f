// The news banner: its slides, momentum and spring, dragging, the close decisions, the
// link button's press, the scroll bar's fade, clipping, and what a draw sends to GL
// (recorded, not drawn).

#include "tests/Support/GLRecorder.inl"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Source/Display/DisplayManager.h"
#include "Source/Display/GlClientStates.h"
#include "Source/Display/MatrixManager.h"
#include "Source/Network/NewsRenderer.h"
#include "tests/Source/Network/NewsTestSupport.h"

using namespace Ombrel;

namespace
{

// Reaches the protected steps.
class NewsRendererTestAccess : public OpenFeintNewsRenderer
{
public:
    using OpenFeintNewsRenderer::GetButtonInfo;
    using OpenFeintNewsRenderer::UpdateCoords;
};

// Three texture names, distinct from each other and from the 90 the draw test matches for text, so
// DrawsWithTexture can tell the panel, scroll bar and button draws apart.
const GLuint NEWS_RENDERER_TEST_PANEL = 11;
const GLuint NEWS_RENDERER_TEST_BAR = 12;
const GLuint NEWS_RENDERER_TEST_BUTTON = 13;

// Each test gets a fresh font and renderer. SetUp clears the client states, the recorded GL calls
// and the matrix stacks, so what a test inspects comes only from its own calls.
class NewsRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DisplayManager::GetInstance();
        g_clientState.Reset();
        GLRecorder::Reset();
        MatrixManager::GetInstance().ResetAllStacks();
        // A fatal failure in SetUp skips the test body, so no test runs without the test font.
        ASSERT_TRUE(font.loaded);
    }

    // A banner at rest with a 400 x 100 panel.
    void StartResting(const char* text = nullptr)
    {
        // The 400 x 100 panel rests at y -55 after sliding up from -155. Each Update of 0.1 moves
        // it up to 40, so sliding in takes three updates.
        renderer.StartNewsRender(MakeNewsTestTexture(NEWS_RENDERER_TEST_PANEL, 400, 100), &font.font);
        if (text)
            renderer.SetNewsString(text);
        // The loop waits only for the state to leave NEWS_RENDERER_STATE_IN. It would never end if
        // sliding in never finished.
        while (renderer.GetState() == NEWS_RENDERER_STATE_IN)
            renderer.Update(0.1f);
    }

    // Only a corner of the screen closes: touches in the text window drag.
    void NarrowCloseButton() { renderer.GetRenderInfo()->m_closeButtonArea = OmbrelRectangle(230, 160, 240, 150); }

    // A long text (40 lines of 16), measured by a first draw.
    void StartMeasuredLongText()
    {
        // Forty lines of 16 give about 640 of text, far taller than the 85-high window, so a drag
        // of 300 leaves room at both ends.
        std::string text;
        for (int i = 0; i < 40; ++i)
            text += "line\n";
        StartResting(text.c_str());
        // The text height stays -1 until a draw measures it, so scrolling tests draw once before
        // touching.
        renderer.Draw();
        ASSERT_GT(renderer.GetHeightOfText(), 600.0f);
    }

    // Drags from (0, -60) by dy, ends the drag where it is.
    void Drag(dec32 dy)
    {
        // y -60 lies in the text window. With NarrowCloseButton, ending this touch counts as a
        // drag and does not close the banner.
        renderer.ModalTouchDown(0.0f, -60.0f);
        renderer.ModalTouchDown(0.0f, -60.0f + dy);
        renderer.ModalTouchEnded(0.0f, -60.0f + dy);
    }

    // Only glDrawArrays calls whose bound texture at the time matches are kept, in recorded order.
    std::vector<GLRecorder::Call> DrawsWithTexture(GLuint texture)
    {
        std::vector<GLRecorder::Call> draws;
        for (const GLRecorder::Call& call : GLRecorder::CallsNamed("glDrawArrays"))
            if (call.boundTexture == texture)
                draws.push_back(call);
        return draws;
    }

    NewsTestFont font;
    NewsRendererTestAccess renderer;
};

TEST_F(NewsRendererTest, SlidesInFromOneTextureHeightBelow)
{
    renderer.StartNewsRender(MakeNewsTestTexture(NEWS_RENDERER_TEST_PANEL, 400, 100), &font.font);
    EXPECT_EQ(renderer.GetState(), NEWS_RENDERER_STATE_IN);
    EXPECT_EQ(renderer.GetPosition(), Vector3(0.0f, -155.0f, 0.0f));
    // The third step is cut short at the resting -55, which is the start, -155, plus the panel's
    // height of 100.
    const float expected[] = {-115.0f, -75.0f, -55.0f};
    for (float y : expected)
    {
        EXPECT_TRUE(renderer.Update(0.1f));
        EXPECT_NEAR(renderer.GetPosition().y, y, 1e-4f);
        EXPECT_EQ(renderer.GetPosition().x, 0.0f);
    }
    EXPECT_EQ(renderer.GetState(), NEWS_RENDERER_STATE_IDLE);
}

TEST_F(NewsRendererTest, ATapSlidesItOutAndItsEndReleasesTheTextures)
{
    StartResting();
    OpenFeintNewsRenderInfo* info = renderer.GetRenderInfo();
    info->m_sideBarTexture = MakeNewsTestTexture(NEWS_RENDERER_TEST_BAR, 32, 32);
    info->m_newsButtonTexture = MakeNewsTestTexture(NEWS_RENDERER_TEST_BUTTON, 64, 64);
    // (100, 100) lies in the default close area, which covers the whole screen, so a tap there
    // starts sliding out.
    renderer.ModalTouchDown(100.0f, 100.0f);
    renderer.ModalTouchEnded(100.0f, 100.0f);
    EXPECT_EQ(renderer.GetState(), NEWS_RENDERER_STATE_OUT);
    // Sliding out takes three updates. The textures stay held until the last one.
    EXPECT_TRUE(renderer.Update(0.1f));
    EXPECT_TRUE(renderer.Update(0.1f));
    EXPECT_TRUE(info->m_texture);
    // The update that reaches -155 returns false and releases the panel, side bar and button
    // textures and the font.
    EXPECT_FALSE(renderer.Update(0.1f));
    EXPECT_EQ(renderer.GetPosition(), Vector3(0.0f, -155.0f, 0.0f));
    EXPECT_FALSE(info->m_texture);
    EXPECT_FALSE(info->m_sideBarTexture);
    EXPECT_FALSE(info->m_newsButtonTexture);
    EXPECT_EQ(info->m_font, nullptr);
    // Once the banner is gone, later updates keep returning false.
    EXPECT_FALSE(renderer.Update(0.1f));
    // Nothing left to draw with.
    GLRecorder::ClearCalls();
    renderer.Draw();
    EXPECT_EQ(GLRecorder::Count("glDrawArrays"), 0u);
}

TEST_F(NewsRendererTest, MomentumDecaysOncePerUpdate)
{
    struct Case
    {
        dec32 speed;
        int moves;
        dec32 distance;
    };
    // The numbers fit a speed kept at 0.8 of itself each update until it falls below about a
    // quarter. From 10: 10, 8, 6.4 … 0.28 is 17 moves, totalling 50 × (1 − 0.8^17) ≈ 48.87. A
    // speed of 0.3 moves once, and its next step, 0.24, is too small.
    const Case cases[] = {{0.3f, 1, 0.3f}, {10.0f, 17, 48.87f}, {-10.0f, 17, -48.87f}};
    for (const Case& c : cases)
    {
        NarrowCloseButton();
        StartMeasuredLongText();
        // Start in the middle of the text so neither end is reached.
        Drag(300.0f);
        // Ten reports without motion, more than the 8 that keep a speed, zero it, so the fling
        // below starts from rest.
        for (int i = 0; i < 10; ++i)
            renderer.ModalTouchDown(0.0f, -60.0f);
        renderer.ModalTouchEnded(0.0f, -60.0f);
        ASSERT_EQ(renderer.GetScrollVelocity(), 0.0f);
        renderer.ModalTouchDown(0.0f, -60.0f);
        renderer.ModalTouchDown(0.0f, -60.0f + c.speed);
        renderer.ModalTouchEnded(0.0f, -60.0f + c.speed);
        // Both speeds are under the 21.25 limit, so the fling keeps its full speed.
        ASSERT_NEAR(renderer.GetScrollVelocity(), c.speed, 1e-3f);
        const dec32 start = renderer.GetTextOffset().y;
        int moves = 0;
        for (int i = 0; i < 40; ++i)
        {
            const dec32 before = renderer.GetTextOffset().y;
            // The decay ignores the frame time.
            EXPECT_TRUE(renderer.Update(i % 2 ? 1.0f : 0.001f));
            if (renderer.GetTextOffset().y != before)
                ++moves;
        }
        EXPECT_EQ(moves, c.moves) << c.speed;
        EXPECT_NEAR(renderer.GetTextOffset().y - start, c.distance, 0.01f) << c.speed;
    }
}

TEST_F(NewsRendererTest, SpringsBackPastAnEnd)
{
    struct Case
    {
        dec32 drag;
        dec32 held;
        dec32 afterOneUpdate;
    };
    // Past the top the text follows half the finger.
    const Case cases[] = {{-3.0f, -1.5f, 0.0f}, {-20.0f, -10.0f, -9.0f}};
    // Each case starts over, slides in and measures the text again.
    for (const Case& c : cases)
    {
        NarrowCloseButton();
        StartMeasuredLongText();
        // Dragging from the top edge pulls the text above its start. The offset goes negative and
        // follows only half the finger.
        renderer.ModalTouchDown(0.0f, -60.0f);
        renderer.ModalTouchDown(0.0f, -60.0f + c.drag);
        EXPECT_FLOAT_EQ(renderer.GetTextOffset().y, c.held);
        // Held still for more than 8 reports: no momentum.
        for (int i = 0; i < 9; ++i)
            renderer.ModalTouchDown(0.0f, -60.0f + c.drag);
        EXPECT_EQ(renderer.GetScrollVelocity(), 0.0f);
        EXPECT_FLOAT_EQ(renderer.GetTextOffset().y, c.held);
        renderer.ModalTouchEnded(0.0f, -60.0f + c.drag);
        EXPECT_EQ(renderer.GetState(), NEWS_RENDERER_STATE_IDLE);
        // From -10 one update springs back to -9, but -1.5 goes straight to 0.
        renderer.Update(0.016f);
        EXPECT_FLOAT_EQ(renderer.GetTextOffset().y, c.afterOneUpdate) << c.drag;
    }
}

TEST_F(NewsRendererTest, DragSpeedIsLimitedAndDropsWhenHeldStill)
{
    NarrowCloseButton();
    StartMeasuredLongText();
    renderer.ModalTouchDown(0.0f, -60.0f);
    EXPECT_EQ(renderer.GetState(), NEWS_RENDERER_STATE_SCROLL);
    // A move of 30 gives an offset of 30, but the speed is capped at 21.25, a quarter of the
    // window's 85.
    renderer.ModalTouchDown(0.0f, -30.0f);
    // A quarter of the 85-high window.
    EXPECT_FLOAT_EQ(renderer.GetScrollVelocity(), 21.25f);
    EXPECT_FLOAT_EQ(renderer.GetTextOffset().y, 30.0f);
    // Eight still reports keep the speed. It drops to 0 only on the ninth.
    for (int i = 0; i < 8; ++i)
        renderer.ModalTouchDown(0.0f, -30.0f);
    EXPECT_FLOAT_EQ(renderer.GetScrollVelocity(), 21.25f);
    renderer.ModalTouchDown(0.0f, -30.0f);
    EXPECT_EQ(renderer.GetScrollVelocity(), 0.0f);
    // Updates change nothing while the text is held.
    renderer.Update(0.1f);
    EXPECT_FLOAT_EQ(renderer.GetTextOffset().y, 30.0f);
    // The end of a drag never closes the banner.
    renderer.ModalTouchEnded(0.0f, -30.0f);
    EXPECT_EQ(renderer.GetState(), NEWS_RENDERER_STATE_IDLE);
}

TEST_F(NewsRendererTest, TouchEndsCloseByWhereTheTouchWasLastDown)
{
    struct Case
    {
        bool narrow;
        Vector2 down;
        Vector2 up;
        NewsRendererState after;
    };
    // The decision comes from the point last touched down. The second case ends in the panel yet
    // closes. The fifth ends outside the panel at (0, 100) yet stays open.
    const Case cases[] = {
        // The default close area is the whole screen.
        {false, Vector2(0.0f, -60.0f), Vector2(0.0f, -60.0f), NEWS_RENDERER_STATE_OUT},
        {false, Vector2(-230.0f, 150.0f), Vector2(0.0f, -60.0f), NEWS_RENDERER_STATE_OUT},
        // Narrowed: the corner closes, outside the panel closes, the panel itself does not.
        {true, Vector2(235.0f, 155.0f), Vector2(0.0f, -60.0f), NEWS_RENDERER_STATE_OUT},
        {true, Vector2(0.0f, 100.0f), Vector2(0.0f, 100.0f), NEWS_RENDERER_STATE_OUT},
        {true, Vector2(0.0f, -10.0f), Vector2(0.0f, 100.0f), NEWS_RENDERER_STATE_IDLE},
        {true, Vector2(0.0f, -60.0f), Vector2(0.0f, 100.0f), NEWS_RENDERER_STATE_IDLE},
    };
    for (const Case& c : cases)
    {
        StartResting();
        if (c.narrow)
            NarrowCloseButton();
        renderer.ModalTouchDown(c.down.x, c.down.y);
        renderer.ModalTouchEnded(c.up.x, c.up.y);
        EXPECT_EQ(renderer.GetState(), c.after) << c.down.x << "," << c.down.y;
        // The close area lives in the render info and is not reset between cases, so the
        // whole-screen area is put back by hand.
        renderer.GetRenderInfo()->m_closeButtonArea = OmbrelRectangle(-240, 160, 240, -160);
    }
}

TEST_F(NewsRendererTest, LinkButtonIsPressedOnlyWithoutDragging)
{
    NarrowCloseButton();
    std::string text = "Hello [url=abc]Open[/url] bye";
    // Twenty more lines make the text taller than the window, so it can be dragged without
    // reaching an end.
    for (int i = 0; i < 20; ++i)
        text += "\nmore";
    StartResting(text.c_str());
    renderer.Draw();
    Vector2 trans, scale;
    // The button is placed at the draw. Its height of 40 is one line of "Hello " (16) plus 24. Its
    // width of 80 is 20 per character of "Open".
    renderer.GetButtonInfo(&trans, &scale);
    // Centred in the window, the button height below the text's origin.
    EXPECT_FLOAT_EQ(trans.x, 0.0f);
    EXPECT_FLOAT_EQ(trans.y, -55.0f + 43.0f - 40.0f);
    EXPECT_FLOAT_EQ(scale.x, 80.0f);
    EXPECT_FLOAT_EQ(scale.y, 32.0f);

    // A touch at the button's centre presses it.
    renderer.ModalTouchDown(trans.x, trans.y);
    EXPECT_TRUE(renderer.IsButtonDown());
    // Wider than the body by 16 on each side.
    renderer.ModalTouchDown(trans.x + 55.0f, trans.y);
    EXPECT_TRUE(renderer.IsButtonDown());
    // The half width is 40, and with the 16 margin the edge is at 56. At 57 the button lets go
    // even though the finger is still down.
    renderer.ModalTouchDown(trans.x + 57.0f, trans.y);
    EXPECT_FALSE(renderer.IsButtonDown());
    // With the narrowed close area, and the button released, ending this touch neither closes nor
    // opens the link.
    renderer.ModalTouchEnded(trans.x, trans.y);

    // The button scrolls with the text under the finger; more than 16 dragged releases it.
    renderer.ModalTouchDown(trans.x, trans.y);
    // At +20 the button still shows down. It lets go from the next report on.
    renderer.ModalTouchDown(trans.x, trans.y + 10.0f);
    EXPECT_TRUE(renderer.IsButtonDown());
    renderer.ModalTouchDown(trans.x, trans.y + 20.0f);
    EXPECT_TRUE(renderer.IsButtonDown());
    for (int i = 0; i < 9; ++i)
    {
        renderer.ModalTouchDown(trans.x, trans.y + 20.0f);
        EXPECT_FALSE(renderer.IsButtonDown());
    }
    renderer.ModalTouchEnded(trans.x, trans.y + 20.0f);
    EXPECT_EQ(renderer.GetState(), NEWS_RENDERER_STATE_IDLE);

    // With the default close area a tap on the button opens the link and closes.
    renderer.GetRenderInfo()->m_closeButtonArea = OmbrelRectangle(-240, 160, 240, -160);
    // The drag moved the text, and the button with it, so its place is read again before tapping
    // it.
    renderer.GetButtonInfo(&trans, &scale);
    renderer.ModalTouchDown(trans.x, trans.y);
    EXPECT_TRUE(renderer.IsButtonDown());
    // Releasing on a pressed button clears the press and starts sliding out.
    renderer.ModalTouchEnded(trans.x, trans.y);
    EXPECT_FALSE(renderer.IsButtonDown());
    EXPECT_EQ(renderer.GetState(), NEWS_RENDERER_STATE_OUT);
}

TEST_F(NewsRendererTest, ScrollBarFadesOverEightDraws)
{
    renderer.GetRenderInfo()->m_sideBarTexture = MakeNewsTestTexture(NEWS_RENDERER_TEST_BAR, 32, 32);
    NarrowCloseButton();
    StartMeasuredLongText();
    renderer.ModalTouchDown(0.0f, -60.0f);
    renderer.ModalTouchDown(0.0f, -40.0f);
    // While dragging, each draw raises the bar's alpha by 32. The eighth would reach 256 and is
    // capped at 255.
    for (int i = 1; i <= 8; ++i)
    {
        renderer.Draw();
        EXPECT_EQ(renderer.GetSidebarAlpha(), i == 8 ? 255 : i * 32) << i;
    }
    GLRecorder::ClearCalls();
    renderer.Draw();
    // At full alpha the bar is drawn as three quads: the body and two caps.
    EXPECT_EQ(DrawsWithTexture(NEWS_RENDERER_TEST_BAR).size(), 3u);
    // The still reports zero the speed, so ending the touch leaves nothing to scroll.
    for (int i = 0; i < 20; ++i)
        renderer.ModalTouchDown(0.0f, -40.0f);
    renderer.ModalTouchEnded(0.0f, -40.0f);
    // Once released, eight update and draw pairs bring the alpha back to 0. At 0 no bar quad is
    // drawn.
    for (int i = 1; i <= 8; ++i)
    {
        renderer.Update(0.016f);
        renderer.Draw();
    }
    EXPECT_EQ(renderer.GetSidebarAlpha(), 0);
    GLRecorder::ClearCalls();
    renderer.Draw();
    EXPECT_EQ(DrawsWithTexture(NEWS_RENDERER_TEST_BAR).size(), 0u);
}

TEST_F(NewsRendererTest, ScrollBarSitsBesideTheWindowAndShowsTheVisibleShare)
{
    // Each quad's world matrix: size on the diagonal, centre in the translation row.
    struct Placed
    {
        float x, y, w, h;
        std::vector<float> uv;
    };
    auto barQuads = [&] {
        std::vector<Placed> quads;
        std::vector<float> world(16, 0.0f);
        for (const GLRecorder::Call& call : GLRecorder::Calls())
        {
            // The last glMultMatrixf is taken as the world matrix of the next draw. In its
            // column-major layout, 0 and 5 hold the scales and 12 and 13 the translation.
            if (call.name == "glMultMatrixf")
                world = call.Floats();
            else if (call.name == "glDrawArrays" && call.boundTexture == NEWS_RENDERER_TEST_BAR)
                quads.push_back({world[12], world[13], world[0], world[5], call.texCoords.values});
        }
        return quads;
    };
    struct Case
    {
        dec32 drag;
        float bodyY, bodyLength;
    };
    // 11 lines of 16 (176) in the 85-high window from y -23 to -108, 91 of travel.
    const Case cases[] = {
        // Offset 20: the bar is 85 x 85/176 - 12 long, 0.22 of the way down its travel.
        {20.0f, -53.18465f, 29.05114f},
        // Dragged 10 past the top: shorter by 1 + 4 x 10/91, resting at the top.
        {-20.0f, -37.25825f, 16.51659f},
    };
    // Tracing offset 20: the whole bar is 85 × 85/176 ≈ 41.05 long, leaving 43.95 of room. 20/91
    // of that is 9.66 below the top place, whose centre is -23 − 20.53. That gives -53.18.
    for (const Case& c : cases)
    {
        renderer.GetRenderInfo()->m_sideBarTexture = MakeNewsTestTexture(NEWS_RENDERER_TEST_BAR, 32, 32);
        NarrowCloseButton();
        // Short words: the font's wrapping looks across line feeds for the end of a word.
        std::string text = "a b";
        for (int i = 0; i < 10; ++i)
            text += "\na b";
        StartResting(text.c_str());
        renderer.Draw();
        // Eleven lines of 16 make 176.
        ASSERT_FLOAT_EQ(renderer.GetHeightOfText(), 176.0f);
        renderer.ModalTouchDown(0.0f, -60.0f);
        renderer.ModalTouchDown(0.0f, -60.0f + c.drag);
        GLRecorder::ClearCalls();
        renderer.Draw();
        const std::vector<Placed> quads = barQuads();
        ASSERT_EQ(quads.size(), 3u) << c.drag;
        // The bar texture is 32 texels high, and every quad samples its left half. The body takes
        // rows 6 to 7, the top cap rows 0 to 6 and the bottom cap rows 25 to 32.
        const float t = 1.0f / 32.0f;
        const float capOffset = c.bodyLength / 2.0f + 3.0f;
        const Placed expected[] = {
            {183.0f, c.bodyY, 6.0f, c.bodyLength, {0, 6 * t, 0, 7 * t, 0.5f, 6 * t, 0.5f, 7 * t}},
            {183.0f, c.bodyY + capOffset, 6.0f, 6.0f, {0, 0, 0, 6 * t, 0.5f, 0, 0.5f, 6 * t}},
            {183.0f, c.bodyY - capOffset, 6.0f, 6.0f, {0, 25 * t, 0, 1, 0.5f, 25 * t, 0.5f, 1}},
        };
        for (int q = 0; q < 3; ++q)
        {
            EXPECT_NEAR(quads[q].x, expected[q].x, 1e-3f) << c.drag << " quad " << q;
            EXPECT_NEAR(quads[q].y, expected[q].y, 1e-3f) << c.drag << " quad " << q;
            EXPECT_NEAR(quads[q].w, expected[q].w, 1e-3f) << c.drag << " quad " << q;
            EXPECT_NEAR(quads[q].h, expected[q].h, 1e-3f) << c.drag << " quad " << q;
            EXPECT_EQ(quads[q].uv, expected[q].uv) << c.drag << " quad " << q;
        }
        // Each case's drag is ended so the next case starts without a touch down.
        renderer.ModalTouchEnded(0.0f, -60.0f + c.drag);
    }
}

TEST_F(NewsRendererTest, ClippingCutsTheQuadAndItsTextureRange)
{
    // The clip box spans x -100 to 100 and y 50 to -50, with the top given before the bottom.
    OmbrelRectangleDec clip(-100.0f, 50.0f, 100.0f, -50.0f);
    struct Case
    {
        Vector2 trans;
        dec32 v0, v1;
        bool visible;
        Vector2 clippedTrans;
        dec32 height, clippedV0, clippedV1;
    };
    // A 32-high quad centred on the top edge keeps its lower half. That is 16 high, centred 8
    // lower at 42, and v moves up from 0 to 0.25. On the bottom edge it keeps the upper half, and
    // v1 shrinks to 0.75. Quads wholly outside return false and keep their values.
    const Case cases[] = {
        {Vector2(0.0f, 50.0f), 0.0f, 0.5f, true, Vector2(0.0f, 42.0f), 16.0f, 0.25f, 0.5f},
        {Vector2(0.0f, -50.0f), 0.5f, 1.0f, true, Vector2(0.0f, -42.0f), 16.0f, 0.5f, 0.75f},
        {Vector2(0.0f, 0.0f), 0.0f, 0.5f, true, Vector2(0.0f, 0.0f), 32.0f, 0.0f, 0.5f},
        {Vector2(0.0f, 100.0f), 0.0f, 0.5f, false, Vector2(0.0f, 100.0f), 32.0f, 0.0f, 0.5f},
        {Vector2(300.0f, 0.0f), 0.0f, 0.5f, false, Vector2(300.0f, 0.0f), 32.0f, 0.0f, 0.5f},
    };
    for (const Case& c : cases)
    {
        Vector2 trans = c.trans, scale(40.0f, 32.0f);
        dec32 v0 = c.v0, v1 = c.v1;
        EXPECT_EQ(renderer.UpdateCoords(&trans, &scale, &v0, &v1, &clip), c.visible);
        EXPECT_FLOAT_EQ(trans.y, c.clippedTrans.y);
        EXPECT_FLOAT_EQ(scale.y, c.height);
        EXPECT_FLOAT_EQ(scale.x, 40.0f);
        EXPECT_FLOAT_EQ(v0, c.clippedV0);
        EXPECT_FLOAT_EQ(v1, c.clippedV1);
    }
    // Without a clip box nothing is cut, so even y 500 counts as visible.
    Vector2 trans(0.0f, 500.0f), scale(4.0f, 4.0f);
    dec32 v0 = 0.0f, v1 = 1.0f;
    EXPECT_TRUE(renderer.UpdateCoords(&trans, &scale, &v0, &v1, nullptr));
}

TEST_F(NewsRendererTest, DrawPlacesThePanelTextAndButtonAndRestoresTheCamera)
{
    renderer.GetRenderInfo()->m_newsButtonTexture = MakeNewsTestTexture(NEWS_RENDERER_TEST_BUTTON, 64, 64);
    StartResting("Hello [url=abc]Open[/url] bye");
    MatrixManager& matrices = MatrixManager::GetInstance();
    const Matrix44f projection = matrices.GetMatrix(MatrixManager::MATRIXSTACK_PROJECTION);
    const Matrix44f view = matrices.GetMatrix(MatrixManager::MATRIXSTACK_VIEW);
    // Before the first draw the text height is -1.
    EXPECT_EQ(renderer.GetHeightOfText(), -1.0f);
    GLRecorder::ClearCalls();
    renderer.Draw();
    // The text height is measured at the first draw: six lines of 16.
    EXPECT_FLOAT_EQ(renderer.GetHeightOfText(), 5 * 16.0f);

    const std::vector<GLRecorder::Call> panel = DrawsWithTexture(NEWS_RENDERER_TEST_PANEL);
    ASSERT_EQ(panel.size(), 1u);
    // The panel samples its whole texture.
    EXPECT_EQ(panel[0].texCoords.values, (std::vector<float>{0, 0, 0, 1, 1, 0, 1, 1}));
    // Body and two caps in the released look.
    const std::vector<GLRecorder::Call> button = DrawsWithTexture(NEWS_RENDERER_TEST_BUTTON);
    ASSERT_EQ(button.size(), 3u);
    // The body samples u 0.5 to 1 in rows 0 to 0.5.
    EXPECT_EQ(button[0].texCoords.values, (std::vector<float>{0.5f, 0, 0.5f, 0.5f, 1, 0, 1, 0.5f}));
    // The last cap samples the same texel column mirrored, with u running from 0.5 down to 0.
    EXPECT_EQ(button[2].texCoords.values, (std::vector<float>{0.5f, 0, 0.5f, 0.5f, 0, 0, 0, 0.5f}));
    // The text and the label with its shadow are drawn from the font's page.
    EXPECT_GE(DrawsWithTexture(90).size(), 3u);

    // The projection and view matrices are compared byte for byte with those before the draw, so
    // the draw must leave both stacks as it found them.
    EXPECT_EQ(std::memcmp(&matrices.GetMatrix(MatrixManager::MATRIXSTACK_PROJECTION), &projection, sizeof projection), 0);
    EXPECT_EQ(std::memcmp(&matrices.GetMatrix(MatrixManager::MATRIXSTACK_VIEW), &view, sizeof view), 0);

    // Scrolled out of the window the button's body is not drawn.
    NarrowCloseButton();
    // A drag of 100 moves the text, and the button with it, above the window, so the clipping
    // drops the button's quads.
    renderer.ModalTouchDown(0.0f, -60.0f);
    renderer.ModalTouchDown(0.0f, 40.0f);
    GLRecorder::ClearCalls();
    renderer.Draw();
    EXPECT_EQ(DrawsWithTexture(NEWS_RENDERER_TEST_BUTTON).size(), 0u);
}

TEST_F(NewsRendererTest, FontSizeZeroNeitherCrashesNorStops)
{
    renderer.GetRenderInfo()->m_fontSize = 0;
    StartResting("Hello [url=abc]Open[/url] bye");
    renderer.Draw();
    // A font size of 0 still lets the banner draw and keep updating.
    EXPECT_TRUE(renderer.Update(0.1f));
    renderer.GetRenderInfo()->m_fontSize = 16;
}

} // namespace
