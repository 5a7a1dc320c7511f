// Stands in for the tablet platform's EGL helper: an OpenGL ES 1.1 context on an SDL window
// (X11) or, headless, on a pbuffer of Mesa's surfaceless platform; buffer swap with frame
// capture.

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>

#include <dlfcn.h>
#include <link.h>
#include <malloc.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#if defined(__SANITIZE_ADDRESS__)
#define STANDIN_ADDRESS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STANDIN_ADDRESS_CHECKED 1
#endif
#endif
#ifndef STANDIN_ADDRESS_CHECKED
#define STANDIN_ADDRESS_CHECKED 0
#endif
#if STANDIN_ADDRESS_CHECKED
#include <sanitizer/allocator_interface.h>
#endif

#include "PlatformStandIn/PngFile.h"
#include "PlatformStandIn/StandInState.h"
#include "PlatformStandIn/bbutil/bbutil.h"

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif
#ifndef EGL_PLATFORM_X11_KHR
#define EGL_PLATFORM_X11_KHR 0x31D5
#endif

// Mesa's DRI driver keeps two small blocks past eglTerminate; they are none of ours. The
// driver is pinned in memory (below) so the leak checker can name it. A window's run adds
// the session bus client that SDL starts and never frees, and the X errors of a window
// destroyed under the game, which the X connection's library hands out and the driver keeps.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:_dri.so\nleak:libdbus-1.so\nleak:libxcb.so\n";
}

EGLDisplay egl_disp = EGL_NO_DISPLAY;
EGLSurface egl_surf = EGL_NO_SURFACE;

namespace
{
    EGLContext s_context = EGL_NO_CONTEXT;
    SDL_Window* s_window = nullptr;
    // The window's X connection, and the error handler that was in place before ours.
    ::Display* s_xDisplay = nullptr;
    XErrorHandler s_previousXErrorHandler = nullptr;
    XIOErrorHandler s_previousXIOErrorHandler = nullptr;
    // Once the connection is cut, SDL's own teardown of it would crash: it is left as it is.
    bool s_xConnectionCut = false;
    // The 1 x 1 surface of frames that no capture needs, and the surface drawn on now.
    EGLSurface s_scratch = EGL_NO_SURFACE;
    EGLSurface s_drawing = EGL_NO_SURFACE;

    // Whether the frame's pixels can be seen: always, unless only captures are wanted;
    // then a captured frame and the two before it (a frame may build on the one before).
    bool FrameNeedsPixels(int frame)
    {
        const StandIn::State& s = StandIn::GetState();
        if (s_scratch == EGL_NO_SURFACE)
            return true;
        const int ahead = 2;
        auto next = s.captureFrames.lower_bound(frame);
        if (next != s.captureFrames.end() && *next - frame <= ahead)
            return true;
        return s.captureLast && s.exitAfterFrames >= frame && s.exitAfterFrames - frame <= ahead;
    }

    // The software rasteriser stores its state anew in a fresh heap block of over 33 KB at
    // every texture change of a frame and frees them all at the swap. The C library's own
    // limits follow the sizes of the large blocks freed so far, so, by the history of the run,
    // it either kept that memory or handed it back to the system at each swap and took it
    // again page by page (a pause screen's frame cost ten times its drawing). Fixed at what
    // they settle to after a 32 MB block: blocks up to that size come from the heap, and its
    // top is handed back only past twice that.
    const int kHeapMapThreshold = 32 << 20;
    const int kHeapTrimThreshold = 64 << 20;

