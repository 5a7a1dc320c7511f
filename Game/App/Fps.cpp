/*
 * Tracks recent frame rates to smooth the game's frame time and draws a small graph of them.
 * Update turns game_work.frameTime into a whole-number sample, refreshes twelve averages of eight
 * samples each, and writes 1 / GetAverage() back into game_work.frameTime, so each call reads and
 * then replaces the same shared value. GetAverage weights later slots more heavily and clamps to
 * 30 to 60.
 */
#include "Game/App/Fps.h"

#include <cmath>

#include "Game/App/GameWork.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Math/EngineMath.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Vector2.h"

Fps::Fps() : m_writeIndex(0)
{
    // -1 marks a group not yet computed, which Draw skips; this holds only before the first
    // Update.
    for (int g = 0; g < NUM_GROUPS; ++g)
        m_groupAverages[g] = -1;
    // Starting every sample at 60 makes the early averages read as full rate.
    for (int i = 0; i < NUM_SAMPLES; ++i)
        m_samples[i] = 60;
}

void Fps::Update()
{
    // The shift runs while the write index still climbs, so during the first 200 updates
    // the samples sit in every other slot with 60 between them.
    for (int i = 1; i < NUM_SAMPLES; ++i)
    {
        m_samples[i - 1] = m_samples[i];
        m_samples[i] = 60;
    }
    // A frame time of 0.025 gives a rate of 40 and a sample of 40. A frame time of 0.01 gives 100,
    // which is recorded as 60.
    const float rate = 1.0f / game_work.frameTime;
    // A zero or negative frame time (or NaN) counts as a full-rate frame.
    if (rate >= 0.0f && rate < 60.0f)
        m_samples[m_writeIndex] = static_cast<s16>(rate);
    else
        m_samples[m_writeIndex] = 60;
    // The index stops at 99, the last slot.
    ++m_writeIndex;
    if (m_writeIndex > 98)
        m_writeIndex = 99;
    // Twelve groups of eight cover slots 0 to 95; slots 96 to 99 belong to no group.
    for (int g = 0; g < NUM_GROUPS; ++g)
    {
        int sum = 0;
        for (int i = 0; i < GROUP_SIZE; ++i)
            sum += m_samples[g * GROUP_SIZE + i];
        // Integer division truncates, so a group summing to 477 averages 59.
        m_groupAverages[g] = static_cast<s16>(sum / GROUP_SIZE);
    }
    // Calling Update again without a new measurement records this smoothed time as the next
    // sample.
    game_work.frameTime = 1.0f / static_cast<float>(GetAverage());
}

int Fps::GetAverage() const
{
    // Without halfFrameRate, slots 0 to 3 are left out of the average.
    const int lower = game_work.halfFrameRate ? 0 : 4;
    int total = 0;
    int weights = 0;
    for (int i = NUM_SAMPLES - 1; i >= lower; --i)
    {
        // Slot 99 weighs 101 and slot 4 weighs 6. When every sample is 60 the weights sum to 5136
        // and the average is 60.
        const int weight = i + 2;
        total += m_samples[i] * weight;
        weights += weight;
    }
    if (weights <= 0)
        return 30;
    const int average = total / weights;
    // An average of 25 is returned as 30.
    if (average <= 30)
        return 30;
    if (average >= 60)
        return 60;
    return average;
}

void Fps::Draw(Ombrel::SmartPtr<Ombrel::Texture2D> texture)
{
    if (!texture)
        return;
    const float w = game_work.screenSize.x;
    const float h = game_work.screenSize.y;
    // A translucent panel, then a horizontal and a vertical axis line.
    Ombrel::Simple2DSystem::DrawSprite(texture, _Vector2<float>(w / 2 - 72, -h / 2 + 25), _Vector2<float>(128, 34),
                                       Colour(0, 0, 0, 64));
    Ombrel::Simple2DSystem::DrawSprite(texture, _Vector2<float>(w / 2 - 56, -h / 2 + 8), _Vector2<float>(96, 2),
                                       Colour(0, 0, 0, 255));
    Ombrel::Simple2DSystem::DrawSprite(texture, _Vector2<float>(w / 2 - 8, -h / 2 + 25), _Vector2<float>(2, 34),
                                       Colour(0, 0, 0, 255));

    bool havePrevious = false;
    _Vector2<float> previous(0.0f, 0.0f);
    for (int g = 0; g < NUM_GROUPS; ++g)
    {
        if (m_groupAverages[g] == -1)
            continue;
        // Groups are spaced 8 units apart, and a rate is drawn at half its height above the
        // baseline, so 60 sits 30 units up.
        const _Vector2<float> point(w / 2 - 100 + 8.0f * g, -h / 2 + 8 + 0.5f * m_groupAverages[g]);
        if (havePrevious)
        {
            const _Vector2<float> d = point - previous;
            const float length = std::sqrt(d.x * d.x + d.y * d.y);
            const float degrees = static_cast<float>(Math::Atan2Idx(d.y, d.x)) / 182.0f - 90.0f;
            // Each segment is a 1-unit-wide sprite as long as the gap, centred between the two
            // points and rotated to join them.
            Ombrel::Simple2DSystem::DrawSprite(texture, (point + previous) * 0.5f, _Vector2<float>(1.0f, length),
                                               degrees, 0.0f, 1.0f, 0.0f, 1.0f, Colour(128, 0, 0, 255));
        }
        previous = point;
        havePrevious = true;
    }
    // The dots are drawn in a second pass so they sit on top of the lines.
    for (int g = 0; g < NUM_GROUPS; ++g)
    {
        if (m_groupAverages[g] == -1)
            continue;
        const _Vector2<float> point(w / 2 - 100 + 8.0f * g, -h / 2 + 8 + 0.5f * m_groupAverages[g]);
        Ombrel::Simple2DSystem::DrawSprite(texture, point, _Vector2<float>(2, 2), Colour(255, 0, 0, 255));
    }
    // The four lines of figures need the frame-rate font, which nothing creates.
}
