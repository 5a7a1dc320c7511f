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
    // The 256-byte record, laid out field by field at fixed offsets (little-endian like
    // every target); reserved bytes stay 0.
    struct PlayerSaveRecord
    {
        u8 bytes[Player::SAVE_RECORD_SIZE];

        PlayerSaveRecord() { std::memset(bytes, 0, sizeof bytes); }

        template <typename T>
        void Put(int offset, const T& value)
        {
            std::memcpy(bytes + offset, &value, sizeof(T));
        }
        template <typename T>
        void Take(int offset, T& value) const
        {
            std::memcpy(&value, bytes + offset, sizeof(T));
        }
        void PutFlag(int offset, bool value) { bytes[offset] = value ? 1 : 0; }
        void TakeFlag(int offset, bool& value) const { value = bytes[offset] != 0; }
    };

    enum
    {
        PLAYER_SAVE_RIDING = 156
    };
}

bool Player::SaveState(Ombrel::File* file)
{
    PlayerSaveRecord r;
    r.Put(0, m_prevState);
    r.Put(4, m_state);
    r.Put(8, m_position.x);
    r.Put(12, m_position.y);
    r.Put(16, m_animTimer);
    r.Put(20, m_animFrameTime);
    r.Put(24, m_animFrame);
    r.Put(28, m_animLoopFrame);
    r.Put(32, m_anim);
    r.PutFlag(36, m_animating);
    r.Put(40, m_velocity.x);
    r.Put(44, m_velocity.y);
    // A colour the record has always carried as constructed.
    const u8 colour[4] = {0, 0, 0, 255};
    r.Put(48, colour);
    r.PutFlag(52, m_animLoops);
    r.Put(56, m_immunityTime);
    r.Put(60, m_deathBounceTimer);
    r.Put(64, m_shotTimer);
    r.Put(68, m_hearts);
    r.Put(72, m_heartsMax);
    r.Put(76, m_hurtTimer);
    r.PutFlag(80, m_firedWeapon);
    r.Put(84, m_weaponInfo.type);
    r.Put(88, m_weaponInfo.roundCount);
    r.Put(92, m_shotsFired);
    r.Put(96, m_muzzleFlashTime);
    r.Put(100, m_powerupFlags);
    r.Put(104, m_stateTime);
    r.Put(112, m_rotation);
    r.Put(116, m_stateCountdown);
    r.Put(120, m_boostTargetX);
    r.Put(124, m_boostWave.x);
    r.Put(128, m_boostWave.y);
    r.Put(132, m_boostScale.x);
    r.Put(136, m_boostScale.y);
    r.Put(140, m_boostScaleStep);
    r.Put(144, 0.0f);
    r.PutFlag(148, m_deathTaskRequested);
    r.Put(152, m_levelVelocityAtTimeOfDeath);
    r.PutFlag(PLAYER_SAVE_RIDING, m_vehicle != nullptr);
    r.Put(160, m_vehicleIdx);
    r.Put(164, m_vehicleManager);
    r.Put(168, m_introTimer);
    r.Put(172, m_flashRotation);
    r.PutFlag(176, m_deathBounceLanding);
    r.Put(180, m_deathStartDistance);
    r.Put(188, m_vehicleStartDistance);
    r.Put(192, m_runStartDistance);
    r.Put(196, m_closeCallsLaser);
    r.Put(200, m_closeCallsMissile);
    r.Put(204, m_closeCallsZapper);
    r.Put(208, m_boostSpeed);
    r.Put(212, m_boostDistance);
    r.Put(220, m_extraSlotTokens);
    r.Put(224, m_rubberBounceCount);
    r.Put(228, m_groundBoostTime);
    r.Put(232, m_rewindAngle);
    r.Put(236, m_rewindSparkTimer);
    r.Put(240, m_rubberBallTime);
    r.Put(244, m_rubberBallSpin);
    r.PutFlag(248, m_hasDeathBounced);
    r.PutFlag(249, m_iceCubeUsed);
    r.Put(252, m_boostTime);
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

    // State and previous state both come from the record, so no Entry runs.
    m_prevState = prevState;
    m_state = state;
    r.Take(8, m_position.x);
    r.Take(12, m_position.y);
    r.Take(16, m_animTimer);
    r.Take(20, m_animFrameTime);
    r.Take(24, m_animFrame);
    r.Take(28, m_animLoopFrame);
    r.Take(32, m_anim);
    r.TakeFlag(36, m_animating);
    r.Take(40, m_velocity.x);
    r.Take(44, m_velocity.y);
    r.TakeFlag(52, m_animLoops);
    r.Take(56, m_immunityTime);
    r.Take(60, m_deathBounceTimer);
    r.Take(64, m_shotTimer);
    r.Take(68, m_hearts);
    r.Take(72, m_heartsMax);
    r.Take(76, m_hurtTimer);
    r.TakeFlag(80, m_firedWeapon);
    s32 weaponType = 0, roundCount = 0;
    r.Take(84, weaponType);
    r.Take(88, roundCount);
    r.Take(92, m_shotsFired);
    r.Take(96, m_muzzleFlashTime);
    r.Take(100, m_powerupFlags);
    r.Take(104, m_stateTime);
    r.Take(112, m_rotation);
    r.Take(116, m_stateCountdown);
    r.Take(120, m_boostTargetX);
    r.Take(124, m_boostWave.x);
    r.Take(128, m_boostWave.y);
    r.Take(132, m_boostScale.x);
    r.Take(136, m_boostScale.y);
    r.Take(140, m_boostScaleStep);
    r.TakeFlag(148, m_deathTaskRequested);
    r.Take(152, m_levelVelocityAtTimeOfDeath);
    r.Take(168, m_introTimer);
    r.Take(172, m_flashRotation);
    r.TakeFlag(176, m_deathBounceLanding);
    r.Take(180, m_deathStartDistance);
    r.Take(188, m_vehicleStartDistance);
    r.Take(192, m_runStartDistance);
    r.Take(196, m_closeCallsLaser);
    r.Take(200, m_closeCallsMissile);
    r.Take(204, m_closeCallsZapper);
    r.Take(208, m_boostSpeed);
    r.Take(212, m_boostDistance);
    r.Take(220, m_extraSlotTokens);
    r.Take(224, m_rubberBounceCount);
    r.Take(228, m_groundBoostTime);
    r.Take(232, m_rewindAngle);
    r.Take(236, m_rewindSparkTimer);
    r.Take(240, m_rubberBallTime);
    r.Take(244, m_rubberBallSpin);
    r.TakeFlag(248, m_hasDeathBounced);
    r.TakeFlag(249, m_iceCubeUsed);
    r.Take(252, m_boostTime);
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
            m_magnetEmitter = particles->AddEmitter(waves, nullptr, nullptr);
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
