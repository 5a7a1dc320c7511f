// The textured element: clipping to its parent's or another element's bounds, the bounds
// it reports before and after its layout settles, and the sprite it queues.

#include <gtest/gtest.h>

#include "Source/UserInterface/ComponentTexture.h"
#include "Source/UserInterface/UserInterfaceManager.h"
#include "tests/Source/UserInterface/UISpriteRecorder.h"
#include "tests/Source/UserInterface/UITestComponents.h"

using namespace Ombrel;

namespace
{

// Each test gets a screen under the manager's root and, inside it, a frame spanning x 0 to 480 and
// y 80 to 300 as the clipping parent.
struct TextureFixture : public UITest::ManagerFixture
{
    // The screen the frame hangs under; tests that must not be clipped attach their texture here
    // instead.
    Component* screen = nullptr;
    // The element that "parent" clipping cuts against in most tests.
    ComponentVisual* frame = nullptr;

    // A frame from y 80 to 300 (and x 0 to 480) to clip against.
    void SetUp() override
    {
        // The base set-up runs first because it provides the ui manager that every call below
        // uses.
        UITest::ManagerFixture::SetUp();
        screen = ui->CreateComponent(ui->GetRoot(), "ComponentScreen", "textures");
        frame = static_cast<ComponentVisual*>(ui->CreateComponent(screen, "ComponentVisual", "frame"));
        frame->SetPosition(Vector3(0, 80, 0));
        frame->SetWidth(480);
        frame->SetHeight(220);
    }

