/*
 * Places a box at a random height inside a 256-unit band, fills it with a vehicle type, and gives
 * that vehicle to the player on contact. Init draws a random centre height, lets the pacing
 * system's four placement weights replace it, then centres it if a vehicle start is pending. The
 * type comes from a mission once enough unwanted vehicles have been collected, otherwise from the
 * pacing table. Update kills the box once it drops past the left edge, and on contact plays
 * effects, updates statistics and the mission counter, and calls GiveVehicle.
 */
#include "Game/Actors/VehiclePickup.h"

#include "Game/Actors/ActorRecord.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/Missions/MissionManager.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/StringHash.h"

// Static, so every pickup draws from the same sprites and icon sheet; LoadContent fills them and
// UnloadContent empties them.
SpriteFile VehiclePickup::pSprite;
SpriteFile VehiclePickup::pBaseSprite;
Ombrel::Texture2DPtr VehiclePickup::pVehicleIcon;

namespace
{
    // Pickups float in a band this high, centred on y = 0.
    const int PICKUP_BAND = 256;
    // The build in which every pickup held the dragon until the first was collected.
    const s32 PICKUP_DRAGON_VERSION = 11000;
    const int PICKUP_COLLECT_SOUND = 29;
    const float PICKUP_ICON_WIDTH = 51.0f;
    // Half the side of the HUD square: 2 × 28.5 gives a 57-unit square around the box.
    const float PICKUP_HUD_HALF = 28.5f;

    // While the identify perk is on, Update animates the base sprite and Draw shows the base plus
    // the vehicle icon instead of the closed box.
    bool PickupIdentifying()
    {
        return PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_IDENTIFY_VEHICLES);
    }

    _Vector2<float> PickupLevelOffset()
    {
        return game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f);
    }

    // A draw modulo the room, or 0 when there is no room to draw in.
    int PickupDrawIn(int room)
    {
        // genrand_int31 never goes negative, so the result runs 0..room-1; for room 10 that is 0
        // to 9. The guard keeps a room below 1 out of the modulo.
        return room >= 1 ? static_cast<int>(MathHelper::mt.genrand_int31() % room) : 0;
    }
}

// Because the sprites are static, building any pickup restarts the shared animations for every
// pickup on screen.
VehiclePickup::VehiclePickup() : Actor(11), vehicleType(0), pacingSet(0), reserved(0.0f)
{
    pSprite.PlayFirstAnim();
    pBaseSprite.PlayFirstAnim();
}

VehiclePickup::~VehiclePickup()
{
    Destroy();
}

void VehiclePickup::LoadContent()
{
    pSprite.Init("textures/vehicles/pickup.xml", 11);
    pBaseSprite.Init("textures/powerups/xray/vehiclepickupbase.xml", 8);
    pVehicleIcon = Ombrel::Simple2DSystem::LoadImage("textures/powerups/xRay/vehiclePickupIcons.tex");
}

void VehiclePickup::UnloadContent()
{
    pSprite.Destroy();
    pBaseSprite.Destroy();
    pVehicleIcon = nullptr;
}

