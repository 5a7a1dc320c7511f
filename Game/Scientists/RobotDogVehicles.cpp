// The dog riding along: boarding and riding the sidecar or the dragon, flying its own mini
// bird, teleporting after the teleporter, the mech rocket's animation, the accessories it
// takes from the vehicle assemblies and the wrecks of those it drops.
#include "Game/Scientists/RobotDog.h"

#include <cmath>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/Actors/VehicleFrags.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/VehicleInfo.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Vehicles/Vehicle.h"
#include "Source/File/StringHash.h"
#include "Source/Types/AsciiString.h"

namespace
{
    float RideSign(float v)
    {
        return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
    }

    Vehicle* RideVehicleOfPlayer()
    {
        return game_work.pPlayer ? game_work.pPlayer->GetVehicle() : nullptr;
    }

    bool RideGolden(const Vehicle* vehicle)
    {
        return vehicle && vehicle->IsGolden();
    }

    u32 RideVehicleHash()
    {
        VehicleInfo* info = game_work.pPlayer ? game_work.pPlayer->GetVehicleType() : nullptr;
        return info ? StringHash(info->vehicleName) : 0u;
    }

    void RidePlay(SpriteFile& sprite, const char* name)
    {
        sprite.PlayAnim(Ombrel::AsciiString(name), 0);
    }

    bool RidePlaying(SpriteFile& sprite, const char* name)
    {
        return sprite.IsPlayingAnim(Ombrel::AsciiString(name));
    }
}

// Adding this turns the dog's position into the level coordinates vehicle pet points and teleport
// targets use; subtracting turns it back.
_Vector2<float> RobotDog::LevelOffset() const
{
    return game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f);
}

// The scroll distance for this update, already multiplied by frameTime, added to x in states that
// must keep pace with the level.
float RobotDog::LevelCarry() const
{
    const Level* level = game_work.pLevel;
    if (!level)
        return 0.0f;
    return (level->LevelSpeedModifiers() + Settings::CURRENT_LEVEL_VELOCITY) * level->VelocityModifier() *
           game_work.frameTime;
}

// Rotates offset o by a radians and subtracts it from p: at a = 0 the result is p - o.
_Vector2<float> RobotDog::GetRenderPosition(_Vector2<float> p, _Vector2<float> o, float a)
{
    const float c = std::cos(a), s = std::sin(a);
    return _Vector2<float>(p.x - (c * o.x - s * o.y), p.y - (s * o.x + c * o.y));
}

OffsetXMLData::OFFSET_XML_INFO* RobotDog::GetVisorOffsetInformation()
{
    // Offsets are looked up by the current sprite frame and the dog's rotation.
    return sVisorXmlData.GetOffsetInformation(static_cast<int>(m_sprite.GetSpriteFrame()), m_rotation);
}

OffsetXMLData::OFFSET_XML_INFO* RobotDog::GetRocketOffsetInformation()
{
    return sMechRocketXmlData.GetOffsetInformation(static_cast<int>(m_sprite.GetSpriteFrame()), m_rotation);
}

OffsetXMLData::OFFSET_XML_INFO* RobotDog::GetFinOffsetInformation()
{
    return sFinXmlData.GetOffsetInformation(static_cast<int>(m_sprite.GetSpriteFrame()), m_rotation);
}

void RobotDog::TakeRocket(Vehicle* vehicle, const char* sparkle)
{
    m_hasRocket = true;
    // Without a vehicle the earlier rocket sprite, if any, stays in use.
    if (vehicle)
        m_rocketSprite = vehicle->IsGolden() ? &m_RocketBoosterGold : &m_RocketBoosterNormal;
    if (m_rocketSprite)
        RidePlay(*m_rocketSprite, "off");
    RidePlay(m_RocketBoosterflame, "turn_off");
    m_RocketBoosterflame.StopAnimation();
    // The sparkle needs both fast hardware and a golden vehicle.
    if (game_work.fastHardware && RideGolden(vehicle))
        StartEmitter(sparkle);
}

void RobotDog::TakeHelmet(Vehicle* vehicle)
{
    m_hasHelmet = true;
    if (!vehicle)
        return;
    m_helmetSprite = vehicle->IsGolden() ? &m_teleportHelmetGold : &m_teleportHelmetNormal;
    RidePlay(*m_helmetSprite, "idle");
}

void RobotDog::TakeFin(Vehicle* vehicle)
{
    m_hasFin = true;
    if (vehicle)
        m_finTexture = vehicle->IsGolden() ? pGravityFinGold : pGravityFinNormal;
}

void RobotDog::VehiclePickupSequenceStarted()
{
    m_vehicleHash = RideVehicleHash();
    // Only the gravity suit acts at pickup start: the dog runs, and a sniff is cut short for
    // following.
    if (m_vehicleHash != sGravityHash)
        return;
    m_sprite.PlayAnim(Ombrel::AsciiString("run"), 1);
    if (m_nextState == STATE_SNIFF)
        m_nextState = STATE_FOLLOW;
}

