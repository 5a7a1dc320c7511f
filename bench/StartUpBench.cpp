// The game's start-up, headless: wall time from starting the executable to the title task
// (its "task 1 (title) entered" line, load stage 46 in the 13th frame), and the peak
// resident memory of the process over a run of 20 frames. The executable is found beside
// the benchmarks' build folder (../Game/Skarvel) unless SKARVEL_EXE names it.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
std::string Executable()
{
    if (const char* named = std::getenv("SKARVEL_EXE"))
        return named;
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return "Skarvel";
    self[n] = '\0';
    std::string dir(self);
    dir = dir.substr(0, dir.rfind('/'));
    return dir + "/../Game/Skarvel";
}

void BM_StartUpToTitle(benchmark::State& state)
{
    char pattern[] = "/tmp/skarvel-bench-XXXXXX";
    if (!mkdtemp(pattern))
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string dir = pattern;
    const std::string command = "'" + Executable() + "' --headless --frames 20 --dir '" + dir + "/run' 2>/dev/null";
    long peakKb = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        FILE* out = popen(command.c_str(), "r");
        if (!out)
        {
            state.SkipWithError("cannot start the game");
            break;
        }
        char line[512];
        bool title = false;
        double seconds = 0.0;
        while (std::fgets(line, sizeof line, out))
        {
            if (!title && std::strstr(line, "task 1 (title) entered"))
            {
                title = true;
                seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
        }
        int status = pclose(out);
        if (!title || status != 0)
        {
            state.SkipWithError("the game did not reach the title");
            break;
        }
        state.SetIterationTime(seconds);
        struct rusage usage;
        if (getrusage(RUSAGE_CHILDREN, &usage) == 0 && usage.ru_maxrss > peakKb)
            peakKb = usage.ru_maxrss;
    }
    state.counters["peak_rss_kb"] = static_cast<double>(peakKb);
    std::system(("rm -rf '" + dir + "'").c_str());
}
}

BENCHMARK(BM_StartUpToTitle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
