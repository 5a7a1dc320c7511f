#pragma once
// The one writer and reader of the player's progress. A save writes, in this order: the main
// record, the missions, the dynamic missions, the achievements, the gadgets, the statistics,
// the current task's state, the mission badges, the additional record, the coin groups, the
// inventory backup, the shop and the in-run snapshot. Each body is built in memory first, in
// the frame that saves; the engine's background writer (its thread once started, in the order made)
// then puts each into the save folder in one write; the files replace the previous ones only
// once every one of them is complete, together with a mark that their copies are still to be
// made; then the copies that differ go into the save cache the same way and the mark goes. The
// outcome is taken in at a later frame. A start that finds the mark makes the copies. A load
// reads the same
// files in the same order from the save folder, or from the cache when the save folder's copy
// is missing or does not read whole; a manager takes a body only when all of it reads. Two
// crash guards (4-byte counters, never copied) stop a start-up from retrying a restore that
// stopped the program twice in a row.

#include <functional>
#include <string>
#include <vector>

#include "Game/Progress/GameSave.h"
#include "Source/File/File.h"
#include "Source/Network/SocialNetworking/SocialNetworkProvider.h"
#include "Source/Types/Types.h"

class Game;

extern const char* const MainSaveDataFilename;
extern const char* const MissionManagerSaveDataFilename;
extern const char* const DynamicMissionManagerSaveDataFilename;
extern const char* const AchievementsSaveDataFilename;
extern const char* const PerkSystemManagerSaveDataFilename;
extern const char* const StatisticsManagerSaveDataFilename;
extern const char* const TaskManagerSaveDataFilename;
extern const char* const MissionBadgesSaveDataFilename;
extern const char* const AdditionalSaveDataFilename;
extern const char* const CoinGroupManagerSaveDataFilename;
extern const char* const GameSaveDataFilename;
extern const char* const ShopSaveDataFilename;
extern const char* const MissionSaveCrashCheckFilename;
extern const char* const GameSaveCrashCheckFilename;
// Empty; in the save folder from a save's files landing until their copies are in the cache.
extern const char* const BackupsPendingFilename;

// The social-network manager's preferred provider, which the main record keeps.
Ombrel::SocialNetworkProviderType PreferredProvider();
void SetPreferredProvider(Ombrel::SocialNetworkProviderType type);

class GameSaveSystem
{
public:
    // True while the in-run snapshot is being applied: a restored run keeps its coins.
    static inline bool loadingGameState = false;
    // The marker in front of each section of the snapshot: "TAGS", on disk 53 47 41 54.
    static const u32 SNAPSHOT_MARKER = 0x54414753;

    static GameSaveSystem* GetInstance();
    static u32 SysSaveHash();
    static u32 SysCacheHash();

    // Refused before the first load has finished and while a save is built or a load runs.
    void SaveGame();
    // Waits for the saves still being written first.
    void LoadGame();

    // The saves go to the engine's background writer (Ombrel::BackgroundWriter): on its thread
    // once it is started, else before SaveGame returns.
    // Returns once every save made so far is on disk or has failed, its outcome taken in: before
    // anything reads the save folder back, before the game ends or goes to the background. The
    // online documents queued before are written too (the writer is one).
    static void WaitForWrites();
    // Takes in the outcome of the saves written since (counts, failure notice, log): each frame.
    void Update();
    // Runs the job on the writer after the saves already made (at once while it is off).
    static void QueueWrite(std::function<void()> job);

    // The twelve progress files in the order a save writes and a load reads them (the
    // inventory backup goes between the coin groups and the shop).
    static std::vector<std::string> ProgressFiles();
    // The files a save copies into the cache: the progress files and the inventory backup's.
    static std::vector<std::string> CopiedFiles();
    // Whether the last load refused the save folder's file of that name (and so read its copy).
    static bool RefusedInSaveFolder(const std::string& name);
    // Any of the twelve progress files (not the crash guards) in that file system.
    bool SaveFilesExist(u32 sysHash) const;
    // Copies the save folder's file into the save cache; an empty or missing one is not copied.
    // A save's own files are copied by its copy step once its whole set is in place.
    static bool DuplicateFileForBackup(const char* name);
    // A new, unopened File for reading the name from the save folder, else from the cache.
    static Ombrel::File* LoadSaveFile(const char* name);
    // The total version (major x 10000 + minor x 100 + patch) that wrote the accepted main
    // record; the current total while none was accepted.
    long GetLoadVersion() const;
    // Reads a crash counter, stores it plus one and returns the value read.
    static s32 LoadCrashFile(const char* name);
    static void ResetCrashFile(const char* name);
    void LoadingGameSaveDataFailed();
    // Music, effect volume and the load counter once a load did not restore a run.
    void LoadFinished();
    // Only the settings of an accepted main record; nothing in the game calls it.
    void LoadPrefferedNetwork();

