/*
 * Runs the scrolling level: setup, per-frame movement, shake and flash timers, the scenery lists,
 * drawing, and resets for a new run or a rewind. Each frame, Update runs the timers first. It then
 * swaps in the rewind step and the freeze scale for the frame time, eases the boost speed and
 * moves the offset and travel. Actors, scenery and (unless rewinding) generation and spawns
 * follow. Chunks and background layers sit in lists whose nodes come from fixed pools, and
 * removing one deletes its item and returns its node. Load must run before a run's first Update;
 * it empties the lists, reseeds the random generator, then draws the first spawn values.
 */
#include "Game/LevelGeneration/Level.h"

#include <cmath>
#include <cstdlib>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/Actors/SlotToken.h"
#include "Game/LevelGeneration/CoinGroupManager.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/Settings.h"
#include "Game/App/TaskManager.h"
#include "Game/HUD/HUD.h"
#include "Game/Missions/MissionManager.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/GameSaveSystem.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Screens/FriendsList.h"
#include "Game/Screens/TitleMenu.h"
#include "Game/Slots/SlotMachine.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Vehicles/VehiclePickupSequence.h"
#include "Source/Display/Simple2DSystem.h"

namespace
{
    // One sixtieth of a second. While reversing, Update uses the magnitude of m_rewindStep as the
    // frame time, so each reversing frame advances the same amount whatever the real frame length.
    // Load restores this value.
    const float REWIND_STEP = 0.016666668f;
    // Alpha starts at 0; SetRewindTintAlpha changes only the alpha, and Load puts the whole tint
    // back.
    const Colour REWIND_TINT(226, 210, 176, 0);
}

// Leaves every timer and speed at zero or neutral and loads nothing; LoadContent and Load must
// follow before the level is drawn or run.
Level::Level()
    : m_chunkNodePool(CHUNK_NODES, "-"), m_backgroundNodePool(BACKGROUND_NODES, "bgs"), m_offset(0.0f, 0.0f),
      m_velocityModifier(1.0f), m_exited(false), m_movementKilled(false), m_shaking(false), m_laserWasActive(false),
      m_spawnPending(false), m_bonusSlotTokenGiven(false), m_shakeOffset(0.0f, 0.0f), m_shakeTimeLeft(0.0f),
      m_shakeDuration(0.0f), m_shakeAmplitude(0.0f), m_shakePhase(0.0f), m_shakePhaseStep(0.0f), m_nextSpawnX(0.0f),
      m_spawnClearX(0.0f), m_travel(0.0f), m_furthestTravel(0.0f), m_speedIncrease(0.0f), m_targetSpeedIncrease(0.0f),
      m_freezeTimer(0.0f), m_freezeFactor(0.0f), m_spawnType(0), m_coinPattern(nullptr), m_flashDuration(0.0f),
      m_flashTimeLeft(0.0f), m_flashing(false), m_flashColour(Colour::White), m_flashPeakAlpha(0),
      m_delayedCoinCountdown(0), m_forcedCoinSpawns(0), m_vehicleSpeedValue(0.0f), m_vehicleExclusionDistance(0.0f),
      m_lastSlotTokenDistance(0.0f), m_slotTokensThisKilometre(0), m_lastFlyingPigDistance(0.0f),
      m_firstFlyingPigDraw(0.0f), m_flyingPigsThisKilometre(0), m_obstaclesOffTime(0.0f), m_tutorial(false), m_tutorialIdx(0),
      m_generationCursor(0.0f, 0.0f), m_spawnCursor(0.0f, 0.0f), m_rewindStartDistance(0), m_rewindTint(REWIND_TINT),
      m_reversing(false), m_rewindStartOffsetX(0.0f), m_rewindStep(REWIND_STEP), m_lastBoostRingCheckDistance(0.0f),
      boostRingBoost(false)
{
}

Level::~Level()
{
    // Layers go first and the texture is released before Unload, which empties the chunks, resets
    // both pools and sets NUM_HEARTS back to 1.
    DeleteBackgrounds();
    m_blankTexture = Ombrel::Texture2DPtr();
    Unload();
    // Emptied after the chunks are deleted, so the shared draw buckets end empty.
    LevelChunk::ClearBuckets();
}

void Level::LoadContent()
{
    // The blank texture is the quad that DrawFlash stretches over the screen.
    m_blankTexture = Ombrel::Simple2DSystem::LoadImage("textures/blank.tex");
    LevelGeneration::LoadContent();
}

