// The magnified-texture cache written by the real executable: on an empty data folder the
// pre-cache stage leaves one Tex3 file per listed texture, magnified 2x from the pack's
// own; a second start reads them, rewrites none and draws the same frames.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Game/Upscale/QWX.h"
#include "Source/Texture/FileFormats/Tex3Format.h"
#include "tests/Game/Upscale/Hq2xModel.h"
#include "tests/Support/SkarvelRun.h"

namespace
{
// The pre-cache list of the load stage, lower case as the file layer stores it. The pack
// holds every one of them as a small 32-bit texture (most 32 x 32; the dragon's head, jaw
// and snout are wider than tall).
const char* const UPSCALE_E2E_PRECACHED[] = {
    "textures/entities/teleportarrow.tex",
    "textures/entities/teleportreticle.tex",
    "textures/effects/electricbolt.tex",
    "textures/characters/vehicles/components/mech/icon.tex",
    "textures/characters/vehicles/components/hog/icon.tex",
    "textures/characters/vehicles/components/gravitysuit/icon.tex",
    "textures/characters/vehicles/components/teleporter/icon.tex",
    "textures/characters/vehicles/components/profitbird/icon.tex",
    "textures/characters/vehicles/vehiclebirdbeak.tex",
    "textures/characters/vehicles/vehiclebirdbeakgold.tex",
    "textures/characters/vehicles/dragongold/dragonbody.tex",
    "textures/characters/vehicles/dragongold/dragonhead.tex",
    "textures/characters/vehicles/dragongold/dragonjaw.tex",
    "textures/characters/vehicles/dragongold/dragonnose.tex",
    "textures/characters/vehicles/dragongold/dragonhorn.tex",
    "textures/characters/vehicles/dragongold/dragonbodysattle.tex",
    "textures/characters/vehicles/dragon/dragonbody.tex",
    "textures/characters/vehicles/dragon/dragonhead.tex",
    "textures/characters/vehicles/dragon/dragonjaw.tex",
    "textures/characters/vehicles/dragon/dragonnose.tex",
    "textures/characters/vehicles/dragon/dragonhorn.tex",
    "textures/characters/vehicles/dragon/dragonbodysattle.tex",
    "textures/characters/vehicles/components/dragon/icon.tex",
};

// Frames after loading: the loading screen's texts are drawn at random.
const int UPSCALE_E2E_FRAMES[] = {25, 30};

// Texels of two frames of one size that differ.
int UpscaleE2EDiffering(const StandIn::RgbaImage& a, const StandIn::RgbaImage& b)
{
    int differing = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            differing += std::memcmp(a.Pixel(x, y), b.Pixel(x, y), 4) != 0;
    return differing;
}
// The title's logo glow and light flicker run on the frame time: both starts step it fixed.
const char* const UPSCALE_E2E_OPTIONS =
    "--headless --fixed-step --start-date 2026-01-01T12:00:00 --frames 30 --capture 25,30:";

std::vector<u8> UpscaleE2EReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<u8>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

struct UpscaleRun : public SkarvelRun::Fixture
{
    // The cache is what these runs check: each starts without one.
    UpscaleRun() : SkarvelRun::Fixture("skarvel-upscale") { m_upscaleSeed = false; }

    // The cache file system's folder, "cache<version>" in the data folder.
    std::string CacheFolder() const
    {
        namespace fs = std::filesystem;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_dir + "/run"))
            if (entry.is_directory() && entry.path().filename().string().rfind("cache", 0) == 0)
                return entry.path().string();
        return std::string();
    }

    std::vector<StandIn::RgbaImage> Frames() const
    {
        std::vector<StandIn::RgbaImage> frames;
        for (int n : UPSCALE_E2E_FRAMES)
        {
            frames.emplace_back();
            EXPECT_TRUE(Frame(n, frames.back())) << "frame " << n;
        }
        return frames;
    }
};
}

