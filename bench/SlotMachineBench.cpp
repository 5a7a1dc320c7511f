// One frame of the slot machine, headless: its update and its drawing with the reels
// spinning and the prize legend open over them, flushed by the 2D system.
// Aim: under 1 ms of CPU per frame.

#include <benchmark/benchmark.h>

#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/Slots/SlotLegend.h"
#include "Game/Slots/SlotMachine.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/FontCacheObjectTTF.h"
#include "Source/Font/FontInterface.h"
#include "bench/BenchAssetPack.h"

namespace
{
    // Opens the legend as a tap on its strip would once it has slid up.
    struct SlotBenchLegendAccess : SlotLegend
    {
        static u8 SlotLegend::*State() { return &SlotBenchLegendAccess::m_state; }
    };

    SlotMachine* SlotBenchMachine()
    {
        static SlotMachine* s_machine = nullptr;
        if (s_machine)
            return s_machine;
        OpenGameScreen();
        s_machine = new SlotMachine();
        game_work.pSlotMachine = s_machine;
        game_work.slotTokens = 5;
        s_machine->Start();
        for (int n = 0; n < 600 && s_machine->GetState() != SlotMachine::STATE_SPINNING; ++n)
            s_machine->Update();
        s_machine->GetLegend()->*SlotBenchLegendAccess::State() = SlotLegend::LEGEND_OPEN;
        return s_machine;
    }

    void BM_SlotMachineFrame(benchmark::State& state)
    {
        SlotMachine* machine = SlotBenchMachine();
        Ombrel::DisplayManager& display = Ombrel::DisplayManager::GetInstance();
        for (auto _ : state)
        {
            display.BeginFrame();
            Ombrel::Simple2DSystem::StartFrame();
            machine->Update();
            machine->Draw();
            Ombrel::Simple2DSystem::EndFrame(true);
            display.EndFrame();
            display.SwapBuffers();
        }
        if (machine->GetState() != SlotMachine::STATE_SPINNING || !machine->IsLegendActive())
            state.SkipWithError("the machine left its spinning state or closed the legend");
    }
    BENCHMARK(BM_SlotMachineFrame);
}