void Level::UnloadContent()
{
    m_blankTexture = Ombrel::Texture2DPtr();
    LevelGeneration::UnloadContent();
    // Unload also empties the chunk and layer lists, so no scenery outlives the content.
    Unload();
}

// Speed, time and distance.

void Level::IncreaseSpeed(float value, bool immediately)
{
    // Only the target is set here; Update eases m_speedIncrease toward it while the player is
    // boosted. With immediately, both match at once and there is no easing.
    m_targetSpeedIncrease = value;
    if (immediately)
        m_speedIncrease = value;
}

float Level::Velocity() const
{
    // Leaves out the boost increase and the vehicle value, which only Update's step adds.
    return m_velocityModifier * Settings::CURRENT_LEVEL_VELOCITY;
}

bool Level::IsPlayerBoosting() const
{
    // A ring boost counts only above 200, so the tail of its slow 0.98-per-frame decay reads as
    // not boosting.
    return boostRingBoost ? m_speedIncrease > 200.0f : m_speedIncrease > 0.0f;
}

void Level::FreezeGame(float seconds, float factor)
{
    // Update counts this timer down in unscaled time and multiplies the frame time by factor while
    // it is positive; factor 0 holds the level still.
    m_freezeTimer = seconds;
    m_freezeFactor = factor;
}

s32 Level::GetDistanceRan() const
{
    // Travel 1259 with divisor 10 gives 125: the magnitude is divided and then truncated.
    return static_cast<s32>(Settings::SafeDivide(std::fabs(m_travel), Settings::DISTANCE_DIVISOR));
}

s32 Level::GetStreakDistanceRan() const
{
    LevelPacingSystem* pacing = LevelPacingSystem::GetInstance();
    // Only a locked streak subtracts its start distance; otherwise this equals GetDistanceRan.
    return GetDistanceRan() - (pacing->IsLockedSteak() ? pacing->GetLockedStartDistance() : 0);
}

bool Level::IsReversing() const
{
    if (!m_reversing)
        return false;
    // The allowed rewind span is the smaller of (start - 30) and the rewind perk value.
    float back = static_cast<float>(m_rewindStartDistance - 30);
    const float perk = PerkSystemManager::GetInstance()->GetPerkValue(PerkSystemManager::PERK_REWIND);
    if (perk < back)
        back = perk;
    // With start 500 and perk 200 the span is 200, so this is true only while less than 160 has
    // been rewound (distance above 340), even though m_reversing stays set after that.
    return static_cast<float>(m_rewindStartDistance - GetDistanceRan()) < 0.8f * back;
}

void Level::UpdateVelocity()
{
    // A ramp of no length (a pacing file without a positive stop distance) is already over.
    float ratio = Settings::VELOCITY_STOP_DISTANCE > 0.0f
                      ? static_cast<float>(GetDistanceRan()) / Settings::VELOCITY_STOP_DISTANCE
                      : 1.0f;
    // The clamp keeps the velocity at END_VELOCITY past the stop distance.
    if (ratio <= 0.0f)
        ratio = 0.0f;
    if (ratio >= 1.0f)
        ratio = 1.0f;
    Settings::CURRENT_LEVEL_VELOCITY =
        Settings::START_VELOCITY + ratio * (Settings::END_VELOCITY - Settings::START_VELOCITY);
}

// Offsets, shake and flash.

void Level::MoveLevel(float dx)
{
    // The offset moves opposite to travel, and the spawn cursor moves with travel. A negative dx
    // during a rewind lowers travel but never the furthest travel.
    m_offset.x -= dx;
    m_travel += dx;
    m_spawnCursor.x += dx;
    if (m_travel > m_furthestTravel)
        m_furthestTravel = m_travel;
}

_Vector2<float> Level::GetAllOffsets() const
{
    // The shake is added only while shaking, so a finished shake adds nothing.
    return IsShaking() ? m_offset + ShakeOffset() : m_offset;
}

void Level::StartShake(float durationMs, float amplitude, float phaseStep)
{
    // Each start restarts the envelope at full amplitude and the phase at zero, dropping any shake
    // already running.
    m_shakeOffset = _Vector2<float>(0.0f, 0.0f);
    m_shakeTimeLeft = m_shakeDuration = durationMs;
    m_shakeAmplitude = amplitude;
    m_shakePhase = 0.0f;
    m_shakePhaseStep = phaseStep;
    m_shaking = true;
}

