// The prestige badges: their definitions from the badge file, the random choice of each new
// badge with the first-badge rule, and the body of the badges' progress file with what
// loading it leaves collected and uncollected.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/App/MersenneTwister.h"
#include "Game/Missions/MissionBadgeManager.h"
#include "Source/File/File.h"
#include "Source/File/FileManager.h"
#include "Source/File/StringHash.h"
#include "Source/TinyXML/XmlDocument.h"
#include "tests/Support/DirectFiles.h"

namespace
{
    // Tests the badge manager's definitions parsed from XML, the choice of each new badge from the
    // shared global mt generator, and the progress body: a little-endian u32 count followed by
    // that many u32 ids. Definition tests build a manager straight from text with BadgesFromText.
    // Collecting tests seed mt first so each run repeats. BadgeSaveFiles gives the save and load
    // tests a scratch folder reached through the game's file layer. This shared list defines ids 1
    // to 5, and only badge 4 lacks canBeFirst='false', so the first collection from it is always
    // 4.
    const char* const FIVE_BADGES_ONLY_4_FIRST = "<badgelist>"
                                                 "<badge id='1' fill='red' border='bronze' icon='flask' canBeFirst='false'/>"
                                                 "<badge id='2' fill='blue' border='silver' icon='bolt' canBeFirst='false'/>"
                                                 "<badge id='3' fill='green' border='gold' icon='star' canBeFirst='false'/>"
                                                 "<badge id='4' fill='orange' border='bronze' icon='coin'/>"
                                                 "<badge id='5' fill='purple' border='gold' icon='skull' canBeFirst='false'/>"
                                                 "</badgelist>";

    // Parses the text and loads a manager from it. A parse error is reported through EXPECT_FALSE,
    // but the test goes on, so a bad case shows both the error and whatever LoadXML made of the
    // document.
    MissionBadgeManager BadgesFromText(const char* text)
    {
        TiXmlDocument document;
        document.Parse(text);
        EXPECT_FALSE(document.Error()) << text;
        MissionBadgeManager badges;
        badges.LoadXML(&document);
        return badges;
    }

    // Gathers the keys of GetBadges in its iteration order. The tests compare them with ascending
    // lists, and a repeated id appears only once.
    std::vector<u32> BadgeIds(const MissionBadgeManager& badges)
    {
        std::vector<u32> ids;
        for (const auto& entry : badges.GetBadges())
            ids.push_back(entry.first);
        return ids;
    }

    // A scratch folder as the working folder and a writable "save" file system.
    class BadgeSaveFiles : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // One folder per process: the program's shards run at the same time.
            const std::string path = testing::TempDir() + "mission_badge_saves_" + std::to_string(getpid());
            std::filesystem::remove_all(path);
            std::filesystem::create_directories(path);
            m_folder = path;
            m_files.reset(new TestFiles::DirectFiles(path));
            // Drops the file system found under "base" before adding the save system, so the File
            // objects below open the same files that WriteBytes and ReadBytes touch directly in
            // the scratch folder.
            FileManager::GetInstance().RemoveSystem(FileManager::GetInstance().FindSystem(StringHash("base")));
            TestFiles::AddSaveOverWorkingFolder();
        }
        void TearDown() override
        {
            m_files.reset();
            // The error_code overload keeps a failed removal from throwing out of TearDown.
            std::error_code error;
            std::filesystem::remove_all(m_folder, error);
        }

        bool Save(const MissionBadgeManager& badges, const char* name)
        {
            Ombrel::File out(name, Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE, 0);
            if (!out.Open(nullptr))
                return false;
            const bool saved = badges.SaveState(&out);
            // Close runs even when SaveState failed, and the result is false if either step
            // failed.
            return out.Close() && saved;
        }
        bool Load(MissionBadgeManager& badges, const char* name)
        {
            Ombrel::File in(name, Ombrel::File::READ, 0);
            // A failed open is recorded as a test failure, but LoadState is still called, so its
            // own result is what the caller checks.
            EXPECT_TRUE(in.Open(nullptr)) << name;
            return badges.LoadState(&in);
        }
        // Writes raw bytes outside the File layer. An empty vector still creates an empty file,
        // which the "empty" short-body case needs so that Open succeeds.
        void WriteBytes(const char* name, const std::vector<u8>& bytes)
        {
            std::ofstream(m_folder + "/" + name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        std::vector<u8> ReadBytes(const char* name)
        {
            std::ifstream in(m_folder + "/" + name, std::ios::binary);
            return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }

        std::string m_folder;
        std::unique_ptr<TestFiles::DirectFiles> m_files;
    };
}

