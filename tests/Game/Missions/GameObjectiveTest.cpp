// The missions around the runs: games played (each board entered after a run, not one come
// back to from the shop, nothing while the mission is new), games started from the title
// (once per run, wall or head start), shop entries, one unbroken pause and mute-and-restore
// cycles, their texts and their records of 10, 9 and 14 bytes after the common one.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/Missions/GameObjective.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/MissionResultsTask.h"
#include "Game/Missions/PauseObjective.h"
#include "Game/Missions/ShopObjective.h"
#include "Game/Screens/TitleMenu.h"
#include "tests/Game/Missions/MissionTestSupport.h"

namespace
{
    // Display formats the objectives fill in; the texts the tests expect, such as "Pause for 2
    // minutes (0)", come from these lines with the target and progress put in.
    const char* const GAME_TEST_STRINGS = "TEXT_0604 604 to go\n"
                                          "GAMES_TEXT - Play %i games\n"
                                          "PAUSE_TEXT - Pause for %i minutes (%i)\n"
                                          "MUTE_TEXT - Mute the music %i times\n";

    // A player whose state and previous state the test sets.
    class GameMissionsPlayer : public Player
    {
    public:
        // Writes both states directly, so a test can stage a transition in one call, such as 4
        // from 1 for the head start, without moving the player.
        void SetStates(s32 state, s32 previous)
        {
            m_state = state;
            m_prevState = previous;
        }
    };

    // Points the game's globals at a test player and title menu, and puts the title, pause flag
    // and sound settings back afterwards, because the tests change all of them.
    class GameMissions : public MissionTest::Fixture
    {
    protected:
        void SetUp() override
        {
            MissionTest::Fixture::SetUp();
            UseStrings(GAME_TEST_STRINGS);
            // These are saved before SetUp overwrites them; pPlayer is not saved here and is
            // simply pointed at the test player.
            m_savedTitle = game_work.pTitleMenu;
            m_savedPaused = game_work.paused;
            m_savedAudio = Settings::AUDIO_ENABLED;
            m_savedMusic = Settings::MUSIC_ENABLED;
            game_work.pPlayer = &m_statePlayer;
            game_work.pTitleMenu = &m_title;
            game_work.paused = false;
            Settings::AUDIO_ENABLED = true;
            Settings::MUSIC_ENABLED = true;
            // Both results-board states start at 0 so that a board left open by an earlier test is
            // not read as a new board entry.
            MissionResultsTask::state = MissionResultsTask::nextState = 0;
        }
        void TearDown() override
        {
            // Actors are cleared and the board states reset before the saved globals are restored,
            // in the reverse of SetUp's order.
            ActorManager::Instance()->Clear();
            MissionResultsTask::state = MissionResultsTask::nextState = 0;
            game_work.pTitleMenu = m_savedTitle;
            game_work.paused = m_savedPaused;
            Settings::AUDIO_ENABLED = m_savedAudio;
            Settings::MUSIC_ENABLED = m_savedMusic;
            MissionTest::Fixture::TearDown();
        }
        // The results board for some frames: in its opening state after a run, past it when
        // the player comes back from the shop.
        void Board(MissionObjective& objective, bool afterRun, int frames = 4)
        {
            // Task 4 is the results board; state 1 stands for the board's opening state after a
            // run and 2 for a board re-entered from the shop.
            SetTask(4);
            MissionResultsTask::state = afterRun ? 1 : 2;
            for (int i = 0; i < frames; ++i)
                objective.Update();
            // The last frame always ends in state 2, so the next Board call starts as a fresh
            // entry instead of continuing this one.
            MissionResultsTask::state = 2;
            objective.Update();
        }
        // Frames in a task.
        void In(long task, MissionObjective& objective, int frames = 1)
        {
            // The task is set before any update, so with frames 0 this only switches the task.
            SetTask(task);
            for (int i = 0; i < frames; ++i)
                objective.Update();
        }
        // A run launched from the title: the wall bursts unless the player rides the teleporter.
        void LaunchFromTitle()
        {
            // Retry starts the launch on the title; the task is then set to 1 so the title's
            // updates run as they would on the title screen.
            m_title.Retry(*Game::GetInstance());
            SetTask(1);
            // A retry launches after a quarter of a second of updates.
            for (int n = 0; n < 120 && m_title.IsLaunching(); ++n)
                m_title.Update(*Game::GetInstance());
        }

