#pragma once
// The player actor (type 1): the character with the vorizuv that the one-button input
// steers through a run. An eleven-state machine (a state is requested by storing its number
// and entered at the next update), the flight, firing and ejected shells, hits and close
// calls, vehicles, head starts and boosts, and the drawing of the worn costume.

#include "Game/Actors/Actor.h"
#include "Game/Actors/BoostRingPolyTrail.h"
#include "Game/PlayerCharacter/AirTovlos.h"
#include "Game/PlayerCharacter/Clothing.h"
#include "Game/PlayerCharacter/ClothingFrag.h"
#include "Game/PlayerCharacter/IceCube.h"
#include "Game/PlayerCharacter/Weapon.h"
#include "Game/PlayerCharacter/XRayGlasses.h"
#include "Game/Sprites/SpriteFile.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Vehicle;
struct VehicleInfo;
class RobotDog;
class VorizuvEffect;
struct PSPParticleEmitter;

namespace Ombrel
{
    class OmbrelSound;
}

// One ejected shell.
struct SHELL_INFO
{
    bool active;
    bool visible;
    _Vector2<float> position;  // spawn point
    _Vector2<float> offset;  // travelled from the spawn point
    float rotation;  // degrees
    float velocityY;  // units per s
    float gravity;  // units per s
    float friction;  // units per s per s; below 0.001 applied once, then 0
    float velocityX;  // units per s
    float dragX;  // units per s per s
    float spin;  // degrees per frame
};

class Player : public Actor
{
public:
    enum
    {
        STATE_MENU = 0,
        STATE_INTRO = 1,
        STATE_VORIZUV = 2,
        STATE_BOOST_CHARGE = 3,
        STATE_BOOST = 4,
        STATE_DEATH_BOUNCE = 5,
        STATE_DEAD = 6,
        STATE_VEHICLE = 7,
        STATE_REVIVE = 8,
        STATE_REWIND_CHARGE = 9,
        STATE_REWIND = 10,
        STATE_COUNT = 11
    };
    enum
    {
        SHELL_COUNT = 32
    };

    Player();
    ~Player() override;

    static void LoadContent();
    static void UnloadContent();

    void Init(ActorTemplate*) override;
    void Destroy() override;
    void Update(Game& game) override;
    void Draw(Game& game) override;

    // The player's block of the in-run snapshot: the 256-byte record, the ridden vehicle's
    // record when riding, then the sequence, ice cube and dog, each behind a presence byte.
    static constexpr u32 SAVE_RECORD_SIZE = 256;
    bool SaveState(Ombrel::File* file) override;
    // Reads into a player that has just run Init; false at the first failed read or nested
    // load, and for a state outside the state table (a damaged file).
    bool LoadState(Game& game, Ombrel::File* file);
    bool LoadState(Ombrel::File* file) override;

    void SetupClothingAndWeapons();

    // State requests: each only stores the state.
    void StartPlay() { m_state = STATE_VORIZUV; }
    void KillPlayer() { m_state = STATE_DEATH_BOUNCE; }
    void StartIntroSequence();
    void Revive();
    void BombExplode();
    void Explode(int strength);

    // Animation.
    void PlayAnim(int anim, bool loop, float frameTimeMs, int startFrame);
    void UpdateAnimation(Game& game);
    void PlayFootstepSFX(Game& game);
    void UpdateShadow(Game& game);
    bool IsPlayerOnGround() const;

    // Collision, hurt and close calls.
    void SetupPlayerRectangle(GameRect* rect, Actor* other, bool flag);
    void SetupPlayerColAABB(ColAABB* box, Actor* other);
    bool HurtPlayer(Game& game, Actor* hazard);
    void CloseCall(Game& game, Actor* hazard);
    s32 GetCloseCallCount(long type) const;
    void ClearEntityType(int type, bool offScreenOnly);
    bool CollideWithDestructibleLevelObjects(Game& game, GameRect* rect);
    void InitPerkMagnetEffect();

    // Firing and shells.
    void FireWeapon(Game& game);
    void UpdateShot();
    _Vector2<float> GetFirePos() const;
    _Vector2<float> GetShellFirePos() const;
    int FindFreeShell() const;
    bool ShouldDrawVorizuvMuzzleFlash() const { return m_groundBoostTime > 0.3f; }
    static void UpdateEmittersAlpha(PSPParticleEmitter* emitter, u8 alpha);

