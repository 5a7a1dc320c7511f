/*
 * Reads and writes the single-file progress through a small state machine and two stream
 * callbacks. GameSave_Save fills the module's save records, hands SavingCallback to
 * Save::StartSave and calls Update at once. That opens the file, lets the callback write each
 * tagged section in a fixed order, then closes the file. GameSave_Load does the same with
 * LoadingCallback, which scans the stream a byte at a time for a known tag hash and passes each
 * body to the matching reader. Both callbacks return false until GameSave_Init or GameSave_Save
 * has remembered a Game, and read failures go through LoadFailed, which sends the game to the
 * title.
 */
#include "Game/Progress/Save.h"

#include "Game/Actors/ActorManager.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/App/TaskManager.h"
#include "Game/LevelGeneration/CoinGroupManager.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Missions/DynamicMissionManager.h"
#include "Game/Missions/MissionBadgeManager.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Progress/AchievementManager.h"
#include "Game/Progress/GameSaveSystem.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Screens/TitleMenu.h"
#include "Game/ShopScreens/Shop.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"

namespace
{
    // The one path shared by Save_Start, Load_Start and the existence check.
    const char* const LEGACY_SAVE_FILE = "save.dat";

    // The callbacks and LoadFailed act on this game. While it is null the callbacks refuse to run
    // and LoadFailed skips the task switch.
    Game* pGame = nullptr;
    // save is filled just before writing. load receives the bytes read from the file and keeps
    // them afterwards for GameSave_IsLoaded and GetOldSaveVersionNumber.
    GameSave save;
    GameSave load;
    GameSaveAdditional saveAddData;
    GameSaveAdditional loadAddData;
    // Set by GameSave_Load whatever the load's outcome; GameSave_CloseSave writes only once it is
    // set.
    bool loadedGame = false;
    // True only while LoadFailed's calls run; LoadingCallback clears it on entry and again on a
    // clean end.
    bool loadFailed = false;

    // Little-endian words through the records' own byte layout.
    bool WriteWord(Ombrel::File* file, u32 value)
    {
        SaveRecordBytes<4> word;
        word.SetWord(0, value);
        return file->Write(word.bytes, 4);
    }

    bool ReadWord(Ombrel::File* file, u32& value)
    {
        SaveRecordBytes<4> word;
        // A short read returns before value is assigned, so a caller that starts value at 0 still
        // sees 0 after a failure.
        if (!file->Read(word.bytes, 4))
            return false;
        value = word.Word(0);
        return true;
    }

    // The tag is the section name's StringHash as one word. LoadingCallback and LoadManagerSection
    // compare against the same hashes, so renaming a section means changing both sides.
    bool WriteTag(Ombrel::File* file, const char* section) { return WriteWord(file, StringHash(section)); }

    // A leaderboard's score raises the local value when it is higher.
    u32 RaisedByLeaderboard(const char* id, u32 value)
    {
        // With no leaderboard the score counts as 0, so the local value wins.
        Ombrel::ILeaderboard* board = Ombrel::SocialNetworkManager::GetInstance()->GetLeaderboard(id);
        const s64 score = board ? board->GetScore() : 0;
        // Example: local 1200 and board 1500 gives 1500; local 1200 and board 900 gives 1200.
        return score > static_cast<s64>(value) ? static_cast<u32>(score) : value;
    }
}

Save* Save::Instance()
{
    static Save instance;
    return &instance;
}

// Starts idle with RESULT_NEVER_RUN and complete set, so GameSave_CloseSave sees an idle machine
// and GameSave_IsLoaded returns 5 before any run.
Save::Save()
    : callback(&Save::DefaultSaveCallback), fileSlot(nullptr), state(STATE_IDLE), result(RESULT_NEVER_RUN),
      complete(true)
{
}

// Frees the slot and its file as Finish would, in case a run left them allocated.
Save::~Save()
{
    if (!fileSlot)
        return;
    if (*fileSlot)
    {
        (*fileSlot)->Close();
        delete *fileSlot;
    }
    delete fileSlot;
}

// Only arms the machine; nothing touches the file until Update runs.
bool Save::StartSave(Callback delegate)
{
    callback = delegate;
    state = STATE_SAVE_START;
    result = RESULT_BUSY;
    complete = false;
    return true;
}

