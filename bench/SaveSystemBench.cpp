// The progress files written and read whole: GameSaveSystem::SaveGame and LoadGame with every
// statistic set, a hundred gadget pairs, the pack's achievements and missions, and an inventory
// of forty items, on the disk of the temporary folder (each file written under a temporary
// name, synced and renamed, then copied into the save cache).
// Aim: SaveGame under 100 ms.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/Progress/AchievementManager.h"
#include "Game/Progress/GameSaveSystem.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Progress/StatisticsManager.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "Source/InventoryManager/InventoryManager.h"

namespace
{
    void SaveBenchSetUp()
    {
        // Set before the work, so later calls return at once even if a step failed.
        static bool s_ready = false;
        if (s_ready)
            return;
        s_ready = true;
        Game::GetInstance();
        const std::string folder = (std::filesystem::temp_directory_path() / "skarvel-save-bench").string();
        // Clears earlier runs' saves, so the load at the end of set-up starts with no files.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder + "/savedir");
        std::filesystem::create_directories(folder + "/savecache");
        // The save roots below are relative, so they rely on this working folder.
        if (chdir(folder.c_str()) != 0)
            std::fprintf(stderr, "no folder %s\n", folder.c_str());
        FileManager& files = FileManager::GetInstance();
        const std::string pack = std::string(OMBREL_BINARY_DIR) + "/assetpack/app/native/assets/";
        Ombrel::FileSystem_Direct* assets = new Ombrel::FileSystem_Direct();
        assets->Initialise(pack.c_str(), true);
        files.AddSystem(assets, StringHash("assets"), 5);
        for (const char* root : {"savedir", "savecache"})
        {
            Ombrel::FileSystem_Direct* saves = new Ombrel::FileSystem_Direct();
            saves->Initialise((std::string(root) + "/").c_str(), false);
            // root[4] is 'd' for "savedir" and 'c' for "savecache", so savedir is added with 2 and
            // savecache with 0.
            files.AddSystem(saves, StringHash(root), root[4] == 'd' ? 2 : 0);
        }
        AchievementManager::GetInstance()->LoadAchievementFile("xml/achievements.xml");
        StatisticsManager* stats = StatisticsManager::GetInstance();
        // Gives the first 64 statistic keys distinct values, 1000 to 1063.
        for (u32 i = 0; i < 64; ++i)
            stats->SetValue(StatisticsManager::KEYS[i], 1000 + i);
        PerkSystemManager* perks = PerkSystemManager::GetInstance();
        // Each pass puts a new id in slots 0 and 1, running 1000 to 1099 and 5000 to 5099.
        for (u32 i = 0; i < 100; ++i)
        {
            perks->SetPerkInSlot(0, 1000 + i);
            perks->SetPerkInSlot(1, 5000 + i);
        }
        Ombrel::InventoryManager* inventory = Ombrel::InventoryManager::GetInstance();
        // Item names run item0 to item39, each with a count of 1.
        for (int i = 0; i < 40; ++i)
            inventory->StoreSetInventory(("net.skarvel.game.item" + std::to_string(i)).c_str(), 1);
        GameSaveSystem::GetInstance()->LoadGame();
    }

    void BM_SaveGame(benchmark::State& state)
    {
        SaveBenchSetUp();
        GameSaveSystem* saver = GameSaveSystem::GetInstance();
        for (auto _ : state)
            saver->SaveGame();
        // Read once, after every save has run.
        state.counters["failed"] = saver->GetFailedSaves();
    }
    BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);

    void BM_LoadGame(benchmark::State& state)
    {
        SaveBenchSetUp();
        GameSaveSystem* saver = GameSaveSystem::GetInstance();
        // One save before timing, so each LoadGame reads files that exist.
        saver->SaveGame();
        for (auto _ : state)
            saver->LoadGame();
    }
    BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond);
}