    // Vehicles, power-ups and boosts.
    void GiveWeaponInitial(int type);
    void GiveWeapon(Game& game, int type);
    void GiveVehicle(int idx, unsigned long manager, bool skipSequence);
    void GivePowerup(int n, unsigned long value);
    void RemovePowerup(int n);
    void ActivatePowerup(int n);
    void BoostPlayer();
    void UpdatePolyTrailHighlight();
    void WhistleForDog();
    bool ShouldFastFallWhileDead() const;
    void SpawnGravityBeltFrag();
    void UpdateGravityBeltFallSound();
    void FlashGlasses();

    // Flight.
    bool UpdateVorizuvFiring(Game& game);
    void UpdateLeadBootsFX();
    int UpdateVorizuvOnGround(Game& game, int frame, float stepScale, float velocityY);
    void UpdateVorizuvGroundBoost(int previousFrame);
    void StopWeaponSound(Game& game, int type, bool);
    bool IsScaringWorkers() const;

    // The state handlers.
    void Menu_Update(Game& game);
    void Intro_Entry(Game& game);
    void Intro_Update(Game& game);
    void Intro_Exit(Game& game);
    void Vorizuv_Entry(Game& game);
    void Vorizuv_Update(Game& game);
    void Vorizuv_Exit(Game& game);
    void BoostCharge_Entry(Game& game);
    void BoostCharge_Update(Game& game);
    void Boost_Entry(Game& game);
    void Boost_Update(Game& game);
    void Boost_Exit(Game& game);
    void DeathBounce_Entry(Game& game);
    void DeathBounce_Update(Game& game);
    void DeathBounce_Exit(Game& game);
    void Dead_Entry(Game& game);
    void Dead_Update(Game& game);
    void Revive_Entry(Game& game);
    void Revive_Update(Game& game);
    void Revive_Exit(Game& game);
    void RewindCharge_Entry(Game& game);
    void RewindCharge_Update(Game& game);
    void Rewind_Entry(Game& game);
    void Rewind_Update(Game& game);
    void Rewind_Exit(Game& game);
    void Vehicle_Entry(Game& game);
    void Vehicle_Update(Game& game);
    void Vehicle_Exit(Game& game);

    // Death bounce and death.
    bool UpdateDeathBounceOnGround();
    void UpdateRubberBallBounce();
    void UpdateDeathFrame(bool landed);
    void SpawnRubberBonesEffect(_Vector2<float> position);

    // Drawing.
    void DrawTovlo(_Vector2<float> pos);
    void DrawTovlo(_Vector2<float> pos, float rotation, float headRotation, bool immediate, bool drawVorizuv);
    void DrawVehicle(_Vector2<float> pos, _Vector2<float> shadowPos);
    void DrawHurt(_Vector2<float> pos);
    void DrawMuzzleFlash(_Vector2<float> pos);
    void DrawBoost(_Vector2<float> pos);
    void DrawTovloDead(_Vector2<float> pos, _Vector2<float> shadowPos);
    void DrawFastFallEffect(float fallSpeed, _Vector2<float> pos);
    void UpdateBallVerts(Ombrel::QUADCUSTOMVERTEX* verts, _Vector2<float> centre, _Vector2<float> size, float angle);
    void DrawShells(Game& game);

