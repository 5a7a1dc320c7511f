// The coin table: grid files read into groups of touching coins and shared by name, the
// spawn weight and pattern weights by streak distance, and the weighted choice.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/CoinManager.h"
#include "tests/Game/LevelGeneration/LevelTestSupport.h"

namespace
{
    class CoinManagerTest : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            // allCoinPatterns is static and holds every pattern read by name, so it must be
            // emptied after each test. Otherwise a grid or an empty entry read here would still be
            // found in the next test, and the cache count checked below would depend on test
            // order.
            CoinManager::allCoinPatterns.clear();
            SpriteTest::RemoveAsset("xml/coins_test.xml");
        }

        // A grid file under a name of its own, read afresh.
        static COIN_PATTERN* Grid(const std::string& name, const std::string& text)
        {
            SpriteTest::WriteAsset("xml/" + name, text);
            // The name passed to LoadPattern keeps the "xml/" prefix, the same form a table's
            // filename attribute uses. A grid read here and a table entry naming it therefore
            // refer to one cached name.
            return CoinManager::LoadPattern(("xml/" + name).c_str());
        }

        // Turns each group's float coin positions into integer (column, row) cells, keeping the
        // order the group stores them in. The expected lists in the cases must follow that order,
        // as g_join's (0,0), (1,1), (2,0) shows.
        static std::vector<std::vector<std::pair<int, int>>> Groups(const COIN_PATTERN* pattern)
        {
            std::vector<std::vector<std::pair<int, int>>> groups;
            for (const COIN_GROUP& group : pattern->groups)
            {
                groups.emplace_back();
                for (const _Vector2<float>& c : group.coins)
                    groups.back().emplace_back(static_cast<int>(c.x), static_cast<int>(c.y));
            }
            return groups;
        }

        Ombrel::SmartPtr<CoinManager> Table(const std::string& body)
        {
            // The file is written under "xml/" but the manager is given the bare name, so the
            // constructor is expected to find it there.
            SpriteTest::WriteAsset("xml/coins_test.xml", "<c><coin_pattern_file>" + body + "</coin_pattern_file></c>");
            return Ombrel::SmartPtr<CoinManager>(new CoinManager("coins_test.xml"));
        }

        // Gives the tests a level whose streak distance can be moved, which the spawn weight steps
        // read.
        LevelTest::Parts m_parts;
    };

    using CoinCells = std::vector<std::vector<std::pair<int, int>>>;
}

TEST_F(CoinManagerTest, GridsGroupTouchingCoinsAndMeasureTheirLines)
{
    struct Case
    {
        const char* name;
        const char* text;
        CoinCells groups;
        u32 rows, width;
        bool small;
    };
    // From the cases, diagonal neighbours touch, and a group of three coins counts as small while
    // one of six does not. So g_six_three is small because of its column of three, and g_six is
    // not.
    const Case cases[] = {
        {"g_two_lines.txt", "11\n.1\n", {{{0, 0}, {1, 0}, {1, 1}}}, 2, 2, true},
        {"g_diagonal.txt", "1.\n.1\n", {{{0, 0}, {1, 1}}}, 2, 2, true},
        // The carriage return counts as a column; the last line without a line feed adds
        // coins but no row.
        {"g_crlf.txt", "1\r\n..1", {{{0, 0}}, {{2, 1}}}, 1, 2, true},
        // The coin at (1,1) touches both groups and joins the first; the second merges in.
        {"g_join.txt", "1.1\n.1.\n", {{{0, 0}, {1, 1}, {2, 0}}}, 2, 3, true},
        {"g_six_three.txt", "111...1\n111...1\n......1\n", {{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}},
                                                            {{6, 0}, {6, 1}, {6, 2}}},
         3, 7, true},
        {"g_six.txt", "111\n111\n", {{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}}, 2, 3, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const COIN_PATTERN* pattern = Grid(c.name, c.text);
        EXPECT_EQ(Groups(pattern), c.groups);
        EXPECT_EQ(pattern->rows, c.rows);
        EXPECT_EQ(pattern->width, c.width);
        EXPECT_EQ(pattern->hasSmallGroup, c.small);
    }
}

