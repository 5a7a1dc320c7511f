// The lifetime statistics: keys are the hashes of their texts, reading creates an entry,
// the record adds to what is held, and counters turn into the display texts of the pack's
// statistics file and string table.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Progress/StatisticsManager.h"
#include "tests/Support/DirectFiles.h"

namespace
{
    class StatisticsFromThePack : public ::testing::Test
    {
    protected:
        // Reset comes before LoadStatSettings because loading appends categories to whatever is
        // held, as the singular test shows with its count of before + 1.
        void SetUp() override
        {
            m_files.reset(new TestFiles::DirectFiles(TestFiles::AssetPack()));
            // The expected texts in these tests are those of language 0 in the pack's string
            // table.
            game_work.language = 0;
            ASSERT_TRUE(StringTableUtilLoadStringsTable(&game_work.stringTable, "translations"));
            StatisticsManager::GetInstance()->Reset();
            StatisticsManager::GetInstance()->LoadStatSettings("xml/statisticsInfo.xml");
            // The combos statistic is shown against the perk system's combo count, so that manager
            // is reset as well.
            PerkSystemManager::GetInstance()->Reset();
        }
        void TearDown() override { m_files.reset(); }

        // The buffer always has 64 bytes, and only size is passed on. With size 5, for example,
        // the time "1d, 1h, 1m 1s" comes back as "1d, ", which is four characters and the
        // terminator.
        std::string Shown(u32 key, u32 value, int size = 64)
        {
            StatisticsManager::GetInstance()->SetValue(key, value);
            char buffer[64];
            return StatisticsManager::GetInstance()->GetFormatedValueString(key, buffer, size);
        }

        std::unique_ptr<TestFiles::DirectFiles> m_files;
    };
}

namespace
{
    // The manager as at first use, whatever ran before.
    class StatisticsManagerTest : public ::testing::Test
    {
    protected:
        // The manager is a singleton shared by every test, so each test starts from zero entries.
        void SetUp() override { StatisticsManager::GetInstance()->Reset(); }
    };
}

TEST_F(StatisticsManagerTest, KeysAreTheHashesOfTheirTextsLaidOutInOrder)
{
    EXPECT_EQ(StatisticsManager::STATISTICS_TYPE_TOTAL_COINS_SPENT, 0x3DEBA1A2u);
    EXPECT_EQ(StatisticsManager::STATISTICS_TYPE_GADGETS_NAKED, StringHash("GADGET_SCIENTISTS_LEERED_AT"));
    // The per-run vehicle counters are six consecutive members.
    const u32* first = &StatisticsManager::STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_MECH;
    // Because the six members are consecutive, the one at index 5 from the first member is the
    // dragon counter.
    EXPECT_EQ(&first[5], &StatisticsManager::STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_DRAGON);
    EXPECT_EQ(first[1], StringHash("VEHICLE_COLLECTED_GAME_HOG"));
}

TEST_F(StatisticsManagerTest, ReadingCreatesTheEntryAndCountersWrap)
{
    StatisticsManager* stats = StatisticsManager::GetInstance();
    EXPECT_EQ(stats->GetEntryCount(), 0u);
    // Reading an unknown key returns 0 and adds it, so the count goes from 0 to 1.
    EXPECT_EQ(stats->GetValue(0x5EED0001u), 0u);
    EXPECT_EQ(stats->GetEntryCount(), 1u);
    stats->SetValue(0x5EED0002u, 4294967295u);
    // Unsigned arithmetic: 4294967295 + 1 wraps to 0.
    stats->IncrementValue(0x5EED0002u, 1);
    EXPECT_EQ(stats->GetValue(0x5EED0002u), 0u);
}

TEST_F(StatisticsManagerTest, TheRecordAddsToWhatIsHeld)
{
    StatisticsManager* stats = StatisticsManager::GetInstance();
    const std::string path = testing::TempDir() + "statistics_record_test";
    std::filesystem::create_directories(path);
    TestFiles::DirectFiles files(path);
    FileManager::GetInstance().RemoveSystem(StringHash("base"));
    // Files named below are opened through the file systems set up here in the temporary folder.
    TestFiles::AddSaveOverWorkingFolder();

    stats->SetValue(0x5EED0010u, 7);
    {
        Ombrel::File out("record.dat", Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE, 0);
        ASSERT_TRUE(out.Open(nullptr));
        ASSERT_TRUE(stats->SaveState(&out));
        out.Close();
    }
    // After the save, one saved key is changed and one new key is added. Loading restores 7 and
    // leaves 99 in place, so entries missing from the record stay as they are.
    stats->SetValue(0x5EED0010u, 1);
    stats->SetValue(0x5EED0011u, 99);
    {
        Ombrel::File in("record.dat", Ombrel::File::READ, 0);
        ASSERT_TRUE(in.Open(nullptr));
        EXPECT_TRUE(stats->LoadState(&in));
    }
    EXPECT_EQ(stats->GetValue(0x5EED0010u), 7u);
    EXPECT_EQ(stats->GetValue(0x5EED0011u), 99u);

    // A short record stops with false and changes nothing: a record is taken whole or not at all.
    const u32 truncated[3] = {5, 0x5EED0012u, 3};
    {
        Ombrel::File out("short.dat", Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE, 0);
        ASSERT_TRUE(out.Open(nullptr));
        // Only twelve bytes are written, so the record ends early.
        out.Write(truncated, sizeof truncated);
        out.Close();
    }
    Ombrel::File in("short.dat", Ombrel::File::READ, 0);
    ASSERT_TRUE(in.Open(nullptr));
    EXPECT_FALSE(stats->LoadState(&in));
    EXPECT_EQ(stats->GetValue(0x5EED0012u), 0u);
    // The earlier value 7 is still there, so the failed load left existing entries unchanged.
    EXPECT_EQ(stats->GetValue(0x5EED0010u), 7u);
}

