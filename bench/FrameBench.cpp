// Main-thread CPU of a title frame, a run frame and a paused run's frame, headless: the game
// runs with --frame-times, waits at the title, then a tap starts a run, which the window
// leaving the screen pauses; the median of a stretch of settled frames of each is reported.
// Aim: under 2 ms each. llvmpipe's rasteriser threads
// are not the main thread, but their number changes the main thread's share of the work:
// LP_NUM_THREADS is passed on as given (unset: llvmpipe's own choice).

#include <benchmark/benchmark.h>


#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/GameProcess.h"
#include "bench/Interleaved.h"

namespace
{
// Title from frame 13; the tap at 60 is taken once the title's logo is in (about frame
// 120), the player runs from about 175; the window leaves the screen at 250 and comes back
// at 255 to the pause screen.
const int kTitleFirst = 30, kTitleLast = 59;
const int kRunFirst = 185, kRunLast = 249;
const int kPausedFirst = 262, kPausedLast = 300;

struct Times
{
    std::vector<double> title, run, paused;
};

// One headless session; false when the game failed.
bool RunOnce(const std::string& dir, Times& times)
{
    std::ofstream(dir + "/script.txt") << "60 touch down 0 512 300\n61 touch up 0 512 300\n"
                                          "250 window thumbnail\n255 window fullscreen\n";
    // A session that ends mid-run saves the run, and the next would start in it, paused,
    // instead of at the title: each starts from no saved progress (the magnifier's cache,
    // made once, stays).
    std::system(("rm -rf '" + dir + "/run/data' '" + dir + "/run/cachesave'").c_str());
    const std::string timesPath = dir + "/times.txt";
    std::remove(timesPath.c_str());
    const std::string command = "'" + BenchGame::Executable() + "' --headless --frames " + std::to_string(kPausedLast) +
                                " --script '" + dir + "/script.txt' --frame-times '" + timesPath + "' --dir '" +
                                dir + "/run' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return false;
    std::ifstream in(timesPath);
    std::string word, cpu, wallWord;
    int frame = 0;
    long long micros = 0, wall = 0;
    while (in >> word >> frame >> cpu >> micros >> wallWord >> wall)
    {
        if (frame >= kTitleFirst && frame <= kTitleLast)
            times.title.push_back(micros / 1000.0);
        else if (frame >= kRunFirst && frame <= kRunLast)
            times.run.push_back(micros / 1000.0);
        else if (frame >= kPausedFirst && frame <= kPausedLast)
            times.paused.push_back(micros / 1000.0);
    }
    return !times.title.empty() && !times.run.empty() && !times.paused.empty();
}

void BM_FrameMainThreadCpu(benchmark::State& state)
{
    const std::string dir = BenchGame::ScratchFolder(state, "skarvel-frames");
    if (dir.empty())
        return;
    Times all;
    for (auto _ : state)
    {
        Times once;
        if (!RunOnce(dir, once))
        {
            state.SkipWithError("the game did not run");
            break;
        }
        all.title.insert(all.title.end(), once.title.begin(), once.title.end());
        all.run.insert(all.run.end(), once.run.begin(), once.run.end());
        all.paused.insert(all.paused.end(), once.paused.begin(), once.paused.end());
        state.SetIterationTime(BenchInterleaved::Median(once.title) / 1e3);
    }
    state.counters["title_ms"] = BenchInterleaved::Median(all.title);
    state.counters["run_ms"] = BenchInterleaved::Median(all.run);
    state.counters["paused_ms"] = BenchInterleaved::Median(all.paused);
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.SetLabel(std::string("LP_NUM_THREADS=") + (threads ? threads : "unset"));
    std::system(("rm -rf '" + dir + "'").c_str());
}
}

BENCHMARK(BM_FrameMainThreadCpu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
