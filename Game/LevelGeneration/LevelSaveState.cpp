// The level's section of the run's snapshot: written when the game stops inside a run and
// read back at the next start, so the run carries on where it stood.

#include <cmath>
#include <cstring>

#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/HUD/HUDConsumables.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelBG.h"
#include "Game/LevelGeneration/LevelChunk.h"
#include "Game/LevelGeneration/LevelGeneration.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/Slots/SlotMachine.h"
#include "Source/File/File.h"

// GAME_STATS is written and read as raw bytes by its size, so this pins that size and a change to
// the struct stops the build instead of shifting everything saved after it.
static_assert(sizeof(GAME_STATS) == 28, "the run statistics are seven 32-bit words");

namespace
{
    // A saved float of the level: finite, and small enough that any whole number made of it
    // fits an int (a run of a day at full speed stays far below).
    bool SavedValueInRange(float value) { return std::isfinite(value) && std::fabs(value) <= 1.0e9f; }
}

// Writes, in order, the run statistics, the level record, a chunk count with each chunk, a layer
// count with each background layer, the slot machine, then LevelGeneration's own state; LoadState
// reads the same order, so both must change together. Any failed write, null list item or missing
// slot machine returns false at once and leaves what was already written in the file.
bool Level::SaveState(Ombrel::File* file)
{
    if (!file)
        return false;
    LEVEL_STATE_INFO info;
    // Zeroing the whole record first makes its padding and any field not assigned below go out as
    // zero bytes.
    std::memset(&info, 0, sizeof info);
    info.currentLevelVelocity = Settings::CURRENT_LEVEL_VELOCITY;
    info.generationCursorX = m_generationCursor.x;
    info.generationCursorY = m_generationCursor.y;
    info.spawnCursorX = m_spawnCursor.x;
    info.spawnCursorY = m_spawnCursor.y;
    info.offsetX = m_offset.x;
    info.offsetY = m_offset.y;
    info.movementKilled = m_movementKilled ? 1 : 0;
    info.nextSpawnX = m_nextSpawnX;
    info.spawnClearX = m_spawnClearX;
    info.spawnType = m_spawnType;
    info.travel = m_travel;
    info.furthestTravel = m_furthestTravel;
    info.minSpawnInterval = Settings::MIN_SPAWN_INTERVAL;
    info.maxSpawnInterval = Settings::MAX_SPAWN_INTERVAL;
    info.velocityModifier = m_velocityModifier;
    info.targetSpeedIncrease = m_targetSpeedIncrease;
    info.speedIncrease = m_speedIncrease;
    info.vehicleSpeedValue = m_vehicleSpeedValue;
    info.freezeTimer = m_freezeTimer;
    info.freezeFactor = m_freezeFactor;
    info.spawnPending = m_spawnPending ? 1 : 0;
    info.flashDuration = m_flashDuration;
    info.flashTimeLeft = m_flashTimeLeft;
    info.flashing = m_flashing ? 1 : 0;
    // The colour is stored blue, green, red, alpha; LoadState hands the bytes to Colour as [2],
    // [1], [0], [3], so these two orders must stay matched.
    info.flashColour[0] = m_flashColour.b;
    info.flashColour[1] = m_flashColour.g;
    info.flashColour[2] = m_flashColour.r;
    info.flashColour[3] = m_flashColour.a;
    info.flashPeakAlpha = m_flashPeakAlpha;
    info.laserWasActive = m_laserWasActive ? 1 : 0;
    info.shakeOffsetX = m_shakeOffset.x;
    info.shakeOffsetY = m_shakeOffset.y;
    info.shakeTimeLeft = m_shakeTimeLeft;
    info.shakeDuration = m_shakeDuration;
    info.shakeAmplitude = m_shakeAmplitude;
    info.shakePhase = m_shakePhase;
    info.shakePhaseStep = m_shakePhaseStep;
    info.delayedCoinCountdown = m_delayedCoinCountdown;
    info.forcedCoinSpawns = m_forcedCoinSpawns;
    info.vehicleExclusionDistance = m_vehicleExclusionDistance;
    info.lastSlotTokenDistance = m_lastSlotTokenDistance;
    info.slotTokensThisKilometre = m_slotTokensThisKilometre;
    info.lastFlyingPigDistance = m_lastFlyingPigDistance;
    info.flyingPigsThisKilometre = m_flyingPigsThisKilometre;
    // Pending flags of game_work are stored as 0 or 1 and read back as nonzero tests.
    info.doubleCoinsNextRun = game_work.coinTintPending ? 1 : 0;
    info.boostNextRun = game_work.introHandOverPending ? 1 : 0;
    info.bonusSlotTokenGiven = m_bonusSlotTokenGiven ? 1 : 0;
    info.startVehicleType = game_work.startVehicleType;
    info.lastFreeRideType = game_work.lastFreeRideType;
    // A HUD that does not exist is saved as not used.
    info.bombUsed = game_work.pBombHud && game_work.pBombHud->IsUsed() ? 1 : 0;
    info.reviveUsed = game_work.pReviveHud && game_work.pReviveHud->IsUsed() ? 1 : 0;
    info.obstaclesOffTime = m_obstaclesOffTime;

    if (!file->Write(&game_work.runStats, sizeof(GAME_STATS)) || !file->Write(&info, sizeof info))
        return false;
    // The count goes out as 4 bytes before the chunks so LoadState knows how many records follow.
    const u32 chunkCount = static_cast<u32>(m_chunks.Size());
    if (!file->Write(&chunkCount, 4))
        return false;
    // The count is already written, so a null item cannot be skipped without breaking the layout;
    // it fails the save instead.
    for (List<LevelChunk*>::Node* node = m_chunks.Head(); node; node = node->next)
        if (!node->item || !node->item->SaveState(file))
            return false;
    const u32 layerCount = static_cast<u32>(m_backgrounds.Size());
    if (!file->Write(&layerCount, 4))
        return false;
    for (List<LevelBG*>::Node* node = m_backgrounds.Head(); node; node = node->next)
        if (!node->item || !node->item->SaveState(file))
            return false;
    // LoadState also requires a slot machine, so saving without one fails here rather than
    // producing a snapshot that cannot be read.
    if (!game_work.pSlotMachine || !game_work.pSlotMachine->SaveState(file))
        return false;
    return LevelGeneration::SaveState(file);
}

