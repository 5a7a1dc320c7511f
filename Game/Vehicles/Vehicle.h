#pragma once
// The base of the six rideable vehicles. While the player rides one it forwards its update,
// drawing, collision shapes and hits here; the vehicle drives the level's speed, holds the
// golden particle and the coin-magnet waves, locks the pacing streak its definition names and
// writes the 60-byte record of the in-run snapshot.

#include <vector>

#include "Game/LevelGeneration/VehicleInfo.h"
#include "Game/Sprites/SpriteFile.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Actor;
struct ActorRecordField;
class ColAABB;
class Game;
class GameRect;
class VehicleFragTemplate;
struct PSPParticleEmitter;

namespace Ombrel
{
    class File;
}

class Vehicle
{
public:
    // The snapshot record written after the sprite's 16-byte playback record.
    static constexpr u32 SAVE_RECORD_SIZE = 60;

    // Needs a definition; it is not owned and stays loaded while the vehicle lives.
    explicit Vehicle(VehicleInfo* info);
    virtual ~Vehicle();

    // Safe to run twice: the destructors of a vehicle and of this base both run it.
    virtual void Destroy();
    // A normal end of the ride: a short freeze. A replaced vehicle gets none.
    virtual void Exit();
    // True when the ride is over.
    virtual bool Update(Game& game) = 0;
    virtual void Draw() = 0;
    virtual bool SaveState(Ombrel::File* file);
    // False at a short read, leaving the record's fields as they were.
    virtual bool LoadState(Ombrel::File* file);
    // The last health point is gone: the wreck, the shockwave, forced coins.
    virtual void Explode();
    virtual float GetShadowWidth() = 0;
    // The player's rectangle against other (or null) while riding; a null rect gets nothing.
    virtual void SetupPlayerRectangle(GameRect* rect, Actor* other, bool pickup) = 0;
    virtual void SetupPlayerColAABB(ColAABB* box, Actor* other);
    virtual _Vector2<float> GetPetPosition();
    virtual float GetPetRotation() { return 0.0f; }
    virtual bool IsFalling() { return false; }
    virtual _Vector2<float> GetRenderOffset() = 0;
    virtual _Vector2<float> CoinCollisionOffset() { return _Vector2<float>(0.0f, 0.0f); }
    virtual bool IsTouchingRoofOrGround() { return false; }
    virtual void SetVelocity(_Vector2<float> velocity) { m_velocity = velocity; }
    virtual _Vector2<float> GetVelocity() { return m_velocity; }

    // One step of dt seconds of the vehicle's speed and the level's scroll velocity.
    void UpdateLevelSpeed(float dt);
    void CreateParticle();
    void UpdateParticle();
    void DestroyParticle();
    _Vector2<float> GetBuildComponentOffset() const;
    // The head placement of the sprite's current frame: the first in file order, or null.
    HEAD_DATA* GetHeadData();
    const char* GetMagnetIdentifier() const;
    bool IsMagnetised() const;
    bool IsGolden() const;
    // Hits the on-screen lights and destructibles overlapping the rectangle (screen-corner
    // coordinates); true when any was hit.
    bool CollideWithDestructibleLevelObjects(Game& game, GameRect* rect);
    // A ground vehicle's body breaks what it runs into: a crate in its path is smashed, not
    // passed through.
    void BreakWhatTheBodyRunsInto(Game& game);
    float GetSpeed() const { return m_speed; }
    // The definition's name; null after Destroy.
    const char* Type() const;
    // Null after Destroy.
    VehicleInfo* GetInfo() const { return m_info; }
    int TypeIdx() const { return m_typeIdx; }
    float GetRotation() const { return m_rotation; }
    int GetHealth() const { return m_health; }
    int AdjustHealth(int amount)
    {
        m_health += amount;
        return m_health;
    }
    bool IsActive() const { return m_active; }

protected:
    // The definition's "START_VELOCITY" and "MAX_VELOCITY" when they say "none".
    static constexpr float NO_VELOCITY = -1.0f;
    // One physics step at most, as the single-precision value the rides have always used.
    static constexpr float STEP = 0.016666668f;

    // Calls step(h) for each step of a frame of dt seconds: STEP long, the last one shorter.
    template <class StepFunction>
    static void InSteps(float dt, StepFunction step)
    {
        for (float remaining = dt; remaining > 0.0f;)
        {
            const float h = remaining < STEP ? remaining : STEP;
            step(h);
            remaining -= h;
        }
    }

