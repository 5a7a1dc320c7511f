#pragma once
// A small fake of what the achievements read, set for one test and put back after it: a
// scratch folder as the save folder (the staged asset pack behind it for the string table),
// the game-state record's counters and screens, a task manager whose current task is set
// without entering the task, a level whose run distance is set in whole metres, and an
// achievement list read from definitions written for the test.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Game/App/Game.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/App/TaskManager.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Progress/AchievementKinds.h"
#include "Game/Progress/AchievementManager.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Screens/ResultsScreen.h"
#include "Game/Screens/ScreenShot.h"
#include "Game/ShopScreens/Shop.h"
#include "Game/Slots/SlotMachine.h"
#include "Source/File/File.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "tests/Support/ActorSupport.h"
#include "tests/Support/SlotMachineSupport.h"
#include "tests/Support/DirectFiles.h"
#include "tests/Support/FakeSocialNetworkProvider.h"

namespace AchievementTest
{
    // Coin balances and item counts as the online service answers them: what the test gives,
    // moved by the changes the inventory pushes.
    class Stock : public SocialTest::FakeProvider
    {
    public:
        Stock() : SocialTest::FakeProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_OPENFEINT) {}
        int GetCurrencyQty(const char* id) override { return Find(m_currencies, id); }
        int GetItemQty(const char* id) override { return Find(m_items, id); }
        void UpdateCurrency(const char* id, long delta) override
        {
            if (id)
                m_currencies[id] += static_cast<int>(delta);
        }
        void UpdateItem(const char* id, long delta) override
        {
            if (id)
                m_items[id] += static_cast<int>(delta);
        }
        std::map<std::string, int> m_currencies;
        std::map<std::string, int> m_items;