TEST(MissionBadgeDefinitions, ThePackDefinesFiveBadgesWithOnlyOneAllowedFirst)
{
    TestFiles::DirectFiles files(TestFiles::AssetPack());
    MissionBadgeManager badges;
    badges.Load();
    EXPECT_EQ(BadgeIds(badges), (std::vector<u32>{1, 2, 3, 4, 5}));
    // Right after Load every badge is uncollected. The list follows the file's order, which here
    // matches id order.
    EXPECT_EQ(badges.GetUncollected(), (std::vector<u32>{1, 2, 3, 4, 5}));
    int allowedFirst = 0;
    for (const auto& entry : badges.GetBadges())
    {
        EXPECT_EQ(entry.second.id, entry.first);
        EXPECT_FALSE(entry.second.fill.empty() || entry.second.border.empty() || entry.second.icon.empty());
        EXPECT_FALSE(entry.second.collected);
        allowedFirst += entry.second.canBeFirst ? 1 : 0;
    }
    // Exactly one badge may come first, which the capture test relies on when it expects id 4.
    EXPECT_EQ(allowedFirst, 1);
    const BADGE_INFO* fourth = badges.GetBadgeInfo(4);
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->fill, "orange");
    EXPECT_EQ(fourth->border, "bronze");
    EXPECT_EQ(fourth->icon, "coin");
}

TEST(MissionBadgeDefinitions, AMissingFileDefinesNoBadge)
{
    // The fresh folder holds no badge file, so Load finds no definitions.
    const std::string path = testing::TempDir() + "mission_badge_empty_pack_" + std::to_string(getpid());
    std::filesystem::create_directories(path);
    TestFiles::DirectFiles files(path);
    MissionBadgeManager badges;
    badges.Load();
    EXPECT_TRUE(badges.GetBadges().empty());
    EXPECT_TRUE(badges.GetUncollected().empty());
    // With no definitions, CollectNewBadge returns null and does not count a collection.
    EXPECT_EQ(badges.CollectNewBadge(), nullptr);
    EXPECT_EQ(badges.GetNumCollectedBadges(), 0);
    std::filesystem::remove_all(path);
}

TEST(MissionBadgeDefinitions, OnlyTheExactTextFalseForbidsABadgeFirst)
{
    struct Case
    {
        const char* attribute;
        bool canBeFirst;
    } const cases[] = {
        {" canBeFirst='false'", false}, {" canBeFirst='False'", true}, {" canBeFirst='FALSE'", true},
        {" canBeFirst='0'", true},      {" canBeFirst='no'", true},    {" canBeFirst='true'", true},
        {" canBeFirst=''", true},       {"", true},
    };
    // Each case adds one attribute to badge 2. Only the exact lower-case text 'false' gives false.
    // Case variants, '0', 'no', an empty value and a missing attribute all leave canBeFirst true.
    for (const Case& c : cases)
    {
        const std::string text =
            std::string("<badgelist><badge id='2' fill='f' border='b' icon='i'") + c.attribute + "/></badgelist>";
        MissionBadgeManager badges = BadgesFromText(text.c_str());
        const BADGE_INFO* info = badges.GetBadgeInfo(2);
        ASSERT_NE(info, nullptr) << c.attribute;
        EXPECT_EQ(info->canBeFirst, c.canBeFirst) << c.attribute;
    }
}

TEST(MissionBadgeDefinitions, ElementsWithoutAUsableIdAreSkipped)
{
    MissionBadgeManager badges = BadgesFromText("<badgelist>"
                                                "<badge fill='a' border='a' icon='a'/>"
                                                "<badge id='' fill='a' border='a' icon='a'/>"
                                                "<badge id='x' fill='a' border='a' icon='a'/>"
                                                "<badge id='3x' fill='a' border='a' icon='a'/>"
                                                "<badge id='-1' fill='a' border='a' icon='a'/>"
                                                "<badge id='99999999999' fill='a' border='a' icon='a'/>"
                                                "<badge id='0' fill='zero' border='a' icon='a'/>"
                                                "<badge id='6' fill='six' border='a' icon='a'/>"
                                                "<other id='7' fill='a' border='a' icon='a'/>"
                                                "</badgelist>");
    // Only ids that parse wholly as an unsigned number are kept. A missing or empty id, letters, a
    // trailing letter, a sign and a value above the u32 range are skipped. Id 0 is kept as a real
    // badge. An element not named badge is ignored even with a good id.
    EXPECT_EQ(BadgeIds(badges), (std::vector<u32>{0, 6}));
    EXPECT_EQ(badges.GetUncollected(), (std::vector<u32>{0, 6}));
}

