/*
 * Each trial adds 1/Y to the progress. A success is reported when the progress steps over the next
 * of X sorted random offsets. When the progress reaches 1.0 the cycle wraps and new offsets are
 * drawn. Until a Set call is made, the first GetValue, GetProbability or Reset applies one in the
 * default.
 */
#include "Game/App/SimpleProbability.h"

#include <algorithm>

#include "Game/App/MathHelper.h"

SimpleProbability::SimpleProbability(int defaultOneIn)
    : m_defaultOneIn(defaultOneIn), m_trials(0), m_successes(0), m_progress(0.0f), m_nextOffset(0),
      m_previousProgress(0.0f), m_set(false)
{
}

void SimpleProbability::SetProbabilityXInY(int x, int y)
{
    // A zero cycle would divide by zero and a success count above the trials could never be
    // met (and would size the offsets from bad data): keep both in range.
    if (y < 1)
        y = 1;
    if (x < 0)
        x = 0;
    if (x > y)
        x = y;
    // Setting the same values again keeps the current cycle and its offsets.
    if (m_set && y == m_trials && x == m_successes)
        return;
    m_set = true;
    m_successes = x;
    m_trials = y;
    Reset();
}

void SimpleProbability::SetProbabilityOneInX(int x)
{
    SetProbabilityXInY(1, x);
}

void SimpleProbability::Reset()
{
    m_progress = 0.0f;
    m_previousProgress = 0.0f;
    m_nextOffset = 0;
    if (!m_set)
        SetProbabilityOneInX(m_defaultOneIn);
    GenerateNewRandomOffsets();
}

void SimpleProbability::GenerateNewRandomOffsets()
{
    m_offsets.clear();
    for (int i = 0; i < m_successes; ++i)
        m_offsets.push_back(static_cast<float>(MathHelper::mt.genrand_real1()));
    std::sort(m_offsets.begin(), m_offsets.end());
}

void SimpleProbability::EnsureSet()
{
    if (!m_set)
        SetProbabilityOneInX(m_defaultOneIn);
}

bool SimpleProbability::GetValue()
{
    EnsureSet();
    // Example: with one in 4 and an offset of 0.6, the progress goes 0.25, 0.5, 0.75, so the third
    // trial succeeds.
    m_progress += 1.0f / static_cast<float>(m_trials);
    bool success = false;
    if (!m_offsets.empty())
    {
        float offset = m_offsets[static_cast<size_t>(m_nextOffset)];
        if (m_progress >= offset && m_previousProgress < offset)
        {
            success = true;
            // After the final success the index stays on the last offset. It cannot fire again
            // because the previous progress is already past it.
            m_nextOffset = std::min(m_successes - 1, m_nextOffset + 1);
        }
    }
    if (m_progress >= 1.0f)
    {
        // The overshoot is kept, so the next cycle starts slightly in.
        m_progress -= 1.0f;
        m_previousProgress = 0.0f;
        m_nextOffset = 0;
        GenerateNewRandomOffsets();
    }
    m_previousProgress = m_progress;
    return success;
}

float SimpleProbability::GetProbability()
{
    EnsureSet();
    // For example, 1 in 4 gives 0.25.
    return static_cast<float>(m_successes) / static_cast<float>(m_trials);
}