bool Level::IsShaking() const
{
    // A running vehicle pickup sequence counts as shaking even when no shake was started.
    return game_work.pVehiclePickup ? true : m_shaking;
}

_Vector2<float> Level::ShakeOffset() const
{
    // The pickup's bump is added on top of the level's own shake.
    if (game_work.pVehiclePickup)
        return m_shakeOffset + game_work.pVehiclePickup->GetBumpOffset();
    return m_shakeOffset;
}

void Level::UpdateShake(Game&)
{
    if (!m_shaking)
        return;
    // Frame time is in seconds and the shake counts in milliseconds, so it is converted here.
    m_shakeTimeLeft -= game_work.frameTime * 1000.0f;
    if (m_shakeTimeLeft < 0.0f)
    {
        m_shaking = false;
        m_shakeOffset = _Vector2<float>(0.0f, 0.0f);
        return;
    }
    // Only y moves: cos(phase) times an envelope falling linearly from amplitude to 1. With
    // amplitude 9 the envelope is 9 at the start, 5 halfway and nearly 1 at the end.
    m_shakeOffset.y = std::cos(m_shakePhase) *
                      ((m_shakeAmplitude - 1.0f) * Settings::SafeDivide(m_shakeTimeLeft, m_shakeDuration) + 1.0f);
    m_shakePhase += m_shakePhaseStep;
}

void Level::StartFlash(float seconds, Colour colour, unsigned char peakAlpha)
{
    // A flash without a duration would divide by it at every draw: there is none.
    if (seconds <= 0.0f)
        return;
    m_flashTimeLeft = m_flashDuration = seconds;
    m_flashing = true;
    m_flashColour = colour;
    m_flashPeakAlpha = peakAlpha;
}

void Level::UpdateFlashing()
{
    if (!m_flashing)
        return;
    // Unlike the shake, the flash counts in seconds.
    m_flashTimeLeft -= game_work.frameTime;
    if (m_flashTimeLeft < 0.0f)
        m_flashing = false;
}

u8 Level::FlashAlpha() const
{
    if (!m_flashing)
        return 0;
    // Fades linearly from the peak: peak 200 with 0.5 s of 2 s left gives 50.
    return static_cast<u8>(static_cast<float>(m_flashPeakAlpha) *
                           Settings::SafeDivide(m_flashTimeLeft, m_flashDuration));
}

void Level::DrawFlash()
{
    if (!m_flashing || !game_work.pBatch)
        return;
    // The stored colour's alpha is overwritten on each draw, and the quad covers the whole screen
    // at FLASH_LAYER.
    m_flashColour.a = FlashAlpha();
    game_work.pBatch->Add(FLASH_LAYER, m_blankTexture, _Vector2<float>(0.0f, 0.0f), m_flashColour,
                          game_work.screenSize.x, game_work.screenSize.y, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, nullptr, false,
                          Ombrel::Simple2DSystem::ALPHA_TYPE_NORMAL);
}

void Level::StreakResetObjSpawnPos()
{
    // With the offset at -1000 and a screen 480 wide, the spawn line moves to x 1960.
    m_spawnCursor.x = 2.0f * game_work.screenSize.x - m_offset.x;
}

void Level::UpdateFriendsMarkers(float previousFurthestTravel)
{
    const float divisor = Settings::DISTANCE_DIVISOR;
    const float range = Settings::MARKER_RANGE;
    // Any zero divisor or range, or no friends list, turns the markers off.
    if (divisor == 0.0f || range == 0.0f || !game_work.pFriends)
        return;
    // Bands are MARKER_RANGE distance units of the furthest travel, so a rewind, which never
    // raises the furthest travel, cannot add a marker. If several bands pass in one frame, only
    // the newest is searched.
    const s32 before = static_cast<s32>(previousFurthestTravel / divisor / range);
    const s32 band = static_cast<s32>(m_furthestTravel / divisor / range);
    if (before == band)
        return;
    // With divisor 10 and range 100, furthest travel going from 9990 to 10010 moves from band 9 to
    // 10. The search then covers scores 1050 to 1150, ahead of the player.
    const float lo = static_cast<float>(band) * range + 50.0f;
    const FriendsScore* friendScore = game_work.pFriends->GetFriend(lo, lo + range);
    if (!friendScore)
        return;
    Actor* marker = ActorManager::Instance()->Create(27);
    if (!marker)
        return;
    ActorTemplate record;
    record.pointer = const_cast<FriendsScore*>(friendScore);
    marker->Init(&record);
    // The friend's score is turned back into travel and placed relative to the current furthest
    // travel and offset, 390 left of the screen centre.
    _Vector2<float> position(static_cast<float>(friendScore->m_score) * divisor - (m_furthestTravel + m_offset.x) +
                                 (game_work.screenSize.x / 2.0f - 390.0f),
                             -104.0f);
    marker->SetPosition(position);
}

