// The scientist and sign missions: knock-overs from the named vehicle only, high fives per
// run or over runs, a ride lasting a distance, a harmless run, their texts and records, and
// touches that land on the title room's sign, once per finger.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/Touch.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/ScientistObjective.h"
#include "Game/Missions/TouchObjective.h"
#include "Game/Screens/TitleMenu.h"
#include "Source/Display/DisplayManager.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Input/InputEvent.h"
#include "tests/Game/Missions/MissionTestSupport.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Support/HeadlessGL.h"
#include "tests/Support/VehicleTableSupport.h"

namespace
{
    // Checks the scientist missions and the title sign mission by setting the shared game_work
    // state directly, then reading each objective's progress, completion, text and saved record.
    // ScientistMissions loads a two-row vehicle table in which row 0 is the Mech and row 1 the
    // Bird, so a boarded type of 0, 1 or -1 means Mech, Bird or on foot. Each test sets run
    // statistics, the rider's vehicle, the run distance or the task, calls Update once per
    // simulated frame, and checks the result after every step. SignMissions installs a fresh
    // TitleMenu and a 64 by 32 sign texture, then either presses touch slots through the input
    // path or tests points directly with UpdateAtPoint.
    const char* const SCIENTIST_MISSION_STRINGS = "VEHICLE_MISSION_MECH - the Mech\n"
                                                  "KNOCK_TEXT - Knock over %i scientists with %s\n"
                                                  "FIVE_TEXT - High-five %i scientists\n";

    class ScientistMissions : public MissionTest::Fixture
    {
    protected:
        void SetUp() override
        {
            MissionTest::Fixture::SetUp();
            // The mission strings are appended to the shared ones so that the Mech's MissionText
            // key and both %i texts resolve; KNOCK_TEXT takes the count before the vehicle name.
            UseStrings((std::string(MissionTest::STRINGS) + SCIENTIST_MISSION_STRINGS).c_str());
            // Row order fixes the type indices the tests use, Mech 0 and Bird 1; only the Mech row
            // has a MissionText, which supplies the vehicle name in the knock-over text.
            m_table.reset(new VehicleTableTest::Loaded(
                SpriteTest::Folder() + "/base",
                {"<vehicleName value='Mech'/><probability value='10'/><MissionText value='VEHICLE_MISSION_MECH'/>",
                 "<vehicleName value='Bird'/><probability value='10'/>"}));
            ASSERT_TRUE(m_table->loaded);
            // Statistics and distance start from zero so that values left by an earlier test are
            // not seen as a rise on the first Update.
            game_work.runStats.clear();
            m_distance.Set(0);
        }
        void TearDown() override
        {
            // Stepping off before the table is released means the next test starts on foot.
            m_rider.Board(-1);
            m_table.reset();
            game_work.runStats.clear();
            MissionTest::Fixture::TearDown();
        }
        void Board(s32 type) { m_rider.Board(type); }

        std::unique_ptr<VehicleTableTest::Loaded> m_table;
        MissionTest::Rider m_rider{m_player};
        MissionTest::RunDistance m_distance;
    };
}

TEST_F(ScientistMissions, KnockOversCountOnlyFromTheNamedVehicle)
{
    // Target 10 knock-overs with the Mech; the count of 2 is set before construction and never
    // adds to progress.
    MISSION_INFORMATION info = MissionTest::Definition("SCIENTISTS_KNOCK_OVER", "Mech", "10");
    game_work.runStats.scientistsKnockedOver = 2;
    ScientistObjective objective(&info);
    struct Step
    {
        s32 type;
        s32 knockedOver;
        s32 progress;
    } const steps[] = {{-1, 3, 0}, {1, 4, 0}, {0, 7, 3}, {0, 0, 3}, {0, 1, 4}, {-1, 2, 4}};
    for (const Step& s : steps)
    {
        Board(s.type);
        game_work.runStats.scientistsKnockedOver = s.knockedOver;
        objective.Update();
        EXPECT_EQ(objective.GetProgress(), s.progress) << s.type << ' ' << s.knockedOver;
    }
    // Task 5 is the results screen; this mission keeps its progress across it, unlike the per-run
    // high fives below.
    SetTask(5);
    objective.Update();
    EXPECT_EQ(objective.GetProgress(), 4) << "a lifetime count survives the results";
}