TEST(MissionBadgeDefinitions, ARepeatedIdReplacesTheDefinitionAndIsListedTwice)
{
    MissionBadgeManager badges = BadgesFromText("<badgelist>"
                                                "<badge id='5' fill='old' border='a' icon='a' canBeFirst='false'/>"
                                                "<badge id='1' fill='one' border='a' icon='a'/>"
                                                "<badge id='5' fill='new' border='b' icon='c'/>"
                                                "</badgelist>");
    EXPECT_EQ(BadgeIds(badges), (std::vector<u32>{1, 5}));
    // The map keeps one entry per id, with the later element's fields. Each element still appends
    // its id to the uncollected list, so 5 appears twice, around 1.
    EXPECT_EQ(badges.GetUncollected(), (std::vector<u32>{5, 1, 5}));
    EXPECT_EQ(badges.GetBadgeInfo(5)->fill, "new");
    // The later element has no canBeFirst attribute, so the replacement sets it back to true
    // instead of keeping the old false.
    EXPECT_TRUE(badges.GetBadgeInfo(5)->canBeFirst);
}

TEST(MissionBadgeDefinitions, MissingNamesStayEmptyAndOnlyTheFirstListCounts)
{
    MissionBadgeManager badges = BadgesFromText("<other><badge id='8' fill='a' border='a' icon='a'/></other>"
                                                "<badgelist><badge id='2' icon='only'/></badgelist>"
                                                "<badgelist><badge id='3' fill='a' border='a' icon='a'/></badgelist>");
    // Only the first badgelist element at the top level is read. The badge inside other and the
    // one in the second list stay undefined.
    EXPECT_EQ(BadgeIds(badges), (std::vector<u32>{2}));
    const BADGE_INFO* info = badges.GetBadgeInfo(2);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->fill, "");
    EXPECT_EQ(info->border, "");
    EXPECT_EQ(info->icon, "only");

    // A top-level element named badges instead of badgelist gives no definitions at all.
    MissionBadgeManager none = BadgesFromText("<badges><badge id='1' fill='a' border='a' icon='a'/></badges>");
    EXPECT_TRUE(none.GetBadges().empty());
}

TEST(MissionBadgeCollecting, TheFirstBadgeIsTheOneAllowedFirstThenAnyUncollectedOne)
{
    for (unsigned long seed = 1; seed <= 40; ++seed)
    {
        // Reseeding the global mt for each round lets the 40 runs differ from one another while
        // each stays repeatable.
        mt.init_genrand(seed);
        MissionBadgeManager badges = BadgesFromText(FIVE_BADGES_ONLY_4_FIRST);
        BADGE_INFO* first = badges.CollectNewBadge();
        ASSERT_NE(first, nullptr);
        // With badge 4 the only one allowed first, every seed must pick it.
        EXPECT_EQ(first->id, 4u) << "seed " << seed;
        EXPECT_TRUE(first->collected);
        std::vector<u32> order{first->id};
        for (int n = 0; n < 4; ++n)
        {
            BADGE_INFO* next = badges.CollectNewBadge();
            ASSERT_NE(next, nullptr);
            EXPECT_TRUE(next->collected);
            order.push_back(next->id);
        }
        // Every badge once, in the order collected.
        EXPECT_EQ(badges.GetCollected(), order);
        std::vector<u32> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<u32>{1, 2, 3, 4, 5})) << "seed " << seed;
        EXPECT_TRUE(badges.GetUncollected().empty());
        // GetLastCollectedBadgeIdx returns the id of the most recent collection, not its position
        // in the list.
        EXPECT_EQ(badges.GetLastCollectedBadgeIdx(), order.back());
        EXPECT_EQ(badges.GetLastCollectedBadge(), badges.GetBadgeInfo(order.back()));
    }
}