// The frame.

void Level::Update(Game& game)
{
    // Shake and flash run before the rewind and freeze scaling below, so they count real time.
    UpdateShake(game);
    UpdateFlashing();
    UpdateCameraPosition();
    // This replaces the frame time before restore is taken, so the rewind step stays the frame
    // time for the rest of the frame; only the freeze scaling is undone at the end.
    if (m_reversing)
        game_work.frameTime = std::fabs(m_rewindStep);
    const float restore = game_work.frameTime;
    if (m_freezeTimer > 0.0f)
    {
        // The freeze counts down in unscaled time, while the obstacle-off timer below counts
        // scaled time.
        m_freezeTimer -= game_work.frameTime;
        game_work.frameTime *= m_freezeFactor;
    }
    if (m_obstaclesOffTime > 0.0f)
        m_obstaclesOffTime -= game_work.frameTime;

    Player* player = game_work.pPlayer;
    if (player && player->IsBoosted())
    {
        if (m_speedIncrease != m_targetSpeedIncrease)
        {
            // 35 per frame at 60 fps; a gap under 35 snaps to the target. Going from 0 to 300
            // takes about nine such frames.
            const float step = 35.0f * 60.0f * game_work.frameTime;
            if (std::fabs(m_targetSpeedIncrease - m_speedIncrease) < 35.0f)
                m_speedIncrease = m_targetSpeedIncrease;
            else if (m_speedIncrease < m_targetSpeedIncrease)
                m_speedIncrease += step;
            else
                m_speedIncrease -= step;
        }
    }
    else if (!m_reversing)
    {
        // Per frame, whatever the frame time.
        if (m_speedIncrease <= 1.0f)
            m_speedIncrease = 0.0f;
        else
            m_speedIncrease *= boostRingBoost ? 0.98f : 0.9f;
    }
    if (!player || !player->IsUsingVehicle())
    {
        // Off a vehicle its extra speed decays by 0.975 per frame and snaps to 0 within ±1.
        if (m_vehicleSpeedValue >= -1.0f && m_vehicleSpeedValue <= 1.0f)
            m_vehicleSpeedValue = 0.0f;
        else
            m_vehicleSpeedValue *= 0.975f;
    }
    // Taken before MoveLevel so that the marker check sees which band the furthest travel left.
    const float previousFurthest = m_furthestTravel;

    // While the title menu is active the level does not move, though actors still update below.
    if (!game_work.pTitleMenu || !game_work.pTitleMenu->IsActive())
    {
        if (PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_BONUS_SLOT) &&
            !m_bonusSlotTokenGiven)
        {
            if (SlotToken* token = static_cast<SlotToken*>(ActorManager::Instance()->Create(14)))
            {
                token->Init(nullptr);
                token->UpdatePosition(
                    _Vector2<float>((player ? player->GetPosition().x : 0.0f) + game_work.screenSize.x, 0.0f));
                token->GiveFreeToken();
            }
            // Set even when no token could be created, so the perk gives at most one token per
            // run.
            m_bonusSlotTokenGiven = true;
        }
        if (player && player->IsUsingVehicle())
            m_vehicleSpeedValue = player->GetVehicleSpeed() - Settings::CURRENT_LEVEL_VELOCITY;
        // Any modifier set between frames does not reach this step.
        m_velocityModifier = 1.0f;
        float step = (m_speedIncrease + Settings::CURRENT_LEVEL_VELOCITY + m_vehicleSpeedValue) *
                     m_velocityModifier * game_work.frameTime;
        // While the rewind runs the level back, as its scenery and actors already take it to.
        if (game_work.rewinding)
            step = -step;
        MoveLevel(step);
        // The velocity ramp does not advance while movement is killed or a rewind runs.
        if (!m_movementKilled && !game_work.rewinding)
            UpdateVelocity();
    }

    ActorManager::Instance()->Update(game);
    // Undoes the freeze scaling for the scenery and particles below.
    game_work.frameTime = restore;
    if (game_work.showFriendMarkers)
        UpdateFriendsMarkers(previousFurthest);
    UpdateBackgrounds();
    UpdateChunks(game);
    if (!game_work.rewinding)
    {
        // No new scenery or spawns are laid while rewinding.
        GenerateLevelChunks(game);
        UpdateEntities(game);
    }
    PSPParticleManager::GetInstance()->Update(game, game_work.paused != 0);
}