void RobotDog::VehiclePickupSequenceFinished()
{
    m_vehicleHash = RideVehicleHash();
    Vehicle* vehicle = RideVehicleOfPlayer();
    if (m_vehicleHash == sBirdHash)
    {
        // Returning here keeps an already chosen bird sprite from being picked and restarted
        // again.
        if (m_nextState == STATE_VEHICLE_BIRD)
            return;
        m_nextState = STATE_VEHICLE_BIRD;
        m_birdSprite = RideGolden(vehicle) ? &m_goldBirdSprFile : &m_birdSprFile;
        // Animation 0 by index; UpdateFlap switches to animation 1 on each flap.
        m_birdSprite->PlayAnim(0, 0);
        m_sprite.SetDrawPriority(10);
    }
    else if (m_vehicleHash == sMechHash)
        TakeRocket(vehicle, "GoldSparkle_DogMech");
    else if (m_vehicleHash == sTeleporterHash)
        TakeHelmet(vehicle);
    else if (m_vehicleHash == sGravityHash)
        TakeFin(vehicle);
}

void RobotDog::SpawnVehicleFrags(const char* name)
{
    VehicleFragTemplate t;
    t.name = name;
    t.velocityScale = _Vector2<float>(2.0f, 1.0f);
    t.groundFriction = 0.99f;
    // Quiet: no shake, no flash, and the pieces keep their fade at rest; no explosion.
    t.quiet = 1;
    t.showExplosion = 0;
    Actor* wreck = ActorManager::Instance()->Create(13);
    if (!wreck)
        return;
    wreck->Init(&t);
    wreck->SetPosition(m_position);
    static_cast<VehicleFrags*>(wreck)->DisableScreenFlash();
}

void RobotDog::RideVehicleLerp_Enter()
{
    RidePlay(m_sprite, "jumpLaunch");
    m_sprite.SetDrawPriority(10);
    m_rotation = m_targetRotation = -25.0f;
    Bark();
    m_lerpStart = m_position + LevelOffset();
    // The arc runs on an angle in degrees from -90, its start, to 90.
    m_lerpTimer = -90.0f;
    m_boardDelay = 2.0f;
}

void RobotDog::RideVehicleLerp_Update()
{
    Vehicle* vehicle = RideVehicleOfPlayer();
    if (!vehicle)
    {
        m_nextState = STATE_JUMP;
        return;
    }
    _Vector2<float> q = vehicle->GetPetPosition();
    const _Vector2<float> d = q - m_lerpStart;
    const float m = d.x / 2.0f;
    // The arc ends early by the target's elevation: level with the start it ends at 90, 45 degrees
    // above it at 45.
    const float alpha = MathHelper::RadsToDegrees(std::atan2(d.y, std::fabs(d.x)));
    if (m_lerpTimer >= 90.0f - alpha)
    {
        // Past the arc the dog keeps pace with the scroll and closes a quarter of the gap each
        // update, snapping on once within 16 units.
        m_position.x += LevelCarry();
        m_lerpTimer = 90.0f;
        q = q - LevelOffset();
        const _Vector2<float> e = q - m_position;
        if (e.Magnitude() > 16.0f)
            m_position = m_position + e * 0.25f;
        else
        {
            m_position = q;
            m_nextState = STATE_RIDE_VEHICLE;
        }
        return;
    }
    // Arc height: the player's height above the start plus 64, clamped to 0..260.
    float hh = game_work.pPlayer->GetPosition().y - m_lerpStart.y + 64.0f;
    hh = hh < 0.0f ? 0.0f : (hh > 260.0f ? 260.0f : hh);
    const float before = m_lerpTimer;
    // 240 degrees a second, so the full arc takes 0.75 seconds.
    m_lerpTimer += 240.0f * game_work.frameTime;
    const float a = MathHelper::DegreesToRads(m_lerpTimer);
    // x goes from start to start + d.x as sin runs -1 to 1; y rises by hh at angle 0 and returns
    // to the start height at ±90.
    m_position.x = m_lerpStart.x + m + std::sin(a) * m - LevelOffset().x;
    m_position.y = m_lerpStart.y + std::cos(a) * hh;
    // From the top of the arc on the dog passes behind the dragon.
    if (m_lerpTimer >= 0.0f && before < 0.0f && m_vehicleHash == sDragonHash)
        m_sprite.SetDrawPriority(9);
    // u runs 0 to 1 with cosine easing, turning the target rotation from 30 degrees at launch to
    // -50 at the end.
    float u = (m_lerpTimer + 90.0f) / 180.0f;
    u = (std::sin(MathHelper::DegreesToRads(u * 180.0f + 90.0f)) + 1.0f) / -2.0f + 1.0f;
    m_targetRotation = -80.0f * u + 30.0f;
}

