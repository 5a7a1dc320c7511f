// What the rest of the game gives the player: its vorizuv, a vehicle and its assembly
// sequence, the head starts, the start of a run, the revive, a boost ring's boost, and a few
// gadget effects.

#include "Game/PlayerCharacter/Player.h"

#include <cstring>

#include "Game/Actors/ActorManager.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/App/TaskManager.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/PlayerShared.h"
#include "Game/PlayerCharacter/VorizuvEffect.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Scientists/RobotDog.h"
#include "Game/Screens/TitleMenu.h"
#include "Game/Vehicles/BirdPickupSequence.h"
#include "Game/Vehicles/DragonPickupSequence.h"
#include "Game/Vehicles/HogPickupSequence.h"
#include "Game/Vehicles/MechPickupSequence.h"
#include "Game/Vehicles/TeleporterPickupSequence.h"
#include "Game/Vehicles/Vehicle.h"
#include "Game/Vehicles/VehicleBird.h"
#include "Game/Vehicles/VehicleDragon.h"
#include "Game/Vehicles/GravityPickupSequence.h"
#include "Game/Vehicles/VehicleGravitySuit.h"
#include "Game/Vehicles/VehicleHog.h"
#include "Game/Vehicles/VehicleMech.h"
#include "Game/Vehicles/VehicleTeleporter.h"
#include "Game/Vehicles/VehiclePickupSequence.h"
#include "Source/Sound/SoundManager.h"

namespace
{
    // The ridden vehicle of a definition, by its name; a definition of any other name
    // builds none.
    bool PowerupsHasVehicleClass(const VehicleInfo* info)
    {
        // True for the six names PowerupsCreateVehicle tests. GiveVehicle checks this first, so
        // that factory's closing VehicleMech fallback is reached only by the mech's own name.
        return info->nameHash == sMechHash || info->nameHash == sDragonHash || info->nameHash == sGravHash ||
               info->nameHash == sTeleporterHash || info->nameHash == sBirdHash ||
               info->nameHash == sHogHash;
    }

    // Only called after PowerupsHasVehicleClass has passed, so the final return builds a mech only
    // when the name is sMechHash.
    Vehicle* PowerupsCreateVehicle(VehicleInfo* info)
    {
        if (info->nameHash == sDragonHash)
            return new VehicleDragon(info);
        if (info->nameHash == sGravHash)
            return new VehicleGravitySuit(info);
        if (info->nameHash == sTeleporterHash)
            return new VehicleTeleporter(info);
        if (info->nameHash == sBirdHash)
            return new VehicleBird(info);
        if (info->nameHash == sHogHash)
            return new VehicleHog(info);
        return new VehicleMech(info);
    }
}

// The caller owns the result. GiveVehicle and LoadState both delete the previous
// game_work.pVehiclePickup and null it before storing a new one here.
VehiclePickupSequence* CreateVehiclePickupSequence(VehicleInfo* info)
{
    // Matched by the name's hash, as the vehicle is; any other name gets the plain sequence.
    const u32 name = info ? info->nameHash : 0;
    if (name == sMechHash)
        return new MechPickupSequence(info);
    if (name == sDragonHash)
        return new DragonPickupSequence(info);
    if (name == sGravHash)
        return new GravityPickupSequence(info);
    if (name == sTeleporterHash)
        return new TeleporterPickupSequence(info);
    if (name == sBirdHash)
        return new BirdPickupSequence(info);
    if (name == sHogHash)
        return new HogPickupSequence(info);
    return new VehiclePickupSequence(info);
}

// Each new weapon zeroes the shot count and clears firing. The new effect is built and initialised
// before the old one is deleted. A type for which CreateVorizuvEffect answers null leaves
// m_vorizuvEffect null.
void Player::GiveWeaponInitial(int type)
{
    m_weaponInfo = Weapon::GetWeaponInfo(type);
    m_shotsFired = 0;
    m_firing = false;
    VorizuvEffect* effect = CreateVorizuvEffect(m_weaponInfo.type);
    if (effect)
        effect->Init();
    delete m_vorizuvEffect;
    m_vorizuvEffect = effect;
}