// The scenery lists.

LevelChunk* Level::CreateChunk(unsigned long roomHash, int chunkIndex, int textureIndex, unsigned char layer)
{
    // The caller owns the new chunk until AddChunk takes it.
    return new LevelChunk(roomHash, chunkIndex, textureIndex, layer);
}

void Level::AddChunk(LevelChunk* chunk)
{
    // AddChunk owns the chunk from here on. When the pool is empty it deletes the chunk at once,
    // so the caller's pointer is then dangling; IsValidChunk tells whether it was kept.
    List<LevelChunk*>::Node* node = m_chunkNodePool.Pop();
    // Without a node the chunk cannot be held: it goes back at once.
    if (!node)
    {
        delete chunk;
        return;
    }
    node->item = chunk;
    m_chunks.AddTail(node);
}

LevelChunk* Level::GetLastChunk() const
{
    return m_chunks.Tail() ? m_chunks.Tail()->item : nullptr;
}

bool Level::IsValidChunk(LevelChunk* chunk) const
{
    // A linear search of the list; null is never valid.
    return chunk && m_chunks.Find(chunk) != nullptr;
}

s32 Level::GetGroundType(int n) const
{
    // Counts from the head; an n past the end or a null item gives ground type 0.
    int i = 0;
    for (List<LevelChunk*>::Iterator it = m_chunks.Begin(); it.Okay(); ++it, ++i)
        if (i == n)
            return *it ? LevelGeneration::GetGroundTypeFromHash((*it)->GetHash()) : 0;
    return 0;
}

void Level::GenerateLevelChunks(Game& game)
{
    LevelGeneration::GenerateLevel(game);
}

void Level::RemoveChunkNode(List<LevelChunk*>::Node* node)
{
    // The item is deleted before the node is unlinked and returned to the pool, so the node never
    // goes back still holding an item.
    delete node->item;
    m_chunks.Remove(node);
    node->item = nullptr;
    m_chunkNodePool.Push(node);
}

void Level::UpdateChunks(Game& game)
{
    // Expired nodes are gathered first and removed after the walk, because removal would break the
    // walk's next links.
    List<LevelChunk*>::Node* expired[MAX_CHUNK_REMOVALS];
    int count = 0;
    for (List<LevelChunk*>::Node* node = m_chunks.Head(); node; node = node->next)
        if (node->item && node->item->Update(game, m_offset) && count < MAX_CHUNK_REMOVALS)
            expired[count++] = node;
    for (int i = 0; i < count; ++i)
        RemoveChunkNode(expired[i]);
}

void Level::SetBackground(unsigned long layerIndex, roomBackgroundInfo* info, unsigned long roomHash)
{
    LevelBG::LevelBG_INFO record;
    record.roomHash = static_cast<u32>(roomHash);
    record.paralaxSpeed = info->paralaxSpeed;
    record.vWobbleSize = static_cast<u32>(info->vWobbleSize);
    record.priority = info->priority;
    record.backgroundIndex = static_cast<u32>(layerIndex);
    // A new layer starts at the generation cursor's x, at the room's vertical offset.
    record.position = _Vector2<float>(m_generationCursor.x, info->yOffset);
    List<LevelBG*>::Node* node = m_backgroundNodePool.Pop();
    // When the pool is empty the layer is silently dropped.
    if (!node)
        return;
    LevelBG* layer = new LevelBG(&record);
    if (!layer)
    {
        m_backgroundNodePool.Push(node);
        return;
    }
    node->item = layer;
    m_backgrounds.AddTail(node);
}

void Level::RemoveBackgroundNode(List<LevelBG*>::Node* node)
{
    delete node->item;
    m_backgrounds.Remove(node);
    node->item = nullptr;
    m_backgroundNodePool.Push(node);
}

void Level::UpdateBackgrounds()
{
    // Only the last finished layer in list order is removed each frame; any others stay until
    // later frames.
    List<LevelBG*>::Node* finished = nullptr;
    for (List<LevelBG*>::Node* node = m_backgrounds.Head(); node; node = node->next)
        if (node->item && node->item->Update())
            finished = node;
    if (finished)
        RemoveBackgroundNode(finished);
}

