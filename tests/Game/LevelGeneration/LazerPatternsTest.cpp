// The laser table: reading patterns, their lasers and paths with their units and defaults,
// files beyond the limits, the counting getters, the weights by streak distance, the
// damped weighted choice, and damaged laser and missile files.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/LazerPatterns.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/LevelGeneration/MissileManager.h"
#include "tests/Game/LevelGeneration/LevelTestSupport.h"
#include "tests/Support/TextMutation.h"

namespace
{
    // Tables are built from a test file and cleared through SmartPtr. Update and Reset write the
    // global Settings::SPAWN_LASER_PROB, so TearDown sets it back to 0 as well as removing the
    // file.
    class LazerPatternsTest : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            SpriteTest::RemoveAsset("xml/lasers_test.xml");
            Settings::SPAWN_LASER_PROB = 0.0f;
        }

        static std::string Pattern(const std::string& attributes, const std::string& children)
        {
            return "<lazer_pattern " + attributes + ">" + children + "</lazer_pattern>";
        }
        static std::string Lazer(const std::string& attributes, const std::string& children)
        {
            return "<lazer " + attributes + ">" + children + "</lazer>";
        }
        // std::to_string writes the float with six decimals, for example "1.000000", which the
        // reader must accept as a plain number.
        static std::string At(float y) { return "<position y='" + std::to_string(y) + "'/>"; }

        Ombrel::SmartPtr<LazerPatterns> Table(const std::string& body)
        {
            SpriteTest::WriteAsset("xml/lasers_test.xml",
                                   "<lasers><lazer_pattern_file>" + body + "</lazer_pattern_file></lasers>");
            return Ombrel::SmartPtr<LazerPatterns>(new LazerPatterns("lasers_test.xml"));
        }

        // Pattern 0 drawing `draw` beside pattern 1 drawing 1: which one a first draw n of
        // the generator chooses.
        static int LazerChoiceFor(long n, int draw) { return n % (draw + 1) < draw ? 0 : 1; }

        // A seed whose first draw chooses differently when pattern 0 draws one more or one
        // less than `draw`, so that the choice tells the draw weight apart from both.
        static unsigned long LazerSeedFor(int draw)
        {
            // Tries seeds in order until the first 31-bit draw n gives a different choice at
            // draw-1 and at draw+1 than at draw. For draw 2, n = 2 works: 2 % 3 = 2 chooses
            // pattern 1, while 2 % 2 = 0 and 2 % 4 = 2 both choose pattern 0. Draw 0 has no lower
            // neighbour, so only draw+1 is checked.
            for (unsigned long seed = 1; seed < 100000; ++seed)
            {
                MersenneTwister probe(seed);
                const long n = probe.genrand_int31();
                const int choice = LazerChoiceFor(n, draw);
                if ((draw == 0 || LazerChoiceFor(n, draw - 1) != choice) && LazerChoiceFor(n, draw + 1) != choice)
                    return seed;
            }
            ADD_FAILURE() << "no seed tells " << draw << " apart";
            // Returning seed 1 after the failure lets the calling test finish its other cases.
            return 1;
        }

        LevelTest::Parts m_parts;
    };
}

