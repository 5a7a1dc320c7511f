// The frames that start a synchronisation with the online service, against its local peer,
// headless on the fixed-step clock: the wall time and main-thread CPU time of each from the
// game's --frame-times. Three a session: after entering the title (the first), when the
// network comes back at the title (a frame with nothing else to do), and after a run's
// results (the last). The title's and the results' synchronisations start at the beginning
// of the frame after the one that entered the task (found by the trace); that entering frame
// is reported too, as it holds them in a build that starts them at once, and the results'
// also holds the progress save. The same frames of the same session without a service stand
// beside them: the difference is what the synchronisation costs. On a busy machine the
// drawing of a screen's first frames varies by tens of milliseconds; the network's frame is
// the clean measure. Measure on two cores, as a player's machine may have:
//     taskset -c 0,1 build/release/bench/bench_SyncFrameBench
// (SKARVEL_EXE names another build of the game to measure.)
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
// The title is entered at pass 13; the network comes back at pass 22; the results at 30.
const char* const kScript = "18 sync wait\n20 network off\n22 network on\n26 sync wait\n30 results\n"
                            "40 sync wait\n";
const int kFrames = 45;
const int kNetworkFrame = 22;
const char* const kKey = "Qa1Ws2Ed3Rf4Tg5Y";
const char* const kVector = "hU6jI7kO8lP9zX0c";

struct FrameTime
{
    double cpu = 0.0, wall = 0.0;
};

struct Session
{
    std::map<int, FrameTime> times;
    // The frames that entered the title and the results.
    int title = 0, results = 0;
};

// Empty times when the game failed.
Session Play(const std::string& dir, const std::string& keys)
{
    std::system(("rm -rf '" + dir + "/run/data' '" + dir + "/run/cachesave'").c_str());
    std::system(("mkdir -p '" + dir + "/run/data'").c_str());
    std::ofstream(dir + "/run/data/servicekeys.txt") << keys;
    std::ofstream(dir + "/script.txt") << kScript;
    const std::string timesPath = dir + "/times.txt", tracePath = dir + "/trace.txt";
    std::remove(timesPath.c_str());
    const std::string command = "'" + BenchGame::Executable() + "' --headless --fixed-step --start-date " +
                                "2026-03-01T09:30:00 --frames " + std::to_string(kFrames) + " --script '" + dir +
                                "/script.txt' --frame-times '" + timesPath + "' --trace '" + tracePath + "' --dir '" +
                                dir + "/run' >/dev/null 2>&1";
    Session session;
    if (std::system(command.c_str()) != 0)
        return session;
    std::ifstream in(timesPath);
    std::string word, cpuWord, wallWord;
    int frame = 0;
    long long cpu = 0, wall = 0;
    while (in >> word >> frame >> cpuWord >> cpu >> wallWord >> wall)
        session.times[frame] = FrameTime{cpu / 1000.0, wall / 1000.0};
    // Each trace line starts "frame <n> task <t>".
    std::ifstream trace(tracePath);
    for (std::string line; std::getline(trace, line);)
    {
        int task = -1;
        if (std::sscanf(line.c_str(), "frame %d task %d", &frame, &task) != 2)
            continue;
        if (task == 1 && session.title == 0)
            session.title = frame;
        if (task == 5 && session.results == 0)
            session.results = frame;
    }
    return session;
}

FrameTime At(const Session& session, int frame)
{
    auto it = session.times.find(frame);
    return it == session.times.end() ? FrameTime() : it->second;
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
    std::map<std::string, std::vector<double>> counters;
    for (auto _ : state)
    {
        const Session synced = Play(dir, service);
        const Session alone = Play(dir, "");
        if (synced.times.empty() || alone.times.empty() || synced.title == 0 || synced.results == 0 ||
            alone.title == 0 || alone.results == 0)
        {
            state.SkipWithError("the game did not run");
            break;
        }
        const struct
        {
            const char* name;
            int synced, alone;
        } frames[] = {{"title", synced.title + 1, alone.title + 1},
                      {"network", kNetworkFrame, kNetworkFrame},
                      {"results", synced.results + 1, alone.results + 1},
                      {"title_entry", synced.title, alone.title},
                      {"results_entry", synced.results, alone.results}};
        double longest = 0.0;
        for (const auto& frame : frames)
        {
            const FrameTime time = At(synced, frame.synced);
            counters[std::string(frame.name) + "_wall_ms"].push_back(time.wall);
            counters[std::string(frame.name) + "_cpu_ms"].push_back(time.cpu);
            counters[std::string(frame.name) + "_wall_no_service_ms"].push_back(At(alone, frame.alone).wall);
            longest = std::max(longest, time.wall);
        }
        state.SetIterationTime(longest / 1e3);
    }
    for (const auto& counter : counters)
        state.counters[counter.first] = BenchInterleaved::Median(counter.second);
    std::system(("rm -rf '" + dir + "'").c_str());
}
}

BENCHMARK(BM_SynchronisingFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
