// The pacing system: reading the sets and sharing their tables, the step and interval
// rules, random streaks counted in spawn decisions, locked streaks that clear the hazards
// off screen, the 7-byte record, and set indexes the loaded sets do not have.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Game.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "tests/Game/LevelGeneration/LevelTestSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // Load writes the pacing XML to this asset path right before LoadContent, and TearDown deletes
    // it, so no test sees another test's file.
    const char* const PACING_TEST_FILE = "xml/levelpacing.xml";

    // The pacing system is one instance reached through GetInstance and shared by every test;
    // TearDown unloads and resets it so sets, streaks and locks do not carry over.
    class LevelPacingSystemTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureSupportActors();
            // Actors left from another test would otherwise be counted in the locked-streak test's
            // hazard checks.
            ActorManager::Instance()->Clear();
        }
        void TearDown() override
        {
            ActorManager::Instance()->Clear();
            SpriteTest::RemoveAsset(PACING_TEST_FILE);
            // Unloading drops the sets read by Load; Reset then clears the run state that Update
            // and StartStreak left behind.
            m_pacing->UnloadContent();
            m_pacing->Reset();
        }

        // The body lands inside the level_sequencing element of a pacing root, so callers pass
        // only sets and settings; the result is LoadContent's, false when the file is refused.
        bool Load(const std::string& body)
        {
            SpriteTest::WriteAsset(PACING_TEST_FILE, "<pacing><level_sequencing>" + body + "</level_sequencing></pacing>");
            return m_pacing->LoadContent();
        }

        // The record is read from the cache location; when Open fails LoadState is never called,
        // and Close runs either way.
        bool LoadRecord(const char* name)
        {
            Ombrel::File in(name, Ombrel::File::READ, StringHash("cache"));
            const bool loaded = in.Open(nullptr) && m_pacing->LoadState(&in, *Game::GetInstance());
            in.Close();
            return loaded;
        }

        // Supplies the level whose travel and spawn cursor the distance and locked-streak tests
        // read.
        LevelTest::Parts m_parts;
        LevelPacingSystem* m_pacing = LevelPacingSystem::GetInstance();
    };
}

// Each step pairs a value with the distance it starts at. At 600 the steps starting at 0 and 500
// are reached and the greater start, 500, gives 10; at 100 none is reached, so the step starting
// furthest out, 1000, gives 20; a start equal to the distance counts as reached; an empty list
// gives 0. Equal starts are fixed by the cases: 300 and 300 give the first value, 0 and 0 the
// second.
TEST(PacingSteps, TheLastReachedGreatestStartAppliesElseTheFurthest)
{
    struct Case
    {
        std::vector<ProbabilityStep> steps;
        float distance;
        float value;
    };
    const Case cases[] = {
        {{{5, 0}, {10, 500}, {20, 1000}}, 600, 10},
        {{{10, 500}, {20, 1000}}, 100, 20},
        {{{10, 500}, {20, 1000}}, 1000, 20},
        {{{1, 300}, {2, 300}}, 400, 1},
        {{{1, 300}, {2, 300}}, 100, 1},
        {{{1, 0}, {2, 0}}, 50, 2},
        {{}, 50, 0},
    };
    // The distance printed on failure tells which case broke.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(LevelPacingSystem::StepValue(c.steps, c.distance), c.value) << c.distance;
}

