// The 2D system on a real headless GLES 1.1 context (Mesa llvmpipe): N sprites over 8
// asset-pack textures recorded and flushed per frame, glFinish included, so the time per
// iteration is one frame. The aim is 10,000 sprites inside one 60 Hz frame (16.7 ms).
// "Record" rows measure the recording alone. LP_NUM_THREADS is set to the core count
// unless given.

#include <benchmark/benchmark.h>

#include <GLES/gl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Source/Display/DisplayManager.h"
#include "Source/Display/MatrixManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "Source/Texture/Texture.h"
#include "bench/BenchAssetPack.h"

using namespace Ombrel;

namespace
{
const char* const kTextures[8] = {
    "textures/test/sprite_sheet.tex", "textures/test/grid_2x2.tex",   "textures/test/rgb565_mips.tex",
    "textures/test/dxt1_plain.dds",   "textures/test/dxt3_sprite.dds", "textures/test/dxt5_sprite.dds",
    "textures/test/texel_ring.tex",   "textures/test/grid_2x2.tex"};

struct Scene
{
    std::vector<Texture2DPtr> textures;
    bool ready = false;
};

Scene& GetScene()
{
    static Scene s_scene;
    if (s_scene.ready)
        return s_scene;
    s_scene.ready = true;
    if (!std::getenv("LP_NUM_THREADS"))
        setenv("LP_NUM_THREADS", std::to_string(std::thread::hardware_concurrency()).c_str(), 1);
    DisplayManager& display = DisplayManager::GetInstance();
    display.Init(nullptr, "bench", false);
    if (chdir(AssetPackParent().c_str()) != 0)
        std::fprintf(stderr, "no asset pack at %s\n", AssetPackParent().c_str());
    FileSystem_Direct* base = new FileSystem_Direct();
    base->Initialise("app/native/assets/", true);
    FileManager::GetInstance().AddSystem(base, StringHash("base"), 3);
    // Eight distinct GL textures: the same file twice makes two textures.
    for (const char* name : kTextures)
    {
        Texture2DPtr t = Texture::Load(name, Texture::P2RM_SCALE).Cast<Texture2D>();
        if (!t)
            std::fprintf(stderr, "texture %s missing under %s\n", name, AssetPackParent().c_str());
        s_scene.textures.push_back(t);
    }
    int sizes[1] = {10000};
    Simple2DSystem::Init(1, sizes);
    return s_scene;
}

void Record(Scene& scene, int count, float side)
{
    typedef Simple2DSystem S2D;
    S2D::StartFrame();
    Matrix44f ortho;
    Matrix44f::OrthoW(320.0f, 0.0f, 0.0f, 480.0f, -1.0f, 1000.0f, 1.0f, ortho);
    S2D::SetGlobalTransform(0, ortho);
    S2D::SetCurrGlobalTransform(0);
    const Vector2 size(side, side);
    for (int i = 0; i < count; ++i)
    {
        // Runs of 16 sprites per texture, as a game draws one kind of thing after another.
        Texture2DPtr& tex = scene.textures[(i / 16) % 8];
        const Vector2 pos(static_cast<float>((i * 37) % 480), static_cast<float>((i * 53) % 320));
        const u8 alpha = (i % 5 == 0) ? 160 : 255;
        S2D::DrawSprite(tex, pos, size, static_cast<float>(i % 360), 0.0f, 1.0f, 0.0f, 1.0f,
                        Colour(255, 255, 255, alpha));
    }
}

void BM_RecordAndFlush(benchmark::State& state)
{
    Scene& scene = GetScene();
    DisplayManager& display = DisplayManager::GetInstance();
    const int count = static_cast<int>(state.range(0));
    const float side = static_cast<float>(state.range(1));
    for (auto _ : state)
    {
        display.BeginFrame();
        display.SetDepthBuffer(true);
        Record(scene, count, side);
        Simple2DSystem::EndFrame(true);
        display.SetDepthBuffer(false);
        glFinish();
        display.EndFrame();
        display.SwapBuffers();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
// Second argument: the sprites' side in logical pixels (16: a game's sprites, about 1,000
// device pixels each; 2: next to no fill, so the per-call cost of the driver shows).
BENCHMARK(BM_RecordAndFlush)
    ->Args({1000, 16})
    ->Args({10000, 16})
    ->Args({10000, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Record(benchmark::State& state)
{
    Scene& scene = GetScene();
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        Record(scene, count, 16.0f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Record)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
} // namespace
