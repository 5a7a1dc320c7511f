// The zapper missions and their hint: passes judged against the closest orb once it is
// behind the player, over and under, the slalom's alternating sides, what each type keeps
// across runs and restarts, the 9 bytes of the record; the hint's choice of zapper, its
// columns within the beam's reach, the arrows' fade and colour, and its stillness while paused.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/Obstacle.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/ZapperHint.h"
#include "Game/Missions/ZapperObjective.h"
#include "Game/Sprites/TouchedEffect.h"
#include "tests/Game/Missions/MissionTestSupport.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // Layer the hint's arrows are read from. Arrows() takes its quads from this layer only, so the
    // assertions on arrows see nothing unless the hint draws here.
    const int ZAPPER_TEST_HINT_LAYER = 8;

    // A zapper placed by hand: centre in level coordinates, angle in degrees (0 upright),
    // beam length, on or off, turning or still.
    class PlacedZapper : public Obstacle
    {
    public:
        // Width 32 matches the orb cell, and the y size is the whole beam length. The orb texture
        // is read only here, so SetUp registers pOrbYellow before any zapper is built.
        PlacedZapper(_Vector2<float> centre, float angle, float length, bool on = true, float turning = 0.0f)
        {
            m_position = centre;
            m_angle = angle;
            m_size = _Vector2<float>(32.0f, length);
            m_on = on;
            m_rotationSpeed = turning;
            m_orbTexture = Obstacle::pOrbYellow;
        }
        // Only x moves. MoveTo(-1) puts the centre just behind the player at x 0, and the next
        // Update then judges the pass (the count goes from 0 to 1 in the first test).
        void MoveTo(float x) { m_position.x = x; }
    };

    class ZapperMissions : public MissionTest::Fixture
    {
    protected:
        void SetUp() override
        {
            // The base fixture runs first, so the player and draw queue it sets up exist before
            // they are positioned and started here.
            MissionTest::Fixture::SetUp();
            EnsureSupportActors();
            // Cleared before the texture is registered, so no zapper left over from an earlier
            // test is chosen by the hint.
            ActorManager::Instance()->Clear();
            // Orb cells 32 high: a beam of length L has its ends L - 32 apart.
            Obstacle::pOrbYellow = SpriteTest::RegisterTexture("zt/hintorb.tex", 128, 128);
            m_arrow = SpriteTest::RegisterTexture("textures/Effects/mission/arrow.tex", 32, 32);
            // The player starts at m_at, (0, 80), which is above a zapper centred at height 0, so
            // a pass made without Pass() counts as over.
            m_player.SetPosition(m_at);
            m_player.StartPlay();
            // Unpaused so the hint's phase and scale advance on each Update.
            game_work.paused = 0;
        }
        void TearDown() override
        {
            // Restores the globals the tests change: alarmsTouched is set by the record test and
            // paused by the pause test.
            ActorManager::Instance()->Clear();
            Obstacle::pOrbYellow = nullptr;
            m_arrow = nullptr;
            game_work.paused = 0;
            game_work.alarmsTouched = 0;
            MissionTest::Fixture::TearDown();
        }

        PlacedZapper* Zapper(_Vector2<float> centre, float angle = 0.0f, float length = 100.0f, bool on = true,
                             float turning = 0.0f)
        {
            // Adopted by the manager, so tests drop zappers with Clear rather than delete.
            PlacedZapper* zapper = new PlacedZapper(centre, angle, length, on, turning);
            ActorManager::Instance()->Adopt(zapper);
            return zapper;
        }

        // The player at height y meets an upright zapper ahead and flies past it; the draw
        // after the frame makes the pass mark stick, as in the game.
        void Pass(ZapperObjective& objective, float y)
        {
            // y is the player's height against the zapper's centre at 0: 80 is over and -80 is
            // under. Each call adds a fresh zapper, so earlier ones stay in the manager until a
            // Clear, already marked passed.
            m_at = _Vector2<float>(0.0f, y);
            m_player.SetPosition(m_at);
            PlacedZapper* zapper = Zapper(_Vector2<float>(40.0f, 0.0f));
            objective.Update();
            zapper->Draw(*Game::GetInstance());
            zapper->MoveTo(-1.0f);
            objective.Update();
            zapper->Draw(*Game::GetInstance());
        }

        // The draw queue's hint arrows, emptied afterwards.
        static std::vector<QuadBatchEntry> Arrows()
        {
            std::vector<QuadBatchEntry> arrows;
            // Copied by value, because Begin() below empties the queue the entries come from.
            const List<QuadBatchEntry*>& quads = game_work.pBatch->Quads(ZAPPER_TEST_HINT_LAYER);
            for (List<QuadBatchEntry*>::Iterator it = quads.Begin(); it != quads.End(); ++it)
                arrows.push_back(**it);
            game_work.pBatch->Begin();
            return arrows;
        }

        _Vector2<float> m_at = _Vector2<float>(0.0f, 80.0f);
        Ombrel::Texture2DPtr m_arrow;
    };
}