void Player::GiveWeapon(Game& game, int type)
{
    // This must run before GiveWeaponInitial, because m_weaponInfo still holds the outgoing type
    // only until that call overwrites it.
    StopWeaponSound(game, m_weaponInfo.type, true);
    GiveWeaponInitial(type);
}

void Player::GiveVehicle(int idx, unsigned long manager, bool skipSequence)
{
    // The index and manager are stored before the lookup can fail. GetVehicleIdx and
    // GetVehicleManager below, and the saved record, read these members.
    m_vehicleIdx = idx;
    m_vehicleManager = static_cast<u32>(manager);
    VehicleInfo* info = LevelPacingSystem::GetInstance()->GetVehicleInfoPtr(manager, idx);
    if (game_work.pLevel)
        game_work.pLevel->IncreaseSpeed(0.0f, true);
    // A missing definition returns here, after the speed call. No vehicle and no sequence is made,
    // but the index and manager stay as recorded.
    if (!info)
        return;
    // A definition without a vehicle class leaves the player as it was (on foot, in its state),
    // rather than in the vehicle state with nothing to ride.
    if (PowerupsHasVehicleClass(info))
    {
        // The old vehicle goes first: its streak must end before the new one locks its own,
        // which may be the same.
        delete m_vehicle;
        m_vehicle = nullptr;
        // The state is set before the vehicle is built, and only when a class exists.
        m_state = STATE_VEHICLE;
        m_vehicle = PowerupsCreateVehicle(info);
    }
    // A restore (LoadState raises loadingSave) and a start in a vehicle (StartIntroSequence passes
    // true) keep the vehicle but skip the task change and the assembly sequence.
    if (game_work.loadingSave || skipSequence)
        return;
    if (game_work.pTaskManager)
        game_work.pTaskManager->SetTask(6);
    delete game_work.pVehiclePickup;
    // The old sequence is deleted and nulled first, so the global never points at freed memory
    // while the new one is built.
    game_work.pVehiclePickup = nullptr;
    game_work.pVehiclePickup =
        CreateVehiclePickupSequence(LevelPacingSystem::GetInstance()->GetVehicleInfoPtr(GetVehicleManager(), GetVehicleIdx()));
}

void Player::GivePowerup(int n, unsigned long value)
{
    // An n outside 0..31 sets no bit but still stores the value and activates. For example, n = 1
    // sets bit value 2, which is the bit LoadState tests before restoring the magnet waves.
    if (n >= 0 && n <= 31)
        m_powerupFlags |= 1u << n;
    m_powerupValue = static_cast<u32>(value);
    ActivatePowerup(n);
}

void Player::RemovePowerup(int n)
{
    if (n >= 0 && n <= 31)
        m_powerupFlags &= ~(1u << n);
    // The state timer restarts even when n is out of range and no bit changes.
    m_stateTime = 0.0f;
}

void Player::ActivatePowerup(int n)
{
    // Only 0 and 1 have an effect. Powerup 1 doubles both figures of powerup 0 (6000 and 1430
    // against 3000 and 715). Any other n leaves the state unchanged.
    if (n == 0)
    {
        m_state = STATE_BOOST_CHARGE;
        m_boostSpeed = 3000.0f;
        m_boostDistance = 715.0f;
    }
    else if (n == 1)
    {
        m_state = STATE_BOOST_CHARGE;
        m_boostSpeed = 6000.0f;
        m_boostDistance = 1430.0f;
    }
}

