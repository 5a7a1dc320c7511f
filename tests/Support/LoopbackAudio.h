#pragma once
// Test programs built with tests/Support/LoopbackAudio.cmake mix their sound on demand:
// the engine's alcOpenDevice and alcCreateContext are wrapped at link time to open OpenAL
// Soft's loopback device with a fixed output format, and nothing plays until a test
// renders it. A sound's progress is then a count of mixed frames, never wall time.

#include <vector>

#include "Source/Types/Types.h"

namespace LoopbackAudio
{

// The mix: 16-bit interleaved stereo at this rate.
const int FREQUENCY = 44100;
const int CHANNELS = 2;

// Frames mixed in the given number of milliseconds.
constexpr u32 FramesIn(int milliseconds)
{
    return u32(s64(FREQUENCY) * milliseconds / 1000);
}

// Whether the engine's device is open (and not yet closed).
bool IsOpen();

// Mixes exactly `frames` frames and appends them to Captured(). With `updateFrames` above 0
// the sound manager's Update runs before each step of that many frames (the last step may
// be shorter), given that step's length in seconds, as the game's frame loop calls it.
// False when no device is open: nothing is mixed then.
bool RenderAudio(u32 frames, u32 updateFrames = 0);

// Everything mixed since the device opened or the last ClearCaptured.
const std::vector<s16>& Captured();
std::vector<s16> CapturedLeft();
void ClearCaptured();

} // namespace LoopbackAudio
