// The nine-patch window: pieces placed, sized and queued in their order, the component
// scale, and segmentation files read at the first update after they change.

#include <gtest/gtest.h>

#include <string>

#include "Source/UserInterface/ComponentWindow.h"
#include "Source/UserInterface/UserInterfaceManager.h"
#include "tests/Source/UserInterface/UISpriteRecorder.h"
#include "tests/Source/UserInterface/UITestComponents.h"

using namespace Ombrel;

namespace
{

// Each test gets a fresh screen under the root for its window.
struct WindowFixture : public UITest::ManagerFixture
{
    Component* screen = nullptr;

    void SetUp() override
    {
        UITest::ManagerFixture::SetUp();
        screen = ui->CreateComponent(ui->GetRoot(), "ComponentScreen", "windows");
    }

    ComponentWindow* Window(float w, float h)
    {
        // Every window gets a 32 x 32 texture, so the default segmentation splits the texture at
        // texels 15 and 16.
        ComponentWindow* window = static_cast<ComponentWindow*>(ui->CreateComponent(screen, "ComponentWindow", "w"));
        window->SetWidth(w);
        window->SetHeight(h);
        window->SetTexturePtr(Texture2DPtr(new UITest::SizedTexture(32, 32)));
        return window;
    }
};

// A piece's rectangle from its queued sprite (centre, size (w, -h)).
OmbrelRectangleT<float> WindowPieceRect(const UITest::RecordedSprite& s)
{
    // The recorded height is negative, so adding half of it to the centre gives the top edge and
    // subtracting half gives the bottom.
    return OmbrelRectangleT<float>(s.centre.x - s.size.x / 2, s.centre.y + s.size.y / 2, s.centre.x + s.size.x / 2,
                                   s.centre.y - s.size.y / 2);
}

TEST_F(WindowFixture, PiecesArePlacedInTheirOrderWithCornersUnstretched)
{
    struct Piece
    {
        const char* name;
        OmbrelRectangleT<float> at1, at2; // window-relative, at component scale 1 and 2
        float u0, v0, u1, v1;
    };
    // Drawn in the order M, L, T, R, B, TL, TR, BL, BR.
    const Piece pieces[] = {
        {"M", {15, 15, 184, 84}, {30, 30, 368, 168}, 15 / 32.f, 15 / 32.f, 16 / 32.f, 16 / 32.f},
        {"L", {0, 15, 15, 84}, {0, 30, 30, 168}, 0, 15 / 32.f, 15 / 32.f, 16 / 32.f},
        {"T", {15, 0, 184, 15}, {30, 0, 368, 30}, 15 / 32.f, 0, 16 / 32.f, 15 / 32.f},
        {"R", {184, 15, 200, 84}, {368, 30, 400, 168}, 16 / 32.f, 15 / 32.f, 1, 16 / 32.f},
        {"B", {15, 84, 184, 100}, {30, 168, 368, 200}, 15 / 32.f, 16 / 32.f, 16 / 32.f, 1},
        {"TL", {0, 0, 15, 15}, {0, 0, 30, 30}, 0, 0, 15 / 32.f, 15 / 32.f},
        {"TR", {184, 0, 200, 15}, {368, 0, 400, 30}, 16 / 32.f, 0, 1, 15 / 32.f},
        {"BL", {0, 84, 15, 100}, {0, 168, 30, 200}, 0, 16 / 32.f, 15 / 32.f, 1},
        {"BR", {184, 84, 200, 100}, {368, 168, 400, 200}, 16 / 32.f, 16 / 32.f, 1, 1},
    };
    ComponentWindow* window = Window(200, 100);
    // This offset is added to every expected rectangle below.
    window->SetPosition(Vector3(10, 20, 0));
    ui->Update(0);
    for (float scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE(testing::Message() << "componentscale " << scale);
        // The scale is changed without another update, and both the pieces and the bounds must
        // follow it at draw time.
        window->SetComponentScale(scale);
        UITest::SpriteRecorder recorder;
        window->Draw();
        const std::vector<UITest::RecordedSprite> sprites = recorder.Sprites();
        // Nine sprites, in the order of the table, so that index i matches pieces[i].
        ASSERT_EQ(sprites.size(), 9u);
        for (size_t i = 0; i < 9; ++i)
        {
            SCOPED_TRACE(pieces[i].name);
            const OmbrelRectangleT<float> expected = scale == 1 ? pieces[i].at1 : pieces[i].at2;
            const OmbrelRectangleT<float> got = WindowPieceRect(sprites[i]);
            EXPECT_FLOAT_EQ(got.left, expected.left + 10);
            EXPECT_FLOAT_EQ(got.top, expected.top + 20);
            EXPECT_FLOAT_EQ(got.right, expected.right + 10);
            EXPECT_FLOAT_EQ(got.bottom, expected.bottom + 20);
            EXPECT_FLOAT_EQ(sprites[i].u0, pieces[i].u0);
            EXPECT_FLOAT_EQ(sprites[i].v0, pieces[i].v0);
            EXPECT_FLOAT_EQ(sprites[i].u1, pieces[i].u1);
            EXPECT_FLOAT_EQ(sprites[i].v1, pieces[i].v1);
        }
        const OmbrelRectangleT<float> bounds = window->GetBounds();
        EXPECT_FLOAT_EQ(bounds.left, 10);
        EXPECT_FLOAT_EQ(bounds.top, 20);
        EXPECT_FLOAT_EQ(bounds.right, 10 + 200 * scale);
        EXPECT_FLOAT_EQ(bounds.bottom, 20 + 100 * scale);
    }
}

TEST_F(WindowFixture, ATurnedWindowTurnsEachPieceAboutItsCentre)
{
    ComponentWindow* window = Window(200, 100);
    // A turn of 90 about z, with the window at the origin, so its centre is (100, 50).
    window->SetRotation(ComponentRotation(0, 0, 90));
    ui->Update(0);
    UITest::SpriteRecorder recorder;
    window->Draw();
    const std::vector<UITest::RecordedSprite> sprites = recorder.Sprites();
    ASSERT_EQ(sprites.size(), 9u);
    // TL's centre (7.5, 7.5) turned by -90 degrees about (100, 50).
    EXPECT_NEAR(sprites[5].centre.x, 100 + (7.5f - 50), 1e-3f);
    EXPECT_NEAR(sprites[5].centre.y, 50 - (7.5f - 100), 1e-3f);
    EXPECT_FLOAT_EQ(sprites[5].angle, -90);
}

TEST_F(WindowFixture, WithoutTheNinePatchItDrawsAsATexture)
{
    ComponentWindow* window = Window(200, 100);
    window->SetDrawNinePatch(false);
    ui->Update(0);
    UITest::SpriteRecorder recorder;
    window->Draw();
    const std::vector<UITest::RecordedSprite> sprites = recorder.Sprites();
    ASSERT_EQ(sprites.size(), 1u);
    // One sprite across the full 200 width instead of nine pieces.
    EXPECT_FLOAT_EQ(sprites[0].size.x, 200);
}

TEST_F(WindowFixture, SegmentationFilesGiveTheRectangles)
{
    typedef ComponentWindow::ComponentSegmentation Seg;
    struct Case
    {
        const char* what;
        const char* file;
        OmbrelRectangleT<long> windowTL, textureTL, windowBR;
    };
    // The default rectangles are captured so that the cases can expect untouched edges to keep
    // them.
    const OmbrelRectangleT<long> tl = ComponentWindow::Default.TL;
    const OmbrelRectangleT<long> br = ComponentWindow::Default.BR;
    // In "capitals", the tag names match without regard to case. The Br values show the parsing: "
    // 20" reads 20, "30x" reads 30 and "q" reads 0. Without a segmentationuv part, the texture
    // rectangles copy the window ones. A wrong root, a missing segmentation element or broken XML
    // leaves every rectangle at the default.
    const Case cases[] = {
        {"window rectangles serve the texture too",
         "<segmentationmeta><segmentation><tl l=\"0\" t=\"0\" r=\"8\" b=\"9\"/></segmentation></segmentationmeta>",
         {0, 0, 8, 9}, {0, 0, 8, 9}, br},
        {"capitals and a texture part",
         "<segmentationmeta><segmentation><TL l=\"1\" t=\"2\" r=\"3\" b=\"4\"/><Br l=\" 20\" t=\"-5\" r=\"30x\" b=\"q\"/>"
         "</segmentation><segmentationuv><tl l=\"5\" t=\"6\" r=\"7\" b=\"8\"/></segmentationuv></segmentationmeta>",
         {1, 2, 3, 4}, {5, 6, 7, 8}, {20, -5, 30, 0}},
        {"missing edges keep the default's", // used to hand a null text to the conversion
         "<segmentationmeta><segmentation><tl r=\"9\"/><br/></segmentation></segmentationmeta>",
         {tl.left, tl.top, 9, tl.bottom}, {tl.left, tl.top, 9, tl.bottom}, br},
        {"the later of two wins, other names ignored",
         "<segmentationmeta><segmentation><tl l=\"1\" t=\"1\" r=\"1\" b=\"1\"/><x l=\"7\"/>"
         "<tl l=\"2\" t=\"2\" r=\"2\" b=\"2\"/></segmentation></segmentationmeta>",
         {2, 2, 2, 2}, {2, 2, 2, 2}, br},
        {"no segmentation element", "<segmentationmeta><segmentationuv><tl l=\"5\"/></segmentationuv></segmentationmeta>",
         tl, tl, br},
        {"another root", "<other><segmentation><tl l=\"5\"/></segmentation></other>", tl, tl, br},
        {"not XML", "<segmentationmeta><segmentation><tl", tl, tl, br},
    };
    ComponentWindow* window = Window(200, 100);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same file through the fixture's scratch area.
        scratch.Write("xml/segments/frame.xml", c.file);
        // The path is cleared and an update runs before the path is set again, so the file counts
        // as changed and is reread even though its name stays the same across the cases.
        window->SetSegmentationMetaFile("");
        ui->Update(0);
        window->SetSegmentationMetaFile("xml/segments/frame.xml");
        ui->Update(0);
        const Seg& seg = window->GetSegmentation();
        const Seg& uv = window->GetSegmentationUV();
        EXPECT_EQ(seg.TL.left, c.windowTL.left);
        EXPECT_EQ(seg.TL.top, c.windowTL.top);
        EXPECT_EQ(seg.TL.right, c.windowTL.right);
        EXPECT_EQ(seg.TL.bottom, c.windowTL.bottom);
        EXPECT_EQ(uv.TL.left, c.textureTL.left);
        EXPECT_EQ(uv.TL.right, c.textureTL.right);
        EXPECT_EQ(uv.TL.bottom, c.textureTL.bottom);
        EXPECT_EQ(seg.BR.left, c.windowBR.left);
        EXPECT_EQ(seg.BR.top, c.windowBR.top);
        EXPECT_EQ(seg.BR.right, c.windowBR.right);
        EXPECT_EQ(seg.BR.bottom, c.windowBR.bottom);
    }
    // Back to no file: the default again.
    window->SetSegmentationMetaFile("");
    ui->Update(0);
    EXPECT_EQ(window->GetSegmentation().TL.right, tl.right);
}

TEST_F(WindowFixture, ALayoutsSegmentationFileIsReadAtTheFirstUpdate)
{
    scratch.Write("xml/segments/frame.xml",
                  "<segmentationmeta><segmentation><m l=\"4\" t=\"4\" r=\"5\" b=\"5\"/></segmentation></segmentationmeta>");
    ComponentWindow* window = static_cast<ComponentWindow*>(ui->CreateComponent("ComponentWindow"));
    // The path is set while the window is still unattached and unloaded.
    window->SetSegmentationMetaFile("xml/segments/frame.xml");
    // 15 is the default middle-piece left edge, unchanged while the window is unloaded.
    EXPECT_EQ(window->GetSegmentation().M.left, 15) << "not before it";
    screen->AttachChild(window, -1);
    // Loading the window is enough to read the file; no Update call runs before the check.
    ui->AfterDisplayScreen(window, false);
    EXPECT_EQ(window->GetSegmentation().M.left, 4);
}

} // namespace
