#pragma once
// The missile table of a pacing set: the steps of the missile spawn weight over the streak
// distance, the speed at which a warning follows the player's height and the flight speed,
// both in units per 1/60 s. Loaded once per file and shared between sets.

#include "Game/LevelGeneration/PacingTables.h"
#include "Source/Types/ReferenceCounter.h"
#include "Source/Types/Types.h"

class TiXmlElement;

class MissileManager : public Ombrel::ReferenceCounter
{
public:
    static constexpr u32 MAX_SPAWN_STEPS = 16;

    explicit MissileManager(const char* fileName);
    ~MissileManager() override;

    // Reads the file once; false (IsLoaded) when it does not load.
    bool LoadContent(const char* fileName);
    void UnloadContent();
    bool IsLoaded() const { return m_loaded; }

    void Update();
    void Reset();
    float GetChaseSpeed() const { return chaseSpeed; }
    float GetMissileSpeed() const { return missileSpeed; }

    // 0 until the file sets them.
    float chaseSpeed;
    float missileSpeed;
    ProbabilityStep spawnSteps[MAX_SPAWN_STEPS];
    u32 spawnStepCount;

private:
    void ParseAttribs_ElementFile(TiXmlElement* element);

    bool m_loaded;
};
