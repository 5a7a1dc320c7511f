// A UI text element's per-frame work (its gradient recoloured and its clipping set) beside
// a full rebuild of the same box (a new baked box and its bake), in the same run. Aim: the
// frame's work at least 20 times cheaper than the rebuild. Uses the game font from the
// asset pack of this build.

#include <benchmark/benchmark.h>

#include <string>

#include <unistd.h>

#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "Source/Font/FontInterface.h"
#include "Source/UserInterface/ComponentText.h"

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
    // The build folder is the one above this program's own folder.
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0)
        return nullptr;
    std::string build(self, static_cast<size_t>(n));
    build = build.substr(0, build.rfind('/'));
    build = build.substr(0, build.rfind('/'));
    const std::string assets = build + "/assetpack/app/native/assets";
    if (chdir(assets.c_str()) != 0)
        return nullptr;
    FileSystem_Direct* base = new FileSystem_Direct();
    base->Initialise("", true);
    FileManager::GetInstance().AddSystem(base, StringHash("base"), 3);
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