    // The start-up's textures, files and driver state fill about 50 MB of fresh heap, and
    // every first touch of a small page is a fault (on a virtual machine an exit to the host,
    // over 10 us each). The heap's next stretch is laid out at once and advised to the kernel
    // for huge pages, where it has them; with the block given back, the free top stays under
    // the trim limit and is kept. Only the mapping changes.
    const size_t kHeapStretch = 60u << 20;
    const size_t kHugePage = 2u << 20;
    const int kDefaultTopPad = 128 * 1024;
    void LayOutHugeHeap()
    {
#if STANDIN_ADDRESS_CHECKED
        // The address checker's allocator maps large blocks of its own, apart from the heap:
        // the probe would only map and poison 30 MB and unmap it again.
        return;
#endif
        // Larger than the heap's free top so far and under the map threshold: the heap grows
        // by it plus the pad, in one piece.
        const size_t block = static_cast<size_t>(kHeapMapThreshold) - kHugePage;
        char* const before = static_cast<char*>(sbrk(0));
        mallopt(M_TOP_PAD, static_cast<int>(kHeapStretch - block));
        char* const p = static_cast<char*>(std::malloc(block));
        mallopt(M_TOP_PAD, kDefaultTopPad);
        char* const after = static_cast<char*>(sbrk(0));
        // An allocator that does not take its blocks from the heap (a checker's) is left alone.
        if (p && p + block <= after && after - before >= static_cast<ptrdiff_t>(block))
        {
            const uintptr_t from = (reinterpret_cast<uintptr_t>(p) + kHugePage - 1) & ~(kHugePage - 1);
            const uintptr_t to = reinterpret_cast<uintptr_t>(after) & ~(kHugePage - 1);
            if (to > from)
                madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
        }
        std::free(p);
    }

    // Makes the frame's surface current; the context, its state and its textures stay.
    void DrawFrameOn(int frame)
    {
        EGLSurface wanted = FrameNeedsPixels(frame) ? egl_surf : s_scratch;
        if (wanted != s_drawing && eglMakeCurrent(egl_disp, wanted, wanted, s_context))
            s_drawing = wanted;
    }

