// The game's layered draw queue for one frame on a real headless GLES 1.1 context (Mesa
// llvmpipe): 800 quads over 10 textures, 128 vertex arrays and 128 texts queued on the 20
// layers, drawn into the 2D system and flushed, glFinish included. CPU time per frame;
// the "Queue" row leaves the flush out. LP_NUM_THREADS is set to the core count unless
// given.

#include <benchmark/benchmark.h>

#include <GLES/gl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Game/App/Batch.h"
#include "Source/Display/DisplayManager.h"
#include "Source/Display/MatrixManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/FancyBakedString.h"
#include "Source/Font/FontCacheObjectTTF.h"
#include "Source/Font/FontInterface.h"
#include "Source/Texture/Texture.h"
#include "bench/BenchAssetPack.h"

using namespace Ombrel;

namespace
{
// Some names repeat. Each entry is still loaded separately, so the scene holds ten textures and a
// quad's texture index always picks a different one from its neighbour run.
const char* const kTextures[10] = {
    "textures/test/sprite_sheet.tex", "textures/test/grid_2x2.tex",    "textures/test/rgb565_mips.tex",
    "textures/test/dxt1_plain.dds",   "textures/test/dxt3_sprite.dds", "textures/test/dxt5_sprite.dds",
    "textures/test/texel_ring.tex",   "textures/test/grid_2x2.tex",    "textures/test/sprite_sheet.tex",
    "textures/test/texel_ring.tex"};

const int kQuads = 800;
const int kVertexArrays = 128;
const int kTexts = 128;
// Each vertex array has 6 vertices, so the scene builds 128 × 6 = 768 vertices.
const int kVertsPerArray = 6;

// Holds everything the draws refer to for the life of the process, so both benchmarks share one
// scene that is built only once.
struct Scene
{
    std::vector<Texture2DPtr> textures;
    std::unique_ptr<Batch> batch;
    FontCacheObjectTTF* font = nullptr;
    std::vector<std::unique_ptr<BakedStringBox> > boxes;
    std::vector<std::unique_ptr<FancyBakedString> > fancies;
    std::vector<QUADCUSTOMVERTEX> vertices;
    bool ready = false;
};

Scene& GetScene()
{
    static Scene s_scene;
    if (s_scene.ready)
        return s_scene;
    s_scene.ready = true;
    // Set before the display is opened, and only when the caller has not set it.
    if (!std::getenv("LP_NUM_THREADS"))
        setenv("LP_NUM_THREADS", std::to_string(std::thread::hardware_concurrency()).c_str(), 1);
    DisplayManager::GetInstance().Init(nullptr, "bench", false);
    if (chdir(AssetPackParent().c_str()) != 0)
        std::fprintf(stderr, "no asset pack at %s\n", AssetPackParent().c_str());
    FileSystem_Direct* base = new FileSystem_Direct();
    base->Initialise("app/native/assets/", true);
    FileManager::GetInstance().AddSystem(base, StringHash("base"), 3);
    // Ten distinct GL textures: a file loaded twice makes two textures.
    for (const char* name : kTextures)
        s_scene.textures.push_back(Texture::Load(name, Texture::P2RM_SCALE).Cast<Texture2D>());
    int sizes[2] = {4000, 1000};
    Simple2DSystem::Init(2, sizes);

    FontInterface::GetInstance()->Initialize(1.0f, 1.0f, ATLAS_TEXTURE_MODE_A8, false);
    s_scene.font = new FontCacheObjectTTF("fonts/rurezorirovev.ttf", FontInterface::GetInstance(), 256, 256);
    // Makes 64 string boxes and 64 fancy strings, which together are the 128 texts.
    for (int i = 0; i < kTexts / 2; ++i)
    {
        s_scene.boxes.emplace_back(new BakedStringBox(s_scene.font, 12, 120, 30, ALIGN_CENTRE, 1, 0));
        s_scene.boxes.back()->SetText(("SCORE " + std::to_string(i * 137)).c_str());
        const Colour white(255, 255, 255, 255), black(0, 0, 0, 255);
        s_scene.fancies.emplace_back(new FancyBakedString(s_scene.font, ("COINS " + std::to_string(i)).c_str(),
                                                          12.0f, white, 0, 0.0f, 1.0f, black, 0.0f, black, 0.0f,
                                                          white, 0, 0.0f, 0.0f, 0.0f, 0.0f, white, white));
    }
    s_scene.vertices.resize(kVertexArrays * kVertsPerArray);
    for (size_t i = 0; i < s_scene.vertices.size(); ++i)
    {
        QUADCUSTOMVERTEX& v = s_scene.vertices[i];
        // Spreads vertices over the range -20 to 19. For example, i = 3 gives x = 21 − 20 = 1 and
        // y = 33 − 20 = 13. u alternates 0, 1 and v runs 0, 0, 1, 1, so each group of four corners
        // covers the texture.
        v.x = static_cast<float>((i * 7) % 40) - 20.0f;
        v.y = static_cast<float>((i * 11) % 40) - 20.0f;
        v.z = 0.0f;
        v.nx = v.ny = 0.0f;
        v.nz = 1.0f;
        v.color = 0xFFFFFFFFu;
        v.u = static_cast<float>(i % 2);
        v.v = static_cast<float>((i / 2) % 2);
    }
    s_scene.batch.reset(new Batch());
    return s_scene;
}

void Queue(Scene& scene)
{
    Batch& batch = *scene.batch;
    batch.Begin();
    for (int i = 0; i < kQuads; ++i)
    {
        // Layers in a scattered order, textures in runs of 8 as actors of one kind queue.
        const int layer = (i * 7) % Batch::NUM_LAYERS;
        Texture2DPtr& tex = scene.textures[(i / 8) % 10];
        const _Vector2<float> pos(static_cast<float>((i * 37) % 480) - 240.0f,
                                  static_cast<float>((i * 53) % 320) - 160.0f);
        batch.Add(layer, tex, pos, Colour(255, 255, 255, i % 5 == 0 ? 160 : 255), 16, 16, 0, 1, 0, 1,
                  static_cast<float>(i % 360));
    }
    for (int i = 0; i < kVertexArrays; ++i)
        batch.AddVerts(i % Batch::NUM_LAYERS, scene.textures[i % 10], &scene.vertices[i * kVertsPerArray],
                       kVertsPerArray, false, _Vector2<float>(static_cast<float>(i % 480) - 240.0f, 0.0f), 1.0f,
                       0.0f, Simple2DSystem::ALPHA_TYPE_FORCE_ALPHA);
    for (int i = 0; i < kTexts / 2; ++i)
    {
        const _Vector3<float> at(static_cast<float>((i * 29) % 400) - 200.0f,
                                 static_cast<float>((i * 31) % 280) - 140.0f, 0.0f);
        // Texts use layers 13 to 19. The fancy string shares its box's position but sits three
        // layers further around the same seven.
        batch.Add(13 + i % 7, scene.boxes[i].get(), at, 1.0f, 0.0f);
        batch.Add(13 + (i + 3) % 7, scene.fancies[i].get(), at, 1.0f, 0.0f);
    }
}

void StartFrame2D()
{
    Simple2DSystem::StartFrame();
    Matrix44f ortho;
    // The projection spans ±240 by ±160, matching the logical 480 × 320 screen the quad positions
    // are spread over.
    Matrix44f::OrthoW(160.0f, -160.0f, -240.0f, 240.0f, -1.0f, 1000.0f, 1.0f, ortho);
    Simple2DSystem::SetGlobalTransform(0, ortho);
    Simple2DSystem::SetCurrGlobalTransform(0);
}

void BM_DrawQueueFrame(benchmark::State& state)
{
    Scene& scene = GetScene();
    // A missing font means the asset pack was not found, so the benchmark reports an error instead
    // of timing empty draws.
    if (!scene.font || !scene.font->IsLoaded())
    {
        state.SkipWithError("the asset pack's font is missing");
        return;
    }
    DisplayManager& display = DisplayManager::GetInstance();
    for (auto _ : state)
    {
        display.BeginFrame();
        display.SetDepthBuffer(true);
        StartFrame2D();
        Queue(scene);
        scene.batch->Draw();
        scene.batch->End();
        Simple2DSystem::EndFrame(true);
        display.SetDepthBuffer(false);
        // glFinish makes the frame's GL work complete inside the timed iteration.
        glFinish();
        display.EndFrame();
        display.SwapBuffers();
    }
    // Each frame counts 800 + 128 + 128 = 1056 items.
    state.SetItemsProcessed(state.iterations() * (kQuads + kVertexArrays + kTexts));
}
BENCHMARK(BM_DrawQueueFrame)->Unit(benchmark::kMillisecond);

void BM_DrawQueueQueue(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
    {
        StartFrame2D();
        Queue(scene);
        // Neither End nor the 2D system's EndFrame is called, so each iteration times only
        // queueing and sorting the batch.
        scene.batch->Draw();
        benchmark::ClobberMemory();
    }
    // Called once after the loop, after the last iteration's draws into the 2D system were never
    // ended.
    Simple2DSystem::StartFrame();
    state.SetItemsProcessed(state.iterations() * (kQuads + kVertexArrays + kTexts));
}
BENCHMARK(BM_DrawQueueQueue)->Unit(benchmark::kMicrosecond);
} // namespace
