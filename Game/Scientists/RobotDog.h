#pragma once
// The character's robot dog (type 35), made by the player while the robot-dog gadget is
// equipped: it idles on the title, follows the run, sniffs, chases and pounces on
// scientists, leaps at pickups and barks. A 22-entry state table drives it; its sprites,
// accessory textures and offset tables are class statics shared by every dog and loaded
// once. The scientist (type 12) is Worker.h.

#include <cstdio>
#include <vector>

#include "Game/Actors/Actor.h"
#include "Game/Scientists/Worker.h"
#include "Game/Sprites/OffsetXMLData.h"
#include "Game/Sprites/SpriteFile.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

struct ActorRecordField;
struct PSPParticleEmitter;
class Vehicle;
class VehicleGravitySuit;

class RobotDog : public Actor
{
public:
    enum
    {
        STATE_NONE = 0,
        STATE_IDLE_SIT_DOWN = 1,
        STATE_IDLE_WAKE_UP = 2,
        STATE_IDLE_LOOK_BACK = 3,
        STATE_IDLE_LOOK_FORWARD = 4,
        STATE_IDLE_LOOK = 5,
        STATE_IDLE_SLEEP = 6,
        STATE_IDLE_WAG_TAIL = 7,
        STATE_IDLE_STAND_UP = 8,
        STATE_IDLE_MOVE_AROUND = 9,
        STATE_FOLLOW = 10,
        STATE_CHASE = 11,
        STATE_SNIFF = 12,
        STATE_PLAYER_DEAD = 13,
        STATE_JUMP = 14,
        STATE_POUNCE = 15,
        STATE_RUN_AWAY = 16,
        STATE_RIDE_VEHICLE = 17,
        STATE_RIDE_VEHICLE_LERP = 18,
        STATE_VEHICLE_BIRD = 19,
        STATE_TELEPORT = 20,
        STATE_GRAVITY_TUMBLE = 21,
        STATE_COUNT = 22
    };
    static constexpr int NUM_SPRITES = 10;

    // The size of the save record (ROBOT_DOG_SAVE_INFO), raw little-endian.
    static constexpr int SAVE_INFO_SIZE = 180;

    RobotDog();
    ~RobotDog() override;

    static void LoadContent();
    static void UnloadContent();

    void Init(ActorTemplate* tmpl) override;
    void Destroy() override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    bool IsColliding(Game& game, GameRect* rect) override;
    bool SaveState(Ombrel::File* file) override;
    // False on a short read and on a state outside the table.
    bool LoadState(Ombrel::File* file) override;
    void GetHUDRect(Ombrel::OmbrelRectangleT<float>& rect) override;

    // The body rectangle in screen units; null does nothing.
    void SetupPlayerRectangle(GameRect* rect);
    void RunOffScreen();
    bool IsRunningOff() const { return m_nextState == STATE_RUN_AWAY || m_state == STATE_RUN_AWAY; }
    float GetRotation() const { return m_rotation; }
    int GetState() const { return m_state; }
    int GetNextState() const { return m_nextState; }
    // True when a low laser is firing; nothing of the dog asks.
    bool LazerIsActive();

    // A vehicle assembly began, or handed the player the assembled vehicle: the dog takes
    // its accessory or its mini bird.
    void VehiclePickupSequenceStarted();
    void VehiclePickupSequenceFinished();
    // Where the helmet, rocket and fin sit on the body's current frame, turned with the dog;
    // null when the frame has no entry.
    OffsetXMLData::OFFSET_XML_INFO* GetVisorOffsetInformation();
    OffsetXMLData::OFFSET_XML_INFO* GetRocketOffsetInformation();
    OffsetXMLData::OFFSET_XML_INFO* GetFinOffsetInformation();
    // The teleporter's jump (a screen point): the dog follows after a short delay unless it
    // is teleporting already or the point is near.
    void Teleport(_Vector2<float> target);
    // p less o turned by a radians.
    static _Vector2<float> GetRenderPosition(_Vector2<float> p, _Vector2<float> o, float a);

    // The inclusive 361 wrap of the dog's angles.
    static float WrapAngle(float angle);
    // The 4 x 2 cell of a fin render frame: u0, u1, v0, v1.
    static void FinCell(int renderFrame, float uv[4]);
    // The shadow's scale with the dog's drawn y against its floor.
    static float ShadowScale(float drawnY, float groundY);
    // Launch speed of a jump at a pickup at that height.
    static float JumpLaunchSpeed(float targetY);

    // One run of ten, loaded and destroyed in this order; the names below are its members.
    static SpriteFile sprites[NUM_SPRITES];
    static SpriteFile& m_sprite;
    static SpriteFile& m_barkSprite;
    static SpriteFile& m_birdSprFile;
    static SpriteFile& m_goldBirdSprFile;
    static SpriteFile& m_headSprite;
    static SpriteFile& m_RocketBoosterNormal;
    static SpriteFile& m_RocketBoosterGold;
    static SpriteFile& m_RocketBoosterflame;
    static SpriteFile& m_teleportHelmetNormal;
    static SpriteFile& m_teleportHelmetGold;
    static Ombrel::Texture2DPtr pShadow;
    static Ombrel::Texture2DPtr pGravityFinNormal;
    static Ombrel::Texture2DPtr pGravityFinGold;
    static OffsetXMLData sVisorXmlData;
    static OffsetXMLData sMechRocketXmlData;
    static OffsetXMLData sFinXmlData;
    // The ridden vehicles by their name hashes.
    static const u32 sHogHash, sDragonHash, sMechHash, sBirdHash, sTeleporterHash, sGravityHash;

protected:
    typedef void (RobotDog::*StateHandler)();
    struct StateHandlers
    {
        StateHandler enter, update, exit;
    };
    static const StateHandlers states[STATE_COUNT];

