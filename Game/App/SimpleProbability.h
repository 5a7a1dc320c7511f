#pragma once
// An event source that succeeds X times in every cycle of Y trials, the successes placed at
// random positions inside each cycle (drawn from the game's generator) instead of
// independently. Progress accumulates in 32-bit float, so a cycle may last a trial more
// or less than Y: with Y = 100 the first cycle takes 101 trials.

#include <vector>

class SimpleProbability
{
public:
    explicit SimpleProbability(int defaultOneIn);

    // Values already set change nothing (the cycle is not restarted). Trials below 1 count
    // as 1; successes are kept between 0 and the trials.
    void SetProbabilityXInY(int x, int y);
    void SetProbabilityOneInX(int x);
    void Reset();
    void GenerateNewRandomOffsets();

    // Runs one trial.
    bool GetValue();
    float GetProbability();

private:
    void EnsureSet();

    int m_defaultOneIn;
    int m_trials;
    int m_successes;
    std::vector<float> m_offsets;
    float m_progress;
    int m_nextOffset;
    float m_previousProgress;
    bool m_set;
};
