// The pack's bitmap font drawn through the 2D system on a real headless GL context: the
// letter's pixels appear in its box, in the colour of the call, and nowhere else.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "Source/Display/MatrixManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "Source/Font/BakedStringTTF.h"
#include "Source/Font/BitmapFont.h"
#include "tests/Support/HeadlessGL.h"

using namespace Ombrel;

TEST(BitmapFontCapture, LetterDrawnInItsBoxInTheCallsColour)
{
    // The built asset pack; without its font file the test is skipped rather than failed.
    const std::string root = std::string(OMBREL_BINARY_DIR) + "/assetpack/app/native/assets/";
    FILE* probe = std::fopen((root + "fonts/fps_font.fnt").c_str(), "rb");
    if (probe == nullptr)
        GTEST_SKIP() << "the asset_bmfonts target has not been built";
    std::fclose(probe);
    // Needs a current headless GL context for real rasterising and reading back.
    ASSERT_TRUE(HeadlessGL::Ensure());

    // File system roots are relative to the working folder.
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(chdir(root.c_str()), 0);
    // Registered under a hash so that it can be removed again once the font is gone.
    FileSystem_Direct* fs = new FileSystem_Direct();
    fs->Initialise(nullptr, true);
    FileManager::GetInstance().AddSystem(fs, StringHash("bmfontcapture"), 0);
    {
        // The inner scope ends the font's life before its file system is removed and the working
        // folder is restored.
        Font font;
        ASSERT_TRUE(font.Load("fonts/fps_font.fnt"));
        const CharTemplate* a = font.GetCharTemplate('A', 0);
        ASSERT_NE(a, nullptr);

        const int W = 1024, H = 600;
        glViewport(0, 0, W, H);
        // Black background with depth testing off, so only drawn glyph pixels can be bright.
        glDisable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        Simple2DSystem::debug_DisableTextureMesh = true;
        int sizes[2] = {1000, 1000};
        Simple2DSystem::Init(2, sizes);
        Simple2DSystem::StartFrame();
        Matrix44f ortho;
        // The box test below takes one unit as one pixel, with y growing upward because glyph tops
        // lie above their bottoms.
        Matrix44f::OrthoW(static_cast<float>(H), 0.0f, 0.0f, static_cast<float>(W), -1.0f, 1000.0f, 1.0f, ortho);
        Simple2DSystem::SetGlobalTransform(0, ortho);
        Simple2DSystem::SetCurrGlobalTransform(0);
        const float scale = 200.0f, penX = 412.0f, penY = 450.0f;
        font.DrawString("A", penX, penY, 0.0f, Colour(255, 255, 0, 255), scale, 0.0f, 0.0f, ALIGN_LEFT, nullptr, 0.0f);
        Simple2DSystem::EndFrame(false);
        // Waits for rendering to finish before the pixels are read.
        glFinish();
        Simple2DSystem::Destroy();

        const std::vector<uint8_t> pixels = HeadlessGL::ReadPixels(0, 0, W, H);
        ASSERT_EQ(pixels.size(), static_cast<size_t>(W) * H * 4);
        // The glyph's rectangle from its template, whose sizes are in line heights; at a scale of
        // 200, a width of 0.5 would span 100 pixels.
        const float left = penX + a->xoffset * scale, right = left + a->width * scale;
        const float top = penY - a->yoffset * scale, bottom = top - a->height * scale;
        int inside = 0, lit = 0, litOutside = 0, wrongColour = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                const uint8_t* p = &pixels[(static_cast<size_t>(y) * W + x) * 4];
                // Yellow output has strong red and green.
                const bool bright = p[0] > 128 && p[1] > 128;
                const bool inBox = x + 0.5f >= left && x + 0.5f <= right && y + 0.5f >= bottom && y + 0.5f <= top;
                // A 3-pixel margin around the box allows for filtered edges before a lit pixel
                // counts as outside.
                const bool nearBox = x + 3 >= left && x - 3 <= right && y + 3 >= bottom && y - 3 <= top;
                inside += inBox;
                // Blue above 64 in a bright pixel means it is not the call's yellow.
                if (bright && p[2] > 64)
                    ++wrongColour;
                if (bright && inBox)
                    ++lit;
                if (bright && !nearBox)
                    ++litOutside;
            }
        // The box must cover more than 1000 pixel centres for the fractions below to mean
        // anything.
        ASSERT_GT(inside, 1000);
        // The glyph's shape, not its whole rectangle.
        EXPECT_GT(lit, inside / 8);
        // Between an eighth and seven eighths of the box is lit: neither empty nor filled solid.
        EXPECT_LT(lit, inside * 7 / 8);
        EXPECT_EQ(litOutside, 0);
        EXPECT_EQ(wrongColour, 0);
    }
    FileManager::GetInstance().RemoveSystem(StringHash("bmfontcapture"));
    EXPECT_EQ(chdir(previous), 0);
}
