#pragma once
// The missile (type 5): a warning at the right edge that follows the player's height for
// 2 s, an alert that shakes for 0.5 s, then a flight across the screen from beyond its
// right edge with a wobble and a trail, exploding on the player. The slow-missiles gadget
// slows every missile; with the dud-missiles gadget some are duds that detonate harmlessly
// ahead of the player. While it warns, alerts and flies its x is a screen position; when it
// explodes it becomes a level position, so the explosion stays where it happened.

#include <vector>

#include "Game/Actors/Actor.h"
#include "Game/Actors/ActorRecord.h"
#include "Game/App/SimpleProbability.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

struct PSPParticleEmitter;

class Missile : public Actor
{
public:
    enum
    {
        STATE_WARNING = 0,
        STATE_ALERT = 1,
        STATE_FLIGHT = 2,
        STATE_EXPLODING = 3
    };
    static constexpr int RECORD_SIZE = 32;

    Missile();
    ~Missile() override;

    static void LoadContent();
    static void UnloadContent();

    void Init(ActorTemplate*) override;
    void Destroy() override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    // A flying missile explodes; any other is removed at once.
    void Kill() override;
    void CollisionResponse(Game& game, Actor* other) override;
    bool SaveState(Ombrel::File* file) override;
    // False, the missile unchanged, on a short read and on a state outside 0 to 3.
    bool LoadState(Ombrel::File* file) override;
    void GetHUDRect(Ombrel::OmbrelRectangleT<float>& rect) override;

    // The harmless detonation: the explosion drifts left and slows.
    void PowerupDestroy();
    u8 GetState() const { return state; }
    // The drawn height.
    float GetMissileYPos() const;
    // This update's horizontal flight step (negative), whatever the state.
    float GetMissileSpeed() const;
    float GetCurrentWorldSpeed() const;
    bool IsDud() const { return dud; }
    bool CanHit() const { return canHit; }
    float GetDriftSpeed() const { return driftSpeed; }
    float GetStateTimer() const { return stateTimer; }
    bool HasTrail() const { return trailEmitter != nullptr; }
    // The box of the last hit test.
    const GameRect& GetCollisionRect() const { return m_rect; }

    static Ombrel::Texture2DPtr pTexture;
    static Ombrel::Texture2DPtr pCruisyTexture;
    static Ombrel::Texture2DPtr pEffectTexture;
    static Ombrel::Texture2DPtr pExplosion;
    static SimpleProbability s_dudProbability;
    // The alert's shake, one offset per twentieth of its half second.
    static const _Vector2<float> offsets[10];

private:
    // The save record's fields at their offsets.
    std::vector<ActorRecordField> RecordFields();
    // The hit on the player, a kill in flight or another actor's report.
    void Explode();
    float Step() const;
    float SpeedFactor() const;
    float WorldFactor() const;
    float Amplitude() const;
    void UpdateWarning(Game& game, float step);
    void UpdateFlight(Game& game, float step);
    bool DudDetonation(Game& game);
    void StopTrail();
    bool CollidingWithPlayer(Game& game);
    bool CloseCallWithPlayer(Game& game);
    bool CloseCallWithPlayerDudMissile();
    void CollideWithWorkers(Game& game);
    void CollideWithPigs(Game& game);
    // The first on-screen actor of the type that the collision box touches is hit.
    void HitFirst(Game& game, long type);
    // The box of the scientists' and pigs' tests, in their coordinates.
    void WorkerBox();
    // The hit box's x from and y span, width by the frame time.
    void MissileBox(long widthPerSecond);

    u8 state;
    bool canHit;
    // False while the player is in the close-call band and the close call is not counted.
    bool closeCallDone;
    // Seconds of scaled time in this state.
    float stateTimer;
    // Unscaled seconds since Init or since the explosion.
    float animTimer;
    // Degrees.
    float wobblePhase;
    u32 pacingSet;
    PSPParticleEmitter* trailEmitter;
    // Units per second.
    float driftSpeed;
    bool dud;
};
