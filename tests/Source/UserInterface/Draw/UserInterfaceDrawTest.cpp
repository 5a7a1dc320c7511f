// The UI manager's layered draw on a real GLES 1.1 context: which components draw in which
// layer's pass, in which order, and what reaches the frame.

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "Source/Display/Simple2DSystem.h"
#include "Source/UserInterface/ComponentScreen.h"
#include "tests/Source/Display/Simple2D/Simple2DTestSupport.h"
#include "tests/Source/UserInterface/UITestComponents.h"
#include "tests/Support/HeadlessGL.h"

namespace
{
using namespace Ombrel;
using UITest::Box;

// Drawn with texturing off, so the vertex colour shows.
class DrawFlatTexture : public FakeTexture
{
public:
    DrawFlatTexture() : FakeTexture(0, 1, 1, false) {}
    // Turning GL_TEXTURE_2D off fills the quad with its vertex colour alone.
    void Set() override { Ombrel::glState<GL_TEXTURE_2D, false>(); }
};

// A deque, so push_back never moves the quads whose vertex pointers the 2D system still holds.
// Frame empties it at the start of each frame.
std::deque<std::array<QUADCUSTOMVERTEX, 4> >& DrawQuads()
{
    static std::deque<std::array<QUADCUSTOMVERTEX, 4> > s_quads;
    return s_quads;
}

// Draws the whole UI screen as one flat quad of the box's "x" as red level.
void DrawFlatQuad(Box* box)
{
    // One texture, made on first use and shared by every quad.
    static Texture2DPtr s_image(new DrawFlatTexture());
    // The box's "x" becomes the red level, so "d", placed at x 40, draws red 40.
    const u8 red = static_cast<u8>(box->GetProperty<float>("x").GetValue());
    const u32 colour = Colour(red, 0, 0, 255).PlatformColour();
    // The 2D system keeps the vertices until the frame ends.
    DrawQuads().push_back({{{0, 0, 0, 0, 0, 0, colour, 0, 0},
                            {480, 0, 0, 0, 0, 0, colour, 1, 0},
                            {0, 320, 0, 0, 0, 0, colour, 0, 1},
                            {480, 320, 0, 0, 0, 0, colour, 1, 1}}});
    // Four vertices as a triangle strip spanning 0..480 by 0..320, drawn with alpha forced off.
    Simple2DSystem::DrawTris(s_image, DrawQuads().back().data(), 4, IIndexBufferDefinition::PT_TriStrip,
                             Simple2DSystem::ALPHA_TYPE_FORCE_NO_ALPHA);
}

// Static state for the listener, which takes a plain function. Each UIMT_Draw is logged as "draw
// <layer>". While vetoComponents is set, every UIMT_DrawComponent is answered with UIMR_Abort.
struct DrawMessages
{
    static std::vector<std::string> seen;
    static bool vetoComponents;
    static void On(const UIMessage& m, UIMessageResponse& response, bool&)
    {
        if (m.mt == UIMT_Draw)
            seen.push_back("draw " + std::to_string(static_cast<UIMessageDataDraw*>(m.pMessageData)->layer));
        if (m.mt == UIMT_DrawComponent && vetoComponents)
            response = UIMR_Abort;
    }
};
std::vector<std::string> DrawMessages::seen;
bool DrawMessages::vetoComponents = false;

struct DrawFixture : public UITest::ManagerFixture
{
    // Added in SetUp and removed in TearDown before the base fixture's own teardown runs.
    UIMessageListener listener{"draw test", &DrawMessages::On};

