// A shop heading: when it is drawn, its bar in three pieces, and its down arrows following
// the width of its text in the heading's colour.

#include <gtest/gtest.h>

#include <vector>

#include "Game/ShopScreens/ShopDivider.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/BakedStringBox.h"
#include "tests/Game/Progress/ShopTestSupport.h"

namespace
{
    // Each test builds a ShopDivider and drives it through SetText, SetActive, SetPosition and
    // Update. It then reads back what a single Draw call queued in the 2D system. The fixture
    // starts that system with texture meshes disabled before every test and shuts it down
    // afterwards. Drawn begins a fresh frame before drawing, so only that call's sprites are
    // collected. Tinted then narrows them by exact colour. The bar test reads the first three
    // sprites in the order Drawn collects them, so it depends on that order.
    class ShopDividerDraw : public ShopTest::Fixture
    {
    protected:
        void SetUp() override
        {
            ShopTest::Fixture::SetUp();
            int sizes[2] = {256, 256};
            // The static flag is set before Init and put back to false in TearDown, so later tests
            // start with its default.
            Ombrel::Simple2DSystem::debug_DisableTextureMesh = true;
            Ombrel::Simple2DSystem::Init(2, sizes);
        }
        void TearDown() override
        {
            // TearDown undoes SetUp in reverse order: the 2D system goes first, then the static
            // flag, then the base fixture.
            Ombrel::Simple2DSystem::StartFrame();
            Ombrel::Simple2DSystem::Destroy();
            Ombrel::Simple2DSystem::debug_DisableTextureMesh = false;
            ShopTest::Fixture::TearDown();
        }

        // The sprites the heading queues in one frame.
        static std::vector<Ombrel::QuadDrawingCache> Drawn(ShopDivider& divider)
        {
            // Starting a frame first drops sprites from any earlier Draw, which is why repeated
            // calls can come back empty.
            Ombrel::Simple2DSystem::StartFrame();
            divider.Draw();
            std::vector<Ombrel::QuadDrawingCache> sprites;
            const Ombrel::Simple2DSystem::TransformGroup& group = Ombrel::Simple2DSystem::GetInstance().Groups()[0];
            // Only group 0 is read. Its draw cache is scanned before its opaque cache, and entries
            // without quad data are skipped.
            for (const Ombrel::Simple2DSystem::DrawCacheList* list : {&group.drawCache, &group.opaqueCache})
                for (const Ombrel::Simple2DSystem::DrawCache* c = list->Begin(); c != list->End(); ++c)
                    if (c->quadData)
                        sprites.push_back(*c->quadData);
            return sprites;
        }
        // The sprites tinted in the colour: the arrows (the bar is white, the text its own).
        static std::vector<Ombrel::QuadDrawingCache> Tinted(const std::vector<Ombrel::QuadDrawingCache>& sprites,
                                                            Colour colour)
        {
            std::vector<Ombrel::QuadDrawingCache> tinted;
            for (const Ombrel::QuadDrawingCache& s : sprites)
                if (s.r == colour.r && s.g == colour.g && s.b == colour.b && s.a == colour.a)
                    tinted.push_back(s);
            return tinted;
        }
    };

    const Colour SHOP_DIVIDER_BASE(255, 200, 80, 255);
}

TEST_F(ShopDividerDraw, AHeadingIsDrawnOnlyOnceUpdatedAndWhileActive)
{
    ShopDivider divider(0);
    divider.SetText("GROUP", SHOP_DIVIDER_BASE, Colour::White, Colour::Black);
    divider.SetActive(true);
    EXPECT_TRUE(Drawn(divider).empty()) << "before its first update";
    // After this one Update the heading keeps drawing across SetActive toggles without needing
    // another Update.
    divider.Update();
    divider.SetActive(false);
    EXPECT_TRUE(Drawn(divider).empty()) << "inactive";
    divider.SetActive(true);
    EXPECT_FALSE(Drawn(divider).empty());
}

TEST_F(ShopDividerDraw, TheBarSpansTheListInThreePiecesAroundTheHeadingsCentre)
{
    ShopDivider divider(3);
    divider.SetText("GROUP", SHOP_DIVIDER_BASE, Colour::White, Colour::Black);
    divider.SetActive(true);
    divider.SetPosition(_Vector2<float>(10.0f, -50.0f));
    divider.Update();
    const std::vector<Ombrel::QuadDrawingCache> sprites = Drawn(divider);
    // The bar texture is 128 texels wide: caps 32 wide, the middle 381.
    struct
    {
        float x, w, u0, u1;
    } const pieces[] = {{10.0f, 381.0f, 0.25f, 0.5f}, {-196.5f, 32.0f, 0.0f, 0.5f}, {216.5f, 32.0f, 0.5f, 1.0f}};
    ASSERT_GE(sprites.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(sprites[i].trans.x, pieces[i].x) << i;
        // All three pieces share the vertical placement: the y of −50 from SetPosition, plus
        // 18.25, gives −31.75.
        EXPECT_FLOAT_EQ(sprites[i].trans.y, -31.75f) << i;
        EXPECT_FLOAT_EQ(sprites[i].scale.x, pieces[i].w) << i;
        EXPECT_FLOAT_EQ(sprites[i].scale.y, 20.5f) << i;
        EXPECT_FLOAT_EQ(sprites[i].u0, pieces[i].u0) << i;
        EXPECT_FLOAT_EQ(sprites[i].u1, pieces[i].u1) << i;
    }
}

TEST_F(ShopDividerDraw, TheArrowsStand32BeyondTheTextInTheHeadingsColourAndKeepItThroughUpdateText)
{
    for (const char* text : {"AB", "A MUCH LONGER HEADING"})
    {
        ShopDivider divider(0);
        divider.SetText("X", SHOP_DIVIDER_BASE, Colour::White, Colour::Black);
        // UpdateText replaces the "X" set just before. The arrows must follow the new width while
        // keeping the colour SetText gave.
        divider.UpdateText(text);
        divider.SetDownArrowsVisible(true);
        divider.SetActive(true);
        divider.SetPosition(_Vector2<float>(0.0f, 0.0f));
        divider.Update();
        const std::vector<Ombrel::QuadDrawingCache> arrows = Tinted(Drawn(divider), SHOP_DIVIDER_BASE);
        // The text box is updated here so that its bounds are measured for the text that was just
        // drawn.
        divider.GetTextBox()->Update();
        const float tw = static_cast<float>(divider.GetTextBox()->GetBounds().Width());
        ASSERT_GT(tw, 0.0f);
        ASSERT_EQ(arrows.size(), 2u) << text;
        // For example, text 100 wide puts the arrows at −82 and 82, which is 32 beyond each edge
        // of the centred text.
        EXPECT_FLOAT_EQ(arrows[0].trans.x, -tw / 2.0f - 32.0f) << text;
        EXPECT_FLOAT_EQ(arrows[1].trans.x, tw / 2.0f + 32.0f) << text;
        EXPECT_FLOAT_EQ(arrows[0].trans.y, 17.5f);
        EXPECT_FLOAT_EQ(arrows[0].scale.x, 16.0f);

        // Hiding the arrows removes every sprite in the heading colour, while the heading itself
        // stays active.
        divider.SetDownArrowsVisible(false);
        EXPECT_TRUE(Tinted(Drawn(divider), SHOP_DIVIDER_BASE).empty()) << text;
    }
}
