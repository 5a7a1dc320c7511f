// The player's block of the in-run snapshot and its restore: the vehicle, the vorizuv, the
// costume, the assembly sequence, the ice cube and the robot dog are rebuilt around it.

#include "Game/PlayerCharacter/Player.h"

#include <cstring>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorRecord.h"
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/PlayerCharacter/PlayerShared.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Scientists/RobotDog.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Vehicles/Vehicle.h"
#include "Game/Vehicles/VehiclePickupSequence.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"

namespace
{
    // Above any row or frame of the player's sheets, far below where their frame number wraps.
    const s32 MAX_SAVED_ANIM = 256;

    // The 256-byte record, laid out field by field at fixed offsets (little-endian like
    // every target); reserved bytes stay 0. Booleans are one byte, 0 or 1.
    struct PlayerSaveRecord
    {
        u8 bytes[Player::SAVE_RECORD_SIZE];

        PlayerSaveRecord() { std::memset(bytes, 0, sizeof bytes); }

        template <typename T>
        void Put(int offset, const T& value)
        {
            std::memcpy(bytes + offset, &value, sizeof(T));
        }
        void Put(int offset, const bool& value) { bytes[offset] = value ? 1 : 0; }
        template <typename T>
        void Take(int offset, T& value) const
        {
            std::memcpy(&value, bytes + offset, sizeof(T));
        }
        void Take(int offset, bool& value) const { value = bytes[offset] != 0; }
    };

    // Fills the record from the members.
    struct PlayerRecordWriter
    {
        PlayerSaveRecord& record;
        template <typename T>
        void operator()(int offset, T& value)
        {
            record.Put(offset, value);
        }
    };

    // Gives the members the record's values.
    struct PlayerRecordReader
    {
        const PlayerSaveRecord& record;
        template <typename T>
        void operator()(int offset, T& value)
        {
            record.Take(offset, value);
        }
    };

    enum
    {
        PLAYER_SAVE_WEAPON_TYPE = 84,
        PLAYER_SAVE_ROUND_COUNT = 88,
        PLAYER_SAVE_RIDING = 156
    };
}

// The members the record holds both ways; the vorizuv, the colour, the 0.0 at 144 and the
// riding byte are written and read apart.
template <class Field>
void Player::SaveRecordFields(Field& field)
{
    field(0, m_prevState);
    field(4, m_state);
    field(8, m_position.x);
    field(12, m_position.y);
    field(16, m_animTimer);
    field(20, m_animFrameTime);
    field(24, m_animFrame);
    field(28, m_animLoopFrame);
    field(32, m_anim);
    field(36, m_animating);
    field(40, m_velocity.x);
    field(44, m_velocity.y);
    field(52, m_animLoops);
    field(56, m_immunityTime);
    field(60, m_deathBounceTimer);
    field(64, m_shotTimer);
    field(68, m_hearts);
    field(72, m_heartsMax);
    field(76, m_hurtTimer);
    field(80, m_firedWeapon);
    field(92, m_shotsFired);
    field(96, m_muzzleFlashTime);
    field(100, m_powerupFlags);
    field(104, m_stateTime);
    field(112, m_rotation);
    field(116, m_stateCountdown);
    field(120, m_boostTargetX);
    field(124, m_boostWave.x);
    field(128, m_boostWave.y);
    field(132, m_boostScale.x);
    field(136, m_boostScale.y);
    field(140, m_boostScaleStep);
    field(148, m_deathTaskRequested);
    field(152, m_levelVelocityAtTimeOfDeath);
    field(160, m_vehicleIdx);
    field(164, m_vehicleManager);
    field(168, m_introTimer);
    field(172, m_flashRotation);
    field(176, m_deathBounceLanding);
    field(180, m_deathStartDistance);
    field(188, m_vehicleStartDistance);
    field(192, m_runStartDistance);
    field(196, m_closeCallsLaser);
    field(200, m_closeCallsMissile);
    field(204, m_closeCallsZapper);
    field(208, m_boostSpeed);
    field(212, m_boostDistance);
    field(220, m_extraSlotTokens);
    field(224, m_rubberBounceCount);
    field(228, m_groundBoostTime);
    field(232, m_rewindAngle);
    field(236, m_rewindSparkTimer);
    field(240, m_rubberBallTime);
    field(244, m_rubberBallSpin);
    field(248, m_hasDeathBounced);
    field(249, m_iceCubeUsed);
    field(252, m_boostTime);
}

