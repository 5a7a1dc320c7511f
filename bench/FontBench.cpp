// Baking a 200-character paragraph into a text box, with an empty glyph cache (cold)
// and with every glyph already in the atlas (warm), and glyphs rasterised per second.
// Uses the game font from the asset pack of this build.

#include <benchmark/benchmark.h>

#include <string>

#include <unistd.h>

#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/FontCacheObjectTTF.h"
#include "Source/Font/FontInterface.h"

using namespace Ombrel;

namespace
{

const char* kParagraph =
    "The laboratory stretches on without end: coins glitter between the zappers, lasers "
    "sweep the corridors and missiles whistle past. Hold on to fly higher, let go to fall. "
    "Best distance 1,234\xEE\x80\x85 so far!";

FontCacheObjectTTF* Font()
{
    static FontCacheObjectTTF* s_font = nullptr;
    if (s_font == nullptr)
    {
        // The build folder is the one above this program's own folder.
        char self[4096];
        // readlink writes no terminating null, so n is used as the length below.
        const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
        // Nothing has been registered yet on either early return, so s_font stays null and a later
        // call tries the whole setup again.
        if (n <= 0)
            return nullptr;
        std::string build(self, (size_t)n);
        // Two cuts at the last slash: "/x/build/bench/prog" becomes "/x/build/bench", then
        // "/x/build".
        build = build.substr(0, build.rfind('/'));
        build = build.substr(0, build.rfind('/'));
        const std::string assets = build + "/assetpack/app/native/assets";
        // This changes the working directory of the whole process, which the relative font path
        // below relies on.
        if (chdir(assets.c_str()) != 0)
            return nullptr;
        FileSystem_Direct* base = new FileSystem_Direct();
        base->Initialise("", true);
        FileManager::GetInstance().AddSystem(base, StringHash("base"), 3);
        FontInterface::GetInstance()->Initialize(2.0f, 1.0f, ATLAS_TEXTURE_MODE_A8, false);
        FontInterface::GetInstance()->SetDefaultHorizontalLineSpacing(-1);
        s_font = new FontCacheObjectTTF("fonts/rurezorirovev.ttf", FontInterface::GetInstance(), 256, 256);
        // BM_RasteriseGlyphs clears this flag while it runs and sets it back afterwards, so the
        // bake benchmarks always see it set.
        s_font->m_upperCaseOnly = true;
    }
    return s_font;
}

void BakeParagraph(FontCacheObjectTTF* font)
{
    // A new box on each call, so between bakes only the font's glyph atlas carries over.
    BakedStringBox box(font, 12, 300, 120, ALIGN_CENTRE, 6, 2);
    box.SetStroke(2, Colour(0, 0, 0, 255));
    box.SetText(kParagraph);
    box.Update();
    benchmark::DoNotOptimize(box.GetNumberOfLines());
}

void BM_BakeParagraphCold(benchmark::State& state)
{
    FontCacheObjectTTF* font = Font();
    if (font == nullptr || !font->IsLoaded())
    {
        state.SkipWithError("the asset pack's fonts are missing");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        // Resetting the atlas outside the timed part means every glyph of the paragraph is
        // rasterised again inside it.
        FontInterface::GetInstance()->CreateAtlas();
        state.ResumeTiming();
        BakeParagraph(font);
    }
}
BENCHMARK(BM_BakeParagraphCold)->Unit(benchmark::kMillisecond);

void BM_BakeParagraphWarm(benchmark::State& state)
{
    FontCacheObjectTTF* font = Font();
    if (font == nullptr || !font->IsLoaded())
    {
        state.SkipWithError("the asset pack's fonts are missing");
        return;
    }
    // One untimed bake first fills the atlas, so the loop below only finds glyphs that are already
    // there.
    FontInterface::GetInstance()->CreateAtlas();
    BakeParagraph(font);
    for (auto _ : state)
        BakeParagraph(font);
}
BENCHMARK(BM_BakeParagraphWarm)->Unit(benchmark::kMillisecond);

// Every iteration renders the 94 printable ASCII glyphs into a fresh atlas.
void BM_RasteriseGlyphs(benchmark::State& state)
{
    FontCacheObjectTTF* font = Font();
    if (font == nullptr || !font->IsLoaded())
    {
        state.SkipWithError("the asset pack's fonts are missing");
        return;
    }
    font->m_upperCaseOnly = false;
    // range(0) picks the effect: 0 draws plain glyphs, 1 draws them with a stroke of width 2.
    const FontCacheObjectTTF::EffectSettings effect =
        state.range(0) ? FontCacheObjectTTF::EffectSettings::Stroke(2) : FontCacheObjectTTF::EffectSettings();
    int64_t glyphs = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        FontInterface::GetInstance()->CreateAtlas();
        state.ResumeTiming();
        for (unsigned long c = 0x21; c < 0x7F; ++c)
        {
            // The fetched glyph is deleted straight away, so only the rasterising into the atlas
            // remains.
            delete font->FetchGlyph(c, 12, effect);
            ++glyphs;
        }
    }
    font->m_upperCaseOnly = true;
    // kIsRate divides the glyph count by the elapsed time, giving glyphs per second.
    state.counters["glyphs_per_second"] = benchmark::Counter((double)glyphs, benchmark::Counter::kIsRate);
    state.SetLabel(state.range(0) ? "stroke 2" : "no effect");
}
BENCHMARK(BM_RasteriseGlyphs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
