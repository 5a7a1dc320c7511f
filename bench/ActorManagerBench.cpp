// The actor manager: one update pass over 800 live actors (300 coins, 300 destructibles,
// 200 scientists), and a walk over the 300 coins among them, with the typed lookup and one
// iterator beside indexed lookups without it in the same iterations. Aim: the iterator walk
// at least 10 times faster (x_indexed at least 10).

#include "Game/Actors/Actor.h"
#include "Game/Actors/ActorManager.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"

#include "bench/Interleaved.h"

#include <benchmark/benchmark.h>

namespace
{

void ActorBenchFill()
{
    if (!Actor::heap)
        Actor::HeapCreate(Actor::HEAP_SIZE);
    ActorManager* manager = ActorManager::Instance();
    manager->Init();
    manager->Clear();
    game_work.frameTime = 1.0f / 60.0f;
    game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
    for (int i = 0; i < 100; ++i)
        for (long type : {6L, 7L, 6L, 12L, 7L, 6L, 7L, 12L})
            if (Actor* actor = manager->Create(type))
            {
                actor->Init(nullptr);
                _Vector2<float> at(static_cast<float>(i), 0.0f);
                actor->SetPosition(at);
            }
}

void BM_UpdatePass(benchmark::State& state)
{
    ActorBenchFill();
    Game& game = *Game::GetInstance();
    for (auto _ : state)
        ActorManager::Instance()->Update(game);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * ActorManager::Instance()->Count());
    ActorManager::Instance()->Clear();
}
BENCHMARK(BM_UpdatePass);

void BM_CoinWalk(benchmark::State& state)
{
    ActorBenchFill();
    ActorManager* manager = ActorManager::Instance();
    float sum = 0.0f;
    auto iterated = [&]() {
        List<Actor*>::Iterator it;
        for (long n = 0; Actor* coin = manager->GetActor(6, n, &it); ++n)
            sum += coin->GetPosition().x;
    };
    auto indexed = [&]() {
        for (long n = 0; Actor* coin = manager->GetActor(6, n, nullptr); ++n)
            sum += coin->GetPosition().x;
    };
    BenchInterleaved::Run(state, 300.0, "coins_per_second", "indexed", iterated, indexed);
    benchmark::DoNotOptimize(sum);
    manager->Clear();
}
BENCHMARK(BM_CoinWalk)->UseManualTime();

} // namespace
