// The game's start-up, headless: wall time from starting the executable to the title task
// (its "task 1 (title) entered" line, load stage 46 in the 13th frame), and the peak
// resident memory of the process over a run of 20 frames. Beside it, alternately in the
// same run, the platform's own cost: this program started again as a bare process that
// opens an EGL surfaceless display, a GLES 1.1 context on a pbuffer of the game's size
// and the OpenAL device, and clears and presents one frame. "ours_ms" is the difference
// of the medians; aim: under 300 ms.

#include <benchmark/benchmark.h>

#include <AL/al.h>
#include <AL/alc.h>
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/GameProcess.h"
#include "bench/Interleaved.h"

namespace
{
const char* const kBareFlag = "--bare-platform";
const char* const kBareReady = "bare platform ready";

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

// The bare process: what any GLES 1.1 game with sound pays before its own code runs.
int BarePlatform()
{
    typedef EGLDisplay (*GetPlatformDisplayExt)(EGLenum, void*, const EGLint*);
    const GetPlatformDisplayExt getDisplay =
        reinterpret_cast<GetPlatformDisplayExt>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getDisplay)
        return 1;
    EGLDisplay display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
        return 1;
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
                                 EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_DEPTH_SIZE, 16,
                                 EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1)
        return 1;
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    const EGLint size[] = {EGL_WIDTH, 1024, EGL_HEIGHT, 600, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, size);
    if (context == EGL_NO_CONTEXT || surface == EGL_NO_SURFACE ||
        !eglMakeCurrent(display, surface, surface, context))
        return 1;
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* audio = device ? alcCreateContext(device, nullptr) : nullptr;
    if (audio)
        alcMakeContextCurrent(audio);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    eglSwapBuffers(display, surface);
    glFinish();
    std::printf("%s\n", kBareReady);
    std::fflush(stdout);
    if (audio)
    {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(audio);
    }
    if (device)
        alcCloseDevice(device);
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(display, surface);
    eglDestroyContext(display, context);
    eglTerminate(display);
    return 0;
}

// Seconds from starting command to the first line holding marker; negative when the
// line never came or the process failed.
double SecondsToLine(const std::string& command, const char* marker)
{
    const auto start = std::chrono::steady_clock::now();
    FILE* out = popen(command.c_str(), "r");
    if (!out)
        return -1.0;
    char line[512];
    double seconds = -1.0;
    while (std::fgets(line, sizeof line, out))
    {
        if (seconds < 0.0 && std::strstr(line, marker))
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return pclose(out) == 0 ? seconds : -1.0;
}

void BM_StartUpToTitle(benchmark::State& state)
{
    const std::string dir = BenchGame::ScratchFolder(state, "skarvel-bench");
    if (dir.empty())
        return;
    const std::string game = "'" + BenchGame::Executable() + "' --headless --frames 20 --dir '" + dir + "/run' 2>/dev/null";
    const std::string bare = "'" + BenchGame::Self() + "' " + kBareFlag + " 2>/dev/null";
    std::vector<double> games, bares;
    for (auto _ : state)
    {
        const double g = SecondsToLine(game, "task 1 (title) entered");
        const double b = SecondsToLine(bare, kBareReady);
        if (g < 0.0 || b < 0.0)
        {
            state.SkipWithError(g < 0.0 ? "the game did not reach the title" : "the bare platform did not start");
            break;
        }
        games.push_back(g);
        bares.push_back(b);
        state.SetIterationTime(g);
    }
    struct rusage usage;
    if (getrusage(RUSAGE_CHILDREN, &usage) == 0)
        state.counters["peak_rss_kb"] = static_cast<double>(usage.ru_maxrss);
    const double g = BenchInterleaved::Median(games), b = BenchInterleaved::Median(bares);
    state.counters["platform_ms"] = b * 1e3;
    state.counters["ours_ms"] = (g - b) * 1e3;
    std::system(("rm -rf '" + dir + "'").c_str());
}
}

BENCHMARK(BM_StartUpToTitle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], kBareFlag) == 0)
        return BarePlatform();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
