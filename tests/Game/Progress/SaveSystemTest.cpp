// The progress files as the save system writes and reads them, in a scratch save folder and
// save cache: the main record's bytes and what its fields restore, the save cache taking over
// for a missing, short or damaged file, the crash guard, the gadget and statistics records in
// their reading order, a disk that fills at any byte of a save, saves written on the writer's
// thread while the frames go on, the inventory backup, and the older single-file save
// ("save.dat"), which nothing in the game starts.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Game/Progress/GameSaveSystem.h"
#include "Game/Progress/InventoryBackupSystem.h"
#include "Game/Progress/Save.h"
#include "Source/File/IFile_Direct.h"
#include "Source/File/StringHash.h"
#include "Source/Threading/BackgroundWriter.h"
#include <tinyxml.h>
#include "tests/Game/Progress/AchievementTestSupport.h"

namespace SaveSystemTest
{
    typedef std::vector<u8> Bytes;

    // Reads two hex digits per byte and skips spaces, so "0a ff" gives {0x0a, 0xff}; a lone
    // trailing digit is dropped by the `i + 1 < size` bound.
    Bytes FromHex(const std::string& hex)
    {
        Bytes bytes;
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
        {
            if (hex[i] == ' ')
            {
                // Decrementing before the loop's `+= 2` moves one character past the space instead
                // of two, so the next pair starts right after it.
                --i;
                continue;
            }
            bytes.push_back(static_cast<u8>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        }
        return bytes;
    }

    // Formats the bytes in [from, to) as two lowercase digits each, clipped to the vector's size,
    // so a short file gives a short string instead of reading past the end.
    std::string ToHex(const Bytes& bytes, size_t from, size_t to)
    {
        static const char* digits = "0123456789abcdef";
        std::string text;
        for (size_t i = from; i < to && i < bytes.size(); ++i)
        {
            text += digits[bytes[i] >> 4];
            text += digits[bytes[i] & 15];
        }
        return text;
    }

    // Each test gets a private save folder and save cache, registered with the file layer, plus a
    // snapshot of every global the tests overwrite. TearDown puts that snapshot back.
    class Saves : public AchievementTest::Fixture
    {
    protected:
        void SetUp() override
        {
            AchievementTest::Fixture::SetUp();
            // In memory where the system offers it: every save syncs each file it writes.
            m_saves = std::filesystem::is_directory("/dev/shm")
                          ? "/dev/shm/skarvel-saves-" + std::to_string(::getpid())
                          : m_folder;
            // Each root gets a direct file system at its absolute path with a trailing slash. The
            // save folder is registered with priority 2 and the cache with 0 ("savedir"[4] is 'd',
            // "savecache"[4] is 'c').
            for (const char* root : {"savedir", "savecache"})
            {
                std::filesystem::create_directories(m_saves + "/" + root);
                Ombrel::FileSystem_Direct* files = new Ombrel::FileSystem_Direct();
                files->Initialise((std::filesystem::absolute(m_saves + "/" + root).string() + "/").c_str(), false);
                FileManager::GetInstance().AddSystem(files, StringHash(root), root[4] == 'd' ? 2 : 0);
            }
            // Keeps the shared game state the tests overwrite, so TearDown can restore it for
            // tests that run after this file.
            m_savedWork = {game_work.bestDistance,   game_work.totalDistance, game_work.completedLoads,
                           game_work.ratingAnswered, game_work.vehiclePickupSeen, game_work.networkFlagA,
                           game_work.networkFlagC,   game_work.tokensCollected, game_work.screenshotCounter,
                           game_work.coinTint,       game_work.startAtTitle, game_work.paused};
            m_audio = Settings::AUDIO_ENABLED;
            m_music = Settings::MUSIC_ENABLED;
            m_previous = Game::GetInstance()->GetPreviousVersionTotal();
            // No task manager and no slot machine, so each save stores the title/menu case unless
            // a test sets a task manager itself.
            game_work.pTaskManager = nullptr;
            game_work.pSlotMachine = nullptr;
            GameSave_Init(*Game::GetInstance());
        }
        void TearDown() override
        {
            // The write fault is cleared first, so a test that stopped midway cannot make the
            // restores below, or later tests, fail to write.
            Ombrel::IFile_Direct::SetWriteFaultForTesting(-1);
            game_work.bestDistance = m_savedWork.bestDistance;
            game_work.totalDistance = m_savedWork.totalDistance;
            game_work.completedLoads = m_savedWork.completedLoads;
            game_work.ratingAnswered = m_savedWork.ratingAnswered;
            game_work.vehiclePickupSeen = m_savedWork.vehiclePickupSeen;
            game_work.networkFlagA = m_savedWork.networkFlagA;
            game_work.networkFlagC = m_savedWork.networkFlagC;
            game_work.tokensCollected = m_savedWork.tokensCollected;
            game_work.screenshotCounter = m_savedWork.screenshotCounter;
            game_work.coinTint = m_savedWork.coinTint;
            game_work.startAtTitle = m_savedWork.startAtTitle;
            game_work.paused = m_savedWork.paused;
            Settings::AUDIO_ENABLED = m_audio;
            Settings::MUSIC_ENABLED = m_music;
            Game::GetInstance()->SetVersion(Game::GetInstance()->SelfVersion());
            Game::GetInstance()->SetPreviousVersionTotal(m_previous);
            SetPreferredProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_NONE);
            // Drops the two metadata keys the inventory backup test adds, so later inventory saves
            // do not carry them.
            for (const char* key : {"CLOTHING_HEAD", "PERK_SLOT_1"})
                Ombrel::InventoryManager::GetInstance()->GetInventoryMetaData().erase(Ombrel::AsciiString(key));
            AchievementTest::Fixture::TearDown();
            // The in-memory folder lies outside the fixture's own folder, so it is removed here
            // explicitly.
            if (m_saves != m_folder)
                std::filesystem::remove_all(m_saves);
        }

        static GameSaveSystem& Saver() { return *GameSaveSystem::GetInstance(); }

        // The file names on disk are the lowercase forms of the names the tests pass (the folder
        // maps below use lowercase keys). "MainSaveData.dat" is looked up as "mainsavedata.dat".
        std::string PathOf(const char* root, const std::string& name) const
        {
            std::string lower = name;
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return m_saves + "/" + root + "/" + lower;
        }
        // The progress two saves are told apart by: the coins spent and the best distance.
        static void SetSpentAndBest(u32 value)
        {
            SetPreferredProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP);
            StatisticsManager::GetInstance()->SetValue(StatisticsManager::STATISTICS_TYPE_TOTAL_COINS_SPENT, value);
            game_work.bestDistance = value;
        }
        // Every file of a save folder by name, but for the start's crash guards.
        std::map<std::string, Bytes> FolderWithoutGuards(const char* root) const
        {
            std::map<std::string, Bytes> files;
            for (const auto& entry : std::filesystem::directory_iterator(m_saves + "/" + root))
            {
                const std::string name = entry.path().filename().string();
                if (name != "gamesafetyfallback.dat" && name != "missionsafetyfallback.dat")
                    files[name] = Read(root, name);
            }
            return files;
        }
        // Two saves in a row, of the progress `setState` gives 111 and then 222, with each
        // folder's files as the save left them.
        struct OldAndNew
        {
            std::map<std::string, Bytes> oldSave, oldCache, newSave, newCache;
        };
        using Folder = std::function<std::map<std::string, Bytes>(const char*)>;
        // Takes each folder's contents right after each of the two saves, so tests can later
        // rebuild the old set exactly and check results against either set.
        static OldAndNew SaveOldThenNew(const std::function<void(u32)>& setState, const Folder& folder)
        {
            OldAndNew sets;
            setState(111);
            Saver().SaveGame();
            sets.oldSave = folder("savedir");
            sets.oldCache = folder("savecache");
            setState(222);
            Saver().SaveGame();
            sets.newSave = folder("savedir");
            sets.newCache = folder("savecache");
            return sets;
        }
        // Returns an empty vector for a missing file, so "missing" and "empty" look the same to
        // callers.
        Bytes Read(const char* root, const std::string& name) const
        {
            // Read in one go: this runs thousands of times in the disk-full test.
            std::ifstream in(PathOf(root, name), std::ios::binary | std::ios::ate);
            if (!in)
                return Bytes();
            // Opening with `ate` puts the read position at the end, so `tellg` gives the size and
            // one read fills the whole buffer.
            Bytes bytes(static_cast<size_t>(in.tellg()));
            in.seekg(0);
            in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            return bytes;
        }
        bool Exists(const char* root, const std::string& name) const
        {
            return std::filesystem::exists(PathOf(root, name));
        }
        void Write(const char* root, const std::string& name, const Bytes& bytes) const
        {
            std::ofstream(PathOf(root, name), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        // Removes and recreates both roots, so every case starts with empty folders and no cache
        // copies.
        void Clear() const
        {
            for (const char* root : {"savedir", "savecache"})
            {
                std::filesystem::remove_all(m_saves + "/" + root);
                std::filesystem::create_directories(m_saves + "/" + root);
            }
        }

        // The main record of the values the tests set, saved in the title's place.
        Bytes MainRecord(u32 best, u32 total)
        {
            game_work.bestDistance = best;
            game_work.totalDistance = total;
            Saver().LoadGame();
            Saver().SaveGame();
            return Read("savedir", "MainSaveData.dat");
        }

        // Only the game_work fields these tests write; TearDown restores each one by hand.
        struct
        {
            u32 bestDistance, totalDistance;
            s32 completedLoads;
            u8 ratingAnswered, vehiclePickupSeen, networkFlagA, networkFlagC;
            s32 tokensCollected;
            u32 screenshotCounter;
            u8 coinTint, startAtTitle, paused;
        } m_savedWork;
        std::string m_saves;
        bool m_audio = true;
        bool m_music = true;
        s32 m_previous = 0;
    };
}

using SaveSystemTest::Bytes;
using SaveSystemTest::FromHex;
using SaveSystemTest::Saves;
using SaveSystemTest::ToHex;

TEST_F(Saves, TheMainRecordLaysItsFieldsOutByte_for_byte)
{
    Game::GetInstance()->SetVersion("1.3.5");
    Game::GetInstance()->SetPreviousVersionTotal(0);
    Settings::AUDIO_ENABLED = true;
    Settings::MUSIC_ENABLED = true;
    game_work.networkFlagA = 0;
    game_work.networkFlagC = 0;
    game_work.coinTint = 0;
    game_work.screenshotCounter = 0;
    game_work.slotTokens = 0;
    game_work.tokensCollected = 0;
    game_work.SetCoinCount(0);
    game_work.mainSaveSpare = 0;
    SetPreferredProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP);
    // Saved in the shop: stored as the title, at the menu.
    game_work.bestDistance = 1234;
    game_work.totalDistance = 5678;
    Saver().LoadGame();
    game_work.pTaskManager = &m_tasks;
    SetTask(7);
    Saver().SaveGame();
    game_work.pTaskManager = nullptr;
    const Bytes main = Read("savedir", "MainSaveData.dat");
    ASSERT_EQ(main.size(), 328u);
    // The first 32 bytes and the last 24 are compared whole. Any change to the record layout or
    // the check word shows up here as a different hex string.
    EXPECT_EQ(ToHex(main, 0, 32), "6e6575516b63695719fa32000000000038010000d2040000000000002e160000");
    EXPECT_EQ(ToHex(main, 304, 328), "000000000001010001000100000000000800000000000000");
    // The reserved stretch stays zero.
    EXPECT_EQ(ToHex(main, 48, 304), std::string(512, '0'));
    // Mirrored whole into the cache; the additional record carries its own size.
    EXPECT_EQ(Read("savecache", "MainSaveData.dat"), main);
    const Bytes additional = Read("savedir", "AdditionalSaveData.dat");
    ASSERT_EQ(additional.size(), 68u);
    // The additional record's first word is its own size, matching the 68 bytes asserted just
    // above.
    EXPECT_EQ(ToHex(additional, 0, 4), "44000000");
}

