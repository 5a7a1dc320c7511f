#include "Game/App/GameHelpers.h"
#include "Game/Progress/GameSaveSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/App/TaskManager.h"
#include "Game/LevelGeneration/CoinGroupManager.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelGeneration.h"
#include "Game/Missions/DynamicMissionManager.h"
#include "Game/Missions/MissionBadgeManager.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/MissionResultsTask.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/AchievementManager.h"
#include "Game/Progress/InventoryBackupSystem.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Progress/Save.h"
#include "Game/Progress/SaveBuffer.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Screens/TitleMenu.h"
#include "Game/ShopScreens/Shop.h"
#include "Game/Slots/SlotMachine.h"
#include "Source/File/FileManager.h"
#include "Source/File/IFile_Direct.h"
#include "Source/File/IFileSystem.h"
#include "Source/File/StringHash.h"
#include "Source/Threading/BackgroundWriter.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "Source/Sound/SoundManager.h"

const char* const MainSaveDataFilename = "MainSaveData.dat";
const char* const MissionManagerSaveDataFilename = "MissionManagerSaveData.dat";
const char* const DynamicMissionManagerSaveDataFilename = "DynamicMissionManagerSaveData.dat";
const char* const AchievementsSaveDataFilename = "AchievementsSaveData.dat";
const char* const PerkSystemManagerSaveDataFilename = "PerkSystemManagerSaveData.dat";
const char* const StatisticsManagerSaveDataFilename = "StatisticsManagerSaveData.dat";
const char* const TaskManagerSaveDataFilename = "TaskManagerSaveData.dat";
const char* const MissionBadgesSaveDataFilename = "MissionBadgesSaveData.dat";
const char* const AdditionalSaveDataFilename = "AdditionalSaveData.dat";
const char* const CoinGroupManagerSaveDataFilename = "CoinGroupManagerSaveData.dat";
const char* const GameSaveDataFilename = "GameSaveData.dat";
const char* const ShopSaveDataFilename = "ShopSaveData.dat";
const char* const MissionSaveCrashCheckFilename = "MissionSafetyFallback.dat";
const char* const GameSaveCrashCheckFilename = "GameSafetyFallback.dat";
const char* const BackupsPendingFilename = "BackupsPending.dat";

long GetVersionNumber(Game& game)
{
    return static_cast<long>(game.GetTotalVersion()) << 8 | 25;
}

Ombrel::SocialNetworkProviderType PreferredProvider()
{
    return Ombrel::SocialNetworkManager::GetInstance()->GetPreferredProvider();
}

void SetPreferredProvider(Ombrel::SocialNetworkProviderType type)
{
    Ombrel::SocialNetworkManager::GetInstance()->SetPreferredProvider(type);
}

namespace
{
    const int WRITE_CREATE = Ombrel::File::WRITE | Ombrel::File::CREATE;

    Ombrel::BackgroundWriter& Writer() { return Ombrel::BackgroundWriter::GetInstance(); }

    // The outcomes of the saves the writer finished, in order, until the frame takes them in.
    std::mutex s_outcomesLock;
    std::deque<std::pair<std::string, std::string>> s_outcomes;

    // The files of the save folder that the last load refused (their cache copies were read):
    // a copy made again at start never replaces a good copy with them.
    std::set<std::string> s_refusedInSaveFolder;

    // The whole file of one file system; false when it is missing or does not read.
    bool ReadWhole(const char* name, u32 system, std::vector<u8>& bytes)
    {
        bytes.clear();
        Ombrel::File file(name, Ombrel::File::READ, system);
        if (!file.Open(nullptr))
            return false;
        bytes.resize(file.Size());
        const bool read = bytes.empty() || file.Read(bytes.data(), static_cast<u32>(bytes.size()));
        file.Close();
        return read;
    }

    // One write of the whole body into the save folder (an empty body leaves an empty file).
    bool WriteWhole(const char* name, u32 system, const std::vector<u8>& bytes)
    {
        Ombrel::File file(name, WRITE_CREATE, system);
        if (!file.Open(nullptr))
            return false;
        const bool written = bytes.empty() || file.Write(bytes.data(), static_cast<u32>(bytes.size()));
        return file.Close() && written;
    }

    // The save folder's copy, then the cache's, offered to accept() until one is taken.
    template <typename Accept> bool LoadFromSaveOrCache(const char* name, Accept accept)
    {
        std::vector<u8> bytes;
        for (u32 system : {GameSaveSystem::SysSaveHash(), GameSaveSystem::SysCacheHash()})
        {
            if (!ReadWhole(name, system, bytes))
                continue;
            if (accept(bytes))
                return true;
            if (system == GameSaveSystem::SysSaveHash())
                s_refusedInSaveFolder.insert(name);
            std::printf("game: %s%s does not read whole; not applied\n",
                        system == GameSaveSystem::SysCacheHash() ? "the backup of " : "", name);
            std::fflush(stdout);
        }
        return false;
    }

    // For a manager whose reader keeps what it read before a failure: its state is taken
    // first and put back when the body does not read whole.
    template <typename Save, typename Load> bool ApplyWhole(const std::vector<u8>& bytes, Save save, Load load)
    {
        std::vector<u8> before;
        const bool kept = SaveBuffer::Build(before, save);
        if (SaveBuffer::Apply(bytes, load))
            return true;
        if (kept)
            SaveBuffer::Apply(before, load);
        return false;
    }

    bool WriteMarker(Ombrel::File* file)
    {
        const u8 bytes[4] = {0x53, 0x47, 0x41, 0x54};
        return file->Write(bytes, 4);
    }

    bool ReadMarker(Ombrel::File* file)
    {
        u8 bytes[4];
        return file->Read(bytes, 4) && (static_cast<u32>(bytes[0]) | static_cast<u32>(bytes[1]) << 8 |
                                        static_cast<u32>(bytes[2]) << 16 | static_cast<u32>(bytes[3]) << 24) ==
                                           GameSaveSystem::SNAPSHOT_MARKER;
    }

    // A main record of exactly its size with its check word, from the save folder or the cache.
    bool ReadMainRecord(GameSave& record)
    {
        return LoadFromSaveOrCache(MainSaveDataFilename, [&record](const std::vector<u8>& bytes) {
            if (bytes.size() != GameSave::SIZE)
                return false;
            std::memcpy(record.bytes, bytes.data(), GameSave::SIZE);
            return record.Accepted();
        });
    }