void VehiclePickup::Init(ActorTemplate*)
{
    // Room left in the band after the sprite's height. For a 56-high sprite free is 200, so the
    // draw gives 0..199 minus 100, a centre between -100 and 99.
    const int free = PICKUP_BAND - static_cast<int>(pSprite.GetHeight());
    m_position.x = 0.0f;
    // A box as high as the band or higher has no room: it sits in the middle.
    m_position.y = free >= 1 ? static_cast<float>(PickupDrawIn(free) - free / 2) : 0.0f;
    // Always 0 here; it is the set passed to the pacing system when choosing, naming and giving
    // the vehicle.
    pacingSet = 0;

    LevelPacingSystem* pacing = LevelPacingSystem::GetInstance();
    // One probability draw against the weights (top, bottom, top half, bottom half) picks a
    // placement; any other result keeps the random height from above.
    const long p = MathHelper::RandomProbability();
    const int weights[4] = {pacing->GetVehicleTopWeightPercent(0), pacing->GetVehicleBottomWeightPercent(0),
                            pacing->GetVehicleTopHalfWeightPercent(0), pacing->GetVehicleBottomHalfWeightPercent(0)};
    switch (LevelPacingSystem::ChoosePlacement(weights, p))
    {
    case LevelPacingSystem::PLACE_TOP:
        // With free 200: top puts the centre at 100, bottom at -100, top half at 0..99 and bottom
        // half at -99..0.
        m_position.y = static_cast<float>(free / 2);
        break;
    case LevelPacingSystem::PLACE_BOTTOM:
        m_position.y = static_cast<float>(-free / 2);
        break;
    case LevelPacingSystem::PLACE_TOP_HALF:
        m_position.y = static_cast<float>(PickupDrawIn(free / 2));
        break;
    case LevelPacingSystem::PLACE_BOTTOM_HALF:
        m_position.y = static_cast<float>(-PickupDrawIn(free / 2));
        break;
    default:
        break;
    }
    // The flag is consumed by the first pickup made after it is set, which sits at the band's
    // centre; later pickups keep their drawn height.
    if (game_work.vehicleStartPending)
    {
        game_work.vehicleStartPending = 0;
        m_position.y = 0.0f;
    }
    reserved = 0.0f;

    MissionManager* missions = MissionManager::GetInstance();
    // Update adds one to the count for each collected vehicle the missions don't want and zeroes
    // it on one they do, so once enough misses build up the next box holds the mission's vehicle.
    if (missions->IsVehicleInMissions() &&
        Settings::VEHICLE_MISSION_CURRENT_COUNT >= Settings::VEHICLE_MISSION_OVERRIDE_COUNT)
        vehicleType = missions->GetVehicleTypeFromMissions();
    else
        vehicleType = static_cast<s32>(pacing->GetVehicleType(static_cast<unsigned long>(pacingSet), true));
    // Checked last, so in that build the dragon wins over both the mission and the pacing choice
    // until Update sets vehiclePickupSeen.
    if (Game::GetInstance()->GetTotalVersion() == PICKUP_DRAGON_VERSION && !game_work.vehiclePickupSeen)
        vehicleType = static_cast<s32>(pacing->GetVehicleTypeFromName(0, "Dragon"));
}

void VehiclePickup::Destroy() {}

void VehiclePickup::Update(Game& game)
{
    pSprite.Update(game_work.frameTime);
    if (PickupIdentifying())
        pBaseSprite.Update(game_work.frameTime);

    const float W = game_work.screenSize.x;
    const float x = m_position.x + PickupLevelOffset().x;
    // Half the screen width, truncated, plus a 64-unit margin: with W 480 the box counts as on
    // screen for x from -304 to 304.
    const float m = static_cast<float>(static_cast<int>(W / 2.0f) + 64);
    m_onScreen = -m <= x && x <= m;
    // Only leaving past the left margin kills it, so a box still beyond the right edge survives;
    // during a rewind it is kept so it can come back.
    if (!m_onScreen && x < -(W / 2.0f + 64.0f) && !game_work.rewinding)
        m_killed = true;

    // Nothing below runs off screen or without contact, and m_killed is set at the end, so one box
    // is collected at most once.
    if (!m_onScreen || !CollidingWithPlayer(game))
        return;
    game_work.vehiclePickupSeen = 1;
    if (game_work.pSound)
        game_work.pSound->PlayEffect(PICKUP_COLLECT_SOUND);
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    const unsigned long shards = StringHash("VehiclePickup_Shards");
    // Shards appear only when that emitter is defined; the emitter sits at the box's position
    // without the level offset and keeps running while paused.
    if (particles->EmitterExists(shards))
        if (PSPParticleEmitter* emitter = particles->AddEmitter(shards, nullptr, nullptr))
        {
            emitter->m_position = m_position;
            emitter->m_runWhilePaused = 1;
        }
    StatisticsManager::GetInstance()->IncrementValue(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_COLLECTED, 1);
    MissionManager* missions = MissionManager::GetInstance();
    if (missions->IsVehicleInMissions())
    {
        if (!missions->IsVehicleTypeInMissions(vehicleType))
            Settings::VEHICLE_MISSION_CURRENT_COUNT += 1.0f;
        else
            Settings::VEHICLE_MISSION_CURRENT_COUNT = 0.0f;
    }
    if (game_work.pPlayer)
        game_work.pPlayer->GiveVehicle(vehicleType, static_cast<unsigned long>(pacingSet), false);
    m_killed = true;
}