TEST_F(Saves, TheTaskDecidesTheRunAndMenuFlags)
{
    struct Case
    {
        long task;
        int storedTask, inRun, atMenu;
    } const cases[] = {{2, 2, 1, 0}, {3, 3, 1, 0}, {4, 4, 1, 0}, {6, 6, 1, 0},
                       {5, 1, 0, 1}, {7, 1, 0, 1}, {1, 1, 0, 0}, {0, 0, 0, 0}};
    // A single load opens saving for every case in the loop.
    Saver().LoadGame();
    for (const Case& c : cases)
    {
        game_work.pTaskManager = &m_tasks;
        SetTask(c.task);
        Saver().SaveGame();
        game_work.pTaskManager = nullptr;
        const Bytes main = Read("savedir", "MainSaveData.dat");
        ASSERT_EQ(main.size(), 328u) << c.task;
        // The task is a 16-bit little-endian value at bytes 314–315. The in-run flag is at 311 and
        // the at-menu flag at 312.
        EXPECT_EQ(main[314] | main[315] << 8, c.storedTask) << c.task;
        EXPECT_EQ(main[311], c.inRun) << c.task;
        EXPECT_EQ(main[312], c.atMenu) << c.task;
    }
}

TEST_F(Saves, AnAcceptedMainRecordRestoresItsFields)
{
    Game::GetInstance()->SetVersion("1.3.5");
    SetPreferredProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP);
    Bytes main = MainRecord(1234, 5678);
    ASSERT_EQ(main.size(), 328u);
    struct Case
    {
        u32 provider;
        u32 applied;
        s32 coinField;
    } const cases[] = {{0, 1, 0}, {8, 8, 999}, {4, 4, -5},
                       // Words that name no provider (found by fuzzing: "ess" in the field) are taken as 0.
                       {0x00737365, 1, 0}, {3, 1, 0}, {65536, 1, 0}, {0x80000000u, 1, 0}};
    for (const Case& c : cases)
    {
        std::memcpy(&main[320], &c.provider, 4);
        // Never read back: the balance lives with the inventory.
        std::memcpy(&main[32], &c.coinField, 4);
        // Clearing byte 309 makes the load turn audio off, which the check below expects after
        // audio was set on.
        main[309] = 0;
        // Clear first, so the cache holds no copy and the loaded values can only come from the
        // edited record.
        Clear();
        Write("savedir", "MainSaveData.dat", main);
        game_work.bestDistance = 0;
        game_work.totalDistance = 0;
        game_work.totalDistanceCopy = 0;
        Settings::AUDIO_ENABLED = true;
        Saver().LoadGame();
        EXPECT_EQ(static_cast<u32>(Ombrel::PreferredProvider()), c.applied) << c.provider;
        EXPECT_EQ(game_work.bestDistance, 1234u);
        EXPECT_EQ(game_work.totalDistance, 5678u);
        EXPECT_EQ(game_work.totalDistanceCopy, 5678u);
        EXPECT_FALSE(Settings::AUDIO_ENABLED);
        // The load version comes from the record that was accepted and stays the same for every
        // provider case.
        EXPECT_EQ(Saver().GetLoadVersion(), 13050);
    }
}

TEST_F(Saves, ARefusedMainRecordGivesWayToTheCacheCopy)
{
    Game::GetInstance()->SetVersion("1.3.5");
    const Bytes good = MainRecord(4321, 9999);
    ASSERT_EQ(good.size(), 328u);
    // Three ways a record is refused: the check word at offset 16 is changed, the file is one byte
    // longer than 328, or it is cut short.
    Bytes wrongCheck = good;
    wrongCheck[16] = 0;
    Bytes longer = good;
    longer.push_back(0);
    struct Case
    {
        const char* what;
        Bytes primary;
        bool cacheCopy;
        u32 best;
    } const cases[] = {
        {"cut to 100 bytes", Bytes(good.begin(), good.begin() + 100), true, 4321},
        {"wrong check word", wrongCheck, true, 4321},
        {"one byte too long", longer, true, 4321},
        {"missing", Bytes(), true, 4321},
        {"cut, no cache", Bytes(good.begin(), good.begin() + 100), false, 7},
    };
    for (const Case& c : cases)
    {
        Clear();
        if (!c.primary.empty())
            Write("savedir", "MainSaveData.dat", c.primary);
        if (c.cacheCopy)
            Write("savecache", "MainSaveData.dat", good);
        // The 7 survives only when neither file is accepted, so `best` tells which copy the load
        // took.
        game_work.bestDistance = 7;
        Saver().LoadGame();
        EXPECT_EQ(game_work.bestDistance, c.best) << c.what;
        // A refused record is not taken for the version of the files being read.
        EXPECT_EQ(Saver().GetLoadVersion(), 13050) << c.what;
    }
}

