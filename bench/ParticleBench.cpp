// One frame of the particle system with the pool full: 1023 live particles over 8 templates
// of the kinds the game uses (points, directional, radius and rectangle spawns, local and
// global, spin, oscillation, friction, landing), on the asset pack's particle images on a
// real headless GLES 1.1 context. A frame is the manager update, the drawing pass that
// ages, moves and colours every particle and writes the vertices of the 499 it can draw,
// and the queueing of one vertex batch per template. Aim: under 0.5 ms.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/Display/DisplayManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "bench/BenchAssetPack.h"

namespace
{
// Also fixes the draw layers checked, 8 to 15, one for each template's useDepth.
const int kTemplates = 8;

// Eight templates living far longer than the run, and one emitter bursting 128 of each.
std::string BenchParticleFile()
{
    // Each row gives a texture name and that template's spawn XML; spark and smoke each appear
    // twice, so the eight templates share five images.
    const char* const kinds[kTemplates][2] = {
        {"spark", "<type>Direction</type><gravity>0 -240</gravity><friction start='0.98 0.98' end='0.94 0.94'/>"},
        {"smoke", "<type>Radius</type><radius>6</radius><gravity>0 30</gravity><spin startMin='-0.5' startMax='0.5'/>"},
        {"ring", "<system>Local</system><gravity>0 0</gravity>"},
        {"star", "<gravity>0 -180</gravity><spin startMin='1' startMax='2'/><cycleX startMin='2' startMax='3'/>"},
        {"streak", "<type>Direction</type><gravity>0 0</gravity>"},
        {"shard", "<type>Rectangle</type><areaSize>12 12</areaSize><gravity>0 -420</gravity>"
                  "<ground min='-122' max='-114' scale='1 0.5'/><spin startMin='-2' startMax='2'/>"},
        {"spark", "<type>VortexDirectional</type><gravity>0 0</gravity><cycleY startMin='1' startMax='4'/>"},
        {"smoke", "<gravity>0 60</gravity><angle min='0' max='360'/>"},
    };
    std::string text = "<particle_file><body>";
    std::string sets;
    for (int i = 0; i < kTemplates; ++i)
    {
        const std::string name = "t" + std::to_string(i);
        // useDepth 8 + i gives template i its own layer, which BM_ParticleFrame counts.
        text += "<particleTemplate name='" + name + "' useDepth='" + std::to_string(8 + i) + "'><texture name='" +
                kinds[i][0] + "'/><life>60000</life>" + kinds[i][1] +
                "<color startMin='31 20 8 31' startMax='31 31 20 31' midMin='20 20 31 20' midMax='24 24 31 24' "
                "endMin='8 8 8 0' endMax='12 12 12 0'/><size startMin='2' startMax='6' endMin='8' endMax='12'/>"
                "<SourceBlend>SourceAlpha</SourceBlend><DestinationBlend>One</DestinationBlend></particleTemplate>";
        // A burst of 128 per template with no rate, 1024 requests in all; the benchmark requires
        // 1023 of them to be live.
        sets += "<particleSet name='" + name + "'><time start='0' stop='0'/><particleNumber init='128' perSec='0'/>"
                "<velocity min='-120 -120' max='120 120'/><adoptLevelVel percentage='0.5' friction='0.95 1'/>"
                "</particleSet>";
    }
    text += "<emitter name='bench'><life>0</life>" + sets + "</emitter></body></particle_file>";
    return text;
}

bool BenchSetUp()
{
    // 0 means not tried yet, -1 means tried and failed or still running, and 1 means ready. The
    // flag is set before the work, so a failed set-up is not retried.
    static int s_ready = 0;
    if (s_ready)
        return s_ready > 0;
    s_ready = -1;
    // Set to the core count only when the environment does not already give it.
    if (!std::getenv("LP_NUM_THREADS"))
        setenv("LP_NUM_THREADS", std::to_string(std::thread::hardware_concurrency()).c_str(), 1);
    Game::GetInstance();
    // The process id keeps runs at the same time from sharing a folder.
    const std::string scratch = (std::filesystem::temp_directory_path() /
                                 ("ombrel_particle_bench_" + std::to_string(getpid())))
                                    .string();
    std::filesystem::create_directories(scratch + "/bench/particles");
    std::ofstream(scratch + "/bench/particles/bench.xml") << BenchParticleFile();
    std::error_code error;
    // A failed link is not fatal here; the missing images are then reported below.
    std::filesystem::create_symlink(AssetPackParent() + "/app/native/assets/", scratch + "/pack", error);
    Ombrel::DisplayManager::GetInstance().Init(nullptr, "bench", false);
    // The file layer's roots are relative to the working folder.
    if (chdir(scratch.c_str()) != 0)
        return false;
    // Registered after the chdir, because the file systems' roots are relative to the working
    // folder.
    FileManager& files = FileManager::GetInstance();
    Ombrel::FileSystem_Direct* base = new Ombrel::FileSystem_Direct();
    base->Initialise("pack/", true);
    files.AddSystem(base, StringHash("base"), 3);
    Ombrel::FileSystem_Direct* bench = new Ombrel::FileSystem_Direct();
    bench->Initialise("bench/", true);
    files.AddSystem(bench, StringHash("bench"), 2);

    game_work.fastHardware = 1;
    game_work.frameTime = 1.0f / 60.0f;
    game_work.pLevel = new Level();
    game_work.pBatch = new Batch();
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    // The path is relative to the bench/ root registered above.
    if (!particles->LoadFile("particles", "particles/bench.xml", nullptr))
        return false;
    for (int i = 0; i < kTemplates; ++i)
        if (!particles->GetParticleTemplate(i)->m_texture)
            std::fprintf(stderr, "particle image %d is missing from the asset pack\n", i);
    particles->AddEmitter(StringHash("bench"), nullptr, nullptr);
    // A warm-up frame, so the burst is live before BM_ParticleFrame counts the pool.
    game_work.pBatch->Begin();
    particles->Update(*Game::GetInstance(), false);
    particles->Draw(false);
    particles->End();
    // remove_all deletes the pack link itself, not the folder it points to.
    std::filesystem::remove_all(scratch);
    s_ready = 1;
    return true;
}

void BM_ParticleFrame(benchmark::State& state)
{
    if (!BenchSetUp())
    {
        state.SkipWithError("the particle file did not load");
        return;
    }
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    Game& game = *Game::GetInstance();
    int live = 0;
    // Sums the live particles over the templates' layers, 8 to 15.
    for (int layer = 8; layer < 8 + kTemplates; ++layer)
        live += particles->GetDrawCount(layer);
    if (live != 1023)
    {
        state.SkipWithError("the pool is not full");
        return;
    }
    for (auto _ : state)
    {
        game_work.pBatch->Begin();
        particles->Update(game, false);
        particles->Draw(false);
        particles->End();
        benchmark::ClobberMemory();
    }
    // Items are the live particles processed each frame.
    state.SetItemsProcessed(state.iterations() * live);
}
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMicrosecond);
} // namespace