    // The main record of the game's current state, as every save writes it.
    void FillMainRecord(GameSave& record) const;
    // The additional record of the game's current state, and the six counters and switches
    // of it that every reader restores (the current reader also takes the rest).
    static void FillAdditionalRecord(GameSaveAdditional& record);
    static void ApplyAdditionalCounters(const GameSaveAdditional& record);
    // Of a main record: the run's coins, the spare float, the two token counts, the
    // screenshot number and the double-coin flag.
    static void ApplyRunCounters(const GameSave& record);
    // Enters the record's task from the title.
    static void EnterSavedTask(const GameSave& record, Game& game);
    // The record's previous version; a record of another version also resets the rating
    // prompt, the load counter and the pickup flag, and becomes the previous version.
    static void ApplyVersions(const GameSave& record, Game& game);

    // As if a main record with this version word had been accepted (0: none); for the readers' tests.
    void SetLoadVersionStamp(u32 stamp);
    const GameSave& GetSaveRecord() const { return save; }
    const GameSave& GetLoadRecord() const { return load; }
    const GameSaveAdditional& GetSaveAdditional() const { return saveAddData; }
    int GetSaveRequests() const { return m_saveRequests; }
    int GetSaves() const { return m_saves; }
    int GetFailedSaves() const { return m_failedSaves; }
    // True once after a save failed that followed a good one (or none): the player is told.
    bool TakeFailureNotice();
    // The file the last save could not write; empty when it saved (or none failed yet).
    const std::string& GetUnsavedFile() const { return m_unsavedFile; }
    // The file whose copy the last copy step could not make; empty when the copies are made.
    const std::string& GetUncopiedFile() const { return m_uncopiedFile; }
    bool IsReady() const { return loaded; }

private:
    GameSaveSystem();

    // One save's bodies, built in the frame and handed to the writer.
    struct SaveSet;
    // What the writer made of a save: the file not written, the copy not made (empty: none).
    struct SaveOutcome
    {
        std::string unsaved;
        std::string uncopied;
    };
    struct SavedFile
    {
        // Null for the inventory backup, whose files are named by its user.
        const char* name;
        bool (GameSaveSystem::*save)(SaveSet& set);
    };
    // The one list of the files a save writes, in order.
    static const std::vector<SavedFile>& SavedFiles();
    bool SaveInventoryBackup(SaveSet& set);
    // On the writer: the set's files all in place or none of them, then the copy step.
    static SaveOutcome Commit(const SaveSet& set);
    void TakeOutcome(const SaveOutcome& outcome);
    // The copy step: the file whose copy could not be made (the earlier copies are kept), or
    // empty once every copy is in place. The files the last load refused are not copied.
    static std::string CopyIntoCache(const std::vector<std::string>& refused);
    enum class CutSave
    {
        NONE,
        FINISHED,
        // A file could not be put in place: the save's temporaries stay for the next try.
        NOT_FINISHED
    };
    // The renames left by a save cut short between them; unplaced names the file that
    // could not be put in place.
    static CutSave FinishCutSave(std::string* unplaced);
    void RemoveLeftoverTemporaries();
    // At start, when the last copy step did not finish.
    void MakePendingCopies();

    // Each adds its file's body to the set; false when it was not built whole (nothing of the
    // save is written, the previous files are kept).
    bool SaveMainSaveData(SaveSet& set);
    bool SaveMissionManagerSaveData(SaveSet& set);
    bool SaveDynamicMissionManagerSaveData(SaveSet& set);
    bool SaveAchievementsSaveData(SaveSet& set);
    bool SavePerkSystemManagerSaveData(SaveSet& set);
    bool SaveStatisticsManagerSaveData(SaveSet& set);
    bool SaveTaskManagerSaveData(SaveSet& set);
    bool SaveMissionBadgesSaveData(SaveSet& set);
    bool SaveAdditionalSaveData(SaveSet& set);
    bool SaveCoinGroupManagerSaveData(SaveSet& set);
    bool SaveShopData(SaveSet& set);
    bool SaveGameSaveData(SaveSet& set);

    // Each true when a copy was taken.
    bool LoadMainSaveData();
    bool LoadMissionManagerSaveData();
    bool LoadDynamicMissionManagerSaveData();
    bool LoadAchievementsSaveData();
    bool LoadPerkSystemManagerSaveData();
    bool LoadStatisticsManagerSaveData();
    bool LoadTaskManagerSaveData();
    bool LoadMissionBadgesSaveData();
    bool LoadAdditionalSaveData();
    bool LoadCoinGroupManagerSaveData();
    bool LoadShopData();
    void LoadGameSaveData();

    void ApplyMainRecord(const GameSave& record);
    static void ApplyPreferences(const GameSave& record);
    void ApplyAdditionalRecord(const GameSaveAdditional& record);
    // A snapshot that stopped part way: its level and actors go, the run is set up afresh.
    void DropHalfRestoredRun();

    GameSave save;
    GameSave load;
    GameSaveAdditional saveAddData;
    GameSaveAdditional loadAddData;
    bool loaded;
    bool saving;
    bool loading;
    bool oldSaveLoaded;
    // The main record accepted by the last load, so its version can be trusted.
    bool m_loadAccepted;

    int m_saveRequests;
    int m_saves;
    int m_failedSaves;
    bool m_failureNotice;
    std::string m_unsavedFile;
    std::string m_uncopiedFile;
};
