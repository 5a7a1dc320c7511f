/*
 * Drives the robot dog that follows the player, through a table of enter, update and exit
 * member-function pointers indexed by state number. Handlers and Update ask for a change by
 * setting m_nextState; SwitchState then runs the old state's exit and the new state's enter before
 * the new state's update. Each frame Update also mirrors the player's vehicle: while the dog is
 * off screen it takes a bird, rocket, fin or helmet. When the vehicle changes it drops the
 * accessory as fragments. The sprites and textures are static and shared by every dog, loaded by
 * LoadContent and released by UnloadContent. SaveState and LoadState write and read sprite states
 * around one fixed-size record laid out by RecordFields.
 */
#include "Game/Scientists/RobotDog.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorRecord.h"
#include "Game/Actors/Lazer.h"
#include "Game/App/Game.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/VehicleInfo.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/PlayerCharacter/PlayerShared.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Vehicles/Vehicle.h"
#include "Game/Vehicles/VehicleGravitySuit.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"

// One array shared by all dogs; the references below name its slots. Animation state kept in these
// sprites is therefore shared too.
SpriteFile RobotDog::sprites[RobotDog::NUM_SPRITES];
SpriteFile& RobotDog::m_sprite = RobotDog::sprites[0];
SpriteFile& RobotDog::m_barkSprite = RobotDog::sprites[1];
SpriteFile& RobotDog::m_birdSprFile = RobotDog::sprites[2];
SpriteFile& RobotDog::m_goldBirdSprFile = RobotDog::sprites[3];
SpriteFile& RobotDog::m_headSprite = RobotDog::sprites[4];
SpriteFile& RobotDog::m_RocketBoosterNormal = RobotDog::sprites[5];
SpriteFile& RobotDog::m_RocketBoosterGold = RobotDog::sprites[6];
SpriteFile& RobotDog::m_RocketBoosterflame = RobotDog::sprites[7];
SpriteFile& RobotDog::m_teleportHelmetNormal = RobotDog::sprites[8];
SpriteFile& RobotDog::m_teleportHelmetGold = RobotDog::sprites[9];
Ombrel::Texture2DPtr RobotDog::pShadow;
Ombrel::Texture2DPtr RobotDog::pGravityFinNormal;
Ombrel::Texture2DPtr RobotDog::pGravityFinGold;
OffsetXMLData RobotDog::sVisorXmlData;
OffsetXMLData RobotDog::sMechRocketXmlData;
OffsetXMLData RobotDog::sFinXmlData;
// Compared with m_vehicleHash, which is the StringHash of the player's vehicle name.
const u32 RobotDog::sHogHash = StringHash("Roz Ari Red");
const u32 RobotDog::sDragonHash = StringHash("Dragon");
const u32 RobotDog::sMechHash = StringHash("Mech");
const u32 RobotDog::sBirdHash = StringHash("Bird");
const u32 RobotDog::sTeleporterHash = StringHash("Teleporter");
const u32 RobotDog::sGravityHash = StringHash("Gravity Suit");

namespace
{
    struct RobotDogSpriteFile
    {
        const char* file;
        int layer;
    };
    // Each entry is passed to SpriteFile::Init by LoadContent. The order must match the slots
    // bound to the references above.
    const RobotDogSpriteFile robotDogSpriteFiles[RobotDog::NUM_SPRITES] = {
        {"textures/Characters/RobotDog/robodog.xml", 9},
        {"textures/Characters/RobotDog/bark.xml", 9},
        {"textures/Characters/RobotDog/Vehicles/miniProfitBird.xml", 13},
        {"textures/Characters/RobotDog/Vehicles/miniProfitBirdGold.xml", 13},
        {"textures/Characters/RobotDog/Vehicles/dogHead.xml", 13},
        {"textures/Characters/RobotDog/Vehicles/mechRocket.xml", 13},
        {"textures/Characters/RobotDog/Vehicles/mechRocketGold.xml", 13},
        {"textures/Characters/RobotDog/Vehicles/mechRocketFlame.xml", 13},
        {"textures/Characters/RobotDog/Vehicles/teleportHelmet.xml", 13},
        {"textures/Characters/RobotDog/Vehicles/teleportHelmetGold.xml", 13}};

