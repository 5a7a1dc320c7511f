#pragma once
// Easing curves f(t, p) mapping a progress t (usually 0 to 1) to an amount with one shape
// parameter p, a binding of a curve to an input and an output range, and a pulse that
// repeats a transition inside a time window. Angles are 16-bit (65536 to the turn).

typedef float (*TransitionFunc)(float t, float p);

// A sine arc rising to 1 at t = 1; p is the arc's angle in degrees. A p whose sine is 0
// (p = 0 among them) gives t itself instead of dividing by zero.
float SinTransition(float t, float p);
float SquareTransition(float t, float p);
float InverseSquareTransition(float t, float p);
float FullTransition(float t, float p);
// t x p clamped to 0 .. 1.
float StraightTransition(float t, float p);
// Half a sine turn over t x p: 0, up to 1 and back to 0.
float SinPulse(float t, float p);
// Ramps up over the first p, down over the last p, 1 between; p of 0 or less gives 1.
float InAndOut(float t, float p);
float SinInAndOut(float t, float p);
// A full arc up until p, then a small dip below 0.
float JumpyPulse(float t, float p);
// An oscillation that speeds up and dies out towards t = 1.
float JumpySinPulse(float t, float p);

class TransitionInfo
{
public:
    TransitionInfo();
    TransitionInfo(TransitionFunc curve, float p);

    // x mapped from the input range to 0 .. 1 (clamped), through the curve, into the
    // output range.
    float GetAmt(float x) const;

    TransitionFunc curve;
    float parameter;
    float inputStart;
    float inputEnd;
    float outputStart;
    float outputEnd;
};

class PulseInfo
{
public:
    PulseInfo();
    PulseInfo(float start, float period, float end);
    PulseInfo(const TransitionInfo& transition, float start, float period, float end);

    // The default transition pulses from 1 to 1.25.
    void Init(float start, float period, float end);
    // The rest value outside the window; the window closes only when end > start.
    float GetPulseAmt(float x) const;

    float start;
    float end;
    float period;
    float restValue;
    TransitionInfo transition;
};
