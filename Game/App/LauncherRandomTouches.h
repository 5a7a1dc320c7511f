#pragma once
// The launcher's random player for long unattended runs: seeded taps, holds and drags over
// the whole screen, one finger at a time, and now and then the device's back key, so that a
// run flies, fires and dies and the screens after it are tapped through (or backed out of)
// until the next run starts. The same seed gives the same input at the same frames.

#include <cstdint>
#include <string>

namespace LauncherRandomTouches
{
    // "<seed>" or "<seed>,<gestures a second>" (the rate from 0.1 to 60, 3 by default);
    // false on a malformed text.
    bool Parse(const std::string& text, uint32_t& seed, double& rate);
    // `back` presses the device's back key (null: never pressed).
    void Arm(uint32_t seed, double rate, void (*back)());
    // After each presented frame: continues the gesture in progress or perhaps starts one.
    void Frame(int frame);
}
