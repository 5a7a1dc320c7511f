#pragma once
// Ours beside a reference doing the same job, timed alternately in the same iterations so
// that both see the same machine state. Reports our time per iteration, both rates, and
// the ratio of the medians (above 1: ours is faster).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace BenchInterleaved
{

inline double Median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

template <typename F>
double Seconds(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// units: what one call handles (bytes, pixels, names); unitName labels the rates.
template <typename Ours, typename Theirs>
void Run(benchmark::State& state, double units, const char* unitName, const std::string& theirName, Ours ours,
         Theirs theirs)
{
    std::vector<double> oursTimes, theirTimes;
    for (auto _ : state)
    {
        const double o = Seconds(ours);
        const double t = Seconds(theirs);
        oursTimes.push_back(o);
        theirTimes.push_back(t);
        state.SetIterationTime(o);
    }
    const double o = Median(oursTimes), t = Median(theirTimes);
    if (o <= 0.0 || t <= 0.0)
        return;
    state.counters[std::string(unitName)] = units / o;
    state.counters[theirName + "_" + unitName] = units / t;
    state.counters["x_" + theirName] = t / o;
}

} // namespace BenchInterleaved
