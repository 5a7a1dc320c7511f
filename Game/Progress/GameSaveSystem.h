#pragma once
// The least of the progress saver that the game application needs until progress and saves
// land: the main record's version, audio and task fields ("MainSaveData.dat", the rest of
// the record stays zero and is not applied), the achievements ("AchievementsSaveData.dat"),
// the missions ("MissionManagerSaveData.dat", "DynamicMissionManagerSaveData.dat" and
// "MissionBadgesSaveData.dat", each also copied into the save cache, whose copy is read when
// the save folder's does not read whole), the current task's state ("TaskManagerSaveData.dat"), the coin groups ("CoinGroupManagerSaveData.dat") and the
// in-run snapshot ("GameSaveData.dat": inside a run the title's, the level's and the
// actors' sections, each behind the marker "TAGS"; empty outside a run), all in the save
// folder. Loading applies the saved task, reads its state back, then restores the run from
// the snapshot (paused when it stood in play or a vehicle pickup) or, when there is none or
// it does not read whole, starts at the title. Nothing is saved before the first load, so
// an early exit never overwrites progress it has not read.

#include <cstdio>
#include <cstring>
#include <vector>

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
#include "Game/Missions/MissionResultsTask.h"
#include "Game/Progress/AchievementManager.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Screens/TitleMenu.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"

// The version stamp of the progress files: the total version x 256 + 25.
inline long GetVersionNumber(Game& game)
{
    return static_cast<long>(game.GetTotalVersion()) * 256 + 25;
}

// The main save record: 328 bytes, little-endian, written and read in one piece.
struct GameSave
{
    enum
    {
        SIZE = 328,
        RECORD_CHECK = 312,
        OFFSET_MAGIC1 = 0,
        OFFSET_MAGIC2 = 4,
        OFFSET_VERSION = 8,
        OFFSET_PREVIOUS_VERSION = 12,
        OFFSET_RECORD_CHECK = 16,
        OFFSET_AUDIO = 309,
        OFFSET_MUSIC = 310,
        OFFSET_IN_RUN = 311,
        OFFSET_AT_MENU = 312,
        OFFSET_TASK = 314,
    };

    u8 bytes[SIZE];

    GameSave() { std::memset(bytes, 0, sizeof bytes); }

    u32 Word(int offset) const
    {
        return static_cast<u32>(bytes[offset]) | static_cast<u32>(bytes[offset + 1]) << 8 |
               static_cast<u32>(bytes[offset + 2]) << 16 | static_cast<u32>(bytes[offset + 3]) << 24;
    }
    void SetWord(int offset, u32 value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<u8>(value >> (8 * i));
    }
    s16 Task() const { return static_cast<s16>(bytes[OFFSET_TASK] | bytes[OFFSET_TASK + 1] << 8); }
    void SetTask(s16 task)
    {
        bytes[OFFSET_TASK] = static_cast<u8>(task);
        bytes[OFFSET_TASK + 1] = static_cast<u8>(static_cast<u16>(task) >> 8);
    }
};

class GameSaveSystem
{
public:
    // True while a mid-run snapshot is being restored.
    static inline bool loadingGameState = false;
    // The marker in front of each section of the snapshot: "TAGS", on disk 53 47 41 54.
    static const u32 SNAPSHOT_MARKER = 0x54414753;

    static GameSaveSystem* GetInstance()
    {
        static GameSaveSystem s_instance;
        return &s_instance;
    }

