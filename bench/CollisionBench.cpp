// Collide calls per second for each pair of shape kinds, over a mix of hits and misses.

#include "Source/Collision/ColAABB.h"
#include "Source/Collision/ColLine.h"
#include "Source/Collision/ColSATBox.h"
#include "Source/Collision/ColSphere.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

const int kShapes = 64;

enum Kind
{
    SPHERE,
    AABB,
    LINE,
    SATBOX
};

// Shapes of one kind scattered around the origin, about half of them within reach of a
// unit-sized shape there.
std::vector<std::unique_ptr<Col>> MakeShapes(Kind kind, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> pos(-3.0f, 3.0f);
    std::uniform_real_distribution<float> size(0.3f, 1.5f);
    std::uniform_real_distribution<float> angle(0.0f, 360.0f);
    std::vector<std::unique_ptr<Col>> shapes;
    for (int i = 0; i < kShapes; ++i)
    {
        const Vector3 c(pos(rng), pos(rng), 0.0f);
        switch (kind)
        {
        case SPHERE:
            shapes.emplace_back(new ColSphere(c, size(rng)));
            break;
        case AABB:
            shapes.emplace_back(new ColAABB(c, Vector3(size(rng), size(rng), 1.0f)));
            break;
        case LINE:
            shapes.emplace_back(new ColLine(c, Vector3(pos(rng), pos(rng), 0.0f)));
            break;
        case SATBOX:
            shapes.emplace_back(new ColSATBox(c, Vector3(size(rng), size(rng), 1.0f),
                                              Vector3(0.0f, 0.0f, angle(rng))));
            break;
        }
    }
    return shapes;
}

void BM_Collide(benchmark::State& state, Kind first, Kind second)
{
    std::vector<std::unique_ptr<Col>> a = MakeShapes(first, 1);
    std::vector<std::unique_ptr<Col>> b = MakeShapes(second, 2);
    Vector3 proj;
    size_t hits = 0;
    unsigned i = 0;
    for (auto _ : state)
    {
        Col* x = a[i % kShapes].get();
        Col* y = b[(i * 7 + 3) % kShapes].get();
        hits += x->Collide(y, &proj);
        benchmark::DoNotOptimize(proj);
        ++i;
    }
    state.SetItemsProcessed((int64_t)state.iterations());
    state.counters["hit_share"] = state.iterations() ? (double)hits / (double)state.iterations() : 0.0;
}

// Every pair that has a test, from each side; two segments have none.
const int kRegistered = [] {
    static const char* const names[] = {"Sphere", "AABB", "Line", "SATBox"};
    for (int first = SPHERE; first <= SATBOX; ++first)
        for (int second = SPHERE; second <= SATBOX; ++second)
            if (!(first == LINE && second == LINE))
                benchmark::RegisterBenchmark(
                    (std::string("Collide/") + names[first] + "/" + names[second]).c_str(),
                    BM_Collide, (Kind)first, (Kind)second);
    return 0;
}();

} // namespace