    // Queries.
    s32 State() const { return m_state; }
    s32 PrevState() const { return m_prevState; }
    Vehicle* GetVehicle() const { return m_vehicle; }
    bool IsUsingVehicle() const { return m_vehicle != nullptr; }
    VehicleInfo* GetVehicleType() const;
    int GetVehicleTypeIdx() const;
    s32 GetVehicleIdx() const { return m_vehicleIdx; }
    u32 GetVehicleManager() const { return m_vehicleManager; }
    float GetVehicleSpeed() const;
    s32 GetVehicleStartDistance() const { return m_vehicleStartDistance; }
    _Vector2<float> GetVel() const { return m_velocity; }
    _Vector2<float> GetGlobalOffset() const { return m_shakeOffset; }
    float GetRotation() const { return m_rotation; }
    WeaponInfo* GetWeaponInfo() { return &m_weaponInfo; }
    VorizuvEffect* GetVorizuvEffect() const { return m_vorizuvEffect; }
    RobotDog* GetPetDog() const { return m_petDog; }
    bool FiredWeapon() const { return m_firedWeapon; }
    s32 GetExtraSlotTokens() const { return m_extraSlotTokens; }
    void SetExtraSlotTokens(int tokens) { m_extraSlotTokens = tokens; }
    float GetTimeSinceCoinMagnetise() const { return m_timeSinceCoinMagnetise; }
    void SetTimeSinceCoinMagnetise(float t) { m_timeSinceCoinMagnetise = t; }
    float GetLevelVelocityAtTimeOfDeath() const { return m_levelVelocityAtTimeOfDeath; }
    bool IsDead() const;
    // Dead and the screen after the run already asked for: the death asks only once.
    bool HasAskedForTheRunsEnd() const { return m_state == STATE_DEAD && m_deathTaskRequested; }
    bool ShouldShowConsumableHUD() const;
    bool IsFalling() const;
    bool IsRunning() const { return m_anim == 0 && m_state == STATE_VORIZUV; }
    bool IsRubbingRoof() const { return m_position.y >= 120.0f && m_state == STATE_VORIZUV; }
    bool IsTouchingRoofOrGround() const;
    _Vector2<float> GetCoinCollisionCenter() const;
    _Vector2<float> GetCurrentHeadOffset() const;
    bool IsMagnetised() const;
    float GetMagnetRange() const;
    bool IsBoostPowerupActive() const { return (m_powerupFlags & 3u) != 0; }
    bool IsBoostedUsingHeadstart() const { return IsBoostPowerupActive() && m_state == STATE_BOOST; }
    bool IsBoosted() const { return IsBoostedUsingHeadstart() || m_boostTime > 0.0f; }
    bool IsIcySliding() const { return m_iceCube && m_iceCube->IsSliding(); }
    IceCube* GetIceCube() const { return m_iceCube; }

    // The shared content.
    static Ombrel::Texture2DPtr pMuzzleFlashTexture;
    static Ombrel::Texture2DPtr pShellTexture;
    static Ombrel::Texture2DPtr pShadow;
    static Ombrel::Texture2DPtr pHitEffect;
    static Ombrel::Texture2DPtr pScreenEffect;
    static Ombrel::Texture2DPtr pBoostEffect;
    static Ombrel::Texture2DPtr pBoostTrail;
    static Ombrel::Texture2DPtr pBoostEffect1500;
    static Ombrel::Texture2DPtr pBoostTrail1500;
    static Ombrel::Texture2DPtr pRewindEffect;
    static Ombrel::Texture2DPtr pRewindTrail;
    static Ombrel::Texture2DPtr pRubberBonesEffect;
    static Ombrel::Texture2DPtr pRubberBall;
    static Ombrel::Texture2DPtr pRubberBallShine;
    static SpriteFile m_flash;
    static SpriteFile m_fastFallEffect;
    static SpriteFile m_whistleEffect;

protected:
    // Turns an offset by a rotation in degrees, clockwise for a positive one.
    static _Vector2<float> TurnOffset(_Vector2<float> offset, float rotation);
    // One costume piece's cell at the drawing position (mirrored in the intro while moving left).
    // The three costume pieces of the inventory replace the worn ones, in draw-priority order;
    // with the shoes and glasses of the body and head pieces when asked.
    void FetchClothing(bool loadAttachments);
    // Calls field(offset, member) for each member the saved record holds at its offset.
    template <class Field>
    void SaveRecordFields(Field& field);
    void DrawPiece(ClothingInfo* piece, _Vector2<float> pos, float rotation, float spriteRotation, bool immediate,
                   int layer, _Vector2<float>* drawnAt);
    void AddToRunDistanceOnFoot();
    // A costume debris actor of the kind and folder thrown from the body; for the tree
    // vorizuv a second one with its three baubles.
    void SpawnDeathFrag(int kind, const char* fragsDir);
    // The death's fire or spark trail into m_effectEmitter, for the zapper and laser deaths.
    void StartDeathTrail();
    // The body becomes a ball: its sound, statistic and puff.
    void FormRubberBall();
    // The head start's and the rewind's wave and scale: grown once, then pulsing.
    void UpdateBoostWave();
    bool HasRubberBouncesLeft() const;

