/*
 * Implements the frame clock and statistics, the device identifier, and date and time services
 * around one static SystemManager. Update reads the chosen clock source each frame, turns the gap
 * since the last reading into seconds and frames per second, and folds that into a 30-frame ring
 * from which minimum, best and average are recomputed.
 */
#include "Source/Startup/SystemManager.h"

#include <cstring>
#include <ctime>

#include "Source/File/StringHash.h"
#include "Source/Math/EngineMath.h"
#include "Source/Startup/DeviceProperties.h"

SystemManager::ClockSource SystemManager::s_clockSource = &SystemManager::MonotonicClock;

// Constructed before main; the main loop's first statement already finds it.
static SystemManager s_systemManager;

UniqueDeviceID::UniqueDeviceID()
{
    std::memset(data, 0, sizeof data);
}

bool UniqueDeviceID::operator==(const UniqueDeviceID& other) const
{
    return std::memcmp(data, other.data, sizeof data) == 0;
}

u32 UniqueDeviceID::DistributeEvenly(int range) const
{
    if (data[0] == '\0')
        return 0;
    // Terminated by the constructor's zero fill and SetDeviceID's bound.
    return StringHash(data) % static_cast<u32>(range);
}

OmbrelDate::OmbrelDate(s32 second_, s32 minute_, s32 hour_, s32 day_m_, s32 month_, s32 year_, s32 day_w_,
                       s32 day_y_, s32 isdst_)
    : second(second_), minute(minute_), hour(hour_), day_m(day_m_), month(month_), year(year_), day_w(day_w_),
      day_y(day_y_), isdst(isdst_)
{
}

namespace
{
    bool s_datePinned = false;
    OmbrelDate s_pinnedDate;
}

void OmbrelDate::Pin(const OmbrelDate& date)
{
    s_pinnedDate = date;
    s_datePinned = true;
}

void OmbrelDate::Unpin()
{
    s_datePinned = false;
}

OmbrelDate OmbrelDate::CurrentDate(bool local)
{
    if (s_datePinned)
        return s_pinnedDate;
    time_t now = time(nullptr);
    struct tm t;
    if (local)
        localtime_r(&now, &t);
    else
        gmtime_r(&now, &t);
    return OmbrelDate(t.tm_sec, t.tm_min, t.tm_hour, t.tm_mday, t.tm_mon, t.tm_year, t.tm_wday, t.tm_yday,
                      t.tm_isdst);
}

SystemManager::SystemManager()
    : m_running(true), m_currentfps(60), m_averagefps(60), m_minfps(60), m_bestfps(60), fpsCount(0),
      fpsOffset(0), m_quitRequestState(QuitCanceled), m_exitStatus(0), m_gameTime(0.0f), m_clockStarted(false), m_lastClock(0)
{
    std::memset(fpsArray, 0, sizeof fpsArray);
}

SystemManager& SystemManager::GetInstance()
{
    return s_systemManager;
}

void SystemManager::Init()
{
    m_running = true;
    m_gameTime = 0.0f;
    // The generator is reseeded with 0 on every Init, so each run draws the same sequence.
    Math::g_random.Seed(0);
    // Here retrieval returns false and sets nothing, leaving the identifier as SetDeviceID or the
    // zero fill left it.
    _RetrieveDeviceID();
    if (!Ombrel::DeviceProperties::IsInitialized())
        Ombrel::DeviceProperties::Init();
}

void SystemManager::Destroy()
{
    Ombrel::DeviceProperties::Destroy();
}

// The device measured frames with the process clock. On a desktop that is CPU time of
// all threads (the GL driver's render threads inflate it), so the same formula is fed
// from a monotonic clock in microseconds instead.
u32 SystemManager::MonotonicClock()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Truncation to 32 bits makes the value wrap about every 71.6 minutes (2^32 microseconds).
    return static_cast<u32>(static_cast<u64>(ts.tv_sec) * 1000000u + static_cast<u64>(ts.tv_nsec) / 1000u);
}

void SystemManager::SetClockSource(ClockSource source)
{
    s_clockSource = source ? source : &SystemManager::MonotonicClock;
}

bool SystemManager::Update(float* dt)
{
    u32 reading = s_clockSource();
    if (!m_clockStarted)
    {
        m_clockStarted = true;
        // Backing off 16666 microseconds makes the first dt about 0.0167 s and the first frame
        // rate 60.
        m_lastClock = reading - 16666u;
    }
    // Unsigned subtraction keeps the gap right across one wrap: readings 4294967000 then 300 give
    // 596 microseconds.
    float frameTime = static_cast<float>(reading - m_lastClock) / 1000000.0f;
    if (dt)
        *dt = frameTime;
    m_lastClock = reading;

    // The cast truncates: a 20000-microsecond frame gives 50, and a 17000 one gives 58.
    m_currentfps = frameTime == 0.0f ? 0 : static_cast<s16>(static_cast<s32>(1.0f / frameTime));

    fpsArray[fpsOffset] = m_currentfps;
    fpsOffset = static_cast<u8>((fpsOffset + 1) % SYSTEM_MAN_FPS_DURATION);
    if (fpsOffset > fpsCount)
        fpsCount = fpsOffset;

    // Until the ring wraps, the entry at fpsCount is still unwritten and counts as 0.
    m_minfps = m_currentfps;
    m_bestfps = m_currentfps;
    s32 sum = 0;
    for (int i = 0; i <= fpsCount; ++i)
    {
        if (fpsArray[i] < m_minfps)
            m_minfps = fpsArray[i];
        if (fpsArray[i] > m_bestfps)
            m_bestfps = fpsArray[i];
        sum += fpsArray[i];
    }
    // On the first frame at 60 fps the loop sees 60 and an unwritten 0, so the average is 30; once
    // the ring has wrapped, all 30 entries count.
    m_averagefps = static_cast<s16>(static_cast<u32>(sum) / static_cast<u32>(fpsCount + 1));
    return m_running;
}

void SystemManager::QuitGame()
{
    m_running = false;
}

void SystemManager::SetDeviceID(const char* id)
{
    if (!id)
        id = "";
    // Longer identifiers are cut to 127 bytes, and the last byte is always zero.
    std::strncpy(m_deviceID.data, id, sizeof m_deviceID.data - 1);
    m_deviceID.data[sizeof m_deviceID.data - 1] = '\0';
}

bool SystemManager::_RetrieveDeviceID()
{
    return false;
}

u64 SystemManager::GetSecondsSinceEpoch()
{
    // Passing through u32 keeps only the low 32 bits of the time value.
    return static_cast<u64>(static_cast<u32>(time(nullptr)));
}