TEST_F(ScientistMissions, HighFivesOfARunStartAgainAfterTheResultsButTheTotalGoesOn)
{
    MISSION_INFORMATION run = MissionTest::Definition("SCIENTISTS_HIGH_FIVE", "5");
    MISSION_INFORMATION total = MissionTest::Definition("SCIENTISTS_HIGH_FIVE_TOTAL", "5");
    ScientistObjective perRun(&run);
    ScientistObjective allRuns(&total);
    // Each frame sets the task and this run's high-five total, then updates both objectives so
    // they see identical input.
    auto frame = [&](long task, s32 highFives) {
        SetTask(task);
        game_work.runStats.scientistsTouched = highFives;
        perRun.Update();
        allRuns.Update();
    };
    // Four high fives end the run; the board, results and task 1 frames follow, and the zeroed
    // statistics at results do not lower the total.
    for (s32 n = 1; n <= 4; ++n)
        frame(2, n);
    frame(4, 4);
    frame(5, 0);
    frame(1, 0);
    // The new run's first high five brings the total to 5, its target, while the per-run count
    // starts again from this run's own count.
    frame(2, 1);
    EXPECT_TRUE(allRuns.IsComplete()) << "4 + 1";
    frame(2, 2);
    EXPECT_EQ(perRun.GetProgress(), 2);
    EXPECT_EQ(perRun.GetRemaining(), 3);
    EXPECT_FALSE(perRun.IsComplete());
    // A restart clears the per-run count even in the middle of a run.
    perRun.LevelRestarted();
    EXPECT_EQ(perRun.GetProgress(), 0);
}

TEST_F(ScientistMissions, AHarmlessRunCompletesAtItsDistanceAndOneKnockOverSpoilsIt)
{
    struct Case
    {
        s32 knockOverAt; // -1: nobody harmed
        bool complete;
    } const cases[] = {{-1, true}, {200, false}};
    for (const Case& c : cases)
    {
        SetTask(2);
        game_work.runStats.clear();
        MISSION_INFORMATION info = MissionTest::Definition("NO_HARM_SCIENTIST", "1000");
        ScientistObjective objective(&info);
        for (s32 d = 0; d <= 1000; d += 100)
        {
            // Once set, the knock-over count stays at 1 for the rest of the run, so every later
            // Update sees a harmed scientist.
            if (c.knockOverAt >= 0 && d >= c.knockOverAt)
                game_work.runStats.scientistsKnockedOver = 1;
            m_distance.Set(d);
            objective.Update();
            EXPECT_EQ(objective.IsComplete(), c.complete && d == 1000) << d;
        }
    }
}

TEST_F(ScientistMissions, ARideMustLastTheDistanceOnItsOwn)
{
    // Target 300 of distance in a single ride on the Mech.
    MISSION_INFORMATION info = MissionTest::Definition("SCIENTISTS_DONT_KNOCK_OVER", "Mech", "300");
    ScientistObjective objective(&info);
    struct Step
    {
        s32 type;
        s32 d;
        bool complete;
    } const steps[] = {{1, 0, false},   {1, 400, false},  {0, 400, false},  {0, 600, false}, {-1, 600, false},
                       {0, 700, false}, {0, 999, false},  {-1, 1000, true}};
    for (const Step& s : steps)
    {
        Board(s.type);
        m_distance.Set(s.d);
        // The knock-over total rises on every step, yet completion follows the ride distance
        // alone.
        game_work.runStats.scientistsKnockedOver += 1;
        objective.Update();
        EXPECT_EQ(objective.IsComplete(), s.complete) << s.type << ' ' << s.d;
    }
}