    void SetUp() override
    {
        ASSERT_TRUE(HeadlessGL::Ensure());
        UITest::ManagerFixture::SetUp();
        ui->Destroy();
        ui->Init("xml", "TRVK", "~PC", "~PC", {{"~PC", "~default"}}, true);
        // The statics outlive each test, so they are reset here.
        DrawMessages::seen.clear();
        DrawMessages::vetoComponents = false;
        ui->AddMessageListener(&listener);
    }
    void TearDown() override
    {
        ui->RemoveMessageListener(&listener);
        UITest::ManagerFixture::TearDown();
    }
    // Builds a screen from a definition that carries screenPriority and layer. The tests pass
    // layer -1 for screens whose components draw in layer 0.
    ComponentScreen* AddScreen(const char* id, int priority, int layer)
    {
        ComponentInstantiationDefinition* definition = ComponentInstantiationDefinition::New();
        definition->Type = "ComponentScreen";
        definition->Id = id;
        definition->SetPropertyValue("screenPriority", std::to_string(priority).c_str());
        definition->SetPropertyValue("layer", std::to_string(layer).c_str());
        Component* screen = ui->CreateComponent(ui->GetRoot(), definition);
        delete definition;
        ui->AfterDisplayScreen(screen, false);
        return static_cast<ComponentScreen*>(screen);
    }
    // A box whose x position doubles as its red level and which draws through DrawFlatQuad.
    Box* AddQuad(Component* parent, const char* id, int red)
    {
        Box* box = AddBox(parent, id, static_cast<float>(red), 0, 0, 0);
        box->onDraw = DrawFlatQuad;
        return box;
    }
    // Both passes the game runs, each with its own layer noted in the draw log.
    void Frame()
    {
        // The draw log and quad store are emptied so each frame's results stand alone.
        UITest::DrawLog().clear();
        DrawQuads().clear();
        glViewport(0, 0, 1024, 600);
        glDisable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ui->Update(0.016f);
        // Layer 0 is drawn before 1337, so anything on 1337 covers layer 0.
        for (int layer : {0, 1337})
        {
            // Lets the boxes log their draws as "id@layer".
            UITest::CurrentDrawLayer() = layer;
            ui->Draw(layer);
        }
        glFinish();
    }
    static int CentreRed()
    {
        const std::vector<uint8_t> pixel = HeadlessGL::ReadPixels(512, 300, 1, 1);
        // -1 marks a failed read.
        return pixel.empty() ? -1 : pixel[0];
    }
};

// "second" has priority 0 and draws first. "first" and "third" share priority 5 and keep their
// tree order, with c before d inside third. That makes d (red 40) the last quad drawn.
TEST_F(DrawFixture, ScreensDrawByPriorityThenTreeOrder)
{
    AddQuad(AddScreen("first", 5, -1), "a", 10);
    AddQuad(AddScreen("second", 0, -1), "b", 20);
    Component* third = AddScreen("third", 5, -1);
    AddQuad(third, "c", 30);
    AddQuad(third, "d", 40);
    Frame();
    EXPECT_EQ(UITest::DrawLog(), (std::vector<std::string>{"b@0", "a@0", "c@0", "d@0"}));
    // Every screen has layer -1, so no layer-1337 pass has anything to draw.
    EXPECT_EQ(DrawMessages::seen, std::vector<std::string>{"draw 0"}) << "no visual component on 1337";
    EXPECT_EQ(CentreRed(), 40) << "the last drawn covers the others";
}

// "back" sets layer 0 and its child inherits it, while "over" takes the screen's 1337. Layer 0 is
// drawn first, so over's red 50 ends on top.
TEST_F(DrawFixture, LayersFollowTheNearestSetLayer)
{
    Component* top = AddScreen("top", 0, 1337);
    AddQuad(top, "over", 50);
    Box* back = AddQuad(top, "back", 60);
    back->SetDrawLayer(0);
    AddQuad(back, "backChild", 70);
    Frame();
    EXPECT_EQ(UITest::DrawLog(), (std::vector<std::string>{"back@0", "backChild@0", "over@1337"}));
    EXPECT_EQ(DrawMessages::seen, (std::vector<std::string>{"draw 0", "draw 1337"}));
    EXPECT_EQ(CentreRed(), 50);
}

TEST_F(DrawFixture, ALayerWithoutAnEnabledVisualComponentIsNotDrawn)
{
    Component* screen = AddScreen("s", 0, -1);
    Box* quad = AddQuad(screen, "q", 80);
    quad->SetIsEnabled(false);
    // Emptied after setup so only the frame's own messages count.
    DrawMessages::seen.clear();
    Frame();
    // The disabled quad is the screen's only visual component, so no layer gets a draw message.
    EXPECT_TRUE(DrawMessages::seen.empty());
    EXPECT_TRUE(UITest::DrawLog().empty());
}

TEST_F(DrawFixture, AVetoedComponentIsNotDrawnButTheFrameRuns)
{
    Component* screen = AddScreen("s", 0, -1);
    Box* masked = AddQuad(screen, "masked", 90);
    // updateMask 0 does not stop the component from drawing.
    masked->SetProperty<int>("updateMask", 0);
    Frame();
    EXPECT_EQ(UITest::DrawLog(), std::vector<std::string>{"masked@0"}) << "a masked component still draws";
    EXPECT_EQ(CentreRed(), 90);

    // With every component-draw aborted, nothing is logged and the centre stays black. Layer 0
    // still gets its draw message, and the 2D frame is still closed.
    DrawMessages::vetoComponents = true;
    DrawMessages::seen.clear();
    Frame();
    EXPECT_TRUE(UITest::DrawLog().empty());
    EXPECT_EQ(DrawMessages::seen, std::vector<std::string>{"draw 0"});
    EXPECT_EQ(CentreRed(), 0) << "blank";
    EXPECT_FALSE(Simple2DSystem::InStartEndFrameBlock()) << "the 2D frame was ended";
}

} // namespace