// One file carries a top-level setting, a Streak written before the Default, two
// MIN_SPAWN_INTERVAL steps and a File type the loader does not use; the load still succeeds.
TEST_F(LevelPacingSystemTest, ReadsTheVelocityTheDefaultSetAndStreaksAndSharesTablesByFileName)
{
    // Minimal tables with the right root, so the GATES and COINS entries load instead of failing
    // the pacing.
    SpriteTest::WriteAsset("xml/gates.xml", "<obstacle_pattern_file/>");
    SpriteTest::WriteAsset("xml/coins.xml", "<coin_pattern_file/>");
    ASSERT_TRUE(Load("<setting name='START_VELOCITY' value='310'/>"
                     "<Streak name='fast' probability='10' minIntervalCount='2' maxIntervalCount='5'>"
                     "<File type='GATES' filename='Gates.xml'/></Streak>"
                     "<Default><setting name='MIN_SPAWN_INTERVAL' value='300'/>"
                     "<setting name='MIN_SPAWN_INTERVAL' value='200' distance='500'/>"
                     "<setting name='MAX_SPAWN_INTERVAL' value='500'/>"
                     "<File type='GATES' filename='gates.xml'/><File type='COINS' filename='coins.xml'/>"
                     "<File type='WHATEVER' filename='x.xml'/></Default>"));
    // A setting outside any set goes straight to Settings.
    EXPECT_FLOAT_EQ(Settings::START_VELOCITY, 310.0f);
    ASSERT_EQ(m_pacing->managers.size(), 2u);
    // The Default set takes index 0 with name hash 0 although the Streak came first in the file;
    // streaks follow it.
    const LevelPacingSystem::PacingManager& def = m_pacing->managers[0];
    const LevelPacingSystem::PacingManager& streak = m_pacing->managers[1];
    EXPECT_EQ(def.nameHash, 0u);
    // Both steps are kept for the lookup by distance during the run.
    EXPECT_EQ(def.minIntervals.size(), 2u);
    EXPECT_FLOAT_EQ(Settings::START_MIN_SPAWN_INTERVAL, 300.0f) << "the first entry";
    EXPECT_FLOAT_EQ(Settings::START_MAX_SPAWN_INTERVAL, 500.0f);
    EXPECT_EQ(streak.nameHash, StringHash("fast"));
    EXPECT_FLOAT_EQ(streak.probability, 10.0f);
    EXPECT_EQ(streak.minIntervalCount, 2);
    EXPECT_EQ(streak.maxIntervalCount, 5);
    EXPECT_TRUE(def.coinManager);
    // The streak names no COINS file, so it has no coin manager of its own.
    EXPECT_FALSE(streak.coinManager);
    // The streak asks for Gates.xml and the Default for gates.xml, yet both hold the same table,
    // so these two spellings count as one file name.
    EXPECT_EQ(def.obstaclePatterns.GetPtr(), streak.obstaclePatterns.GetPtr()) << "one table per file name";
    // TearDown removes only the pacing file, so the two tables go here.
    SpriteTest::RemoveAsset("xml/gates.xml");
    SpriteTest::RemoveAsset("xml/coins.xml");
}

// For each of three table types a missing file fails the load, logs the full path under xml/, and
// leaves that member empty.
TEST_F(LevelPacingSystemTest, ATableThatDoesNotLoadIsNamedAndRefusesThePacing)
{
    struct Case
    {
        const char* type;
        // held reports whether the member that this File type fills is set.
        bool (*held)(const LevelPacingSystem::PacingManager&);
    } const cases[] = {
        {"GATES", [](const LevelPacingSystem::PacingManager& m) { return static_cast<bool>(m.obstaclePatterns); }},
        {"LASER", [](const LevelPacingSystem::PacingManager& m) { return static_cast<bool>(m.lazerPatterns); }},
        {"MISSILE", [](const LevelPacingSystem::PacingManager& m) { return static_cast<bool>(m.missileManager); }},
    };
    // Makes sure the named table is absent even if an earlier run left one behind.
    SpriteTest::RemoveAsset("xml/notable.xml");
    for (const Case& c : cases)
    {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Load(std::string("<Default><File type='") + c.type + "' filename='notable.xml'/></Default>"));
        const std::string err = testing::internal::GetCapturedStderr();
        // The logged path has the xml/ folder prefixed to the file name given in the entry.
        EXPECT_NE(err.find("cannot load the pattern table xml/notable.xml"), std::string::npos) << c.type << err;
        // The refused load still keeps the Default set in managers, so its empty member can be
        // checked.
        ASSERT_FALSE(m_pacing->managers.empty());
        EXPECT_FALSE(c.held(m_pacing->managers[0])) << c.type;
    }
}