    // Returns 0 for 0, so callers that multiply by it make no change at zero.
    float RobotDogSign(float v)
    {
        return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
    }

    Vehicle* RobotDogVehicle()
    {
        return game_work.pPlayer ? game_work.pPlayer->GetVehicle() : nullptr;
    }
}

// Indexed by state number, so the order must match the state numbering. Entry 0 has no handlers.
// Only Chase and VehicleBird have exit handlers.
const RobotDog::StateHandlers RobotDog::states[RobotDog::STATE_COUNT] = {
    {nullptr, nullptr, nullptr},
    {&RobotDog::IdleSitDown_Enter, &RobotDog::IdleSitDown_Update, nullptr},
    {&RobotDog::IdleWakeUp_Enter, &RobotDog::IdleWakeUp_Update, nullptr},
    {&RobotDog::IdleLookBack_Enter, &RobotDog::IdleLookBack_Update, nullptr},
    {&RobotDog::IdleLookForward_Enter, &RobotDog::IdleLookForward_Update, nullptr},
    {&RobotDog::IdleLook_Enter, &RobotDog::IdleLook_Update, nullptr},
    {&RobotDog::IdleSleep_Enter, &RobotDog::IdleSleep_Update, nullptr},
    {&RobotDog::IdleWagTail_Enter, &RobotDog::IdleWagTail_Update, nullptr},
    {&RobotDog::IdleStandUp_Enter, &RobotDog::IdleStandUp_Update, nullptr},
    {&RobotDog::IdleMoveAround_Enter, &RobotDog::IdleMoveAround_Update, nullptr},
    {&RobotDog::Follow_Enter, &RobotDog::Follow_Update, nullptr},
    {&RobotDog::Chase_Enter, &RobotDog::Chase_Update, &RobotDog::Chase_Exit},
    {&RobotDog::Sniff_Enter, &RobotDog::Sniff_Update, nullptr},
    {&RobotDog::PlayerDead_Enter, &RobotDog::PlayerDead_Update, nullptr},
    {&RobotDog::Jump_Enter, &RobotDog::Jump_Update, nullptr},
    {&RobotDog::Pounce_Enter, &RobotDog::Pounce_Update, nullptr},
    {&RobotDog::RunAway_Enter, &RobotDog::RunAway_Update, nullptr},
    {&RobotDog::RideVehicle_Enter, &RobotDog::RideVehicle_Update, nullptr},
    {&RobotDog::RideVehicleLerp_Enter, &RobotDog::RideVehicleLerp_Update, nullptr},
    {&RobotDog::VehicleBird_Enter, &RobotDog::VehicleBird_Update, &RobotDog::VehicleBird_Exit},
    {&RobotDog::Teleport_Enter, &RobotDog::Teleport_Update, nullptr},
    {&RobotDog::GravityTumble_Enter, &RobotDog::GravityTumble_Update, nullptr}};

// m_state starts at STATE_NONE and m_nextState at IdleWagTail, so the first SwitchState enters
// that state.
RobotDog::RobotDog()
    : Actor(35), m_emitter(nullptr), m_velocity(0.0f, 0.0f), m_scale(1.0f, 1.0f), m_groundY(-97.0f), m_stateTimer(0.0f),
      m_jumpCooldown(0.0f), m_nextState(STATE_IDLE_WAG_TAIL), m_state(STATE_NONE), m_prevState(STATE_NONE),
      m_followMinX(0.0f), m_followMaxX(0.0f), m_frameAngle(0.0f), m_idleBarkTimer(0.0f), m_rotation(0.0f),
      m_targetRotation(0.0f), m_barkTimer(0.0f), m_sleepTime(0.0f), m_targetPos(0.0f, 0.0f), m_chaseTarget(nullptr),
      m_followDelay(0.0f), m_boardDelay(0.0f), m_vehicleHash(0), m_lerpTimer(0.0f), m_lerpStart(0.0f, 0.0f),
      m_birdSprite(nullptr), m_flightPhase(0.0f), m_flightPhaseStep(0.0f), m_flightHeight(0.0f), m_flapTimer(0.0f),
      m_teleportTarget(0.0f, 0.0f), m_teleportTimer(0.0f), m_rocketSprite(nullptr), m_reserved0(0.0f),
      m_reserved1(0.0f), m_rocketBoostTimer(0.0f), m_hasRocket(false), m_helmetSprite(nullptr), m_teleportJump(false),
      m_hasHelmet(false), m_tumbleSpin(0.0f), m_tumbleSpinTarget(0.0f), m_gravity(-720.0f), m_suitGravity(720.0f),
      m_hasFin(false)
{
}