TEST(MissionBadgeCollecting, AfterAllAreCollectedTheCountKeepsGrowingWithRepeats)
{
    mt.init_genrand(20261214);
    MissionBadgeManager badges = BadgesFromText(FIVE_BADGES_ONLY_4_FIRST);
    for (int n = 0; n < 5; ++n)
        badges.CollectNewBadge();
    // seen is indexed by id, so slot 0 stays unused.
    std::vector<int> seen(6, 0);
    // Past the fifth collection, every call still returns a defined badge and raises the count by
    // one. The count therefore equals the loop value, from 6 to 60.
    for (int count = 6; count <= 60; ++count)
    {
        BADGE_INFO* again = badges.CollectNewBadge();
        ASSERT_NE(again, nullptr);
        ASSERT_GE(again->id, 1u);
        ASSERT_LE(again->id, 5u);
        ++seen[again->id];
        EXPECT_EQ(badges.GetNumCollectedBadges(), count);
        EXPECT_EQ(badges.GetLastCollectedBadgeIdx(), again->id);
    }
    // Across 55 repeats, each of the five ids must come back at least once.
    for (u32 id = 1; id <= 5; ++id)
        EXPECT_GT(seen[id], 0) << "badge " << id << " never came again";
    // Repeats never refill the uncollected list.
    EXPECT_TRUE(badges.GetUncollected().empty());
}

TEST(MissionBadgeCollecting, WithoutABadgeAllowedFirstAnyBadgeMayComeFirst)
{
    std::vector<int> firsts(4, 0);
    for (unsigned long seed = 1; seed <= 30; ++seed)
    {
        mt.init_genrand(seed);
        MissionBadgeManager badges = BadgesFromText("<badgelist>"
                                                    "<badge id='1' fill='a' border='a' icon='a' canBeFirst='false'/>"
                                                    "<badge id='2' fill='a' border='a' icon='a' canBeFirst='false'/>"
                                                    "<badge id='3' fill='a' border='a' icon='a' canBeFirst='false'/>"
                                                    "</badgelist>");
        BADGE_INFO* first = badges.CollectNewBadge();
        ASSERT_NE(first, nullptr);
        ++firsts[first->id];
        EXPECT_EQ(badges.GetNumCollectedBadges(), 1);
    }
    // firsts is indexed by ids 1 to 3. The product is positive only if each id came first for at
    // least one of the 30 seeds, so with no badge allowed first the choice falls back to all
    // badges.
    EXPECT_GT(firsts[1] * firsts[2] * firsts[3], 0);
}

TEST(MissionBadgeCollecting, NoDefinitionsGiveNoBadgeAndNothingIsCounted)
{
    MissionBadgeManager badges = BadgesFromText("<badgelist/>");
    EXPECT_EQ(badges.CollectNewBadge(), nullptr);
    EXPECT_EQ(badges.GetNumCollectedBadges(), 0);
    // With nothing collected, the last id reads 0. No badge 0 is defined here, so the last badge
    // is null.
    EXPECT_EQ(badges.GetLastCollectedBadgeIdx(), 0u);
    EXPECT_EQ(badges.GetLastCollectedBadge(), nullptr);
}

TEST(MissionBadgeCollecting, WithNothingCollectedTheLastBadgeIsBadgeZeroIfDefined)
{
    MissionBadgeManager withZero = BadgesFromText("<badgelist><badge id='0' fill='a' border='a' icon='a'/>"
                                                  "<badge id='2' fill='a' border='a' icon='a'/></badgelist>");
    EXPECT_EQ(withZero.GetLastCollectedBadgeIdx(), 0u);
    // GetLastCollectedBadge looks up the last id, which is 0 before any collection. A defined
    // badge 0 is therefore returned even though it was never collected.
    EXPECT_EQ(withZero.GetLastCollectedBadge(), withZero.GetBadgeInfo(0));
    EXPECT_NE(withZero.GetLastCollectedBadge(), nullptr);
    MissionBadgeManager withoutZero = BadgesFromText(FIVE_BADGES_ONLY_4_FIRST);
    EXPECT_EQ(withoutZero.GetLastCollectedBadge(), nullptr);
}