void Player::StartIntroSequence()
{
    m_state = STATE_INTRO;
    if (game_work.pTaskManager)
        game_work.pTaskManager->SetTask(2);
    bool startSounds = true;
    if (PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_START_IN_VEHICLE) &&
        !game_work.introHandOverPending)
    {
        m_visible = true;
        // The free-ride statistic counts only a change of type. repeatFreeRide is true only for
        // the duration of the GiveVehicle call and is cleared right after it.
        if (game_work.startVehicleType == game_work.lastFreeRideType)
            game_work.repeatFreeRide = true;
        else
            StatisticsManager::GetInstance()->IncrementValue(StatisticsManager::STATISTICS_TYPE_GADGETS_FREE_RIDE, 1);
        // Passing true skips the assembly sequence, because the run starts already riding.
        GiveVehicle(game_work.startVehicleType, 0, true);
        game_work.repeatFreeRide = false;
        game_work.lastFreeRideType = game_work.startVehicleType;
        // The name is read back from the vehicle actually held. Every branch tests m_vehicle, so
        // when there is none, only the scroll delay applies.
        VehicleInfo* info = m_vehicle ? m_vehicle->GetInfo() : nullptr;
        const u32 name = info ? info->nameHash : 0;
        TitleMenu* title = game_work.pTitleMenu;
        // Start tuning by vehicle: mech, bird and hog get a y velocity of 6, 4 and 8. Bird,
        // teleporter and dragon shift the start offset. The teleporter also suppresses the start
        // sounds below.
        if (m_vehicle && name == sMechHash)
            m_vehicle->SetVelocity(_Vector2<float>(0.0f, 6.0f));
        else if (m_vehicle && name == sBirdHash)
        {
            if (title)
                title->SetPlayerStartOffset(_Vector2<float>(0.0f, 35.0f));
            m_vehicle->SetVelocity(_Vector2<float>(0.0f, 4.0f));
        }
        else if (m_vehicle && name == sHogHash)
            m_vehicle->SetVelocity(_Vector2<float>(0.0f, 8.0f));
        else if (m_vehicle && name == sTeleporterHash)
        {
            if (title)
                title->SetPlayerStartOffset(_Vector2<float>(0.0f, 40.0f));
            startSounds = false;
        }
        else if (m_vehicle && name == sDragonHash)
        {
            if (title)
                title->SetPlayerStartOffset(_Vector2<float>(0.0f, 35.0f));
        }
        if (title)
            title->SetLevelScrollDelay(0.7f);
    }
    if (startSounds && game_work.pSound)
    {
        // Coming from the title plays effect 132 and stops the song. Otherwise effect 87 plays and
        // the music continues.
        if (game_work.cameFromTitle)
        {
            game_work.pSound->PlayEffect(132);
            Ombrel::SoundManager::GetInstance()->SongStop();
        }
        else
            game_work.pSound->PlayEffect(87);
    }
    ActorManager* actors = ActorManager::Instance();
    // Walks type-12 actors by index from 0 until GetActor answers null, scaring each one in turn.
    for (long n = 0;; ++n)
    {
        Actor* scientist = actors->GetActor(12, n, nullptr);
        if (!scientist)
            break;
        static_cast<Worker*>(scientist)->Scare(false);
    }
}

void Player::Revive()
{
    m_state = STATE_REVIVE;
    // The level stops dead here. Revive_Exit later restores the speed saved at death.
    Settings::CURRENT_LEVEL_VELOCITY = 0.0f;
}

void Player::BoostPlayer()
{
    // Boost rings do nothing while riding.
    if (m_vehicle)
        return;
    m_boostTrail.Reset();
    m_boostTime = Settings::BOOST_RING_BOOST_TIME;
    m_immunityTime = Settings::BOOST_RING_BOOST_IMMUNE_TIME;
    Level* level = game_work.pLevel;
    const float S = Settings::BOOST_RING_BOOST_SPEED;
    float c = level ? level->GetSpeedIncreaseValue() : 0.0f;
    int n = 0;
    // A speed of 0 would never bring the current increase down.
    while (c > 0.0f && S > 0.0f)
    {
        ++n;
        c -= S / static_cast<float>(n);
    }
    float k = S, t = 0.0f;
    // This sums S, S/2, S/4, ... for n terms, and the leftover k is added once more. With S = 100
    // and n = 2: t = 150, k = 25, so the level gains 175. With no current increase, n = 0 and it
    // gains S.
    for (int i = 0; i < n; ++i)
    {
        t += k;
        k /= 2.0f;
    }
    if (level)
    {
        level->IncreaseSpeed(t + k, false);
        level->boostRingBoost = true;
    }
    m_boostScale = _Vector2<float>(1.0f, 1.0f);
    m_velocity.y *= Settings::BOOST_RING_BOOST_Y_VEL_MULTIPLIER;
    if (level)
        level->StartShake(Settings::BOOST_RING_BOOST_TIME * 1000.0f * 0.5f, 1.0f, 1.5f);
    // Removes actors of type 3, the type Rewind_Update creates as zappers.
    ClearEntityType(3, false);
    if (game_work.pSound)
        game_work.pSound->PlayEffect(248);
}