// With no files, the load goes down the fallback path, which counts one load and writes a zeroed
// guard to the save folder only.
TEST_F(Saves, TheFirstLoadOnEmptyFoldersCountsOneLoadAndLeavesTheGuardAtZero)
{
    Clear();
    game_work.completedLoads = 0;
    Saver().LoadGame();
    EXPECT_EQ(game_work.completedLoads, 1);
    EXPECT_EQ(ToHex(Read("savedir", "GameSafetyFallback.dat"), 0, 8), "00000000");
    EXPECT_FALSE(Exists("savecache", "GameSafetyFallback.dat"));
    Saver().SaveGame();
    const Bytes additional = Read("savedir", "AdditionalSaveData.dat");
    ASSERT_EQ(additional.size(), 68u);
    // The saved additional record carries that first count at byte 4.
    EXPECT_EQ(additional[4], 1);
    // Outside a run the snapshot is an empty file, not copied.
    EXPECT_TRUE(Exists("savedir", "GameSaveData.dat"));
    EXPECT_TRUE(Read("savedir", "GameSaveData.dat").empty());
    EXPECT_FALSE(Exists("savecache", "GameSaveData.dat"));
    EXPECT_FALSE(Exists("savecache", "GameSafetyFallback.dat"));

    // The empty snapshot is taken, so the counter is not raised again.
    Saver().LoadGame();
    EXPECT_EQ(game_work.completedLoads, 1);
}

TEST_F(Saves, TheCrashGuardSkipsTheSnapshotAfterTwoStoppedStarts)
{
    Game::GetInstance()->SetVersion("1.3.5");
    MainRecord(10, 20);
    // The count byte the record stores after MainRecord's load; a restored load puts it back into
    // completedLoads.
    const s32 counted = static_cast<s32>(Read("savedir", "AdditionalSaveData.dat")[4]);
    struct Case
    {
        s32 guard;
        bool restored;
    } const cases[] = {{0, true}, {1, true}, {2, false}, {9, false}};
    // Worked cases: guards of 0 and 1 still restore, so the count comes back unchanged. Guards of
    // 2 and 9 skip the restore, and the fallback adds one. Every load leaves the guard at zero.
    for (const Case& c : cases)
    {
        Bytes guard(4);
        std::memcpy(guard.data(), &c.guard, 4);
        Write("savedir", "GameSafetyFallback.dat", guard);
        game_work.completedLoads = 0;
        Saver().LoadGame();
        // The fallback is the only path that counts a load.
        EXPECT_EQ(game_work.completedLoads, counted + (c.restored ? 0 : 1)) << c.guard;
        EXPECT_EQ(ToHex(Read("savedir", "GameSafetyFallback.dat"), 0, 8), "00000000") << c.guard;
    }
    // The direct call returns the stored 0 and leaves the guard raised to 1 in the save folder.
    EXPECT_EQ(GameSaveSystem::LoadCrashFile("GameSafetyFallback.dat"), 0);
    EXPECT_EQ(ToHex(Read("savedir", "GameSafetyFallback.dat"), 0, 8), "01000000");
}

TEST_F(Saves, NothingIsSavedBeforeTheFirstLoad)
{
    // A fresh system, as at start-up: only the singleton's first load opens saving.
    Clear();
    // The singleton may already have loaded in an earlier test, so the "nothing written before a
    // load" check runs only on a fresh process.
    if (!Saver().IsReady())
    {
        Saver().SaveGame();
        EXPECT_FALSE(Exists("savedir", "MainSaveData.dat"));
    }
    Saver().LoadGame();
    EXPECT_TRUE(Saver().IsReady());
    Saver().SaveGame();
    EXPECT_TRUE(Exists("savedir", "MainSaveData.dat"));
}

// The statistics file exists only in the cache. The load takes the cache's value (250) over the 3
// set in memory, and the next save writes it back to both folders.
TEST_F(Saves, StatisticsComeFromTheCacheWhenTheSaveFolderHasNone)
{
    Clear();
    Write("savecache", "StatisticsManagerSaveData.dat", FromHex("01000000 a2a1eb3d fa000000"));
    StatisticsManager* stats = StatisticsManager::GetInstance();
    stats->SetValue(StatisticsManager::STATISTICS_TYPE_TOTAL_COINS_SPENT, 3);
    Saver().LoadGame();
    EXPECT_EQ(stats->GetValue(StatisticsManager::STATISTICS_TYPE_TOTAL_COINS_SPENT), 250u);
    Saver().SaveGame();
    const Bytes written = Read("savedir", "StatisticsManagerSaveData.dat");
    EXPECT_FALSE(written.empty());
    EXPECT_EQ(Read("savecache", "StatisticsManagerSaveData.dat"), written);
}

TEST_F(Saves, ABodyCutShortChangesNoManagerAndTheCacheCopyIsRead)
{
    StatisticsManager* stats = StatisticsManager::GetInstance();
    const u32 key = StatisticsManager::STATISTICS_TYPE_TOTAL_COINS_SPENT;
    const u32 other = StatisticsManager::STATISTICS_TYPE_GADGET_SPECIAL_COMBOS;
    struct Case
    {
        const char* what;
        std::string primary;
        std::string cache;
        u32 spent;
    } const cases[] = {
        // The count promises more pairs than the file holds.
        {"count beyond the bytes", "03000000 a2a1eb3d fa000000", "", 3},
        {"cut inside a pair", "01000000 a2a1eb3d fa00", "", 3},
        {"cut, good cache", "02000000 a2a1eb3d fa000000", "01000000 a2a1eb3d 07000000", 7},
    };
    for (const Case& c : cases)
    {
        Clear();
        Write("savedir", "StatisticsManagerSaveData.dat", FromHex(c.primary));
        if (!c.cache.empty())
            Write("savecache", "StatisticsManagerSaveData.dat", FromHex(c.cache));
        stats->SetValue(key, 3);
        stats->SetValue(other, 5);
        Saver().LoadGame();
        EXPECT_EQ(stats->GetValue(key), c.spent) << c.what;
        // The other statistic keeps its 5 in every case, so a refused file changes no value at
        // all, not even the keys it does hold.
        EXPECT_EQ(stats->GetValue(other), 5u) << c.what;
    }
}

