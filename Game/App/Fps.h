#pragma once
// The frame-rate counter: the frames per second of the last 100 frames, smoothed with
// weights that favour the newest, give the game's frame time (1 / a whole rate from 30 to
// 60). The game-state record holds the one counter.

#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"

class Fps
{
public:
    enum
    {
        NUM_SAMPLES = 100,
        NUM_GROUPS = 12,
        GROUP_SIZE = 8
    };

    Fps();
    ~Fps() {}

    // Records game_work.frameTime as a sample and replaces it with 1 / GetAverage().
    void Update();
    // 30 to 60.
    int GetAverage() const;
    // A small graph of the recent rates in the screen's lower right corner.
    void Draw(Ombrel::SmartPtr<Ombrel::Texture2D> texture);

    s16 GetSample(int i) const { return m_samples[i]; }
    s16 GetGroupAverage(int g) const { return m_groupAverages[g]; }
    u16 GetWriteIndex() const { return m_writeIndex; }

private:
    s16 m_groupAverages[NUM_GROUPS];
    s16 m_samples[NUM_SAMPLES];
    u16 m_writeIndex;
};