void RobotDog::RideVehicle_Enter()
{
    m_scale.x = std::fabs(m_scale.x);
    const bool dragon = m_vehicleHash == sDragonHash;
    // On the dragon the dog plays noHead at priority 13; m_headSprite is updated on each ride
    // update.
    m_sprite.SetDrawPriority(dragon ? 13 : 10);
    RidePlay(m_sprite, dragon ? "noHead" : "vehicle");
}

void RobotDog::RideVehicle_Update()
{
    Vehicle* vehicle = RideVehicleOfPlayer();
    if (!vehicle)
    {
        // Losing the vehicle clears the dog's emitter and sends it pouncing.
        ClearOwnEmitter();
        m_nextState = STATE_POUNCE;
        return;
    }
    // Pinned each update to the vehicle's pet point, converted out of level coordinates.
    m_position = vehicle->GetPetPosition() - LevelOffset();
    m_rotation = m_targetRotation = vehicle->GetPetRotation();
    m_headSprite.Update(0.0f);
}

void RobotDog::VehicleBird_Enter()
{
    // A random start phase of 0 to 360, a phase step of -1 or 4, and a hover amplitude of 36 to
    // 80.
    m_flightPhase = static_cast<float>(360.0 * mt.genrand_real1());
    m_flightPhaseStep = MathHelper::RandomProbability() <= 49 ? -1.0f : 4.0f;
    m_flightHeight = static_cast<float>(36.0 + 44.0 * mt.genrand_real1());
    RidePlay(m_sprite, "vehicleNoFlap");
    m_sprite.SetDrawPriority(10);
    Vehicle* vehicle = RideVehicleOfPlayer();
    if (!m_birdSprite)
    {
        m_birdSprite = RideGolden(vehicle) ? &m_goldBirdSprFile : &m_birdSprFile;
        m_birdSprite->PlayAnim(0, 0);
    }
    if (game_work.fastHardware && RideGolden(vehicle))
        StartEmitter("GoldSparkle_MiniProfitBird");
    // The hover centre is kept so centre plus amplitude stays within ±86: an amplitude of 80
    // leaves a band of ±6.
    const double band = 86.0 - m_flightHeight;
    m_targetPos = _Vector2<float>(64.0f, static_cast<float>(MathHelper::RandomDoubleInRange(-band, band)));
    m_velocity = _Vector2<float>(0.0f, 0.0f);
    m_scale.x = std::fabs(m_scale.x);
    m_groundY = -128.0f;
}

void RobotDog::VehicleBird_Update()
{
    const float dt = game_work.frameTime;
    UpdateFlap();
    m_flightPhase += m_flightPhaseStep * 60.0f * dt;
    m_position.x += LevelCarry();
    // Per-frame speeds in this state.
    m_position = m_position + m_velocity * (60.0f * dt);
    m_velocity.y *= GetFrictionValue(0.98f, dt);
    m_velocity.y += -9.6f * dt;
    if (m_birdSprite)
        m_birdSprite->Update(0.0f);

    float tilt;
    if (m_velocity.y > 0.0f)
    {
        if (m_position.y > 136.0f)
        {
            m_position.y = 136.0f;
            m_velocity.y = 0.0f;
            tilt = 0.0f;
        }
        else
            tilt = 15.0f * std::fmin(m_velocity.y / 4.0f, 1.0f);
    }
    else
    {
        // Nose down starts past a fall of 2 and is full at 6.
        float k = (std::fabs(m_velocity.y) - 2.0f) / 4.0f;
        k = k < 0.0f ? 0.0f : (k > 1.0f ? 1.0f : k);
        tilt = -15.0f * k;
    }
    float r = tilt - m_rotation;
    // Gaps over 1 degree close by three quarters while rising with positive tilt, otherwise by an
    // eighth; smaller gaps close at once.
    if (std::fabs(r) > 1.0f)
        r *= m_velocity.y > 0.0f && m_rotation > 0.0f ? 0.75f : 0.125f;
    m_rotation += r;

    // The wreck name follows the sprite in use: the gold name for anything but the normal bird.
    if (!RideVehicleOfPlayer())
    {
        SpawnVehicleFrags(m_birdSprite == &m_birdSprFile ? "ZovuzaDizeDuvu" : "ZovuzaDizeDuvu/Gold");
        ClearOwnEmitter();
        m_nextState = STATE_POUNCE;
    }
}

void RobotDog::VehicleBird_Exit()
{
    // Cleared so the next flight picks its sprite from that vehicle again.
    m_birdSprite = nullptr;
}