bool VehiclePickup::CollidingWithPlayer(Game&)
{
    Player* player = game_work.pPlayer;
    if (!player || player->IsDead() || !m_onScreen)
        return false;
    GameRect playerRect;
    player->SetupPlayerRectangle(&playerRect, this, false);
    // The hit rect is 75% of the sprite's width centred on x plus the level offset, and the full
    // height centred on the stored y. With a 64×56 sprite at x 100, y 10: w 48, left 76, right
    // 124, bottom 38, top -18.
    const float w0 = pSprite.GetWidth();
    const float h0 = pSprite.GetHeight();
    const float x = m_position.x + PickupLevelOffset().x;
    const int w = static_cast<int>(w0 * 0.75f);
    const int left = static_cast<int>(x - static_cast<float>(w / 2));
    const int right = left + w;
    const int bottom = static_cast<int>(m_position.y + h0 / 2.0f);
    const int top = static_cast<int>(static_cast<float>(bottom) - h0);
    m_rect.Set(top, left, bottom, right);
    return m_rect.Intersect(playerRect);
}

void VehiclePickup::Draw(Game&)
{
    if (!m_onScreen)
        return;
    // Draw adds all the level's offsets, where the screen and collision tests add only GetOffset.
    const _Vector2<float> p =
        m_position + (game_work.pLevel ? game_work.pLevel->GetAllOffsets() : _Vector2<float>(0.0f, 0.0f));
    const _Vector2<float> one(1.0f, 1.0f);
    // A dead player sees the closed box even with the perk on.
    if (PickupIdentifying() && !(game_work.pPlayer && game_work.pPlayer->IsDead()))
    {
        pBaseSprite.Draw(p, 0.0f, Colour::White, one, false);
        if (game_work.pBatch && pVehicleIcon)
        {
            const float height = static_cast<float>(pVehicleIcon->GetHeight());
            // The icon sheet is cut into columns 0.1 wide, one per type: type 3 uses u 0.3 to 0.4.
            // The width 51 and the sheet's height go in as the quad's scale.
            const float u0 = 0.1f * static_cast<float>(vehicleType);
            game_work.pBatch->Add(8, pVehicleIcon, p, Colour::White, PICKUP_ICON_WIDTH, height, u0,
                                  0.1f * static_cast<float>(vehicleType + 1), 0.0f, 1.0f, 0.0f, nullptr, false, 0);
        }
    }
    else
        pSprite.Draw(p, 0.0f, Colour::White, one, false);
}

std::vector<ActorRecordField> VehiclePickup::RecordFields()
{
    // Offsets 0, 4, 8, 12 and 16, four bytes each, fill RECORD_SIZE exactly; save and load share
    // this list, so both use one layout.
    return {RecordField(0, m_position.x), RecordField(4, m_position.y), RecordField(8, vehicleType),
            RecordField(12, pacingSet), RecordField(16, reserved)};
}

bool VehiclePickup::SaveState(Ombrel::File* file)
{
    // Zeroed so bytes no field covers are written as 0; a null file still returns false.
    u8 record[RECORD_SIZE] = {};
    PackRecord(record, RecordFields());
    return file && file->Write(record, RECORD_SIZE);
}

bool VehiclePickup::LoadState(Ombrel::File* file)
{
    u8 record[RECORD_SIZE];
    if (!file || !file->Read(record, RECORD_SIZE))
        return false;
    UnpackRecord(record, RecordFields());
    return true;
}

void VehiclePickup::GetHUDRect(Ombrel::OmbrelRectangleT<float>& rect)
{
    const _Vector2<float> c = m_position + PickupLevelOffset();
    // Centre (100, 10) gives 71.5, 38.5, 128.5, -18.5: the larger y goes second and the smaller
    // last.
    rect.Set(c.x - PICKUP_HUD_HALF, c.y + PICKUP_HUD_HALF, c.x + PICKUP_HUD_HALF, c.y - PICKUP_HUD_HALF);
}

char* VehiclePickup::GetVehicleName()
{
    VehicleInfo* info = LevelPacingSystem::GetInstance()->GetVehicleInfoPtr(static_cast<unsigned long>(pacingSet),
                                                                           vehicleType);
    return info ? info->displayName : nullptr;
}