TEST_F(LevelPacingSystemTest, APacingFileWithoutADefaultSetOrNoneAtAllIsRefused)
{
    // A streak alone, with no Default set, is refused and no set is kept.
    EXPECT_FALSE(Load("<Streak name='fast' probability='10' minIntervalCount='2' maxIntervalCount='5'/>"));
    EXPECT_TRUE(m_pacing->managers.empty());
    SpriteTest::RemoveAsset(PACING_TEST_FILE);
    // With no pacing file at all LoadContent fails as well.
    EXPECT_FALSE(m_pacing->LoadContent());
    // With no set every operation gives its fallback.
    m_pacing->Reset();
    m_pacing->Update();
    EXPECT_EQ(m_pacing->GetObstaclePattern(0), nullptr);
    EXPECT_EQ(m_pacing->GetCoinBottomWeightPercent(), 0);
}

// Unlike StepValue, the interval bounds take the last entry in list order whose distance is
// reached, not the one with the greatest start.
TEST_F(LevelPacingSystemTest, IntervalBoundsTakeTheLastReachedEntryInListOrder)
{
    ASSERT_TRUE(Load("<Default><setting name='MIN_SPAWN_INTERVAL' value='1.0' distance='0'/>"
                     "<setting name='MIN_SPAWN_INTERVAL' value='0.5' distance='500'/>"
                     "<setting name='MIN_SPAWN_INTERVAL' value='0.8' distance='200'/>"
                     "<setting name='MAX_SPAWN_INTERVAL' value='9' distance='700'/></Default>"));
    // Moving 6000 reads back as 600 distance ran, past the MIN entries at 0, 500 and 200 but short
    // of the MAX entry at 700.
    m_parts.level->MoveLevel(6000.0f);
    ASSERT_EQ(m_parts.level->GetDistanceRan(), 600);
    // A marker value: Update must leave MAX alone when none of its entries is reached.
    Settings::MAX_SPAWN_INTERVAL = 123.0f;
    m_pacing->Reset();
    m_pacing->Update();
    // All three MIN entries are reached; the third, at 200, is last in the list and wins over the
    // 0.5 at 500.
    EXPECT_FLOAT_EQ(Settings::MIN_SPAWN_INTERVAL, 0.8f);
    EXPECT_FLOAT_EQ(Settings::MAX_SPAWN_INTERVAL, 123.0f) << "no entry reached: unchanged";
}

// The first decision's roll falls inside the streak's 85, the streak runs for its drawn count, and
// the decision that ends it hands back to the Default set.
TEST_F(LevelPacingSystemTest, ARandomStreakGovernsItsCountedDecisionsAndTheLastUsesTheDefaultSet)
{
    SpriteTest::WriteAsset("xml/c.xml", "<coin_pattern_file/>");
    ASSERT_TRUE(Load("<Default><setting name='MIN_SPAWN_INTERVAL' value='100'/></Default>"
                     "<Streak name='s' probability='85' minIntervalCount='2' maxIntervalCount='5'>"
                     "<setting name='MIN_SPAWN_INTERVAL' value='40'/><File type='COINS' filename='c.xml'/></Streak>"));
    // A fixed seed makes the roll and the drawn length the same on every run.
    MathHelper::mt.init_genrand(5489);
    m_pacing->Reset();
    m_pacing->Update();
    ASSERT_EQ(m_pacing->GetCurrentManager(), 1u) << "81.47 is within 85";
    // Under this seed the drawn length is the lower bound, 2.
    EXPECT_EQ(m_pacing->managers[1].intervalsLeft, 2);
    // The deciding Update applies the streak's own MIN_SPAWN_INTERVAL.
    EXPECT_FLOAT_EQ(Settings::MIN_SPAWN_INTERVAL, 40.0f);
    m_pacing->Update();
    EXPECT_EQ(m_pacing->GetCurrentManager(), 1u);
    // A marker to show that the decision ending the streak writes no bounds.
    Settings::MIN_SPAWN_INTERVAL = 77.0f;
    m_pacing->Update();
    EXPECT_EQ(m_pacing->GetCurrentManager(), 0u);
    EXPECT_FLOAT_EQ(Settings::MIN_SPAWN_INTERVAL, 77.0f) << "the ending decision leaves the bounds";
    EXPECT_EQ(m_pacing->managers[1].intervalsLeft, 0);
}