    void SayNotBuilt(const char* name)
    {
        std::printf("game: %s was not built whole; nothing of this save is written, the previous files are "
                    "kept\n",
                    name);
        std::fflush(stdout);
    }

    bool SameBytes(const char* name, u32 system, const std::vector<u8>& bytes)
    {
        std::vector<u8> other;
        return ReadWhole(name, system, other) && other == bytes;
    }

    void RemoveFrom(u32 system, const std::string& name)
    {
        Ombrel::IFileSystem* files = FileManager::GetInstance().FindSystem(system);
        if (files && files->FileExists(name.c_str()))
            files->RemoveFile(name.c_str());
    }
}

struct GameSaveSystem::SaveSet
{
    struct Body
    {
        // Empty for the inventory backup.
        std::string name;
        std::vector<u8> bytes;
        // An empty body leaves the file on disk in place (the title's task state).
        bool keepPresent = false;
    };
    std::vector<Body> files;
    InventoryBackupSystem::Contents inventory;
    // The file whose body was not built whole: nothing of this save is written.
    std::string unbuilt;
    std::vector<std::string> refused;
    // The save's number in the session (its request's).
    int number = 0;

    void Add(const char* name, std::vector<u8> bytes, bool keepPresent = false)
    {
        files.push_back(Body{name, std::move(bytes), keepPresent});
    }
    // The body written by the file's writer into the set; false, logged, when it is not whole.
    template <typename Write> bool Build(const char* name, Write write)
    {
        std::vector<u8> body;
        if (!SaveBuffer::Build(body, write))
        {
            SayNotBuilt(name);
            return false;
        }
        Add(name, std::move(body));
        return true;
    }
};

GameSaveSystem::GameSaveSystem()
    : loaded(false), saving(false), loading(false), oldSaveLoaded(false), m_loadAccepted(false), m_saveRequests(0),
      m_saves(0), m_failedSaves(0), m_failureNotice(false)
{
    save.Clear();
    load.Clear();
    saveAddData.Clear();
    loadAddData.Clear();
}

GameSaveSystem* GameSaveSystem::GetInstance()
{
    static GameSaveSystem s_instance;
    return &s_instance;
}

u32 GameSaveSystem::SysSaveHash()
{
    static const u32 hash = StringHash("savedir");
    return hash;
}

u32 GameSaveSystem::SysCacheHash()
{
    static const u32 hash = StringHash("savecache");
    return hash;
}

const std::vector<GameSaveSystem::SavedFile>& GameSaveSystem::SavedFiles()
{
    static const std::vector<SavedFile> files = {
        {MainSaveDataFilename, &GameSaveSystem::SaveMainSaveData},
        {MissionManagerSaveDataFilename, &GameSaveSystem::SaveMissionManagerSaveData},
        {DynamicMissionManagerSaveDataFilename, &GameSaveSystem::SaveDynamicMissionManagerSaveData},
        {AchievementsSaveDataFilename, &GameSaveSystem::SaveAchievementsSaveData},
        {PerkSystemManagerSaveDataFilename, &GameSaveSystem::SavePerkSystemManagerSaveData},
        {StatisticsManagerSaveDataFilename, &GameSaveSystem::SaveStatisticsManagerSaveData},
        {TaskManagerSaveDataFilename, &GameSaveSystem::SaveTaskManagerSaveData},
        {MissionBadgesSaveDataFilename, &GameSaveSystem::SaveMissionBadgesSaveData},
        {AdditionalSaveDataFilename, &GameSaveSystem::SaveAdditionalSaveData},
        {CoinGroupManagerSaveDataFilename, &GameSaveSystem::SaveCoinGroupManagerSaveData},
        {nullptr, &GameSaveSystem::SaveInventoryBackup},
        {ShopSaveDataFilename, &GameSaveSystem::SaveShopData},
        {GameSaveDataFilename, &GameSaveSystem::SaveGameSaveData},
    };
    return files;
}

std::vector<std::string> GameSaveSystem::ProgressFiles()
{
    std::vector<std::string> names;
    for (const SavedFile& file : SavedFiles())
        if (file.name)
            names.push_back(file.name);
    return names;
}

std::vector<std::string> GameSaveSystem::CopiedFiles()
{
    std::vector<std::string> names = ProgressFiles();
    for (const std::string& name : InventoryBackupSystem::GetInstance()->FileNames())
        names.push_back(name);
    return names;
}

bool GameSaveSystem::RefusedInSaveFolder(const std::string& name)
{
    return s_refusedInSaveFolder.count(name) != 0;
}

bool GameSaveSystem::SaveInventoryBackup(SaveSet& set)
{
    if (InventoryBackupSystem::GetInstance()->Take(set.inventory))
        set.files.push_back(SaveSet::Body());
    return true;
}

void GameSaveSystem::WaitForWrites()
{
    Writer().Flush();
    GetInstance()->Update();
}

void GameSaveSystem::QueueWrite(std::function<void()> job)
{
    Writer().Queue([job] {
        job();
        return true;
    });
}

void GameSaveSystem::Update()
{
    for (;;)
    {
        SaveOutcome outcome;
        {
            std::lock_guard<std::mutex> hold(s_outcomesLock);
            if (s_outcomes.empty())
                return;
            outcome.unsaved = std::move(s_outcomes.front().first);
            outcome.uncopied = std::move(s_outcomes.front().second);
            s_outcomes.pop_front();
        }
        TakeOutcome(outcome);
    }
}

// The bodies are built here, in the frame, from the game's state; the disk work is the
// writer's. A save made while an earlier one is still being written waits behind it: every
// save keeps its own commit and its own report, and none overtakes an older one.
void GameSaveSystem::SaveGame()
{
    ++m_saveRequests;
    if (!loaded || loading || saving)
        return;
    saving = true;
    auto set = std::make_shared<SaveSet>();
    set->number = m_saveRequests;
    set->refused.assign(s_refusedInSaveFolder.begin(), s_refusedInSaveFolder.end());
    for (const SavedFile& file : SavedFiles())
    {
        if (!(this->*file.save)(*set))
        {
            set->unbuilt = file.name ? file.name : "the inventory backup";
            set->files.clear();
            break;
        }
    }
    saving = false;
    Writer().Queue(
        [set] {
            SaveOutcome outcome = Commit(*set);
            std::lock_guard<std::mutex> hold(s_outcomesLock);
            s_outcomes.emplace_back(std::move(outcome.unsaved), std::move(outcome.uncopied));
            return true;
        },
        [](const std::string& why) {
            // Stopped part way: the files wait under their temporary names, the previous set stays.
            std::lock_guard<std::mutex> hold(s_outcomesLock);
            s_outcomes.emplace_back("its files (" + why + ")", std::string());
        });
    // Written already when the writer is off.
    Update();
}