bool Save::StartLoad(Callback delegate)
{
    callback = delegate;
    state = STATE_LOAD_START;
    result = RESULT_BUSY;
    complete = false;
    return true;
}

// Each check is a separate if, so once a step moves state forward the later checks run it in the
// same call. Finish sets the state to idle, which stops the chain.
void Save::Update()
{
    if (state == STATE_SAVE_START)
        Save_Start();
    if (state == STATE_SAVE_RUN)
        Save_Run();
    if (state == STATE_SAVE_FINISH)
        Save_Finish();
    if (state == STATE_LOAD_START)
        Load_Start();
    if (state == STATE_LOAD_RUN)
        Load_Run();
    if (state == STATE_LOAD_FINISH)
        Load_Finish();
    // Idle, and any value outside the six active states, ends here as idle.
    if (state < STATE_SAVE_START || state > STATE_LOAD_FINISH)
        state = STATE_IDLE;
}

void Save::Save_Start()
{
    // Each save allocates a new slot and a new file opened for write and create. Finish frees both
    // whether or not Open succeeded.
    fileSlot = new Ombrel::File*(new Ombrel::File(LEGACY_SAVE_FILE, Ombrel::File::WRITE | Ombrel::File::CREATE, 0));
    if (!(*fileSlot)->Open(nullptr))
        FinishOnError();
    else
        state = STATE_SAVE_RUN;
}

void Save::Save_Run()
{
    // A false result from the callback ends the run as RESULT_ERROR.
    if (!callback(*fileSlot))
        FinishOnError();
    else
        state = STATE_SAVE_FINISH;
}

void Save::Save_Finish() { Finish(RESULT_SUCCESS); }

void Save::Load_Start()
{
    // With no file, the callback is still called with null so LoadingCallback can run LoadFailed
    // and send the game to the title; the run then ends as RESULT_ERROR.
    if (!Ombrel::File::Exists(LEGACY_SAVE_FILE, 0))
    {
        callback(nullptr);
        FinishOnError();
        return;
    }
    fileSlot = new Ombrel::File*(new Ombrel::File(LEGACY_SAVE_FILE, Ombrel::File::READ, 0));
    if ((*fileSlot)->Open(nullptr))
        state = STATE_LOAD_RUN;
    else
        FinishOnError();
}

void Save::Load_Run()
{
    if (!callback(*fileSlot))
        FinishOnError();
    else
        state = STATE_LOAD_FINISH;
}

void Save::Load_Finish() { Finish(RESULT_SUCCESS); }

void Save::FinishOnError() { Finish(RESULT_ERROR); }

// The common end for success and error. The file is closed and both allocations freed before the
// result and complete flag change, so a caller that sees complete never finds a run still holding
// the file.
void Save::Finish(int withResult)
{
    if (fileSlot)
    {
        if (*fileSlot)
        {
            (*fileSlot)->Close();
            delete *fileSlot;
        }
        delete fileSlot;
        fileSlot = nullptr;
    }
    state = STATE_IDLE;
    result = withResult;
    complete = true;
}

void GameSave_Init(Game& game)
{
    pGame = &game;
    save.Clear();
    load.Clear();
}

void GameSave_Save(Game& game)
{
    pGame = &game;
    // The main record is filled from GameSaveSystem's live state just before writing.
    GameSaveSystem::GetInstance()->FillMainRecord(save);
    // The older file keeps neither the statistics tab, the first missile's dud nor the last news.
    GameSaveSystem::FillAdditionalRecord(saveAddData);
    saveAddData.bytes[GameSaveAdditional::OFFSET_FIRST_MISSILE_DUD] = 0;
    saveAddData.bytes[GameSaveAdditional::OFFSET_STATS_PAGE] = 0;
    saveAddData.SetWord(GameSaveAdditional::OFFSET_LAST_NEWS, 0);
    // StartSave followed by Update writes the whole file before this returns. The outcome can be
    // seen only through Result and IsComplete.
    Save::Instance()->StartSave(Save::Callback(&SavingCallback));
    Save::Instance()->Update();
}