// The gadget record lists one pair. The combo statistic is set from the pairs only when no
// statistics file holds that key, in which case the stored 6 wins.
TEST_F(Saves, TheGadgetPairsSetTheComboStatisticUnlessTheStatisticsHoldIt)
{
    PerkSystemManager* perks = PerkSystemManager::GetInstance();
    StatisticsManager* stats = StatisticsManager::GetInstance();
    const u32 key = StatisticsManager::STATISTICS_TYPE_GADGET_SPECIAL_COMBOS;
    const u32 first = 0xea812c25, second = 0xaecf798a;
    // The pair the record lists, named as a combination.
    const char* names[2] = {nullptr, nullptr};
    // Finds which known gadget names hash to the two ids in the record, so the combo XML can name
    // them.
    for (const char* name : {"PERK_MAGNET", "PERK_IDENTIFY_VEHICLES", "PERK_GROUND_BOOST", "PERK_RUBBER_BONES",
                             "PERK_SPIDEY_SENSE", "PERK_REWIND", "PERK_DUD_ZAPPERS", "PERK_ROBOT_DOG",
                             "PERK_BOOST_MACHINE"})
    {
        if (StringHash(name) == first)
            names[0] = name;
        if (StringHash(name) == second)
            names[1] = name;
    }
    const std::string combo = names[0] && names[1]
                                  ? std::string("<r><combo perk1=\"") + names[0] + "\" perk2=\"" + names[1] +
                                        "\" stringID=\"X\"/></r>"
                                  : std::string();
    // Without both names there is no named combination, and the statistic would stay 0 in every
    // case.
    ASSERT_FALSE(combo.empty()) << "the record's gadget ids name no known gadgets";
    TiXmlDocument document;
    document.Parse(combo.c_str());
    perks->LoadXML(&document);
    // Gadget record, read the same way as in the gadget test: a slot count of 2, the two slot ids
    // (`first` and `second`, little-endian), then a pair count of 1 and the same pair.
    const Bytes record = FromHex("02000000 252c81ea 8a79cfae 01000000 252c81ea 8a79cfae");
    struct Case
    {
        const char* what;
        std::string statistics;
        u32 combos;
    } const cases[] = {
        {"no statistics file", "", 1},
        {"statistics without the key", "01000000 a2a1eb3d fa000000", 1},
        {"statistics holding the key", "", 6},
    };
    for (const Case& c : cases)
    {
        Clear();
        Write("savedir", "PerkSystemManagerSaveData.dat", record);
        std::string statistics = c.statistics;
        // The case expecting 6 writes a statistics record with one pair: the combo key and the
        // value 6 in the low byte, the rest left zero by the resize.
        if (c.combos == 6)
        {
            Bytes held = FromHex("01000000");
            held.resize(12);
            std::memcpy(&held[4], &key, 4);
            held[8] = 6;
            Write("savedir", "StatisticsManagerSaveData.dat", held);
        }
        else if (!statistics.empty())
            Write("savedir", "StatisticsManagerSaveData.dat", FromHex(statistics));
        // Starts from 0, so a result of 1 can only come from the gadget pairs.
        stats->SetValue(key, 0);
        Saver().LoadGame();
        EXPECT_EQ(stats->GetValue(key), c.combos) << c.what;
        EXPECT_EQ(perks->GetPerkInSlot(0), first) << c.what;
        EXPECT_EQ(perks->GetPerkInSlot(1), second) << c.what;
    }
    // Empties the slots the load filled, so later tests start with none equipped.
    perks->SetPerkInSlot(0, 0);
    perks->SetPerkInSlot(1, 0);
}

TEST_F(Saves, AVersionChangeResetsThePromptCounterAndPickupFlagUnlessTheAdditionalRecordRestoresThem)
{
    Game::GetInstance()->SetVersion("1.3.5");
    game_work.ratingAnswered = 1;
    game_work.vehiclePickupSeen = 1;
    game_work.completedLoads = 4;
    MainRecord(1, 2);
    const Bytes additional = Read("savedir", "AdditionalSaveData.dat");
    // The first pass removes the additional record from both folders; the second writes back the
    // one saved under version 1.3.5.
    for (bool withAdditional : {false, true})
    {
        if (!withAdditional)
        {
            std::filesystem::remove(PathOf("savedir", "AdditionalSaveData.dat"));
            std::filesystem::remove(PathOf("savecache", "AdditionalSaveData.dat"));
        }
        else
            Write("savedir", "AdditionalSaveData.dat", additional);
        // The load runs under a different version string, so the stored snapshot belongs to
        // another build.
        Game::GetInstance()->SetVersion("1.4");
        game_work.ratingAnswered = 1;
        game_work.vehiclePickupSeen = 1;
        game_work.completedLoads = 4;
        Saver().LoadGame();
        // The snapshot of another build is refused, which counts one load.
        EXPECT_EQ(game_work.ratingAnswered, withAdditional ? 1 : 0);
        EXPECT_EQ(game_work.vehiclePickupSeen, withAdditional ? 1 : 0);
        // Without the record the count is just the fallback's 1. With it, the stored count comes
        // back and the refused snapshot adds one, e.g. stored 4 gives 5.
        EXPECT_EQ(game_work.completedLoads, withAdditional ? additional[4] + 1 : 1);
        EXPECT_EQ(Game::GetInstance()->GetPreviousVersionTotal(), 13050 * 256 + 25);
        EXPECT_EQ(Saver().GetLoadVersion(), 13050);
        Game::GetInstance()->SetVersion("1.3.5");
    }
}

// A write fault is placed at each byte offset of a full save in turn. After each faulted save,
// every folder must hold either the whole old set or the whole new set, and a load must restore
// matching old or new values.
TEST_F(Saves, ADiskThatFillsAtAnyByteLeavesEveryFileOldOrNewAndNoManagerHalfApplied)
{
    StatisticsManager* stats = StatisticsManager::GetInstance();
    const u32 key = StatisticsManager::STATISTICS_TYPE_TOTAL_COINS_SPENT;
    Clear();
    Saver().LoadGame();
    // The old progress, then the new one.
    auto setState = [&](u32 value) {
        SetPreferredProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP);
        stats->SetValue(key, value);
        game_work.bestDistance = value;
        game_work.completedLoads = static_cast<s32>(value);
    };
    auto folder = [&](const char* root) {
        std::map<std::string, Bytes> files;
        for (const auto& entry : std::filesystem::directory_iterator(m_saves + "/" + root))
            files[entry.path().filename().string()] = Read(root, entry.path().filename().string());
        return files;
    };
    // The old and new file sets (111, then 222) in both roots; each faulted attempt below starts
    // again from the old sets.
    const auto [oldSave, oldCache, newSave, newCache] = SaveOldThenNew(setState, folder);
    size_t total = 0;
    for (const auto& file : newSave)
        total += file.second.size();
    for (const auto& file : newCache)
        total += file.second.size();
    // The total counts the new files' bytes in both roots. It must cover at least the two main
    // records, or the loop would test almost nothing.
    ASSERT_GT(total, 328u * 2);

    std::set<size_t> loadedStates;
    // Offset runs to `total` inclusive, so the last pass also covers a fault placed right after
    // the final byte counted.
    for (size_t offset = 0; offset <= total; ++offset)
    {
        Clear();
        for (const auto& file : oldSave)
            Write("savedir", file.first, file.second);
        for (const auto& file : oldCache)
            Write("savecache", file.first, file.second);
        setState(222);
        // Writes fail from this byte of the save onward and stop failing once the save returns.
        Ombrel::IFile_Direct::SetWriteFaultForTesting(static_cast<s64>(offset));
        Saver().SaveGame();
        Ombrel::IFile_Direct::SetWriteFaultForTesting(-1);
        // Each folder holds the whole old set or the whole new one, never a mix, and the
        // cache is never ahead of the save folder.
        auto withoutGuard = [](std::map<std::string, Bytes> files) {
            files.erase("gamesafetyfallback.dat");
            files.erase("backupspending.dat");
            return files;
        };
        // Each folder is read once a byte: this runs for every byte of the save.
        std::map<std::string, Bytes> now[2] = {folder("savedir"), folder("savecache")};
        bool newer[2] = {false, false};
        for (const char* root : {"savedir", "savecache"})
        {
            // "savedir"[4] is 'd', which tells the save folder from the cache.
            const bool save = root[4] == 'd';
            const auto files = withoutGuard(now[save ? 0 : 1]);
            const bool isOld = files == withoutGuard(save ? oldSave : oldCache);
            newer[save ? 0 : 1] = files == withoutGuard(save ? newSave : newCache);
            EXPECT_TRUE(isOld || newer[save ? 0 : 1]) << root << " holds a mix of old and new files at byte " << offset;
        }
        // A cache holding the new set while the save folder holds the old set would be a mix
        // across folders, so that case fails.
        EXPECT_TRUE(newer[0] || !newer[1]) << "the cache is newer than the save folder at byte " << offset;
        // New files whose copies are not all made say so for the next start.
        EXPECT_EQ(now[0].count("backupspending.dat") == 1, newer[0] && !newer[1]) << offset;
        if (newer[0] && !newer[1])
            EXPECT_NE(Saver().GetUncopiedFile(), "") << offset;
        // Each manager takes its file whole: the old state or the new one, as the file says.
        // The load is the same for the same files, so each set of files is loaded once.
        std::string state;
        for (const auto& files : now)
            for (const auto& file : files)
                if (file.first != "gamesafetyfallback.dat")
                    state += file.first + std::string(file.second.begin(), file.second.end());
        if (!loadedStates.insert(std::hash<std::string>()(state)).second)
            continue;
        const bool statsNew = now[0]["statisticsmanagersavedata.dat"] == newSave.at("statisticsmanagersavedata.dat");
        const bool mainNew = now[0]["mainsavedata.dat"] == newSave.at("mainsavedata.dat");
        setState(0);
        Saver().LoadGame();
        EXPECT_EQ(stats->GetValue(key), statsNew ? 222u : 111u) << offset;
        EXPECT_EQ(game_work.bestDistance, mainNew ? 222u : 111u) << offset;
        // Statistics and the main record must come from the same save, 111 or 222, never one of
        // each.
        EXPECT_EQ(statsNew, mainNew) << offset;
        // Stops at the first failing offset instead of repeating it for every later byte.
        if (HasFailure())
            break;
    }
}

