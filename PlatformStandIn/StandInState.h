#pragma once
// The stand-in's process-wide state, shared by its event queue, EGL helper, script and
// controls. Internal to PlatformStandIn.

#include <csignal>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "PlatformStandIn/StandIn.h"
#include "PlatformStandIn/bps/bps.h"
#include "PlatformStandIn/screen/screen.h"

struct _screen_event
{
    int type;
    mtouch_event_t touch;
};

struct bps_event_t
{
    int domain;
    unsigned int code;
    _screen_event screen;
    int windowState;
    bool available;
    // The Scoreloop library's own events: the request they complete.
    int scoreloopRequest;
};

namespace StandIn
{
    enum Domain
    {
        DOMAIN_SCREEN = 1,
        DOMAIN_NAVIGATOR = 2,
        DOMAIN_NETSTATUS = 3,
        DOMAIN_SCORELOOP = 4,
        // The script's kill, taken by the pump in its place among the events; never handed out.
        DOMAIN_KILL = 5,
    };

    // One line of a script: delivered by the event pump of loop pass `frame` (1-based:
    // pass N runs before the N-th presented frame).
    struct ScriptEvent
    {
        int frame;
        bps_event_t event;
        // Non-zero: the process sends itself this signal instead of queuing the event.
        int signal = 0;
        // Not empty: handed to the probe handler instead of queuing the event.
        std::string probe;
    };

    struct State
    {
        bool headless = true;
        bool bpsInitialised = false;
        bool sdlEvents = false;
        bool sdlVideo = false;

        bool screenRequested = false;
        bool navigatorRequested = false;
        bool netstatusRequested = false;

        std::deque<bps_event_t> queue;
        bps_event_t current = {};

        std::vector<ScriptEvent> script;
        size_t scriptNext = 0;
        void (*probeHandler)(const std::string& what) = nullptr;

        int framesPresented = 0;
        int exitAfterFrames = 0;
        bool exitQueued = false;
        bool exitSignalDelivered = false;

        std::set<int> memoryFrames;

        std::set<int> captureFrames;
        bool captureLast = false;
        std::string captureFolder;
        // Headless: frames no capture needs are drawn on a 1 x 1 surface (SetDrawOnlyCaptures).
        bool drawOnlyCaptures = false;

        // Per-frame main-thread CPU and wall-time lines (SetFrameTimes); the thread's CPU
        // clock and the monotonic clock at the last present.
        std::string frameTimesPath;
        void (*frameObserver)(int frame) = nullptr;
        long long frameTimesLastNs = -1;
        long long frameTimesLastWallNs = 0;

        bool networkAvailable = true;
        bool networkQueryFails = false;

        // The Scoreloop client's hook claims every event while set, counting them.
        bool scoreloopClaimsAll = false;
        int scoreloopClaimed = 0;

        bool localePinned = false;
        bool localeFails = false;
        std::string pinnedLanguage;
        std::string pinnedCountry;

        std::string deviceIdPath = "data/deviceidentifier.txt";

        // The desktop keyboard: the launcher's client, the field it named last (null: none)
        // and that field's whole text as typed.
        KeyboardClient* keyboardClient = nullptr;
        const void* keyboardField = nullptr;
        std::string keyboardText;

        int lastWindowState = 0;
        // The window went away under the game (destroyed by another client, or the display's
        // connection cut); the pump then queues the exit once, as a close does.
        bool windowLost = false;
        bool windowLostQueued = false;
        // The display's connection is cut: Xlib hands out no request buffer on it any more, and
        // some of its calls that SDL makes (the screen saver's reset) then write through null.
        bool displayCut = false;
        // The X window under the EGL surface (0: none), and its display's connection.
        unsigned long xWindow = 0;
        void* xDisplay = nullptr;
        // SDL finger ids holding contacts 0 to 3; mouse button 1 is contact 0 too.
        long long fingers[4] = {-1, -1, -1, -1};
        bool mouseDown = false;
    };

    State& GetState();

    // The last exit signal caught (0: none); set by the signal handler, read by the pump.
    extern volatile std::sig_atomic_t g_exitSignal;

    // Queues an event of a domain the app asked for; others are dropped, as on the device.
    void QueueEvent(const bps_event_t& event);
    bps_event_t MakeTouchEvent(int type, int contactId, int x, int y);
    bps_event_t MakeWindowStateEvent(int state);
    bps_event_t MakeExitEvent();
    bps_event_t MakeNetworkEvent(bool available);

    // Turns a caught exit signal into the navigator's exit event, once.
    void ReleaseExitSignal();
    // Moves script events whose pass has come into the queue.
    void ReleaseScriptEvents();
    // Moves the Scoreloop library's completions whose pass has come into the queue, once a
    // pass: completions queued while the pass drains wait for the next.
    void ReleaseScoreloopCompletions();
    void ResetScoreloop();
    // Turns waiting SDL events into platform events (windowed runs only).
    void PumpSdlEvents();
    // Notes that the window is gone (logged once); the next pump ends the game.
    void WindowLost(const char* how);
    // True once the window's display connection is cut; notices a connection that the display
    // server closed before Xlib has (and then notes the window lost).
    bool DisplayConnectionCut();
    // Follows the keyboard client's field, turning SDL text input on or off; true while a
    // field is being edited.
    bool FollowKeyboardField();

    void Log(const char* format, ...);
}
