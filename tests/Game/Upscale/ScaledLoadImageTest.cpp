// Loading pack textures through the scaling sources on a real GL context: which texture
// the screen's answers give, and what the texture manager holds afterwards.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Game/Upscale/Downscaler.h"
#include "Game/Upscale/Upscaler.h"
#include "Source/Texture/TextureManager.h"
#include "tests/Support/DirectFiles.h"
#include "tests/Support/HeadlessGL.h"

namespace
{
// 32 x 32 textures of the pack, one for each case: a path once loaded stays registered.
const char* const SCALED_LOAD_PLAIN = "textures/characters/vehicles/dragon/dragonbody.tex";
const char* const SCALED_LOAD_TABLET = "textures/characters/vehicles/dragongold/dragonbody.tex";
const char* const SCALED_LOAD_DENSE = "textures/characters/vehicles/dragongold/dragonhorn.tex";
const char* const SCALED_LOAD_BOTH = "textures/characters/vehicles/dragongold/dragonbodysattle.tex";
const char* const SCALED_LOAD_DEVICE = "textures/characters/vehicles/dragon/dragonhorn.tex";
const char* const SCALED_LOAD_REDUCED = "textures/characters/vehicles/dragon/dragonbodysattle.tex";

struct ScaledLoad : public ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(HeadlessGL::Ensure());
        files.reset(new TestFiles::DirectFiles(TestFiles::AssetPack()));
        cache = ::testing::TempDir() + "scaled_load_" + std::to_string(getpid());
        TestFiles::AddCacheFolder(cache);
    }
    void TearDown() override
    {
        files.reset();
        std::filesystem::remove_all(cache);
    }
    bool Cached(const char* path) const
    {
        return std::filesystem::is_regular_file(cache + "/upscaled_textures/" + path);
    }

    std::unique_ptr<TestFiles::DirectFiles> files;
    std::string cache;
};
}

TEST_F(ScaledLoad, TheScreensAnswersPickPlainTwiceOrFourTimes)
{
    struct Case
    {
        const char* path;
        bool tabletSized, highDensity;
        u32 realSide;
    } const cases[] = {
        {SCALED_LOAD_PLAIN, false, false, 32},
        {SCALED_LOAD_TABLET, true, false, 64},
        {SCALED_LOAD_DENSE, false, true, 64},
        {SCALED_LOAD_BOTH, true, true, 128},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        const Ombrel::Texture2DPtr texture =
            UpScaleTextureLoader::LoadImage(Ombrel::AsciiString(c.path), c.tabletSized, c.highDensity);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->GetRealWidth(), c.realSide);
        EXPECT_EQ(texture->GetRealHeight(), c.realSide);
        EXPECT_EQ(texture->GetWidth(), 32u);
        EXPECT_EQ(texture->GetHeight(), 32u);
        const Ombrel::TexturePtr registered = Ombrel::TextureManager::GetInstance().Find(c.path);
        if (c.realSide == 32)
        {
            // The plain texture is the texture manager's own, and nothing is cached.
            EXPECT_EQ(registered.GetPtr(), texture.GetPtr());
            EXPECT_FALSE(Cached(c.path));
        }
        else
        {
            // The magnified one is not registered; its cache file is written.
            EXPECT_FALSE(registered);
            EXPECT_TRUE(Cached(c.path));
        }
    }
}

TEST_F(ScaledLoad, ThisDeviceMagnifiesTwiceAndALaterLoadReadsTheCache)
{
    const Ombrel::AsciiString path(SCALED_LOAD_DEVICE);
    const Ombrel::Texture2DPtr first = UpScaleTextureLoader::LoadImage(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetRealWidth(), 64u);
    EXPECT_EQ(first->GetWidth(), 32u);
    ASSERT_TRUE(Cached(SCALED_LOAD_DEVICE));
    // The cache file is loaded as a texture of its own path.
    const Ombrel::Texture2DPtr second = UpScaleTextureLoader::LoadImage(path);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetRealWidth(), 64u);
    EXPECT_EQ(second->GetWidth(), 32u);
    EXPECT_TRUE(Ombrel::TextureManager::GetInstance().Find(
        (std::string("upscaled_textures/") + SCALED_LOAD_DEVICE).c_str()));
}

TEST_F(ScaledLoad, ASecondReducedLoadReturnsTheRegisteredTexture)
{
    const Ombrel::AsciiString path(SCALED_LOAD_REDUCED);
    const Ombrel::Texture2DPtr first = DownScaleTextureLoader::LoadImage(path, true, 2);
    ASSERT_TRUE(first);
    const std::string name = std::string("downscaled_textures_2/") + SCALED_LOAD_REDUCED;
    EXPECT_EQ(Ombrel::TextureManager::GetInstance().Find(name.c_str()).GetPtr(), first.GetPtr());
    EXPECT_FALSE(Ombrel::TextureManager::GetInstance().Find(SCALED_LOAD_REDUCED));
    // Alpha is in the pack's bottom byte, so its textures keep their texels; the name is
    // what this is about.
    EXPECT_EQ(first->GetWidth(), 32u);
    const Ombrel::Texture2DPtr second = DownScaleTextureLoader::LoadImage(path, true, 2);
    EXPECT_EQ(second.GetPtr(), first.GetPtr());
}