RobotDog::~RobotDog()
{
    Destroy();
    m_finTexture = nullptr;
}

// Must run before Init, which plays an animation on the shared head sprite.
void RobotDog::LoadContent()
{
    for (int i = 0; i < NUM_SPRITES; ++i)
        sprites[i].Init(robotDogSpriteFiles[i].file, robotDogSpriteFiles[i].layer);
    pShadow = Ombrel::Simple2DSystem::LoadImage("textures/effect_shadow.tex");
    pGravityFinNormal = Ombrel::Simple2DSystem::LoadImage("textures/Characters/RobotDog/Vehicles/gravityBlade.tex");
    pGravityFinGold = Ombrel::Simple2DSystem::LoadImage("textures/Characters/RobotDog/Vehicles/gravityBladeGold.tex");
    sVisorXmlData.Initialise("xml/Powerups/Flash/TeleportVisorOffsets.xml");
    sMechRocketXmlData.Initialise("xml/Powerups/Flash/MechRocketOffsets.xml");
    sFinXmlData.Initialise("xml/Powerups/Flash/GravityFinOffsets.xml");
}

void RobotDog::UnloadContent()
{
    for (SpriteFile& sprite : sprites)
        sprite.Destroy();
    pShadow = nullptr;
    pGravityFinNormal = nullptr;
    pGravityFinGold = nullptr;
}

// Resets one dog for a new level. The state pair NONE to IdleWagTail makes the next SwitchState
// run only IdleWagTail_Enter.
void RobotDog::Init(ActorTemplate*)
{
    m_birdSprite = nullptr;
    m_visible = true;
    m_state = STATE_NONE;
    m_prevState = STATE_NONE;
    m_nextState = STATE_IDLE_WAG_TAIL;
    m_groundY = -97.0f;
    m_position = _Vector2<float>(-250.0f, m_groundY);
    // The follow range runs from the left screen edge to 64 units behind the player. For example,
    // a screen width of 480 gives a left edge of -240.
    m_followMinX = game_work.screenSize.x / -2.0f;
    m_followMaxX = (game_work.pPlayer ? game_work.pPlayer->GetPosition().x : 0.0f) - 64.0f;
    m_targetPos = m_position;
    m_jumpCooldown = 0.0f;
    m_reserved0 = 0.0f;
    m_idleBarkTimer = static_cast<float>(MathHelper::RandomDoubleInRange(5.0, 10.0));
    m_followDelay = 0.9f;
    m_rocketBoostTimer = 0.0f;
    // A negative x scale is kept as the facing; the bark squash in Update preserves this sign.
    m_scale.x = -std::fabs(m_scale.x);
    m_sleepTime = 0.0f;
    m_boardDelay = 2.0f;
    m_flightPhase = static_cast<float>(mt.genrand_real1() * 360.0);
    m_flightPhaseStep = MathHelper::RandomProbability() <= 49 ? -1.0f : 4.0f;
    // genrand_real1 returns a value in [0, 1], so the height lies in [36, 80].
    m_flightHeight = static_cast<float>(36.0 + 44.0 * mt.genrand_real1());
    m_teleportTimer = 0.0f;
    m_teleportJump = false;
    m_hasFin = false;
    m_headSprite.PlayAnim(Ombrel::AsciiString("flapEars"), 0);
}

