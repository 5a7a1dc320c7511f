// One frame of the title room, headless, idle with focus after its logo has faded in: its
// update (the prompt's and idle angles, the glow's pulse, the props' and monitors' sprites,
// the best distance, the stand's vorizuv check, the column) and its queued drawing (room,
// props, monitors, stand, logo with its glow, prompt); once as queued only (aim: under
// 0.1 ms of CPU per frame), once flushed through the draw queue and the 2D system.

#include <benchmark/benchmark.h>

#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Screens/TitleMenu.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/FontCacheObjectTTF.h"
#include "Source/Font/FontInterface.h"
#include "bench/BenchAssetPack.h"

namespace
{
    TitleMenu* TitleMenuBenchRoom()
    {
        static TitleMenu* s_title = nullptr;
        if (s_title)
            return s_title;
        OpenGameScreen();
        game_work.pBatch = new Batch();
        game_work.pLevel = new Level();
        game_work.fastHardware = 1;
        game_work.bestDistance = 1234;
        s_title = new TitleMenu();
        game_work.pTitleMenu = s_title;
        s_title->Enter(*Game::GetInstance());
        // A second and a half: the logo has faded in and its glow pulses.
        for (int i = 0; i < 90; ++i)
            s_title->Update(*Game::GetInstance());
        return s_title;
    }

    void BM_TitleMenuFrame(benchmark::State& state)
    {
        TitleMenu* title = TitleMenuBenchRoom();
        Game& game = *Game::GetInstance();
        Ombrel::DisplayManager& display = Ombrel::DisplayManager::GetInstance();
        for (auto _ : state)
        {
            display.BeginFrame();
            Ombrel::Simple2DSystem::StartFrame();
            game_work.pBatch->Begin();
            title->Update(game);
            title->Draw(game);
            game_work.pBatch->Draw();
            Ombrel::Simple2DSystem::EndFrame(true);
            display.EndFrame();
            display.SwapBuffers();
        }
    }
    BENCHMARK(BM_TitleMenuFrame);

    void BM_TitleMenuUpdateAndQueue(benchmark::State& state)
    {
        TitleMenu* title = TitleMenuBenchRoom();
        Game& game = *Game::GetInstance();
        for (auto _ : state)
        {
            game_work.pBatch->Begin();
            title->Update(game);
            title->Draw(game);
        }
    }
    BENCHMARK(BM_TitleMenuUpdateAndQueue);
}
