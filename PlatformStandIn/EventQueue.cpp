// Stands in for the tablet platform's event queue and its services (navigator, screen events,
// network status) over SDL events and the stand-in's script.

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "PlatformStandIn/StandIn.h"
#include "PlatformStandIn/StandInState.h"
#include "PlatformStandIn/bps/navigator.h"
#include "PlatformStandIn/bps/netstatus.h"
#include "PlatformStandIn/screen/screen.h"

namespace StandIn
{
    State& GetState()
    {
        static State s_state;
        return s_state;
    }

    // Each message goes to stderr on its own line, prefixed with "standin: ", so it can be told
    // apart from the game's own output.
    void Log(const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        std::fputs("standin: ", stderr);
        std::vfprintf(stderr, format, args);
        std::fputc('\n', stderr);
        va_end(args);
    }

    // Events whose domain the app has not asked for are dropped. For example, a network event
    // before netstatus_request_events is lost, which is why that call announces the current state
    // itself. Kill events bypass this filter and are pushed straight onto the queue.
    void QueueEvent(const bps_event_t& event)
    {
        State& s = GetState();
        bool wanted = (event.domain == DOMAIN_SCREEN && s.screenRequested) ||
                      (event.domain == DOMAIN_NAVIGATOR && s.navigatorRequested) ||
                      (event.domain == DOMAIN_NETSTATUS && s.netstatusRequested);
        if (wanted)
            s.queue.push_back(event);
    }

    // The type is stored twice: screen.type is what screen_get_event_property_iv reports, and
    // touch.event_type is what screen_get_mtouch_event hands back. Non-window-state events carry
    // BPS_FAILURE as their window state.
    bps_event_t MakeTouchEvent(int type, int contactId, int x, int y)
    {
        bps_event_t e = {};
        e.domain = DOMAIN_SCREEN;
        e.code = 0;
        e.screen.type = type;
        e.screen.touch.event_type = type;
        e.screen.touch.contact_id = contactId;
        e.screen.touch.x = x;
        e.screen.touch.y = y;
        e.windowState = BPS_FAILURE;
        return e;
    }

    bps_event_t MakeWindowStateEvent(int state)
    {
        bps_event_t e = {};
        e.domain = DOMAIN_NAVIGATOR;
        e.code = NAVIGATOR_WINDOW_STATE;
        e.windowState = state;
        return e;
    }

    bps_event_t MakeExitEvent()
    {
        bps_event_t e = {};
        e.domain = DOMAIN_NAVIGATOR;
        e.code = NAVIGATOR_EXIT;
        e.windowState = BPS_FAILURE;
        return e;
    }

    bps_event_t MakeNetworkEvent(bool available)
    {
        bps_event_t e = {};
        e.domain = DOMAIN_NETSTATUS;
        e.code = NETSTATUS_INFO;
        e.available = available;
        e.windowState = BPS_FAILURE;
        return e;
    }

    // Holds the number of the last caught signal, with 0 meaning none. Only the handler writes it,
    // and a sig_atomic_t keeps that write whole.
    volatile std::sig_atomic_t g_exitSignal = 0;

    static void OnExitSignal(int signal)
    {
        g_exitSignal = signal;
    }

    // The handler only records the signal number. The exit event is queued later by
    // ReleaseExitSignal from inside bps_get_event, outside signal context.
    void CatchExitSignals()
    {
        struct sigaction action = {};
        action.sa_handler = &OnExitSignal;
        sigemptyset(&action.sa_mask);
        // A second signal takes the default action: a game stuck on its way out still ends.
        action.sa_flags = SA_RESETHAND;
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
    }

    void ReleaseExitSignal()
    {
        State& s = GetState();
        // Held until the app listens to the navigator, so an early signal is not lost.
        if (g_exitSignal == 0 || s.exitSignalDelivered || !s.navigatorRequested)
            return;
        // g_exitSignal stays set after delivery, so this flag is what limits a caught signal to
        // one exit event per run.
        s.exitSignalDelivered = true;
        Log("signal %d: exit requested (pass %d)", static_cast<int>(g_exitSignal), s.framesPresented + 1);
        QueueEvent(MakeExitEvent());
    }

