#pragma once
// For the benchmarks that run the built game as a process: where the executable is (beside
// the benchmarks' build folder, ../Game/Skarvel, unless SKARVEL_EXE names it) and a
// scratch folder for its working directory.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace BenchGame
{

inline std::string Self()
{
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return "";
    self[n] = '\0';
    return self;
}

inline std::string Executable()
{
    if (const char* named = std::getenv("SKARVEL_EXE"))
        return named;
    std::string dir = Self();
    dir = dir.substr(0, dir.rfind('/'));
    return dir + "/../Game/Skarvel";
}

// A new folder under /tmp; empty, with the benchmark skipped, when none can be made.
inline std::string ScratchFolder(benchmark::State& state, const std::string& prefix)
{
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (!mkdtemp(&pattern[0]))
    {
        state.SkipWithError("no temporary folder");
        return "";
    }
    return pattern;
}

} // namespace BenchGame
