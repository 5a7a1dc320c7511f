// The frames that start a synchronisation with the online service, against its local peer:
// the first (on entering the title) and the last (a run's end, with the results screen's
// save of the progress in the same frame), headless on the fixed-step clock. Of each, the
// longest frame around it by wall time, with its main-thread CPU time, from the game's
// --frame-times. The same session without a service stands beside it: the difference is
// what the synchronisation costs. Measure on two cores, as a player's machine may have:
//     taskset -c 0,1 build/release/bench/bench_SyncFrameBench
// Aim: each synchronising frame under 33 ms of wall time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/GameProcess.h"
#include "bench/Interleaved.h"
#include "tests/Support/CorvixNetPeer.h"

namespace
{
// The title is entered at pass 13 (the first synchronisation); the results at pass 25 (the
// last). Each window holds the frame that starts one and the frames around it.
const char* const kScript = "18 sync wait\n25 results\n34 sync wait\n";
const int kFrames = 40;
const int kFirstFrom = 10, kFirstTo = 17;
const int kLastFrom = 24, kLastTo = 30;
const char* const kKey = "Qa1Ws2Ed3Rf4Tg5Y";
const char* const kVector = "hU6jI7kO8lP9zX0c";

struct FrameTime
{
    double cpu = 0.0, wall = 0.0;
};

// Frame number to its times; empty when the game failed.
std::map<int, FrameTime> Session(const std::string& dir, const std::string& keys)
{
    std::system(("rm -rf '" + dir + "/run/data' '" + dir + "/run/cachesave'").c_str());
    std::system(("mkdir -p '" + dir + "/run/data'").c_str());
    std::ofstream(dir + "/run/data/servicekeys.txt") << keys;
    std::ofstream(dir + "/script.txt") << kScript;
    const std::string timesPath = dir + "/times.txt";
    std::remove(timesPath.c_str());
    const std::string command = "'" + BenchGame::Executable() + "' --headless --fixed-step --start-date " +
                                "2026-03-01T09:30:00 --frames " + std::to_string(kFrames) + " --script '" + dir +
                                "/script.txt' --frame-times '" + timesPath + "' --dir '" + dir +
                                "/run' >/dev/null 2>&1";
    std::map<int, FrameTime> times;
    if (std::system(command.c_str()) != 0)
        return times;
    std::ifstream in(timesPath);
    std::string word, cpuWord, wallWord;
    int frame = 0;
    long long cpu = 0, wall = 0;
    while (in >> word >> frame >> cpuWord >> cpu >> wallWord >> wall)
        times[frame] = FrameTime{cpu / 1000.0, wall / 1000.0};
    return times;
}

FrameTime Longest(const std::map<int, FrameTime>& times, int from, int to)
{
    FrameTime longest;
    for (auto it = times.lower_bound(from); it != times.end() && it->first <= to; ++it)
        if (it->second.wall > longest.wall)
            longest = it->second;
    return longest;
}

void BM_SynchronisingFrames(benchmark::State& state)
{
    CorvixNetPeer peer(kKey, kVector);
    if (!peer.Running())
    {
        state.SkipWithError("the local peer did not start (python3 and python3-cryptography)");
        return;
    }
    const std::string dir = BenchGame::ScratchFolder(state, "skarvel-syncframe");
    if (dir.empty())
        return;
    const std::string service = std::string("CorvixNetNetKey=") + kKey + "\nCorvixNetNetIV=" + kVector +
                                "\nCorvixNetHost.live=" + peer.HttpsHost() + "\nCorvixNetCaFile=" + peer.CaFile() +
                                "\n";
    std::vector<double> firstWall, firstCpu, lastWall, lastCpu, firstAlone, lastAlone;
    for (auto _ : state)
    {
        const std::map<int, FrameTime> synced = Session(dir, service);
        const std::map<int, FrameTime> alone = Session(dir, "");
        if (synced.empty() || alone.empty())
        {
            state.SkipWithError("the game did not run");
            break;
        }
        const FrameTime first = Longest(synced, kFirstFrom, kFirstTo), last = Longest(synced, kLastFrom, kLastTo);
        firstWall.push_back(first.wall);
        firstCpu.push_back(first.cpu);
        lastWall.push_back(last.wall);
        lastCpu.push_back(last.cpu);
        firstAlone.push_back(Longest(alone, kFirstFrom, kFirstTo).wall);
        lastAlone.push_back(Longest(alone, kLastFrom, kLastTo).wall);
        state.SetIterationTime(std::max(first.wall, last.wall) / 1e3);
    }
    state.counters["first_wall_ms"] = BenchInterleaved::Median(firstWall);
    state.counters["first_cpu_ms"] = BenchInterleaved::Median(firstCpu);
    state.counters["last_wall_ms"] = BenchInterleaved::Median(lastWall);
    state.counters["last_cpu_ms"] = BenchInterleaved::Median(lastCpu);
    state.counters["first_wall_no_service_ms"] = BenchInterleaved::Median(firstAlone);
    state.counters["last_wall_no_service_ms"] = BenchInterleaved::Median(lastAlone);
    std::system(("rm -rf '" + dir + "'").c_str());
}
}

BENCHMARK(BM_SynchronisingFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