GameSaveSystem::SaveOutcome GameSaveSystem::Commit(const SaveSet& set)
{
    SaveOutcome outcome;
    if (!set.unbuilt.empty())
    {
        outcome.unsaved = set.unbuilt;
        return outcome;
    }
    // The moment the disk work starts, for tools that stop the game inside a save.
    std::printf("game: writing save %d\n", set.number);
    std::fflush(stdout);
    // A save before this one whose renames failed part way is finished first: its
    // temporaries must not be taken for this save's.
    std::string unfinished;
    if (FinishCutSave(&unfinished) == CutSave::NOT_FINISHED)
    {
        outcome.unsaved = unfinished;
        return outcome;
    }
    // Every file waits under its temporary name until all of them are written: a save that
    // fails part way leaves the previous set whole. The first file that fails ends it.
    std::string failed;
    Ombrel::IFile_Direct::BeginWriteGroup();
    for (const SaveSet::Body& body : set.files)
    {
        if (body.name.empty())
        {
            if (!InventoryBackupSystem::GetInstance()->Write(set.inventory, &failed, false))
                break;
            continue;
        }
        if (body.keepPresent && body.bytes.empty() && Ombrel::File::Exists(body.name.c_str(), SysSaveHash()))
            continue;
        if (!WriteWhole(body.name.c_str(), SysSaveHash(), body.bytes))
        {
            failed = body.name;
            break;
        }
    }
    // Lands with the files and goes once their copies are in the cache: a copy step that
    // fails or is cut short is made again at the next start.
    if (failed.empty() && !WriteWhole(BackupsPendingFilename, SysSaveHash(), std::vector<u8>()))
        failed = BackupsPendingFilename;
    Ombrel::AsciiString unplaced;
    if (!failed.empty())
        Ombrel::IFile_Direct::DiscardWriteGroup();
    else if (!Ombrel::IFile_Direct::CommitWriteGroup(&unplaced))
    {
        failed = unplaced.c_str();
        failed.erase(0, failed.find_last_of('/') + 1);
    }
    else
        outcome.uncopied = CopyIntoCache(set.refused);
    outcome.unsaved = failed;
    return outcome;
}

void GameSaveSystem::TakeOutcome(const SaveOutcome& outcome)
{
    if (outcome.unsaved.empty())
    {
        ++m_saves;
        m_unsavedFile.clear();
        m_uncopiedFile = outcome.uncopied;
        if (!m_uncopiedFile.empty())
        {
            std::printf("game: progress saved, but not its backups (%s could not be written in the save cache); "
                        "they are made at the next save or start\n",
                        m_uncopiedFile.c_str());
            std::fflush(stdout);
        }
        return;
    }
    ++m_failedSaves;
    // The player hears of it once for each run of failed saves.
    if (m_unsavedFile.empty())
        m_failureNotice = true;
    m_unsavedFile = outcome.unsaved;
    std::printf("game: progress not saved (%s could not be written; the previous files are kept)\n",
                m_unsavedFile.c_str());
    std::fflush(stdout);
}

// Every copied file that the save folder holds whole and the cache holds otherwise, replaced
// all together or not at all; an empty or missing file keeps its previous copy.
std::string GameSaveSystem::CopyIntoCache(const std::vector<std::string>& refused)
{
    Ombrel::IFile_Direct::BeginWriteGroup();
    std::vector<u8> bytes;
    std::string failed;
    for (const std::string& name : CopiedFiles())
    {
        if (std::find(refused.begin(), refused.end(), name) != refused.end() ||
            !ReadWhole(name.c_str(), SysSaveHash(), bytes) || bytes.empty() ||
            SameBytes(name.c_str(), SysCacheHash(), bytes))
            continue;
        if (!WriteWhole(name.c_str(), SysCacheHash(), bytes))
        {
            failed = name;
            break;
        }
    }
    Ombrel::AsciiString unplaced;
    if (!failed.empty())
        Ombrel::IFile_Direct::DiscardWriteGroup();
    else if (!Ombrel::IFile_Direct::CommitWriteGroup(&unplaced))
    {
        failed = unplaced.c_str();
        failed.erase(0, failed.find_last_of('/') + 1);
    }
    if (failed.empty())
        RemoveFrom(SysSaveHash(), BackupsPendingFilename);
    return failed;
}

// A save stopped between its renames (killed, or a rename failed): the marker is written last,
// after every other file of the save is whole and synced, so its temporary says the save was
// finished; its remaining renames are made, the marker's last. Without it nothing is moved.
GameSaveSystem::CutSave GameSaveSystem::FinishCutSave(std::string* unplaced)
{
    Ombrel::IFileSystem* saves = FileManager::GetInstance().FindSystem(SysSaveHash());
    const std::string marker = std::string(BackupsPendingFilename) + "tmp";
    if (!saves || !saves->FileExists(marker.c_str()))
        return CutSave::NONE;
    // Twice: the inventory backup is named after the user id that the first pass may place.
    for (int pass = 0; pass < 2; ++pass)
        for (const std::string& name : CopiedFiles())
            if (saves->FileExists((name + "tmp").c_str()) && !saves->PlaceTemporaryFile(name.c_str()))
            {
                *unplaced = name;
                return CutSave::NOT_FINISHED;
            }
    if (!saves->PlaceTemporaryFile(BackupsPendingFilename))
    {
        *unplaced = BackupsPendingFilename;
        return CutSave::NOT_FINISHED;
    }
    return CutSave::FINISHED;
}