        // Installed into game_work by SetUp; a test drives the player's states and the title's
        // wall through these two.
        GameMissionsPlayer m_statePlayer;
        TitleMenu m_title;

    private:
        TitleMenu* m_savedTitle = nullptr;
        u8 m_savedPaused = 0;
        bool m_savedAudio = true, m_savedMusic = true;
    };
}

TEST_F(GameMissions, GamesPlayedCountEachBoardAfterARunButNotOneComeBackToFromTheShop)
{
    // The target is 3 games; GetRemaining shows the full target before any run.
    MISSION_INFORMATION info = MissionTest::Definition("PLAY_GAME", "3", "", "GAMES_TEXT");
    GameObjective objective(&info);
    EXPECT_EQ(objective.GetRemaining(), 3);
    for (int run = 1; run <= 3; ++run)
    {
        // Ten frames of the play task (2), then the board after the run: each pass should add
        // exactly one to progress.
        In(2, objective, 10);
        Board(objective, true);
        EXPECT_EQ(objective.GetProgress(), run);
        EXPECT_EQ(objective.IsComplete(), run == 3);
        if (run == 1)
        {
            // After the first run the player visits the shop (task 7) and the board is re-entered
            // in state 2, which must leave progress at 1.
            In(7, objective, 5);
            Board(objective, false);
            EXPECT_EQ(objective.GetProgress(), 1) << "back from the shop";
        }
    }
}

TEST_F(GameMissions, AGameMissionDealtOnABoardWaitsForTheNextRun)
{
    MISSION_INFORMATION played = MissionTest::Definition("PLAY_GAME", "1", "", "GAMES_TEXT");
    MISSION_INFORMATION started = MissionTest::Definition("START_FROM_MENU", "1", "", "GAMES_TEXT");
    GameObjective games(&played), starts(&started);
    // The wall of the last run still stands broken while they are dealt.
    LaunchFromTitle();
    ASSERT_TRUE(m_title.IsWallBroken());
    for (GameObjective* o : {&games, &starts})
    {
        // While marked new, neither objective may count the board it was dealt on.
        o->SetNew(true);
        Board(*o, true);
        EXPECT_EQ(o->GetProgress(), 0);
    }
    // The title clears the wall, the next launch bursts it, the play task clears the mark.
    m_title.Enter(*Game::GetInstance());
    EXPECT_FALSE(m_title.IsWallBroken());
    LaunchFromTitle();
    for (GameObjective* o : {&games, &starts})
    {
        o->SetNew(false);
        In(2, *o, 3);
    }
    EXPECT_TRUE(starts.IsComplete()) << "the wall flag was left unchanged while new";
    EXPECT_FALSE(games.IsComplete());
    // The games mission counts only at the next board after the run, not from the launch itself.
    Board(games, true);
    EXPECT_TRUE(games.IsComplete());
}

TEST_F(GameMissions, ARunFromTheTitleCountsOnceByTheWallOrByTheHeadStart)
{
    // Each case builds a fresh objective with target 5 and a cleared wall, so one run can count at
    // most 1.
    struct Case
    {
        bool wall, headStart;
        s32 counted;
    } const cases[] = {
        {true, false, 1},
        // The head start follows the burst wall in the same run.
        {true, true, 1},
        // A run that leaves the wall whole counts by its head start.
        {false, true, 1},
        {false, false, 0},
    };
    for (const Case& c : cases)
    {
        MISSION_INFORMATION info = MissionTest::Definition("START_FROM_MENU", "5", "", "GAMES_TEXT");
        GameObjective objective(&info);
        m_title.Enter(*Game::GetInstance());
        // State 1 from 0 on the title (task 1) is the start before any launch or head start.
        m_statePlayer.SetStates(1, 0);
        In(1, objective);
        if (c.wall)
            LaunchFromTitle();
        In(2, objective, 3);
        if (c.headStart)
            m_statePlayer.SetStates(4, 1);
        In(2, objective, 3);
        m_statePlayer.SetStates(2, 4);
        In(2, objective, 3);
        EXPECT_EQ(objective.GetProgress(), c.counted) << c.wall << c.headStart;
    }
}

