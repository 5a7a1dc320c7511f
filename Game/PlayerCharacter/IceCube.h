#pragma once
// The icy-exterior gadget's block of ice: it encases the dead body, slides along the floor
// for the gadget's value in seconds, cracks through four stages, leaves a water trail and
// shatters. Owned by the player, not an actor.

#include "Game/Sprites/PolyTrail.h"
#include "Game/Sprites/SpriteFile.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

struct PSPParticleEmitter;

namespace Ombrel
{
    class File;
    class OmbrelSound;
}

// The water trail: a point every 32 units along x at the first point's height, the texture
// running 0.25, 0.5, 0.75 and restarting with a doubled point.
class IceCubeTrail : public PolyTrail
{
public:
    IceCubeTrail();

    static void LoadContent();
    static void UnloadContent();

    // With a point: extends the trail towards it; with null: closes it once.
    void Update(_Vector2<float>* point);
    void Draw();
    bool IsOnScreen() const;
    bool HasPoint() const { return m_lastPoint.x != 0.0f || m_lastPoint.y != 0.0f; }
    bool IsFinished() const { return m_finished; }
    _Vector2<float> LastPoint() const { return m_lastPoint; }

    static Ombrel::Texture2DPtr pIceTexture;

private:
    _Vector3<float> SegmentPoint() const;
    static float NewWidth();

    _Vector2<float> m_segmentStep;
    _Vector2<float> m_lastPoint;
    float m_uCycle;
    bool m_finished;
};

class IceCube
{
public:
    // The raw save record, 36 bytes.
    struct ICE_CUBE_SAVE
    {
        s32 startDistance;
        u8 wasSliding;
        u8 padding[3];
        float wobble[2];
        float remaining;
        float crackThresholds[4];
    };
    static_assert(sizeof(ICE_CUBE_SAVE) == 36, "the cube's record is 36 bytes");

    IceCube();
    ~IceCube();

    static void LoadContent();
    static void UnloadContent();

    void Update();
    void Draw(_Vector2<float> position);
    bool IsSliding() const;
    void UpdateIcyTrail();
    bool IsOnScreen() const { return m_trail.IsOnScreen(); }
    bool SaveState(Ombrel::File* file);
    bool LoadState(Ombrel::File* file);

    s32 CrackStage() const { return m_crackStage; }
    // Seconds left of the sideways shake after a crack.
    float CrackShakeTime() const { return m_flashTime; }
    float Remaining() const { return m_remaining; }
    const IceCubeTrail& Trail() const { return m_trail; }

    static SpriteFile pIceCube;
    static Ombrel::Texture2DPtr pShadow;

private:
    // Shows crack stage i, kept here: the shared sprite may lack the frame and report another.
    void ShowStage(s32 stage);
    void ThrowPieces(float k);
    void StartShards();

    s32 m_startDistance;
    bool m_wasSliding;
    _Vector2<float> m_wobble;
    float m_flashTime;
    float m_remaining;
    float m_tilt;
    float m_tiltTarget;
    Ombrel::OmbrelSound* m_loopVoice;
    PSPParticleEmitter* m_trailEmitter;
    float m_crackThresholds[4];
    IceCubeTrail m_trail;
    s32 m_crackStage;
};