// The copy step after a save's files are in place: a disk that fills inside it, or a process
// killed inside it, leaves the new files with the old copies. The next start makes the
// copies, so a file lost after that comes back from its newest copy.
TEST_F(Saves, ACopyStepCutShortIsMadeAtTheNextStartAndALostFileThenComesBackNewest)
{
    StatisticsManager* stats = StatisticsManager::GetInstance();
    const u32 key = StatisticsManager::STATISTICS_TYPE_TOTAL_COINS_SPENT;
    auto setState = [&](u32 value) { SetSpentAndBest(value); };
    auto folder = [&](const char* root) { return FolderWithoutGuards(root); };
    // The names of the files that differ between two folders.
    auto differing = [](const std::map<std::string, Bytes>& a, const std::map<std::string, Bytes>& b) {
        std::string names;
        for (const auto& file : a)
            if (b.count(file.first) == 0 || b.at(file.first) != file.second)
                names += file.first + " ";
        for (const auto& file : b)
            if (a.count(file.first) == 0)
                names += file.first + " ";
        return names;
    };
    Clear();
    Saver().LoadGame();
    const auto [oldSave, oldCache, newSave, newCache] = SaveOldThenNew(setState, folder);
    // A clean save leaves no copy marker.
    ASSERT_EQ(newSave.count("backupspending.dat"), 0u);
    // The save writes every file, then the copies that changed.
    size_t files = 0, copies = 0;
    for (const auto& file : newSave)
        files += file.second.size();
    for (const auto& file : newCache)
        if (oldCache.count(file.first) == 0 || oldCache.at(file.first) != file.second)
            copies += file.second.size();
    ASSERT_GT(copies, 328u);

    enum How
    {
        DISK_FULL,
        KILLED
    };
    for (How how : {DISK_FULL, KILLED})
    {
        // Three points in the copy step: its first byte, the middle, and its last byte.
        for (size_t into : {size_t(0), copies / 2, copies - 1})
        {
            const std::string what = std::string(how == KILLED ? "killed" : "disk full") + " at copy byte " +
                                     std::to_string(into);
            Clear();
            for (const auto& file : oldSave)
                Write("savedir", file.first, file.second);
            for (const auto& file : oldCache)
                Write("savecache", file.first, file.second);
            setState(222);
            // Worked offset: if the files total 2000 bytes and into is copies/2, the fault hits
            // byte 2000 + copies/2, after every file is in place.
            const s64 offset = static_cast<s64>(files + into);
            if (how == DISK_FULL)
            {
                Ombrel::IFile_Direct::SetWriteFaultForTesting(offset);
                Saver().SaveGame();
                Ombrel::IFile_Direct::SetWriteFaultForTesting(-1);
                // A fault in the copy step loses no saved file; only a copy is missing.
                EXPECT_EQ(Saver().GetUnsavedFile(), "") << what;
                EXPECT_NE(Saver().GetUncopiedFile(), "") << what;
            }
            else
            {
                // The child saves with a fault that ends the process at that byte; the parent
                // requires that it died by SIGKILL.
                const pid_t child = fork();
                ASSERT_GE(child, 0);
                if (child == 0)
                {
                    Ombrel::IFile_Direct::SetWriteFaultForTesting(offset, true);
                    Saver().SaveGame();
                    _exit(0);
                }
                int status = 0;
                ASSERT_EQ(waitpid(child, &status, 0), child);
                ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << what;
            }
            // The new files are in place, the copies are the old ones.
            std::map<std::string, Bytes> save = folder("savedir");
            EXPECT_EQ(save.count("backupspending.dat"), 1u) << what;
            save.erase("backupspending.dat");
            EXPECT_EQ(differing(save, newSave), "") << what;
            std::map<std::string, Bytes> cache = folder("savecache");
            size_t leftovers = 0;
            // Names ending in "tmp" are half-made copies. They are counted and left out of the
            // comparison with the old cache.
            for (auto it = cache.begin(); it != cache.end();)
            {
                const bool temporary = it->first.size() > 3 && it->first.compare(it->first.size() - 3, 3, "tmp") == 0;
                leftovers += temporary;
                it = temporary ? cache.erase(it) : std::next(it);
            }
            EXPECT_EQ(differing(cache, oldCache), "") << what;
            // A kill after the first copy byte leaves at least one temporary file behind.
            if (how == KILLED && into > 0)
                EXPECT_GT(leftovers, 0u) << what;

            // A start removes what was left and makes the copies.
            setState(0);
            // This load must clear the leftovers, make the copies from the new files, and report
            // nothing uncopied.
            Saver().LoadGame();
            EXPECT_EQ(differing(folder("savecache"), newCache), "") << what;
            EXPECT_EQ(differing(folder("savedir"), newSave), "") << what;
            EXPECT_EQ(Saver().GetUncopiedFile(), "") << what;

            // A file lost afterwards comes back from its copy, as new as the rest.
            std::filesystem::remove(PathOf("savedir", "StatisticsManagerSaveData.dat"));
            setState(0);
            Saver().LoadGame();
            EXPECT_EQ(stats->GetValue(key), 222u) << what;
            EXPECT_EQ(game_work.bestDistance, 222u) << what;
            if (HasFailure())
                return;
        }
    }
}

