// One frame of the run's HUD, headless: its update and its drawing (the distance and coin
// counters and the pause button, flushed by the 2D system) with the counts unchanged, as
// in most frames of a run.
// Aim: under 0.3 ms of CPU per frame.

#include <benchmark/benchmark.h>

#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/HUD/HUD.h"
#include "Game/HUD/HUDElement_Coin.h"
#include "Game/HUD/HUDElement_Distance.h"
#include "Game/HUD/HUDElement_Pause.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/FontCacheObjectTTF.h"
#include "Source/Font/FontInterface.h"
#include "bench/BenchAssetPack.h"

namespace
{
    HUD* HUDBenchHUD()
    {
        static HUD* s_hud = nullptr;
        if (s_hud)
            return s_hud;
        OpenGameScreen();
        s_hud = new HUD();
        s_hud->Add(new HUDElement_Distance(*s_hud));
        s_hud->Add(new HUDElement_Coin(*s_hud));
        s_hud->Add(new HUDElement_Pause(*s_hud));
        s_hud->Enable(true);
        s_hud->Visible(true);
        game_work.SetCoinCount(305);
        return s_hud;
    }

    void BM_HUDFrame(benchmark::State& state)
    {
        HUD* hud = HUDBenchHUD();
        Game& game = *Game::GetInstance();
        Ombrel::DisplayManager& display = Ombrel::DisplayManager::GetInstance();
        for (auto _ : state)
        {
            display.BeginFrame();
            Ombrel::Simple2DSystem::StartFrame();
            hud->Update(game);
            hud->Draw(game);
            Ombrel::Simple2DSystem::EndFrame(true);
            display.EndFrame();
            display.SwapBuffers();
        }
    }
    BENCHMARK(BM_HUDFrame);
}