TEST_F(ScientistMissions, OnlyTheVehicleKindsAskForAVehicle)
{
    struct Case
    {
        const char* kind;
        const char* param1;
        int vehicle;
    } const cases[] = {{"SCIENTISTS_KNOCK_OVER", "Bird", 1},  {"SCIENTISTS_DONT_KNOCK_OVER", "Mech", 0},
                       {"SCIENTISTS_HIGH_FIVE", "3", -1},     {"SCIENTISTS_HIGH_FIVE_TOTAL", "3", -1},
                       {"NO_HARM_SCIENTIST", "300", -1}};
    for (const Case& c : cases)
    {
        MISSION_INFORMATION info = MissionTest::Definition(c.kind, c.param1, "4");
        std::unique_ptr<MissionObjective> objective(
            MissionManager::LoadMissionObjectiveType(&info, ObjectiveTypeOfHash(info.missionHash)));
        ASSERT_NE(objective, nullptr) << c.kind;
        EXPECT_EQ(objective->GetVehicleIdx(), c.vehicle) << c.kind;
        // None of these kinds is a distance objective, including the two that complete by
        // distance.
        EXPECT_FALSE(objective->IsDistanceObjective()) << c.kind;
    }
}

TEST_F(ScientistMissions, TextsPutTheTargetBeforeTheVehicleAndShowWhatRemains)
{
    // With KNOCK_TEXT as the description, %i takes the target 1200 and %s takes the Mech row's
    // MissionText string.
    MISSION_INFORMATION knock = MissionTest::Definition("SCIENTISTS_KNOCK_OVER", "Mech", "1200", "KNOCK_TEXT", true);
    ScientistObjective knocking(&knock);
    EXPECT_STREQ(knocking.GetDisplayText(), "Knock over 1200 scientists with the Mech");
    MISSION_INFORMATION five = MissionTest::Definition("SCIENTISTS_HIGH_FIVE_TOTAL", "1200", "", "FIVE_TEXT", true);
    ScientistObjective fives(&five);
    // One high five leaves 1199, which the text shows after the mission sentence.
    game_work.runStats.scientistsTouched = 1;
    fives.Update();
    EXPECT_STREQ(fives.GetDisplayText(), "High-five 1200 scientists 1199 to go");
}