    private:
        static int Find(const std::map<std::string, int>& map, const char* id)
        {
            auto it = id ? map.find(id) : map.end();
            return it == map.end() ? 0 : it->second;
        }
    };

    // One frame of a scripted stretch of play: what changes before it, the task and run
    // distance it shows, and whether the achievement is unlocked after it.
    struct Frame
    {
        long task;
        int distance;
        std::function<void()> change;
        bool unlocked;
    };

    typedef std::vector<u8> Bytes;

    inline void PutWord(Bytes& bytes, u32 value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<u8>(value >> (8 * i)));
    }
    inline void PutFloat(Bytes& bytes, float value)
    {
        u32 word;
        std::memcpy(&word, &value, 4);
        PutWord(bytes, word);
    }
    // The 8-byte base state.
    inline void PutBase(Bytes& bytes, bool unlocked, float percent)
    {
        bytes.push_back(unlocked ? 1 : 0);
        bytes.insert(bytes.end(), 3, 0);
        PutFloat(bytes, percent);
    }

    class Fixture : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_folder = (std::filesystem::temp_directory_path() / ("skarvel-achievements-" + std::to_string(::getpid())))
                           .string();
            std::filesystem::remove_all(m_folder);
            std::filesystem::create_directories(m_folder);
            m_files.reset(new TestFiles::DirectFiles(m_folder));
            TestFiles::AddSaveOverWorkingFolder();
            // The gadget manager reads its files when first used: here it finds none, as
            // its own tests expect whichever program order runs them.
            PerkSystemManager::GetInstance();
            // Built before the record is set: building the game sets its fields.
            Game::GetInstance();
            EnsureSupportActors();
            ActorManager::Instance()->Clear();
            Ombrel::FileSystem_Direct* assets = new Ombrel::FileSystem_Direct();
            // By its absolute path, which the file layer keeps as given (a checkout's path may
            // have capitals).
            const std::string root = TestFiles::AssetPack() + "/";
            assets->Initialise(root.c_str(), true);
            FileManager::GetInstance().AddSystem(assets, StringHash("assets"), 5);
            StringTableUtilLoadStringsTable(&game_work.stringTable, "translations");

            m_saved = {game_work.pSound,     game_work.pPlayer,          game_work.pLevel,
                       game_work.pTaskManager, game_work.pShop,          game_work.pResults,
                       game_work.pTitleMenu, game_work.pSlotMachine,     game_work.frameTime,
                       game_work.totalDistance, game_work.slotTokens,    game_work.runStats,
                       game_work.cleanRunBroken, game_work.cleanRunAchievementPending,
                       game_work.achievementShowing, game_work.GetCoinCount()};
            game_work.pSound = nullptr;
            game_work.pPlayer = nullptr;
            game_work.pLevel = &m_level;
            game_work.pTaskManager = &m_tasks;
            game_work.pShop = &m_shop;
            game_work.pResults = &m_results;
            game_work.pTitleMenu = nullptr;
            game_work.pSlotMachine = &m_slots;
            m_savedDivisor = Settings::DISTANCE_DIVISOR;
            Settings::DISTANCE_DIVISOR = 10.0f;
            game_work.frameTime = 1.0f / 60.0f;
            game_work.totalDistance = 0;
            game_work.slotTokens = 0;
            game_work.runStats.clear();
            game_work.cleanRunBroken = 0;
            game_work.cleanRunAchievementPending = 0;
            game_work.achievementShowing = 0;
            game_work.SetCoinCount(0);
            Ombrel::SocialNetworkManager* social = Ombrel::SocialNetworkManager::GetInstance();
            social->RegisterProvider(&Stocked());
            social->SetInventoryProvider(Ombrel::SOCIAL_NETWORK_PROVIDER_OPENFEINT);
            Stocked().m_currencies.clear();
            Stocked().m_items.clear();
            Manager().UnLoadAchievementInfo();
        }

        void TearDown() override
        {
            Ombrel::SocialNetworkManager::GetInstance()->SetInventoryProvider(Ombrel::SocialNetworkProviderType(0));
            for (const char* slot : {"CLOTHING_VORIZUV", "CLOTHING_HEAD", "CLOTHING_BODY"})
                Ombrel::InventoryManager::GetInstance()->EquipItem("", slot);
            Manager().UnLoadAchievementInfo();
            DrainBanners();
            ActorManager::Instance()->Clear();
            game_work.pSound = m_saved.pSound;
            game_work.pPlayer = m_saved.pPlayer;
            game_work.pLevel = m_saved.pLevel;
            game_work.pTaskManager = m_saved.pTaskManager;
            game_work.pShop = m_saved.pShop;
            game_work.pResults = m_saved.pResults;
            game_work.pTitleMenu = m_saved.pTitleMenu;
            game_work.pSlotMachine = m_saved.pSlotMachine;
            game_work.frameTime = m_saved.frameTime;
            Settings::DISTANCE_DIVISOR = m_savedDivisor;
            game_work.totalDistance = m_saved.totalDistance;
            game_work.slotTokens = m_saved.slotTokens;
            game_work.runStats = m_saved.runStats;
            game_work.cleanRunBroken = m_saved.cleanRunBroken;
            game_work.cleanRunAchievementPending = m_saved.cleanRunAchievementPending;
            game_work.achievementShowing = m_saved.achievementShowing;
            game_work.SetCoinCount(m_saved.coins);
            game_work.stringTable.Clear();
            m_files.reset();
            std::filesystem::remove_all(m_folder);
        }

        static AchievementManager& Manager() { return *AchievementManager::GetInstance(); }

        // The achievements of the "achievement" elements, in place of any before.
        void Define(const std::string& elements)
        {
            Manager().UnLoadAchievementInfo();
            std::ofstream(m_folder + "/achievements_test.xml")
                << "<achievementManagerFile>" << elements << "</achievementManagerFile>";
            Manager().LoadAchievementFile("achievements_test.xml");
        }
        // One "achievement" element.
        static std::string Element(const char* type, const char* id, int total, const char* more = "")
        {
            return std::string("<achievement type='") + type + "' id='" + id + "' name='" + id + "_NAME' desc='" + id +
                   "_DESC' texture='distance' points='10' total='" + std::to_string(total) + "' " + more + "/>";
        }
        GameAchievement* At(int position) const { return Manager().GetAchievement(position); }

        Bytes Saved()
        {
            {
                Ombrel::File out("record.dat", Ombrel::File::WRITE | Ombrel::File::CREATE | Ombrel::File::TRUNCATE, 0);
                EXPECT_TRUE(out.Open(nullptr));
                EXPECT_TRUE(Manager().SaveState(&out));
                out.Close();
            }
            std::ifstream in(m_folder + "/record.dat", std::ios::binary);
            return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
        bool Load(const Bytes& bytes)
        {
            std::ofstream(m_folder + "/record.dat", std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            Ombrel::File in("record.dat", Ombrel::File::READ, 0);
            EXPECT_TRUE(in.Open(nullptr));
            return Manager().LoadState(&in);
        }

        // The current task, as after the frame's switch, without entering it.
        void SetTask(long id)
        {
            ::Task* saved[TASK_COUNT];
            for (int i = 0; i < TASK_COUNT; ++i)
            {
                saved[i] = tasks[i].instance;
                tasks[i].instance = nullptr;
            }
            m_tasks.SetTask(id);
            m_tasks.SwitchUpdate(*Game::GetInstance());
            for (int i = 0; i < TASK_COUNT; ++i)
                tasks[i].instance = saved[i];
        }
        // The run's distance in whole metres.
        void Distance(int metres)
        {
            m_level.MoveLevel(-m_level.GetTravel());
            m_level.MoveLevel((static_cast<float>(metres) + 0.5f) * Settings::DISTANCE_DIVISOR);
        }
        void Updates(int n = 1)
        {
            for (int i = 0; i < n; ++i)
                Manager().Update(*Game::GetInstance());
        }
        static Stock& Stocked()
        {
            static Stock s_stock;
            return s_stock;
        }
        // The results screen's action shot saved as its saving path does: the frame after 1/30 s.
        void SaveActionShot()
        {
            ScreenShot* shot = m_results.GetActionShot();
            shot->SaveCalled();
            const float frameTime = game_work.frameTime;
            game_work.frameTime = 0.05f;
            shot->Update(*Game::GetInstance());
            game_work.frameTime = frameTime;
            m_results.ProcessScreenShot();
        }
        // Runs the frames through the first achievement, checking its unlocked flag after each.
        void Play(const std::vector<Frame>& frames)
        {
            for (size_t i = 0; i < frames.size(); ++i)
            {
                const Frame& f = frames[i];
                if (f.change)
                    f.change();
                SetTask(f.task);
                Distance(f.distance);
                Updates();
                EXPECT_EQ(At(0)->IsUnlocked(), f.unlocked) << "frame " << i;
            }
        }
        size_t Banners() const { return Manager().Notifications().size(); }
        static void DrainBanners()
        {
            for (int i = 0; i < 100000 && !Manager().Notifications().empty(); ++i)
                Manager().Update(*Game::GetInstance());
        }

        std::string m_folder;
        std::unique_ptr<TestFiles::DirectFiles> m_files;
        struct
        {
            GameSound* pSound;
            Player* pPlayer;
            Level* pLevel;
            TaskManager* pTaskManager;
            Shop* pShop;
            ResultsScreen* pResults;
            TitleMenu* pTitleMenu;
            SlotMachine* pSlotMachine;
            float frameTime;
            u32 totalDistance;
            s32 slotTokens;
            GAME_STATS runStats;
            u8 cleanRunBroken;
            u8 cleanRunAchievementPending;
            u8 achievementShowing;
            u32 coins;
        } m_saved;
        float m_savedDivisor = 0.0f;
        Level m_level;
        TaskManager m_tasks;
        Shop m_shop;
        ResultsScreen m_results;
        SlotMachineTest::Machine m_slots;
    };
}