void GameSave_CloseSave(Game& game)
{
    // Because Update ends a run within one call, this saves whenever GameSave_Load has been called
    // once, whether or not that load succeeded.
    if (Save::Instance()->IsComplete() && loadedGame)
        GameSave_Save(game);
}

void GameSave_Load()
{
    Save::Instance()->StartLoad(Save::Callback(&LoadingCallback));
    Save::Instance()->Update();
    // Set after the load returns, even when it failed.
    loadedGame = true;
}

s32 GameSave_IsLoaded()
{
    const int result = Save::Instance()->Result();
    // LoadingCallback calls this while the run is still RESULT_BUSY, so during a load the answer
    // comes from the record's magic words. A failed run returns 1, and a run that never started
    // returns 5.
    if (result != Save::RESULT_SUCCESS && result != Save::RESULT_BUSY)
        return result;
    return load.Word(GameSave::OFFSET_MAGIC1) == GameSave::MAGIC1 && load.Word(GameSave::OFFSET_MAGIC2) == GameSave::MAGIC2
               ? 0
               : 2;
}

long GetOldSaveVersionNumber() { return load.Version(); }

bool LoadMainData(Game& game)
{
    // Accepted is the record's own check; when it is false nothing is applied.
    if (!load.Accepted())
        return false;
    GameSaveSystem::ApplyRunCounters(load);
    // Each distance takes the larger of the saved word and its leaderboard's score.
    game_work.bestDistance = RaisedByLeaderboard("BEST_DISTANCE", load.Word(GameSave::OFFSET_BEST_DISTANCE));
    game_work.totalDistance = RaisedByLeaderboard("TOTAL_DISTANCE", load.Word(GameSave::OFFSET_TOTAL_DISTANCE));
    game_work.totalDistanceCopy = game_work.totalDistance;
    // Any nonzero byte turns audio or music on.
    Settings::AUDIO_ENABLED = load.bytes[GameSave::OFFSET_AUDIO] != 0;
    Settings::MUSIC_ENABLED = load.bytes[GameSave::OFFSET_MUSIC] != 0;
    // A zero provider word in the read record is replaced with one provider constant. The
    // preferred provider is set to another constant whatever the record holds.
    if (load.Word(GameSave::OFFSET_PROVIDER) == 0)
        load.SetWord(GameSave::OFFSET_PROVIDER, Ombrel::SOCIAL_NETWORK_PROVIDER_CORVIXNET);
    SetPreferredProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP);
    // The saved task is entered last, after counters, distances and settings are in place.
    GameSaveSystem::EnterSavedTask(load, game);
    return true;
}

bool GameSave_SetLoadData(Game& game)
{
    const bool ok = LoadMainData(game);
    // ApplyVersions runs even when LoadMainData refused the record; the caller still gets
    // LoadMainData's answer.
    GameSaveSystem::ApplyVersions(load, game);
    return ok;
}

bool LoadAdditionalData(Ombrel::File* file, Game&)
{
    // The whole additional record is read at its tag and then checked; only an accepted record
    // reaches ApplyAdditionalCounters.
    if (!file->Read(loadAddData.bytes, GameSaveAdditional::SIZE) || !loadAddData.Accepted())
        return false;
    GameSaveSystem::ApplyAdditionalCounters(loadAddData);
    return true;
}

// Clears the loading flags and asks for the title. When both a task manager and a remembered game
// exist, it switches to task 1 and reloads that state with true. Always returns 0.
int LoadFailed()
{
    loadFailed = true;
    GameSaveSystem::loadingGameState = false;
    game_work.startAtTitle = true;
    game_work.loadingSave = false;
    if (game_work.pTaskManager && pGame)
    {
        game_work.pTaskManager->SetTask(1);
        game_work.pTaskManager->StateLoad(*pGame, true);
    }
    GameSaveSystem::GetInstance()->LoadFinished();
    loadFailed = false;
    return 0;
}