    // Counts as a save only when every file reached the disk whole; a file that could not
    // be written keeps its previous version.
    void SaveGame()
    {
        ++m_saveRequests;
        if (!m_ready || m_saving)
            return;
        m_saving = true;
        // In the fixed order of the progress files.
        const char* failed = nullptr;
        auto saved = [&failed](bool written, const char* name) {
            if (!written && !failed)
                failed = name;
        };
        saved(SaveMainSaveData(), "MainSaveData.dat");
        saved(SaveAchievementsSaveData(), ACHIEVEMENTS_FILE);
        saved(SaveMissionManagerSaveData(), MISSION_FILE);
        saved(SaveDynamicMissionManagerSaveData(), DYNAMIC_MISSION_FILE);
        saved(SaveTaskManagerSaveData(), "TaskManagerSaveData.dat");
        saved(SaveMissionBadgesSaveData(), BADGES_FILE);
        saved(SaveCoinGroupManagerSaveData(), COIN_GROUP_FILE);
        saved(SaveGameSaveData(), GAME_SAVE_FILE);
        if (!failed)
            ++m_saves;
        else
        {
            ++m_failedSaves;
            std::printf("game: progress not saved (%s could not be written; the previous file is kept)\n", failed);
            std::fflush(stdout);
        }
        m_saving = false;
    }

    bool LoadGame()
    {
        if (m_saving || m_loading)
            return false;
        m_loading = true;
        game_work.loadingSave = true;
        if (LoadMainSaveData())
        {
            LoadAchievementsSaveData();
            LoadMissionManagerSaveData();
            LoadDynamicMissionManagerSaveData();
            bool read = LoadTaskManagerSaveData();
            std::printf("game: saved task %d restored, its state %s\n", static_cast<int>(m_load.Task()),
                        read ? "read back" : "not read");
            std::fflush(stdout);
            LoadMissionBadgesSaveData();
            // The badges decide between fixed and dynamic missions.
            MissionManager::GetInstance()->RefillUnrestoredSlots();
            LoadCoinGroupManagerSaveData();
            LoadGameSaveData();
        }
        else
            LoadingGameSaveDataFailed(false);
        game_work.loadingSave = false;
        m_ready = true;
        m_loading = false;
        return true;
    }

    // The plain total version (major x 10000 + minor x 100 + patch) of the save being read:
    // the main record's stamp / 256; the current version while no record has been read.
    long GetLoadVersion() const
    {
        const u32 stamp = m_load.Word(GameSave::OFFSET_VERSION);
        return stamp != 0 ? static_cast<long>(stamp / 256)
                          : static_cast<long>(Game::GetInstance()->GetTotalVersion());
    }
    // As if a main record with this stamp had been read (0: none); for the readers' tests.
    void SetLoadVersionStamp(u32 stamp) { m_load.SetWord(GameSave::OFFSET_VERSION, stamp); }

    int GetSaveRequests() const { return m_saveRequests; }
    int GetSaves() const { return m_saves; }
    int GetFailedSaves() const { return m_failedSaves; }
    bool IsReady() const { return m_ready; }

private:
    GameSaveSystem()
        : m_saveRequests(0), m_saves(0), m_failedSaves(0), m_ready(false), m_saving(false), m_loading(false),
          m_inRun(false)
    {
    }

    // Far above any task's state; a larger file is none of ours and is not kept.
    static const u32 TASK_STATE_LIMIT = 65536;
    // Far above any mission body.
    static const u32 BACKED_UP_BODY_LIMIT = 1u << 20;

    static u32 SaveHash() { return StringHash("savedir"); }
    static u32 BackupHash() { return StringHash("savecache"); }
    static constexpr const char* MISSION_FILE = "MissionManagerSaveData.dat";
    static constexpr const char* DYNAMIC_MISSION_FILE = "DynamicMissionManagerSaveData.dat";
    static constexpr const char* BADGES_FILE = "MissionBadgesSaveData.dat";
    static constexpr const char* COIN_GROUP_FILE = "CoinGroupManagerSaveData.dat";
    static constexpr const char* ACHIEVEMENTS_FILE = "AchievementsSaveData.dat";
    static constexpr const char* GAME_SAVE_FILE = "GameSaveData.dat";