    void IdleSitDown_Enter();
    void IdleSitDown_Update();
    void IdleWakeUp_Enter();
    void IdleWakeUp_Update();
    void IdleLookBack_Enter();
    void IdleLookBack_Update();
    void IdleLookForward_Enter();
    void IdleLookForward_Update();
    void IdleLook_Enter();
    void IdleLook_Update();
    void IdleSleep_Enter();
    void IdleSleep_Update();
    void IdleWagTail_Enter();
    void IdleWagTail_Update();
    void IdleStandUp_Enter();
    void IdleStandUp_Update();
    void IdleMoveAround_Enter();
    void IdleMoveAround_Update();
    void Follow_Enter();
    void Follow_Update();
    void Chase_Enter();
    void Chase_Update();
    void Chase_Exit();
    void Sniff_Enter();
    void Sniff_Update();
    void PlayerDead_Enter();
    void PlayerDead_Update();
    void Jump_Enter();
    void Jump_Update();
    void Pounce_Enter();
    void Pounce_Update();
    void RunAway_Enter();
    void RunAway_Update();

    void UpdateFollowVelocity();
    _Vector2<float> GetDesiredXPosition();
    bool ShouldChaseWorker();
    void JumpingCollideWithWorkers();
    void UpdateCoinLogic();
    void Bark();
    void RideVehicle_Enter();
    void RideVehicle_Update();
    void RideVehicleLerp_Enter();
    void RideVehicleLerp_Update();
    void VehicleBird_Enter();
    void VehicleBird_Update();
    void VehicleBird_Exit();
    void Teleport_Enter();
    void Teleport_Update();
    void GravityTumble_Enter();
    void GravityTumble_Update();

    void UpdateFlap();
    void UpdateRocketBooster(bool on);
    void SpawnVehicleFrags(const char* name);
    void GravitySwitched(bool restartTumble);
    void SpawnGravityFX();
    // The accessories of the mech, the teleporter and the gravity suit, normal or golden by
    // the vehicle (none without one); the rocket's gold sparkle is the named emitter.
    void TakeRocket(Vehicle* vehicle, const char* sparkle);
    void TakeHelmet(Vehicle* vehicle);
    void TakeFin(Vehicle* vehicle);
    // The player's vehicle when it is the gravity suit: no other vehicle has a gravity to read.
    VehicleGravitySuit* RiddenSuit() const;
    // How far the scrolling level carries the dog this frame.
    float LevelCarry() const;
    _Vector2<float> LevelOffset() const;

    // Idle helpers.
    void IdleBark();
    void ArmSleepTimer();
    bool NearFacingEdge() const;
    bool IsBehindPlayer() const;
    // Movement helpers.
    float ScreenX() const;
    float PlayerX() const;
    void ScreenClamp();
    void ChaseStep(float d);
    void EaseFloor();
    // The run bob's height and stride angle; stride set on a completed stride.
    float RunBob(float& phi, bool& stride);
    // The fall of a leap; true in the frame it lands.
    bool LandingArc(float tiltScale, bool boost);
    // Starts a named emitter on the dog, clearing the one it held.
    void StartEmitter(const char* name);
    void ClearOwnEmitter();
    // The state the frame switches to; the line the log shows for each switch.
    void SwitchState(Game& game);
    // The save record's fields at their offsets; the run's dog coins travel through dogCoins.
    std::vector<ActorRecordField> RecordFields(s32& dogCoins);

    PSPParticleEmitter* m_emitter;
    _Vector2<float> m_velocity;
    _Vector2<float> m_scale;
    float m_groundY;
    float m_stateTimer;
    float m_jumpCooldown;
    s32 m_nextState;
    s32 m_state;
    s32 m_prevState;
    float m_followMinX, m_followMaxX;
    float m_frameAngle;
    float m_idleBarkTimer;
    float m_rotation;
    float m_targetRotation;
    float m_barkTimer;
    float m_sleepTime;
    _Vector2<float> m_targetPos;
    Actor* m_chaseTarget;
    float m_followDelay;
    float m_boardDelay;
    u32 m_vehicleHash;
    float m_lerpTimer;
    _Vector2<float> m_lerpStart;
    SpriteFile* m_birdSprite;
    float m_flightPhase;
    float m_flightPhaseStep;
    float m_flightHeight;
    float m_flapTimer;
    _Vector2<float> m_teleportTarget;
    float m_teleportTimer;
    SpriteFile* m_rocketSprite;
    float m_reserved0, m_reserved1;
    float m_rocketBoostTimer;
    bool m_hasRocket;
    SpriteFile* m_helmetSprite;
    bool m_teleportJump;
    bool m_hasHelmet;
    float m_tumbleSpin;
    float m_tumbleSpinTarget;
    float m_gravity;
    float m_suitGravity;
    bool m_hasFin;
    Ombrel::Texture2DPtr m_finTexture;
};
