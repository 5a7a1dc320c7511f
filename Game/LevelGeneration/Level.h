#pragma once
// The one scrolling laboratory of the program: its offset, velocity ramp, travel and
// distance, boosts, freezes, shakes and flashes, and the lists of scenery chunks and
// background layers that the generator lays room by room. Every screen that shows the
// laboratory updates and draws it once a frame.

#include "Game/App/List.h"
#include "Game/App/MemoryPool.h"
#include "Game/LevelGeneration/LevelBG.h"
#include "Game/LevelGeneration/LevelChunk.h"
#include "Game/LevelGeneration/LevelGeneration.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Game;
struct roomBackgroundInfo;
namespace Ombrel
{
    class File;
}

class Level
{
public:
    enum
    {
        CHUNK_NODES = 150,
        BACKGROUND_NODES = 32,
        // Expired chunks removed in one frame at most; the rest go on later frames.
        MAX_CHUNK_REMOVALS = 20,
        FLASH_LAYER = 15
    };

    // The level's own fields in the run's snapshot: 180 bytes, little-endian, flags one
    // byte 0 or 1; padding is written as zeros and ignored on reading.
    struct LEVEL_STATE_INFO
    {
        float currentLevelVelocity;
        float generationCursorX, generationCursorY;
        float spawnCursorX, spawnCursorY;
        float offsetX, offsetY;
        u8 movementKilled;
        u8 padding0[3];
        float nextSpawnX;
        float spawnClearX;
        u8 spawnType;
        u8 padding1[3];
        float travel;
        float furthestTravel;
        float minSpawnInterval;
        float maxSpawnInterval;
        float velocityModifier;
        float targetSpeedIncrease;
        float speedIncrease;
        float vehicleSpeedValue;
        float freezeTimer;
        float freezeFactor;
        u8 spawnPending;
        u8 padding2[3];
        float flashDuration;
        float flashTimeLeft;
        u8 flashing;
        u8 padding3[3];
        // Blue, green, red, alpha: the colour as it lies in memory.
        u8 flashColour[4];
        u8 flashPeakAlpha;
        u8 laserWasActive;
        u8 padding4[2];
        float shakeOffsetX, shakeOffsetY;
        float shakeTimeLeft;
        float shakeDuration;
        float shakeAmplitude;
        float shakePhase;
        float shakePhaseStep;
        s8 delayedCoinCountdown;
        s8 forcedCoinSpawns;
        u8 padding5[2];
        float vehicleExclusionDistance;
        float lastSlotTokenDistance;
        u8 slotTokensThisKilometre;
        u8 padding6[3];
        float lastFlyingPigDistance;
        u8 flyingPigsThisKilometre;
        // The slot machine's prizes for the next run, from the game record.
        u8 doubleCoinsNextRun;
        u8 boostNextRun;
        u8 bonusSlotTokenGiven;
        u8 unused[4];
        // The start-in-vehicle gadget's vehicle kind and the kind already given (-1 none).
        s32 startVehicleType;
        s32 lastFreeRideType;
        u8 bombUsed;
        u8 reviveUsed;
        u8 padding7[2];
        float obstaclesOffTime;
    };

    Level();
    ~Level();

    void LoadContent();
    void UnloadContent();
    void Load(Game& game);
    void Unload();
    void ResetAtDistance();
    void SetExit(Game&) { m_exited = true; }
    bool IsExiting() const { return m_exited; }

    void Update(Game& game);
    void Draw(Game& game);
    void PostDraw(Game&) {}

    // The level's section of the run's snapshot: the run statistics, LEVEL_STATE_INFO, the
    // chunks and layers, then the slot machine's and the generator's sections. A failed
    // read is not rolled back: the level may hold what was read so far.
    bool SaveState(Ombrel::File* file);
    bool LoadState(Ombrel::File* file, Game& game);

    // Speed, time and distance.
    void IncreaseSpeed(float value, bool immediately);
    float GetSpeedIncreaseValue() const { return m_speedIncrease; }
    float GetTargetSpeedIncreaseValue() const { return m_targetSpeedIncrease; }
    float GetVehicleSpeedValue() const { return m_vehicleSpeedValue; }
    float LevelSpeedModifiers() const { return m_speedIncrease + m_vehicleSpeedValue; }
    float VelocityModifier() const { return m_velocityModifier; }
    void SetVelocityModifier(float modifier) { m_velocityModifier = modifier; }
    float Velocity() const;
    bool IsPlayerBoosting() const;
    void KillMovement(bool kill) { m_movementKilled = kill; }
    bool IsMovementKilled() const { return m_movementKilled; }
    void FreezeGame(float seconds, float factor);
    float GetFreezeTimer() const { return m_freezeTimer; }
    s32 GetDistanceRan() const;
    s32 GetStreakDistanceRan() const;
    bool IsReversing() const;
    bool IsTutorial() const { return m_tutorial; }
    s8 GetTutorialIdx() const { return m_tutorialIdx; }
    float GetTravel() const { return m_travel; }
    float GetFurthestTravel() const { return m_furthestTravel; }
    // The velocity ramp: CURRENT_LEVEL_VELOCITY from the distance ran.
    void UpdateVelocity();