    bool SaveMainSaveData()
    {
        GameSave save;
        Game& game = *Game::GetInstance();
        save.SetWord(GameSave::OFFSET_MAGIC1, 0x5175656E);
        save.SetWord(GameSave::OFFSET_MAGIC2, 0x5769636B);
        save.SetWord(GameSave::OFFSET_RECORD_CHECK, GameSave::RECORD_CHECK);
        save.SetWord(GameSave::OFFSET_VERSION, static_cast<u32>(GetVersionNumber(game)));
        save.SetWord(GameSave::OFFSET_PREVIOUS_VERSION, static_cast<u32>(game.GetPreviousVersionTotal()));
        save.bytes[GameSave::OFFSET_AUDIO] = Settings::AUDIO_ENABLED ? 1 : 0;
        save.bytes[GameSave::OFFSET_MUSIC] = Settings::MUSIC_ENABLED ? 1 : 0;
        s16 task = game_work.pTaskManager ? static_cast<s16>(game_work.pTaskManager->GetTask()) : 1;
        bool atMenu = (game_work.pTitleMenu && game_work.pTitleMenu->IsActive()) || task == 5;
        save.bytes[GameSave::OFFSET_AT_MENU] = atMenu ? 1 : 0;
        m_inRun = task == 2 || task == 3 || task == 4 || task == 6;
        save.bytes[GameSave::OFFSET_IN_RUN] = m_inRun ? 1 : 0;
        // The results screen and the shop reopen at the title.
        if (task == 5 || task == 7)
        {
            task = 1;
            save.bytes[GameSave::OFFSET_AT_MENU] = 1;
        }
        save.SetTask(task);

        Ombrel::File file("MainSaveData.dat", Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE,
                          SaveHash());
        if (!file.Open(nullptr))
            return false;
        bool written = file.Write(save.bytes, GameSave::SIZE);
        return file.Close() && written;
    }

    bool SaveTaskManagerSaveData()
    {
        // A task without state (the title) writes nothing; the state of the task saved
        // before stays on disk rather than being replaced by an empty file.
        std::vector<u8> previous = ReadSaveFile("TaskManagerSaveData.dat", TASK_STATE_LIMIT + 1);
        if (previous.size() > TASK_STATE_LIMIT)
            previous.clear();
        Ombrel::File file("TaskManagerSaveData.dat",
                          Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE, SaveHash());
        if (!file.Open(nullptr))
            return false;
        bool written = !game_work.pTaskManager || game_work.pTaskManager->SaveState(&file);
        if (written && file.GetPosition() == 0 && !previous.empty())
            written = file.Write(previous.data(), static_cast<u32>(previous.size()));
        return file.Close() && written;
    }

    bool SaveCoinGroupManagerSaveData()
    {
        Ombrel::File file(COIN_GROUP_FILE, Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE,
                          SaveHash());
        if (!file.Open(nullptr))
            return false;
        bool written = CoinGroupManager::GetInstance()->SaveState(&file);
        return file.Close() && written;
    }

    // Written after the main record, whose in-run flag it follows: outside a run the file is
    // emptied.
    bool SaveGameSaveData()
    {
        Ombrel::File file(GAME_SAVE_FILE, Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE,
                          SaveHash());
        if (!file.Open(nullptr))
            return false;
        bool written = !m_inRun || WriteSnapshot(&file);
        return file.Close() && written;
    }

    static bool WriteMarker(Ombrel::File* file)
    {
        const u8 bytes[4] = {0x53, 0x47, 0x41, 0x54};
        return file->Write(bytes, 4);
    }

    static bool ReadMarker(Ombrel::File* file)
    {
        u8 bytes[4];
        return file->Read(bytes, 4) &&
               (static_cast<u32>(bytes[0]) | static_cast<u32>(bytes[1]) << 8 | static_cast<u32>(bytes[2]) << 16 |
                static_cast<u32>(bytes[3]) << 24) == SNAPSHOT_MARKER;
    }

