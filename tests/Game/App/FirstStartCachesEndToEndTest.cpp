// What the loading screen leaves in the caches on a first start, in the real executable on an
// empty data folder: every sound effect decoded into the sound cache and the debris of every
// costume piece magnified into the texture cache, so that a run's first plays and first
// death build nothing in the middle of play.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/Support/SkarvelRun.h"

namespace
{
    class FirstStartCaches : public SkarvelRun::Fixture
    {
    protected:
        // The caches are what these runs check: each starts without one.
        FirstStartCaches() : Fixture("skarvel-firstcaches") { m_upscaleSeed = false; }

        // The cache file system's folder, "cache<version>" in the data folder.
        std::string CacheFolder() const
        {
            namespace fs = std::filesystem;
            for (const fs::directory_entry& entry : fs::directory_iterator(m_dir + "/run"))
                if (entry.is_directory() && entry.path().filename().string().rfind("cache", 0) == 0)
                    return entry.path().string();
            return std::string();
        }
    };

    std::string Lower(std::string text)
    {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }
}

TEST_F(FirstStartCaches, LoadingDecodesEverySoundAndMagnifiesEveryCostumesDebris)
{
    // Loading ends in the nineteenth update; nothing is touched and nothing is played.
    ASSERT_EQ(Run("--headless --fixed-step --start-date 2026-01-01T12:00:00 --frames 20"), 0) << m_err;
    const std::string cache = CacheFolder();
    ASSERT_FALSE(cache.empty()) << "no cache folder in " << m_dir << "/run";
    namespace fs = std::filesystem;
    const std::string pack = OMBREL_BINARY_DIR "/assetpack/app/native/assets/";

    // The pack's sounds stored compressed: each is decoded once, into "sound/<name>.pcm".
    std::vector<std::string> decoded;
    for (const fs::directory_entry& entry : fs::directory_iterator(pack + "sound"))
        if (entry.path().extension() == ".ogg")
            decoded.push_back(Lower(entry.path().stem().string()));
    ASSERT_GE(decoded.size(), 5u) << "the pack's sound folder";
    for (const std::string& name : decoded)
        EXPECT_TRUE(fs::is_regular_file(cache + "/sound/" + name + ".pcm")) << name << " not decoded while loading";

    // Every piece that breaks names its debris folder in the costume catalogue.
    const std::string catalogue = SkarvelRun::ReadAll(OMBREL_SOURCE_DIR "/assets/xml/clothing.xml");
    const std::regex fragsDir("<fragsDir>([^<]+)</fragsDir>");
    int pieces = 0, frags = 0;
    for (std::sregex_iterator it(catalogue.begin(), catalogue.end(), fragsDir), end; it != end; ++it, ++pieces)
    {
        const std::string folder = "textures/frags/" + Lower((*it)[1].str());
        for (int n = 1; fs::is_regular_file(pack + folder + "/frag" + std::to_string(n) + ".tex"); ++n, ++frags)
            EXPECT_TRUE(fs::is_regular_file(cache + "/upscaled_textures/" + folder + "/frag" + std::to_string(n) + ".tex"))
                << folder << " frag " << n << " not magnified while loading";
    }
    EXPECT_GE(pieces, 2) << "the catalogue's breaking pieces";
    EXPECT_GE(frags, pieces) << "each piece's debris in the pack";
}