void Level::TransitionOffBackgrounds()
{
    // Every layer gets the same end x: where the generator now stands.
    for (List<LevelBG*>::Node* node = m_backgrounds.Head(); node; node = node->next)
        if (node->item)
            node->item->SetEndPosition(m_generationCursor.x);
}

void Level::DeleteBackgrounds()
{
    while (m_backgrounds.Head())
        RemoveBackgroundNode(m_backgrounds.Head());
}

void Level::Unload()
{
    // Unload also resets the hearts to 1, and resets each pool only after its list has returned
    // every node.
    Settings::NUM_HEARTS = 1.0f;
    while (m_chunks.Head())
        RemoveChunkNode(m_chunks.Head());
    m_chunkNodePool.Reset();
    DeleteBackgrounds();
    m_backgroundNodePool.Reset();
}

void Level::DrawBackground()
{
    for (List<LevelBG*>::Node* node = m_backgrounds.Head(); node; node = node->next)
        if (node->item)
            node->item->Draw();
}

void Level::DrawGround(Game& game)
{
    // The buckets start empty each draw, and only on-screen chunks fill them before one submit.
    LevelChunk::ClearBuckets();
    for (List<LevelChunk*>::Node* node = m_chunks.Head(); node; node = node->next)
        if (node->item && node->item->IsOnScreen())
            node->item->Draw(game, m_offset);
    LevelChunk::SubmitBuckets();
}

void Level::Draw(Game& game)
{
    // Layers are added back to front, and the flash is added last at its own layer.
    DrawBackground();
    DrawGround(game);
    if (game_work.pTitleMenu)
        game_work.pTitleMenu->Draw(game);
    ActorManager::Instance()->Draw(game);
    Coin::DrawAllCoins();
    PSPParticleManager::GetInstance()->Draw(game_work.paused != 0);
    MissionManager::GetInstance()->DrawLevelRelative();
    DrawFlash();
}

// A run.

// Two draws: the first slot token and the first flying pig become due between their FIRST
// distances.
void Level::PrepareSpawns()
{
    // The freeze, the vehicle exclusion and the pending spawn all start cleared.
    m_spawnPending = false;
    m_freezeTimer = 0.0f;
    m_freezeFactor = 0.0f;
    m_vehicleExclusionDistance = 0.0f;
    // The slot draw comes before the pig draw, and reordering them changes both values for a given
    // seed.
    const float r = static_cast<float>(MathHelper::mt.genrand_real2());
    // With MIN 200, MAX 400, draw 0.5 and MAX_DIST 500 this gives -200, which lies MAX_DIST behind
    // 300, the drawn first position.
    m_lastSlotTokenDistance = Settings::SLOT_FIRST_SLOT_MIN +
                              (Settings::SLOT_FIRST_SLOT_MAX - Settings::SLOT_FIRST_SLOT_MIN) * r -
                              Settings::SLOT_MAX_DIST_WITHOUT_SLOT;
    m_slotTokensThisKilometre = 0;
    // The draw is kept so that the pig can be placed again later without taking another draw.
    m_firstFlyingPigDraw = static_cast<float>(MathHelper::mt.genrand_real2());
    PlaceFirstFlyingPig();
    m_flyingPigsThisKilometre = 0;
}

void Level::PlaceFirstFlyingPig()
{
    m_lastFlyingPigDistance = Settings::FLYING_PIG_FIRST_PIG_MIN +
                              (Settings::FLYING_PIG_FIRST_PIG_MAX - Settings::FLYING_PIG_FIRST_PIG_MIN) *
                                  m_firstFlyingPigDraw -
                              Settings::FLYING_PIG_MAX_DIST_WITHOUT_PIG;
}

// The first spawn point: one draw, the bracket in double precision.
void Level::DrawFirstSpawnPoint()
{
    // genrand_real1 includes both 0 and 1. With MIN 300, MAX 500 and draw 0.25 the spawn lands 350
    // past the clear line, which then moves to it.
    m_nextSpawnX = m_spawnClearX + static_cast<float>(Settings::MIN_SPAWN_INTERVAL +
                                                      MathHelper::mt.genrand_real1() *
                                                          static_cast<double>(Settings::MAX_SPAWN_INTERVAL -
                                                                              Settings::MIN_SPAWN_INTERVAL));
    m_spawnClearX = m_nextSpawnX;
}

