#pragma once
// The zapper table of a pacing set: the steps of the zapper spawn weight over the streak
// distance, the four placement weights and up to 64 zapper patterns (length range, grow
// time, on/off cycle, start angle and turn, the spawn-interval bounds after the zapper and
// the steps of its choice weight). Loaded once per file and shared between sets.

#include "Game/LevelGeneration/PacingTables.h"
#include "Source/Types/ReferenceCounter.h"
#include "Source/Types/Types.h"

class TiXmlElement;

struct ObstaclePatternInfo
{
    // The current choice weight, from steps.
    float weight;
    float minScale;
    float maxScale;
    // MIN_SPAWN_INTERVAL and MAX_SPAWN_INTERVAL after this zapper.
    float minInterval;
    float maxInterval;
    // Frames of 1/60 s.
    s32 scaleTime;
    s32 onInterval;
    s32 offInterval;
    // Degrees.
    u16 startAngle;
    bool clockwise;
    bool allowedWithLasers;
    // Frames of one turn; 0: the zapper does not turn.
    s32 rotateTime;
    ProbabilityStep steps[16];
    u32 stepCount;
};

class ObstaclePatterns : public Ombrel::ReferenceCounter
{
public:
    static constexpr u32 MAX_SPAWN_STEPS = 16;
    static constexpr u32 MAX_PATTERNS = 64;
    static constexpr u32 MAX_PATTERN_STEPS = 16;

    explicit ObstaclePatterns(const char* fileName);
    ~ObstaclePatterns() override;

    // Reads the file once; false (IsLoaded) when it does not load.
    bool LoadContent(const char* fileName);
    void UnloadContent();
    bool IsLoaded() const { return m_loaded; }

    void Update();
    void Reset();
    // In the tutorial and without a weighted candidate, the first pattern; null only for a
    // table without patterns.
    ObstaclePatternInfo* GetObstaclePattern();
    int GetBottomWeightPercent() const { return bottomWeight; }
    int GetTopWeightPercent() const { return topWeight; }
    int GetBottomHalfWeightPercent() const { return bottomHalfWeight; }
    int GetTopHalfWeightPercent() const { return topHalfWeight; }

    ProbabilityStep spawnSteps[MAX_SPAWN_STEPS];
    u32 spawnStepCount;
    ObstaclePatternInfo patterns[MAX_PATTERNS];
    u32 patternCount;
    s32 bottomWeight;
    s32 topWeight;
    s32 bottomHalfWeight;
    s32 topHalfWeight;

private:
    void ParseAttribs_ElementFile(TiXmlElement* element);

    bool m_loaded;
};