    // Releases, in script order, every entry due by the coming pass. For example, with
    // framesPresented at 4 the pass is 5, so entries for frames 3 and 5 go out and a frame-6 entry
    // waits. An entry acts as a signal, a probe or an event, checked in that order.
    void ReleaseScriptEvents()
    {
        State& s = GetState();
        int pass = s.framesPresented + 1;
        while (s.scriptNext < s.script.size() && s.script[s.scriptNext].frame <= pass)
        {
            if (int signal = s.script[s.scriptNext].signal)
            {
                ++s.scriptNext;
                // SIGKILL is not sent here. A kill entry is queued, and bps_get_event ends the
                // process when it reaches it, so events queued ahead of it are still handed out.
                // Any other signal goes through kill() and, for caught ones, takes the exit-signal
                // path.
                if (signal == SIGKILL)
                {
                    bps_event_t e = {};
                    e.domain = DOMAIN_KILL;
                    s.queue.push_back(e);
                }
                else
                    kill(getpid(), signal);
                continue;
            }
            if (!s.script[s.scriptNext].probe.empty())
            {
                const std::string probe = s.script[s.scriptNext].probe;
                ++s.scriptNext;
                if (s.probeHandler)
                    s.probeHandler(probe);
                continue;
            }
            const bps_event_t& e = s.script[s.scriptNext].event;
            // The stored availability changes even if QueueEvent drops the event for want of a
            // listener, so netstatus_get_availability always agrees with the latest scripted
            // state.
            if (e.domain == DOMAIN_NETSTATUS)
                s.networkAvailable = e.available;
            QueueEvent(e);
            ++s.scriptNext;
        }
    }

    // Only a change of state is queued. For example, SHOWN followed by FOCUS_GAINED gives a single
    // fullscreen event.
    static void WindowState(int state)
    {
        State& s = GetState();
        if (state == s.lastWindowState)
            return;
        s.lastWindowState = state;
        QueueEvent(MakeWindowStateEvent(state));
    }

    // Window pixels to device pixels. The window is kept at the 1024 x 600 screen; where a
    // window manager makes it another size anyway, the frame keeps its size at the window's
    // bottom-left corner (GL's origin), so a touch is taken where the frame shows it.
    static void ToDevice(SDL_Window* window, int wx, int wy, int& dx, int& dy)
    {
        // Worked case: a window 1024 x 700 gives an offset of 100, so a click at wy 150 becomes dy
        // 50 and one at wy 50 clamps to 0. Both axes are clamped into the device screen.
        int w = SCREEN_DEVICE_WIDTH, h = SCREEN_DEVICE_HEIGHT;
        if (window)
            SDL_GetWindowSize(window, &w, &h);
        dx = std::min(std::max(wx, 0), SCREEN_DEVICE_WIDTH - 1);
        dy = std::min(std::max(wy - (h - SCREEN_DEVICE_HEIGHT), 0), SCREEN_DEVICE_HEIGHT - 1);
    }

    // Maps an SDL finger to one of four contact slots, where -1 marks a free slot. A known finger
    // keeps its slot even when allocate is false. Slot 0 is the mouse's contact, so it is skipped
    // while the mouse is down. A fifth finger gets -1 and is ignored.
    static int FingerContact(long long fingerId, bool allocate)
    {
        State& s = GetState();
        for (int i = 0; i < 4; ++i)
            if (s.fingers[i] == fingerId)
                return i;
        if (!allocate)
            return -1;
        for (int i = 0; i < 4; ++i)
            if (s.fingers[i] == -1 && !(i == 0 && s.mouseDown))
            {
                s.fingers[i] = fingerId;
                return i;
            }
        return -1;
    }

    // Only records the loss and logs it once. The exit is queued by QueueWindowLostExit at the end
    // of a pump.
    void WindowLost(const char* how)
    {
        State& s = GetState();
        if (s.windowLost)
            return;
        s.windowLost = true;
        Log("the window is gone (%s); the game ends as for a close", how);
    }

    // windowLostQueued limits the window-lost path to one exit event, however many pumps follow.
    static void QueueWindowLostExit()
    {
        State& s = GetState();
        if (s.windowLost && !s.windowLostQueued)
        {
            s.windowLostQueued = true;
            QueueEvent(MakeExitEvent());
        }
    }

    // Closing the window brings both its close and the application's quit: one exit.
    static void QueueExitOnce()
    {
        State& s = GetState();
        if (s.exitQueued)
            return;
        // exitQueued covers only close and quit. The signal path and the window-lost path keep
        // their own flags, so each of them can still queue an exit.
        s.exitQueued = true;
        QueueEvent(MakeExitEvent());
    }