void RobotDog::UpdateFlap()
{
    const float dt = game_work.frameTime;
    if (m_flapTimer > 0.0f)
        m_flapTimer -= dt;
    // Hover height: the target y plus the amplitude times the cosine of the phase.
    const float hover = m_targetPos.y + m_flightHeight * std::cos(MathHelper::DegreesToRads(m_flightPhase));
    if (m_position.y < hover && m_flapTimer <= 0.0f)
    {
        // A falling dog gains 4; a rising one speeds up by 15 percent, at most to 7.
        m_velocity.y = m_velocity.y <= 0.0f ? m_velocity.y + 4.0f : std::fmin(m_velocity.y * 1.15f, 7.0f);
        // Flaps are 0.1 to 0.3 seconds apart.
        m_flapTimer = static_cast<float>(MathHelper::RandomDoubleInRange(0.1, 0.3));
        // The flap animation is not restarted while animation 1 is still within its first six
        // frames.
        if (m_birdSprite && !(m_birdSprite->GetAnimationIdx() == 1 && m_birdSprite->GetFrameIdx() <= 5))
        {
            m_birdSprite->PlayAnim(1, 0);
            if (game_work.fastHardware && MathHelper::RandomProbability() <= 40)
            {
                // A particle effect only: nobody keeps it.
                PSPParticleEmitter* money =
                    PSPParticleManager::GetInstance()->AddEmitter(StringHash("PetMoney"), nullptr, nullptr);
                if (money)
                    money->m_position = m_position + _Vector2<float>(-18.0f, 0.0f);
            }
        }
    }
    // The drift adds a whole 30 to a per-frame speed: the steering is that abrupt.
    const float d = m_targetPos.x - ScreenX();
    const float v = m_velocity.x + 30.0f * RideSign(d);
    // Within one step of the target the raw distance is used instead: w is then d.
    const float w = std::fabs(d) > std::fabs(v) / 60.0f ? v : d;
    // Speed is w/60 per frame, capped at ±2.5, which w reaches at ±150; a w of 90 gives 1.5.
    m_velocity.x = w <= -150.0f ? -2.5f : (w >= 150.0f ? 2.5f : w / 60.0f);
}

void RobotDog::Teleport(_Vector2<float> target)
{
    // Ignored while already teleporting or when the target is within 80 units of the dog's level
    // position.
    if (m_nextState == STATE_TELEPORT)
        return;
    if ((m_position + LevelOffset() - target).Magnitude() <= 80.0f)
        return;
    m_teleportTarget = target;
    m_teleportTimer = 0.15f;
}

void RobotDog::Teleport_Enter()
{
    // With the teleporter, entering gives the helmet and, with a vehicle, picks its sprite.
    if (m_vehicleHash == sTeleporterHash)
    {
        m_hasHelmet = true;
        if (Vehicle* vehicle = RideVehicleOfPlayer())
            m_helmetSprite = vehicle->IsGolden() ? &m_teleportHelmetGold : &m_teleportHelmetNormal;
    }
    if (m_helmetSprite)
        RidePlay(*m_helmetSprite, "teleport_out");
    RidePlay(m_sprite, "teleport_out");
}

void RobotDog::Teleport_Update()
{
    if (m_helmetSprite)
        m_helmetSprite->Update(0.0f);
    m_position.x += LevelCarry();
    // Waits for both strips to end; without a helmet sprite nothing waits and the dog is not
    // placed at the target before the jump.
    if (m_helmetSprite && (m_helmetSprite->IsAnimating() || m_sprite.IsAnimating()))
        return;
    if (m_helmetSprite && RidePlaying(*m_helmetSprite, "teleport_out"))
    {
        RidePlay(*m_helmetSprite, "teleport_in");
        RidePlay(m_sprite, "teleport_in");
        m_position = m_teleportTarget - LevelOffset();
        m_velocity = _Vector2<float>(0.0f, 0.0f);
        return;
    }
    if (m_helmetSprite)
        RidePlay(*m_helmetSprite, "idle");
    m_visible = true;
    m_teleportJump = true;
    m_nextState = STATE_JUMP;
}

void RobotDog::UpdateRocketBooster(bool on)
{
    if (!m_rocketSprite)
        return;
    // The booster moves on, turn_off, off: on is not restarted while playing, and off follows only
    // once turn_off has ended.
    if (on)
    {
        if (!RidePlaying(*m_rocketSprite, "on"))
        {
            RidePlay(*m_rocketSprite, "on");
            RidePlay(m_RocketBoosterflame, "on");
        }
    }
    else if (RidePlaying(*m_rocketSprite, "on"))
    {
        RidePlay(*m_rocketSprite, "turn_off");
        RidePlay(m_RocketBoosterflame, "turn_off");
    }
    else if (!m_rocketSprite->IsAnimating() && RidePlaying(*m_rocketSprite, "turn_off"))
        RidePlay(*m_rocketSprite, "off");
}
