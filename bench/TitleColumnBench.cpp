// One frame of the title's button column, headless: its update and its queued drawing
// (backing, tab, buttons, icons, lamps and the missions panel slid out), flushed through the
// draw queue and the 2D system, with the column scrolled into view as the open tab leaves it.
// Aim: under 0.1 ms of CPU per frame.

#include <benchmark/benchmark.h>

#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Screens/ButtonFrame.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/FontCacheObjectTTF.h"
#include "Source/Font/FontInterface.h"
#include "bench/BenchAssetPack.h"

namespace
{
    ButtonFrame* TitleColumnBenchFrame()
    {
        static ButtonFrame* s_frame = nullptr;
        if (s_frame)
            return s_frame;
        OpenGameScreen();
        game_work.pBatch = new Batch();
        game_work.pLevel = new Level();
        game_work.pLevel->SetLevelOffset(128.0f);
        s_frame = new ButtonFrame();
        s_frame->Reset();
        s_frame->Update();
        // Where the open tab leaves the level: 146 units further left.
        game_work.pLevel->SetLevelOffset(-18.0f);
        ButtonFrame::MissionCallback();
        for (int i = 0; i < 10; ++i)
            s_frame->Update();
        return s_frame;
    }

    void BM_TitleColumnFrame(benchmark::State& state)
    {
        ButtonFrame* frame = TitleColumnBenchFrame();
        Ombrel::DisplayManager& display = Ombrel::DisplayManager::GetInstance();
        for (auto _ : state)
        {
            display.BeginFrame();
            Ombrel::Simple2DSystem::StartFrame();
            game_work.pBatch->Begin();
            frame->Update();
            frame->Draw();
            game_work.pBatch->Draw();
            Ombrel::Simple2DSystem::EndFrame(true);
            display.EndFrame();
            display.SwapBuffers();
        }
    }
    BENCHMARK(BM_TitleColumnFrame);

    // The same frame's own work only: the column's update and its drawing queued into the
    // draw queue and the 2D system, which the next frame's start empties unflushed. What the
    // frame above spends beyond this is the GL driver's (llvmpipe's vertex work, the clear
    // and the swap on the main thread).
    void BM_TitleColumnUpdateAndQueue(benchmark::State& state)
    {
        ButtonFrame* frame = TitleColumnBenchFrame();
        for (auto _ : state)
        {
            Ombrel::Simple2DSystem::StartFrame();
            game_work.pBatch->Begin();
            frame->Update();
            frame->Draw();
            game_work.pBatch->Draw();
        }
    }
    BENCHMARK(BM_TitleColumnUpdateAndQueue);
}