void RobotDog::Destroy()
{
    m_finTexture = nullptr;
    m_rocketSprite = nullptr;
    m_helmetSprite = nullptr;
    ClearOwnEmitter();
}

float RobotDog::WrapAngle(float angle)
{
    return WrapSpinAngle(angle);
}

// Does nothing when no emitter is held.
void RobotDog::ClearOwnEmitter()
{
    if (!m_emitter)
        return;
    PSPParticleManager::GetInstance()->ClearEmitter(m_emitter, true);
    m_emitter = nullptr;
}

void RobotDog::StartEmitter(const char* name)
{
    // The emitter is held through its handle: when it ends the particle system forgets it
    // here, so a record reused by another owner is never cleared by the dog.
    ClearOwnEmitter();
    m_emitter = PSPParticleManager::GetInstance()->AddEmitter(StringHash(name), &m_emitter, this);
    if (m_emitter)
        m_emitter->m_position = m_position;
}

// Does nothing when no change is pending. The enter handler runs while m_state still holds the old
// state. Afterwards the old state becomes m_prevState.
void RobotDog::SwitchState(Game& game)
{
    if (m_nextState == m_state)
        return;
    if (const StateHandler exit = states[m_state].exit)
        (this->*exit)();
    if (const StateHandler enter = states[m_nextState].enter)
        (this->*enter)();
    // Logs each transition with the game's update count, flushed so it appears at once.
    std::printf("robot dog: state %d -> %d (update %d)\n", static_cast<int>(m_state), static_cast<int>(m_nextState),
                game.UpdateCount());
    std::fflush(stdout);
    m_prevState = m_state;
    m_state = m_nextState;
}

