// Textured elements showing items of an atlas file ("file#item") on a real GLES 1.1
// context: the item's place in its page, its colour on screen, and the atlas shared while
// an element shows one of its items and read again afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Texture/TextureAtlas.h"
#include "Source/UserInterface/ComponentTexture.h"
#include "tests/Source/UserInterface/UITestComponents.h"
#include "tests/Support/HeadlessGL.h"

namespace
{
using namespace Ombrel;

// Each test gets a re-initialised manager with one screen, "atlas", and a freshly written atlas
// file in the cache folder.
struct AtlasFixture : public UITest::ManagerFixture
{
    Component* screen = nullptr;

    // "atlas/ui.atlas": a 64 x 64 RGBA page holding an 8 x 8 red "red" and a green "green".
    void SetUp() override
    {
        ASSERT_TRUE(HeadlessGL::Ensure());
        UITest::ManagerFixture::SetUp();
        ui->Destroy();
        ui->Init("xml", "TRVK", "~PC", "~PC", {{"~PC", "~default"}}, true);
        ui->ChangeWindowSize(1024, 600);
        screen = ui->CreateComponent(ui->GetRoot(), "ComponentScreen", "atlas");

        // The atlas is written through the "cache" location, so that location's folder is
        // registered before the file is created.
        TestFiles::AddCacheFolder((std::filesystem::current_path() / "atlas").string());
        TextureAtlas atlas(64, 64, 1, ATLAS_TEXTURE_MODE_RGBA, false);
        for (const char* name : {"red", "green"})
        {
            std::vector<u8> pixels;
            // Each item is 8 * 8 = 64 pixels of four bytes (R, G, B, A), so 256 bytes. The name's
            // first letter picks 255,0,0,255 for "red" and 0,255,0,255 for "green".
            for (int i = 0; i < 8 * 8; ++i)
                pixels.insert(pixels.end(), {static_cast<u8>(name[0] == 'r' ? 255 : 0),
                                             static_cast<u8>(name[0] == 'g' ? 255 : 0), 0, 255});
            // Items are keyed by the hash of their name, and the "#red" and "#green" lookups in
            // the tests depend on that key.
            atlas.AddTexture(pixels.data(), 8, 8, TextureAtlasRec::HashType(AsciiString::GetCStrHash(name)));
        }
        // TRUNCATE replaces any atlas file an earlier test left behind.
        File file("ui.atlas", File::WRITE | File::CREATE | File::TRUNCATE, StringHash("cache"));
        ASSERT_TRUE(file.Open(nullptr));
        atlas.Save(file);
        file.Close();
    }

    // Makes a texture element covering the whole 1024 x 600 window and attaches it as the screen's
    // last child. The after-display step then runs so the element resolves its "file#item" name.
    // An unknown item or file leaves GetTexturePtr null.
    ComponentTexture* Item(const char* name)
    {
        ComponentTexture* texture = static_cast<ComponentTexture*>(ui->CreateComponent("ComponentTexture"));
        texture->SetTextureName(name);
        texture->SetWidth(1024);
        texture->SetHeight(600);
        texture->SetAnchoring(0);
        screen->AttachChild(texture, -1);
        ui->AfterDisplayScreen(texture, false);
        return texture;
    }

    // Clears the frame to opaque black, runs one update and a layer-0 draw, and returns the four
    // RGBA bytes at the window's centre, which a full-window element covers.
    static std::vector<uint8_t> CentrePixel()
    {
        glViewport(0, 0, 1024, 600);
        glDisable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        UserInterfaceManager::GetInstance()->Update(0.016f);
        UserInterfaceManager::GetInstance()->Draw(0);
        glFinish();
        return HeadlessGL::ReadPixels(512, 300, 1, 1);
    }
};

TEST_F(AtlasFixture, AnItemIsShownFromItsPlaceInThePage)
{
    ComponentTexture* red = Item("atlas/ui.atlas#red");
    ASSERT_TRUE(red->GetTexturePtr());
    EXPECT_EQ(red->GetTextureWidth(), 8u);
    EXPECT_EQ(red->GetTextureHeight(), 8u);
    const Vector2 size = red->GetTexCoordSize();
    EXPECT_GT(size.x, 0);
    // An 8-texel item in a 64-texel page spans 8 / 64 = 0.125 of the width; sampling the whole
    // page would give 1.
    EXPECT_LT(size.x, 0.25f) << "the item's part of the 64-texel page, not the page";
    const std::vector<uint8_t> pixel = CentrePixel();
    ASSERT_EQ(pixel.size(), 4u);
    EXPECT_GT(pixel[0], 200);
    EXPECT_LT(pixel[1], 50);

    // Red is deleted before green is made, so only green covers the centre. The two items sit at
    // different places in the page, so their texture-coordinate positions must differ.
    const Vector2 redPlace = red->GetTexCoordPos();
    ui->DeleteComponent(red);
    ComponentTexture* green = Item("atlas/ui.atlas#green");
    EXPECT_FALSE(green->GetTexCoordPos() == redPlace);
    const std::vector<uint8_t> greenPixel = CentrePixel();
    ASSERT_EQ(greenPixel.size(), 4u);
    EXPECT_LT(greenPixel[0], 50);
    EXPECT_GT(greenPixel[1], 200);
}

TEST_F(AtlasFixture, AnItemTheAtlasLacksOrAMissingFileShowsNothing)
{
    // "#blue" was never added, "#" names no item and none.atlas was never written. Each of these
    // must give a null texture rather than fail.
    for (const char* name : {"atlas/ui.atlas#blue", "atlas/ui.atlas#", "atlas/none.atlas#red"})
        EXPECT_FALSE(Item(name)->GetTexturePtr()) << name;
}

TEST_F(AtlasFixture, TheAtlasIsSharedWhileShownAndReadAgainAfterwards)
{
    ComponentTexture* red = Item("atlas/ui.atlas#red");
    ComponentTexture* green = Item("atlas/ui.atlas#green");
    // Both elements already hold the atlas, so loading it again returns that same object instead
    // of reading the file.
    WeakPtr<TextureAtlas> shared = ComponentTexture::LoadTextureAtlas("atlas/ui.atlas");
    EXPECT_TRUE(shared.Exists());
    EXPECT_EQ(ComponentTexture::LoadTextureAtlas("atlas/ui.atlas").GetPtr(), shared.GetPtr().GetPtr());
    // The weak pointer stays valid only while some element holds the atlas. After red is deleted,
    // green still holds it; after green, it expires.
    ui->DeleteComponent(red);
    EXPECT_TRUE(shared.Exists()) << "still shown by the other element";
    ui->DeleteComponent(green);
    EXPECT_FALSE(shared.Exists());
    // Once the atlas has expired, loading reads the file again and gives a new atlas with its
    // pages.
    SmartPtr<TextureAtlas> again = ComponentTexture::LoadTextureAtlas("atlas/ui.atlas");
    EXPECT_FALSE(again->GetPages().empty()) << "read from the file again";
}

} // namespace
