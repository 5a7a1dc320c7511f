/*
 * Holds the frame-time constants and picks the game's frame time from the measured one.
 */
#include "Game/App/FrameTime.h"

const float FIXED_FRAME_STEP = 1.0f / 60.0f;
const float SHORT_FRAME_THRESHOLD = 1.0f / 45.0f;
const float UI_FRAME_STEP = 0.016f;
bool smoothFPS = true;

float ApplyFrameTimeRule(float dt, float smoothedFrameTime, bool halfFrameRate)
{
    if (halfFrameRate)
        return smoothFPS ? smoothedFrameTime : dt;
    // A measured 0.016 s is under 1/45 (about 0.022), so it gives 1/60; 0.03 gives the smoothed
    // time.
    return dt >= SHORT_FRAME_THRESHOLD ? smoothedFrameTime : FIXED_FRAME_STEP;
}