    // State machine.
    s32 m_state;
    s32 m_prevState;
    Game* m_game;
    float m_stateTime;
    float m_stateCountdown;

    // Motion.
    _Vector2<float> m_velocity;
    _Vector2<float> m_fastFallVelocity;
    float m_rotation;
    float m_spinSpeed;
    bool m_touchingRoof;
    bool m_touchingGround;
    float m_shakeTimer;
    _Vector2<float> m_shakeOffset;
    float m_bobPhase;

    // Stepping animation.
    s32 m_anim;
    s32 m_animFrame;
    s32 m_animLoopFrame;
    bool m_animLoops;
    bool m_animating;
    float m_animTimer;
    float m_animFrameTime;

    // Shadow and hurt overlay.
    bool m_shadowVisible;
    _Vector2<float> m_shadowPos;
    float m_shadowSize;
    float m_shadowRotation;
    float m_hurtTimer;
    s32 m_hurtFrame;
    float m_flashRotation;

    // Health, immunity and statistics.
    float m_immunityTime;
    s32 m_hearts;
    s32 m_heartsMax;
    s32 m_closeCallsLaser;
    s32 m_closeCallsMissile;
    s32 m_closeCallsZapper;
    s32 m_deathStartDistance;
    s32 m_slideStartDistance;
    float m_levelVelocityAtTimeOfDeath;
    s32 m_runStartDistance;
    s32 m_extraSlotTokens;
    bool m_deathTaskRequested;

    // Death bounce, revive and rewind.
    float m_deathBounceTimer;
    s32 m_deathBounceCount;
    bool m_deathBounceLanding;
    u8 m_deathCount;
    s32 m_rubberBounceCount;
    bool m_hasDeathBounced;
    bool m_iceCubeUsed;
    float m_rubberBallTime;
    float m_rubberBallSpin;
    Ombrel::QUADCUSTOMVERTEX m_rubberBallVerts[6];
    Ombrel::QUADCUSTOMVERTEX m_rubberBallShineVerts[6];
    ClothingFrag* m_reattachFrag;
    float m_rewindAngle;
    float m_rewindSparkTimer;

    // Intro, boost and head start.
    float m_introTimer;
    float m_boostTargetX;
    float m_boostSpeed;
    float m_boostDistance;
    float m_boostTime;
    _Vector2<float> m_boostWave;
    _Vector2<float> m_boostScale;
    float m_boostScaleStep;
    u32 m_powerupFlags;
    u32 m_powerupValue;

    // Vehicle and companions.
    Vehicle* m_vehicle;
    s32 m_vehicleIdx;
    u32 m_vehicleManager;
    s32 m_vehicleStartDistance;
    RobotDog* m_petDog;
    IceCube* m_iceCube;
    AirTovlos m_airTovlos;
    XRayGlasses m_xRayGlasses;
    ClothingInfo* m_clothing[3];

    // Vorizuv and firing.
    WeaponInfo m_weaponInfo;
    VorizuvEffect* m_vorizuvEffect;
    float m_groundBoostTime;
    float m_shotTimer;
    float m_muzzleFlashTime;
    bool m_firedWeapon;
    bool m_firing;
    s16 m_shotsFired;
    s32 m_weaponStartSound;
    s32 m_weaponLoopSound;
    s32 m_weaponEndSound;
    bool m_weaponSoundStarted;
    Ombrel::OmbrelSound* m_weaponLoopVoice;
    Ombrel::OmbrelSound* m_weaponEndVoice;
    SHELL_INFO m_shells[SHELL_COUNT];

    // Gadget effects.
    BoostRingPolyTrail m_boostTrail;
    PSPParticleEmitter* m_magnetEmitter;
    PSPParticleEmitter* m_effectEmitter;
    PSPParticleEmitter* m_fastFallEmitter;
    u8 m_fastFallAlpha;
    float m_fastFallVolume;
    Ombrel::OmbrelSound* m_fallSound;
    Ombrel::OmbrelSound* m_boostSound;
    float m_timeSinceCoinMagnetise;
};