bool Player::SaveState(Ombrel::File* file)
{
    PlayerSaveRecord r;
    PlayerRecordWriter writer{r};
    SaveRecordFields(writer);
    // A colour the record has always carried as constructed.
    const u8 colour[4] = {0, 0, 0, 255};
    r.Put(48, colour);
    r.Put(PLAYER_SAVE_WEAPON_TYPE, m_weaponInfo.type);
    r.Put(PLAYER_SAVE_ROUND_COUNT, m_weaponInfo.roundCount);
    r.Put(144, 0.0f);
    r.Put(PLAYER_SAVE_RIDING, m_vehicle != nullptr);
    if (!file || !file->Write(r.bytes, SAVE_RECORD_SIZE))
        return false;
    if (m_vehicle && !m_vehicle->SaveState(file))
        return false;

    VehiclePickupSequence* sequence = game_work.pVehiclePickup;
    if (!ActorWrite(file, static_cast<u8>(sequence ? 1 : 0)) || (sequence && !sequence->SaveState(file)))
        return false;
    if (!ActorWrite(file, static_cast<u8>(m_iceCube ? 1 : 0)) || (m_iceCube && !m_iceCube->SaveState(file)))
        return false;
    return ActorWrite(file, static_cast<u8>(m_petDog ? 1 : 0)) && (!m_petDog || m_petDog->SaveState(file));
}

bool Player::LoadState(Ombrel::File* file)
{
    return LoadState(*Game::GetInstance(), file);
}

bool Player::LoadState(Game& game, Ombrel::File* file)
{
    PlayerSaveRecord r;
    if (!file || !file->Read(r.bytes, SAVE_RECORD_SIZE))
        return false;
    // The states index the handler table: a damaged record is refused before anything of it
    // is taken.
    s32 state = 0, prevState = 0;
    r.Take(4, state);
    r.Take(0, prevState);
    if (state < 0 || state >= STATE_COUNT || prevState < 0 || prevState >= STATE_COUNT)
        return false;
    // So are an animation row and frame far outside the sheets, which the drawing would
    // turn into a frame number past what an int holds.
    s32 anim = 0, animFrame = 0;
    r.Take(32, anim);
    r.Take(24, animFrame);
    if (anim < 0 || anim >= MAX_SAVED_ANIM || animFrame < 0 || animFrame >= MAX_SAVED_ANIM)
        return false;

    r.Take(160, m_vehicleIdx);
    r.Take(164, m_vehicleManager);
    if (r.bytes[PLAYER_SAVE_RIDING] == 1)
    {
        // A restore never starts the assembly task.
        const u8 loading = game_work.loadingSave;
        game_work.loadingSave = 1;
        GiveVehicle(m_vehicleIdx, m_vehicleManager, false);
        game_work.loadingSave = loading;
        if (m_vehicle && !m_vehicle->LoadState(file))
            return false;
    }

    // Every member of the record, state and previous state too, so no Entry runs.
    PlayerRecordReader reader{r};
    SaveRecordFields(reader);
    s32 weaponType = 0, roundCount = 0;
    r.Take(PLAYER_SAVE_WEAPON_TYPE, weaponType);
    r.Take(PLAYER_SAVE_ROUND_COUNT, roundCount);
    m_visible = m_state != STATE_MENU;

    GiveWeapon(game, weaponType);
    m_weaponInfo.roundCount = roundCount;
    // The shoes and glasses stay as Init loaded them.
    FetchClothing(false);

    u8 present = 0;
    if (!ActorRead(file, present))
        return false;
    delete game_work.pVehiclePickup;
    game_work.pVehiclePickup = nullptr;
    if (present == 1)
    {
        game_work.pVehiclePickup =
            CreateVehiclePickupSequence(LevelPacingSystem::GetInstance()->GetVehicleInfoPtr(m_vehicleManager, m_vehicleIdx));
        if (!game_work.pVehiclePickup || !game_work.pVehiclePickup->LoadState(file))
            return false;
    }

    if (m_state == STATE_BOOST && game_work.fastHardware && (m_powerupFlags & 2u) && !m_magnetEmitter)
    {
        static const u32 waves = StringHash("Magnet_Waves");
        PSPParticleManager* particles = PSPParticleManager::GetInstance();
        if (particles->EmitterExists(waves))
        {
            m_magnetEmitter = particles->AddEmitter(waves, &m_magnetEmitter, nullptr);
            if (m_magnetEmitter)
                m_magnetEmitter->m_screenSpace = 1;
        }
    }

    if (!ActorRead(file, present))
        return false;
    if (present == 1)
    {
        delete m_iceCube;
        m_iceCube = new IceCube();
        if (!m_iceCube->LoadState(file))
            return false;
    }

    if (PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_MAGNET))
        InitPerkMagnetEffect();

    if (!ActorRead(file, present))
        return false;
    ActorManager* actors = ActorManager::Instance();
    if (present == 1)
    {
        if (!m_petDog)
        {
            m_petDog = static_cast<RobotDog*>(actors->Create(35));
            if (!m_petDog)
                return false;
            m_petDog->Init(nullptr);
        }
        return m_petDog->LoadState(file);
    }
    // The dog Init made for a gadget equipped after the save leaves the manager too: no
    // deleted actor stays listed.
    if (m_petDog && actors->IsValidActor(m_petDog))
        actors->ClearEntityType(35);
    m_petDog = nullptr;
    return true;
}