TEST_F(LazerPatternsTest, FileTimesBecomeSecondsAndMillisecondsWithTheirDefaults)
{
    // The first laser sets all three times on its first position. It has a mark element as its
    // second path entry and a bare position as its third. Its onInterval exceeds 16 bits and its
    // offInterval is negative. The second laser gives an initial wait of 30 frames, and the third
    // gives no attributes at all.
    Ombrel::SmartPtr<LazerPatterns> table = Table(Pattern(
        "patternTime='60' name='up and down'",
        Lazer("onInterval='70000' offInterval='-3'",
              "<position y='40' transitionTime='30' holdTime='90'/><mark y='-20'/><position y='7'/>") +
            Lazer("onInterval='12' offInterval='0' initialWaitDelay='30'", At(10.0f)) + Lazer("", At(5.0f))));
    ASSERT_TRUE(table->IsLoaded());
    ASSERT_EQ(table->GetPatternCount(), 1u);
    // patternTime is in frames at 60 per second: 60 becomes 1.0 second, and 120 later becomes 2.0.
    EXPECT_FLOAT_EQ(table->GetPatternDuration(0), 1.0f);
    EXPECT_STREQ(table->GetLazerName(0), "up and down");
    // 70000 keeps only its low 16 bits, 70000 - 65536 = 4464.
    EXPECT_EQ(table->GetLazerOnInterval(0, 0), static_cast<s16>(70000 & 0xFFFF)) << "the low 16 bits";
    EXPECT_EQ(table->GetLazerOffInterval(0, 0), -3);
    // An absent initialWaitDelay reads the same as 30 frames, 0.5 seconds.
    EXPECT_FLOAT_EQ(table->GetLazerInitialWaitDelay(0, 0), 0.5f) << "absent";
    EXPECT_FLOAT_EQ(table->GetLazerInitialWaitDelay(0, 1), 0.5f) << "30 frames";
    EXPECT_EQ(table->GetLazerOnInterval(0, 2), 0) << "absent intervals read as 0";
    const LazerPositionInfo* first = table->GetLazerPositionInfo(0, 0, 0);
    ASSERT_NE(first, nullptr);
    // No x is given, so x is 0.
    EXPECT_EQ(first->position.x, 0.0f);
    EXPECT_EQ(first->position.y, 40.0f);
    // Transition and hold times become milliseconds at 16.666668 per frame: 30 frames give
    // 500.00003, and 90 frames give 90 × 16.666668.
    EXPECT_EQ(first->transitionTime, 500.00003f);
    EXPECT_EQ(first->holdTime, 90.0f * 16.666668f);
    ASSERT_EQ(table->GetLazerPositionCount(0, 0), 3u) << "any element after the first position is a position";
    EXPECT_EQ(table->GetLazerPositionInfo(0, 0, 1)->position.y, -20.0f);
    // A position without transitionTime gets 0.
    EXPECT_EQ(table->GetLazerPositionInfo(0, 0, 2)->transitionTime, 0.0f);
    EXPECT_EQ(table->GetLazerPositionInfo(0, 0, 3), nullptr) << "an index equal to the count";
}

TEST_F(LazerPatternsTest, PatternsWithoutALaserOrWithoutAFirstPathAreLeftOut)
{
    // Four patterns: one with only a probability and no laser, one whose first laser has no path,
    // one named 'kept', and one without a name. Only the last two remain, in file order.
    Ombrel::SmartPtr<LazerPatterns> table =
        Table(Pattern("name='empty'", "<probability value='5'/>") +
              Pattern("name='no first path'", Lazer("", "") + Lazer("", At(1.0f))) +
              Pattern("name='kept'", Lazer("", At(1.0f))) + Pattern("", Lazer("", At(2.0f))));
    ASSERT_EQ(table->GetPatternCount(), 2u);
    EXPECT_STREQ(table->GetLazerName(0), "kept");
    EXPECT_STREQ(table->GetLazerName(1), "") << "no name";
    // An index past the count gives nullptr, unlike the missing name, which gives "".
    EXPECT_EQ(table->GetLazerName(2), nullptr);
}

TEST_F(LazerPatternsTest, LasersWithPathsAreCountedNotIndexed)
{
    Ombrel::SmartPtr<LazerPatterns> table =
        Table(Pattern("", Lazer("", At(1.0f) + At(2.0f)) + Lazer("", "") + Lazer("", At(3.0f))));
    EXPECT_EQ(table->GetLazerCount(0), 2u) << "the spawner creates lasers 0 and 1";
    EXPECT_EQ(table->GetLazerPositionCount(0, 1), 0u);
    EXPECT_EQ(table->GetLazerPositionCount(0, 2), 1u);
    struct Case
    {
        u32 pattern, lazer;
    } const outside[] = {{1, 0}, {0, 8}, {0xFFFFFFFFu, 0}, {0, 0xFFFFFFFFu}};
    for (const Case& c : outside)
    {
        EXPECT_EQ(table->GetLazerPositionCount(c.pattern, c.lazer), 0u) << c.pattern << " " << c.lazer;
        EXPECT_EQ(table->GetLazerPositionInfo(c.pattern, c.lazer, 0), nullptr);
        EXPECT_EQ(table->GetLazerOnInterval(c.pattern, c.lazer), 0);
        EXPECT_EQ(table->GetLazerInitialWaitDelay(c.pattern, c.lazer), 0.0f);
    }
    EXPECT_EQ(table->GetLazerCount(1), 0u);
    EXPECT_EQ(table->GetPatternDuration(1), 0.0f);
}

