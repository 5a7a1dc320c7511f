// Component path look-up and aliased property writes, the two hot paths of the UI tree.
// Aims: a 4-step GetComponent in a 300-component tree under 1 us; a float write that
// reaches two aliases under 100 ns.

#include "Source/UserInterface/Component.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using namespace Ombrel;

Component* UIBenchAdd(Component* parent, const char* id, int n)
{
    Component* c = new Component();
    AsciiString name(id);
    name += n;
    c->SetId(name);
    parent->AttachChild(c, -1);
    return c;
}

void BM_GetComponentFourSteps(benchmark::State& state)
{
    // 5 screens x 6 panels x 9 items plus a child under each of the last items: 300.
    Component root;
    int count = 0;
    for (int s = 0; s < 5; ++s)
    {
        Component* screen = UIBenchAdd(&root, "screen", s);
        ++count;
        for (int p = 0; p < 6; ++p)
        {
            Component* panel = UIBenchAdd(screen, "panel", p);
            ++count;
            for (int i = 0; i < 9; ++i)
            {
                Component* item = UIBenchAdd(panel, "item", i);
                ++count;
                if (i == 8 && count < 300)
                {
                    UIBenchAdd(item, "label", 0);
                    ++count;
                }
            }
        }
    }
    const AsciiString path(".screen4.panel5.item8.label0");
    for (auto _ : state)
        benchmark::DoNotOptimize(root.GetComponent(path));
    state.counters["components"] = count;
}
BENCHMARK(BM_GetComponentFourSteps);

void BM_FloatWriteWithTwoAliases(benchmark::State& state)
{
    Component outer, innerA, innerB;
    UIPropertyMapEntry<float>& source = outer.CreateInternalProperty<float>("alpha", 1.0f);
    innerA.CreateInternalProperty<float>("alpha", 1.0f).SetReference(&outer, &source);
    innerB.CreateInternalProperty<float>("alpha", 1.0f).SetReference(&outer, &source);
    float v = 0;
    for (auto _ : state)
    {
        v += 1.0f;
        source.SetValue(v);
    }
}
BENCHMARK(BM_FloatWriteWithTwoAliases);

} // namespace
