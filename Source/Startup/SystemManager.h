#pragma once
// The main loop's frame clock and running flag, frame-rate statistics, the quit request
// that menus poll, and wall-clock services.

#include "Source/Types/Types.h"

enum QuitRequestState
{
    QuitSignallingSystem = 0,
    QuitUndecided = 1,
    QuitConfirmed = 2,
    QuitCanceled = 3,
};

struct UniqueDeviceID
{
    char data[128];

    UniqueDeviceID();
    bool operator==(const UniqueDeviceID& other) const;
    // 0 for an empty identifier, else its StringHash modulo range.
    u32 DistributeEvenly(int range) const;
};

struct OmbrelDate
{
    // The C library's broken-down time unchanged: month 0 to 11, year from 1900.
    s32 second, minute, hour, day_m, month, year, day_w, day_y, isdst;

    OmbrelDate() {}
    OmbrelDate(s32 second, s32 minute, s32 hour, s32 day_m, s32 month, s32 year, s32 day_w, s32 day_y,
               s32 isdst);

    static OmbrelDate CurrentDate(bool local);
    // From then on CurrentDate answers this date, local or not (the launcher's pinned start
    // date); Unpin goes back to the clock.
    static void Pin(const OmbrelDate& date);
    static void Unpin();
};

class SystemManager
{
public:
    enum
    {
        SYSTEM_MAN_FPS_DURATION = 30
    };

    // Microseconds, like the C library's clock() on this platform, wrapping at 32 bits.
    typedef u32 (*ClockSource)();

    SystemManager();
    virtual ~SystemManager() {}

    static SystemManager& GetInstance();

    virtual void Init();
    virtual void Destroy();
    // Measures the frame into *dt (seconds) and returns the running flag.
    virtual bool Update(float* dt);
    virtual void QuitGame();
    // Stops the main loop after this frame; the program exits with the status.
    void QuitWithStatus(int status)
    {
        m_exitStatus = status;
        QuitGame();
    }
    int GetExitStatus() const { return m_exitStatus; }

    void RequestQuit() { m_quitRequestState = QuitConfirmed; }
    QuitRequestState GetRequestQuitState() const { return m_quitRequestState; }
    void _SetRequestQuitState(QuitRequestState state) { m_quitRequestState = state; }
    bool IsRunning() const { return m_running; }

    s16 GetFPS() const { return m_currentfps; }
    s16 GetMinFPS() const { return m_minfps; }
    s16 GetAverageFPS() const { return m_averagefps; }
    s16 GetBestFPS() const { return m_bestfps; }

    UniqueDeviceID GetDeviceID() const { return m_deviceID; }
    void SetDeviceID(const char* id);
    bool _RetrieveDeviceID();

    bool GetDiskReadable() const { return true; }
    void SleepCurrentThread(int) {}

    static u64 GetSecondsSinceEpoch();

    // The frame clock; a monotonic clock by default (see SystemManager.cpp).
    static void SetClockSource(ClockSource source);
    static u32 MonotonicClock();

private:
    bool m_running;
    s16 m_currentfps;
    s16 m_averagefps;
    s16 m_minfps;
    s16 m_bestfps;
    u8 fpsCount;
    u8 fpsOffset;
    s16 fpsArray[SYSTEM_MAN_FPS_DURATION];
    QuitRequestState m_quitRequestState;
    int m_exitStatus;
    float m_gameTime;
    UniqueDeviceID m_deviceID;

    // The last clock reading; the first Update pretends one 1/60 s frame went before it.
    bool m_clockStarted;
    u32 m_lastClock;

    static ClockSource s_clockSource;
};