void RobotDog::Update(Game& game)
{
    const float dt = game_work.frameTime;
    Player* player = game_work.pPlayer;
    VehicleInfo* info = player ? player->GetVehicleType() : nullptr;
    // 0 when there is no player or no vehicle type, which then matches none of the vehicle hashes.
    m_vehicleHash = info ? StringHash(info->vehicleName) : 0u;
    Vehicle* vehicle = RobotDogVehicle();

    const int before = m_sprite.GetFrameIdx();
    m_sprite.Update(0.0f);
    m_barkSprite.Update(0.0f);
    m_RocketBoosterflame.Update(0.0f);
    if (m_rocketSprite)
        m_rocketSprite->Update(0.0f);
    const int after = m_sprite.GetFrameIdx();
    // Fires only on the frame the tumbling animation advances onto frame 4. Flipping scale.y
    // together with a 180° turn leaves the picture continuous.
    if (after > before && after == 4 && m_sprite.IsPlayingAnim(Ombrel::AsciiString("tumbling")))
    {
        m_scale.y = -m_scale.y;
        m_rotation = WrapAngle(m_rotation + 180.0f);
    }
    if (m_hasHelmet && m_helmetSprite)
        m_helmetSprite->Update(0.0f);

    if (m_barkTimer > 0.0f)
    {
        m_barkTimer -= dt;
        // t falls from 1 to 0 as the timer runs out, and s peaks at t = 0.5. For example, a timer
        // of 0.07 gives t = 0.5, s = 1 and a scale of 1.15.
        float t = m_barkTimer / 0.14f;
        t = t <= 0.0f ? 0.0f : (t >= 1.0f ? 1.0f : t);
        const float s = std::sin(MathHelper::DegreesToRads(t * 180.0f));
        m_scale.y = 1.0f + 0.15f * s;
        m_scale.x = RobotDogSign(m_scale.x) * (1.0f + 0.15f * s);
    }

    // After SwitchState, m_nextState equals m_state, so this runs the current state's update. Any
    // m_nextState it sets takes effect on the next frame.
    SwitchState(game);
    if (const StateHandler update = states[m_nextState].update)
        (this->*update)();

    m_jumpCooldown -= dt;

    // The helmet is dropped as fragments matching the sprite worn, normal or gold.
    if (m_vehicleHash != sTeleporterHash)
    {
        if (m_hasHelmet)
            SpawnVehicleFrags(m_helmetSprite == &m_teleportHelmetNormal ? "Teleporter/RobotDog"
                                                                        : "Teleporter/RobotDog/Gold");
        m_hasHelmet = false;
    }

    if (m_nextState != STATE_GRAVITY_TUMBLE && m_nextState != STATE_VEHICLE_BIRD)
    {
        // After a gravity tumble the dog turns back to 0° at up to 14° per frame, in the direction
        // given by the sign of scale.y. For example, at 90° with a positive scale.y it steps to
        // 76°. When d reaches 0, m_prevState is set to m_state, which ends this branch.
        if (m_prevState == STATE_GRAVITY_TUMBLE)
        {
            float d = -m_rotation;
            const float q = m_scale.y < 0.0f ? 1.0f : (m_scale.y > 0.0f ? -1.0f : 0.0f);
            if (d != 0.0f && RobotDogSign(d) != q)
                d = 360.0f - m_rotation;
            m_rotation = WrapAngle(m_rotation + RobotDogSign(d) * std::fmin(std::fabs(d), 14.0f));
            if (d == 0.0f)
                m_prevState = m_state;
        }
        else
        {
            // Otherwise the dog turns toward m_targetRotation at 180° per second. For example, a
            // dt of 1/60 gives 3° per frame.
            const float d = MathHelper::GetSmalletsDeltaDegrees(m_targetRotation, m_rotation);
            m_rotation += RobotDogSign(d) * std::fmin(std::fabs(d), 180.0f * dt);
        }
    }

    const float screenX = ScreenX();
    // Half the screen width plus 32. For example, a width of 480 gives a limit of 272.
    const float limit = static_cast<float>(static_cast<int>(game_work.screenSize.x / 2.0f) + 32);
    if (screenX >= -limit && screenX <= limit)
        m_onScreen = true;
    else
    {
        m_onScreen = false;
        if (info)
        {
            // Gear is taken only while the dog is outside that range. Bird is tested first, and
            // the rocket only when none is held yet.
            if (m_nextState != STATE_VEHICLE_BIRD && m_vehicleHash == sBirdHash)
                m_nextState = STATE_VEHICLE_BIRD;
            else if (!m_hasRocket && m_vehicleHash == sMechHash)
                TakeRocket(vehicle, "GoldSparkle_MiniProfitBird");
            else if (m_vehicleHash == sGravityHash)
                TakeFin(vehicle);
            else if (m_vehicleHash == sTeleporterHash)
                TakeHelmet(vehicle);
        }
    }

    // Advances 1° per frame, whatever dt is.
    m_frameAngle = WrapAngle(m_frameAngle + 1.0f);

    // Leaving the mech drops the rocket as fragments and stops its flame and emitter.
    if (m_hasRocket && m_vehicleHash != sMechHash)
    {
        m_hasRocket = false;
        SpawnVehicleFrags(m_rocketSprite == &m_RocketBoosterNormal ? "Mech/RobotDog" : "Mech/RobotDog/Gold");
        m_RocketBoosterflame.StopAnimation();
        m_rocketSprite = nullptr;
        ClearOwnEmitter();
    }

    if (m_vehicleHash == sGravityHash)
    {
        const VehicleGravitySuit* suit = RiddenSuit();
        // A flip of the suit's gravity sign against the sign stored in m_suitGravity starts a
        // tumble.
        if (suit && RobotDogSign(suit->GetGravity()) != RobotDogSign(m_suitGravity))
            m_nextState = STATE_GRAVITY_TUMBLE;
    }
    else if (m_hasFin)
    {
        // When the dog is off the suit while its gravity is still positive, it tumbles back before
        // the fin is dropped.
        if (m_gravity > 0.0f)
            m_nextState = STATE_GRAVITY_TUMBLE;
        SpawnVehicleFrags(m_finTexture == pGravityFinNormal ? "GravitySuit/RobotDog" : "GravitySuit/RobotDog/Gold");
        m_hasFin = false;
        m_finTexture = nullptr;
    }

    if (m_teleportTimer > 0.0f)
    {
        // A countdown set elsewhere; when it expires, a teleport is requested.
        m_teleportTimer -= dt;
        if (m_teleportTimer <= 0.0f)
            m_nextState = STATE_TELEPORT;
    }
}