    // Offsets, shake and flash.
    _Vector2<float> GetOffset() const { return m_offset; }
    void SetOffset(_Vector2<float> offset) { m_offset = offset; }
    void SetLevelOffset(float x) { m_offset.x = x; }
    void MoveLevel(float dx);
    void UpdateCameraPosition() { m_offset.y = 0.0f; }
    _Vector2<float> GetAllOffsets() const;
    void StartShake(float durationMs, float amplitude, float phaseStep);
    bool IsShaking() const;
    _Vector2<float> ShakeOffset() const;
    void UpdateShake(Game& game);
    void StopShake() { m_shaking = false; }
    void StartFlash(float seconds, Colour colour, unsigned char peakAlpha);
    void UpdateFlashing();
    void DrawFlash();
    bool IsScreenFlashing() const { return m_flashing; }
    // The flash quad's alpha now; 0 without a flash.
    u8 FlashAlpha() const;

    void UpdateFriendsMarkers(float previousFurthestTravel);

    // The scenery lists.
    LevelChunk* CreateChunk(unsigned long roomHash, int chunkIndex, int textureIndex, unsigned char layer);
    void AddChunk(LevelChunk* chunk);
    LevelChunk* GetLastChunk() const;
    bool IsValidChunk(LevelChunk* chunk) const;
    s32 GetGroundType(int n) const;
    void GenerateLevelChunks(Game& game);
    void UpdateChunks(Game& game);
    void SetBackground(unsigned long layerIndex, roomBackgroundInfo* info, unsigned long roomHash);
    void UpdateBackgrounds();
    void TransitionOffBackgrounds();
    void DeleteBackgrounds();
    void DrawBackground();
    void DrawGround(Game& game);
    int ChunkCount() const { return m_chunks.Size(); }
    int BackgroundCount() const { return m_backgrounds.Size(); }
    const List<LevelChunk*>& Chunks() const { return m_chunks; }
    const List<LevelBG*>& Backgrounds() const { return m_backgrounds; }

    // Where the generator lays the next strip.
    _Vector2<float>& GenerationCursor() { return m_generationCursor; }
    _Vector2<float> GetSpawnCursor() const { return m_spawnCursor; }
    // The rewind puts the spawn line back after ResetAtDistance.
    void SetSpawnCursor(_Vector2<float> cursor) { m_spawnCursor = cursor; }

    // Rewind state that the player's rewind writes.
    void SetReversing(bool reversing) { m_reversing = reversing; }
    bool GetReversing() const { return m_reversing; }
    void SetRewindStep(float step) { m_rewindStep = step; }
    float GetRewindStep() const { return m_rewindStep; }
    void SetRewindStart(float offsetX, s32 distance)
    {
        m_rewindStartOffsetX = offsetX;
        m_rewindStartDistance = distance;
    }
    s32 GetRewindStartDistance() const { return m_rewindStartDistance; }
    float GetRewindStartOffsetX() const { return m_rewindStartOffsetX; }
    void SetRewindTintAlpha(u8 alpha) { m_rewindTint.a = alpha; }
    u8 GetRewindTintAlpha() const { return m_rewindTint.a; }