// What a start finds of a save or a copy step that stopped part way: a save whose files were
// all written is finished, the temporaries of one that was not go (the previous set stays
// whole), and copies still to be made are made from the files this load accepted.
void GameSaveSystem::RemoveLeftoverTemporaries()
{
    std::string unplaced;
    const CutSave cut = FinishCutSave(&unplaced);
    if (cut == CutSave::FINISHED)
        std::printf("game: the last save stopped while its files were put in place; it is finished now\n");
    else if (cut == CutSave::NOT_FINISHED)
        std::printf("game: the last save could not be finished (%s could not be put in place); the next save or "
                    "start tries again\n",
                    unplaced.c_str());
    std::vector<std::string> names = CopiedFiles();
    names.push_back(BackupsPendingFilename);
    bool dropped = false;
    for (const std::string& name : names)
        for (u32 system : {SysSaveHash(), SysCacheHash()})
        {
            // The unfinished save's files wait for the next try.
            if (system == SysSaveHash() && cut == CutSave::NOT_FINISHED)
                continue;
            const std::string temporary = name + "tmp";
            if (system == SysSaveHash() && Ombrel::File::Exists(temporary.c_str(), system))
                dropped = true;
            RemoveFrom(system, temporary);
        }
    if (dropped)
        std::printf("game: the last save stopped before all its files were written; the one before it is kept\n");
    for (const char* name : {GameSaveCrashCheckFilename, MissionSaveCrashCheckFilename})
        for (u32 system : {SysSaveHash(), SysCacheHash()})
            RemoveFrom(system, std::string(name) + "tmp");
    std::fflush(stdout);
}

void GameSaveSystem::MakePendingCopies()
{
    if (!Ombrel::File::Exists(BackupsPendingFilename, SysSaveHash()))
        return;
    std::printf("game: the last save's backups were not all made; making them now\n");
    std::fflush(stdout);
    m_uncopiedFile = CopyIntoCache(std::vector<std::string>(s_refusedInSaveFolder.begin(), s_refusedInSaveFolder.end()));
    if (m_uncopiedFile.empty())
        std::printf("game: the backups are made\n");
    else
        std::printf("game: progress saved, but not its backups (%s could not be written in the save cache); they "
                    "are made at the next save or start\n",
                    m_uncopiedFile.c_str());
    std::fflush(stdout);
}

bool GameSaveSystem::TakeFailureNotice()
{
    const bool notice = m_failureNotice;
    m_failureNotice = false;
    return notice;
}

void GameSaveSystem::LoadGame()
{
    if (loading || saving)
        return;
    WaitForWrites();
    loading = true;
    m_loadAccepted = false;
    game_work.loadingSave = true;
    s_refusedInSaveFolder.clear();
    RemoveLeftoverTemporaries();
    LoadMainSaveData();
    LoadMissionManagerSaveData();
    LoadDynamicMissionManagerSaveData();
    LoadAchievementsSaveData();
    LoadPerkSystemManagerSaveData();
    LoadStatisticsManagerSaveData();
    const bool taskRead = LoadTaskManagerSaveData();
    if (m_loadAccepted)
    {
        std::printf("game: saved task %d restored, its state %s\n", static_cast<int>(load.Task()),
                    taskRead ? "read back" : "not read");
        std::fflush(stdout);
    }
    LoadMissionBadgesSaveData();
    // The badges decide between fixed and dynamic missions.
    MissionManager::GetInstance()->RefillUnrestoredSlots();
    LoadAdditionalSaveData();
    LoadCoinGroupManagerSaveData();
    LoadShopData();
    LoadGameSaveData();
    MakePendingCopies();
    game_work.loadingSave = false;
    if (game_work.pShop)
        game_work.pShop->UpdateInformation();
    loaded = true;
    loading = false;
    game_work.launchedFromUrl = false;
}

bool GameSaveSystem::SaveFilesExist(u32 sysHash) const
{
    for (const std::string& name : ProgressFiles())
        if (Ombrel::File::Exists(name.c_str(), sysHash))
            return true;
    return false;
}

bool GameSaveSystem::DuplicateFileForBackup(const char* name)
{
    std::vector<u8> bytes;
    if (!ReadWhole(name, SysSaveHash(), bytes) || bytes.empty())
        return false;
    if (WriteWhole(name, SysCacheHash(), bytes))
        return true;
    std::printf("game: the backup of %s could not be written\n", name);
    std::fflush(stdout);
    return false;
}

Ombrel::File* GameSaveSystem::LoadSaveFile(const char* name)
{
    u32 system = 0;
    if (Ombrel::File::Exists(name, SysSaveHash()))
        system = SysSaveHash();
    else if (Ombrel::File::Exists(name, SysCacheHash()))
        system = SysCacheHash();
    return new Ombrel::File(name, Ombrel::File::READ, system);
}

long GameSaveSystem::GetLoadVersion() const
{
    if (oldSaveLoaded)
    {
        const u32 old = static_cast<u32>(GetOldSaveVersionNumber());
        return old == 0 ? static_cast<long>(Game::GetInstance()->GetTotalVersion()) : static_cast<long>(old >> 8);
    }
    const u32 word = load.Word(GameSave::OFFSET_VERSION);
    if (!m_loadAccepted || word == 0)
        return static_cast<long>(Game::GetInstance()->GetTotalVersion());
    return static_cast<long>(word >> 8);
}

void GameSaveSystem::SetLoadVersionStamp(u32 stamp)
{
    load.SetWord(GameSave::OFFSET_VERSION, stamp);
    m_loadAccepted = stamp != 0;
}

s32 GameSaveSystem::LoadCrashFile(const char* name)
{
    s32 count = 0;
    std::unique_ptr<Ombrel::File> file(LoadSaveFile(name));
    if (file->Open(nullptr))
    {
        u8 bytes[4];
        if (file->Read(bytes, 4))
            std::memcpy(&count, bytes, 4);
        file->Close();
    }
    const s32 raised = static_cast<s32>(static_cast<u32>(count) + 1);
    std::vector<u8> out(4);
    std::memcpy(out.data(), &raised, 4);
    WriteWhole(name, SysSaveHash(), out);
    return count;
}

void GameSaveSystem::ResetCrashFile(const char* name)
{
    WriteWhole(name, SysSaveHash(), std::vector<u8>(4, 0));
}

// ---- The main and additional records ----