VehicleGravitySuit* RobotDog::RiddenSuit() const
{
    // nullptr when there is no vehicle or the vehicle is not a gravity suit.
    return dynamic_cast<VehicleGravitySuit*>(RobotDogVehicle());
}

float RobotDog::ScreenX() const
{
    return m_position.x + (game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f);
}

// The sprite-sized box is centred horizontally on the dog, with the x coordinate shifted by the
// level offset and y growing upward. For example, w = 40, h = 30 at (100, -97) with an offset of
// -20 gives left 60, right 100, upper -82 and lower -112.
void RobotDog::SetupPlayerRectangle(GameRect* rect)
{
    const int w = static_cast<int>(m_sprite.GetWidth());
    const int h = static_cast<int>(m_sprite.GetHeight());
    const float ox = game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f;
    const long left = static_cast<long>(m_position.x - static_cast<float>(w >> 1) + ox);
    const long right = left + w;
    const long upper = static_cast<long>(m_position.y + static_cast<float>(h >> 1));
    const long lower = upper - h;
    if (rect)
        rect->Set(lower, left, upper, right);
}

bool RobotDog::IsColliding(Game&, GameRect* rect)
{
    if (!rect)
        return false;
    // m_rect is rebuilt on every call, so it always reflects the current position.
    SetupPlayerRectangle(&m_rect);
    return rect->Intersect(m_rect);
}

void RobotDog::GetHUDRect(Ombrel::OmbrelRectangleT<float>& rect)
{
    _Vector2<float> c = m_position + (game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f));
    c.y += 3.0f;
    // A 36×36 box centred 3 units above the dog, shifted by the full level offset. Top is given as
    // the larger y.
    rect.Set(c.x - 18.0f, c.y + 18.0f, c.x + 18.0f, c.y - 18.0f);
}

// The state changes at the next SwitchState, not here.
void RobotDog::RunOffScreen()
{
    if (game_work.pSound)
        game_work.pSound->PlayEffect(249);
    m_nextState = STATE_RUN_AWAY;
}

bool RobotDog::LazerIsActive()
{
    ActorManager* actors = ActorManager::Instance();
    List<Actor*>::Iterator it;
    // Walks the ActorManager list selected by 4 until GetActor returns nullptr. Every actor in it
    // is treated as a Lazer, and only those at y ≤ -120 count.
    for (long n = 0; Actor* actor = actors->GetActor(4, n, &it); ++n)
        if (actor->GetPosition().y <= -120.0f && static_cast<Lazer*>(actor)->IsActive())
            return true;
    return false;
}

