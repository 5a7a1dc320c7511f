#pragma once
// Decides, spawn by spawn, which pacing set governs the level: the Default set, a random
// streak that lasts a counted number of spawn decisions, or a locked streak that a ridden
// vehicle asks for. Each set holds its spawn-interval bounds by distance and names up to
// five pattern tables, loaded once per file name and shared; the getters forward to the
// tables of a set.

#include <cstring>
#include <map>
#include <vector>

#include "Game/LevelGeneration/CoinManager.h"
#include "Game/LevelGeneration/LazerPatterns.h"
#include "Game/LevelGeneration/MissileManager.h"
#include "Game/LevelGeneration/ObstaclePatterns.h"
#include "Game/LevelGeneration/PacingTables.h"
#include "Game/LevelGeneration/VehicleInfo.h"
#include "Game/LevelGeneration/VehicleManager.h"
#include "Source/Types/ReferenceCounter.h"
#include "Source/Types/Types.h"

class Game;
class TiXmlElement;
namespace Ombrel
{
    class File;
}

class LevelPacingSystem
{
public:
    struct PacingIntervals
    {
        float value = 0.0f;
        // The distance ran from which the entry applies.
        float distance = 0.0f;
    };

    struct PacingManager
    {
        std::vector<PacingIntervals> minIntervals;
        std::vector<PacingIntervals> maxIntervals;
        // 0 for the Default set and a streak without a name.
        u32 nameHash = 0;
        // Percent per spawn decision of the Default set.
        float probability = 0.0f;
        s16 minIntervalCount = 0;
        s16 maxIntervalCount = 0;
        s16 intervalsLeft = 0;
        Ombrel::SmartPtr<CoinManager> coinManager;
        Ombrel::SmartPtr<LazerPatterns> lazerPatterns;
        Ombrel::SmartPtr<MissileManager> missileManager;
        Ombrel::SmartPtr<ObstaclePatterns> obstaclePatterns;
        Ombrel::SmartPtr<VehicleManager> vehicleManager;
    };

    // Where a placement percentage puts an item in the corridor.
    enum Placement
    {
        PLACE_NONE = -1,
        PLACE_TOP,
        PLACE_BOTTOM,
        PLACE_TOP_HALF,
        PLACE_BOTTOM_HALF
    };

    static LevelPacingSystem* GetInstance();
    // The band of the percentage p under the weights (top, bottom, top half, bottom half):
    // each band with weight w covers [sum, sum + w] of the running sum, both ends included,
    // so a boundary goes to the earlier band; a weight of 0 covers nothing.
    static Placement ChoosePlacement(const int weights[4], long p);

    // False, with a message, when the pacing file does not load or has no Default set; the
    // system then holds no set and every operation gives its fallback.
    bool LoadContent();
    void UnloadContent();
    void Reset();
    // One spawn decision.
    void Update();
    void StartStreak(unsigned long nameHash);
    void EndStreak(unsigned long nameHash);
    bool SaveState(Ombrel::File* file);
    // False on a short read and on a set index the loaded sets do not have.
    bool LoadState(Ombrel::File* file, Game& game);

    u32 GetCurrentManager() const { return currentManager; }
    bool IsLockedSteak() const { return lockedStreak != 0; }
    s32 GetLockedStartDistance() const { return lockedStartDistance; }

    // The value of the last reached step with the greatest start; before any is reached, the
    // first step with the greatest start; 0 without steps.
    static float StepValue(const std::vector<ProbabilityStep>& steps, float distance);

    COIN_PATTERN* GetCoinPattern();
    int GetCoinBottomWeightPercent();
    int GetCoinTopWeightPercent();
    int GetCoinBottomHalfWeightPercent();
    int GetCoinTopHalfWeightPercent();
    LazerPositionInfo* GetLazerPositionInfo(unsigned long set, unsigned long pattern, unsigned long lazer,
                                            unsigned long position);
    unsigned long GetPatternCount(unsigned long set);
    unsigned long GetLazerCount(unsigned long set, unsigned long pattern);
    unsigned long GetLazerPositionCount(unsigned long set, unsigned long pattern, unsigned long lazer);
    s32 GetLazerOnInterval(unsigned long set, unsigned long pattern, unsigned long lazer);
    s32 GetLazerOffInterval(unsigned long set, unsigned long pattern, unsigned long lazer);
    // 0 for a set without a laser table, as when it has one pattern.
    int GetNewLazerPattern(unsigned long set);
    float GetPatternDuration(unsigned long set, unsigned long pattern);
    float GetLazerInitialWaitDelay(unsigned long set, unsigned long pattern, unsigned long lazer);
    const char* GetLazerName(unsigned long set, unsigned long pattern);
    float GetChaseSpeed(unsigned long set);
    float GetMissileSpeed(unsigned long set);
    ObstaclePatternInfo* GetObstaclePattern(unsigned long set);
    int GetObstacleBottomWeightPercent(unsigned long set);
    int GetObstacleTopWeightPercent(unsigned long set);
    int GetObstacleBottomHalfWeightPercent(unsigned long set);
    int GetObstacleTopHalfWeightPercent(unsigned long set);
    long GetVehicleType(unsigned long set, bool updateRecency);
    // Set 0's table.
    long GetMissionVehicleType();
    long GetVehicleTypeFromName(unsigned long set, const char* name);
    void UpdateVehicleTypeProbability(unsigned long set, int type);
    VehicleInfo* GetVehicleInfoPtr(unsigned long set, int type);
    int GetVehicleBottomWeightPercent(unsigned long set);
    int GetVehicleTopWeightPercent(unsigned long set);
    int GetVehicleBottomHalfWeightPercent(unsigned long set);
    int GetVehicleTopHalfWeightPercent(unsigned long set);

    std::vector<PacingManager> managers;

private:
    PacingManager* Set(unsigned long index);
    void ReadSet(TiXmlElement* element, bool isDefault);
    void SetMinMaxIntervals();
    void ClearOffScreenEntities();
    void RefreshTables();

    template <class T>
    Ombrel::SmartPtr<T> LoadTable(std::map<u32, Ombrel::SmartPtr<T>>& cache, const char* fileName);

    bool m_firstSetIsDefault = false;
    // A table file named by a set did not load.
    bool m_tableMissing = false;
    u32 currentManager = 0;
    u8 lockedStreak = 0;
    u32 lockedManager = 0;
    s32 lockedStartDistance = 0;
    std::map<u32, Ombrel::SmartPtr<CoinManager>> coinManagers;
    std::map<u32, Ombrel::SmartPtr<LazerPatterns>> lazerManagers;
    std::map<u32, Ombrel::SmartPtr<MissileManager>> missileManagers;
    std::map<u32, Ombrel::SmartPtr<ObstaclePatterns>> obstacleManagers;
    std::map<u32, Ombrel::SmartPtr<VehicleManager>> vehicleManagers;
};
