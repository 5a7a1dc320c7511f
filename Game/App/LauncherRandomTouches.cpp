#include "Game/App/LauncherRandomTouches.h"

#include <cstdio>
#include <cstdlib>
#include <random>

#include "PlatformStandIn/StandIn.h"
#include "PlatformStandIn/screen/screen.h"

namespace
{
    enum Gesture
    {
        GESTURE_NONE,
        GESTURE_TAP,
        GESTURE_HOLD,
        GESTURE_DRAG
    };

    // The player's own generator: the game's randomness is left alone.
    std::mt19937 s_random;
    bool s_armed = false;
    double s_rate = 3.0;
    void (*s_back)() = nullptr;

    Gesture s_gesture = GESTURE_NONE;
    int s_framesLeft = 0;
    int s_frames = 0;
    int s_x = 0, s_y = 0;
    int s_fromX = 0, s_fromY = 0, s_toX = 0, s_toY = 0;

    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(s_random); }

    void Start()
    {
        // One gesture in twenty is the back key: small back buttons of deep menus are
        // rarely hit by chance.
        if (s_back && Uniform(0, 19) == 0)
        {
            s_back();
            return;
        }
        s_x = Uniform(0, SCREEN_DEVICE_WIDTH - 1);
        s_y = Uniform(0, SCREEN_DEVICE_HEIGHT - 1);
        const int kind = Uniform(0, 99);
        if (kind < 45)
        {
            // A tap: down now, up at the next frame.
            s_gesture = GESTURE_TAP;
            s_framesLeft = 1;
        }
        else if (kind < 85)
        {
            // A hold, from a tenth of a second to three seconds: in a run the player flies.
            s_gesture = GESTURE_HOLD;
            s_framesLeft = Uniform(6, 180);
        }
        else
        {
            // A drag in a straight line, over a twelfth of a second to two thirds of one.
            s_gesture = GESTURE_DRAG;
            s_fromX = s_x;
            s_fromY = s_y;
            s_toX = Uniform(0, SCREEN_DEVICE_WIDTH - 1);
            s_toY = Uniform(0, SCREEN_DEVICE_HEIGHT - 1);
            s_frames = s_framesLeft = Uniform(5, 40);
        }
        StandIn::PushTouch(SCREEN_EVENT_MTOUCH_TOUCH, 0, s_x, s_y);
    }

    void Continue()
    {
        --s_framesLeft;
        if (s_gesture == GESTURE_DRAG && s_framesLeft > 0)
        {
            const int done = s_frames - s_framesLeft;
            s_x = s_fromX + (s_toX - s_fromX) * done / s_frames;
            s_y = s_fromY + (s_toY - s_fromY) * done / s_frames;
            StandIn::PushTouch(SCREEN_EVENT_MTOUCH_MOVE, 0, s_x, s_y);
            return;
        }
        if (s_framesLeft > 0)
            return;
        if (s_gesture == GESTURE_DRAG)
        {
            s_x = s_toX;
            s_y = s_toY;
        }
        StandIn::PushTouch(SCREEN_EVENT_MTOUCH_RELEASE, 0, s_x, s_y);
        s_gesture = GESTURE_NONE;
    }
}

bool LauncherRandomTouches::Parse(const std::string& text, uint32_t& seed, double& rate)
{
    const char* start = text.c_str();
    char* end = nullptr;
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    const unsigned long long value = std::strtoull(start, &end, 10);
    if (value > 0xFFFFFFFFull)
        return false;
    seed = static_cast<uint32_t>(value);
    rate = 3.0;
    if (*end == '\0')
        return true;
    if (*end != ',')
        return false;
    const char* rateText = end + 1;
    rate = std::strtod(rateText, &end);
    return end != rateText && *end == '\0' && rate >= 0.1 && rate <= 60.0;
}

void LauncherRandomTouches::Arm(uint32_t seed, double rate, void (*back)())
{
    s_back = back;
    s_random.seed(seed);
    s_rate = rate;
    s_armed = true;
    s_gesture = GESTURE_NONE;
    std::printf("random touches: seed %u, %.2f gestures a second\n", seed, rate);
    std::fflush(stdout);
}

void LauncherRandomTouches::Frame(int)
{
    if (!s_armed)
        return;
    if (s_gesture != GESTURE_NONE)
    {
        Continue();
        return;
    }
    // A gesture starts at a frame with the chance rate / 60 (the rate counts idle time only).
    if (std::uniform_real_distribution<double>(0.0, 1.0)(s_random) < s_rate / 60.0)
        Start();
}