TEST_F(ZapperMissions, AZapperPassedAboveCountsAndOneBelowIsMarkedPassedWithoutCounting)
{
    MISSION_INFORMATION info = MissionTest::Definition("FLY_OVER_ZAPPER", "2");
    ZapperObjective objective(&info);
    // Drains sounds queued earlier, so the later comparisons see only this test's passes.
    Sounds();

    PlacedZapper* ahead = Zapper(_Vector2<float>(40.0f, 0.0f));
    objective.Update();
    EXPECT_EQ(objective.GetHint().GetZaper(), ahead);
    EXPECT_EQ(objective.GetCount(), 0) << "not behind the player yet";
    ahead->MoveTo(-1.0f);
    objective.Update();
    EXPECT_EQ(objective.GetCount(), 1);
    EXPECT_EQ(objective.GetRemaining(), 1);
    // One sound id 131 for the one counted pass.
    EXPECT_EQ(Sounds(), std::vector<int>{131});
    // Type 22 is the marker actor; exactly one is spawned for the counted pass.
    ASSERT_EQ(ActorManager::Instance()->Count(22), 1) << "one marker at the orb";
    EXPECT_EQ(objective.GetHint().GetZaper(), nullptr);
    // The draw after the frame is what makes the pass mark stick (see Pass).
    ahead->Draw(*Game::GetInstance());
    EXPECT_TRUE(ahead->HasPassed());

    // Under a FLY_OVER zapper: marked as passed but not counted, and no sound.
    Pass(objective, -80.0f);
    EXPECT_EQ(objective.GetCount(), 1) << "passed under";
    EXPECT_TRUE(Sounds().empty());
    objective.Update();
    EXPECT_EQ(objective.GetHint().GetZaper(), nullptr) << "a zapper passed under is never watched again";
    EXPECT_FALSE(info.completed);

    // The second over pass reaches the target of 2, which sets info.completed and leaves 0
    // remaining.
    Pass(objective, 80.0f);
    EXPECT_TRUE(info.completed);
    EXPECT_EQ(objective.GetRemaining(), 0);
}

TEST_F(ZapperMissions, TheHintWatchesTheFirstZapperThatIsOnAndNotPassed)
{
    MISSION_INFORMATION info = MissionTest::Definition("FLY_OVER_ZAPPER_TOTAL", "5");
    ZapperObjective objective(&info);
    // Already behind the player and off, so it is neither watched nor marked. The hint skips it
    // for the on zapper at x 60.
    PlacedZapper* off = Zapper(_Vector2<float>(-20.0f, 0.0f), 0.0f, 100.0f, false);
    PlacedZapper* on = Zapper(_Vector2<float>(60.0f, 0.0f));
    objective.Update();
    EXPECT_EQ(objective.GetHint().GetZaper(), on);
    EXPECT_FALSE(off->HasPassed()) << "passing a zapper while it is off counts nothing";
    EXPECT_EQ(objective.GetCount(), 0);

    // A player who is dead judges nothing; the zapper is judged once the player is back.
    on->MoveTo(-1.0f);
    // With the player dead, the zapper already behind is not judged; after StartPlay the same
    // zapper counts.
    m_player.KillPlayer();
    objective.Update();
    EXPECT_EQ(objective.GetCount(), 0);
    m_player.StartPlay();
    objective.Update();
    EXPECT_EQ(objective.GetCount(), 1);
}

