// A UI text element's per-frame work (its gradient recoloured and its clipping set) beside
// a full rebuild of the same box (a new baked box and its bake), in the same run. Aim: the
// frame's work at least 20 times cheaper than the rebuild. Uses the game font from the
// asset pack of this build.

#include <benchmark/benchmark.h>

#include "Source/Font/FontInterface.h"
#include "Source/UserInterface/ComponentText.h"
#include "bench/BenchAssetPack.h"

using namespace Ombrel;

namespace
{

// A two-line caption of a dialog, white to gold, clipped to its own rectangle.
ComponentText* UITextBenchElement()
{
    static ComponentText* s_text = nullptr;
    static bool s_tried = false;
    if (s_tried)
        return s_text;
    s_tried = true;
    OpenDisplayAndAssetPack();
    FontInterface::GetInstance()->Initialize(2.0f, 1.0f, ATLAS_TEXTURE_MODE_A8, false);
    FontInterface::GetInstance()->SetDefaultHorizontalLineSpacing(-1);

    ComponentText* text = new ComponentText();
    text->SetFontName("fonts/rurezorirovev.ttf");
    text->SetFontSize(14);
    text->SetWidth(220);
    text->SetHeight(48);
    text->SetMaxLines(2);
    text->SetUseGradient(true);
    text->SetInsideColour(Colour(255, 200, 40, 255));
    text->SetOutsideColour(Colour(255, 255, 255, 255));
    text->SetClipBehaviour("local");
    text->SetText("Your best distance so far: 1,234 m. Beat it!");
    text->CreateBakedBox();
    text->ForceTextboxUpdate();
    if (!ComponentText::GetFontCache(text->GetFontName())->IsLoaded())
        return nullptr;
    s_text = text;
    return s_text;
}

void BM_UITextPerFrame(benchmark::State& state)
{
    ComponentText* text = UITextBenchElement();
    if (!text)
    {
        state.SkipWithError("the asset pack's fonts are missing");
        return;
    }
    for (auto _ : state)
    {
        text->Update(1.0f / 60.0f);
        benchmark::DoNotOptimize(text->GetBoxText());
    }
}
BENCHMARK(BM_UITextPerFrame)->Unit(benchmark::kMicrosecond);

void BM_UITextRebuild(benchmark::State& state)
{
    ComponentText* text = UITextBenchElement();
    if (!text)
    {
        state.SkipWithError("the asset pack's fonts are missing");
        return;
    }
    for (auto _ : state)
    {
        text->CreateBakedBox();
        text->ForceTextboxUpdate();
        benchmark::DoNotOptimize(text->GetBoxText());
    }
}
BENCHMARK(BM_UITextRebuild)->Unit(benchmark::kMicrosecond);

} // namespace