    static bool WriteSnapshot(Ombrel::File* file)
    {
        return WriteMarker(file) && game_work.pTitleMenu && game_work.pTitleMenu->SaveState(file) &&
               WriteMarker(file) && game_work.pLevel && game_work.pLevel->SaveState(file) && WriteMarker(file) &&
               ActorManager::Instance()->SaveState(file);
    }

    // Read only after an accepted main record: its task, in-run and at-menu fields decide
    // what the snapshot restores.
    void LoadGameSaveData()
    {
        Game& game = *Game::GetInstance();
        Ombrel::File file(GAME_SAVE_FILE, Ombrel::File::READ, SaveHash());
        const bool opened = !game_work.launchedFromUrl && file.Open(nullptr);
        const bool sameVersion =
            static_cast<long>(static_cast<s32>(m_load.Word(GameSave::OFFSET_VERSION))) == GetVersionNumber(game);
        if (!opened || !sameVersion)
        {
            if (opened)
                file.Close();
            LoadingGameSaveDataFailed(false);
            return;
        }
        loadingGameState = true;
        if (m_load.bytes[GameSave::OFFSET_IN_RUN])
        {
            const bool read = ReadMarker(&file) && game_work.pTitleMenu &&
                              game_work.pTitleMenu->LoadState(&file, game) && ReadMarker(&file) &&
                              game_work.pLevel && game_work.pLevel->LoadState(&file, game) && ReadMarker(&file) &&
                              ActorManager::Instance()->LoadState(&file, game);
            if (!read)
            {
                file.Close();
                std::printf("game: the run's snapshot does not read whole; starting at the title\n");
                std::fflush(stdout);
                LoadingGameSaveDataFailed(true);
                return;
            }
        }
        const s16 task = m_load.Task();
        if (m_load.bytes[GameSave::OFFSET_AT_MENU] != 1)
            game_work.paused = task == 2 || task == 6;
        // The pause screen opens with its buttons, so the restored run can be resumed.
        if (game_work.paused)
            game.PauseInit();
        if (m_load.bytes[GameSave::OFFSET_IN_RUN])
        {
            std::printf("game: the run is restored from its snapshot%s\n", game_work.paused ? ", paused" : "");
            std::fflush(stdout);
        }
        loadingGameState = false;
        file.Close();
    }

    bool SaveAchievementsSaveData()
    {
        Ombrel::File file(ACHIEVEMENTS_FILE, Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE,
                          SaveHash());
        if (!file.Open(nullptr))
            return false;
        bool written = AchievementManager::GetInstance()->SaveState(&file);
        return file.Close() && written;
    }

    // A progress body written to the save folder and, once that is in place, copied into the
    // save cache.
    template <typename Writer> static bool SaveBackedUpBody(const char* name, Writer write)
    {
        Ombrel::File file(name, Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE, SaveHash());
        if (!file.Open(nullptr))
            return false;
        const bool written = write(&file);
        if (!file.Close() || !written)
            return false;
        const std::vector<u8> bytes = ReadSaveFile(name, BACKED_UP_BODY_LIMIT);
        Ombrel::File backup(name, Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE, BackupHash());
        if (backup.Open(nullptr))
        {
            const bool copied = bytes.empty() || backup.Write(bytes.data(), static_cast<u32>(bytes.size()));
            if (!backup.Close() || !copied)
                std::printf("game: the backup of %s could not be written\n", name);
        }
        return true;
    }

    // The save folder's copy of a progress body, else the save cache's; a reader applies a
    // body only when it reads whole, so a damaged copy leaves the state for the next one.
    template <typename Reader> static bool LoadBackedUpBody(const char* name, Reader read)
    {
        for (u32 system : {SaveHash(), BackupHash()})
        {
            Ombrel::File file(name, Ombrel::File::READ, system);
            if (!file.Open(nullptr))
                continue;
            const bool whole = read(&file);
            file.Close();
            if (whole)
                return true;
            std::printf("game: %s%s does not read whole; not applied\n", system == BackupHash() ? "the backup of " : "",
                        name);
            std::fflush(stdout);
        }
        return false;
    }