TEST_F(ZapperMissions, ASlalomCountsOnlyPassesOnTheSideThatAlternates)
{
    struct Case
    {
        const char* passes;  // o over, u under
        const char* target;
        std::vector<int> counts;
        std::vector<int> sounds;
    } cases[] = {
        {"oouo", "3", {1, 1, 2, 3}, {131, 0, 131, 131}},
        {"uuoo", "9", {1, 1, 2, 2}, {131, 0, 131, 0}},
        {"ouou", "9", {1, 2, 3, 4}, {131, 131, 131, 131}},
    };
    // Worked trace for "oouo" with target 3. The first over counts (1, sound); the second over
    // repeats the side (1, no sound); under alternates (2); over alternates (3). 3 meets the
    // target, so this case alone completes.
    for (const Case& c : cases)
    {
        // Cleared between cases so zappers from the previous case are not judged again.
        ActorManager::Instance()->Clear();
        MISSION_INFORMATION info = MissionTest::Definition("SLALOM_ZAPPERS", c.target);
        ZapperObjective objective(&info);
        Sounds();
        for (size_t i = 0; c.passes[i]; ++i)
        {
            Pass(objective, c.passes[i] == 'o' ? 80.0f : -80.0f);
            EXPECT_EQ(objective.GetCount(), c.counts[i]) << c.passes << " pass " << i;
            const std::vector<int> sounds = Sounds();
            // Only the presence of a sound is checked: a non-zero entry means one sound, 0 means
            // none.
            EXPECT_EQ(sounds.size(), c.sounds[i] ? 1u : 0u) << c.passes << " pass " << i;
        }
        EXPECT_EQ(info.completed, std::string(c.target) == "3") << c.passes;
    }
}

TEST_F(ZapperMissions, TheSlalomMarkerDriftsAwayFromTheSideJustPassed)
{
    MISSION_INFORMATION info = MissionTest::Definition("SLALOM_ZAPPERS", "9");
    ZapperObjective objective(&info);
    for (float y : {-80.0f, 80.0f})
    {
        // Cleared each round so the live marker is only the one from this pass. The objective
        // carries on: the first pass (under) counts, and the second (over) alternates.
        ActorManager::Instance()->Clear();
        Pass(objective, y);
        std::vector<Actor*> markers = LiveActors(22);
        ASSERT_EQ(markers.size(), 1u);
        const _Vector2<float> before = markers[0]->GetPosition();
        markers[0]->Update(*Game::GetInstance());
        const float drift = markers[0]->GetPosition().y - before.y;
        // The marker drifts 2 units per Update away from the side just passed: up after an over
        // pass, down after an under pass.
        EXPECT_NEAR(drift, y > 0.0f ? 2.0f : -2.0f, 1e-4f) << "passed at " << y;
        EXPECT_EQ(objective.GetNextOver(), y < 0.0f);
    }
}

TEST_F(ZapperMissions, ThePerRunTypeEmptiesOnTheBoardsAndRestartsTheOthersKeepTheirCount)
{
    struct Case
    {
        const char* type;
        long task;
        bool restart;
        int left;
    } cases[] = {
        {"FLY_OVER_ZAPPER", 4, false, 0},       {"FLY_OVER_ZAPPER", 5, false, 0},
        {"FLY_OVER_ZAPPER", 2, true, 0},        {"FLY_OVER_ZAPPER", 1, false, 2},
        {"FLY_OVER_ZAPPER_TOTAL", 4, true, 2},  {"SLALOM_ZAPPERS", 5, true, 2},
    };
    for (const Case& c : cases)
    {
        ActorManager::Instance()->Clear();
        // The passes happen in task 2, then the task changes. Per the table, FLY_OVER_ZAPPER drops
        // to 0 when moved to task 4 or 5 or on a restart, and keeps its 2 in task 1. The TOTAL and
        // SLALOM types keep 2 through a restart and a move to task 4 or 5.
        SetTask(2);
        MISSION_INFORMATION info = MissionTest::Definition(c.type, "9");
        ZapperObjective objective(&info);
        // Two over, one under: 2 for every type.
        Pass(objective, 80.0f);
        Pass(objective, 80.0f);
        Pass(objective, -80.0f);
        ASSERT_EQ(objective.GetCount(), 2) << c.type;
        if (c.restart)
            objective.LevelRestarted();
        SetTask(c.task);
        objective.Update();
        EXPECT_EQ(objective.GetCount(), c.left) << c.type << " in task " << c.task << (c.restart ? " restarted" : "");
        // Remaining is always the target 9 minus the count left.
        EXPECT_EQ(objective.GetRemaining(), 9 - c.left) << c.type;
    }
}