TEST_F(GameMissions, TheTitleKeepsItsBrokenWallInItsRecord)
{
    // Wraps a TitleMenu in the SaveState/LoadState shape that SaveRecord and LoadRecord call;
    // loading also needs the game instance.
    struct TitleRecord
    {
        TitleMenu* title;
        bool SaveState(Ombrel::File* file) { return title->SaveState(file); }
        bool LoadState(Ombrel::File* file) { return title->LoadState(file, *Game::GetInstance()); }
    };
    LaunchFromTitle();
    TitleRecord broken{&m_title};
    ASSERT_TRUE(SpriteTest::SaveRecord("title_wall.dat", broken));
    TitleMenu fresh;
    TitleRecord loaded{&fresh};
    // The broken wall comes back after loading into a fresh menu.
    ASSERT_TRUE(SpriteTest::LoadRecord("title_wall.dat", loaded));
    EXPECT_TRUE(fresh.IsWallBroken());
    // After Enter clears the wall, reloading into the same menu must overwrite the broken flag it
    // already holds.
    m_title.Enter(*Game::GetInstance());
    ASSERT_TRUE(SpriteTest::SaveRecord("title_wall.dat", broken));
    ASSERT_TRUE(SpriteTest::LoadRecord("title_wall.dat", loaded));
    EXPECT_FALSE(fresh.IsWallBroken());
}

TEST_F(GameMissions, ShopEntriesCountOnceEachHoweverLongTheStay)
{
    MISSION_INFORMATION info = MissionTest::Definition("ENTER_SHOP", "2", "", "GAMES_TEXT");
    ShopObjective objective(&info);
    In(1, objective, 3);
    // 600 frames in the shop task (7) still count as one entry.
    In(7, objective, 600);
    EXPECT_EQ(objective.GetProgress(), 1);
    // The title (1), play (2) and task 5 frames add nothing; only a fresh entry into task 7
    // reaches the target of 2.
    In(1, objective);
    In(2, objective, 3);
    In(5, objective, 3);
    EXPECT_FALSE(objective.IsComplete());
    In(7, objective);
    EXPECT_TRUE(objective.IsComplete());
}

TEST_F(GameMissions, APauseMustLastItsSecondsUnbrokenAndShowsItsTargetInMinutes)
{
    // Target 30 seconds; the shown minutes use whole-minute division, so 30 shows 0 and 120 shows
    // 2.
    MISSION_INFORMATION info = MissionTest::Definition("PAUSE_DURATION", "30", "", "PAUSE_TEXT", true);
    PauseObjective objective(&info);
    EXPECT_STREQ(objective.GetDisplayText(), "Pause for 0 minutes (0)") << "30 s in whole minutes, no progress";
    game_work.paused = true;
    // 20 seconds paused at 60 updates a second, then one unpaused frame must reset the pause time
    // to 0.
    In(2, objective, 20 * 60);
    game_work.paused = false;
    objective.Update();
    EXPECT_EQ(objective.GetPauseTime(), 0.0f);
    game_work.paused = true;
    // A fresh 20 seconds is not enough; the loop then counts about 600 more frames until 30
    // seconds of unbroken pause complete the mission.
    In(2, objective, 20 * 60);
    EXPECT_FALSE(objective.IsComplete());
    int frames = 0;
    while (!objective.IsComplete() && frames < 20 * 60)
    {
        objective.Update();
        ++frames;
    }
    EXPECT_NEAR(frames, 10 * 60, 2) << "completes while still paused at 30 s";
    // Remaining is twice the target, so 30 shows as 60.
    EXPECT_EQ(objective.GetRemaining(), 60) << "a pause always shows 2 x target";

    MISSION_INFORMATION longer = MissionTest::Definition("PAUSE_DURATION", "120", "", "PAUSE_TEXT", true);
    PauseObjective twoMinutes(&longer);
    EXPECT_STREQ(twoMinutes.GetDisplayText(), "Pause for 2 minutes (0)");
}

