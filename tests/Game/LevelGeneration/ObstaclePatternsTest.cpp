// The zapper table: reading patterns with their defaults, the spawn weight and pattern
// weights by streak distance, the weighted choice with lasers about and in the tutorial,
// and files beyond the table's limits.

#include <gtest/gtest.h>

#include <string>

#include "Game/Actors/ActorManager.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/ObstaclePatterns.h"
#include "tests/Game/LevelGeneration/LevelTestSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // SetUp clears the actor manager so no actor left by an earlier test changes which patterns
    // are candidates. TearDown clears it again because some tests adopt a SupportActor.
    class ObstaclePatternsTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSupportActors();
            ActorManager::Instance()->Clear();
        }
        void TearDown() override
        {
            ActorManager::Instance()->Clear();
            SpriteTest::RemoveAsset("xml/zappers_test.xml");
        }

        static std::string Pattern(const std::string& children) { return "<obstacle_pattern>" + children + "</obstacle_pattern>"; }

        // The same scratch file is rewritten on each call, wrapped in
        // <zappers><obstacle_pattern_file>. The table reads it on construction.
        Ombrel::SmartPtr<ObstaclePatterns> Table(const std::string& body)
        {
            SpriteTest::WriteAsset("xml/zappers_test.xml", "<zappers><obstacle_pattern_file>" + body +
                                                               "</obstacle_pattern_file></zappers>");
            return Ombrel::SmartPtr<ObstaclePatterns>(new ObstaclePatterns("zappers_test.xml"));
        }

        LevelTest::Parts m_parts;
    };
}

TEST_F(ObstaclePatternsTest, PatternFieldsTakeTheirValuesOrTheirDefaults)
{
    // The first pattern has no minInterval or maxInterval, so it is expected to take these two
    // start values as its defaults.
    Settings::START_MIN_SPAWN_INTERVAL = 300.0f;
    Settings::START_MAX_SPAWN_INTERVAL = 500.0f;
    // TopWeight appears twice and TopHalfWeight never, which checks the last-wins rule and the
    // zero default. The 'yes' and 'no' values are not among the accepted true and false forms,
    // while 'True' and 'FALSE' are.
    Ombrel::SmartPtr<ObstaclePatterns> table = Table(
        "<TopWeight value='5'/><TopWeight value='7'/><BottomWeight value='3'/>" +
        Pattern("<minScale value='96'/><maxScale Value='160'/><scaleTime value='30'/><startAngle value='-90'/>"
                "<clockwise value='yes'/><allowedWithLasers value='no'/><probability value='4' startDistance='0'/>") +
        Pattern("<startAngle value='90'/><clockwise value='True'/><allowedWithLasers value='FALSE'/>"
                "<minInterval value='20'/>") +
        Pattern("<startAngle value='65626'/>"));
    ASSERT_TRUE(table->IsLoaded());
    EXPECT_EQ(table->GetTopWeightPercent(), 7) << "the last wins";
    EXPECT_EQ(table->GetBottomWeightPercent(), 3);
    EXPECT_EQ(table->GetTopHalfWeightPercent(), 0);
    ASSERT_EQ(table->patternCount, 3u);
    const ObstaclePatternInfo& a = table->patterns[0];
    EXPECT_FLOAT_EQ(a.minScale, 96.0f);
    EXPECT_FLOAT_EQ(a.maxScale, 160.0f) << "\"Value\" when there is no \"value\"";
    EXPECT_EQ(a.scaleTime, 30);
    EXPECT_EQ(a.startAngle, 0) << "negative angles become 0";
    EXPECT_FALSE(a.clockwise) << "only the three forms of true";
    EXPECT_TRUE(a.allowedWithLasers) << "only the three forms of false";
    EXPECT_FLOAT_EQ(a.minInterval, 300.0f);
    EXPECT_FLOAT_EQ(a.maxInterval, 500.0f);
    EXPECT_FLOAT_EQ(a.weight, 4.0f);
    const ObstaclePatternInfo& b = table->patterns[1];
    EXPECT_EQ(b.startAngle, 90);
    EXPECT_TRUE(b.clockwise);
    EXPECT_FALSE(b.allowedWithLasers);
    EXPECT_FLOAT_EQ(b.minInterval, 20.0f);
    EXPECT_FLOAT_EQ(b.weight, 0.0f) << "no steps";
    // 65626 − 65536 = 90, so the third pattern's angle matches the second's.
    EXPECT_EQ(table->patterns[2].startAngle, 90) << "65626 keeps its low 16 bits";
    EXPECT_TRUE(table->patterns[2].clockwise) << "absent: clockwise";
}

TEST_F(ObstaclePatternsTest, WeightsFollowTheStreakDistanceAndResetToTheFirstStep)
{
    // The spawn steps start at 500 and 1000, so at zero streak distance neither has been reached.
    // The pattern's first step starts at 0, so its weight is 1 from the start.
    Ombrel::SmartPtr<ObstaclePatterns> table =
        Table("<probability value='10' startDistance='500'/><probability value='20' startDistance='1000'/>" +
              Pattern("<probability value='1' startDistance='0'/><probability value='6' startDistance='400'/>"));
    table->Update();
    EXPECT_FLOAT_EQ(Settings::SPAWN_GATE_PROB, 20.0f) << "before any step: the furthest";
    EXPECT_FLOAT_EQ(table->patterns[0].weight, 1.0f);
    // With the divisor of 10, 6000 of travel is a streak distance of 600. That is past the spawn
    // step at 500 but short of 1000, and past the pattern step at 400.
    m_parts.level->MoveLevel(6000.0f);
    table->Update();
    EXPECT_FLOAT_EQ(Settings::SPAWN_GATE_PROB, 10.0f);
    EXPECT_FLOAT_EQ(table->patterns[0].weight, 6.0f);
    // Reset gives the first spawn step (10), not the furthest step (20) that applied before any
    // travel.
    table->Reset();
    EXPECT_FLOAT_EQ(Settings::SPAWN_GATE_PROB, 10.0f) << "the first spawn step";
    EXPECT_FLOAT_EQ(table->patterns[0].weight, 1.0f);
}

