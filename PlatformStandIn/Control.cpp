// The stand-in's controls for the launcher and the tests.

#include <SDL2/SDL.h>

#include <cstdlib>
#include <sstream>

#include <algorithm>

#include "PlatformStandIn/StandIn.h"
#include "PlatformStandIn/StandInState.h"

namespace StandIn
{
    void SetHeadless(bool headless) { GetState().headless = headless; }
    bool IsHeadless() { return GetState().headless; }

    // Returns true at once when video is already up. Otherwise it starts SDL video and keeps it
    // running only if the driver in use is x11; OpenWindow then finds sdlVideo set and skips its
    // own start-up. Any other driver, or a failed start, fills the reason and leaves sdlVideo
    // false.
    bool DisplayAvailable(std::string* reason)
    {
        State& s = GetState();
        if (s.sdlVideo)
            return true;
        // Our EGL window surface needs X11; prefer it unless the user chose a driver.
        if (!std::getenv("SDL_VIDEODRIVER"))
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            if (reason)
                *reason = SDL_GetError();
            return false;
        }
        const char* driver = SDL_GetCurrentVideoDriver();
        bool ok = driver && std::string(driver) == "x11";
        if (!ok)
        {
            if (reason)
                *reason = std::string("video driver '") + (driver ? driver : "none") + "' cannot show an EGL window";
            // The subsystem started just above is taken back down, so a failed check leaves no
            // video running for bbutil_terminate to find.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        // Kept for the window; bbutil_terminate takes it down.
        s.sdlVideo = true;
        return true;
    }

    // Zero or a negative count is stored as 0, which bbutil_swap reads as no frame limit, since it
    // only queues the exit when exitAfterFrames is above 0.
    void SetExitAfterFrames(int frames) { GetState().exitAfterFrames = frames > 0 ? frames : 0; }

    // A set, so a frame listed twice is reported once and the order of the list does not matter.
    void SetMemoryReport(const std::vector<int>& frames)
    {
        GetState().memoryFrames = std::set<int>(frames.begin(), frames.end());
    }

    // Accepts a comma list of frames from 1 to 100000000: "10,20" gives {10, 20}, while "10,,20"
    // fails on the empty item and "10x" fails on the trailing text. On any failure the stored
    // frames are left as they were.
    bool ParseMemoryReport(const std::string& text)
    {
        std::vector<int> frames;
        std::istringstream list(text);
        std::string item;
        while (std::getline(list, item, ','))
        {
            char* end = nullptr;
            long frame = std::strtol(item.c_str(), &end, 10);
            if (item.empty() || *end != '\0' || frame < 1 || frame > 100000000)
                return false;
            frames.push_back(static_cast<int>(frame));
        }
        if (frames.empty())
            return false;
        SetMemoryReport(frames);
        return true;
    }

    // The folder is a prefix: CaptureFrame appends "/frame_%05d.png" to it, so frame 7 in "shots"
    // goes to "shots/frame_00007.png".
    void SetCapture(const std::vector<int>& frames, bool last, const std::string& folder)
    {
        State& s = GetState();
        s.captureFrames = std::set<int>(frames.begin(), frames.end());
        s.captureLast = last;
        s.captureFolder = folder;
    }

    bool CaptureWantsLast() { return GetState().captureLast; }

    void SetDrawOnlyCaptures(bool on) { GetState().drawOnlyCaptures = on; }

    void SetProbeHandler(void (*handler)(const std::string& what)) { GetState().probeHandler = handler; }