    // Built as a layout builds it: values first, then attached and finished loading.
    ComponentTexture* Texture(Component* parent, float x, float y, float w, float h, const char* clip)
    {
        // Created without a parent so that every value is in place before attachment and loading,
        // the order under which bounds and clipping are checked.
        ComponentTexture* texture = static_cast<ComponentTexture*>(ui->CreateComponent("ComponentTexture"));
        texture->SetId("texture");
        texture->SetPosition(Vector3(x, y, 0));
        texture->SetWidth(w);
        texture->SetHeight(h);
        texture->SetClipBehaviour(clip);
        parent->AttachChild(texture, -1);
        // The texture is only handed to AfterDisplayScreen once it is attached, so the loading
        // step sees its final parent.
        ui->AfterDisplayScreen(texture, false);
        return texture;
    }
};

void ExpectTextureRect(const OmbrelRectangleT<float>& got, float l, float t, float r, float b)
{
    // Each edge is compared with a small tolerance because the clipped edges come out of float
    // fraction arithmetic.
    EXPECT_NEAR(got.left, l, 1e-4f);
    EXPECT_NEAR(got.top, t, 1e-4f);
    EXPECT_NEAR(got.right, r, 1e-4f);
    EXPECT_NEAR(got.bottom, b, 1e-4f);
}

TEST_F(TextureFixture, ClippingToTheParentCutsTheBoundsAndTheImage)
{
    // Positions are relative to the frame at y 80.
    struct Case
    {
        const char* what;
        float x, y, w, h;
        float clippedWidth, clippedHeight;
        OmbrelRectangleT<float> bounds;
        float uvStartX, uvStartY, offsetX, offsetY;
    };
    // Worked case "cut at the top": y -30 in the frame is 50 on screen, so the frame's top at 80
    // hides 30 of 100 rows, giving height 0.7, image start 0.3 and offset 30. "Cut at the bottom":
    // 250 to 350 against 300 keeps 50 rows, and the image still starts at 0. "Entirely above":
    // -120 to -20 leaves nothing and an all-zero rectangle.
    const Case cases[] = {
        {"inside", 10, 20, 100, 100, 1, 1, {10, 100, 110, 200}, 0, 0, 0, 0},
        {"cut at the top", 10, -30, 100, 100, 1, 0.7f, {10, 80, 110, 150}, 0, 0.3f, 0, 30},
        {"cut at the bottom", 10, 170, 100, 100, 1, 0.5f, {10, 250, 110, 300}, 0, 0, 0, 0},
        {"cut on the left", -40, 20, 100, 100, 0.6f, 1, {0, 100, 60, 200}, 0.4f, 0, 40, 0},
        {"cut on the right", 400, 20, 100, 100, 0.8f, 1, {400, 100, 480, 200}, 0, 0, 0, 0},
        {"entirely above", 10, -200, 100, 100, 0, 0, {0, 0, 0, 0}, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ComponentTexture* texture = Texture(frame, c.x, c.y, c.w, c.h, "parent");
        // Clipping is read only after an update pass has run with the texture in place.
        ui->Update(0);
        EXPECT_NEAR(texture->GetClippedWidth(), c.clippedWidth, 1e-5f);
        EXPECT_NEAR(texture->GetClippedHeight(), c.clippedHeight, 1e-5f);
        ExpectTextureRect(texture->GetBounds(), c.bounds.left, c.bounds.top, c.bounds.right, c.bounds.bottom);
        EXPECT_NEAR(texture->GetClippedUVStart().x, c.uvStartX, 1e-5f);
        EXPECT_NEAR(texture->GetClippedUVStart().y, c.uvStartY, 1e-5f);
        EXPECT_NEAR(texture->GetClippedPosition().x, c.offsetX, 1e-4f);
        EXPECT_NEAR(texture->GetClippedPosition().y, c.offsetY, 1e-4f);
        // Deleted at the end of each case, so every case starts from a single new texture in the
        // frame.
        ui->DeleteComponent(texture);
    }
}

TEST_F(TextureFixture, AClippedTextureIsDrawnFromItsVisiblePart)
{
    // The same cut as the table's top case: 30 of 100 rows hidden.
    ComponentTexture* texture = Texture(frame, 10, -30, 100, 100, "parent");
    texture->SetTexturePtr(Texture2DPtr(new UITest::SizedTexture(64, 64)));
    texture->SetColour(Colour(255, 0, 0, 200));
    ui->Update(0);
    UITest::SpriteRecorder recorder;
    // The recorder is created before Draw so that it captures the sprite that Draw queues.
    texture->Draw();
    const std::vector<UITest::RecordedSprite> sprites = recorder.Sprites();
    // ASSERT rather than EXPECT, so a missing sprite stops the test before sprites[0] is read.
    ASSERT_EQ(sprites.size(), 1u);
    const UITest::RecordedSprite& s = sprites[0];
    // 30 lower at 70 % height, the texture from 0.3 down.
    EXPECT_FLOAT_EQ(s.centre.x, 60);
    EXPECT_FLOAT_EQ(s.centre.y, 80 + 35);
    EXPECT_FLOAT_EQ(s.size.x, 100);
    EXPECT_NEAR(s.size.y, -70, 1e-4f);
    EXPECT_NEAR(s.v0, 0.3f, 1e-5f);
    EXPECT_NEAR(s.v1, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(s.u0, 0);
    EXPECT_FLOAT_EQ(s.u1, 1);
    EXPECT_EQ(s.colour, Colour(255, 0, 0, 200));
}

TEST_F(TextureFixture, TheValidTexelRegionMapsTheTextureCoordinates)
{
    // Attached to the screen with an empty clip, so only the texel mapping moves the coordinates.
    ComponentTexture* texture = Texture(screen, 0, 0, 64, 64, "");
    texture->SetTexCoordPos(Vector2(0.5f, 0));
    texture->SetTexCoordSize(Vector2(0.5f, 1));
    UITest::SizedTexture* image = new UITest::SizedTexture(64, 64);
    image->SetValidTexels(16, 0, 48, 32);
    texture->SetTexturePtr(Texture2DPtr(image));
    UITest::SpriteRecorder recorder;
    // No update runs before Draw, so the test expects the mapping to be applied at draw time.
    texture->Draw();
    const std::vector<UITest::RecordedSprite> sprites = recorder.Sprites();
    ASSERT_EQ(sprites.size(), 1u);
    // The right half of the valid texels 16 to 48, the top half of the rows.
    EXPECT_FLOAT_EQ(sprites[0].u0, 0.5f);
    EXPECT_FLOAT_EQ(sprites[0].u1, 0.75f);
    EXPECT_FLOAT_EQ(sprites[0].v0, 0);
    EXPECT_FLOAT_EQ(sprites[0].v1, 0.5f);
}

// Sizes and pivots set after the position, or an element never moved from the origin,
// used to leave bounds of the wrong size or none, and nothing to touch.
TEST_F(TextureFixture, BoundsFollowTheSizeAndOriginTheLayoutSets)
{
    struct Case
    {
        const char* what;
        float x, y, w, h;
        Vector3 origin;
        OmbrelRectangleT<float> bounds;
    };
    // In the pivot case, the origin (25, 15) is subtracted from the position (100, 100), which
    // gives 75 to 125 and 85 to 115.
    const Case cases[] = {
        {"size after the position", 10, 20, 50, 30, Vector3(0, 0, 0), {10, 20, 60, 50}},
        {"left at the origin", 0, 0, 50, 30, Vector3(0, 0, 0), {0, 0, 50, 30}},
        {"pivot after the size", 100, 100, 50, 30, Vector3(25, 15, 0), {75, 85, 125, 115}},
    };
    // Counts touch-down callbacks and marks each one handled.
    struct Toucher
    {
        int touches = 0;
        void Touched(Component*, const Vector2&, bool& handled)
        {
            ++touches;
            handled = true;
        }
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ComponentTexture* texture = static_cast<ComponentTexture*>(ui->CreateComponent("ComponentTexture"));
        // The position comes before the size and the origin, the order the first two cases
        // describe.
        texture->SetPosition(Vector3(c.x, c.y, 0));
        texture->SetWidth(c.w);
        texture->SetHeight(c.h);
        texture->SetOrigin(c.origin);
        screen->AttachChild(texture, -1);
        ui->AfterDisplayScreen(texture, false);
        ExpectTextureRect(texture->GetBounds(), c.bounds.left, c.bounds.top, c.bounds.right, c.bounds.bottom);
        Toucher toucher;
        texture->OnTouchDownEvent.RegisterCallee(&toucher, &Toucher::Touched);
        // The touch lands one unit inside the expected top-left corner, so it only hits if the
        // bounds are both the right size and in the right place.
        EXPECT_TRUE(texture->SendTouchDownEvent(Vector2(c.bounds.left + 1, c.bounds.top + 1)));
        EXPECT_EQ(toucher.touches, 1);
        // Unregistered before the local toucher goes out of scope.
        texture->OnTouchDownEvent.UnRegisterCallee(&toucher, &Toucher::Touched);
        // Resized later: the bounds follow too.
        texture->SetWidth(c.w * 2);
        // No update runs between the resize and this check.
        EXPECT_FLOAT_EQ(texture->GetBounds().right - texture->GetBounds().left, c.w * 2);
        ui->DeleteComponent(texture);
    }
}

TEST_F(TextureFixture, NoClipKeepsTheLastFractionsAndAnyOtherPathClipsByThatElement)
{
    // The top-cut texture from the table, giving a clipped height of 0.7 to start from.
    ComponentTexture* texture = Texture(frame, 10, -30, 100, 100, "parent");
    ui->Update(0);
    ASSERT_NEAR(texture->GetClippedHeight(), 0.7f, 1e-5f);
    for (const char* none : {"none", " ", ""})
    {
        // "parent" is set again in every round, so each of the no-clip strings is applied to a
        // clipped texture.
        texture->SetClipBehaviour("parent");
        texture->SetClipBehaviour(none);
        // The bounds go back to the full unclipped rectangle, 50 to 150 on screen.
        ExpectTextureRect(texture->GetBounds(), 10, 50, 110, 150);
        EXPECT_NEAR(texture->GetClippedHeight(), 0.7f, 1e-5f) << "\"" << none << "\"";
    }
    // A path to another element clips by that element; a path that finds none does not.
    ComponentVisual* narrow = static_cast<ComponentVisual*>(ui->CreateComponent(screen, "ComponentVisual", "narrow"));
    narrow->SetWidth(60);
    narrow->SetHeight(400);
    texture->SetClipBehaviour("^^.narrow");
    ExpectTextureRect(texture->GetBounds(), 10, 50, 60, 150);
    // A path that matches no element leaves the full rectangle.
    texture->SetClipBehaviour("^^.nothing");
    ExpectTextureRect(texture->GetBounds(), 10, 50, 110, 150);
}

TEST_F(TextureFixture, MovingAnAncestorRedoesTheClipping)
{
    ComponentTexture* texture = Texture(frame, 10, 20, 100, 100, "parent");
    ui->Update(0);
    ExpectTextureRect(texture->GetBounds(), 10, 100, 110, 200);
    // The frame's move reaches the texture through the inherited position.
    frame->SetHeight(150);
    frame->SetPosition(Vector3(0, 40, 0));
    ui->Update(0);
    ExpectTextureRect(texture->GetBounds(), 10, 60, 110, 160);
    EXPECT_FLOAT_EQ(texture->GetClippedHeight(), 1);
}

} // namespace