TEST_F(StatisticsFromThePack, TimesShowFromTheirLargestGroup)
{
    const u32 key = StatisticsManager::STATISTICS_TYPE_TOTAL_TIME_SPENT_IN_GAME;
    struct Case
    {
        u32 seconds;
        const char* text;
    } cases[] = {{59, "0m 59s"}, {3600, "1h, 0m 0s"}, {90061, "1d, 1h, 1m 1s"}, {0, "0m 0s"}};
    for (const Case& c : cases)
        EXPECT_EQ(Shown(key, c.seconds), c.text) << c.seconds;
    // Cut to the caller's buffer, always terminated.
    EXPECT_EQ(Shown(key, 90061, 5), "1d, ");
}

TEST_F(StatisticsFromThePack, SingularPluralCommasAndFractions)
{
    const u32 coins = StatisticsManager::STATISTICS_TYPE_TOTAL_COINS_COLLECTED;
    EXPECT_EQ(Shown(coins, 1), "1 coin");
    // Only a value of 1 takes the singular; 0 is plural.
    EXPECT_EQ(Shown(coins, 0), "0 coins");
    EXPECT_EQ(Shown(coins, 2500), "2,500 coins");
    // Without a format: "1" and the plain number with commas.
    const u32 plain = StatisticsManager::STATISTICS_TYPE_TOTAL_MISSIONS_COMPLETED;
    EXPECT_EQ(Shown(plain, 1), "1");
    EXPECT_EQ(Shown(plain, 1234567), "1,234,567");
    const u32 combos = StatisticsManager::STATISTICS_TYPE_GADGET_SPECIAL_COMBOS;
    EXPECT_EQ(Shown(combos, 2), "2 / " + std::to_string(PerkSystemManager::GetInstance()->GetComboListCount()));
    EXPECT_STREQ(StatisticsManager::GetInstance()->GetTitle(coins), "Coins collected");
    // A key that has no settings has a null title and an empty description.
    EXPECT_EQ(StatisticsManager::GetInstance()->GetTitle(0x5EED0020u), nullptr);
    EXPECT_STREQ(StatisticsManager::GetInstance()->GetDescription(0x5EED0020u), "");
}

TEST_F(StatisticsFromThePack, OnlyTheExactTextTrueEnablesTheSingular)
{
    const char* file = "statistics_singular_test.xml";
    // The file is written to the working folder and deleted straight after loading. A colour with
    // only two parts, "10,20", has its missing parts filled with 255.
    std::ofstream(file) << "<r><statistic_category id=\"C\" title=\"T\" statValuesColour=\"10,20\">"
                           "<statistic id=\"SINGULAR_A\" title=\"T\" format=\"X\" hasSingular=\"true\"/>"
                           "<statistic id=\"SINGULAR_B\" title=\"T\" format=\"X\" hasSingular=\"True\"/>"
                           "</statistic_category></r>";
    StatisticsManager* stats = StatisticsManager::GetInstance();
    const int before = stats->GetCategorySize();
    ASSERT_GT(before, 0) << "the pack's categories";
    stats->LoadStatSettings(file);
    std::remove(file);
    ASSERT_EQ(stats->GetCategorySize(), before + 1);
    // The exact text "true" makes the singular format, which is the format name with "_SINGULAR"
    // added; "True" leaves it empty.
    EXPECT_STREQ(stats->GetStat(StringHash("SINGULAR_A")).m_formatSingular.c_str(), "X_SINGULAR");
    EXPECT_STREQ(stats->GetStat(StringHash("SINGULAR_B")).m_formatSingular.c_str(), "");
    // The new category is appended after the pack's, at index before.
    const StatisticsManager::STAT_CATEGORY* category = stats->GetCategory(before);
    EXPECT_TRUE(category->m_statTitlesColour == Colour(10, 20, 255, 255));
}

TEST_F(StatisticsManagerTest, ThousandsSeparatorsCutToTheBuffer)
{
    char buffer[32];
    EXPECT_STREQ(itoa_commas(4294967295u, buffer, sizeof buffer), "4,294,967,295");
    EXPECT_STREQ(itoa_commas(0, buffer, sizeof buffer), "0");
    char small[4];
    // A four-byte buffer holds "1,2" and the terminator.
    EXPECT_STREQ(itoa_commas(1234567, small, sizeof small), "1,2");
    char one[1] = {'x'};
    // A one-byte buffer keeps only the terminator, which overwrites the 'x'.
    EXPECT_STREQ(itoa_commas(5, one, 1), "");
}