// A save stopped between its renames. A folder standing where its third file goes stops the
// commit there, as a kill right after the second rename would: the two first files are new,
// the rest wait whole under their temporary names with the marker's. The next start finishes
// it; a save stopped before its marker was written is dropped whole; and a save made in the
// same session first finishes the one before, so a kill inside it cannot mix the two.
TEST_F(Saves, ASaveCutBetweenItsRenamesIsFinishedAndOneCutBeforeItsMarkerIsDropped)
{
    StatisticsManager* stats = StatisticsManager::GetInstance();
    const u32 key = StatisticsManager::STATISTICS_TYPE_TOTAL_COINS_SPENT;
    auto setState = [&](u32 value) { SetSpentAndBest(value); };
    auto folder = [&](const char* root) { return FolderWithoutGuards(root); };
    auto put = [&](const std::map<std::string, Bytes>& save, const std::map<std::string, Bytes>& cache) {
        Clear();
        for (const auto& file : save)
            Write("savedir", file.first, file.second);
        for (const auto& file : cache)
            Write("savecache", file.first, file.second);
    };
    auto loadsWith = [&](u32 value, const std::string& what) {
        setState(0);
        Saver().LoadGame();
        EXPECT_EQ(stats->GetValue(key), value) << what;
        EXPECT_EQ(game_work.bestDistance, value) << what;
    };
    Clear();
    Saver().LoadGame();
    const auto [oldSave, oldCache, newSave, newCache] = SaveOldThenNew(setState, folder);
    // The third file in write order; a folder in its place makes that rename fail.
    const std::string third = "dynamicmissionmanagersavedata.dat";
    ASSERT_NE(oldSave.at("statisticsmanagersavedata.dat"), newSave.at("statisticsmanagersavedata.dat"));

    put(oldSave, oldCache);
    std::filesystem::remove(PathOf("savedir", third));
    std::filesystem::create_directory(PathOf("savedir", third));
    setState(222);
    Saver().SaveGame();
    // The failed save names the file it could not put in place.
    EXPECT_EQ(Saver().GetUnsavedFile(), third);
    // The directory is replaced by the old third file, so the folder looks as it would after a
    // kill right after the second rename.
    std::filesystem::remove(PathOf("savedir", third));
    Write("savedir", third, oldSave.at(third));
    const std::map<std::string, Bytes> cut = folder("savedir");
    // The marker's temporary file shows the whole set was written, which tells the next start the
    // save may be finished.
    ASSERT_EQ(cut.count(third + "tmp"), 1u) << "the rest wait under their temporary names";
    ASSERT_EQ(cut.count("backupspending.dattmp"), 1u);
    EXPECT_EQ(cut.at("mainsavedata.dat"), newSave.at("mainsavedata.dat"));
    EXPECT_EQ(cut.at("missionmanagersavedata.dat"), newSave.at("missionmanagersavedata.dat"));
    EXPECT_EQ(cut.at(third), oldSave.at(third));
    EXPECT_EQ(cut.at(third + "tmp"), newSave.at(third));
    EXPECT_EQ(cut.at("statisticsmanagersavedata.dattmp"), newSave.at("statisticsmanagersavedata.dat"));

    // The next start puts the rest in place and makes their copies.
    put(cut, oldCache);
    loadsWith(222, "finished at the start");
    EXPECT_EQ(folder("savedir"), newSave);
    EXPECT_EQ(folder("savecache"), newCache);

    // Without the marker the files were not all written (the last one half): the start drops
    // them and loads the set before.
    put(oldSave, oldCache);
    for (const char* name : {"mainsavedata.dat", "missionmanagersavedata.dat", "dynamicmissionmanagersavedata.dat"})
        Write("savedir", std::string(name) + "tmp", newSave.at(name));
    const Bytes& stats222 = newSave.at("statisticsmanagersavedata.dat");
    Write("savedir", "statisticsmanagersavedata.dattmp", Bytes(stats222.begin(), stats222.begin() + stats222.size() / 2));
    loadsWith(111, "not finished");
    EXPECT_EQ(folder("savedir"), oldSave);
    EXPECT_EQ(folder("savecache"), oldCache);

    // In the session: the next save finishes the cut one first. Killed inside its first
    // file, it leaves that file half written beside what the cut save left; the start must
    // not take it for one of the cut save's files.
    put(oldSave, oldCache);
    // A load first, so the cut save and the next save happen in one session.
    Saver().LoadGame();
    std::filesystem::remove(PathOf("savedir", third));
    std::filesystem::create_directory(PathOf("savedir", third));
    setState(222);
    Saver().SaveGame();
    ASSERT_EQ(Saver().GetUnsavedFile(), third);
    std::filesystem::remove(PathOf("savedir", third));
    Write("savedir", third, oldSave.at(third));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        setState(333);
        // The later save is killed at byte 100. By then it must have finished the cut save, so the
        // load gives 222, not 333 or a mix.
        Ombrel::IFile_Direct::SetWriteFaultForTesting(100, true);
        Saver().SaveGame();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    loadsWith(222, "killed in the save after");
    // The save folder is exactly the 222 set: the killed save left nothing behind that the start
    // took for a file.
    EXPECT_EQ(folder("savedir"), newSave);
}

TEST_F(Saves, AFailedSaveIsToldOnceForEachRunOfFailuresAndNamesItsFile)
{
    Clear();
    Saver().LoadGame();
    // Clears any notice pending from earlier saves, so step 0 starts with none.
    Saver().TakeFailureNotice();
    // true: the save reaches the disk; false: the disk is full from its first byte.
    struct Step
    {
        bool disk;
        bool notice;
        const char* unsaved;
    } const steps[] = {{true, false, ""},
                       {false, true, "MainSaveData.dat"},
                       {false, false, "MainSaveData.dat"},
                       {true, false, ""},
                       {false, true, "MainSaveData.dat"}};
    int i = 0;
    for (const Step& step : steps)
    {
        // Fault offset 0 fails the save's first byte; -1 turns the fault off.
        Ombrel::IFile_Direct::SetWriteFaultForTesting(step.disk ? -1 : 0);
        Saver().SaveGame();
        Ombrel::IFile_Direct::SetWriteFaultForTesting(-1);
        EXPECT_EQ(Saver().TakeFailureNotice(), step.notice) << "step " << i;
        // Taking the notice clears it, so a second take in the same step is always false.
        EXPECT_FALSE(Saver().TakeFailureNotice()) << "step " << i;
        EXPECT_EQ(Saver().GetUnsavedFile(), step.unsaved) << "step " << i;
        ++i;
    }
}

namespace SaveSystemTest
{
    // The writer on its own thread for one test, kept busy by a job of the test's until
    // Release: the saves made meanwhile wait behind it, so what is on disk before and after is
    // known without timing.
    class BusyWriter
    {
    public:
        // Starts the writer thread, then queues a job that blocks until Release. Every save queued
        // after it waits behind it.
        BusyWriter()
        {
            Ombrel::BackgroundWriter::GetInstance().Start();
            std::shared_future<void> released = m_release.get_future().share();
            GameSaveSystem::QueueWrite([released] { released.wait(); });
        }
        // Releases the job first so the queue can drain, then stops the writer and lets the save
        // system take in the outcomes of the finished writes.
        ~BusyWriter()
        {
            Release();
            Ombrel::BackgroundWriter::GetInstance().Stop();
            GameSaveSystem::GetInstance()->Update();
        }
        // A promise may be fulfilled only once (a second `set_value` throws), so the flag allows
        // Release to be called both by the test and by the destructor.
        void Release()
        {
            if (!m_released)
                m_release.set_value();
            m_released = true;
        }

    private:
        std::promise<void> m_release;
        bool m_released = false;
    };
}

// Three saves are queued behind the blocked job. None of them reaches the disk or the save count
// until release, and afterwards the newest set is complete in both folders.
TEST_F(Saves, SavesMadeWhileTheWriterIsBusyLandInTheirOrderAndLeaveTheNewestSetWhole)
{
    Clear();
    Saver().LoadGame();
    game_work.bestDistance = 100;
    Saver().SaveGame();
    const int saves = Saver().GetSaves();
    // Reads the best distance from a root's main record, or 0 when the file is missing or not the
    // full record size.
    auto best = [this](const char* root) {
        const Bytes main = Read(root, "MainSaveData.dat");
        u32 value = 0;
        if (main.size() == GameSave::SIZE)
            std::memcpy(&value, &main[GameSave::OFFSET_BEST_DISTANCE], 4);
        return value;
    };
    {
        SaveSystemTest::BusyWriter writer;
        for (u32 distance : {201u, 202u, 203u})
        {
            game_work.bestDistance = distance;
            Saver().SaveGame();
        }
        // Built and handed over; nothing is written, nor counted, yet.
        EXPECT_EQ(best("savedir"), 100u);
        EXPECT_EQ(Saver().GetSaves(), saves);
        writer.Release();
        // A load reads the folder only once the saves before it are in.
        game_work.bestDistance = 0;
        // Released just before, the load must wait for the three queued saves, so the record it
        // reads holds 203.
        Saver().LoadGame();
        EXPECT_EQ(Saver().GetLoadRecord().Word(GameSave::OFFSET_BEST_DISTANCE), 203u);
    }
    // All three queued saves count once they are taken in, which happens after the writer is
    // stopped.
    EXPECT_EQ(Saver().GetSaves(), saves + 3);
    EXPECT_EQ(Saver().GetUnsavedFile(), "");
    EXPECT_EQ(best("savedir"), 203u);
    EXPECT_EQ(best("savecache"), 203u);
    // Every progress file in the save folder has an identical cache copy, so no copy step was left
    // half done.
    for (const std::string& name : GameSaveSystem::ProgressFiles())
    {
        const Bytes saved = Read("savedir", name);
        if (!saved.empty())
            EXPECT_EQ(Read("savecache", name), saved) << name;
    }
    // Neither the copy marker nor any temporary "tmp" file remains in either root.
    EXPECT_FALSE(Exists("savedir", BackupsPendingFilename));
    for (const char* root : {"savedir", "savecache"})
        for (const auto& entry : std::filesystem::directory_iterator(m_saves + "/" + root))
        {
            const std::string name = entry.path().filename().string();
            EXPECT_NE(name.substr(name.size() < 3 ? 0 : name.size() - 3), "tmp") << root << "/" << name;
        }
}