TEST_F(ScientistMissions, TheRecordKeepsProgressAndTypeAndACutOneFails)
{
    MISSION_INFORMATION info = MissionTest::Definition("SCIENTISTS_KNOCK_OVER", "Bird", "10");
    ScientistObjective objective(&info);
    // On the Bird (type 1), the rise from the cleared 0 to 3 gives progress 3 toward 10.
    Board(1);
    game_work.runStats.scientistsKnockedOver = 3;
    objective.Update();
    std::vector<u8> bytes = SavedBytes(objective, "scientist_record.dat");
    ASSERT_EQ(bytes.size(), MissionObjective::SAVE_RECORD_SIZE + ScientistObjective::SAVE_RECORD_SIZE);
    const std::vector<u8> own(bytes.begin() + MissionObjective::SAVE_RECORD_SIZE, bytes.end());
    // The objective's own part follows the common record: 3, the vehicle type 1 and 3 again as
    // 32-bit values with the low byte first, then five zero bytes.
    EXPECT_EQ(own, (std::vector<u8>{3, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Dropping the last byte must make loading fail rather than read a partial record.
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("scientist_cut.dat", bytes, bytes.size() - 1));
    ScientistObjective cut(&info);
    EXPECT_FALSE(SpriteTest::LoadRecord("scientist_cut.dat", cut));
    // A type the vehicle table no longer has keeps the constructor's.
    const s32 gone = 9;
    // Offset 4 of the own part holds the vehicle type; 9 is past both rows of the table.
    std::memcpy(&bytes[MissionObjective::SAVE_RECORD_SIZE + 4], &gone, 4);
    ASSERT_TRUE(SpriteTest::WriteRecordBytes("scientist_gone.dat", bytes, bytes.size()));
    ScientistObjective loaded(&info);
    ASSERT_TRUE(SpriteTest::LoadRecord("scientist_gone.dat", loaded));
    // The type stays at the constructor's Bird (1), while the progress of 3 still loads.
    EXPECT_EQ(loaded.GetVehicleIdx(), 1);
    EXPECT_EQ(loaded.GetProgress(), 3);
}

namespace
{
    // Gives each sign test a GL context, a registered sign texture and its own TitleMenu in
    // game_work, and restores the previous title pointer on teardown.
    class SignMissions : public MissionTest::Fixture
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(HeadlessGL::Ensure());
            MissionTest::Fixture::SetUp();
            // The texture's 64 by 32 size is what GetTouchSignScale reports and what sizes the
            // touch box.
            m_sign = SpriteTest::RegisterTexture("textures/levels/Title/Objects/doNotTouchSign.tex", 64, 32);
            m_titleBefore = game_work.pTitleMenu;
            m_titleMenu.reset(new TitleMenu());
            game_work.pTitleMenu = m_titleMenu.get();
            m_distance.Set(0);
            // Each slot is initialised once and lifted, so every test starts with all fingers up.
            for (int slot = 0; slot < TouchObjective::TOUCH_SLOTS; ++slot)
            {
                if (!game_work.touch[slot].IsInitialised())
                    game_work.touch[slot].Init(slot);
                Lift(slot);
            }
        }
        void TearDown() override
        {
            for (int slot = 0; slot < TouchObjective::TOUCH_SLOTS; ++slot)
                Lift(slot);
            game_work.pTitleMenu = m_titleBefore;
            m_titleMenu.reset();
            MissionTest::Fixture::TearDown();
        }
        // One frame of the slot held at a point relative to the screen centre, y up.
        static void Hold(int slot, float x, float y)
        {
            Touch& touch = game_work.touch[slot];
            const Ombrel::OmbrelRectangleT<long> window = Ombrel::DisplayManager::GetInstance().GetWindowSize();
            InputEvent ex;
            ex.axis.axis = touch.GetXAxis();
            // The logical screen is 480 by 320 around its centre. For example, x = -208 lands
            // 32/480 of the window width from the left, and y = -120 lands 280/320 of the height
            // from the top, since window y grows downward.
            ex.axis.absolutePos = (x + 240.0f) * static_cast<float>(window.right - window.left) / 480.0f;
            InputEvent ey;
            ey.axis.axis = touch.GetYAxis();
            ey.axis.absolutePos = (160.0f - y) * static_cast<float>(window.bottom - window.top) / 320.0f;
            // Both axes are set before the down event and the Update that ends the frame.
            touch._Moved(&ex);
            touch._Moved(&ey);
            touch._Down(nullptr);
            touch.Update();
        }
        static void Lift(int slot)
        {
            // Three updates without a down event; the tests rely on this leaving the slot
            // released.
            for (int n = 0; n < 3; ++n)
                game_work.touch[slot].Update();
        }

        // The title's record with its wall-broken flag set, read back.
        void BreakWall()
        {
            std::vector<u8> bytes(TitleMenu::SAVE_RECORD_SIZE, 0);
            // Byte 23 of the title record is its wall-broken flag; every other byte is zero.
            bytes[23] = 1;
            ASSERT_TRUE(SpriteTest::WriteRecordBytes("title_wall.dat", bytes, bytes.size()));
            Ombrel::File in("title_wall.dat", Ombrel::File::READ, StringHash("cache"));
            // The flag reaches the menu through its own LoadState rather than being set directly.
            ASSERT_TRUE(in.Open(nullptr) && m_titleMenu->LoadState(&in, *Game::GetInstance()));
            in.Close();
        }

        std::unique_ptr<TitleMenu> m_titleMenu;
        Ombrel::Texture2DPtr m_sign;
        TitleMenu* m_titleBefore = nullptr;
        MissionTest::RunDistance m_distance;
    };
}

TEST_F(SignMissions, TheSignIsItsTextureSizedBoxBoundsIncluded)
{
    // The room at the origin puts the sign's centre at (-208, -120), 64 by 32.
    TitleMenu& title = *m_titleMenu;
    EXPECT_EQ(title.GetTouchSignPos(), _Vector2<float>(-208.0f, -120.0f));
    EXPECT_EQ(title.GetTouchSignScale(), _Vector2<float>(64.0f, 32.0f));
    struct Case
    {
        float x, y;
        bool counts;
    } const cases[] = {{-208.0f, -120.0f, true},  {-240.0f, -136.0f, true},  {-176.0f, -104.0f, true},
                       {-240.1f, -120.0f, false}, {-208.0f, -103.9f, false}, {-175.9f, -136.0f, false}};
    for (const Case& c : cases)
    {
        MISSION_INFORMATION info = MissionTest::Definition("TOUCH_SIGN", "5");
        // A fresh objective for each point, so each count starts at 0.
        TouchObjective objective(&info);
        objective.UpdateAtPoint(_Vector2<float>(c.x, c.y));
        EXPECT_EQ(objective.GetCount(), c.counts ? 1 : 0) << c.x << ' ' << c.y;
    }
    // The sign scrolls with the level.
    m_distance.Set(0);
    // Moving the level by 50 shifts the sign left by 50, to -258.
    game_work.pLevel->MoveLevel(50.0f);
    EXPECT_EQ(title.GetTouchSignPos(), _Vector2<float>(-258.0f, -120.0f));
}

