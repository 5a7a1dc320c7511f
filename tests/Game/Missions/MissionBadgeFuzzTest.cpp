// The badge file and the badges' progress body over randomly damaged copies: fixed seeds,
// bounded rounds; each loads what it can, never a crash or an overrun, and what loads keeps
// the lists consistent with the marks (every listed id defined, nothing uncollected marked
// collected), collecting always ends, and a whole body saves back to the same bytes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>
#include <unistd.h>

#include "Game/App/MersenneTwister.h"
#include "Game/Missions/MissionBadgeManager.h"
#include "Source/File/File.h"
#include "Source/File/FileManager.h"
#include "Source/File/StringHash.h"
#include "Source/TinyXML/XmlDocument.h"
#include "tests/Support/DirectFiles.h"
#include "tests/Support/TextMutation.h"

namespace
{
    const int BADGE_FUZZ_ROUNDS = 150;
    // Each round writes and reads a file.
    const int BADGE_BODY_FUZZ_ROUNDS = 60;

    std::string BadgeFuzzPackFile()
    {
        std::ifstream in(TestFiles::AssetPack() + "/xml/missionsystem/badges.xml", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    MissionBadgeManager BadgeFuzzManager(const std::string& text)
    {
        TiXmlDocument document;
        document.Parse(text.c_str());
        MissionBadgeManager badges;
        badges.LoadXML(&document);
        return badges;
    }

    // Every listed id is defined, by the file or, for an id the file lacks, by an empty
    // definition (id 0, no names); no uncollected id is marked collected.
    void ExpectBadgeListsConsistent(MissionBadgeManager& badges, const std::string& what)
    {
        for (u32 id : badges.GetCollected())
        {
            const BADGE_INFO* info = badges.GetBadgeInfo(id);
            ASSERT_NE(info, nullptr) << what;
            EXPECT_TRUE(info->collected) << what;
            const bool empty = info->id == 0 && info->fill.empty() && info->border.empty() && info->icon.empty();
            EXPECT_TRUE(info->id == id || empty) << what << ", id " << id << " defined as " << info->id;
        }
        for (u32 id : badges.GetUncollected())
        {
            const BADGE_INFO* info = badges.GetBadgeInfo(id);
            ASSERT_NE(info, nullptr) << what;
            EXPECT_FALSE(info->collected) << what << ", id " << id;
        }
    }
}

TEST(MissionBadgeFuzz, DamagedBadgeFilesLoadWhatTheyCanAndCollectingEnds)
{
    const std::string seed = BadgeFuzzPackFile();
    ASSERT_FALSE(seed.empty()) << "the pack's badge file";
    std::mt19937 rng(4401);
    mt.init_genrand(4402);
    for (int round = 0; round < BADGE_FUZZ_ROUNDS; ++round)
    {
        const std::string text = TextMutation::Mutate(seed, rng, "<>/=\"' -0123456789abcdefilstx", 6, 40);
        MissionBadgeManager badges = BadgeFuzzManager(text);
        const std::string what = "round " + std::to_string(round) + ": " + text;
        ExpectBadgeListsConsistent(badges, what);
        const size_t defined = badges.GetBadges().size();
        for (int n = 0; n < 8; ++n)
        {
            BADGE_INFO* info = badges.CollectNewBadge();
            EXPECT_EQ(info == nullptr, defined == 0) << what;
        }
        EXPECT_EQ(badges.GetNumCollectedBadges(), defined == 0 ? 0 : 8) << what;
        for (u32 id : badges.GetCollected())
            EXPECT_NE(badges.GetBadgeInfo(id), nullptr) << what;
    }
}

TEST(MissionBadgeFuzz, DamagedProgressBodiesKeepTheListsConsistent)
{
    const std::string folder = testing::TempDir() + "mission_badge_fuzz_" + std::to_string(getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    TestFiles::DirectFiles files(folder);
    TestFiles::AddSaveOverWorkingFolder();
    const std::string seedXml = BadgeFuzzPackFile();
    ASSERT_FALSE(seedXml.empty());

    const std::string body("\x04\x00\x00\x00\x02\x00\x00\x00\x05\x00\x00\x00\x02\x00\x00\x00\x01\x00\x00\x00", 20);
    std::string alphabet;
    for (int b = 0; b < 256; ++b)
        alphabet += static_cast<char>(b);
    std::mt19937 rng(4403);
    for (int round = 0; round < BADGE_BODY_FUZZ_ROUNDS; ++round)
    {
        const std::string bytes = TextMutation::Mutate(body, rng, alphabet, 4, 12);
        std::ofstream(folder + "/fuzz.dat", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        MissionBadgeManager badges = BadgeFuzzManager(seedXml);
        bool loaded = false;
        {
            Ombrel::File in("fuzz.dat", Ombrel::File::READ, 0);
            ASSERT_TRUE(in.Open(nullptr));
            loaded = badges.LoadState(&in);
        }
        const std::string what = "round " + std::to_string(round) + ", " + std::to_string(bytes.size()) + " bytes";
        ExpectBadgeListsConsistent(badges, what);
        // No more ids than the body holds after its count.
        EXPECT_LE(badges.GetCollected().size(), bytes.size() < 4 ? 0u : (bytes.size() - 4) / 4) << what;
        if (!loaded)
            continue;
        {
            Ombrel::File out("again.dat", Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE, 0);
            ASSERT_TRUE(out.Open(nullptr));
            ASSERT_TRUE(badges.SaveState(&out));
            ASSERT_TRUE(out.Close());
        }
        std::ifstream again(folder + "/again.dat", std::ios::binary);
        const std::string saved((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
        EXPECT_EQ(saved, bytes.substr(0, saved.size())) << what;
        EXPECT_EQ(saved.size(), 4 + 4 * badges.GetCollected().size()) << what;
    }
    std::filesystem::remove_all(folder);
}