void GameSaveSystem::FillMainRecord(GameSave& record) const
{
    Game& game = *Game::GetInstance();
    record.Clear();
    record.SetWord(GameSave::OFFSET_MAGIC1, GameSave::MAGIC1);
    record.SetWord(GameSave::OFFSET_MAGIC2, GameSave::MAGIC2);
    record.SetWord(GameSave::OFFSET_RECORD_CHECK, GameSave::RECORD_CHECK);
    record.SetWord(GameSave::OFFSET_VERSION, static_cast<u32>(GetVersionNumber(game)));
    record.SetWord(GameSave::OFFSET_PREVIOUS_VERSION, static_cast<u32>(game.GetPreviousVersionTotal()));
    record.SetWord(GameSave::OFFSET_BEST_DISTANCE, game_work.bestDistance);
    record.SetWord(GameSave::OFFSET_TOTAL_DISTANCE, game_work.totalDistance);
    record.bytes[GameSave::OFFSET_AUDIO] = Settings::AUDIO_ENABLED ? 1 : 0;
    record.bytes[GameSave::OFFSET_MUSIC] = Settings::MUSIC_ENABLED ? 1 : 0;
    record.SetWord(GameSave::OFFSET_COIN_CURRENCY,
                   static_cast<u32>(Ombrel::InventoryManager::GetInstance()->GetCurrencyQty(COIN_CURRENCY_ID)));
    record.SetWord(GameSave::OFFSET_RUN_COINS, game_work.GetCoinCount());
    record.SetWord(GameSave::OFFSET_RESERVED_FLOAT, game_work.mainSaveSpare);

    s16 task = game_work.pTaskManager ? static_cast<s16>(game_work.pTaskManager->GetTask()) : 1;
    const bool titleFocus = game_work.pTitleMenu && game_work.pTitleMenu->IsFocus();
    record.bytes[GameSave::OFFSET_AT_MENU] = titleFocus || task == 5 ? 1 : 0;
    record.bytes[GameSave::OFFSET_IN_RUN] = task == 2 || task == 3 || task == 4 || task == 6 ? 1 : 0;
    // The results screen and the shop reopen at the title.
    if (task == 5 || task == 7)
    {
        task = 1;
        record.bytes[GameSave::OFFSET_AT_MENU] = 1;
    }
    record.SetTask(task);

    record.SetWord(GameSave::OFFSET_SLOT_TOKENS, static_cast<u32>(game_work.slotTokens));
    record.SetWord(GameSave::OFFSET_RUN_TOKENS, static_cast<u32>(game_work.tokensCollected));
    record.SetWord(GameSave::OFFSET_SCREENSHOT, game_work.screenshotCounter);
    record.bytes[GameSave::OFFSET_DOUBLE_COINS] = game_work.coinTint ? 1 : 0;
    record.SetWord(GameSave::OFFSET_PROVIDER, static_cast<u32>(PreferredProvider()));
    record.bytes[GameSave::OFFSET_NETWORK_ASKED] = game_work.networkFlagC ? 1 : 0;
    record.bytes[GameSave::OFFSET_GAME_CENTER_READY] = game_work.networkFlagA ? 1 : 0;
}

bool GameSaveSystem::SaveMainSaveData(SaveSet& set)
{
    FillMainRecord(save);
    return set.Build(MainSaveDataFilename,
                    [this](Ombrel::File* file) { return file->Write(save.bytes, GameSave::SIZE); });
}

void GameSaveSystem::ApplyRunCounters(const GameSave& record)
{
    game_work.SetCoinCount(record.Word(GameSave::OFFSET_RUN_COINS));
    game_work.mainSaveSpare = record.Word(GameSave::OFFSET_RESERVED_FLOAT);
    game_work.slotTokens = static_cast<s32>(record.Word(GameSave::OFFSET_SLOT_TOKENS));
    game_work.tokensCollected = static_cast<s32>(record.Word(GameSave::OFFSET_RUN_TOKENS));
    game_work.screenshotCounter = record.Word(GameSave::OFFSET_SCREENSHOT);
    game_work.coinTint = record.bytes[GameSave::OFFSET_DOUBLE_COINS];
}

void GameSaveSystem::EnterSavedTask(const GameSave& record, Game& game)
{
    game_work.startAtTitle = true;
    if (game_work.pTaskManager)
    {
        game_work.pTaskManager->SetTask(record.Task());
        game_work.pTaskManager->StateLoad(game, false);
    }
}

void GameSaveSystem::ApplyVersions(const GameSave& record, Game& game)
{
    game.SetPreviousVersionTotal(static_cast<s32>(record.Word(GameSave::OFFSET_PREVIOUS_VERSION)));
    if (static_cast<long>(record.Version()) != GetVersionNumber(game))
    {
        game_work.ratingAnswered = 0;
        game_work.completedLoads = 0;
        game_work.vehiclePickupSeen = 0;
        game.SetPreviousVersionTotal(record.Version());
    }
}

void GameSaveSystem::ApplyMainRecord(const GameSave& record)
{
    Game& game = *Game::GetInstance();
    ApplyRunCounters(record);
    game_work.bestDistance = record.Word(GameSave::OFFSET_BEST_DISTANCE);
    game_work.totalDistance = record.Word(GameSave::OFFSET_TOTAL_DISTANCE);
    game_work.totalDistanceCopy = game_work.totalDistance;
    ApplyPreferences(record);

    EnterSavedTask(record, game);
    ApplyVersions(record, game);
}

// Only a whole record with its check word is taken; the cache's copy is tried when the save
// folder's is refused, and a refused record is never looked at again.
bool GameSaveSystem::LoadMainSaveData()
{
    GameSave record;
    if (!ReadMainRecord(record))
        return false;
    load = record;
    m_loadAccepted = true;
    ApplyMainRecord(load);
    return true;
}

void GameSaveSystem::LoadPrefferedNetwork()
{
    GameSave record;
    if (!ReadMainRecord(record))
        return;
    ApplyPreferences(record);
}