TEST_F(ZapperMissions, TheRecordKeepsCountAndSideAndAShortOneFailsTheLoad)
{
    MISSION_INFORMATION info = MissionTest::Definition("SLALOM_ZAPPERS", "9", "", "COINS_RUN", true);
    ZapperObjective saved(&info);
    // Set before saving, so the record's first field can be checked against a known value.
    game_work.alarmsTouched = 7;
    Pass(saved, 80.0f);
    // Slalom over then under: both count (2), and the next side expected is over.
    Pass(saved, -80.0f);
    const std::vector<u8> bytes = SavedBytes(saved, "zapper_record.bin");
    ASSERT_EQ(bytes.size(), MissionObjective::SAVE_RECORD_SIZE + ZapperObjective::SAVE_RECORD_SIZE);
    // The objective's own 9 bytes follow the base record: alarm touches at offset 0, count at 4,
    // next-over flag at 8.
    const u8* own = bytes.data() + MissionObjective::SAVE_RECORD_SIZE;
    EXPECT_EQ(own[0], 7) << "the alarm touches first";
    EXPECT_EQ(own[4], 2) << "then the count";
    EXPECT_EQ(own[8], 1) << "then the side: over next";

    ZapperObjective loaded(&info);
    ASSERT_TRUE(SpriteTest::LoadRecord("zapper_record.bin", loaded));
    EXPECT_EQ(loaded.GetCount(), 2);
    EXPECT_TRUE(loaded.GetNextOver());
    EXPECT_EQ(loaded.GetRemaining(), saved.GetRemaining());
    EXPECT_STREQ(loaded.GetDisplayText(), saved.GetDisplayText());
    // The next side is over after the load, so an under pass adds nothing and only the over pass
    // raises the count to 3.
    Pass(loaded, -80.0f);
    EXPECT_EQ(loaded.GetCount(), 2) << "the wrong side after the load";
    Pass(loaded, 80.0f);
    EXPECT_EQ(loaded.GetCount(), 3);

    // Writes all but the last byte, cutting the side flag, and the load of that record must fail.
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("zapper_short.bin", bytes, bytes.size() - 1));
    ZapperObjective cut(&info);
    EXPECT_FALSE(SpriteTest::LoadRecord("zapper_short.bin", cut));
}

TEST_F(ZapperMissions, AnEmptyTargetCompletesOnTheFirstUpdate)
{
    // The test expects completion on the first Update with no zapper placed at all.
    MISSION_INFORMATION info = MissionTest::Definition("FLY_OVER_ZAPPER_TOTAL", "");
    ZapperObjective objective(&info);
    objective.Update();
    EXPECT_TRUE(info.completed);
    EXPECT_EQ(objective.GetRemaining(), 0);
}

TEST_F(ZapperMissions, AHorizontalBeamOfHundredHasColumnsWithinItsReachOfSixtySix)
{
    MISSION_INFORMATION info = MissionTest::Definition("SLALOM_ZAPPERS", "9");
    ZapperObjective objective(&info);
    // Ends 100 apart: the reach is (100 + 32) / 2.
    Zapper(_Vector2<float>(150.0f, 0.0f), 90.0f, 132.0f);
    objective.DrawLevelRelative();
    objective.Update();
    objective.DrawLevelRelative();
    // A slalom with no counted pass yet has no side to show, so nothing is drawn.
    EXPECT_TRUE(Arrows().empty()) << "nothing before the first counted pass";

    ActorManager::Instance()->Clear();
    Pass(objective, 80.0f);
    // The zapper from Pass is already marked passed, so the hint watches this one at x 150, and
    // the columns are measured from 150.
    Zapper(_Vector2<float>(150.0f, 0.0f), 90.0f, 132.0f);
    objective.Update();
    objective.DrawLevelRelative();
    std::set<float> columns;
    for (const QuadBatchEntry& arrow : Arrows())
    {
        columns.insert(arrow.position.x - 150.0f);
        // After an over pass the next is under, so the arrows sit at or below the zapper,
        // unmirrored (v0 0).
        EXPECT_FALSE(arrow.position.y > 0.0f) << "the next pass is under: the arrows fall below it";
        EXPECT_EQ(arrow.v0, 0.0f) << "falling arrows as drawn";
    }
    EXPECT_EQ(columns, (std::set<float>{-48.0f, -24.0f, 0.0f, 24.0f, 48.0f}));
}