    // The motion values a ride starts with, from the definition: its time, pull and thrust,
    // no boost, jumps or speed ramp, the level's current speed, easing down when the
    // definition gives a start speed.
    void StartRide();
    // The sprite's current animation is the named one (case-insensitive), running or ended.
    static bool Playing(SpriteFile& sprite, const char* name);
    // Starts the named animation from its first frame.
    static void Play(SpriteFile& sprite, const char* name);
    // Sound effect n, when the game has sound.
    static void Sound(int effect);
    // The rider's screen position; the origin without a player.
    static _Vector2<float> PlayerPosition();

    // The wreck (an actor of the type, thrown per the template, from the definition's golden
    // or plain fragment folder) with its sound, a pause of vehicle tokens, the shockwave and a
    // forced coin pattern, at the player or at the given screen position; the wreck or null.
    void Wreck(long type, VehicleFragTemplate& t, int sound = 38);
    Actor* Wreck(long type, VehicleFragTemplate& t, _Vector2<float> at, int sound = 38);
    // The gravity and thrust scale of a step of h seconds: the level's speed above the start
    // speed, weighted by the scalar, relative to the start speed. Without a start speed (0, or
    // absent from the pacing file) the plain time scale 60 h.
    static float StepScale(float h, float velocityScalar);
    // The same with the vehicle's own "VELOCITY_SCALAR"; the plain time scale without a
    // definition.
    float StepScale(float h) const;
    // The end of a frame at the rider's position p: x eased toward the home column (snapped
    // within one unit, else 2.5 % of the gap), the player placed at p, the ride's time counted
    // when it has one. True when the ride is over.
    bool EndFrame(_Vector2<float> p, float dt);
    // A collected vehicle into the statistics: the all-time count unless restoring or repeating
    // an already counted free ride, the run's count unless restoring.
    static void CountCollected(u32 totalKey, u32 gameKey);
    // A wrecked ride's distance into the vehicle's total and best statistics.
    void CountRideDistance(u32 totalKey, u32 bestKey);

    // What the finger made of a step of the one-button jump.
    enum JumpThrust
    {
        THRUST_NONE,   // idle, or let go: the thrust time is reset
        THRUST_START,  // a press or a held finger thrusts (or a press found no jump and is spent)
        THRUST_JUMP,   // a jump starts from the floor with INITIAL_BOOST
        THRUST_FINAL,  // held on in the air after the jump's thrust: FINAL_BOOST
    };
    // The one-button rules of a step of h seconds, for the vehicles that walk the floor:
    // a press on the floor jumps (within "JUMP_COUNT") with INITIAL_BOOST for one step and BOOST
    // while held for up to "BOOST_FRAME_COUNT" steps, a held finger in the air then pushes with
    // FINAL_BOOST, and a press that found no jump is replayed on the floor while the frame
    // counter is within pressBuffer steps of it. thrusting tells whether the step pushes.
    JumpThrust StepJumpThrust(Game& game, float h, bool onGround, s32 pressBuffer, bool& thrusting);
    // One step of the vertical motion of h seconds at p: gravity, the thrust when pushing,
    // the damping; then p moves by the velocity.
    void StepMotion(float h, _Vector2<float>& p, bool thrusting);

    SpriteFile m_sprite;
    VehicleInfo* m_info;
    // Per 1/60 s: x from UpdateLevelSpeed, y from the vehicle.
    _Vector2<float> m_velocity;
    float m_rideTimeLeft;
    float m_gravity;
    float m_thrust;
    // Degrees, 0 to 90.
    float m_speedRampAngle;
    float m_speed;
    float m_rotation;
    float m_boostTime;
    s32 m_jumpCount;
    s32 m_frameCounter;
    s32 m_typeIdx;
    s32 m_health;
    // Still easing down to "START_VELOCITY".
    bool m_slowing;
    bool m_active;
    s32 m_startDistance;
    _Vector2<float> m_playerColOffset;
    u32 m_goldParticleHash;
    PSPParticleEmitter* m_goldEmitter;
    _Vector2<float> m_goldParticleOffset;
    PSPParticleEmitter* m_magnetEmitter;

private:
    // The fields of the 60-byte record at their offsets.
    std::vector<ActorRecordField> RecordFields();

    Vehicle(const Vehicle&);
    Vehicle& operator=(const Vehicle&);
};
