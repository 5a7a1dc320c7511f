#pragma once
// The laboratory scientist (type 12): a head and a body sprite over a shadow, walking the
// floor of the laboratory and the title scene, driven by an eleven-state machine tuned by
// "xml/WorkerInfo.xml": alarmed by the character, missiles and floor zappers, knocked down
// by hazards, burned by flames, frozen by the ice cube and stripped by vehicles. The shared
// sprites, fragment textures and tuning rows are class statics filled once by LoadContent.

#include <vector>

#include "Game/Actors/Actor.h"
#include "Game/Sprites/SpriteFile.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class TiXmlNode;
class TiXmlElement;

class Worker : public Actor
{
public:
    enum
    {
        STATE_WALK = 0,
        STATE_SHOCK = 1,
        STATE_SHOCK_BURNING = 2,
        STATE_RUN = 3,
        STATE_FETAL = 4,
        STATE_TRIP = 5,
        STATE_DEATH_BOUNCE = 6,
        STATE_FRAG = 7,
        STATE_KNOCK_DEATH = 8,
        STATE_MONEY = 9,
        STATE_FROZEN = 10,
        STATE_COUNT = 11
    };
    static constexpr int NUM_HEADS = 2;
    static constexpr int NUM_BODIES = 4;
    static constexpr int NUM_CLOTH = 8;

    struct CLOTHING_TYPE
    {
        CLOTHING_TYPE() : offset(0.0f, 0.0f) {}
        SpriteFile sprite;
        _Vector2<float> offset;
    };

    struct BEHAVIOUR_PROBABILITIES
    {
        s32 probabilityToStartRunning;
        float minWalkSpeed;
        float maxWalkSpeed;
        float minRunSpeed;
        float maxRunSpeed;
        float minDistanceFromTovloToAlert;
        float maxDistanceFromTovloToAlert;
        float startDistance;
        s32 AlertFetalProbability;
        s32 AlertRunProbability;
        s32 RunningTripProbability;
        s32 RunningTripMinTime;
        s32 RunningTripMaxTime;
        s32 RunningFetalProbability;
        s32 RunningFetalMinTime;
        s32 RunningFetalMaxTime;
    };

    // The save record: 72 bytes, followed by the head's and the body's playback records.
    struct WORKER_SAVE_INFO
    {
        float x, y;
        float rotation;
        float targetSpeed;
        s32 headIdx;
        s32 bodyIdx;
        float tripTimer;
        float fetalTimer;
        u8 state;
        u8 resumeState;
        u8 enteredState;
        u8 reserved0;
        float stateTimer;
        float groundY;
        float velocityX, velocityY;
        u8 isKilled;
        u8 reserved1[3];
        float alertDistance;
        float rotationSpeed;
        float depthAngle;
        u8 changesDepth;
        u8 cowersAtMissiles;
        u8 highFived;
        u8 isBurning;
    };

    Worker();
    ~Worker() override;

    static void LoadContent();
    static void UnloadContent();
    static void LoadXML(TiXmlNode* node);
    static void ParseAttribs_ElementFile(TiXmlElement* element);
    // The row in force at that distance run: the last whose start lies strictly below it.
    static int BehaviourIdxAt(float distance);
    // The row in force; a built-in row while the tuning file gave none.
    static const BEHAVIOUR_PROBABILITIES& Row();

    void Init(ActorTemplate* tmpl) override;
    void Destroy() override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    void Kill() override;
    void CollisionResponse(Game& game, Actor* other) override;
    bool IsColliding(Game& game, GameRect* other) override;
    bool SaveState(Ombrel::File* file) override;
    // False on a short read and on a head, body or state outside the shared tables.
    bool LoadState(Ombrel::File* file) override;
    void GetHUDRect(Ombrel::OmbrelRectangleT<float>& rect) override;