TEST_F(Saves, AWriteThatFailsOnTheWritersThreadIsToldOnceItsOutcomeIsTakenIn)
{
    Clear();
    Saver().LoadGame();
    // A save that succeeds and then takes the notice gives a clean starting point, and the main
    // record kept here is the one that must survive the failure.
    Saver().SaveGame();
    Saver().TakeFailureNotice();
    const Bytes main = Read("savedir", "MainSaveData.dat");
    const int failed = Saver().GetFailedSaves();
    {
        SaveSystemTest::BusyWriter writer;
        game_work.bestDistance = 4242;
        // The failing write waits in the queue, so right after SaveGame there is no notice and no
        // unsaved name yet.
        Ombrel::IFile_Direct::SetWriteFaultForTesting(0);
        Saver().SaveGame();
        EXPECT_FALSE(Saver().TakeFailureNotice());
        EXPECT_EQ(Saver().GetUnsavedFile(), "");
        writer.Release();
        // Waits until the writer has run the failed save; only then are its count, notice and
        // unsaved name visible.
        GameSaveSystem::WaitForWrites();
        Ombrel::IFile_Direct::SetWriteFaultForTesting(-1);
        EXPECT_EQ(Saver().GetFailedSaves(), failed + 1);
        EXPECT_EQ(Saver().GetUnsavedFile(), "MainSaveData.dat");
        EXPECT_TRUE(Saver().TakeFailureNotice());
        // The failed save left the previous main record untouched.
        EXPECT_EQ(Read("savedir", "MainSaveData.dat"), main);
        // The next save that lands makes it good.
        Saver().SaveGame();
        GameSaveSystem::WaitForWrites();
        EXPECT_EQ(Saver().GetUnsavedFile(), "");
        EXPECT_FALSE(Saver().TakeFailureNotice());
        EXPECT_NE(Read("savedir", "MainSaveData.dat"), main);
    }
}

TEST_F(Saves, TheInventoryBackupHoldsBalanceItemsAndMetadata)
{
    Clear();
    Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
    InventoryBackupSystem* backup = InventoryBackupSystem::GetInstance();
    // With no inventory, a backup writes neither the backup nor the merge file.
    if (inventory->IsEmpty())
    {
        backup->Save();
        EXPECT_FALSE(Exists("savedir", "InventoryBackup0.bak"));
        EXPECT_FALSE(Exists("savedir", "InventoryMerging.dat"));
    }
    const std::string longId(63, 'x');
    // The coin balance is set both in the provider-side store and locally; the long id is 63
    // characters, the most that fits with its terminator in a 64-byte name field.
    Stocked().m_currencies[COIN_CURRENCY_ID] = 1;
    inventory->StoreSetInventory(COIN_CURRENCY_ID, 1);
    inventory->StoreSetInventory(longId.c_str(), 2);
    Stocked().m_items[longId] = 5;
    inventory->GetInventoryMetaData()[Ombrel::AsciiString("PERK_SLOT_1")] = Ombrel::AsciiString("Enabled");
    inventory->GetInventoryMetaData()[Ombrel::AsciiString("CLOTHING_HEAD")] = Ombrel::AsciiString("DJ_HEAD");
    // First pass: no user id file, so the backup is named for uid 0. Second pass: the file holds
    // 7, so the backup is named for 7.
    for (s32 uid : {0, 7})
    {
        if (uid)
        {
            Bytes id(4);
            std::memcpy(id.data(), &uid, 4);
            Write("savedir", "InventoryUID.dat", id);
        }
        backup->Save();
        const std::string name = "InventoryBackup" + std::to_string(uid) + ".bak";
        const Bytes bytes = Read("savedir", name);
        ASSERT_GE(bytes.size(), 12u) << uid;
        EXPECT_EQ(Read("savecache", name), bytes) << uid;
        EXPECT_EQ(ToHex(bytes, 0, 8), "0000000001000000") << uid;
        u32 items = 0;
        std::memcpy(&items, &bytes[8], 4);
        // Worked size: a 12-byte head, 68 bytes per item, a 4-byte word, then 128 bytes per
        // metadata entry. Two items and two entries give 12 + 136 + 4 + 256 = 408.
        ASSERT_EQ(bytes.size(), 12 + items * 68 + 4 + inventory->GetMetaDataSize() * 128u) << uid;
        bool found = false;
        for (u32 i = 0; i < items; ++i)
        {
            // Each item has a 64-byte name field with its terminator, then a 4-byte quantity at
            // offset 64.
            const u8* record = &bytes[12 + i * 68];
            if (std::string(reinterpret_cast<const char*>(record)) != longId)
                continue;
            found = true;
            EXPECT_EQ(record[63], 0) << uid;
            s32 quantity = 0;
            std::memcpy(&quantity, record + 64, 4);
            // The provider's count, not the local record's.
            EXPECT_EQ(quantity, 5) << uid;
        }
        EXPECT_TRUE(found) << uid;
        // The metadata in key order (length, then hash, then bytes): value, then key.
        const size_t meta = 12 + items * 68 + 4;
        std::vector<std::pair<std::string, std::string>> entries;
        for (s32 i = 0; i < inventory->GetMetaDataSize(); ++i)
            entries.emplace_back(reinterpret_cast<const char*>(&bytes[meta + i * 128]),
                                 reinterpret_cast<const char*>(&bytes[meta + i * 128 + 64]));
        const auto slot = std::find(entries.begin(), entries.end(),
                                    std::make_pair(std::string("Enabled"), std::string("PERK_SLOT_1")));
        EXPECT_NE(slot, entries.end()) << uid;
        // After a backup, the merge file holds a single zero byte.
        EXPECT_EQ(Read("savedir", "InventoryMerging.dat"), Bytes(1, 0)) << uid;
    }
    EXPECT_EQ(backup->GetSavedUserID(), 7);
    inventory->StoreSetInventory(COIN_CURRENCY_ID, 0);
    inventory->StoreSetInventory(longId.c_str(), 0);
}

TEST_F(Saves, TheLegacySaveIsCompleteUntilStartedAndAnswersNeverRun)
{
    // Before anything starts the single-file save, it reports complete and answers 5.
    EXPECT_TRUE(Save::Instance()->IsComplete());
    EXPECT_EQ(Save::Instance()->Result(), 5);
    EXPECT_EQ(GameSave_IsLoaded(), 5);
}