    static bool SaveMissionManagerSaveData()
    {
        return SaveBackedUpBody(MISSION_FILE, [](Ombrel::File* f) { return MissionManager::GetInstance()->SaveState(f); });
    }
    static bool LoadMissionManagerSaveData()
    {
        return LoadBackedUpBody(MISSION_FILE, [](Ombrel::File* f) { return MissionManager::GetInstance()->LoadState(f); });
    }
    static bool SaveDynamicMissionManagerSaveData()
    {
        return SaveBackedUpBody(DYNAMIC_MISSION_FILE,
                                [](Ombrel::File* f) { return DynamicMissionManager::GetInstance()->SaveState(f); });
    }
    static bool LoadDynamicMissionManagerSaveData()
    {
        return LoadBackedUpBody(DYNAMIC_MISSION_FILE,
                                [](Ombrel::File* f) { return DynamicMissionManager::GetInstance()->LoadState(f); });
    }
    static bool SaveMissionBadgesSaveData()
    {
        return SaveBackedUpBody(BADGES_FILE, [](Ombrel::File* f) { return MissionBadgeManager::GetInstance()->SaveState(f); });
    }
    // The badges' reader keeps what it read before a failure, so a trial read on a manager
    // without definitions comes first (badge displays point into the real one's).
    static bool LoadMissionBadgesSaveData()
    {
        return LoadBackedUpBody(BADGES_FILE, [](Ombrel::File* f) {
            MissionBadgeManager trial;
            if (!trial.LoadState(f) || !f->Seek(Ombrel::FILESEEK_SET, 0))
                return false;
            return MissionBadgeManager::GetInstance()->LoadState(f);
        });
    }

    // A damaged record leaves the achievements as read so far.
    bool LoadAchievementsSaveData()
    {
        Ombrel::File file(ACHIEVEMENTS_FILE, Ombrel::File::READ, SaveHash());
        if (!file.Open(nullptr))
            return false;
        bool read = AchievementManager::GetInstance()->LoadState(&file);
        file.Close();
        return read;
    }

    // A damaged record leaves the groups as read so far; a new run clears them anyway.
    bool LoadCoinGroupManagerSaveData()
    {
        Ombrel::File file(COIN_GROUP_FILE, Ombrel::File::READ, SaveHash());
        if (!file.Open(nullptr))
            return false;
        bool read = CoinGroupManager::GetInstance()->LoadState(&file);
        file.Close();
        return read;
    }

    // Applies the main record: false when there is none or its check word is wrong.
    bool LoadMainSaveData()
    {
        std::vector<u8> bytes = ReadSaveFile("MainSaveData.dat", GameSave::SIZE);
        if (bytes.empty())
            return false;
        std::memcpy(m_load.bytes, bytes.data(), bytes.size());
        if (m_load.Word(GameSave::OFFSET_RECORD_CHECK) != GameSave::RECORD_CHECK)
            return false;
        Settings::AUDIO_ENABLED = m_load.bytes[GameSave::OFFSET_AUDIO] != 0;
        Settings::MUSIC_ENABLED = m_load.bytes[GameSave::OFFSET_MUSIC] != 0;
        game_work.startAtTitle = true;
        Game& game = *Game::GetInstance();
        if (game_work.pTaskManager)
        {
            game_work.pTaskManager->SetTask(m_load.Task());
            game_work.pTaskManager->StateLoad(game, false);
        }
        game.SetPreviousVersionTotal(static_cast<s32>(m_load.Word(GameSave::OFFSET_PREVIOUS_VERSION)));
        if (static_cast<long>(static_cast<s32>(m_load.Word(GameSave::OFFSET_VERSION))) != GetVersionNumber(game))
            game.SetPreviousVersionTotal(static_cast<s32>(m_load.Word(GameSave::OFFSET_VERSION)));
        return true;
    }