// The sound switches, the preferred provider (none or an unknown one saved: the first) and
// the network flags.
void GameSaveSystem::ApplyPreferences(const GameSave& record)
{
    Settings::AUDIO_ENABLED = record.bytes[GameSave::OFFSET_AUDIO] != 0;
    Settings::MUSIC_ENABLED = record.bytes[GameSave::OFFSET_MUSIC] != 0;
    u32 provider = record.Word(GameSave::OFFSET_PROVIDER);
    if (!Ombrel::IsKnownProvider(provider))
        provider = Ombrel::SOCIAL_NETWORK_PROVIDER_OPENFEINT;
    SetPreferredProvider(static_cast<Ombrel::SocialNetworkProviderType>(provider));
    game_work.networkFlagC = record.bytes[GameSave::OFFSET_NETWORK_ASKED];
    game_work.networkFlagA = record.bytes[GameSave::OFFSET_GAME_CENTER_READY];
}

void GameSaveSystem::FillAdditionalRecord(GameSaveAdditional& record)
{
    record.Clear();
    record.bytes[GameSaveAdditional::OFFSET_MARKERS] = game_work.showFriendMarkers ? 1 : 0;
    record.bytes[GameSaveAdditional::OFFSET_RATE_PROMPT] = game_work.ratingAnswered ? 1 : 0;
    record.bytes[GameSaveAdditional::OFFSET_VEHICLE_PICKUP] = game_work.vehiclePickupSeen ? 1 : 0;
    record.SetWord(GameSaveAdditional::OFFSET_LOAD_COUNT, static_cast<u32>(game_work.completedLoads));
    record.SetWord(GameSaveAdditional::OFFSET_SIZE, GameSaveAdditional::SIZE);
    record.SetWord(GameSaveAdditional::OFFSET_RESERVED_COUNTER, game_work.additionalSpareA);
    record.SetWord(GameSaveAdditional::OFFSET_RUNS_STARTED, static_cast<u32>(game_work.levelLoads));
    record.bytes[GameSaveAdditional::OFFSET_FIRST_MISSILE_DUD] = game_work.forceDudMissile ? 1 : 0;
    record.SetWord(GameSaveAdditional::OFFSET_LAST_NEWS, game_work.lastNewsItem);
    record.bytes[GameSaveAdditional::OFFSET_STATS_PAGE] = game_work.statsMenuPage;
}

bool GameSaveSystem::SaveAdditionalSaveData(SaveSet& set)
{
    GameSaveAdditional& record = saveAddData;
    FillAdditionalRecord(record);
    return set.Build(AdditionalSaveDataFilename,
                    [&record](Ombrel::File* file) { return file->Write(record.bytes, GameSaveAdditional::SIZE); });
}

void GameSaveSystem::ApplyAdditionalCounters(const GameSaveAdditional& record)
{
    game_work.ratingAnswered = record.bytes[GameSaveAdditional::OFFSET_RATE_PROMPT];
    game_work.completedLoads = static_cast<s32>(record.Word(GameSaveAdditional::OFFSET_LOAD_COUNT));
    game_work.vehiclePickupSeen = record.bytes[GameSaveAdditional::OFFSET_VEHICLE_PICKUP];
    game_work.showFriendMarkers = record.bytes[GameSaveAdditional::OFFSET_MARKERS];
    game_work.additionalSpareA = record.Word(GameSaveAdditional::OFFSET_RESERVED_COUNTER);
    game_work.levelLoads = static_cast<s32>(record.Word(GameSaveAdditional::OFFSET_RUNS_STARTED));
}

void GameSaveSystem::ApplyAdditionalRecord(const GameSaveAdditional& record)
{
    ApplyAdditionalCounters(record);
    game_work.forceDudMissile = record.bytes[GameSaveAdditional::OFFSET_FIRST_MISSILE_DUD];
    game_work.lastNewsItem = record.Word(GameSaveAdditional::OFFSET_LAST_NEWS);
    game_work.statsMenuPage = record.bytes[GameSaveAdditional::OFFSET_STATS_PAGE];
}

bool GameSaveSystem::LoadAdditionalSaveData()
{
    GameSaveAdditional record;
    const bool accepted = LoadFromSaveOrCache(AdditionalSaveDataFilename, [&record](const std::vector<u8>& bytes) {
        if (bytes.size() != GameSaveAdditional::SIZE)
            return false;
        std::memcpy(record.bytes, bytes.data(), GameSaveAdditional::SIZE);
        return record.Accepted();
    });
    if (!accepted)
        return false;
    loadAddData = record;
    ApplyAdditionalRecord(loadAddData);
    return true;
}

// ---- The managers' files ----

bool GameSaveSystem::SaveMissionManagerSaveData(SaveSet& set)
{
    return set.Build(MissionManagerSaveDataFilename,
                    [](Ombrel::File* f) { return MissionManager::GetInstance()->SaveState(f); });
}

bool GameSaveSystem::LoadMissionManagerSaveData()
{
    return LoadFromSaveOrCache(MissionManagerSaveDataFilename, [](const std::vector<u8>& bytes) {
        return SaveBuffer::Apply(bytes, [](Ombrel::File* f) { return MissionManager::GetInstance()->LoadState(f); });
    });
}

bool GameSaveSystem::SaveDynamicMissionManagerSaveData(SaveSet& set)
{
    return set.Build(DynamicMissionManagerSaveDataFilename,
                    [](Ombrel::File* f) { return DynamicMissionManager::GetInstance()->SaveState(f); });
}

bool GameSaveSystem::LoadDynamicMissionManagerSaveData()
{
    return LoadFromSaveOrCache(DynamicMissionManagerSaveDataFilename, [](const std::vector<u8>& bytes) {
        return SaveBuffer::Apply(bytes,
                                 [](Ombrel::File* f) { return DynamicMissionManager::GetInstance()->LoadState(f); });
    });
}

bool GameSaveSystem::SaveAchievementsSaveData(SaveSet& set)
{
    return set.Build(AchievementsSaveDataFilename,
                    [](Ombrel::File* f) { return AchievementManager::GetInstance()->SaveState(f); });
}

bool GameSaveSystem::LoadAchievementsSaveData()
{
    return LoadFromSaveOrCache(AchievementsSaveDataFilename, [](const std::vector<u8>& bytes) {
        AchievementManager* achievements = AchievementManager::GetInstance();
        return ApplyWhole(
            bytes, [achievements](Ombrel::File* f) { return achievements->SaveState(f); },
            [achievements](Ombrel::File* f) { return achievements->LoadState(f); });
    });
}

