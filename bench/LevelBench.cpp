// One frame of the level with both pools full: 150 scenery strips of the asset pack's rooms
// on and just off screen and 32 background layers (flat and wobbling), the generator's
// cover test, the layers' scroll and draw and the ground drawn through the 20 shared
// buckets, on a real headless GLES 1.1 context. Aim: under 0.2 ms. Beside it the ground
// alone two ways: merged into the buckets, and queued as one Batch::Add per strip.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Screens/TitleMenu.h"
#include "bench/BenchAssetPack.h"

namespace
{
bool LevelBenchSetUp()
{
    static int s_ready = 0;
    if (s_ready)
        return s_ready > 0;
    s_ready = -1;
    Game::GetInstance();
    OpenDisplayAndAssetPack();

    game_work.fastHardware = 1;
    game_work.dualCore = 1;
    game_work.frameTime = 1.0f / 60.0f;
    game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
    Settings::DISTANCE_DIVISOR = 10.0f;
    Settings::CURRENT_LEVEL_VELOCITY = 300.0f;
    game_work.pBatch = new Batch();
    // The title holds the level still, so the strips stay where they are laid.
    game_work.pTitleMenu = new TitleMenu();
    game_work.pTitleMenu->Enter(*Game::GetInstance());
    LevelChunk::HeapCreate();
    LevelBG::HeapCreate();
    Level* level = new Level();
    game_work.pLevel = level;
    level->LoadContent();
    if (!LevelGeneration::IsLoaded())
        return false;
    LevelGeneration::Reset();
    level->GenerationCursor() = _Vector2<float>(128.0f, 0.0f);
    level->SetOffset(_Vector2<float>(128.0f, 0.0f));
    level->GenerateLevelChunks(*Game::GetInstance());

    // Fill both pools from the rooms' ordinary chunks and backgrounds; the last strip lies
    // right of the screen, so the generator has nothing to lay.
    int n = 0;
    // The layers begin left of the screen, so each covers all of it.
    const _Vector2<float> cursor = level->GenerationCursor();
    level->GenerationCursor() = _Vector2<float>(-1000.0f, 0.0f);
    for (roomInfo& room : LevelGeneration::chunks)
    {
        for (u32 b = 0; b < room.backgroundCount; ++b)
            level->SetBackground(b, &room.backgrounds[b], room.nameHash);
    }
    while (level->BackgroundCount() < Level::BACKGROUND_NODES)
    {
        roomInfo& room = LevelGeneration::chunks.front();
        level->SetBackground(0, &room.backgrounds[0], room.nameHash);
    }
    level->GenerationCursor() = cursor;
    for (;;)
    {
        roomInfo& room = LevelGeneration::chunks.front();
        const int chunk = 2 + n % 3;
        LevelChunk* strip = level->CreateChunk(room.nameHash, chunk, 0, 3);
        if (!strip)
            break;
        _Vector2<float> at(-128.0f - 240.0f + static_cast<float>(n % 30) * 16.0f, -112.0f);
        strip->SetPosition(at);
        strip->SetScale(256.0f);
        level->AddChunk(strip);
        ++n;
    }
    // The layers take one image a frame.
    for (int i = 0; i < 120; ++i)
    {
        game_work.pBatch->Begin();
        level->Update(*Game::GetInstance());
        level->Draw(*Game::GetInstance());
    }
    int quads = 0;
    for (int layer = 0; layer < Batch::NUM_LAYERS; ++layer)
        quads += game_work.pBatch->Quads(layer).Size();
    std::printf("level: %d strips, %d layers, %d quads and %d vertex arrays queued a frame\n", level->ChunkCount(),
                level->BackgroundCount(), quads, game_work.pBatch->VertexArrays(3).Size());
    s_ready = 1;
    return true;
}

bool LevelBenchReady(benchmark::State& state)
{
    if (LevelBenchSetUp())
        return true;
    state.SkipWithError("the level generation file did not load");
    return false;
}

void BM_LevelFrame(benchmark::State& state)
{
    if (!LevelBenchReady(state))
        return;
    Game& game = *Game::GetInstance();
    for (auto _ : state)
    {
        game_work.pBatch->Begin();
        game_work.pLevel->Update(game);
        game_work.pLevel->Draw(game);
        benchmark::ClobberMemory();
    }
    state.counters["strips"] = game_work.pLevel->ChunkCount();
    state.counters["layers"] = game_work.pLevel->BackgroundCount();
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

void BM_GroundThroughBuckets(benchmark::State& state)
{
    if (!LevelBenchReady(state))
        return;
    Game& game = *Game::GetInstance();
    for (auto _ : state)
    {
        game_work.pBatch->Begin();
        game_work.pLevel->DrawGround(game);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * game_work.pLevel->ChunkCount());
}
BENCHMARK(BM_GroundThroughBuckets)->Unit(benchmark::kMicrosecond);

// The same strips, each its own quad on the ground layer.
void BM_GroundOneAddPerStrip(benchmark::State& state)
{
    if (!LevelBenchReady(state))
        return;
    Level* level = game_work.pLevel;
    for (auto _ : state)
    {
        game_work.pBatch->Begin();
        const _Vector2<float> offset = level->GetOffset();
        for (List<LevelChunk*>::Iterator it = level->Chunks().Begin(); it.Okay(); ++it)
        {
            LevelChunk* c = *it;
            if (!c->IsOnScreen() || !c->GetTexture())
                continue;
            Ombrel::Texture2DPtr texture = c->GetTexture();
            game_work.pBatch->Add(3, texture, c->GetPos() + offset, Colour::White, c->GetWidth(),
                                  static_cast<float>(texture->GetHeight()), c->GetU0(), c->GetU1(), 0.0f, 1.0f, 0.0f,
                                  nullptr, false, Ombrel::Simple2DSystem::ALPHA_TYPE_NORMAL);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * level->ChunkCount());
}
BENCHMARK(BM_GroundOneAddPerStrip)->Unit(benchmark::kMicrosecond);
} // namespace
