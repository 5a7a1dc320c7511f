// The long frames of the menus and a run: main-thread CPU of the frames where a screen first
// shows (the title's column, the dashboard, a run's start, the mission board after the death),
// of the worst frame of a run and of the worst frame after the loading screen, with the share
// of frames over 16.7 ms, headless on the pinned clock; and the board's worst frame in wall
// time, which also counts the waits on the disk (a save's fsyncs) that CPU time leaves out. Two sessions an
// iteration: the title's column and the dashboard opened and closed; a run started from the
// title and flown in bursts until its end. Arg 0 keeps the working directory's caches
// (decoded sounds, magnified textures) from the first iteration on, as after a first start;
// arg 1 empties the directory before each session, as on a first start. The frame numbers
// below are those of the fixed-step clock and move only with the game's own pacing.
// LP_NUM_THREADS is passed on as given: with 1 or more, llvmpipe rasterises beside the main
// thread, as with a window on a desktop.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/GameProcess.h"
#include "bench/Interleaved.h"

namespace
{
// Menus: the title from frame 13; the tab tapped at 100 opens the column, its dashboard button
// at 130 opens the dashboard (its welcome page slides in until about 160), the cross at 260.
const char* const kMenuScript = "100 touch down 0 1005 28\n101 touch up 0 1005 28\n"
                                "130 touch down 0 791 559\n131 touch up 0 791 559\n"
                                "260 tap .CXBack.AnimationContainer.cross\n";
const int kMenuFrames = 300;
const int kTitleFirst = 20, kTitleLast = 99;
const int kColumnFirst = 100, kColumnLast = 129;
const int kDashboardFirst = 130, kDashboardLast = 170;

// Run: the tap at 60 is taken once the title's logo is in; the run starts at about frame 121
// and ends at the character's death near 870; the player flies in bursts of 25 frames. The
// mission board follows at about frame 880, then the results screen, which saves the progress.
const int kRunFrames = 1000;
const int kRunStartFirst = 115, kRunStartLast = 140;
const int kRunFirst = 141, kRunLast = 870;
const int kBoardFirst = 871, kBoardLast = 1000;
// The loading screen's last update.
const int kLoadLast = 19;

std::string RunScript()
{
    std::ostringstream s;
    s << "60 touch down 0 512 300\n61 touch up 0 512 300\n";
    for (int at = 300; at < kRunLast; at += 60)
        s << at << " touch down 0 500 300\n" << at + 25 << " touch up 0 500 300\n";
    return s.str();
}

// Frame number to main-thread CPU in ms (and to wall time in walls); empty when the game failed.
std::map<int, double> Session(const std::string& dir, const std::string& script, int frames, bool cold,
                              std::map<int, double>* walls = nullptr)
{
    std::ofstream(dir + "/script.txt") << script;
    // No saved progress: each session starts at the title, not in a saved run.
    std::system(("rm -rf '" + dir + "/run/data' '" + dir + "/run/cachesave'").c_str());
    if (cold)
        std::system(("rm -rf '" + dir + "/run'").c_str());
    const std::string timesPath = dir + "/times.txt";
    std::remove(timesPath.c_str());
    const std::string command = "'" + BenchGame::Executable() + "' --headless --fixed-step --start-date " +
                                "2026-03-01T09:30:00 --frames " + std::to_string(frames) + " --script '" + dir +
                                "/script.txt' --frame-times '" + timesPath + "' --dir '" + dir +
                                "/run' >/dev/null 2>&1";
    std::map<int, double> times;
    if (std::system(command.c_str()) != 0)
        return times;
    std::ifstream in(timesPath);
    std::string word, cpu, wallWord;
    int frame = 0;
    long long micros = 0, wall = 0;
    while (in >> word >> frame >> cpu >> micros >> wallWord >> wall)
    {
        times[frame] = micros / 1000.0;
        if (walls)
            (*walls)[frame] = wall / 1000.0;
    }
    return times;
}

double Longest(const std::map<int, double>& times, int first, int last)
{
    double longest = 0.0;
    for (auto it = times.lower_bound(first); it != times.end() && it->first <= last; ++it)
        longest = std::max(longest, it->second);
    return longest;
}

// Adds the frames of [first, last] and those over 16.7 ms to the two counts.
void CountLong(const std::map<int, double>& times, int first, int last, int& frames, int& over)
{
    for (auto it = times.lower_bound(first); it != times.end() && it->first <= last; ++it)
    {
        ++frames;
        if (it->second > 1000.0 / 60.0)
            ++over;
    }
}

void BM_FrameHitches(benchmark::State& state)
{
    const bool cold = state.range(0) != 0;
    const std::string dir = BenchGame::ScratchFolder(state, "skarvel-hitches");
    if (dir.empty())
        return;
    std::vector<double> column, dashboard, runStart, runWorst, board, boardWall, afterLoad;
    int frames = 0, over = 0;
    const std::string runScript = RunScript();
    for (auto _ : state)
    {
        const std::map<int, double> menu = Session(dir, kMenuScript, kMenuFrames, cold);
        std::map<int, double> runWalls;
        const std::map<int, double> run = Session(dir, runScript, kRunFrames, cold, &runWalls);
        if (menu.empty() || run.empty())
        {
            state.SkipWithError("the game did not run");
            break;
        }
        column.push_back(Longest(menu, kColumnFirst, kColumnLast));
        dashboard.push_back(Longest(menu, kDashboardFirst, kDashboardLast));
        runStart.push_back(Longest(run, kRunStartFirst, kRunStartLast));
        runWorst.push_back(Longest(run, kRunFirst, kRunLast));
        board.push_back(Longest(run, kBoardFirst, kBoardLast));
        boardWall.push_back(Longest(runWalls, kBoardFirst, kBoardLast));
        afterLoad.push_back(std::max(Longest(menu, kLoadLast + 1, kMenuFrames), Longest(run, kLoadLast + 1, kRunFrames)));
        CountLong(menu, kTitleFirst, kTitleLast, frames, over);
        CountLong(menu, kDashboardLast + 1, kMenuFrames, frames, over);
        CountLong(run, kRunFirst, kRunLast, frames, over);
        state.SetIterationTime(dashboard.back() / 1e3);
    }
    state.counters["column_ms"] = BenchInterleaved::Median(column);
    state.counters["dashboard_ms"] = BenchInterleaved::Median(dashboard);
    state.counters["run_start_ms"] = BenchInterleaved::Median(runStart);
    state.counters["run_worst_ms"] = BenchInterleaved::Median(runWorst);
    state.counters["board_ms"] = BenchInterleaved::Median(board);
    state.counters["board_wall_ms"] = BenchInterleaved::Median(boardWall);
    state.counters["after_load_ms"] = BenchInterleaved::Median(afterLoad);
    state.counters["over_16ms_pct"] = frames ? 100.0 * over / frames : 0.0;
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.SetLabel(std::string(cold ? "first start, " : "caches kept, ") + "LP_NUM_THREADS=" +
                   (threads ? threads : "unset"));
    std::system(("rm -rf '" + dir + "'").c_str());
}
}

BENCHMARK(BM_FrameHitches)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