bool GameSaveSystem::SavePerkSystemManagerSaveData(SaveSet& set)
{
    return set.Build(PerkSystemManagerSaveDataFilename,
                    [](Ombrel::File* f) { return PerkSystemManager::GetInstance()->SaveState(f); });
}

bool GameSaveSystem::LoadPerkSystemManagerSaveData()
{
    return LoadFromSaveOrCache(PerkSystemManagerSaveDataFilename, [](const std::vector<u8>& bytes) {
        return SaveBuffer::Apply(bytes, [](Ombrel::File* f) { return PerkSystemManager::GetInstance()->LoadState(f); });
    });
}

bool GameSaveSystem::SaveStatisticsManagerSaveData(SaveSet& set)
{
    return set.Build(StatisticsManagerSaveDataFilename,
                    [](Ombrel::File* f) { return StatisticsManager::GetInstance()->SaveState(f); });
}

bool GameSaveSystem::LoadStatisticsManagerSaveData()
{
    return LoadFromSaveOrCache(StatisticsManagerSaveDataFilename, [](const std::vector<u8>& bytes) {
        return SaveBuffer::Apply(bytes, [](Ombrel::File* f) { return StatisticsManager::GetInstance()->LoadState(f); });
    });
}

// A task without state (the title) writes nothing: the state of the task saved before stays
// on disk rather than being replaced by an empty file.
bool GameSaveSystem::SaveTaskManagerSaveData(SaveSet& set)
{
    std::vector<u8> body;
    TaskManager* tasks = game_work.pTaskManager;
    if (tasks && !SaveBuffer::Build(body, [tasks](Ombrel::File* f) { return tasks->SaveState(f); }))
    {
        SayNotBuilt(TaskManagerSaveDataFilename);
        return false;
    }
    // Whether a file is there is asked by the writer, after the saves before this one.
    set.Add(TaskManagerSaveDataFilename, std::move(body), true);
    return true;
}

bool GameSaveSystem::LoadTaskManagerSaveData()
{
    TaskManager* tasks = game_work.pTaskManager;
    if (!tasks)
        return false;
    return LoadFromSaveOrCache(TaskManagerSaveDataFilename, [tasks](const std::vector<u8>& bytes) {
        return ApplyWhole(
            bytes, [tasks](Ombrel::File* f) { return tasks->SaveState(f); },
            [tasks](Ombrel::File* f) { return tasks->LoadState(f); });
    });
}

bool GameSaveSystem::SaveMissionBadgesSaveData(SaveSet& set)
{
    return set.Build(MissionBadgesSaveDataFilename,
                    [](Ombrel::File* f) { return MissionBadgeManager::GetInstance()->SaveState(f); });
}

// The badges' reader keeps what it read before a failure, so a trial read on a manager
// without definitions comes first (badge displays point into the real one's).
bool GameSaveSystem::LoadMissionBadgesSaveData()
{
    return LoadFromSaveOrCache(MissionBadgesSaveDataFilename, [](const std::vector<u8>& bytes) {
        MissionBadgeManager trial;
        if (!SaveBuffer::Apply(bytes, [&trial](Ombrel::File* f) { return trial.LoadState(f); }))
            return false;
        return SaveBuffer::Apply(bytes,
                                 [](Ombrel::File* f) { return MissionBadgeManager::GetInstance()->LoadState(f); });
    });
}

bool GameSaveSystem::SaveCoinGroupManagerSaveData(SaveSet& set)
{
    return set.Build(CoinGroupManagerSaveDataFilename,
                    [](Ombrel::File* f) { return CoinGroupManager::GetInstance()->SaveState(f); });
}

bool GameSaveSystem::LoadCoinGroupManagerSaveData()
{
    return LoadFromSaveOrCache(CoinGroupManagerSaveDataFilename, [](const std::vector<u8>& bytes) {
        CoinGroupManager* groups = CoinGroupManager::GetInstance();
        return ApplyWhole(
            bytes, [groups](Ombrel::File* f) { return groups->SaveState(f); },
            [groups](Ombrel::File* f) { return groups->LoadState(f); });
    });
}

bool GameSaveSystem::SaveShopData(SaveSet& set)
{
    Shop* shop = game_work.pShop;
    if (!shop)
        return true;
    return set.Build(ShopSaveDataFilename, [shop](Ombrel::File* f) { return shop->SaveState(f); });
}

bool GameSaveSystem::LoadShopData()
{
    Shop* shop = game_work.pShop;
    if (!shop)
        return false;
    return LoadFromSaveOrCache(ShopSaveDataFilename, [shop](const std::vector<u8>& bytes) {
        return ApplyWhole(
            bytes, [shop](Ombrel::File* f) { return shop->SaveState(f); },
            [shop](Ombrel::File* f) { return shop->LoadState(f); });
    });
}

// ---- The in-run snapshot ----

// Written after the main record, whose in-run flag it follows: outside a run, and when the
// run's sections cannot be built whole, the file is emptied (and the copy step keeps its copy).
bool GameSaveSystem::SaveGameSaveData(SaveSet& set)
{
    std::vector<u8> body;
    if (save.bytes[GameSave::OFFSET_IN_RUN])
    {
        const bool built = SaveBuffer::Build(body, [](Ombrel::File* file) {
            return WriteMarker(file) && game_work.pTitleMenu && game_work.pTitleMenu->SaveState(file) &&
                   WriteMarker(file) && game_work.pLevel && game_work.pLevel->SaveState(file) && WriteMarker(file) &&
                   ActorManager::Instance()->SaveState(file);
        });
        if (!built)
        {
            std::printf("game: the run's snapshot was not built whole; it is not kept\n");
            std::fflush(stdout);
            body.clear();
        }
    }
    set.Add(GameSaveDataFilename, std::move(body));
    return true;
}