TEST_F(LazerPatternsTest, ExcessStepsPatternsLasersAndPositionsAreDroppedWithALogLine)
{
    std::string spawn, steps, lasers, path;
    // Twenty spawn steps, twenty pattern steps and a path of twenty positions, each above the
    // limit of 16.
    for (int i = 0; i < 20; ++i)
    {
        spawn += "<probability value='" + std::to_string(i) + "'/>";
        steps += "<probability value='1'/>";
        path += At(static_cast<float>(i));
    }
    for (int i = 0; i < 10; ++i)
        lasers += Lazer("onInterval='" + std::to_string(i + 1) + "'", i == 0 ? path : At(0.0f));
    std::string body = spawn + Pattern("name='big'", steps + lasers);
    // Starting at 1, these 69 patterns plus 'big' make 70, six more than the 64 kept.
    for (int i = 1; i < 70; ++i)
        body += Pattern("", Lazer("", At(0.0f)));
    testing::internal::CaptureStderr();
    Ombrel::SmartPtr<LazerPatterns> table = Table(body);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(table->spawnStepCount, 16u);
    EXPECT_EQ(table->GetPatternCount(), 64u);
    EXPECT_EQ(table->patterns[0].stepCount, 16u);
    EXPECT_EQ(table->GetLazerCount(0), 8u) << "a pattern of 10 lasers keeps the first 8";
    EXPECT_EQ(table->GetLazerOnInterval(0, 7), 8);
    EXPECT_EQ(table->GetLazerPositionCount(0, 0), 16u);
    EXPECT_EQ(table->GetLazerPositionInfo(0, 0, 15)->position.y, 15.0f);
    for (const char* line : {"laser table spawn: more than 16 steps", "laser pattern: more than 16 steps",
                             "laser pattern big: more than 8 lasers", "laser pattern big: more than 16 positions",
                             "laser table: more than 64 patterns"})
        EXPECT_NE(err.find(line), std::string::npos) << line << "\n" << err;
}

TEST_F(LazerPatternsTest, PatternsWeighNothingUntilOneOfTheirStepsIsReached)
{
    // Spawn steps start at 300 and 900. Pattern 0 has steps at 500 and 800, pattern 1 one step at
    // 0, and pattern 2 none.
    Ombrel::SmartPtr<LazerPatterns> table =
        Table("<probability value='10' startDistance='300'/><probability value='20' startDistance='900'/>" +
              Pattern("", "<probability value='4' startDistance='500'/><probability value='6' startDistance='800'/>" +
                              Lazer("", At(0.0f))) +
              Pattern("", "<probability value='3' startDistance='0'/>" + Lazer("", At(0.0f))) +
              Pattern("", Lazer("", At(0.0f))));
    table->Update();
    // Before the first spawn step is reached, the spawn weight is the last step's, 20.
    EXPECT_EQ(Settings::SPAWN_LASER_PROB, 20.0f) << "before any spawn step: the furthest";
    EXPECT_EQ(table->patterns[0].weight, 0.0f) << "its first step starts at 500";
    EXPECT_EQ(table->patterns[1].weight, 3.0f);
    EXPECT_EQ(table->patterns[2].weight, 0.0f) << "no steps";
    m_parts.level->MoveLevel(6000.0f);
    // These bounds pin the distance between pattern 0's two steps, so its weight must be 4, and
    // past the first spawn step, so the spawn weight must be 10.
    ASSERT_GE(m_parts.level->GetStreakDistanceRan(), 500);
    ASSERT_LT(m_parts.level->GetStreakDistanceRan(), 800);
    table->Update();
    EXPECT_EQ(Settings::SPAWN_LASER_PROB, 10.0f);
    EXPECT_EQ(table->patterns[0].weight, 4.0f);
    // Recency is zeroed first so the check below shows that Reset brings it back to 1 while
    // keeping the weights of the current distance.
    table->patterns[0].recency = 0.0f;
    table->Reset();
    EXPECT_EQ(Settings::SPAWN_LASER_PROB, 10.0f) << "the first spawn step";
    EXPECT_EQ(table->patterns[0].weight, 4.0f);
    EXPECT_EQ(table->patterns[0].recency, 1.0f);
}