TEST_F(LevelPacingSystemTest, StreakLengthsFollowTheirBounds)
{
    struct Case
    {
        int min, max;
        int lowest, highest;
    };
    // Each case is min, max, then the fewest and most decisions the streak may take: 3 and 3 give
    // exactly 3, 2 and 5 give 2 to 4 so the upper bound is never reached, and 0 and 0 still give
    // 1.
    const Case cases[] = {{3, 3, 3, 3}, {2, 5, 2, 4}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    for (const Case& c : cases)
    {
        // Labels the case by its bounds, 25 for 2 and 5.
        SCOPED_TRACE(c.min * 10 + c.max);
        // Probability 100 makes the first decision always start the streak.
        ASSERT_TRUE(Load("<Default/><Streak name='s' probability='100' minIntervalCount='" + std::to_string(c.min) +
                         "' maxIntervalCount='" + std::to_string(c.max) + "'/>"));
        // Twelve seeds give a spread of drawn lengths within each case.
        for (unsigned seed = 1; seed <= 12; ++seed)
        {
            MathHelper::mt.init_genrand(seed);
            m_pacing->Reset();
            int decisions = 0;
            // Counts Updates until the Default set is back; the cap of 20 ends the loop if the
            // streak never does.
            do
            {
                m_pacing->Update();
                ++decisions;
            } while (m_pacing->GetCurrentManager() != 0 && decisions < 20);
            // The decision that ends the streak is the Default set's.
            EXPECT_GE(decisions - 1, c.lowest);
            EXPECT_LE(decisions - 1, c.highest);
        }
    }
}

// Probability 0 keeps the streak from starting on its own, so only StartStreak can begin it.
TEST_F(LevelPacingSystemTest, ALockedStreakSwitchesOnTheNextDecisionAndClearsHazardsOffScreen)
{
    ASSERT_TRUE(Load("<Default/><Streak name='ride' probability='0' minIntervalCount='0' maxIntervalCount='0'/>"));
    // 3000 of travel gives the locked start distance of 300 checked below.
    m_parts.level->MoveLevel(3000.0f);
    m_pacing->Reset();
    struct Hazard
    {
        long type;
        bool onScreen;
        bool killed;
    };
    // Per the expectations, types 3 and 11 are removed only off screen, type 4 on or off screen,
    // and type 6 is kept.
    const Hazard hazards[] = {{3, false, true}, {3, true, false}, {4, true, true}, {4, false, true},
                              {11, false, true}, {11, true, false}, {6, false, false}};
    std::vector<Actor*> placed;
    for (const Hazard& h : hazards)
    {
        // Adopt hands each actor to the manager, which the fixture clears before and after.
        SupportActor* actor = static_cast<SupportActor*>(ActorManager::Instance()->Adopt(new SupportActor(h.type)));
        actor->SetOnScreen(h.onScreen);
        placed.push_back(actor);
    }
    // A hash of 0 and a name no streak has both leave the system unlocked.
    m_pacing->StartStreak(0);
    m_pacing->StartStreak(StringHash("nothing"));
    EXPECT_FALSE(m_pacing->IsLockedSteak());
    m_pacing->StartStreak(StringHash("ride"));
    EXPECT_TRUE(m_pacing->IsLockedSteak());
    EXPECT_EQ(m_pacing->GetLockedStartDistance(), 300);
    EXPECT_EQ(m_pacing->GetCurrentManager(), 0u) << "switches on the next decision";
    m_pacing->Update();
    EXPECT_EQ(m_pacing->GetCurrentManager(), 1u);
    for (size_t i = 0; i < placed.size(); ++i)
        EXPECT_EQ(placed[i]->ShouldDestroy(), hazards[i].killed) << i;
    // The spawn cursor is put 2 × 480 ahead of the travel: 960 + 3000 = 3960.
    EXPECT_FLOAT_EQ(m_parts.level->GetSpawnCursor().x, 2.0f * 480.0f + 3000.0f);

    // Ending the streak zeroes the start distance at once, while the lock holds until the next
    // decision.
    m_pacing->EndStreak(StringHash("ride"));
    EXPECT_TRUE(m_pacing->IsLockedSteak()) << "until the next decision";
    EXPECT_EQ(m_pacing->GetLockedStartDistance(), 0);
    m_pacing->Update();
    // The next decision returns to the Default set and drops the lock.
    EXPECT_EQ(m_pacing->GetCurrentManager(), 0u);
    EXPECT_FALSE(m_pacing->IsLockedSteak());
}

// After one decision into a three-long streak the record holds the set index and the count left; a
// nullptr file fails the save.
TEST_F(LevelPacingSystemTest, TheRecordIsSevenBytesAndRefusesASetTheFileDoesNotHave)
{
    ASSERT_TRUE(Load("<Default/><Streak name='s' probability='100' minIntervalCount='3' maxIntervalCount='3'/>"));
    m_pacing->Reset();
    m_pacing->Update();
    ASSERT_EQ(m_pacing->GetCurrentManager(), 1u);
    // Written to the cache location and truncated, so the size reflects this save alone.
    Ombrel::File out("pacing.dat", Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE,
                     StringHash("cache"));
    ASSERT_TRUE(out.Open(nullptr));
    ASSERT_TRUE(m_pacing->SaveState(&out));
    out.Close();
    Ombrel::File size("pacing.dat", Ombrel::File::READ, StringHash("cache"));
    ASSERT_TRUE(size.Open(nullptr));
    EXPECT_EQ(size.Size(), 7u);
    size.Close();
    EXPECT_FALSE(m_pacing->SaveState(nullptr));

    // Reset first, so the set and count can only come from the record.
    m_pacing->Reset();
    ASSERT_TRUE(LoadRecord("pacing.dat")) << "restores the streak";
    EXPECT_EQ(m_pacing->GetCurrentManager(), 1u);
    EXPECT_EQ(m_pacing->managers[1].intervalsLeft, 3);

    // The set index is read first, here 2, while only indexes 0 and 1 exist.
    const std::vector<u8> beyond = {2, 0, 0, 0, 0, 1, 0};
    SpriteTest::WriteRecordBytes("pacing_bad.dat", beyond, beyond.size());
    m_pacing->Reset();
    EXPECT_FALSE(LoadRecord("pacing_bad.dat"));
    // The refused record leaves the Default set current, and lookups by index with no matching
    // entry give null and 0.
    EXPECT_EQ(m_pacing->GetCurrentManager(), 0u);
    EXPECT_EQ(m_pacing->GetObstaclePattern(5), nullptr);
    EXPECT_FLOAT_EQ(m_pacing->GetMissileSpeed(9), 0.0f);
}

// Each band with a weight above 0 covers up to its running sum, the first such band also taking 0,
// and a point on a boundary goes to the earlier band: with 30 and 30, 0 to 30 is top, 31 to 60
// bottom, 61 is past both; with 0, 10, 0, 5 the sums reach 10 and 15, so 12 is bottom half.
TEST(PacingPlacement, BandsCoverTheirRunningSumWithBothEndsAndBoundariesGoToTheEarlier)
{
    // The four weights run in the order top, bottom, top half, bottom half, as the expected bands
    // show.
    struct Case
    {
        int weights[4];
        long p;
        LevelPacingSystem::Placement band;
    } const cases[] = {
        {{30, 30, 0, 0}, 0, LevelPacingSystem::PLACE_TOP},
        {{30, 30, 0, 0}, 30, LevelPacingSystem::PLACE_TOP},
        {{30, 30, 0, 0}, 31, LevelPacingSystem::PLACE_BOTTOM},
        {{30, 30, 0, 0}, 60, LevelPacingSystem::PLACE_BOTTOM},
        {{30, 30, 0, 0}, 61, LevelPacingSystem::PLACE_NONE},
        // A band of weight 0 takes nothing, not even its one point.
        {{0, 10, 0, 5}, 0, LevelPacingSystem::PLACE_BOTTOM},
        {{0, 10, 0, 5}, 12, LevelPacingSystem::PLACE_BOTTOM_HALF},
        {{0, 0, 20, 0}, 20, LevelPacingSystem::PLACE_TOP_HALF},
        {{0, 0, 0, 0}, 0, LevelPacingSystem::PLACE_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelPacingSystem::ChoosePlacement(c.weights, c.p), c.band) << c.p;
}
