#pragma once
// The laser (type 4): a beam across the whole screen between two emitters at its edges.
// Every laser plays one entry of a laser pattern: it waits until the level reaches its
// distance, slides its emitters in, waits, charges and fires, then alternates firing and
// pausing (warning and charging in the last 1.5 s of each pause) while it moves through the
// entry's heights; when the pattern's time is over it switches off and slides out. Its
// position is the beam's centre measured from the screen's centre.

#include <vector>

#include "Game/Actors/Actor.h"
#include "Game/Actors/ActorRecord.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

struct LazerPositionInfo;
struct PSPParticleEmitter;
namespace Ombrel
{
    class OmbrelSound;
}

class Lazer : public Actor
{
public:
    enum
    {
        STATE_WAITING = 0,
        STATE_HOLDING = 1,
        STATE_MOVING = 2,
        STATE_LAST_POSITION = 3,
        STATE_FINISHED = 4,
        STATE_WARM_UP = 5
    };
    enum
    {
        ANIM_IDLE = 0,
        ANIM_CHARGE = 1,
        ANIM_FIRE = 2,
        ANIM_SWITCH_OFF = 3
    };
    static constexpr int RECORD_SIZE = 128;

    Lazer();
    ~Lazer() override;

    static void LoadContent();
    static void UnloadContent();

    // value: the pattern in the current set's laser table; value2: the laser within it.
    void Init(ActorTemplate* tmpl) override;
    void Destroy() override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    // Ends the laser early: idle at once, then it slides out and harms nobody.
    void Kill() override;
    bool SaveState(Ombrel::File* file) override;
    // False, the laser unchanged, on a short read, a laser index outside 0 to 7 and a state
    // outside 0 to 5.
    bool LoadState(Ombrel::File* file) override;

    void SetDisplayDistance(float distance) { displayDistance = distance; }
    bool IsActive() const { return state != STATE_FINISHED; }
    bool IsTransitioningOut() const;
    const char* GetPatternName() const;
    void PowerupDestroy() { m_killed = true; }

    s32 GetState() const { return state; }
    bool IsOn() const { return isOn; }
    u8 GetAnim() const { return anim; }
    float GetSlide() const { return slide; }
    float GetFlash() const { return flash; }
    float GetEnergy() const { return energy; }
    float GetBeamScale() const { return beamScale; }
    float GetPatternTimeLeft() const { return patternTimeLeft; }
    float GetDisplayDistance() const { return displayDistance; }
    bool HasLoopSound() const { return loopSound != nullptr; }
    bool HasChargeEmitters() const { return leftChargeEmitter && rightChargeEmitter; }

    static Ombrel::Texture2DPtr pTexture;
    static Ombrel::Texture2DPtr pLaser;
    static Ombrel::Texture2DPtr pLaserEnergy;
    static Ombrel::Texture2DPtr pBlank;
    static Ombrel::Texture2DPtr pWarning;
    // Raised when a laser starts firing, 0 when any stops; only saved and restored.
    static s32 LaserSFXCounter;
    // The strongest flash of this frame; the first laser drawn draws it and clears it.
    static float onceScreenFlashPercent;

private:
    // The save record's fields at their offsets.
    std::vector<ActorRecordField> RecordFields();
    void PlayAnim(int animation, bool loop, float frameTime);
    void UpdateAnimation(float secStep);
    void UpdateOnOffState(float step);
    void ResetLaser();
    void ReadPattern();
    void WarmUp(float secStep);
    void SwitchOffSound();
    void StopChargeEmitters();
    bool CollidingWithPlayer(Game& game);
    bool CloseCallWithPlayer(Game& game);
    void CollideWithWorkers(Game& game);
    void BeamBand();
    const LazerPositionInfo* Entry(u32 index) const;
    float EmitterWidth() const;
    // The two emitter centres on the screen.
    _Vector2<float> LeftEmitter() const;
    _Vector2<float> RightEmitter() const;

    Ombrel::OmbrelSound* loopSound;
    _Vector2<float> beamSize;
    _Vector2<float> fromPosition;
    // Milliseconds.
    float hurtCooldown;
    // Milliseconds in states 1 and 2, seconds in state 5.
    float stateTimer;
    s32 state;
    s32 patternIndex;
    s32 laserIndex;
    u32 positionIndex;
    // The level's scroll distance at which the laser comes into view.
    float displayDistance;
    // 0 to 1: how far the emitters have slid in.
    float slide;
    u8 animFrame;
    u8 anim;
    bool animLoop;
    bool animPlaying;
    float animTimer;
    float animFrameTime;
    // Frames of 1/60 s.
    s16 onInterval;
    s16 offInterval;
    bool isOn;
    // Seconds into the on or off period, and the warm-up's clock.
    float onOffTimer;
    float energy;
    float chargeTime;
    bool energyVisible;
    u8 energyCounter;
    float beamScale;
    float flash;
    u32 pacingSet;
    // Milliseconds.
    float closeCallTimer;
    bool closeCallPending;
    // Seconds.
    float initialWait;
    float patternTimeLeft;
    PSPParticleEmitter* leftChargeEmitter;
    PSPParticleEmitter* rightChargeEmitter;
};