void Player::UpdatePolyTrailHighlight()
{
    // f is the share of boost time left, clamped to 0..1. It weights each blend between a fixed
    // colour and the trail's original; the end colour is never blended.
    float f = Settings::SafeDivide(m_boostTime, Settings::BOOST_RING_BOOST_TIME);
    f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    Colour start = Colour::Lerp(Colour(255, 255, 255, 255), BoostRingPolyTrail::GetOriginalStartColour(), f);
    Colour mid = Colour::Lerp(Colour(123, 200, 254, 128), BoostRingPolyTrail::GetOriginalMidColour(), f);
    Colour end = BoostRingPolyTrail::GetOriginalEndColour();
    m_boostTrail.UpdateColourValues(start, mid, end);
}

void Player::WhistleForDog()
{
    if (m_vehicle)
        return;
    // Whistling works only on foot.
    m_whistleEffect.PlayAnim(Ombrel::AsciiString("whistle"), 0);
}

bool Player::ShouldFastFallWhileDead() const
{
    PerkSystemManager* perks = PerkSystemManager::GetInstance();
    // Requires lead boots and a negative y velocity. With no rubber bounces yet, it always
    // fast-falls.
    if (!perks->IsUsingPerk(PerkSystemManager::PERK_LEAD_BOOTS) || m_velocity.y >= 0.0f)
        return false;
    if (m_rubberBounceCount == 0)
        return true;
    // After bounces, fast-falling needs rubber bones with the count below its value. With a value
    // of 3, a count of 2 passes and a count of 3 does not.
    return perks->IsUsingPerk(PerkSystemManager::PERK_RUBBER_BONES) &&
           static_cast<float>(m_rubberBounceCount) < perks->GetPerkValue(PerkSystemManager::PERK_RUBBER_BONES);
}

void Player::SpawnGravityBeltFrag()
{
    VehicleFragTemplate t;
    t.angle = 45.0f * 180.0f / 3.14159265f;
    t.spread = 45;
    // x scales with level speed against start speed: twice the start speed gives 1.9.
    t.velocityScale =
        _Vector2<float>(0.95f * Settings::SafeDivide(Settings::CURRENT_LEVEL_VELOCITY, Settings::START_VELOCITY), 0.5f);
    t.groundFriction = 0.9f;
    t.name = "gravityBelt";
    t.quiet = 1;
    t.showExplosion = 0;
    t.knocksScientists = 0;
    // The wreck class comes later: until then the factory answers null and the belt stays on.
    Actor* wreck = ActorManager::Instance()->Create(13);
    // If the factory answers null, the template is dropped and nothing else happens.
    if (!wreck)
        return;
    wreck->Init(&t);
    const float offsetX = game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f;
    // The stored x is level-relative, so the level offset is subtracted from the player's x, the
    // same way the revive rings emitter is placed.
    wreck->SetPosition(_Vector2<float>(m_position.x - offsetX, m_position.y));
}

void Player::UpdateGravityBeltFallSound()
{
    if (!m_fallSound)
        return;
    // Each call closes 10% of the gap to alpha/255. From 0 towards full alpha this gives 0.1, then
    // 0.19, then 0.271, so the fade speed follows the update rate.
    m_fastFallVolume += (static_cast<float>(m_fastFallAlpha) / 255.0f - m_fastFallVolume) * 0.1f;
    m_fallSound->SetVolume(m_fastFallVolume);
}

void Player::FlashGlasses()
{
    m_xRayGlasses.FlashGlasses();
}