// Returns false at the first short read, out-of-range value, count above a pool's size or failed
// rebuild. Whatever was applied before that point stays applied: the run statistics, and once the
// record passes its checks, every level field.
bool Level::LoadState(Ombrel::File* file, Game& game)
{
    if (!file)
        return false;
    GAME_STATS stats;
    if (!file->Read(&stats, sizeof stats))
        return false;
    // The statistics take effect before the level record is even read.
    game_work.runStats = stats;

    LEVEL_STATE_INFO info;
    if (!file->Read(&info, sizeof info))
        return false;
    // Positions, distances, speeds and times of a run stay far inside what the level turns
    // into whole numbers: a record holding anything else is not ours.
    const float* const values[] = {
        &info.currentLevelVelocity, &info.generationCursorX, &info.generationCursorY, &info.spawnCursorX,
        &info.spawnCursorY, &info.offsetX, &info.offsetY, &info.nextSpawnX, &info.spawnClearX, &info.travel,
        &info.furthestTravel, &info.minSpawnInterval, &info.maxSpawnInterval, &info.velocityModifier,
        &info.targetSpeedIncrease, &info.speedIncrease, &info.vehicleSpeedValue, &info.freezeTimer,
        &info.freezeFactor, &info.flashDuration, &info.flashTimeLeft, &info.shakeOffsetX, &info.shakeOffsetY,
        &info.shakeTimeLeft, &info.shakeDuration, &info.shakeAmplitude, &info.shakePhase, &info.shakePhaseStep,
        &info.vehicleExclusionDistance, &info.lastSlotTokenDistance, &info.lastFlyingPigDistance,
        &info.obstaclesOffTime};
    // Every listed float is checked before any level field is assigned, so a record with one NaN
    // or a value such as 2e9 changes nothing in the level.
    for (const float* value : values)
        if (!SavedValueInRange(*value))
            return false;
    Settings::CURRENT_LEVEL_VELOCITY = info.currentLevelVelocity;
    m_generationCursor = _Vector2<float>(info.generationCursorX, info.generationCursorY);
    m_spawnCursor = _Vector2<float>(info.spawnCursorX, info.spawnCursorY);
    m_offset = _Vector2<float>(info.offsetX, info.offsetY);
    m_nextSpawnX = info.nextSpawnX;
    m_spawnClearX = info.spawnClearX;
    m_spawnType = info.spawnType;
    m_travel = info.travel;
    m_furthestTravel = info.furthestTravel;
    m_velocityModifier = info.velocityModifier;
    m_targetSpeedIncrease = info.targetSpeedIncrease;
    m_speedIncrease = info.speedIncrease;
    m_vehicleSpeedValue = info.vehicleSpeedValue;
    m_freezeTimer = info.freezeTimer;
    m_freezeFactor = info.freezeFactor;
    m_spawnPending = info.spawnPending != 0;
    m_flashDuration = info.flashDuration;
    m_flashTimeLeft = info.flashTimeLeft;
    m_flashing = info.flashing != 0;
    // Undoes the blue, green, red, alpha order that SaveState stored.
    m_flashColour = Colour(info.flashColour[2], info.flashColour[1], info.flashColour[0], info.flashColour[3]);
    m_flashPeakAlpha = info.flashPeakAlpha;
    m_laserWasActive = info.laserWasActive != 0;
    m_shakeOffset = _Vector2<float>(info.shakeOffsetX, info.shakeOffsetY);
    m_shakeTimeLeft = info.shakeTimeLeft;
    m_shakeDuration = info.shakeDuration;
    m_shakeAmplitude = info.shakeAmplitude;
    m_shakePhase = info.shakePhase;
    m_shakePhaseStep = info.shakePhaseStep;
    m_delayedCoinCountdown = info.delayedCoinCountdown;
    m_forcedCoinSpawns = info.forcedCoinSpawns;
    m_vehicleExclusionDistance = info.vehicleExclusionDistance;
    m_lastSlotTokenDistance = info.lastSlotTokenDistance;
    m_slotTokensThisKilometre = info.slotTokensThisKilometre;
    m_lastFlyingPigDistance = info.lastFlyingPigDistance;
    m_flyingPigsThisKilometre = info.flyingPigsThisKilometre;
    m_obstaclesOffTime = info.obstaclesOffTime;
    game_work.coinTintPending = info.doubleCoinsNextRun != 0 ? 1 : 0;
    game_work.introHandOverPending = info.boostNextRun != 0 ? 1 : 0;
    game_work.startVehicleType = info.startVehicleType;
    game_work.lastFreeRideType = info.lastFreeRideType;
    m_bonusSlotTokenGiven = info.bonusSlotTokenGiven != 0;
    // This distance is not in the snapshot; it is taken from GetDistanceRan after the saved fields
    // above are in place.
    m_lastBoostRingCheckDistance = static_cast<float>(GetDistanceRan());
    if (game_work.pBombHud)
        game_work.pBombHud->SetUsed(info.bombUsed != 0);
    if (game_work.pReviveHud)
        game_work.pReviveHud->SetUsed(info.reviveUsed != 0);
    // The pattern is not saved: a pending coin spawn takes a new one.
    if (m_spawnType == 1)
        m_coinPattern = LevelPacingSystem::GetInstance()->GetCoinPattern();
    // The spawn interval bounds in Settings come back from the record rather than from the pacing
    // tables.
    Settings::MIN_SPAWN_INTERVAL = info.minSpawnInterval;
    Settings::MAX_SPAWN_INTERVAL = info.maxSpawnInterval;
    m_movementKilled = info.movementKilled != 0;

    u32 chunkCount = 0;
    if (!file->Read(&chunkCount, 4))
        return false;
    // More than the pool holds cannot all be rebuilt: the snapshot is not ours.
    if (chunkCount > static_cast<u32>(LevelChunk::POOL_SIZE))
        return false;
    // Existing chunks are removed only after the count has passed the pool check, so a rejected
    // count leaves the current chunks in place.
    while (m_chunks.Head())
        RemoveChunkNode(m_chunks.Head());
    for (u32 i = 0; i < chunkCount; ++i)
    {
        LevelChunk::LEVELCHUNK_INFO record;
        // Each chunk record gets the same finite and size check as the level floats, covering its
        // position, width and scale.
        if (!file->Read(&record, sizeof record) || !SavedValueInRange(record.positionX) ||
            !SavedValueInRange(record.positionY) || !SavedValueInRange(record.width) ||
            !SavedValueInRange(record.levelScale))
            return false;
        LevelChunk* chunk = new LevelChunk(&record);
        // A node is taken only for a built chunk; with the node pool empty the chunk is deleted
        // and the load fails.
        List<LevelChunk*>::Node* node = chunk ? m_chunkNodePool.Pop() : nullptr;
        if (!node)
        {
            delete chunk;
            return false;
        }
        node->item = chunk;
        m_chunks.AddTail(node);
        // The cursor follows each rebuilt chunk and ends on the last one; the saved cursor is put
        // back after the layers.
        m_generationCursor = chunk->GetPos();
        // Sets the on-screen flag; the chunk stays whatever it answers.
        chunk->Update(game, m_offset);
    }

    u32 layerCount = 0;
    if (!file->Read(&layerCount, 4))
        return false;
    // Same rule as the chunks: more layers than the pool holds rejects the snapshot before any
    // layer is touched.
    if (layerCount > static_cast<u32>(LevelBG::POOL_SIZE))
        return false;
    // The old layers go before the new ones are read, so a failure part-way leaves only the layers
    // rebuilt so far.
    DeleteBackgrounds();
    for (u32 i = 0; i < layerCount; ++i)
    {
        LevelBG* layer = new LevelBG();
        List<LevelBG*>::Node* node = layer ? m_backgroundNodePool.Pop() : nullptr;
        // Each layer reads its own bytes from the file; on failure the layer is deleted and an
        // unused node goes back to its pool.
        if (!node || !layer->LoadState(file))
        {
            delete layer;
            if (node)
                m_backgroundNodePool.Push(node);
            return false;
        }
        node->item = layer;
        m_backgrounds.AddTail(node);
    }

    // Puts back the saved cursor, overriding the last chunk's position left by the chunk loop.
    m_generationCursor = _Vector2<float>(info.generationCursorX, info.generationCursorY);
    // The slot machine and then LevelGeneration read in the order SaveState wrote them.
    if (!game_work.pSlotMachine || !game_work.pSlotMachine->LoadState(file))
        return false;
    return LevelGeneration::LoadState(file, game);
}