void GameSaveSystem::LoadGameSaveData()
{
    Game& game = *Game::GetInstance();
    if (game_work.launchedFromUrl)
    {
        LoadingGameSaveDataFailed();
        return;
    }
    const s32 previous = LoadCrashFile(GameSaveCrashCheckFilename);
    // The save folder's snapshot, then the cache's: a copy that does not read whole gives
    // way to the other, as every other file of the save does. The cache's is read only
    // when the save folder's is missing or fails.
    std::vector<u8> copies[2];
    const u32 systems[2] = {SysSaveHash(), SysCacheHash()};
    bool readable[2] = {ReadWhole(GameSaveDataFilename, systems[0], copies[0]), false};
    if (!readable[0])
        readable[1] = ReadWhole(GameSaveDataFilename, systems[1], copies[1]);
    if (previous > 1 || (!readable[0] && !readable[1]))
    {
        if (previous > 1)
        {
            std::printf("game: the run's snapshot stopped the last %d starts; starting at the title\n",
                        static_cast<int>(previous));
            std::fflush(stdout);
        }
        LoadingGameSaveDataFailed();
        return;
    }
    // A refused main record leaves load as it was: the version then differs.
    if (!m_loadAccepted || static_cast<long>(load.Version()) != GetVersionNumber(game))
        LoadingGameSaveDataFailed();
    else
    {
        loadingGameState = true;
        if (load.bytes[GameSave::OFFSET_IN_RUN])
        {
            const char* refusal = "does not read whole";
            const s16 savedTask = load.Task();
            const auto readRun = [&game, &refusal, savedTask](Ombrel::File* in) {
                refusal = "does not read whole";
                if (!(ReadMarker(in) && game_work.pTitleMenu && game_work.pTitleMenu->LoadState(in, game) &&
                      ReadMarker(in) && game_work.pLevel && game_work.pLevel->LoadState(in, game) &&
                      ReadMarker(in) && ActorManager::Instance()->LoadState(in, game)))
                    return false;
                // Only the player's death ends a run: a run restored without its one player
                // would scroll for ever.
                ActorManager* actors = ActorManager::Instance();
                if (!game_work.pPlayer || actors->Count(1) != 1 || !actors->IsValidActor(game_work.pPlayer))
                {
                    refusal = "holds no player";
                    return false;
                }
                // Nor can a run whose dead player asked for the next screen before the save
                // while the run's screen was kept: the request is never made again.
                if ((savedTask == 2 || savedTask == 6) && game_work.pPlayer->HasAskedForTheRunsEnd())
                {
                    refusal = "holds a run already over";
                    return false;
                }
                return true;
            };
            bool read = false;
            for (int i = 0; i < 2 && !read; ++i)
            {
                if (!readable[i])
                    continue;
                read = SaveBuffer::Apply(copies[i], readRun);
                if (!read)
                {
                    if (i == 0)
                        s_refusedInSaveFolder.insert(GameSaveDataFilename);
                    // What the copy set before it failed goes before the next is read.
                    DropHalfRestoredRun();
                    if (i == 0)
                        readable[1] = ReadWhole(GameSaveDataFilename, systems[1], copies[1]);
                    if (i == 0 && readable[1])
                    {
                        std::printf("game: the run's snapshot %s; trying its backup\n", refusal);
                        std::fflush(stdout);
                    }
                }
            }
            if (!read)
            {
                std::printf("game: the run's snapshot %s; starting at the title\n", refusal);
                std::fflush(stdout);
                LoadingGameSaveDataFailed();
                return;
            }
        }
        const s16 task = load.Task();
        if (load.bytes[GameSave::OFFSET_AT_MENU] != 1)
            game_work.paused = task == 2 || task == 6;
        // The pause screen opens with its buttons, so the restored run can be resumed.
        if (game_work.paused)
            game.PauseInit();
        if (load.bytes[GameSave::OFFSET_IN_RUN])
        {
            std::printf("game: the run is restored from its snapshot%s\n", game_work.paused ? ", paused" : "");
            std::fflush(stdout);
        }
        // A restored slot machine visit carries on with the machine's own song.
        if (game_work.pSlotMachine && game_work.pSlotMachine->IsActive())
        {
            const char* song = game.IsUsingDJHeadphones() ? "Music_Dubstep_Menu" : "Music_Menu";
            Ombrel::SoundManager* sounds = Ombrel::SoundManager::GetInstance();
            if (sounds->GetCurrentSong() != StringHash(song))
                sounds->SongPlay(song);
        }
        loadingGameState = false;
    }
    ResetCrashFile(GameSaveCrashCheckFilename);
}

void GameSaveSystem::DropHalfRestoredRun()
{
    Game& game = *Game::GetInstance();
    ClearRunActorsAndLevel();
    LoadLevelWithNewPlayer(game);
}

void GameSaveSystem::LoadingGameSaveDataFailed()
{
    Game& game = *Game::GetInstance();
    TaskManager* tasks = game_work.pTaskManager;
    if (tasks && tasks->GetTask() == 4 && game_work.launchedFromUrl != 1)
    {
        if (LoadCrashFile(MissionSaveCrashCheckFilename) <= 1 && tasks->GetTaskPtr())
            MissionResultsTask::GetInstance()->VersionAutoComplete();
        ResetCrashFile(MissionSaveCrashCheckFilename);
    }
    ResetCrashFile(GameSaveCrashCheckFilename);
    game_work.startAtTitle = true;
    game_work.loadingSave = false;
    if (game_work.pTitleMenu)
        game_work.pTitleMenu->Enter(game);
    if (tasks)
    {
        tasks->SetTask(1);
        tasks->StateLoad(game, false);
    }
    loadingGameState = false;
    LoadFinished();
}

void GameSaveSystem::LoadFinished()
{
    Game& game = *Game::GetInstance();
    Ombrel::SoundManager* sounds = Ombrel::SoundManager::GetInstance();
    const char* menuSong = game.IsUsingDJHeadphones() ? "Music_Dubstep_Menu" : "Music_Menu";
    if (game_work.pSlotMachine && game_work.pSlotMachine->IsActive())
    {
        if (sounds->GetCurrentSong() != StringHash(menuSong))
            sounds->SongPlay(menuSong);
    }
    else if (game_work.pPlayer && game_work.pPlayer->IsDead())
        sounds->SongStop();
    else if (game_work.pTitleMenu && game_work.pTitleMenu->IsActive())
    {
        if (sounds->GetCurrentSong() != StringHash("menu_amb_lp"))
            sounds->SongPlay("menu_amb_lp");
    }
    else
        LevelGeneration::PlayCurrentSong(0.0f);
    sounds->SetSFXVolume(Settings::AUDIO_ENABLED ? 1.0f : 0.0f);
    ++game_work.completedLoads;
    game_work.loadingSave = false;
}