    bool HasClientExtension(const char* name)
    {
        const char* list = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!list)
            return false;
        size_t n = std::strlen(name);
        for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name))
            if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0'))
                return true;
        return false;
    }

    EGLDisplay PlatformDisplay(EGLenum platform, void* native)
    {
        typedef EGLDisplay (*GetPlatformDisplayExt)(EGLenum, void*, const EGLint*);
        GetPlatformDisplayExt get =
            reinterpret_cast<GetPlatformDisplayExt>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!get)
            return EGL_NO_DISPLAY;
        return get(platform, native, nullptr);
    }

    int PinDriver(struct dl_phdr_info* info, size_t, void*)
    {
        const char* name = info->dlpi_name;
        if (name && std::strstr(name, "_dri.so"))
            dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
    }

    // An error about the window, or any error once it is gone, means another client destroyed
    // it: the game ends as for a close instead of the process ending on the default handler.
    int OnXError(::Display* display, XErrorEvent* error)
    {
        StandIn::State& s = StandIn::GetState();
        if (s.windowLost || (s.xWindow != 0 && error->resourceid == s.xWindow))
        {
            StandIn::WindowLost("an X error on it");
            return 0;
        }
        return s_previousXErrorHandler ? s_previousXErrorHandler(display, error) : 0;
    }

    // The display's connection cut (the client killed from outside): Xlib then gives up every
    // later call on it instead of ending the process, and the game ends as for a close.
    int OnXConnectionBroken(::Display* display)
    {
        if (display == s_xDisplay)
        {
            s_xConnectionCut = true;
            StandIn::GetState().displayCut = true;
            StandIn::WindowLost("its display connection was cut");
        }
        else if (s_previousXIOErrorHandler)
            return s_previousXIOErrorHandler(display);
        return 0;
    }

    // The display server closed the connection (the client killed from outside) before Xlib
    // noticed: the socket reads its end. Asked before SDL's pump and before each swap, so that
    // neither SDL's calls nor the driver's meet the closed connection: the driver's upload of
    // the picture then loops for half a minute (it splits the image by a request length that a
    // failed connection gives as 0), and SDL's screen saver reset writes through null.
    bool ConnectionClosed(::Display* display)
    {
        pollfd socket{ConnectionNumber(display), POLLRDHUP, 0};
        return poll(&socket, 1, 0) > 0 && (socket.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
    }

    // Where Xlib would end the process after the handler above: it goes on.
    void OnXConnectionLost(::Display*, void*)
    {
    }

    void WatchWindow(::Display* display, ::Window window)
    {
        StandIn::State& s = StandIn::GetState();
        s.xWindow = window;
        s.xDisplay = display;
        s_xDisplay = display;
        s_previousXErrorHandler = XSetErrorHandler(&OnXError);
        s_previousXIOErrorHandler = XSetIOErrorHandler(&OnXConnectionBroken);
        XSetIOErrorExitHandler(display, &OnXConnectionLost, nullptr);
    }

    // Errors of the window's last requests go to our handler before SDL puts its own back; a
    // cut connection keeps ours, as every later call on it fails again.
    void StopWatchingWindow()
    {
        StandIn::State& s = StandIn::GetState();
        if (!s_xDisplay || s_xConnectionCut)
            return;
        XSync(s_xDisplay, False);
        XSetErrorHandler(s_previousXErrorHandler);
        XSetIOErrorHandler(s_previousXIOErrorHandler);
        s_previousXErrorHandler = nullptr;
        s_previousXIOErrorHandler = nullptr;
        s_xDisplay = nullptr;
        s.xWindow = 0;
        s.xDisplay = nullptr;
    }

    bool OpenWindow(void** nativeDisplay, EGLNativeWindowType* nativeWindow)
    {
        StandIn::State& s = StandIn::GetState();
        // The launcher's display check may have started video already.
        if (!s.sdlVideo)
        {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            {
                StandIn::Log("SDL video: %s", SDL_GetError());
                return false;
            }
            s.sdlVideo = true;
        }
        s_window = SDL_CreateWindow("Skarvel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    SCREEN_DEVICE_WIDTH, SCREEN_DEVICE_HEIGHT, SDL_WINDOW_SHOWN);
        if (!s_window)
        {
            StandIn::Log("SDL window: %s", SDL_GetError());
            return false;
        }
        // The frame is drawn at the screen's size: window managers are asked not to resize it.
        SDL_SetWindowMinimumSize(s_window, SCREEN_DEVICE_WIDTH, SCREEN_DEVICE_HEIGHT);
        SDL_SetWindowMaximumSize(s_window, SCREEN_DEVICE_WIDTH, SCREEN_DEVICE_HEIGHT);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(s_window, &info) || info.subsystem != SDL_SYSWM_X11)
        {
            StandIn::Log("the window is not an X11 window");
            return false;
        }
        *nativeDisplay = info.info.x11.display;
        *nativeWindow = static_cast<EGLNativeWindowType>(info.info.x11.window);
        WatchWindow(info.info.x11.display, info.info.x11.window);
        return true;
    }

    void RecordFrameTime(int frame)
    {
        StandIn::State& s = StandIn::GetState();
        if (s.frameTimesPath.empty())
            return;
        auto nanoseconds = [](clockid_t clock) {
            timespec now;
            clock_gettime(clock, &now);
            return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
        };
        const long long ns = nanoseconds(CLOCK_THREAD_CPUTIME_ID);
        const long long wall = nanoseconds(CLOCK_MONOTONIC);
        // The first frame's time runs from the start of the program (its wall time from the
        // option's reading).
        const long long since = s.frameTimesLastNs >= 0 ? s.frameTimesLastNs : 0;
        if (std::FILE* f = std::fopen(s.frameTimesPath.c_str(), "a"))
        {
            std::fprintf(f, "frame %d cpu_us %lld wall_us %lld\n", frame, (ns - since) / 1000,
                         (wall - s.frameTimesLastWallNs) / 1000);
            std::fclose(f);
        }
        // The file's own cost stays out of the next frame.
        s.frameTimesLastNs = nanoseconds(CLOCK_THREAD_CPUTIME_ID);
        s.frameTimesLastWallNs = nanoseconds(CLOCK_MONOTONIC);
    }

    // The resident set from /proc/self/statm (pages), in kB; -1 when unreadable.
    long ResidentKilobytes()
    {
        std::FILE* statm = std::fopen("/proc/self/statm", "r");
        if (!statm)
            return -1;
        long size = 0, resident = -1;
        if (std::fscanf(statm, "%ld %ld", &size, &resident) != 2)
            resident = -1;
        std::fclose(statm);
        return resident < 0 ? -1 : resident * (sysconf(_SC_PAGESIZE) / 1024);
    }

    // The bytes the program's allocations hold, in kB: the address checker's count where it
    // runs (freed blocks waiting in its quarantine are not counted), else the C library's.
    // Unlike the resident size, it does not move with the allocators' hand-back of free
    // memory to the system, which follows wall time.
    long HeapInUseKilobytes()
    {
#if STANDIN_ADDRESS_CHECKED
        return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
        const struct mallinfo2 info = mallinfo2();
        return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
#endif
    }

    void CaptureFrame(int frame)
    {
        StandIn::State& s = StandIn::GetState();
        bool wanted = s.captureFrames.count(frame) != 0 ||
                      (s.captureLast && s.exitAfterFrames > 0 && frame == s.exitAfterFrames);
        if (!wanted || s.captureFolder.empty())
            return;
        // One image for every capture: a fresh 2.4 MB block per frame is fresh pages, each
        // a fault on first touch, which cost a capture run more than its drawing.
        static StandIn::RgbaImage image;
        static std::vector<uint8_t> spare;
        image.width = SCREEN_DEVICE_WIDTH;
        image.height = SCREEN_DEVICE_HEIGHT;
        const size_t row = static_cast<size_t>(image.width) * 4;
        image.pixels.resize(row * image.height);
        spare.resize(row);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
        // GL rows run bottom to top.
        for (int y = 0, z = image.height - 1; y < z; ++y, --z)
        {
            std::memcpy(spare.data(), &image.pixels[y * row], row);
            std::memcpy(&image.pixels[y * row], &image.pixels[z * row], row);
            std::memcpy(&image.pixels[z * row], spare.data(), row);
        }
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%05d.png", frame);
        std::string path = s.captureFolder + name;
        if (StandIn::WritePng(path, image))
            StandIn::Log("captured frame %d to %s", frame, path.c_str());
        else
            StandIn::Log("could not write %s", path.c_str());
    }
}