TEST_F(BadgeSaveFiles, CollectingThreeThenOneSavesTheirIdsInThatOrder)
{
    // Only badge 3 may come first, and then only badge 1 is left.
    MissionBadgeManager badges = BadgesFromText("<badgelist>"
                                                "<badge id='1' fill='a' border='a' icon='a' canBeFirst='false'/>"
                                                "<badge id='3' fill='a' border='a' icon='a'/>"
                                                "</badgelist>");
    // Badge 3 is the only one allowed first, so this order holds whatever state mt is in.
    ASSERT_EQ(badges.CollectNewBadge()->id, 3u);
    ASSERT_EQ(badges.CollectNewBadge()->id, 1u);
    ASSERT_TRUE(Save(badges, "badges.dat"));
    // The count 2, then ids 3 and 1, each four bytes with the least significant byte first.
    EXPECT_EQ(ReadBytes("badges.dat"), (std::vector<u8>{2, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0}));

    MissionBadgeManager none;
    ASSERT_TRUE(Save(none, "none.dat"));
    // A default-constructed manager saves only a zero count.
    EXPECT_EQ(ReadBytes("none.dat"), (std::vector<u8>{0, 0, 0, 0}));
}

TEST_F(BadgeSaveFiles, LoadingMarksTheSavedBadgesAndLeavesTheOthersInIdOrder)
{
    WriteBytes("badges.dat", {2, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0});
    // File order differs from id order: loading a non-empty list refills by id.
    MissionBadgeManager badges = BadgesFromText("<badgelist>"
                                                "<badge id='5' fill='a' border='a' icon='a'/>"
                                                "<badge id='3' fill='a' border='a' icon='a'/>"
                                                "<badge id='4' fill='a' border='a' icon='a'/>"
                                                "<badge id='1' fill='a' border='a' icon='a'/>"
                                                "<badge id='2' fill='a' border='a' icon='a'/>"
                                                "</badgelist>");
    ASSERT_TRUE(Load(badges, "badges.dat"));
    EXPECT_EQ(badges.GetCollected(), (std::vector<u32>{3, 1}));
    // The uncollected list is rebuilt in ascending id order, skipping ids marked collected,
    // instead of the definition order 5, 3, 4, 1, 2.
    EXPECT_EQ(badges.GetUncollected(), (std::vector<u32>{2, 4, 5}));
    // The last collected id is the last one in the file's list.
    EXPECT_EQ(badges.GetLastCollectedBadgeIdx(), 1u);
    EXPECT_EQ(badges.GetNumCollectedBadges(), 2);
    for (u32 id = 1; id <= 5; ++id)
        EXPECT_EQ(badges.GetBadgeInfo(id)->collected, id == 1 || id == 3) << id;

    // Saving it again gives the same body.
    ASSERT_TRUE(Save(badges, "again.dat"));
    EXPECT_EQ(ReadBytes("again.dat"), ReadBytes("badges.dat"));
}

TEST_F(BadgeSaveFiles, AnEmptyListKeepsTheFileOrderOfTheUncollected)
{
    WriteBytes("empty.dat", {0, 0, 0, 0});
    MissionBadgeManager badges = BadgesFromText("<badgelist>"
                                                "<badge id='5' fill='a' border='a' icon='a'/>"
                                                "<badge id='2' fill='a' border='a' icon='a'/>"
                                                "<badge id='4' fill='a' border='a' icon='a'/>"
                                                "</badgelist>");
    EXPECT_TRUE(Load(badges, "empty.dat"));
    // With a zero count, the uncollected list is left as the definitions built it: 5, 2, 4.
    EXPECT_EQ(badges.GetUncollected(), (std::vector<u32>{5, 2, 4}));
    EXPECT_EQ(badges.GetNumCollectedBadges(), 0);
}

TEST_F(BadgeSaveFiles, LoadingNeverClearsACollectedMark)
{
    mt.init_genrand(7);
    MissionBadgeManager badges = BadgesFromText(FIVE_BADGES_ONLY_4_FIRST);
    ASSERT_EQ(badges.CollectNewBadge()->id, 4u);
    WriteBytes("two.dat", {1, 0, 0, 0, 2, 0, 0, 0});
    ASSERT_TRUE(Load(badges, "two.dat"));
    // The loaded list replaces the collected list entirely, so 4 drops out of it, yet its mark
    // stays set.
    EXPECT_EQ(badges.GetCollected(), (std::vector<u32>{2}));
    EXPECT_TRUE(badges.GetBadgeInfo(4)->collected);
    // Both 4, still marked, and 2, just loaded, are left out of the rebuilt uncollected list.
    EXPECT_EQ(badges.GetUncollected(), (std::vector<u32>{1, 3, 5}));
}