namespace SaveSystemTest
{
    // The single-file save: "save.dat" in whichever folder the file layer put it.
    class LegacySave : public Saves
    {
    protected:
        // Task 1 is set for each legacy test, with a task manager attached, so the loads can be
        // checked for the task they leave.
        void SetUp() override
        {
            Saves::SetUp();
            m_kept = {game_work.showFriendMarkers, game_work.statsMenuPage, game_work.forceDudMissile,
                      game_work.lastNewsItem, game_work.loadingSave};
            game_work.pTaskManager = &m_tasks;
            SetTask(1);
        }
        void TearDown() override
        {
            game_work.showFriendMarkers = m_kept.markers;
            game_work.statsMenuPage = m_kept.statsTab;
            game_work.forceDudMissile = m_kept.dud;
            game_work.lastNewsItem = m_kept.news;
            game_work.loadingSave = m_kept.loadingSave;
            game_work.pTaskManager = nullptr;
            Saves::TearDown();
        }
        // Looks for the file in the save folder first, then in the cache, and returns an empty
        // path if neither has it.
        std::string LegacyPath() const
        {
            for (const char* root : {"savedir", "savecache"})
                if (Exists(root, "save.dat"))
                    return PathOf(root, "save.dat");
            return std::string();
        }
        // A missing file (empty path) opens nothing and reads as no bytes.
        Bytes LegacyFile() const
        {
            std::ifstream in(LegacyPath(), std::ios::binary);
            return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
        void ReplaceLegacyFile(const Bytes& bytes) const
        {
            std::ofstream(LegacyPath(), std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        // Little-endian bytes of a word, used to build the section tags and the end marker.
        static Bytes Word(u32 value)
        {
            return Bytes{static_cast<u8>(value), static_cast<u8>(value >> 8), static_cast<u8>(value >> 16),
                         static_cast<u8>(value >> 24)};
        }
        // Saves the game with these values, then sets others that a load must overwrite.
        void SaveThenDisturb()
        {
            Game::GetInstance()->SetVersion("1.3.5");
            game_work.bestDistance = 4321;
            game_work.totalDistance = 98765;
            game_work.screenshotCounter = 12;
            game_work.tokensCollected = 3;
            game_work.completedLoads = 6;
            game_work.showFriendMarkers = 1;
            game_work.statsMenuPage = 1;
            game_work.forceDudMissile = 1;
            game_work.lastNewsItem = 7;
            Settings::MUSIC_ENABLED = false;
            GameSave_Save(*Game::GetInstance());
            ASSERT_EQ(Save::Instance()->Result(), 0);
            ASSERT_TRUE(Save::Instance()->IsComplete());
            ASSERT_FALSE(LegacyPath().empty()) << "save.dat not written";
            Saver().FillMainRecord(m_mainRecord);
            game_work.bestDistance = 1;
            game_work.totalDistance = 2;
            game_work.screenshotCounter = 0;
            game_work.tokensCollected = 0;
            game_work.completedLoads = 0;
            Settings::MUSIC_ENABLED = true;
            game_work.startAtTitle = 0;
        }

        // The main record as it stood when the save was made.
        GameSave m_mainRecord;
        struct
        {
            u8 markers, statsTab, dud;
            u32 news;
            u8 loadingSave;
        } m_kept;
    };
}

using SaveSystemTest::LegacySave;

TEST_F(LegacySave, ASaveWritesTaggedSectionsEndingInTheMarkerAndALoadRestoresThem)
{
    SaveThenDisturb();
    const Bytes file = LegacyFile();
    // The file must be larger than a tag, the 328-byte record and the end marker together.
    ASSERT_GT(file.size(), 4u + 328u + 4u);
    // Layout: the main tag, the 328-byte record at offset 4, the mission tag at offset 332, and
    // the end marker as the last four bytes.
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), Word(StringHash("MainSaveData")));
    EXPECT_EQ(Bytes(file.begin() + 4, file.begin() + 332), Bytes(m_mainRecord.bytes, m_mainRecord.bytes + 328));
    EXPECT_EQ(Bytes(file.begin() + 332, file.begin() + 336), Word(StringHash("MissionManager")));
    EXPECT_EQ(Bytes(file.end() - 4, file.end()), Word(LEGACY_SAVE_END_MARKER));
    // Outside a run neither the title's nor the run's section is written.
    const auto contains = [&file](const Bytes& word) {
        return std::search(file.begin(), file.end(), word.begin(), word.end()) != file.end();
    };
    EXPECT_FALSE(contains(Word(StringHash("GameState"))));
    // The additional record holds its size and counters, but not the statistics tab, the
    // first missile's dud or the last news, which the current record keeps.
    const Bytes tag = Word(StringHash("AdditionalSaveData"));
    const auto at = std::search(file.begin(), file.end(), tag.begin(), tag.end());
    ASSERT_NE(at, file.end());
    // There must be room for the tag and the full 68-byte record after the tag's position.
    ASSERT_GE(file.end() - at, 4 + 68);
    const Bytes additional(at + 4, at + 4 + 68);
    EXPECT_EQ(ToHex(additional, 0, 8), "4400000006000000");
    EXPECT_EQ(ToHex(additional, 20, 28), "0100000000000000");

    GameSave_Load();
    EXPECT_EQ(Save::Instance()->Result(), 0);
    EXPECT_EQ(GameSave_IsLoaded(), 0);
    EXPECT_EQ(GetOldSaveVersionNumber(), GetVersionNumber(*Game::GetInstance()));
    EXPECT_EQ(game_work.bestDistance, 4321u);
    EXPECT_EQ(game_work.totalDistance, 98765u);
    EXPECT_EQ(game_work.totalDistanceCopy, 98765u);
    EXPECT_EQ(game_work.screenshotCounter, 12u);
    EXPECT_EQ(game_work.tokensCollected, 3);
    // The load restores the saved 6 and counts itself, giving 7.
    EXPECT_EQ(game_work.completedLoads, 6 + 1) << "the additional record's count, then one more load";
    EXPECT_FALSE(Settings::MUSIC_ENABLED);
    EXPECT_EQ(PreferredProvider(), Ombrel::SOCIAL_NETWORK_PROVIDER_SCORELOOP) << "always the Scoreloop provider";
    EXPECT_TRUE(game_work.startAtTitle);
    EXPECT_EQ(m_tasks.GetTask(), 1);

    // Once a load was started, closing saves again.
    game_work.bestDistance = 5000;
    GameSave_CloseSave(*Game::GetInstance());
    EXPECT_EQ(Save::Instance()->Result(), 0);
    // 5000 is 0x1388, stored little-endian right after the 4-byte tag at the best-distance offset.
    EXPECT_EQ(ToHex(LegacyFile(), 4 + GameSave::OFFSET_BEST_DISTANCE, 4 + GameSave::OFFSET_BEST_DISTANCE + 4),
              "88130000");
}

// Five stray bytes before the first tag: the sections are still found and read, so the reader
// searches for tags rather than using fixed offsets.
TEST_F(LegacySave, SectionsAreFoundAtAnyByteBehindStrayBytes)
{
    SaveThenDisturb();
    Bytes file = LegacyFile();
    const Bytes stray{0x01, 0x02, 0x03, 0x04, 0x05};
    file.insert(file.begin(), stray.begin(), stray.end());
    ReplaceLegacyFile(file);
    GameSave_Load();
    EXPECT_EQ(Save::Instance()->Result(), 0);
    EXPECT_EQ(game_work.bestDistance, 4321u);
    EXPECT_EQ(game_work.screenshotCounter, 12u);
}

// Three bad files, cut to three bytes, missing the end marker, or absent, all give result 1, clear
// loadingSave, set startAtTitle and leave task 1.
TEST_F(LegacySave, AShortMissingOrUnendedFileFailsToTheTitle)
{
    SaveThenDisturb();
    const Bytes whole = LegacyFile();
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool remove;
    } const cases[] = {
        {"three bytes", Bytes{1, 2, 3}, false},
        {"no end marker", Bytes(whole.begin(), whole.end() - 4), false},
        {"no file", Bytes(), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // When no save.dat exists, an empty one is created so that ReplaceLegacyFile has a path to
        // write.
        if (LegacyPath().empty())
            Write("savedir", "save.dat", Bytes());
        ReplaceLegacyFile(c.bytes);
        if (c.remove)
            std::filesystem::remove(LegacyPath());
        // Starting from task 2 and loadingSave set shows that the failed load itself moves the
        // game back to the title.
        SetTask(2);
        game_work.startAtTitle = 0;
        game_work.loadingSave = 1;
        GameSave_Load();
        EXPECT_EQ(Save::Instance()->Result(), 1);
        EXPECT_TRUE(Save::Instance()->IsComplete());
        EXPECT_EQ(GameSave_IsLoaded(), 1);
        EXPECT_TRUE(game_work.startAtTitle);
        EXPECT_FALSE(game_work.loadingSave);
        EXPECT_EQ(m_tasks.GetTask(), 1);
    }
}
