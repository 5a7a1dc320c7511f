// The film strip: tiles fitted to a share of the width and to the tile area, the timer's
// one step per interval with its remainder, the easing and the jump back by a row, the
// tiles it adds and removes, and the row drawn a second time to the right.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/UserInterface/ComponentFilmStrip.h"
#include "Source/UserInterface/ComponentTexture.h"
#include "Source/UserInterface/UserInterfaceManager.h"
#include "tests/Source/UserInterface/UISpriteRecorder.h"
#include "tests/Source/UserInterface/UITestComponents.h"

using namespace Ombrel;

namespace
{

// The 300 x 150 strip shows 2.5 tiles, so a tile fitted to the width is 300 / 2.5 = 120 wide.
struct FilmStripFixture : public UITest::ManagerFixture
{
    Component* screen = nullptr;
    ComponentFilmStrip* strip = nullptr;

    void SetUp() override
    {
        UITest::ManagerFixture::SetUp();
        screen = ui->CreateComponent(ui->GetRoot(), "ComponentScreen", "strips");
        strip = static_cast<ComponentFilmStrip*>(ui->CreateComponent(screen, "ComponentFilmStrip", "strip"));
        strip->SetWidth(300);
        strip->SetHeight(150);
        strip->SetTilesInView(2.5f);
    }
    // Tiles are named t0, t1 and so on, all with the same fit value. A null tile is reported but
    // still pushed, so the vector keeps count entries.
    std::vector<ComponentVisual*> AddTiles(int count, unsigned char fit)
    {
        std::vector<ComponentVisual*> tiles;
        for (int i = 0; i < count; ++i)
        {
            ComponentVisual* tile = strip->AddTile("ComponentVisual", AsciiString(("t" + std::to_string(i)).c_str()), fit);
            EXPECT_NE(tile, nullptr);
            tiles.push_back(tile);
        }
        return tiles;
    }
};

// Fit 3 sizes a tile both ways, 1 only the width, and 0 neither. The dots keep 50 of the 150 free,
// so a 40-high tile in the 100-high area is centred at y -(100 - 40) / 2 = -30.
TEST_F(FilmStripFixture, TilesFitAShareOfTheWidthAndTheTileArea)
{
    const struct
    {
        const char* what;
        bool dots;
        unsigned char fit;
        float width, height, y;
    } cases[] = {
        {"both fitted, no dots", false, 3, 120, 150, 0},
        {"both fitted, dots keep 50 free", true, 3, 120, 100, 0},
        {"width only", true, 1, 120, 40, -30},
        {"neither", true, 0, 60, 40, -30},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Built as a layout builds it: values first, the first layout at the first update.
        ComponentFilmStrip* s = static_cast<ComponentFilmStrip*>(ui->CreateComponent("ComponentFilmStrip"));
        s->SetId("s");
        s->SetWidth(300);
        s->SetHeight(150);
        s->SetTilesInView(2.5f);
        s->SetShowScrollDots(c.dots);
        screen->AttachChild(s, -1);
        ComponentVisual* tile = s->AddTile("ComponentVisual", "tile", c.fit);
        ASSERT_NE(tile, nullptr);
        tile->SetWidth(60);
        tile->SetHeight(40);
        // The second tile is always fully fitted and 120 wide. It starts at the first tile's
        // width, and the container is that width plus 120.
        ComponentVisual* second = s->AddTile("ComponentVisual", "second", 3);
        s->Update(0);
        EXPECT_FLOAT_EQ(tile->GetWidth(), c.width);
        EXPECT_FLOAT_EQ(tile->GetHeight(), c.height);
        EXPECT_FLOAT_EQ(tile->GetPosition().y, c.y);
        EXPECT_FLOAT_EQ(second->GetPosition().x, c.width);
        EXPECT_FLOAT_EQ(s->GetTilesContainer()->GetWidth(), c.width + 120);
        EXPECT_FLOAT_EQ(s->GetTilesContainer()->GetHeight(), c.dots ? 100 : 150);
    }
}

// With a 2 s interval, 0 + 1.5 s falls short of a step. Each step moves the original offset by one
// tile width, 120.
TEST_F(FilmStripFixture, TheTimerStepsOneTilePerIntervalKeepingTheRemainder)
{
    AddTiles(3, 3);
    strip->SetAnimInterval(2);
    strip->Update(0);
    strip->Update(1.5f);
    EXPECT_FLOAT_EQ(strip->GetOffsetOriginal(), 0);
    // 3.5 s: one step, 1.5 s kept.
    strip->Update(2.0f);
    EXPECT_FLOAT_EQ(strip->GetOffsetOriginal(), -120);
    EXPECT_FLOAT_EQ(strip->GetAnimeTicksTotal(), 1.5f);
    // A long frame of 7.25 s: still one tile, 0.75 s kept.
    strip->Update(7.25f);
    // 8.75 s gathered, less four whole 2 s intervals, leaves 0.75, yet the offset moves only 120
    // further.
    EXPECT_FLOAT_EQ(strip->GetOffsetOriginal(), -240);
    EXPECT_FLOAT_EQ(strip->GetAnimeTicksTotal(), 0.75f);
}

// The shown offset moves a quarter of the way to the target on each update: -120 / 4 = -30, then
// -30 + (-120 + 30) / 4 = -52.5. The container's x follows it.
TEST_F(FilmStripFixture, TheRowEasesAQuarterPerUpdateAndJumpsBackByARow)
{
    AddTiles(2, 3);
    strip->SetAnimInterval(1);
    strip->Update(0);
    strip->Update(1.5f);
    EXPECT_FLOAT_EQ(strip->GetOffset(), -30);
    EXPECT_FLOAT_EQ(strip->GetTilesContainer()->GetPosition().x, -30);
    strip->Update(0);
    EXPECT_FLOAT_EQ(strip->GetOffset(), -52.5f);

    // The row is 240 long: past -480 both offsets come back by 240.
    for (int i = 0; i < 200; ++i)
        strip->Update(0.6f);
    // 200 updates of 0.6 s would carry the original offset far past -480 without the jump back, so
    // these bounds show that the jump happens.
    EXPECT_GT(strip->GetOffset(), -480);
    EXPECT_GE(strip->GetOffsetOriginal(), -480 - 120);
}

// With no SetAnimInterval call, 50 s of updates leave the offset at 0.
TEST_F(FilmStripFixture, WithoutAnIntervalTheRowStays)
{
    AddTiles(3, 3);
    for (int i = 0; i < 10; ++i)
        strip->Update(5.0f);
    EXPECT_FLOAT_EQ(strip->GetOffset(), 0);
}

// A texture tile is clipped by a behaviour naming the strip's id. A non-visual type or an unknown
// one gives null and adds no child, so the container holds one.
TEST_F(FilmStripFixture, TilesClipToTheStripAndOnlyVisualTypesAreTiles)
{
    ComponentVisual* tile = strip->AddTile("ComponentTexture", "pic", 3);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(static_cast<ComponentTexture*>(tile)->GetClipBehaviour(), AsciiString("^strip"));
    EXPECT_EQ(strip->AddTile("Component", "plain", 3), nullptr);
    EXPECT_EQ(strip->AddTile("NoSuchType", "none", 3), nullptr);
    int children = 0;
    for (Component::TNLocalChildrenEnumerator e(strip->GetTilesContainer()); e; ++e)
        ++children;
    EXPECT_EQ(children, 1);
    strip->RemoveAllItems();
    EXPECT_EQ(strip->GetTilesContainer()->TNFirstChild(), nullptr);
}

// ui->Update runs the first layout, so the tile is 120 wide at x 0. Draw records one sprite, the
// copy one row of 120 to the right, then puts the container and the tile back at x 0.
TEST_F(FilmStripFixture, TheRowIsDrawnASecondTimeOneRowToTheRight)
{
    ComponentTexture* tile = static_cast<ComponentTexture*>(strip->AddTile("ComponentTexture", "pic", 3));
    SmartPtr<UITest::SizedTexture> picture(new UITest::SizedTexture(8, 8));
    tile->SetTexturePtr(SmartPtr<Texture>(picture.GetPtr()));
    tile->SetClipBehaviour("");
    ui->Update(0);
    UITest::SpriteRecorder recorder;
    strip->Draw();
    const std::vector<UITest::RecordedSprite> sprites = recorder.Sprites();
    ASSERT_EQ(sprites.size(), 1u);
    // The tile 120 wide at x 0: its copy's centre at 120 + 60.
    EXPECT_FLOAT_EQ(sprites[0].centre.x, 180);
    EXPECT_FLOAT_EQ(strip->GetTilesContainer()->GetPosition().x, 0);
    EXPECT_FLOAT_EQ(tile->GetBounds().left, 0) << "the tile's own place is back for the UI's pass";
}

} // namespace
