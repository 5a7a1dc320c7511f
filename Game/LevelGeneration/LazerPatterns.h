#pragma once
// The laser table of a pacing set: the steps of the laser spawn weight over the streak
// distance and up to 64 laser patterns. A pattern is up to 8 lasers that appear together,
// each with its on and off intervals, its initial wait and a path of up to 16 heights; the
// pattern has a duration, a name and a choice weight by distance, damped while it was
// chosen recently. Loaded once per file and shared between sets.

#include "Game/LevelGeneration/PacingTables.h"
#include "Source/Types/ReferenceCounter.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class TiXmlElement;

struct LazerPositionInfo
{
    // x is always 0: the beam spans the screen.
    _Vector2<float> position;
    // Milliseconds.
    float transitionTime;
    float holdTime;
};

struct LazerPatternsInfo
{
    static constexpr u32 MAX_LAZERS = 8;
    static constexpr u32 MAX_POSITIONS = 16;
    static constexpr u32 MAX_STEPS = 16;

    LazerPositionInfo positions[MAX_LAZERS][MAX_POSITIONS];
    // 0 for a laser the pattern does not have.
    u32 positionCount[MAX_LAZERS];
    // Frames of 1/60 s, the low 16 bits of what the file says.
    s16 onInterval[MAX_LAZERS];
    s16 offInterval[MAX_LAZERS];
    float weight;
    // 0 just after being chosen, back to 1 in steps of 0.25 per other choice.
    float recency;
    // Seconds.
    float patternTime;
    float initialWaitDelay[MAX_LAZERS];
    ProbabilityStep steps[MAX_STEPS];
    u32 stepCount;
    char name[64];
};

class LazerPatterns : public Ombrel::ReferenceCounter
{
public:
    static constexpr u32 MAX_SPAWN_STEPS = 16;
    static constexpr u32 MAX_PATTERNS = 64;

    explicit LazerPatterns(const char* fileName);
    ~LazerPatterns() override;

    // Reads the file once; false (IsLoaded) when it does not load.
    bool LoadContent(const char* fileName);
    void UnloadContent();
    bool IsLoaded() const { return m_loaded; }

    void Update();
    void Reset();
    // A pattern index by the damped weights, or -1 (nothing changed) when all weigh 0.
    int GetNewLazerPattern();

    u32 GetPatternCount() const { return patternCount; }
    // Lasers with positions: the spawner creates lasers 0 to this - 1.
    u32 GetLazerCount(u32 pattern) const;
    u32 GetLazerPositionCount(u32 pattern, u32 lazer) const;
    LazerPositionInfo* GetLazerPositionInfo(u32 pattern, u32 lazer, u32 position);
    s16 GetLazerOnInterval(u32 pattern, u32 lazer) const;
    s16 GetLazerOffInterval(u32 pattern, u32 lazer) const;
    float GetLazerInitialWaitDelay(u32 pattern, u32 lazer) const;
    float GetPatternDuration(u32 pattern) const;
    const char* GetLazerName(u32 pattern) const;

    ProbabilityStep spawnSteps[MAX_SPAWN_STEPS];
    u32 spawnStepCount;
    LazerPatternsInfo patterns[MAX_PATTERNS];
    u32 patternCount;

private:
    void ParseAttribs_ElementFile(TiXmlElement* element);
    void ReadPattern(TiXmlElement* element);

    bool m_loaded;
};
