#pragma once
// The rule that turns the measured frame time into the game's frame time: a frame shorter
// than 1/45 s is replaced by a fixed 1/60 s step, a longer one by 1 / the smoothed frame
// rate. The UI framework always advances by its own fixed step.

// 1/60 s.
extern const float FIXED_FRAME_STEP;
// 1/45 s.
extern const float SHORT_FRAME_THRESHOLD;
// The UI framework's step per frame, whatever the frame time.
extern const float UI_FRAME_STEP;
// Only read with the half-frame-rate flag: false uses the measured time as it is.
extern bool smoothFPS;

// A float sum of 1/60 steps ends a hair short of a limit that is a whole number of steps; a
// timer this close to its limit has reached it, so a rule of N steps takes N and not N + 1.
const float TIMER_TOLERANCE = 0.0005f;
inline bool TimerReached(float elapsed, float limit)
{
    return elapsed >= limit - TIMER_TOLERANCE;
}

// smoothedFrameTime is 1 / the counter's smoothed rate (Fps::Update).
float ApplyFrameTimeRule(float dt, float smoothedFrameTime, bool halfFrameRate);