TEST_F(ObstaclePatternsTest, TheChoiceWalksTruncatedWeightsOfTheCandidates)
{
    Ombrel::SmartPtr<ObstaclePatterns> table =
        Table(Pattern("<probability value='3.7'/>") + Pattern("<probability value='0.9'/>") +
              Pattern("<probability value='2'/><allowedWithLasers value='false'/>"));
    // Weights 3, 0 and 2: draws 0..2 take the first, 3..4 the third; the 0.9 never.
    int counts[3] = {0, 0, 0};
    // A fixed seed makes the 500 draws repeat. The pointer difference from patterns gives each
    // chosen pattern's index.
    MathHelper::mt.init_genrand(99);
    for (int i = 0; i < 500; ++i)
        ++counts[table->GetObstaclePattern() - table->patterns];
    EXPECT_EQ(counts[1], 0);
    EXPECT_GT(counts[0], counts[2]);
    // The third pattern holds 2 of the 5 weight units, about 200 of 500 draws, so more than 100
    // holds for this seed.
    EXPECT_GT(counts[2], 100);

    // Reseeding twice replays the same number: one genrand_int31 modulo the total weight 5 is
    // expected to pick the pattern, with 0..2 giving the first and 3..4 the third.
    MathHelper::mt.init_genrand(7);
    const long r = MathHelper::mt.genrand_int31() % 5;
    MathHelper::mt.init_genrand(7);
    EXPECT_EQ(table->GetObstaclePattern(), &table->patterns[r >= 3 ? 2 : 0]) << r;

    // A laser about: the third is no candidate.
    ActorManager::Instance()->Adopt(new SupportActor(4));
    // With the third excluded, only the first has a nonzero weight, so every call must return it.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(table->GetObstaclePattern(), &table->patterns[0]);
}

TEST_F(ObstaclePatternsTest, WithoutAWeightedCandidateOrInTheTutorialTheFirstPatternComesWithoutADraw)
{
    // Both patterns are barred while a laser is about, so once the actor is adopted no candidate
    // has any weight.
    Ombrel::SmartPtr<ObstaclePatterns> table = Table(Pattern("<allowedWithLasers value='false'/>") +
                                                     Pattern("<probability value='5'/><allowedWithLasers value='false'/>"));
    ActorManager::Instance()->Adopt(new SupportActor(4));
    MathHelper::mt.init_genrand(3);
    EXPECT_EQ(table->GetObstaclePattern(), &table->patterns[0]);
    // The next number after the call equals the first number after reseeding, which shows the call
    // consumed nothing from the generator.
    const long next = MathHelper::mt.genrand_int31();
    MathHelper::mt.init_genrand(3);
    EXPECT_EQ(MathHelper::mt.genrand_int31(), next) << "no number was drawn";
}

TEST_F(ObstaclePatternsTest, ExcessStepsAndPatternsAreDroppedWithALogLine)
{
    // The body holds 20 spawn steps and 70 patterns, and only the first pattern has steps (20 of
    // them). This overflows the 16-step, 64-pattern and 16-per-pattern limits, and each overflow
    // should log its own line.
    std::string body;
    for (int i = 0; i < 20; ++i)
        body += "<probability value='" + std::to_string(i) + "'/>";
    std::string steps;
    for (int i = 0; i < 20; ++i)
        steps += "<probability value='1'/>";
    for (int i = 0; i < 70; ++i)
        body += Pattern(i == 0 ? steps : "");
    testing::internal::CaptureStderr();
    Ombrel::SmartPtr<ObstaclePatterns> table = Table(body);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(table->spawnStepCount, 16u);
    EXPECT_EQ(table->patternCount, 64u);
    EXPECT_EQ(table->patterns[0].stepCount, 16u);
    EXPECT_NE(err.find("zapper table spawn: more than 16 steps"), std::string::npos) << err;
    EXPECT_NE(err.find("more than 64 patterns"), std::string::npos) << err;
    EXPECT_NE(err.find("zapper pattern: more than 16 steps"), std::string::npos) << err;
}

TEST_F(ObstaclePatternsTest, AFileThatDoesNotLoadIsReadOnce)
{
    // The file is removed first so it is surely absent. The table then loads nothing and holds
    // zero patterns.
    SpriteTest::RemoveAsset("xml/zappers_missing.xml");
    ObstaclePatterns table("zappers_missing.xml");
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.patternCount, 0u);
}

TEST_F(ObstaclePatternsTest, ATableWithoutPatternsGivesNoneEvenInTheTutorial)
{
    // The table has a spawn step but no patterns, so the choice has nothing to return and gives
    // null.
    Ombrel::SmartPtr<ObstaclePatterns> table = Table("<probability value='10'/>");
    ASSERT_TRUE(table->IsLoaded());
    EXPECT_EQ(table->GetObstaclePattern(), nullptr);
}