bool SavingCallback(Ombrel::File* file)
{
    // Both a file and a remembered game are required.
    if (!file || !pGame)
        return false;
    // Each section is a tag word followed by its body, in this fixed order. The && chain stops at
    // the first failed write or refusing manager, and a missing task manager fails the save at its
    // section.
    bool ok = WriteTag(file, "MainSaveData") && file->Write(save.bytes, GameSave::SIZE) &&
              WriteTag(file, "MissionManager") && MissionManager::GetInstance()->SaveState(file) &&
              WriteTag(file, "DynamicMissionManager") && DynamicMissionManager::GetInstance()->SaveState(file) &&
              WriteTag(file, "Achievements") && AchievementManager::GetInstance()->SaveState(file) &&
              WriteTag(file, "PerkSystemManager") && PerkSystemManager::GetInstance()->SaveState(file) &&
              WriteTag(file, "StatisticsManager") && StatisticsManager::GetInstance()->SaveState(file) &&
              WriteTag(file, "TaskManager") && game_work.pTaskManager && game_work.pTaskManager->SaveState(file) &&
              WriteTag(file, "MissionBadges") && MissionBadgeManager::GetInstance()->SaveState(file) &&
              WriteTag(file, "AdditionalSaveData") && file->Write(saveAddData.bytes, GameSaveAdditional::SIZE) &&
              WriteTag(file, "CoinGroupManager") && CoinGroupManager::GetInstance()->SaveState(file);
    // The run's own sections are written only when the main record marks a run in progress. The
    // level sits between two snapshot markers, which LoadGameState checks when reading back.
    if (ok && save.bytes[GameSave::OFFSET_IN_RUN])
        ok = WriteTag(file, "TitleMenu") && game_work.pTitleMenu && game_work.pTitleMenu->SaveState(file) &&
             WriteTag(file, "GameState") && WriteWord(file, GameSaveSystem::SNAPSHOT_MARKER) && game_work.pLevel &&
             game_work.pLevel->SaveState(file) && WriteWord(file, GameSaveSystem::SNAPSHOT_MARKER) &&
             ActorManager::Instance()->SaveState(file);
    // Every successful stream ends with this marker, and LoadingCallback stops scanning at it.
    return ok && WriteWord(file, LEGACY_SAVE_END_MARKER);
}

namespace
{
    // The run's sections behind the "GameState" tag; false when one does not read.
    bool LoadGameState(Ombrel::File* file, Game& game)
    {
        // Mirrors the tail of SavingCallback: marker, level, marker, actors. A wrong marker stops
        // the read before the level or the actors read anything.
        u32 marker = 0;
        return ReadWord(file, marker) && marker == GameSaveSystem::SNAPSHOT_MARKER && game_work.pLevel &&
               game_work.pLevel->LoadState(file, game) && ReadWord(file, marker) &&
               marker == GameSaveSystem::SNAPSHOT_MARKER && ActorManager::Instance()->LoadState(file, game);
    }

    // A manager's section: false when its reader refuses the body.
    bool LoadManagerSection(u32 window, Ombrel::File* file, Game& game, bool& known)
    {
        // Each hash is computed once, on the first call.
        static const u32 missionHash = StringHash("MissionManager");
        static const u32 dynamicMissionHash = StringHash("DynamicMissionManager");
        static const u32 AchievementsHash = StringHash("Achievements");
        static const u32 StatisticsManagerHash = StringHash("StatisticsManager");
        static const u32 taskHash = StringHash("TaskManager");
        static const u32 badgesHash = StringHash("MissionBadges");
        static const u32 CoinGroupManagerHash = StringHash("CoinGroupManager");
        static const u32 titleHash = StringHash("TitleMenu");
        // known tells the caller whether the window named one of these eight sections. The caller
        // can then tell "not one of these" (true with known false) from "read failed" (false).
        known = true;
        if (window == missionHash)
            return MissionManager::GetInstance()->LoadState(file);
        if (window == dynamicMissionHash)
            return DynamicMissionManager::GetInstance()->LoadState(file);
        if (window == AchievementsHash)
            return AchievementManager::GetInstance()->LoadState(file);
        if (window == StatisticsManagerHash)
            return StatisticsManager::GetInstance()->LoadState(file);
        // A missing task manager, or at the title tag a missing title menu, counts as a failed
        // section.
        if (window == taskHash)
            return game_work.pTaskManager && game_work.pTaskManager->LoadState(file);
        if (window == badgesHash)
            return MissionBadgeManager::GetInstance()->LoadState(file);
        if (window == CoinGroupManagerHash)
            return CoinGroupManager::GetInstance()->LoadState(file);
        if (window == titleHash)
            return game_work.pTitleMenu && game_work.pTitleMenu->LoadState(file, game);
        known = false;
        return true;
    }
}