TEST_F(UpscaleRun, ThePreCacheStageWritesEachTextureMagnifiedAndASecondStartReadsThem)
{
    const std::string options = UPSCALE_E2E_OPTIONS + m_dir + "/cap";
    // The title's scientists walk by the frame clock: both starts would place them apart.
    UsePackWithoutTitleScientists();
    ASSERT_EQ(Run(options), 0) << m_out << m_err;
    const std::string cache = CacheFolder();
    ASSERT_FALSE(cache.empty()) << "no cache folder in " << m_dir << "/run";
    const std::string pack = OMBREL_BINARY_DIR "/assetpack/app/native/assets/";
    QWX_Init();

    std::vector<struct timespec> written;
    for (const char* path : UPSCALE_E2E_PRECACHED)
    {
        SCOPED_TRACE(path);
        const std::string cached = cache + "/upscaled_textures/" + path;
        struct stat info;
        ASSERT_EQ(stat(cached.c_str(), &info), 0) << "not written: " << cached;
        written.push_back(info.st_mtim);

        const std::vector<u8> sourceFile = UpscaleE2EReadFile(pack + path);
        const std::vector<u8> cacheFile = UpscaleE2EReadFile(cached);
        std::unique_ptr<const Ombrel::TextureSource::Data> source(
            Ombrel::TextureFileFormat::Tex3Format::Read(sourceFile.data(), static_cast<u32>(sourceFile.size())));
        std::unique_ptr<const Ombrel::TextureSource::Data> magnified(
            Ombrel::TextureFileFormat::Tex3Format::Read(cacheFile.data(), static_cast<u32>(cacheFile.size())));
        ASSERT_TRUE(source);
        ASSERT_TRUE(magnified) << "not a Tex3 file";
        const int w = source->format.width, h = source->format.height;
        ASSERT_GT(w, 0);
        ASSERT_GT(h, 0);
        ASSERT_EQ(source->format.GetBitsPerPixel(), 32u);
        EXPECT_EQ(magnified->format.width, 2 * w);
        EXPECT_EQ(magnified->format.height, 2 * h);
        EXPECT_EQ(magnified->format.apparentWidth, static_cast<u32>(w));
        EXPECT_EQ(magnified->format.apparentHeight, static_cast<u32>(h));
        EXPECT_EQ(magnified->format.layers, 1);
        EXPECT_EQ(magnified->format.mipmaps, 1);
        EXPECT_EQ(static_cast<const Ombrel::TextureInfo::PixelFormat&>(magnified->format),
                  static_cast<const Ombrel::TextureInfo::PixelFormat&>(source->format));

        u32 sourceSize = 0, layerSize = 0;
        const void* sourceLayer = source->GetLayer(0, 0, sourceSize);
        const void* layer = magnified->GetLayer(0, 0, layerSize);
        ASSERT_EQ(sourceSize, static_cast<u32>(w * h * 4));
        ASSERT_EQ(layerSize, static_cast<u32>(16 * w * h));
        std::vector<u32> words(static_cast<size_t>(w * h));
        std::memcpy(words.data(), sourceLayer, sourceSize);
        const std::vector<u32> expected = Hq2xTestMagnify(words, w, h);
        EXPECT_EQ(std::memcmp(layer, expected.data(), layerSize), 0) << "texels differ from the 2x rules'";
    }
    const std::vector<StandIn::RgbaImage> first = Frames();

    ASSERT_EQ(Run(options), 0) << m_out << m_err;
    for (size_t i = 0; i < written.size(); ++i)
    {
        SCOPED_TRACE(UPSCALE_E2E_PRECACHED[i]);
        struct stat info;
        ASSERT_EQ(stat((cache + "/upscaled_textures/" + UPSCALE_E2E_PRECACHED[i]).c_str(), &info), 0);
        EXPECT_EQ(info.st_mtim.tv_sec, written[i].tv_sec);
        EXPECT_EQ(info.st_mtim.tv_nsec, written[i].tv_nsec);
    }
    const std::vector<StandIn::RgbaImage> second = Frames();
    for (size_t i = 0; i < first.size(); ++i)
    {
        SCOPED_TRACE(UPSCALE_E2E_FRAMES[i]);
        ASSERT_EQ(first[i].width, second[i].width);
        ASSERT_EQ(first[i].height, second[i].height);
        EXPECT_EQ(UpscaleE2EDiffering(first[i], second[i]), 0) << "the frame drawn from the caches differs";
    }
}