    // The saved task's state, read by the task that the main record made current.
    bool LoadTaskManagerSaveData()
    {
        Ombrel::File file("TaskManagerSaveData.dat", Ombrel::File::READ, SaveHash());
        if (!game_work.pTaskManager || !file.Open(nullptr))
            return false;
        bool read = game_work.pTaskManager->LoadState(&file);
        file.Close();
        return read;
    }

    // Raised before the board's auto-completion and cleared after it, so a start that crashes
    // inside it is counted; after two such starts the board's rest is given up. Kept in the
    // save folder only: a backup copy would bring an old count back.
    static constexpr const char* FALLBACK_FILE = "MissionSafetyFallback.dat";

    static s32 ReadFallbackCounter()
    {
        Ombrel::File file(FALLBACK_FILE, Ombrel::File::READ, SaveHash());
        s32 count = 0;
        if (!file.Open(nullptr))
            return 0;
        if (!file.Read(&count, 4))
            count = 0;
        file.Close();
        return count;
    }

    static void WriteFallbackCounter(s32 count)
    {
        Ombrel::File file(FALLBACK_FILE, Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE,
                          SaveHash());
        if (!file.Open(nullptr))
            return;
        file.Write(&count, 4);
        file.Close();
    }

    static void AutoCompleteInterruptedBoard()
    {
        const s32 crashes = ReadFallbackCounter();
        if (crashes <= 1)
        {
            WriteFallbackCounter(crashes + 1);
            MissionResultsTask::GetInstance()->VersionAutoComplete();
        }
        WriteFallbackCounter(0);
    }

    // Without an in-run snapshot a restored game starts at the title. A snapshot that stopped
    // part way leaves a half-restored run: its actors and level go, a player is made as a
    // run's set-up makes one, and the title's room is laid again.
    void LoadingGameSaveDataFailed(bool halfRestored)
    {
        loadingGameState = false;
        game_work.startAtTitle = true;
        game_work.loadingSave = false;
        Game& game = *Game::GetInstance();
        if (halfRestored)
        {
            ActorManager::Instance()->Clear();
            game_work.pPlayer = nullptr;
            if (game_work.pLevel)
                game_work.pLevel->Unload();
            game_work.pPlayer = static_cast<Player*>(ActorManager::Instance()->Create(1));
            if (game_work.pPlayer)
                game_work.pPlayer->Init(nullptr);
            if (game_work.pLevel)
                game_work.pLevel->Load(game);
        }
        if (game_work.pTaskManager && game_work.pTaskManager->GetTask() == 4)
            AutoCompleteInterruptedBoard();
        if (game_work.pTitleMenu)
            game_work.pTitleMenu->Enter(game);
        if (game_work.pTaskManager)
        {
            game_work.pTaskManager->SetTask(1);
            game_work.pTaskManager->StateLoad(game, false);
        }
    }

    // At most `limit` bytes from the start of a file of the save folder; none when missing.
    static std::vector<u8> ReadSaveFile(const char* name, u32 limit)
    {
        std::vector<u8> bytes;
        Ombrel::File file(name, Ombrel::File::READ, SaveHash());
        if (!file.Open(nullptr))
            return bytes;
        bytes.resize(file.Size() < limit ? file.Size() : limit);
        if (!bytes.empty() && !file.Read(bytes.data(), static_cast<u32>(bytes.size())))
            bytes.clear();
        file.Close();
        return bytes;
    }

    int m_saveRequests;
    int m_saves;
    int m_failedSaves;
    bool m_ready;
    bool m_saving;
    bool m_loading;
    // The main record just written was taken inside a run.
    bool m_inRun;
    GameSave m_load;
};

inline void GameSave_Init(Game&) {}