TEST_F(SignMissions, EachFingerCountsOnceAsItLandsOnTheSign)
{
    MISSION_INFORMATION info = MissionTest::Definition("TOUCH_SIGN", "10");
    TouchObjective objective(&info);
    // Each held slot is pressed at (x, -120) and every other slot gets a plain Update, which
    // releases it; then the objective updates and its count is returned.
    auto frame = [&objective](std::initializer_list<int> held, float x) {
        for (int slot = 0; slot < TouchObjective::TOUCH_SLOTS; ++slot)
        {
            bool down = false;
            for (int h : held)
                down = down || h == slot;
            if (down)
                Hold(slot, x, -120.0f);
            else
                game_work.touch[slot].Update();
        }
        objective.Update();
        return objective.GetCount();
    };
    EXPECT_EQ(frame({0}, -208.0f), 1);
    EXPECT_EQ(frame({0}, -208.0f), 1) << "held: still one";
    EXPECT_EQ(frame({}, -208.0f), 1);
    EXPECT_EQ(frame({}, -208.0f), 1);
    // After two released frames, slot 0 lands again and counts.
    EXPECT_EQ(frame({0}, -208.0f), 2) << "lifted and touched again";
    // Slot 0 is still held from the frame before, so only slots 1 and 2 add to the count.
    EXPECT_EQ(frame({0, 1, 2}, -208.0f), 4) << "two more fingers land together";
    for (int n = 0; n < 3; ++n)
        frame({}, -208.0f);
    // A finger counts only on the frame it lands, so landing at x 0 and sliding to -208 never
    // counts.
    EXPECT_EQ(frame({3}, 0.0f), 4) << "lands beside the sign";
    EXPECT_EQ(frame({3}, -208.0f), 4) << "slides onto it";
    for (int n = 0; n < 3; ++n)
        frame({}, -208.0f);
    BreakWall();
    // With the wall broken, the sign moves to (-480, -320), away from the touched point, so the
    // count stays 4 and 6 of 10 remain.
    EXPECT_EQ(m_titleMenu->GetTouchSignPos(), _Vector2<float>(-480.0f, -320.0f));
    EXPECT_EQ(frame({1}, -208.0f), 4) << "the broken wall takes the sign away";
    EXPECT_EQ(objective.GetRemaining(), 6);
}

TEST_F(SignMissions, TheCountIsSavedAndTheTargetCompletes)
{
    MISSION_INFORMATION info = MissionTest::Definition("TOUCH_SIGN", "2");
    TouchObjective objective(&info);
    // One touch toward a target of 2.
    objective.UpdateAtPoint(_Vector2<float>(-208.0f, -120.0f));
    const std::vector<u8> bytes = SavedBytes(objective, "sign_record.dat");
    ASSERT_EQ(bytes.size(), MissionObjective::SAVE_RECORD_SIZE + TouchObjective::SAVE_RECORD_SIZE);
    // The record ends with the target 2 and the count 1.
    EXPECT_EQ(std::vector<u8>(bytes.end() - 8, bytes.end()), (std::vector<u8>{2, 0, 0, 0, 1, 0, 0, 0}));
    TouchObjective loaded(&info);
    ASSERT_TRUE(SpriteTest::LoadRecord("sign_record.dat", loaded));
    // The loaded count of 1 plus this touch reaches the target of 2.
    loaded.UpdateAtPoint(_Vector2<float>(-208.0f, -120.0f));
    EXPECT_TRUE(loaded.IsComplete());
    MISSION_INFORMATION other = MissionTest::Definition("TOUCH_ALARM", "1");
    TouchObjective wrongKind(&other);
    // A TOUCH_ALARM objective ignores a point on the sign.
    wrongKind.UpdateAtPoint(_Vector2<float>(-208.0f, -120.0f));
    EXPECT_EQ(wrongKind.GetCount(), 0);
}