    // Turns pending SDL events into queued platform events. Headless runs, or runs where SDL's
    // event subsystem did not start, leave sdlEvents false and get their events only from the
    // script and signals.
    void PumpSdlEvents()
    {
        State& s = GetState();
        if (!s.sdlEvents)
            return;
        // A connection cut since the last pump is found here, before SDL's pump meets it (its
        // screen saver reset writes through the null request Xlib then hands out); the
        // requests the last frame left in Xlib's buffer are sent first, so that a write to a
        // closed connection is reported here too, where Xlib only reports it.
        if (s.xDisplay && !DisplayConnectionCut())
            XFlush(static_cast<Display*>(s.xDisplay));
        if (s.displayCut)
        {
            // Nothing more is asked of SDL's video: only the exit is left to queue.
            QueueWindowLostExit();
            return;
        }
        // Text input is switched on or off to match the keyboard client's field before polling, so
        // text events arrive only while a field is open.
        FollowKeyboardField();
        // The window's own X events: its destruction by another client has no SDL event.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        SDL_Event ev;
        // Every poll pumps the display again: stop as soon as its connection is cut.
        while (!s.displayCut && SDL_PollEvent(&ev))
        {
            switch (ev.type)
            {
            case SDL_SYSWMEVENT:
                if (ev.syswm.msg && ev.syswm.msg->subsystem == SDL_SYSWM_X11 &&
                    ev.syswm.msg->msg.x11.event.type == DestroyNotify &&
                    ev.syswm.msg->msg.x11.event.xdestroywindow.window == s.xWindow)
                    WindowLost("destroyed");
                break;
            case SDL_TEXTINPUT:
                KeyboardTyped(ev.text.text);
                break;
            case SDL_KEYDOWN:
                // Escape is the device's back key: the same as a script's "back" line.
                if ((ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK) && !ev.key.repeat)
                {
                    Log("back key (pass %d)", s.framesPresented + 1);
                    if (s.probeHandler)
                        s.probeHandler("back");
                }
                else if (ev.key.keysym.sym == SDLK_BACKSPACE)
                    KeyboardBackspace();
                else if (ev.key.keysym.sym == SDLK_RETURN || ev.key.keysym.sym == SDLK_KP_ENTER)
                    KeyboardReturn();
                break;
            case SDL_QUIT:
                QueueExitOnce();
                break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event)
                {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // The frame does not scale: the window goes back to the screen's size.
                    if (!s.displayCut && (ev.window.data1 != SCREEN_DEVICE_WIDTH || ev.window.data2 != SCREEN_DEVICE_HEIGHT))
                        if (SDL_Window* window = SDL_GetWindowFromID(ev.window.windowID))
                            SDL_SetWindowSize(window, SCREEN_DEVICE_WIDTH, SCREEN_DEVICE_HEIGHT);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    QueueExitOnce();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    WindowState(NAVIGATOR_WINDOW_INVISIBLE);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (s.lastWindowState == NAVIGATOR_WINDOW_FULLSCREEN)
                        WindowState(NAVIGATOR_WINDOW_THUMBNAIL);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    WindowState(NAVIGATOR_WINDOW_FULLSCREEN);
                    break;
                default:
                    break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION:
            {
                // Mouse events that SDL builds from touches are skipped: the finger events already
                // report those touches.
                if ((ev.type == SDL_MOUSEMOTION ? ev.motion.which : ev.button.which) == SDL_TOUCH_MOUSEID)
                    break;
                SDL_Window* window = SDL_GetWindowFromID(ev.type == SDL_MOUSEMOTION ? ev.motion.windowID
                                                                                    : ev.button.windowID);
                int x, y;
                if (ev.type == SDL_MOUSEMOTION)
                {
                    // Motion with the button up is hover, which a touch screen cannot report.
                    if (!s.mouseDown)
                        break;
                    ToDevice(window, ev.motion.x, ev.motion.y, x, y);
                    QueueEvent(MakeTouchEvent(SCREEN_EVENT_MTOUCH_MOVE, 0, x, y));
                    break;
                }
                if (ev.button.button != SDL_BUTTON_LEFT)
                    break;
                ToDevice(window, ev.button.x, ev.button.y, x, y);
                // The mouse is contact 0. A press counts only while no finger holds that slot, and
                // a release only follows a press that counted, so touch and release always pair.
                if (ev.type == SDL_MOUSEBUTTONDOWN && !s.mouseDown && s.fingers[0] == -1)
                {
                    s.mouseDown = true;
                    QueueEvent(MakeTouchEvent(SCREEN_EVENT_MTOUCH_TOUCH, 0, x, y));
                }
                else if (ev.type == SDL_MOUSEBUTTONUP && s.mouseDown)
                {
                    s.mouseDown = false;
                    QueueEvent(MakeTouchEvent(SCREEN_EVENT_MTOUCH_RELEASE, 0, x, y));
                }
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
            {
                bool down = ev.type == SDL_FINGERDOWN;
                int contact = FingerContact(static_cast<long long>(ev.tfinger.fingerId), down);
                if (contact < 0)
                    break;
                // SDL gives finger positions from 0 to 1. They are clamped and scaled, so for
                // example 0.5, 0.5 becomes 512, 300 on the 1024 x 600 screen.
                float fx = ev.tfinger.x < 0.0f ? 0.0f : (ev.tfinger.x > 1.0f ? 1.0f : ev.tfinger.x);
                float fy = ev.tfinger.y < 0.0f ? 0.0f : (ev.tfinger.y > 1.0f ? 1.0f : ev.tfinger.y);
                int x = static_cast<int>(fx * SCREEN_DEVICE_WIDTH);
                int y = static_cast<int>(fy * SCREEN_DEVICE_HEIGHT);
                int type = down ? SCREEN_EVENT_MTOUCH_TOUCH
                                : (ev.type == SDL_FINGERUP ? SCREEN_EVENT_MTOUCH_RELEASE : SCREEN_EVENT_MTOUCH_MOVE);
                QueueEvent(MakeTouchEvent(type, contact, x, y));
                // The slot is freed only after the release is queued, so the release still carries
                // this finger's contact id.
                if (ev.type == SDL_FINGERUP)
                    s.fingers[contact] = -1;
                break;
            }
            default:
                break;
            }
        }
        // A loss found while polling queues its exit here, after the other events from this pump.
        QueueWindowLostExit();
    }
}

using namespace StandIn;

// Repeat calls do nothing until bps_shutdown. The touch-mouse hint is set only after the event
// subsystem has started.
int bps_initialize(void)
{
    State& s = GetState();
    if (!s.bpsInitialised)
    {
        s.bpsInitialised = true;
        QuietAudioBackends();
        if (!s.headless && SDL_InitSubSystem(SDL_INIT_EVENTS) == 0)
        {
            // Touches arrive as finger events; SDL must not copy them as mouse events.
            SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
            s.sdlEvents = true;
        }
    }
    return BPS_SUCCESS;
}

void bps_shutdown(void)
{
    State& s = GetState();
    if (s.sdlEvents)
    {
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        s.sdlEvents = false;
    }
    s.bpsInitialised = false;
}

// Only a zero timeout, a non-blocking poll, is accepted. Sources are drawn only when the queue is
// empty, in a fixed order: SDL, script, exit signal, completions. Success with a null event means
// nothing is pending. The pointer handed out refers to s.current, which the next call overwrites.
int bps_get_event(bps_event_t** event, int timeout_ms)
{
    if (!event || timeout_ms != 0)
        return BPS_FAILURE;
    State& s = GetState();
    *event = nullptr;
    if (s.queue.empty())
    {
        PumpSdlEvents();
        ReleaseScriptEvents();
        ReleaseExitSignal();
        ReleaseScoreloopCompletions();
    }
    if (s.queue.empty())
        return BPS_SUCCESS;
    s.current = s.queue.front();
    s.queue.pop_front();
    // Output is flushed first because SIGKILL ends the process without flushing stdio buffers.
    if (s.current.domain == DOMAIN_KILL)
    {
        Log("killed (pass %d)", s.framesPresented + 1);
        std::fflush(nullptr);
        kill(getpid(), SIGKILL);
    }
    if (s.current.domain == DOMAIN_NAVIGATOR)
    {
        if (s.current.code == NAVIGATOR_EXIT)
            Log("navigator exit (pass %d)", s.framesPresented + 1);
        else
            Log("navigator window state %d (pass %d)", s.current.windowState, s.framesPresented + 1);
    }
    else if (s.current.domain == DOMAIN_NETSTATUS)
        Log("network %s (pass %d)", s.current.available ? "available" : "unavailable", s.framesPresented + 1);
    *event = &s.current;
    return BPS_SUCCESS;
}

// A null event gives BPS_FAILURE rather than a domain.
int bps_event_get_domain(bps_event_t* event)
{
    return event ? event->domain : BPS_FAILURE;
}

// A null event gives code 0.
unsigned int bps_event_get_code(bps_event_t* event)
{
    return event ? event->code : 0u;
}

void bps_free(void* ptr)
{
    std::free(ptr);
}

// The flags argument is ignored. Navigator events produced before this call were dropped by
// QueueEvent.
int navigator_request_events(int)
{
    GetState().navigatorRequested = true;
    return BPS_SUCCESS;
}

int navigator_get_domain(void)
{
    return DOMAIN_NAVIGATOR;
}

// Any event other than a navigator window-state change gives BPS_FAILURE.
int navigator_event_get_window_state(bps_event_t* event)
{
    if (!event || event->domain != DOMAIN_NAVIGATOR || event->code != NAVIGATOR_WINDOW_STATE)
        return BPS_FAILURE;
    return event->windowState;
}

int netstatus_request_events(int)
{
    State& s = GetState();
    // Only the first request announces the state, so repeat requests add no duplicate event.
    if (!s.netstatusRequested)
    {
        s.netstatusRequested = true;
        // The service announces the current state to a new listener.
        QueueEvent(MakeNetworkEvent(s.networkAvailable));
    }
    return BPS_SUCCESS;
}

int netstatus_get_domain(void)
{
    return DOMAIN_NETSTATUS;
}

bool netstatus_event_get_availability(bps_event_t* event)
{
    return event && event->domain == DOMAIN_NETSTATUS && event->available;
}

int netstatus_get_availability(bool* is_available)
{
    const State& s = GetState();
    if (!is_available || s.networkQueryFails)
        return BPS_FAILURE;
    *is_available = s.networkAvailable;
    return BPS_SUCCESS;
}

// A context holds only the flags it was created with.
struct _screen_context
{
    int flags;
};

// Live contexts: destroying one twice, or a stale handle, fails instead of freeing twice.
static std::set<screen_context_t>& LiveContexts()
{
    static std::set<screen_context_t> s_live;
    return s_live;
}

// Screen calls use 0 and -1, unlike the BPS_ codes of the calls above.
int screen_create_context(screen_context_t* context, int flags)
{
    if (!context)
        return -1;
    *context = new _screen_context{flags};
    LiveContexts().insert(*context);
    return 0;
}

// Erasing first means a handle that is unknown, or already destroyed, is refused before any
// delete.
int screen_destroy_context(screen_context_t context)
{
    if (LiveContexts().erase(context) == 0)
        return -1;
    delete context;
    return 0;
}

// A handle not from screen_create_context, or one already destroyed, fails. Screen events are
// wanted from then on.
int screen_request_events(screen_context_t context)
{
    if (LiveContexts().count(context) == 0)
        return BPS_FAILURE;
    GetState().screenRequested = true;
    return BPS_SUCCESS;
}

int screen_get_domain(void)
{
    return DOMAIN_SCREEN;
}

// The result points into the bps event, so it lasts only until the next bps_get_event replaces
// s.current.
screen_event_t screen_event_get_event(bps_event_t* event)
{
    if (!event || event->domain != DOMAIN_SCREEN)
        return nullptr;
    return &event->screen;
}

// SCREEN_PROPERTY_TYPE is the only property supported; every other property gives -1.
int screen_get_event_property_iv(screen_event_t event, int property, int* value)
{
    if (!event || !value || property != SCREEN_PROPERTY_TYPE)
        return -1;
    *value = event->type;
    return 0;
}

// The third argument is ignored. Only touch, move and release events carry touch data; any other
// type gives -1.
int screen_get_mtouch_event(screen_event_t event, mtouch_event_t* touch, int)
{
    if (!event || !touch)
        return -1;
    if (event->type != SCREEN_EVENT_MTOUCH_TOUCH && event->type != SCREEN_EVENT_MTOUCH_MOVE &&
        event->type != SCREEN_EVENT_MTOUCH_RELEASE)
        return -1;
    *touch = event->touch;
    return 0;
}