int bbutil_init_egl(screen_context_t context)
{
    StandIn::State& s = StandIn::GetState();
    if (!context || egl_disp != EGL_NO_DISPLAY)
        return -1;
    mallopt(M_MMAP_THRESHOLD, kHeapMapThreshold);
    mallopt(M_TRIM_THRESHOLD, kHeapTrimThreshold);
    LayOutHugeHeap();

    void* nativeDisplay = nullptr;
    EGLNativeWindowType nativeWindow = 0;
    if (s.headless)
    {
        if (!HasClientExtension("EGL_MESA_platform_surfaceless"))
        {
            StandIn::Log("EGL has no surfaceless platform");
            return -1;
        }
        egl_disp = PlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY);
    }
    else
    {
        if (!OpenWindow(&nativeDisplay, &nativeWindow))
        {
            bbutil_terminate();
            return -1;
        }
        egl_disp = PlatformDisplay(EGL_PLATFORM_X11_KHR, nativeDisplay);
    }
    if (egl_disp == EGL_NO_DISPLAY || !eglInitialize(egl_disp, nullptr, nullptr))
    {
        StandIn::Log("eglInitialize failed (0x%x)", eglGetError());
        egl_disp = EGL_NO_DISPLAY;
        bbutil_terminate();
        return -1;
    }
    dl_iterate_phdr(&PinDriver, nullptr);
    eglBindAPI(EGL_OPENGL_ES_API);

    const EGLint attributes[] = {EGL_SURFACE_TYPE, s.headless ? EGL_PBUFFER_BIT : EGL_WINDOW_BIT,
                                 EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
                                 EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                 EGL_DEPTH_SIZE, 16, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(egl_disp, attributes, &config, 1, &count) || count < 1)
    {
        StandIn::Log("no EGL configuration for OpenGL ES 1.1");
        bbutil_terminate();
        return -1;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    s_context = eglCreateContext(egl_disp, config, EGL_NO_CONTEXT, contextAttributes);
    if (s_context == EGL_NO_CONTEXT)
    {
        StandIn::Log("eglCreateContext failed (0x%x)", eglGetError());
        bbutil_terminate();
        return -1;
    }
    if (s.headless)
    {
        const EGLint size[] = {EGL_WIDTH, SCREEN_DEVICE_WIDTH, EGL_HEIGHT, SCREEN_DEVICE_HEIGHT, EGL_NONE};
        egl_surf = eglCreatePbufferSurface(egl_disp, config, size);
    }
    else
        egl_surf = eglCreateWindowSurface(egl_disp, config, nativeWindow, nullptr);
    if (egl_surf == EGL_NO_SURFACE || !eglMakeCurrent(egl_disp, egl_surf, egl_surf, s_context))
    {
        StandIn::Log("EGL surface failed (0x%x)", eglGetError());
        bbutil_terminate();
        return -1;
    }
    s_drawing = egl_surf;
    eglSwapInterval(egl_disp, 1);
    glViewport(0, 0, SCREEN_DEVICE_WIDTH, SCREEN_DEVICE_HEIGHT);
    if (s.headless && s.drawOnlyCaptures)
    {
        const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        s_scratch = eglCreatePbufferSurface(egl_disp, config, size);
        DrawFrameOn(s.framesPresented + 1);
    }
    return 0;
}