void Level::Load(Game& game)
{
    // Everything from the previous run goes first, along with the six per-run vehicle statistics.
    Unload();
    StatisticsManager* stats = StatisticsManager::GetInstance();
    stats->SetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_MECH, 0);
    stats->SetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_HOG, 0);
    stats->SetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_BIRD, 0);
    stats->SetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_GRAVITY, 0);
    stats->SetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_TELEPORTER, 0);
    stats->SetValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_DRAGON, 0);
    m_rewindTint = REWIND_TINT;
    m_bonusSlotTokenGiven = false;
    m_reversing = false;
    m_rewindStartOffsetX = 0.0f;
    m_rewindStep = REWIND_STEP;

    // The counter drops to 0 with a pet dog. Otherwise it goes up 1 per load, or 2 when task 5 is
    // active, capped at 5: 4 plus 2 becomes 5.
    if (game_work.pPlayer && game_work.pPlayer->GetPetDog())
        game_work.lostDogCounter = 0;
    else
    {
        const bool results = game_work.pTaskManager && game_work.pTaskManager->GetTask() == 5;
        game_work.lostDogCounter = static_cast<u8>(game_work.lostDogCounter + (results ? 2 : 1));
        if (game_work.lostDogCounter > 5)
            game_work.lostDogCounter = 5;
    }

    Settings::BOOST_RING_SPAWN_DIST = Settings::BOOST_RING_FIRST_DIST;
    LevelGeneration::Reset();
    CoinGroupManager::GetInstance()->Clear();
    if (game_work.pTitleMenu)
    {
        if (game_work.startAtTitle)
            game_work.pTitleMenu->Enter(game);
        else
            game_work.pTitleMenu->Retry(game);
    }
    // Reseeded after the title menu runs, so PrepareSpawns' and DrawFirstSpawnPoint's draws follow
    // from this seed counter.
    MathHelper::RandomSeed(game_work.randomSeedCounter);
    game_work.actionShots[0].taken = false;
    game_work.actionShots[0].position = _Vector2<float>(0.0f, 0.0f);
    game_work.actionShots[0].score = -1;
    game_work.shotCaptureRequest = 1;

    PrepareSpawns();

    m_rewindStartDistance = 0;
    game_work.rewinding = 0;
    game_work.runStats.clear();
    game_work.runDistanceOnFoot = 0;
    game_work.alarmsTouched = 0;
    // The first missile of a run may be a dud.
    game_work.forceDudMissile = 1;
    // The spawn intervals go back to their start values.
    Settings::MIN_SPAWN_INTERVAL = Settings::START_MIN_SPAWN_INTERVAL;
    Settings::MAX_SPAWN_INTERVAL = Settings::START_MAX_SPAWN_INTERVAL;

    const float W = game_work.screenSize.x;
    // With a screen 480 wide the spawn cursor starts at 1088, and the first clear line at 128 +
    // 480 + 120 = 728.
    m_generationCursor = _Vector2<float>(128.0f, 0.0f);
    m_offset = m_generationCursor;
    m_spawnCursor = m_generationCursor + _Vector2<float>(2.0f * W, 0.0f);
    Settings::CURRENT_LEVEL_VELOCITY = Settings::START_VELOCITY;
    m_velocityModifier = 1.0f;
    m_nextSpawnX = m_spawnClearX = m_generationCursor.x + W + W / 4.0f;
    m_coinPattern = nullptr;
    m_delayedCoinCountdown = m_forcedCoinSpawns = 0;
    m_laserWasActive = false;

    m_speedIncrease = m_targetSpeedIncrease = 0.0f;
    m_vehicleSpeedValue = 0.0f;
    m_flashing = false;
    m_flashTimeLeft = m_flashDuration = 0.0f;
    m_flashColour = Colour::White;
    m_flashPeakAlpha = 0;

    ++game_work.levelLoads;
    // The slot machine's double coins for the next run are this run's.
    game_work.coinTint = game_work.coinTintPending;
    game_work.coinTintPending = 0;
    game_work.cleanRunBroken = 0;

    m_tutorial = true;
    m_tutorialIdx = 0;
    boostRingBoost = false;
    StopShake();
    // Travel at zero makes the distance 0, which the boost ring check below starts from.
    m_travel = m_furthestTravel = 0.0f;

    // When a saved state is being restored, coins and tokens keep their values and no chunks are
    // generated here.
    if (GameSaveSystem::loadingGameState)
    {
        if (game_work.pHud)
            game_work.pHud->Enable(true);
    }
    else
    {
        game_work.SetCoinCount(0);
        game_work.dogCoins = 0;
        game_work.slotTokens = 0;
        game_work.tokensCollected = 0;
        GenerateLevelChunks(game);
        if (game_work.pTitleMenu && game_work.pTitleMenu->IsFocus() &&
            !MissionManager::GetInstance()->IsObjectiveType(44) &&
            !PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_NO_SCIENTISTS))
        {
            // Up to MAX_MENU_WORKERS tries, each placing a worker when the probability roll is at
            // most SPAWN_MENU_WORKER_PROB; x falls between offset - 328 and three quarters of a
            // screen further.
            for (int i = 0; static_cast<float>(i) < Settings::MAX_MENU_WORKERS; ++i)
            {
                const long p = MathHelper::RandomProbability();
                if (static_cast<float>(p) > Settings::SPAWN_MENU_WORKER_PROB)
                    continue;
                const float x = m_offset.x - 328.0f + static_cast<float>(MathHelper::mt.genrand_real1()) * 0.75f * W;
                Actor* worker = ActorManager::Instance()->Create(12);
                if (!worker)
                    continue;
                _Vector2<float> at(x, 0.0f);
                worker->SetPosition(at);
                worker->Init(nullptr);
            }
        }
    }

    m_exited = false;
    m_movementKilled = false;
    // The first spawn point is drawn after generation and the worker draws.
    DrawFirstSpawnPoint();
    // A start-with-vehicle prize makes the first spawn a vehicle pickup.
    if (game_work.vehicleStartPending)
    {
        // Forcing a vehicle pickup skips SetupNextSpawner and ends the tutorial.
        m_spawnType = 5;
        m_tutorial = false;
    }
    else
        SetupNextSpawner(game);
    if (game_work.pSlotMachine)
        game_work.pSlotMachine->ResetPerkGuarantee();
    // The boost ring checks count from where this run starts.
    m_lastBoostRingCheckDistance = static_cast<float>(GetDistanceRan());
}