    // The touch goes to the queue now, while its release is scheduled in the script two frames on,
    // so one call makes a whole tap.
    void TapAt(int x, int y)
    {
        // The first contact, as a single finger.
        const int contact = 0;
        State& s = GetState();
        QueueEvent(MakeTouchEvent(SCREEN_EVENT_MTOUCH_TOUCH, contact, x, y));
        ScriptEvent up = {};
        // With 10 frames presented, the release is due at frame 12.
        up.frame = s.framesPresented + 2;
        up.event = MakeTouchEvent(SCREEN_EVENT_MTOUCH_RELEASE, contact, x, y);
        // After the events already due then, among those not yet delivered.
        auto at = std::upper_bound(s.script.begin() + static_cast<long>(s.scriptNext), s.script.end(), up,
                                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
        s.script.insert(at, up);
    }

    // Setting the last CPU time to -1 makes RecordFrameTime count the first frame's CPU time from
    // 0. Its wall time runs from the moment this call is made.
    void SetFrameTimes(const std::string& path)
    {
        State& s = GetState();
        s.frameTimesPath = path;
        s.frameTimesLastNs = -1;
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        s.frameTimesLastWallNs = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    }

    void SetFrameObserver(void (*observer)(int frame)) { GetState().frameObserver = observer; }

    // Takes "frames:folder", where the frames are numbers, ranges and "last": "1-3,last:shots"
    // gives frames 1, 2 and 3, captures the last frame and writes to "shots". A missing colon, an
    // empty list or an empty folder fails, and a list of only "last" is accepted.
    bool ParseCapture(const std::string& text)
    {
        size_t colon = text.find(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
            return false;
        std::vector<int> frames;
        bool last = false;
        // Frame numbers stay below the memory report's bound, a range spans at most 100000
        // frames and a list at most a million, so that no text can wrap a number or ask
        // for unbounded memory.
        long total = 0;
        std::istringstream list(text.substr(0, colon));
        std::string item;
        while (std::getline(list, item, ','))
        {
            if (item == "last")
            {
                last = true;
                continue;
            }
            size_t dash = item.find('-');
            char* end = nullptr;
            long from = std::strtol(item.c_str(), &end, 10);
            long to = from;
            if (dash != std::string::npos)
            {
                // The first number must end exactly at the dash, so "1x-3" fails, and so does
                // "-3", whose parse takes in the dash itself.
                if (end != item.c_str() + dash)
                    return false;
                to = std::strtol(item.c_str() + dash + 1, &end, 10);
            }
            if (item.empty() || *end != '\0' || from < 1 || to < from || to > 100000000 || to - from > 100000)
                return false;
            // The total adds up every item, so repeated or overlapping ranges count against the
            // million each time they appear.
            total += to - from + 1;
            if (total > 1000000)
                return false;
            for (long f = from; f <= to; ++f)
                frames.push_back(static_cast<int>(f));
        }
        SetCapture(frames, last, text.substr(colon + 1));
        return true;
    }

    // A network event is queued only when availability changes; setting the current value again
    // queues nothing.
    void SetNetworkAvailable(bool available)
    {
        State& s = GetState();
        if (s.networkAvailable == available)
            return;
        s.networkAvailable = available;
        QueueEvent(MakeNetworkEvent(available));
    }

    bool IsNetworkAvailable() { return GetState().networkAvailable; }

    void SetNetworkQueryFails(bool fails) { GetState().networkQueryFails = fails; }

    void PinLocale(const std::string& language, const std::string& country)
    {
        State& s = GetState();
        s.localePinned = true;
        s.pinnedLanguage = language;
        s.pinnedCountry = country;
    }

    void SetLocaleFails(bool fails) { GetState().localeFails = fails; }

    void ClearLocale()
    {
        State& s = GetState();
        s.localePinned = false;
        s.localeFails = false;
    }

    void SetDeviceIdPath(const std::string& path) { GetState().deviceIdPath = path; }

    void PushTouch(int screenEventType, int contactId, int x, int y)
    {
        QueueEvent(MakeTouchEvent(screenEventType, contactId, x, y));
    }

    void PushWindowState(int navigatorWindowState) { QueueEvent(MakeWindowStateEvent(navigatorWindowState)); }

    void PushExit() { QueueEvent(MakeExitEvent()); }

    int FramesPresented() { return GetState().framesPresented; }

    // Puts the scripted input, frame counters, captures, network, locale and keyboard state back
    // to their defaults between runs. The headless flag, the device id path, the pinned locale
    // strings and SDL video are left as they are.
    void Reset()
    {
        State& s = GetState();
        s.queue.clear();
        s.script.clear();
        s.scriptNext = 0;
        s.probeHandler = nullptr;
        s.framesPresented = 0;
        s.exitAfterFrames = 0;
        s.exitQueued = false;
        s.exitSignalDelivered = false;
        g_exitSignal = 0;
        s.memoryFrames.clear();
        s.captureFrames.clear();
        s.captureLast = false;
        s.captureFolder.clear();
        s.drawOnlyCaptures = false;
        s.frameTimesPath.clear();
        s.frameTimesLastNs = -1;
        s.frameObserver = nullptr;
        s.networkAvailable = true;
        s.networkQueryFails = false;
        s.localePinned = false;
        s.localeFails = false;
        s.lastWindowState = 0;
        s.scoreloopClaimsAll = false;
        s.scoreloopClaimed = 0;
        ResetScoreloop();
        s.keyboardClient = nullptr;
        s.keyboardField = nullptr;
        s.keyboardText.clear();
    }
}
