#pragma once
// Controls of the desktop stand-in for the tablet platform. The launcher and the tests
// use them; the engine and the game never do.

#include <string>
#include <vector>

namespace StandIn
{
    // Headless (the default): no window, a pbuffer on Mesa's surfaceless EGL platform.
    // Windowed: an SDL window on X11.
    void SetHeadless(bool headless);

    // Silences the remarks of the sound backends OpenAL Soft tries (ALSA without a card).
    void QuietAudioBackends();
    bool IsHeadless();

    // Whether a window can be opened: SDL's video starts with a driver that can carry
    // our EGL window surface (X11). When it can, the video subsystem stays up for the
    // window: closing it would drop the only connection to a fresh X server, which then
    // resets under the window that follows.
    bool DisplayAvailable(std::string* reason);

    // After this many presented frames the navigator's exit event is queued (0: never).
    void SetExitAfterFrames(int frames);

    // SIGTERM and SIGINT become the navigator's exit event, the desktop's way of asking an
    // app to close; the handler only sets a flag. A second signal ends the process at once.
    void CatchExitSignals();

    // Frames (1-based swap numbers) after which the process's resident size is logged,
    // as "resident N kB at frame F".
    void SetMemoryReport(const std::vector<int>& frames);
    // Parses "300,3000"; false on a malformed text.
    bool ParseMemoryReport(const std::string& text);

    // Frames (1-based swap numbers) to write as PNG into the folder, as frame_NNNNN.png.
    // "Last" is the frame given to SetExitAfterFrames.
    void SetCapture(const std::vector<int>& frames, bool last, const std::string& folder);
    // Headless only: a frame that is not captured, and is not one of the two before a captured
    // one, is drawn on a 1 x 1 surface, so the software rasteriser spends nothing on its
    // pixels. Every GL call is still made, render targets are drawn whole, and the frames
    // that are captured come out as they would otherwise (each frame clears the screen).
    void SetDrawOnlyCaptures(bool on);
    // After each presented frame, one line "frame <n> cpu_us <t> wall_us <w>" is appended to
    // the file: the main thread's CPU time and the wall time since the previous present (the
    // first: since the program started, and since this call). An empty path turns it off.
    void SetFrameTimes(const std::string& path);

    // Called after each presented frame with its 1-based number (the launcher's trace).
    void SetFrameObserver(void (*observer)(int frame));

    // Parses "1,5,10-12,last:DIR"; false on a malformed text.
    bool ParseCapture(const std::string& text);
    // Whether the capture list names "last", which only a frame count given in advance makes a frame.
    bool CaptureWantsLast();

    // A script of timed events (see Script.cpp for its lines); false with a message when
    // the file cannot be read or a line is malformed.
    bool LoadScript(const std::string& path, std::string* error);
    bool LoadScriptText(const std::string& text, std::string* error);
    // Receives "ui <path>" for each "ui" script line at its pass, "window <w> <h>" for each
    // "uiwindow" line, and so on for each line the script's reader lists; null ignores them.
    void SetProbeHandler(void (*handler)(const std::string& what));
    // A touch at (x, y) device pixels: down in this pass, up in the next.
    void TapAt(int x, int y);

    // The desktop keyboard, standing in for the tablet's virtual one. The launcher's client
    // names the field being edited; while there is one, SDL text input is on (windowed runs)
    // and each change of the field's whole text is handed to the client; Return ends it.
    class KeyboardClient
    {
    public:
        virtual ~KeyboardClient() = default;
        // The field being edited (null: none), with its current text in `text`.
        virtual const void* Field(std::string& text) = 0;
        // The field's whole text after a change.
        virtual void Deliver(const std::string& text) = 0;
        // Return was pressed: the field is no longer edited.
        virtual void Finish() = 0;
    };
    // Null: no client, the keyboard edits nothing.
    void SetKeyboardClient(KeyboardClient* client);
    // Whether a field is being edited.
    bool KeyboardActive();
    // The keyboard's events, as SDL's text input brings them: typed UTF-8 text appended,
    // the last character removed, Return.
    void KeyboardTyped(const char* utf8);
    void KeyboardBackspace();
    void KeyboardReturn();
    // The field's whole text at once (the script's "type" line); false when no field is
    // being edited.
    bool KeyboardSetText(const std::string& text);

    // Network availability; a change is announced by a network-status event.
    void SetNetworkAvailable(bool available);
    bool IsNetworkAvailable();
    // Makes the availability query (netstatus_get_availability) fail.
    void SetNetworkQueryFails(bool fails);

    // Locale: pinned texts, or the query made to fail; ClearLocale goes back to the
    // desktop's preferred language.
    void PinLocale(const std::string& language, const std::string& country);
    void SetLocaleFails(bool fails);
    void ClearLocale();

    // Where the device identifier is kept, relative to the working directory by default.
    void SetDeviceIdPath(const std::string& path);

    // Events queued for the next bps_get_event calls, as if they came from the device.
    // Touch positions are device pixels of the 1024 x 600 screen.
    void PushTouch(int screenEventType, int contactId, int x, int y);
    void PushWindowState(int navigatorWindowState);
    void PushExit();

    // The Scoreloop client library consumes the events of its own domain; while claiming,
    // the stand-in's library takes every event as its own, so none should go further.
    void SetScoreloopClaimsAllEvents(bool claims);
    // Events the library has consumed since the last Reset.
    int ScoreloopEventsClaimed();

    // The Scoreloop library's local service and its failure switches. A switch's status 0
    // means the ordinary behaviour. The service file's "switches" object, when present,
    // sets them all (the same names; left out: the default) when a client is created.
    struct ScoreloopSwitches
    {
        int client = 0;
        int userController = 0;
        int scoreController = 0;
        int scoresController = 0;
        // Refused at start: RequestUser, SubmitScore, LoadRange.
        int requestUserStart = 0;
        int submitScoreStart = 0;
        int loadRangeStart = 0;
        // Completion statuses of the same three.
        int requestUserCompletion = 0;
        int submitScoreCompletion = 0;
        int loadRangeCompletion = 0;
        // A load completes with SC_OK but no list.
        bool noScoreList = false;
        // Formatting the list's score at this index fails (-1: never).
        int formatFailsAt = -1;
        // Texts the formatter writes for the list's scores by index, instead of metres.
        std::vector<std::string> formattedTexts;
        // Passes from a request's start to its completion event.
        int latency = 2;
    };
    ScoreloopSwitches& ScoreloopSwitchesInUse();
    // The service file, "scoreloop.json" in the working directory by default; read when a
    // client is created, written after each accepted score.
    void SetScoreloopServicePath(const std::string& path);
    // Library objects alive (clients, controllers, scores, lists, users, strings).
    int ScoreloopLiveObjects();
    // Counts one more pass for the library's completions, as a presented frame does.
    void ScoreloopNextPass();
    // The game identifier and secret the last created client was given.
    std::string ScoreloopGameId();
    std::string ScoreloopGameSecret();

    // Frames presented so far (calls of bbutil_swap while the surface was up).
    int FramesPresented();

    // Back to the first state: empty queue, no script, no capture, network on and its query
    // working, locale unpinned, frame count 0, the Scoreloop library claiming nothing, no
    // keyboard client. Tests call it between cases.
    void Reset();
}