TEST_F(LazerPatternsTest, TheDrawWeightIsTheWeightTimesTheRecencyTruncated)
{
    // Pattern 0 weighs 2.5, pattern 1 draws 1.
    Ombrel::SmartPtr<LazerPatterns> table = Table(Pattern("", "<probability value='2.5'/>" + Lazer("", At(0.0f))) +
                                                  Pattern("", "<probability value='1'/>" + Lazer("", At(0.0f))));
    struct Case
    {
        float recency;
        int draw;
        const char* when;
    } const cases[] = {{1.0f, 2, "fresh"},
                       {0.0f, 0, "just chosen"},
                       {0.25f, 0, "after one other choice: 0.625"},
                       {0.5f, 1, "after two: 1.25"},
                       {0.75f, 1, "after three: 1.875"}};
    for (const Case& c : cases)
    {
        table->patterns[0].recency = c.recency;
        table->patterns[1].recency = 1.0f;
        const unsigned long seed = LazerSeedFor(c.draw);
        MersenneTwister probe(seed);
        const int expected = LazerChoiceFor(probe.genrand_int31(), c.draw);
        MathHelper::mt.init_genrand(seed);
        EXPECT_EQ(table->GetNewLazerPattern(), expected) << c.when;
    }
}

TEST_F(LazerPatternsTest, TheChosenPatternRestsWhileTheOthersRecover)
{
    Ombrel::SmartPtr<LazerPatterns> table = Table(Pattern("", "<probability value='2.5'/>" + Lazer("", At(0.0f))) +
                                                  Pattern("", "<probability value='1'/>" + Lazer("", At(0.0f))) +
                                                  Pattern("", "<probability value='1'/>" + Lazer("", At(0.0f))));
    // With weight 1, pattern 1's recency 0.5 truncates to draw 0 and pattern 2's 0.875 also to 0,
    // so only pattern 0 can be chosen.
    table->patterns[1].recency = 0.5f;
    table->patterns[2].recency = 0.875f;
    MathHelper::mt.init_genrand(1);
    const int chosen = table->GetNewLazerPattern();
    ASSERT_EQ(chosen, 0) << "the only one that weighs";
    EXPECT_EQ(table->patterns[0].recency, 0.0f);
    // Each pattern not chosen gains 0.25: 0.5 becomes 0.75, and 0.875 stops at 1.0 instead of
    // 1.125.
    EXPECT_EQ(table->patterns[1].recency, 0.75f);
    EXPECT_EQ(table->patterns[2].recency, 1.0f) << "never above 1";
}

TEST_F(LazerPatternsTest, WithEveryDrawWeightZeroNothingIsChosenAndNothingChanges)
{
    Ombrel::SmartPtr<LazerPatterns> table = Table(Pattern("", "<probability value='0.9'/>" + Lazer("", At(0.0f))) +
                                                  Pattern("", "<probability value='4'/>" + Lazer("", At(0.0f))));
    // Weight 0.9 at recency 1 truncates to 0, and weight 4 at recency 0 is 0, so the total draw
    // weight is 0.
    table->patterns[1].recency = 0.0f;
    MathHelper::mt.init_genrand(5);
    EXPECT_EQ(table->GetNewLazerPattern(), -1);
    EXPECT_EQ(table->patterns[0].recency, 1.0f);
    EXPECT_EQ(table->patterns[1].recency, 0.0f);
    // A generator freshly seeded with 5 must give the same next number as the global one, which
    // shows no draw was taken.
    MersenneTwister fresh(5);
    EXPECT_EQ(MathHelper::mt.genrand_int31(), fresh.genrand_int31()) << "no number was drawn";
}

TEST_F(LazerPatternsTest, WeightsBeyondThirtyTwoBitsDrawWithoutOverflow)
{
    // Weights of 1e30 and 3e9 exceed 32 bits, and the third is negative. The choice must still be
    // one of the two positive ones and never -1.
    Ombrel::SmartPtr<LazerPatterns> table = Table(Pattern("", "<probability value='1e30'/>" + Lazer("", At(0.0f))) +
                                                  Pattern("", "<probability value='3e9'/>" + Lazer("", At(0.0f))) +
                                                  Pattern("", "<probability value='-5e9'/>" + Lazer("", At(0.0f))));
    for (unsigned long seed : {1ul, 2ul, 3ul})
    {
        MathHelper::mt.init_genrand(seed);
        // Reset restores every recency, so each seed starts from the same draw weights.
        table->Reset();
        const int chosen = table->GetNewLazerPattern();
        EXPECT_TRUE(chosen == 0 || chosen == 1) << chosen;
    }
}