TEST_F(GameMissions, MuteMissionsCountChangesOfTheirOwnSettingTwoACycle)
{
    MISSION_INFORMATION music = MissionTest::Definition("MUTE_MUSIC", "1", "", "MUTE_TEXT");
    MISSION_INFORMATION sfx = MissionTest::Definition("MUTE_SFX", "1", "", "MUTE_TEXT");
    PauseObjective musicOff(&music), sfxOff(&sfx);
    // A target of 1 cycle is 2 changes, so remaining starts at 2.
    EXPECT_EQ(musicOff.GetRemaining(), 2);
    // Each step sets both flags and updates both objectives; the music mission counts changes of
    // MUSIC_ENABLED and the sound-effects mission counts changes of AUDIO_ENABLED.
    struct Step
    {
        long task;
        bool audio, musicOn;
        s32 musicChanges, sfxChanges;
    } const steps[] = {
        // Off on the pause screen, on again on the title.
        {2, true, false, 1, 0}, {2, true, false, 1, 0}, {1, false, true, 2, 1}, {1, true, true, 2, 2},
    };
    game_work.paused = true;
    for (const Step& s : steps)
    {
        Settings::AUDIO_ENABLED = s.audio;
        Settings::MUSIC_ENABLED = s.musicOn;
        In(s.task, musicOff);
        In(s.task, sfxOff);
        EXPECT_EQ(musicOff.GetSwitchCount(), s.musicChanges);
        EXPECT_EQ(sfxOff.GetSwitchCount(), s.sfxChanges);
        EXPECT_EQ(musicOff.IsComplete(), s.musicChanges == 2);
    }
    EXPECT_TRUE(sfxOff.IsComplete());
}

TEST_F(GameMissions, MuteProgressShowsTheCyclesLeftOnceFewerChangesRemainThanCycles)
{
    // Target 3 cycles is 6 changes; music starts on from SetUp and is toggled once per update.
    MISSION_INFORMATION info = MissionTest::Definition("MUTE_MUSIC", "3", "", "MUTE_TEXT", true);
    PauseObjective objective(&info);
    // " 1 to go" appears once fewer changes remain than cycles: after 3 changes, 3 remain, which
    // is not fewer than 3 cycles; after 4 changes, 2 remain, one cycle.
    const char* const texts[] = {
        "Mute the music 3 times",        "Mute the music 3 times",        "Mute the music 3 times",
        "Mute the music 3 times",        "Mute the music 3 times 1 to go", "Mute the music 3 times 1 to go",
    };
    for (int changes = 0; changes < 6; ++changes)
    {
        EXPECT_STREQ(objective.GetDisplayText(), texts[changes]) << changes;
        Settings::MUSIC_ENABLED = !Settings::MUSIC_ENABLED;
        objective.Update();
    }
    EXPECT_TRUE(objective.IsComplete());
}

TEST_F(GameMissions, AnEmptyTargetCompletesOnTheFirstChance)
{
    // atOnce marks the kinds that complete on their first play frame with an empty target; the
    // others need a shop entry, a launch and a board.
    struct Case
    {
        const char* type;
        bool atOnce;
    } const cases[] = {
        {"PAUSE_DURATION", true}, {"MUTE_MUSIC", true}, {"MUTE_SFX", true},
        {"PLAY_GAME", false},     {"ENTER_SHOP", false}, {"START_FROM_MENU", false},
    };
    for (const Case& c : cases)
    {
        MISSION_INFORMATION info = MissionTest::Definition(c.type, "", "", "GAMES_TEXT");
        // Built through the manager's type lookup and loader, so the type string alone picks the
        // objective's class.
        std::unique_ptr<MissionObjective> objective(
            MissionManager::LoadMissionObjectiveType(&info, MissionManager::GetMissionObjectiveType(&info)));
        ASSERT_NE(objective, nullptr) << c.type;
        // The wall is cleared before each case so the start mission cannot count a launch left
        // from the previous case.
        m_title.Enter(*Game::GetInstance());
        In(2, *objective);
        EXPECT_EQ(objective->IsComplete(), c.atOnce) << c.type;
        LaunchFromTitle();
        In(7, *objective);
        Board(*objective, true);
        EXPECT_TRUE(objective->IsComplete()) << c.type;
    }
}