bool LoadingCallback(Ombrel::File* file)
{
    // The hashes are computed once. ShopData carries no body here: its tag only refreshes the
    // shop.
    static const u32 MainSaveDataHash = StringHash("MainSaveData");
    static const u32 AdditionalSaveDataHash = StringHash("AdditionalSaveData");
    static const u32 GameStateHash = StringHash("GameState");
    static const u32 shopHash = StringHash("ShopData");
    static const u32 PerkSystemHash = StringHash("PerkSystemManager");
    if (!pGame)
        return false;
    Game& game = *pGame;
    // Cleared again at the end of a successful scan.
    game_work.loadingSave = true;
    loadFailed = false;
    // Three bytes or fewer cannot hold even one tag word, so the load fails before scanning.
    if (!file || file->Size() <= 3)
    {
        LoadFailed();
        return false;
    }
    GameSaveSystem::loadingGameState = true;
    // The window holds the last four bytes read, newest in the top byte, so bytes that match no
    // tag are passed over one at a time.
    u32 window = 0;
    for (;;)
    {
        u8 byte = 0;
        // Running out of bytes before the end marker fails the load.
        if (!file->Read(&byte, 1))
        {
            LoadFailed();
            return false;
        }
        // Example: after bytes 0x11, 0x22, 0x33, 0x44 the window is 0x44332211, the same word
        // WriteWord lays out little-endian.
        window = window >> 8 | static_cast<u32>(byte) << 24;
        bool known = false;
        if (window == MainSaveDataHash)
        {
            if (!file->Read(load.bytes, GameSave::SIZE))
            {
                LoadFailed();
                return false;
            }
            // The main record is applied only when both magic words match. A rejected record runs
            // LoadFailed, but the scan goes on.
            const bool applied = GameSave_IsLoaded() == 0 && GameSave_SetLoadData(game);
            if (!applied)
                LoadFailed();
        }
        else if (!LoadManagerSection(window, file, game, known))
        {
            LoadFailed();
            return false;
        }
        else if (known)
            continue;
        else if (window == PerkSystemHash)
        {
            if (!PerkSystemManager::GetInstance()->LoadState(file))
                return false;
        }
        else if (window == AdditionalSaveDataHash)
        {
            if (!LoadAdditionalData(file, game))
            {
                LoadFailed();
                return false;
            }
        }
        else if (window == shopHash)
        {
            if (game_work.pShop)
                game_work.pShop->UpdateInformation();
        }
        else if (window == GameStateHash)
        {
            // A save from another version is not resumed mid-run. The title is entered, the task
            // manager goes to task 1 with false, and the scan stops as a success with the rest of
            // the stream unread.
            if (static_cast<long>(load.Version()) != GetVersionNumber(game))
            {
                game_work.startAtTitle = true;
                if (game_work.pTitleMenu)
                    game_work.pTitleMenu->Enter(game);
                if (game_work.pTaskManager)
                {
                    game_work.pTaskManager->SetTask(1);
                    game_work.pTaskManager->StateLoad(game, false);
                }
                GameSaveSystem::loadingGameState = false;
                GameSaveSystem::GetInstance()->LoadFinished();
                loadFailed = false;
                break;
            }
            // The run's sections are read only when the record marks a run, matching the write
            // side.
            if (load.bytes[GameSave::OFFSET_IN_RUN] && !LoadGameState(file, game))
            {
                LoadFailed();
                return false;
            }
            // Unless the record says it was at the menu, the game resumes paused when the saved
            // task is 2 or 6.
            if (load.bytes[GameSave::OFFSET_AT_MENU] != 1)
            {
                const s16 task = load.Task();
                game_work.paused = task == 2 || task == 6;
            }
            GameSaveSystem::loadingGameState = false;
        }
        else if (window == LEGACY_SAVE_END_MARKER)
        {
            GameSaveSystem::GetInstance()->LoadFinished();
            loadFailed = false;
            break;
        }
    }
    // Reached only through a break, so both flags are cleared on every successful path.
    GameSaveSystem::loadingGameState = false;
    game_work.loadingSave = false;
    return true;
}