TEST_F(LazerPatternsTest, ThePacingSystemForwardsToTheSetsLaserTable)
{
    Table(Pattern("patternTime='120' name='p'", Lazer("onInterval='9'", At(12.0f))));
    // Set 0 is the Default entry and takes the laser table written above. The pacing system is a
    // singleton, so it is unloaded and its file removed at the end.
    SpriteTest::WriteAsset("xml/levelpacing.xml",
                           "<p><level_sequencing><Default><File type='LASER' filename='lasers_test.xml'/></Default>"
                           "<Streak name='none'/></level_sequencing></p>");
    LevelPacingSystem* pacing = LevelPacingSystem::GetInstance();
    ASSERT_TRUE(pacing->LoadContent());
    EXPECT_EQ(pacing->GetPatternCount(0), 1u);
    EXPECT_EQ(pacing->GetLazerCount(0, 0), 1u);
    EXPECT_EQ(pacing->GetLazerOnInterval(0, 0, 0), 9);
    EXPECT_EQ(pacing->GetPatternDuration(0, 0), 2.0f);
    EXPECT_STREQ(pacing->GetLazerName(0, 0), "p");
    ASSERT_NE(pacing->GetLazerPositionInfo(0, 0, 0, 0), nullptr);
    EXPECT_EQ(pacing->GetLazerPositionInfo(0, 0, 0, 0)->position.y, 12.0f);
    // A set without a laser table, and one that is not there.
    for (unsigned long set : {1ul, 7ul})
    {
        // For a set without a laser table, and for a set index that does not exist, the pattern
        // comes back as 0 and the getters as zero or null.
        EXPECT_EQ(pacing->GetNewLazerPattern(set), 0);
        EXPECT_EQ(pacing->GetLazerCount(set, 0), 0u);
        EXPECT_EQ(pacing->GetLazerPositionInfo(set, 0, 0, 0), nullptr);
        EXPECT_EQ(pacing->GetLazerName(set, 0), nullptr);
    }
    pacing->UnloadContent();
    SpriteTest::RemoveAsset("xml/levelpacing.xml");
}

TEST_F(LazerPatternsTest, DamagedTablesStayWithinTheLimitsAndKeepOnlyPatternsWithAFirstPath)
{
    const std::string seed =
        "<lasers><lazer_pattern_file><probability value='3' startDistance='300'/>"
        "<lazer_pattern patternTime='300' name='a'><probability value='4' startDistance='0'/>"
        "<lazer onInterval='120' offInterval='60'><position y='96' transitionTime='0' holdTime='150'/>"
        "<position y='-96' transitionTime='60' holdTime='60'/></lazer>"
        "<lazer onInterval='90' offInterval='0' initialWaitDelay='20'><position y='0' holdTime='240'/></lazer>"
        "</lazer_pattern></lazer_pattern_file>"
        "<missile_file><probability value='10'/><chaseSpeed value='3'/><missileSpeed value='8'/></missile_file>"
        "</lasers>";
    // Mutations draw on markup characters, digits and a few letters, so damaged files stay close
    // to the format rather than becoming random bytes.
    const std::string alphabet = "<>/='\" -.0123456789eaprzlosin_";
    for (unsigned s = 1; s <= 3; ++s)
    {
        std::mt19937 rng(s);
        for (int round = 0; round < 80; ++round)
        {
            const std::string text = TextMutation::Mutate(seed, rng, alphabet, 6, 40);
            SpriteTest::WriteAsset("xml/lasers_test.xml", text);
            // The same damaged file feeds both readers, since the seed text holds a missile
            // section beside the laser patterns.
            LazerPatterns table("lasers_test.xml");
            MissileManager missiles("lasers_test.xml");
            EXPECT_LE(table.spawnStepCount, LazerPatterns::MAX_SPAWN_STEPS);
            EXPECT_LE(missiles.spawnStepCount, MissileManager::MAX_SPAWN_STEPS);
            for (u32 p = 0; p < table.GetPatternCount(); ++p)
            {
                // Every pattern kept after damage has a first laser with at least one position,
                // and its name stays under 64 characters.
                EXPECT_GE(table.GetLazerPositionCount(p, 0), 1u) << text;
                EXPECT_LE(table.GetLazerCount(p), LazerPatternsInfo::MAX_LAZERS);
                for (u32 l = 0; l < LazerPatternsInfo::MAX_LAZERS; ++l)
                    EXPECT_LE(table.GetLazerPositionCount(p, l), LazerPatternsInfo::MAX_POSITIONS);
                EXPECT_LT(std::strlen(table.GetLazerName(p)), 64u);
            }
            // Update and the weighted draw run over whatever the damaged file left in the table.
            table.Update();
            table.GetNewLazerPattern();
        }
    }
}