TEST_F(GameMissions, RecordsFollowTheCommonOneAndTheFirstFrameAfterLoadingComparesTheSettings)
{
    MISSION_INFORMATION played = MissionTest::Definition("PLAY_GAME", "4", "", "GAMES_TEXT", true);
    MISSION_INFORMATION shop = MissionTest::Definition("ENTER_SHOP", "3", "", "GAMES_TEXT", true);
    MISSION_INFORMATION mute = MissionTest::Definition("MUTE_MUSIC", "2", "", "MUTE_TEXT", true);
    GameObjective games(&played), gamesLoaded(&played);
    ShopObjective shops(&shop), shopsLoaded(&shop);
    PauseObjective muted(&mute), mutedLoaded(&mute);
    // Before saving: one board for games, one shop entry, and three music changes (off, on, off).
    Board(games, true);
    In(7, shops);
    Settings::MUSIC_ENABLED = false;
    muted.Update();
    Settings::MUSIC_ENABLED = true;
    muted.Update();
    Settings::MUSIC_ENABLED = false;
    muted.Update();

    struct Case
    {
        MissionObjective* saved;
        MissionObjective* loaded;
        const char* file;
        std::vector<u8> tail;
    } const cases[] = {
        // Target, progress, edge flag, wall flag.
        {&games, &gamesLoaded, "game_mission.dat", {4, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        // Shop flag, target, progress.
        {&shops, &shopsLoaded, "shop_mission.dat", {1, 3, 0, 0, 0, 1, 0, 0, 0}},
        // Target, pause time, switch count, sound effects, music.
        {&muted, &mutedLoaded, "pause_mission.dat", {2, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 1, 0}},
    };
    for (const Case& c : cases)
    {
        const std::vector<u8> bytes = SavedBytes(*c.saved, c.file);
        ASSERT_EQ(bytes.size(), MissionObjective::SAVE_RECORD_SIZE + c.tail.size()) << c.file;
        EXPECT_EQ(std::vector<u8>(bytes.begin() + MissionObjective::SAVE_RECORD_SIZE, bytes.end()), c.tail) << c.file;
        ASSERT_TRUE(SpriteTest::LoadRecord(c.file, *c.loaded)) << c.file;
        EXPECT_STREQ(c.loaded->GetDisplayText(), c.saved->GetDisplayText()) << c.file;
        // Every cut from the end of the common record, in steps of 3 bytes, must make loading
        // fail.
        for (size_t cut = MissionObjective::SAVE_RECORD_SIZE; cut < bytes.size(); cut += 3)
        {
            ASSERT_TRUE(SpriteTest::WriteRecordBytes("short_mission.dat", bytes, cut));
            EXPECT_FALSE(SpriteTest::LoadRecord("short_mission.dat", *c.loaded)) << c.file << ' ' << cut;
        }
        // The full record is loaded again so the loaded objective is left whole after the failed
        // loads.
        ASSERT_TRUE(SpriteTest::LoadRecord(c.file, *c.loaded)) << c.file;
    }
    // 3 of 4 changes made: 1 change remains, fewer than 2 cycles, so one cycle is shown as left.
    EXPECT_STREQ(mutedLoaded.GetDisplayText(), "Mute the music 2 times 1 to go");
    // Saved with the music off; it is on now: one change on the first frame.
    Settings::MUSIC_ENABLED = true;
    // The first update after loading compares the current music setting with the saved one, so
    // turning the music on counts as the fourth change.
    mutedLoaded.Update();
    EXPECT_TRUE(mutedLoaded.IsComplete());
}

TEST_F(GameMissions, ALoadedPauseTimeThatIsNoNumberOrHugeStaysSafe)
{
    struct Case
    {
        float time;
        bool completes;
    } const cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), false},
        {std::numeric_limits<float>::infinity(), true},
        {1e30f, true},
        {-1e30f, false},
    };
    for (const Case& c : cases)
    {
        MISSION_INFORMATION info = MissionTest::Definition("PAUSE_DURATION", "30", "", "PAUSE_TEXT");
        PauseObjective objective(&info);
        std::vector<u8> bytes = SavedBytes(objective, "pause_mission.dat");
        // The pause time follows the 4-byte target, so it starts 4 bytes after the common record.
        std::memcpy(bytes.data() + MissionObjective::SAVE_RECORD_SIZE + 4, &c.time, 4);
        ASSERT_TRUE(SpriteTest::WriteRecordBytes("pause_mission.dat", bytes, bytes.size()));
        ASSERT_TRUE(SpriteTest::LoadRecord("pause_mission.dat", objective));
        game_work.paused = true;
        // One paused frame: NaN and -1e30 must not complete, while infinity and 1e30 already
        // exceed the 30-second target.
        objective.Update();
        EXPECT_EQ(objective.IsComplete(), c.completes) << c.time;
    }
}