TEST_F(BadgeSaveFiles, AnUndefinedIdGetsAnEmptyDefinitionIsCountedAndIsSavedBackUnchanged)
{
    WriteBytes("unknown.dat", {2, 0, 0, 0, 77, 0, 0, 0, 77, 0, 0, 0});
    MissionBadgeManager badges = BadgesFromText(FIVE_BADGES_ONLY_4_FIRST);
    ASSERT_TRUE(Load(badges, "unknown.dat"));
    EXPECT_EQ(badges.GetNumCollectedBadges(), 2);
    const BADGE_INFO* info = badges.GetBadgeInfo(77);
    ASSERT_NE(info, nullptr);
    // An id with no definition gets a default BADGE_INFO, whose id field is 0 and whose canBeFirst
    // is true, and it is then marked collected.
    EXPECT_EQ(info->id, 0u) << "an empty definition";
    EXPECT_TRUE(info->collected);
    EXPECT_TRUE(info->canBeFirst);
    EXPECT_TRUE(info->fill.empty() && info->border.empty() && info->icon.empty());
    // The duplicate stays as read. The uncollected list is unaffected, since 77 is not among the
    // definitions.
    EXPECT_EQ(badges.GetCollected(), (std::vector<u32>{77, 77}));
    EXPECT_EQ(badges.GetUncollected(), (std::vector<u32>{1, 2, 3, 4, 5}));
    EXPECT_EQ(badges.GetLastCollectedBadge(), info);
    ASSERT_TRUE(Save(badges, "again.dat"));
    // Save writes the list as loaded, so the undefined id and its repeat survive a round trip.
    EXPECT_EQ(ReadBytes("again.dat"), (std::vector<u8>{2, 0, 0, 0, 77, 0, 0, 0, 77, 0, 0, 0}));
}

TEST_F(BadgeSaveFiles, AShortBodyFailsAndKeepsWhatItRead)
{
    struct Case
    {
        const char* what;
        std::vector<u8> bytes;
        bool read;
        std::vector<u32> collected;
        std::vector<u32> uncollected;
    } const cases[] = {
        // Nothing read: the lists stay as they were (badge 4 collected before).
        {"empty", {}, false, {4}, {1, 2, 3, 5}},
        {"half a count", {3, 0}, false, {4}, {1, 2, 3, 5}},
        // The count was read: the list is replaced by the ids that follow it.
        {"count only", {3, 0, 0, 0}, false, {}, {1, 2, 3, 5}},
        {"one of three", {3, 0, 0, 0, 2, 0, 0, 0, 5, 0}, false, {2}, {1, 3, 5}},
        {"a huge count", {0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}, false, {1}, {2, 3, 5}},
        {"whole", {1, 0, 0, 0, 5, 0, 0, 0}, true, {5}, {1, 2, 3}},
    };
    // Each case starts fresh: seed 3 with the five-badge list makes the first collection badge 4,
    // so before loading the lists are {4} and {1, 2, 3, 5}.
    for (const Case& c : cases)
    {
        mt.init_genrand(3);
        MissionBadgeManager badges = BadgesFromText(FIVE_BADGES_ONLY_4_FIRST);
        ASSERT_EQ(badges.CollectNewBadge()->id, 4u);
        WriteBytes("short.dat", c.bytes);
        // Load returns true only when the count and every id it promises were read. In "one of
        // three", the two trailing bytes make it fail after it has kept id 2. With the huge count,
        // it keeps the one id present and fails at the end of the file.
        EXPECT_EQ(Load(badges, "short.dat"), c.read) << c.what;
        EXPECT_EQ(badges.GetCollected(), c.collected) << c.what;
        // A failed load that got past the count still rebuilds the uncollected list, leaving out 4
        // and any id it read.
        EXPECT_EQ(badges.GetUncollected(), c.uncollected) << c.what;
    }
}

TEST_F(BadgeSaveFiles, AFailedWriteIsReported)
{
    MissionBadgeManager badges = BadgesFromText(FIVE_BADGES_ONLY_4_FIRST);
    badges.CollectNewBadge();
    WriteBytes("readonly.dat", {0, 0, 0, 0});
    Ombrel::File in("readonly.dat", Ombrel::File::READ, 0);
    ASSERT_TRUE(in.Open(nullptr));
    // The file is open for reading only, so the write inside SaveState fails and SaveState must
    // return false.
    EXPECT_FALSE(badges.SaveState(&in));
}