std::vector<ActorRecordField> RobotDog::RecordFields(s32& dogCoins)
{
    // Byte offsets into the fixed record: 4-byte scalars, 8-byte vectors and single-byte flags,
    // with gaps for padding. Save and load share this one list. Changing an offset makes records
    // written earlier read into the wrong fields. dogCoins is bound by reference, so the same list
    // serves both directions.
    return {RecordField(0, m_position),
                        RecordField(8, m_velocity),
                        RecordField(16, m_scale),
                        RecordField(24, m_groundY),
                        RecordField(28, m_stateTimer),
                        RecordField(32, m_jumpCooldown),
                        RecordField(36, m_nextState),
                        RecordField(40, m_state),
                        RecordField(44, m_prevState),
                        RecordField(48, m_followMinX),
                        RecordField(52, m_followMaxX),
                        RecordField(56, m_frameAngle),
                        RecordField(60, m_targetPos),
                        RecordFlag(68, m_visible),
                        RecordFlag(69, m_onScreen),
                        RecordField(72, m_idleBarkTimer),
                        RecordField(76, m_rotation),
                        RecordField(80, m_targetRotation),
                        RecordField(84, m_barkTimer),
                        RecordField(88, m_followDelay),
                        RecordField(92, dogCoins),
                        RecordField(96, m_lerpTimer),
                        RecordField(100, m_lerpStart),
                        RecordField(108, m_flightPhase),
                        RecordField(112, m_flightPhaseStep),
                        RecordField(116, m_flightHeight),
                        RecordField(120, m_teleportTarget),
                        RecordField(128, m_flapTimer),
                        RecordField(132, m_teleportTimer),
                        RecordField(136, m_reserved0),
                        RecordField(140, m_reserved1),
                        RecordFlag(144, m_hasHelmet),
                        RecordFlag(145, m_hasRocket),
                        RecordField(148, m_tumbleSpin),
                        RecordField(152, m_gravity),
                        RecordFlag(156, m_hasFin),
                        RecordField(160, m_rocketBoostTimer),
                        RecordField(164, m_tumbleSpinTarget),
                        RecordField(168, m_suitGravity),
                        RecordFlag(172, m_teleportJump),
                        RecordField(176, m_boardDelay)};
}

bool RobotDog::SaveState(Ombrel::File* file)
{
    unsigned char record[SAVE_INFO_SIZE];
    // Zeroing fixes the padding bytes between fields.
    std::memset(record, 0, sizeof record);
    s32 dogCoins = game_work.dogCoins;
    PackRecord(record, RecordFields(dogCoins));
    // Order: body, bird, gold bird, record, then body again. LoadState reads in exactly this
    // order.
    return m_sprite.SaveState(file) && m_birdSprFile.SaveState(file) && m_goldBirdSprFile.SaveState(file) &&
           file && file->Write(record, sizeof record) && m_sprite.SaveState(file);
}

bool RobotDog::LoadState(Ombrel::File* file)
{
    unsigned char record[SAVE_INFO_SIZE];
    if (!m_sprite.LoadState(file) || !m_birdSprFile.LoadState(file) || !m_goldBirdSprFile.LoadState(file) || !file ||
        !file->Read(record, sizeof record))
        return false;
    // The three state numbers index the handler table: a damaged record must not reach it.
    for (int offset : {36, 40, 44})
    {
        s32 number;
        std::memcpy(&number, record + offset, sizeof number);
        // Rejecting the record here leaves the dog's fields unchanged, though the three sprite
        // states have already been read.
        if (number < 0 || number >= STATE_COUNT)
            return false;
    }
    // Read into a local and copied to game_work only once the record has been unpacked.
    s32 dogCoins = 0;
    UnpackRecord(record, RecordFields(dogCoins));
    // Sprite and texture pointers are not in the record. They are rebuilt from the flags and
    // whether the current vehicle is golden, with the fin taking precedence over the helmet and
    // the helmet over the rocket.
    if (Vehicle* vehicle = RobotDogVehicle())
    {
        const bool golden = vehicle->IsGolden();
        if (m_hasFin)
            m_finTexture = golden ? pGravityFinGold : pGravityFinNormal;
        else if (m_hasHelmet)
        {
            m_helmetSprite = golden ? &m_teleportHelmetGold : &m_teleportHelmetNormal;
            m_helmetSprite->PlayAnim(Ombrel::AsciiString("idle"), 0);
        }
        else if (m_hasRocket)
            m_rocketSprite = golden ? &m_RocketBoosterGold : &m_RocketBoosterNormal;
    }
    if (m_nextState == STATE_VEHICLE_BIRD)
    {
        Vehicle* vehicle = RobotDogVehicle();
        // The bird sprite is chosen again the same way and restarted from animation 0.
        m_birdSprite = vehicle && vehicle->IsGolden() ? &m_goldBirdSprFile : &m_birdSprFile;
        m_birdSprite->PlayAnim(0, 0);
    }
    game_work.dogCoins = dogCoins;
    // Matches the second body-sprite write in SaveState.
    return m_sprite.LoadState(file);
}