TEST_F(ZapperMissions, ArrowsFadeInFromTheColumnStartAndTurnOrangeAsTheyFade)
{
    ZapperHint hint;
    hint.Init();
    Zapper(_Vector2<float>(0.0f, 0.0f), 90.0f, 132.0f);
    // Up with argument 1; rising arrows are drawn mirrored (v0 1).
    hint.SetUpDown(true, 1);
    // Zero frame time leaves the arrows at their start, and an arrow exactly at the start is
    // skipped.
    game_work.frameTime = 0.0f;
    hint.Update();
    hint.Draw();
    auto middleColumn = [](const std::vector<QuadBatchEntry>& arrows) {
        std::vector<QuadBatchEntry> column;
        for (const QuadBatchEntry& a : arrows)
            if (a.position.x == 0.0f)
                column.push_back(a);
        return column;
    };
    std::vector<QuadBatchEntry> column = middleColumn(Arrows());
    ASSERT_FALSE(column.empty());
    for (const QuadBatchEntry& a : column)
    {
        EXPECT_NE(a.position.y, 0.0f) << "an arrow at the start itself is not drawn";
        EXPECT_EQ(a.v0, 1.0f) << "rising arrows are mirrored";
    }

    // 7.5 units past the start: half faded in.
    game_work.frameTime = 7.5f / 48.0f;
    hint.Update();
    hint.Draw();
    column = middleColumn(Arrows());
    ASSERT_FALSE(column.empty());
    EXPECT_EQ(column[0].position.y, 7.5f);
    EXPECT_EQ(column[0].colour.a, 96);
    EXPECT_EQ(column[0].colour.g, 222) << "yellow near the start";
    int lowestGreen = 255;
    for (const QuadBatchEntry& a : column)
    {
        // Red and blue stay fixed, and only green falls from 222 toward 170 as the arrows fade, so
        // the colour goes from yellow toward orange.
        EXPECT_EQ(a.colour.r, 255);
        EXPECT_EQ(a.colour.b, 0);
        lowestGreen = std::min<int>(lowestGreen, a.colour.g);
    }
    EXPECT_LT(lowestGreen, 222) << "orange as they fade";
    EXPECT_GE(lowestGreen, 170);
}

TEST_F(ZapperMissions, ArrowsStandStillWhilePausedAndPopUpOnANewZapper)
{
    ZapperHint hint;
    hint.Init();
    Zapper(_Vector2<float>(0.0f, 0.0f), 90.0f, 132.0f);
    hint.Update();
    // A new zapper pops the hint to scale 3, then one Update takes it 0.3 of the way back to 1: 3
    // - 0.3 × 2 = 2.4.
    EXPECT_NEAR(hint.GetScale(), 1.0f + 2.0f * 0.7f, 1e-5f) << "three times the size, then 0.3 of the way back";
    const float phase = hint.GetPhase();
    const float scale = hint.GetScale();
    // While paused, five Updates leave phase and scale unchanged; one unpaused Update moves them
    // on.
    game_work.paused = 1;
    for (int i = 0; i < 5; ++i)
        hint.Update();
    EXPECT_EQ(hint.GetPhase(), phase);
    EXPECT_EQ(hint.GetScale(), scale);
    game_work.paused = 0;
    hint.Update();
    EXPECT_GT(hint.GetPhase(), phase);
    EXPECT_LT(hint.GetScale(), scale);
}

TEST_F(ZapperMissions, NoArrowsWhereAnEndLeavesNoRoomOnTheSideToPass)
{
    struct Case
    {
        float centreY;
        bool up;
        bool drawn;
    } cases[] = {
        // An upright beam of 100 has its ends 34 from its centre.
        {76.0f, true, false}, {70.0f, true, true}, {-76.0f, false, false}, {-70.0f, false, true},
    };
    for (const Case& c : cases)
    {
        ActorManager::Instance()->Clear();
        ZapperHint hint;
        hint.Init();
        Zapper(_Vector2<float>(0.0f, c.centreY));
        hint.SetUpDown(c.up, 1);
        hint.Update();
        hint.Draw();
        const std::vector<QuadBatchEntry> arrows = Arrows();
        EXPECT_EQ(!arrows.empty(), c.drawn) << c.centreY;
        std::set<float> columns;
        for (const QuadBatchEntry& a : arrows)
            columns.insert(a.position.x);
        if (c.drawn)
        {
            // An upright zapper gets one column each side, 10 from its x.
            EXPECT_EQ(columns, (std::set<float>{-10.0f, 10.0f})) << "two columns beside an upright zapper";
        }
    }
}

TEST_F(ZapperMissions, ATurningZapperIsNeverUprightAndItsArrowsAreOranger)
{
    ZapperHint hint;
    hint.Init();
    // Upright at this moment, but turning: one column along its line, from its middle.
    Zapper(_Vector2<float>(30.0f, 0.0f), 0.0f, 100.0f, true, 2.0f);
    hint.SetUpDown(true, 1);
    hint.Update();
    hint.Draw();
    const std::vector<QuadBatchEntry> arrows = Arrows();
    ASSERT_FALSE(arrows.empty());
    for (const QuadBatchEntry& a : arrows)
    {
        EXPECT_NEAR(a.position.x, 30.0f, 1e-3f);
        EXPECT_GE(a.colour.g, 156);
        EXPECT_LE(a.colour.g, 170);
    }
}