namespace StandIn
{
    bool DisplayConnectionCut()
    {
        if (s_xDisplay && !s_xConnectionCut && ConnectionClosed(s_xDisplay))
        {
            s_xConnectionCut = true;
            GetState().displayCut = true;
            WindowLost("its display connection was cut");
        }
        return s_xConnectionCut;
    }
}

void bbutil_swap(void)
{
    if (egl_disp == EGL_NO_DISPLAY || egl_surf == EGL_NO_SURFACE)
        return;
    StandIn::State& s = StandIn::GetState();
    int frame = s.framesPresented + 1;
    CaptureFrame(frame);
    // Swapping a pbuffer does nothing, not even flush: without this the software
    // rasteriser's queue of unfinished frames, and the memory it holds, grows without end.
    if (s.headless)
        glFinish();
    // A window destroyed under the game takes no more frames; the exit is on its way.
    if (!s.windowLost && !StandIn::DisplayConnectionCut())
        eglSwapBuffers(egl_disp, s_drawing);
    RecordFrameTime(frame);
    s.framesPresented = frame;
    DrawFrameOn(frame + 1);
    if (s.frameObserver)
        s.frameObserver(frame);
    if (s.memoryFrames.count(frame) != 0)
    {
        StandIn::Log("resident %ld kB at frame %d", ResidentKilobytes(), frame);
        StandIn::Log("heap %ld kB in use at frame %d", HeapInUseKilobytes(), frame);
    }
    if (s.exitAfterFrames > 0 && frame >= s.exitAfterFrames && !s.exitQueued)
    {
        s.exitQueued = true;
        StandIn::QueueEvent(StandIn::MakeExitEvent());
    }
}

void bbutil_terminate(void)
{
    if (egl_disp != EGL_NO_DISPLAY)
    {
        eglMakeCurrent(egl_disp, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (egl_surf != EGL_NO_SURFACE)
            eglDestroySurface(egl_disp, egl_surf);
        if (s_scratch != EGL_NO_SURFACE)
            eglDestroySurface(egl_disp, s_scratch);
        if (s_context != EGL_NO_CONTEXT)
            eglDestroyContext(egl_disp, s_context);
        eglTerminate(egl_disp);
        eglReleaseThread();
    }
    egl_disp = EGL_NO_DISPLAY;
    egl_surf = EGL_NO_SURFACE;
    s_scratch = EGL_NO_SURFACE;
    s_drawing = EGL_NO_SURFACE;
    s_context = EGL_NO_CONTEXT;
    if (s_window && !s_xConnectionCut)
        SDL_DestroyWindow(s_window);
    s_window = nullptr;
    const bool cut = s_xConnectionCut;
    StopWatchingWindow();
    StandIn::State& s = StandIn::GetState();
    if (s.sdlVideo && !cut)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    s.sdlVideo = false;
}