    // The spawners: one spawn at a time ahead of the screen, chosen by the pacing system.
    // Fires the chosen spawn when the spawn line reaches it and schedules the next.
    void UpdateEntities(Game& game);
    // Chooses the kind (and coin pattern) of the next spawn.
    void SetupNextSpawner(Game& game);
    // The next n spawns are coins.
    void ForceCoins(signed char n);
    // No vehicle pickup for VEHICLE_EXCLUSION_DISTANCE of streak distance from here.
    void DisableVehicles();
    // Seconds during which new zappers are created switched off.
    void SetObstaclesSpawnOffDuration(float seconds) { m_obstaclesOffTime = seconds; }
    float GetObstaclesSpawnOffDuration() const { return m_obstaclesOffTime; }
    // The spawn line moves to two screen widths right of the screen centre.
    void StreakResetObjSpawnPos();
    // 0 nothing, 1 coins, 2 missile, 3 laser set, 4 zapper, 5 vehicle pickup.
    u8 GetSpawnType() const { return m_spawnType; }
    float GetNextSpawnX() const { return m_nextSpawnX; }
    float GetSpawnClearX() const { return m_spawnClearX; }
    bool IsSpawnPending() const { return m_spawnPending; }
    COIN_PATTERN* GetNextCoinPattern() const { return m_coinPattern; }
    s8 GetForcedCoinSpawns() const { return m_forcedCoinSpawns; }
    float GetVehicleExclusionDistance() const { return m_vehicleExclusionDistance; }
    // The extras' guarantees: distance of the last one and how many its band holds.
    float GetLastSlotTokenDistance() const { return m_lastSlotTokenDistance; }
    u8 GetSlotTokensThisKilometre() const { return m_slotTokensThisKilometre; }
    float GetLastFlyingPigDistance() const { return m_lastFlyingPigDistance; }
    // Places the first flying pig of the run from the draw the run's start made, with the
    // pig tuning as it stands now: the first level is laid before that tuning loads.
    void PlaceFirstFlyingPig();
    u8 GetFlyingPigsThisKilometre() const { return m_flyingPigsThisKilometre; }
    float GetLastBoostRingCheckDistance() const { return m_lastBoostRingCheckDistance; }

    // The first frame of a coin's spin at grid cell (cx, cy): a diagonal wave through the
    // pattern.
    static int CoinStartFrame(float cx, float cy);

private:
    Level(const Level&);
    Level& operator=(const Level&);

    void PrepareSpawns();
    // The firing of each kind of spawn.
    void FireCoins(Game& game);
    void FireMissile();
    void FireLaserSet();
    void FireZapper();
    void FireVehiclePickup();
    // Whether a laser set holds the spawns.
    bool IsLaserActive() const;
    // The extras placed between spawns: a slot token when one is overdue or by chance, and
    // with their gadgets a flying pig and a boost-ring generator.
    void SetupNextSlotToken();
    void SetupNextFlyingPig();
    void SetupNextBoostRing();
    void DrawFirstSpawnPoint();
    void RemoveChunkNode(List<LevelChunk*>::Node* node);
    void RemoveBackgroundNode(List<LevelBG*>::Node* node);

    List<LevelChunk*> m_chunks;
    MemoryPool<List<LevelChunk*>::Node> m_chunkNodePool;
    List<LevelBG*> m_backgrounds;
    MemoryPool<List<LevelBG*>::Node> m_backgroundNodePool;
    _Vector2<float> m_offset;
    float m_velocityModifier;
    bool m_exited;
    bool m_movementKilled;
    bool m_shaking;
    bool m_laserWasActive;
    bool m_spawnPending;
    bool m_bonusSlotTokenGiven;
    _Vector2<float> m_shakeOffset;
    float m_shakeTimeLeft;
    float m_shakeDuration;
    float m_shakeAmplitude;
    float m_shakePhase;
    float m_shakePhaseStep;
    float m_nextSpawnX;
    float m_spawnClearX;
    float m_travel;
    float m_furthestTravel;
    float m_speedIncrease;
    float m_targetSpeedIncrease;
    float m_freezeTimer;
    float m_freezeFactor;
    u8 m_spawnType;
    COIN_PATTERN* m_coinPattern;
    float m_flashDuration;
    float m_flashTimeLeft;
    bool m_flashing;
    Colour m_flashColour;
    u8 m_flashPeakAlpha;
    s8 m_delayedCoinCountdown;
    s8 m_forcedCoinSpawns;
    float m_vehicleSpeedValue;
    float m_vehicleExclusionDistance;
    float m_lastSlotTokenDistance;
    u8 m_slotTokensThisKilometre;
    float m_lastFlyingPigDistance;
    float m_firstFlyingPigDraw;
    u8 m_flyingPigsThisKilometre;
    float m_obstaclesOffTime;
    bool m_tutorial;
    s8 m_tutorialIdx;
    Ombrel::Texture2DPtr m_blankTexture;
    _Vector2<float> m_generationCursor;
    _Vector2<float> m_spawnCursor;
    s32 m_rewindStartDistance;
    Colour m_rewindTint;
    bool m_reversing;
    float m_rewindStartOffsetX;
    float m_rewindStep;
    float m_lastBoostRingCheckDistance;

public:
    // The current boost came from a boost ring: the player sets it, Load clears it.
    bool boostRingBoost;
};

static_assert(sizeof(Level::LEVEL_STATE_INFO) == 180, "the level's snapshot record is 180 bytes");