// Three single-coin groups: a at (0,0) and c at (1,0) touch, but b at (9,9) lies between them in
// the list. A false result means no merge happened, and all three groups stay.
TEST_F(CoinManagerTest, MergingOnlyJoinsAGroupToTheSurvivingGroupBeforeIt)
{
    COIN_PATTERN pattern;
    COIN_GROUP a, b, c;
    a.coins = {_Vector2<float>(0, 0)};
    b.coins = {_Vector2<float>(9, 9)};
    c.coins = {_Vector2<float>(1, 0)};
    pattern.groups = {a, b, c};
    EXPECT_FALSE(CoinManager::MergeGroups(&pattern)) << "a and c touch but b stands between";
    EXPECT_EQ(pattern.groups.size(), 3u);
}

TEST_F(CoinManagerTest, TablesEnterPatternsWithCoinsSharedByNameAndSkipOnesWithoutAFile)
{
    Grid("g_shared.txt", "111\n");
    testing::internal::CaptureStderr();
    // The table has four entries. The first names a written grid. The second names a file that was
    // never written, so its pattern has no coins. The third has no filename and produces a stderr
    // line. The fourth names the first grid in upper case and has its own probability step.
    Ombrel::SmartPtr<CoinManager> table = Table(
        "<TopWeight value='40'/><coin_pattern filename='xml/g_shared.txt'><probability value='10'/></coin_pattern>"
        "<coin_pattern filename='xml/g_none.txt'/><coin_pattern/>"
        "<coin_pattern filename='XML/G_SHARED.TXT'><probability value='3' startDistance='0'/></coin_pattern>");
    // Captured stderr is read only after construction, so the warning about the filename-less
    // entry can be searched for in it.
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(table->IsLoaded());
    EXPECT_EQ(table->GetTopWeightPercent(), 40);
    ASSERT_EQ(table->entryCount, 2u) << "a pattern without coins is not entered";
    EXPECT_EQ(table->entries[0].pattern, table->entries[1].pattern) << "names differing in case are one pattern";
    // A probability without startDistance still gives the entry its weight, 10 here.
    EXPECT_FLOAT_EQ(table->entries[0].weight, 10.0f);
    EXPECT_NE(err.find("without a filename"), std::string::npos) << err;
    // The coinless pattern is kept in the cache under its name even though no table entry refers
    // to it.
    EXPECT_EQ(CoinManager::allCoinPatterns.count(StringHash("xml/g_none.txt")), 1u) << "the empty one is cached";
}

TEST_F(CoinManagerTest, TheSpawnWeightFollowsTheStreakDistanceAndTruncatedWeightsChoose)
{
    Grid("g_a.txt", "1\n");
    Grid("g_b.txt", "11\n");
    Grid("g_c.txt", "111\n");
    Ombrel::SmartPtr<CoinManager> table =
        Table("<probability value='5' startDistance='0'/><probability value='10' startDistance='500'/>"
              "<probability value='20' startDistance='1000'/>"
              "<coin_pattern filename='xml/g_a.txt'><probability value='3.5'/></coin_pattern>"
              "<coin_pattern filename='xml/g_b.txt'><probability value='0.9'/></coin_pattern>"
              "<coin_pattern filename='xml/g_c.txt'><probability value='2'/></coin_pattern>");
    // The expected 10 requires the streak distance this move produces to fall at or after 500 and
    // before 1000. Reset then returns to the first step, 5.
    m_parts.level->MoveLevel(6000.0f);
    table->Update();
    EXPECT_FLOAT_EQ(Settings::SPAWN_COIN_PROB, 10.0f);
    table->Reset();
    EXPECT_FLOAT_EQ(Settings::SPAWN_COIN_PROB, 5.0f);
    // Weights 3, 0 and 2: draws 0..2 the first, 3..4 the third.
    for (unsigned seed = 1; seed <= 20; ++seed)
    {
        MathHelper::mt.init_genrand(seed);
        // Pattern weights 3.5, 0.9 and 2 truncate to 3, 0 and 2, so the total is 5. The first draw
        // modulo 5 picks the pattern: for example, 3 falls past the first pattern's 0..2 and past
        // the empty second, landing on the third.
        const long r = MathHelper::mt.genrand_int31() % 5;
        // The generator is reseeded so GetCoinPattern makes the same first draw that was just
        // computed.
        MathHelper::mt.init_genrand(seed);
        EXPECT_EQ(table->GetCoinPattern(), table->entries[r < 3 ? 0 : 2].pattern) << seed;
    }
}