void Level::ResetAtDistance()
{
    // Rebuilds the level for a rewind without reseeding: every actor but the player is cleared,
    // the scenery is emptied and the generator is reset.
    Game& game = *game_work.pGame;
    ActorManager::Instance()->ClearExcludingPlayer();
    Unload();
    LevelGeneration::Reset();
    CoinGroupManager::GetInstance()->Clear();
    PrepareSpawns();
    Settings::MIN_SPAWN_INTERVAL = Settings::START_MIN_SPAWN_INTERVAL;
    Settings::MAX_SPAWN_INTERVAL = Settings::START_MAX_SPAWN_INTERVAL;

    const float perk = PerkSystemManager::GetInstance()->GetPerkValue(PerkSystemManager::PERK_REWIND);
    // back is the smaller of perk + 10 and (start - 30). With perk 200, a start at 150 gives 120,
    // which turns the tutorial on. A start at 500 gives 210 and leaves the tutorial as it was.
    float back = perk + 10.0f;
    const float sinceStart = static_cast<float>(m_rewindStartDistance - 30);
    if (sinceStart < back)
        back = sinceStart;
    if (perk + 10.0f > back)
        m_tutorial = true;
    m_tutorialIdx = 0;

    const float W = game_work.screenSize.x;
    // With divisor 10, a start offset of -5000 and back 210, the offset becomes -2900. The
    // generator cursor goes to 2900 and then one screen (480) back to 2420, and the offset a
    // further 750 back to -3650.
    m_offset.x = m_rewindStartOffsetX + Settings::DISTANCE_DIVISOR * back;
    m_generationCursor.x = std::fabs(m_offset.x);
    m_spawnCursor = m_generationCursor + _Vector2<float>(2.0f * W, 0.0f);
    m_nextSpawnX = std::fabs(m_offset.x) + W + W / 4.0f;
    m_generationCursor.x -= W;
    m_offset.x -= 75.0f * Settings::DISTANCE_DIVISOR;

    m_velocityModifier = 1.0f;
    m_spawnClearX = m_nextSpawnX;
    m_coinPattern = nullptr;
    m_delayedCoinCountdown = 0;
    m_forcedCoinSpawns = 0;
    m_laserWasActive = false;

    // Scenery is laid before the first spawn point is drawn and the next spawner is chosen.
    GenerateLevelChunks(game);
    DrawFirstSpawnPoint();
    SetupNextSpawner(game);
}
