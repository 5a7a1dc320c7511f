// The UI manager's frame over a tree of 300 components, 50 of them animating: one Update,
// one Draw(0) (the 2D frame included) and one routed touch event.
// Aims: Update and Draw(0) under 0.5 ms together; HandleInput under 20 us.

#include <benchmark/benchmark.h>

#include "Source/Input/InputEvent.h"
#include "Source/UserInterface/Component.h"
#include "Source/UserInterface/UserInterfaceManager.h"
#include "bench/BenchAssetPack.h"

using namespace Ombrel;

namespace
{

// 5 screens of 59 visuals each (300 components with the screens); every sixth visual
// animates a float to and fro for ever.
UserInterfaceManager* UIBenchTree()
{
    static bool s_ready = false;
    UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
    if (s_ready)
        return ui;
    s_ready = true;
    OpenDisplayAndAssetPack();
    ui->Init("xml", "TRVK", "~PC", "~PC", {{"~PC", "~default"}}, true);
    int animating = 0;
    for (int s = 0; s < 5; ++s)
    {
        AsciiString screenId("screen");
        screenId += s;
        Component* screen = ui->CreateComponent(ui->GetRoot(), "ComponentScreen", screenId);
        for (int v = 0; v < 59; ++v)
        {
            AsciiString id("visual");
            id += v;
            Component* visual = ui->CreateComponent(v < 20 ? screen : screen->TNLastChild(), "ComponentVisual", id);
            if (v % 6 == 0 && animating < 50)
            {
                ++animating;
                visual->CreateInternalProperty<float>("alpha", 0.0f);
                visual->AddAnimation("pulse", -1, AsciiString());
                visual->AddAnimationKeyframe("pulse", "alpha", "float", 0.0f, "0", 1);
                visual->AddAnimationKeyframe("pulse", "alpha", "float", 0.5f, "1", 1);
                visual->AddAnimationKeyframe("pulse", "alpha", "float", 1.0f, "0", 0);
                visual->PlayAnimation("pulse", false);
            }
        }
    }
    ui->Update(0.016f);
    return ui;
}

void BM_UIUpdate(benchmark::State& state)
{
    UserInterfaceManager* ui = UIBenchTree();
    for (auto _ : state)
        ui->Update(0.016f);
}
BENCHMARK(BM_UIUpdate);

void BM_UIDrawLayer0(benchmark::State& state)
{
    UserInterfaceManager* ui = UIBenchTree();
    for (auto _ : state)
        ui->Draw(0);
}
BENCHMARK(BM_UIDrawLayer0);

void BM_UIHandleInput(benchmark::State& state)
{
    UserInterfaceManager* ui = UIBenchTree();
    // Away from every component, so the whole tree is asked.
    InputEvent move;
    move.eventType = INPUT_EVENT_MOVED | INPUT_EVENT_AXIS;
    move.axis.axis = MK_AxisX;
    move.axis.absolutePos = 300;
    ui->HandleInput(&move);
    InputEvent event;
    event.eventType = INPUT_EVENT_DOWN | INPUT_EVENT_BUTTON;
    event.button.key = MK_Button1;
    for (auto _ : state)
        benchmark::DoNotOptimize(ui->HandleInput(&event));
}
BENCHMARK(BM_UIHandleInput);

} // namespace
