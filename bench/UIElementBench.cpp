// One UI frame (Update and Draw(0), the 2D frame included) over a screen of 500 elements:
// 50 visual frames of 9 textures each, clipped to their frames. Still: nothing moves, so
// no texture redoes its clipping. Moving: every frame moves each update, so every texture
// sees its inherited position change and clips again.
// Aim: the still frame under 0.5 ms. The update alone is measured too: on llvmpipe the
// draw's time is mostly the rasteriser's, not the UI's.

#include <benchmark/benchmark.h>

#include "Source/UserInterface/ComponentTexture.h"
#include "Source/UserInterface/ComponentVisual.h"
#include "Source/UserInterface/UserInterfaceManager.h"
#include "bench/BenchAssetPack.h"

using namespace Ombrel;

namespace
{

std::vector<ComponentVisual*>& UIElementBenchFrames()
{
    static std::vector<ComponentVisual*> s_frames;
    return s_frames;
}

UserInterfaceManager* UIElementBenchScreen()
{
    static bool s_ready = false;
    UserInterfaceManager* ui = UserInterfaceManager::GetInstance();
    if (s_ready)
        return ui;
    s_ready = true;
    OpenDisplayAndAssetPack();
    ui->Init("xml", "TRVK", "~PC", "~PC", {{"~PC", "~default"}}, true);
    Component* screen = ui->CreateComponent(ui->GetRoot(), "ComponentScreen", "bench");
    for (int f = 0; f < 50; ++f)
    {
        AsciiString id("frame");
        id += f;
        ComponentVisual* frame = static_cast<ComponentVisual*>(ui->CreateComponent(screen, "ComponentVisual", id));
        frame->SetPosition(Vector3(static_cast<float>(f % 10) * 48, static_cast<float>(f / 10) * 64, 0));
        frame->SetWidth(48);
        frame->SetHeight(64);
        UIElementBenchFrames().push_back(frame);
        for (int t = 0; t < 9; ++t)
        {
            AsciiString textureId("texture");
            textureId += t;
            ComponentTexture* texture =
                static_cast<ComponentTexture*>(ui->CreateComponent(frame, "ComponentTexture", textureId));
            texture->SetClipBehaviour("parent");
            texture->SetPosition(Vector3(static_cast<float>(t % 3) * 18, static_cast<float>(t / 3) * 24, 0));
            texture->SetWidth(18);
            texture->SetHeight(24);
            texture->SetTextureName("textures/blank.tex");
        }
    }
    ui->Update(0.016f);
    return ui;
}

void BM_UIElementsStill(benchmark::State& state)
{
    UserInterfaceManager* ui = UIElementBenchScreen();
    for (auto _ : state)
    {
        ui->Update(0.016f);
        ui->Draw(0);
    }
}
BENCHMARK(BM_UIElementsStill);

void BM_UIElementsStillUpdate(benchmark::State& state)
{
    UserInterfaceManager* ui = UIElementBenchScreen();
    for (auto _ : state)
        ui->Update(0.016f);
}
BENCHMARK(BM_UIElementsStillUpdate);

void BM_UIElementsMoving(benchmark::State& state)
{
    UserInterfaceManager* ui = UIElementBenchScreen();
    float offset = 0;
    for (auto _ : state)
    {
        offset = offset > 10 ? 0 : offset + 1;
        for (ComponentVisual* frame : UIElementBenchFrames())
        {
            const Vector3& p = frame->GetPosition();
            frame->SetPosition(Vector3(p.x, p.y + (offset == 0 ? -11.0f : 1.0f), 0));
        }
        ui->Update(0.016f);
        ui->Draw(0);
    }
}
BENCHMARK(BM_UIElementsMoving);

} // namespace