    void Scare(bool force);
    void Trip();
    bool IsOnFeet() const;
    int GetState() const { return state; }
    bool IsRunningRight() const { return state == STATE_RUN && targetSpeed > 0.0f; }
    bool IsMissileDanger();
    // The x of the nearest floor zapper on screen; 0 when there is none.
    float IsGateDanger();
    void KilledWorker();
    void SetIsNude(bool nude);
    bool CollidingWithPlayer(Game& game);

    void PlayAnim(const char* name);
    void UpdateAnimation();
    bool IsAnimating();
    void UpdateCloth();

    static CLOTHING_TYPE pBodyInfo[NUM_BODIES];
    static CLOTHING_TYPE pNude;
    static CLOTHING_TYPE pHeadInfo[NUM_HEADS];
    static std::vector<Ombrel::Texture2DPtr> pFragTextures[2];
    static Ombrel::Texture2DPtr pShadow;
    static Ombrel::Texture2DPtr pIce;
    static std::vector<BEHAVIOUR_PROBABILITIES> behaviourProbabilities;
    static s32 currentBehaviourIdx;

    static float DeathBounce_MinX_Velocity;
    static float DeathBounce_MaxX_Velocity;
    static float DeathBounce_MinY_Velocity;
    static float DeathBounce_MaxY_Velocity;
    static float DeathBounce_Gravity;
    static float DeathBounce_Y_Friction;
    static float DeathBounce_Y_Dampening;
    static float DeathBounce_Min_Velocity;
    static float Death_X_Ground_Friction;
    static float minMenuWalkSpeed;
    static float maxMenuWalkSpeed;
    static float KnockDeath_Min_Velocity;
    static float KnockDeath_Max_Velocity;
    static float KnockDeath_Min_Angle;
    static float KnockDeath_Max_Angle;
    static float KnockDeath_Gravity;
    static float KnockDeath_Y_Friction;
    static float KnockDeath_Min_Spin;
    static float KnockDeath_Max_Spin;
    static s32 CowerWithMissilesProbability;
    static float FetalFriction;

protected:
    typedef void (Worker::*StateHandler)();

    void Walk_Enter();
    void Walk_Update();
    void Shock_Enter();
    void Shock_Update();
    void Run_Enter();
    void Run_Update();
    void Fetal_Enter();
    void Fetal_Update();
    void Trip_Enter();
    void Trip_Update();
    void DeathBounce_Enter();
    void DeathBounce_Update();
    void Frag_Enter();
    void Frag_Update();
    void KnockDeath_Enter();
    void KnockDeath_Update();
    void Money_Enter();
    void Money_Update();
    void Frozen_Enter();
    void Frozen_Update();

    void Ease(float reverseStep);
    void Stand();
    void Move();
    void GateRule(float gate);
    void FaceCharacter();
    float DrawSpin() const;
    // Off the floor and away from the character, spinning.
    void FlyAwayFromCharacter();
    // Spin and fall of the death states, then the move.
    void FallAndSpin(float gravity, float friction);
    // At rest on the floor: the slide animation chosen by the angle and the angle it rests at.
    void SlideToRest();
    void ClearCloth();
    void ShareSprites();
    void OnContactWithPlayer(Game& game);

    s32 headIdx;
    s32 bodyIdx;
    SpriteFile headSprite;
    SpriteFile bodySprite;
    float rotation;
    _Vector2<float> velocity;
    float targetSpeed;
    float alertDistance;
    float clothTimer;
    bool clothActive;
    bool isKilled;
    float tripTimer;
    float fetalTimer;
    float stateTimer;
    u8 state;
    u8 resumeState;
    u8 enteredState;
    float groundY;
    float rotationSpeed;
    float depthAngle;
    bool changesDepth;
    bool cowersAtMissiles;
    bool highFived;
    bool isBurning;
    bool isNude;
    bool wasNude;
    _Vector2<float> moneyTarget;
    _Vector2<float> clothPos[NUM_CLOTH];
    float clothAngle[NUM_CLOTH];
    s32 clothTexture[NUM_CLOTH];
    _Vector2<float> clothVelocity[NUM_CLOTH];
    float clothSpin[NUM_CLOTH];
    float clothRotation[NUM_CLOTH];
};
