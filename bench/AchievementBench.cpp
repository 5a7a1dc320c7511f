// One frame of the achievements during play: AchievementManager::Update over 40 achievements
// of every kind (each of the 28 types, then twelve more), none near its total, with a level,
// a player on foot and the task manager in play; no banner is showing.
// Aim: under 20 us per frame.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Game/Actors/Actor.h"
#include "Game/Actors/ActorManager.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/App/TaskManager.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/AchievementManager.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"

namespace
{
    // One row per achievement type index, in the order of TYPE_NAMES. Column 0 goes into the
    // subtype attribute and column 1 into subtype2.
    const char* const ACHIEVEMENT_BENCH_SUBTYPES[AchievementManager::TYPE_COUNT][2] = {
        {"", ""},          {"", ""},           {"MATCHING_SET", ""}, {"DEAD", ""},
        {"FLOOR_STREAK", ""}, {"USE_ALL", ""}, {"", ""},             {"", ""},
        {"MISSILES_CONSEC", ""}, {"Roz Ari Red", ""}, {"LOSE", ""}, {"", ""},
        {"", ""},          {"VORIZUV_STEAM", ""}, {"", ""},          {"VORIZUV_STEAM", ""},
        {"Bird", ""},      {"Mech", ""},       {"", ""},             {"CLASSY", ""},
        {"", ""},          {"", ""},           {"VORIZUV_RAINBOW", "Dragon"}, {"", ""},
        {"", ""},          {"", "Teleporter"}, {"", ""},             {"", ""},
    };

    // Google Benchmark may call the benchmark function more than once, so the static flag makes
    // the setup run only once per process.
    void AchievementBenchSetUp()
    {
        static bool s_ready = false;
        if (s_ready)
            return;
        s_ready = true;
        Game::GetInstance();
        const std::string folder = (std::filesystem::temp_directory_path() / "skarvel-achievement-bench").string();
        std::filesystem::create_directories(folder);
        std::string xml = "<achievementManagerFile>";
        // i % TYPE_COUNT cycles through the types. With 28 types, achievements 0 to 27 cover each
        // type once and 28 to 39 repeat types 0 to 11. The total of 1000000000 keeps every
        // achievement far from completion, however many iterations run.
        for (int i = 0; i < 40; ++i)
        {
            const int type = i % AchievementManager::TYPE_COUNT;
            xml += std::string("<achievement type='") + AchievementManager::TYPE_NAMES[type] + "' id='BENCH_" +
                   std::to_string(i) + "' name='N' desc='D' texture='T' points='5' total='1000000000' subtype='" +
                   ACHIEVEMENT_BENCH_SUBTYPES[type][0] + "' subtype2='" + ACHIEVEMENT_BENCH_SUBTYPES[type][1] +
                   "' progress='P'/>";
        }
        std::ofstream(folder + "/achievements_bench.xml") << xml << "</achievementManagerFile>";
        // The file system below is rooted at "", so the achievement file is found by its bare name
        // only after this chdir.
        if (chdir(folder.c_str()) != 0)
            std::fprintf(stderr, "no folder %s\n", folder.c_str());
        Ombrel::FileSystem_Direct* base = new Ombrel::FileSystem_Direct();
        base->Initialise("", true);
        FileManager::GetInstance().AddSystem(base, StringHash("base"), 3);
        AchievementManager::GetInstance()->LoadAchievementFile("achievements_bench.xml");

        if (!Actor::heap)
            Actor::HeapCreate(Actor::HEAP_SIZE);
        ActorManager::Instance()->Init();
        Settings::DISTANCE_DIVISOR = 10.0f;
        game_work.frameTime = 1.0f / 60.0f;
        // The level, player and task manager are static or never freed because game_work keeps
        // pointers to them after setup returns.
        static Level s_level;
        s_level.MoveLevel(1234.0f);
        game_work.pLevel = &s_level;
        static Player* s_player = new Player();
        s_player->StartPlay();
        game_work.pPlayer = s_player;
        // Play, without entering the play task.
        static TaskManager s_tasks;
        // The global task instances are saved and emptied before the switch and put back after it.
        // tasks[] therefore holds afterwards what it held before.
        Task* saved[TASK_COUNT];
        for (int i = 0; i < TASK_COUNT; ++i)
        {
            saved[i] = tasks[i].instance;
            tasks[i].instance = nullptr;
        }
        s_tasks.SetTask(2);
        s_tasks.SwitchUpdate(*Game::GetInstance());
        for (int i = 0; i < TASK_COUNT; ++i)
            tasks[i].instance = saved[i];
        game_work.pTaskManager = &s_tasks;
    }

    void BM_AchievementUpdate(benchmark::State& state)
    {
        AchievementBenchSetUp();
        AchievementManager* manager = AchievementManager::GetInstance();
        Game& game = *Game::GetInstance();
        for (auto _ : state)
        {
            // Each frame bumps a run statistic, so Update sees a changing value rather than an
            // idle game.
            game_work.runStats.scientistsKnockedOver += 1;
            manager->Update(game);
        }
        // Reports the achievement and unlocked counts beside the timing, which shows whether the
        // file loaded and whether anything unlocked during the run.
        state.counters["achievements"] = manager->GetAchievementCount();
        state.counters["unlocked"] = manager->GetAchievementUnlockedCount();
    }
    BENCHMARK(BM_AchievementUpdate);
}
