#pragma once
// The zapper (type 3): two orbs joined by an electric beam across the corridor, at a height
// the pacing rules choose, fixed at an angle or turning, with a beam that may grow and
// shrink and switch off and on in a cycle. The beam hurts the player on foot; a close pass
// counts a close call. With the dud-zapper gadget some are duds: harmless, flickering and
// buzzing until their weak orb pops at the middle of the screen.

#include "Game/Actors/Actor.h"
#include "Game/App/SimpleProbability.h"
#include "Source/Collision/ColSATBox.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

struct PSPParticleEmitter;
struct ObstaclePatternInfo;
namespace Ombrel
{
    class OmbrelSound;
}

class Obstacle : public Actor
{
public:
    // The bytes of the mid-run record.
    static constexpr size_t SAVE_INFO_SIZE = 96;
    // The beam's width.
    static constexpr float BEAM_WIDTH = 32.0f;
    // Sound effects: the dud's buzz (a loop) and its pop.
    static constexpr int DUD_BUZZ_SFX = 244;
    static constexpr int DUD_POP_SFX = 245;

    Obstacle();
    ~Obstacle() override;

    static void LoadContent();
    static void UnloadContent();

    void Init(ActorTemplate*) override;
    void Destroy() override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    void Kill() override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;
    void GetHUDRect(Ombrel::OmbrelRectangleT<float>& rect) override;

    void UpdatePosition(const _Vector2<float>& offset) { m_position = m_position + offset; }
    // Off for good; the spawner's zapper-off period and the small shockwave use it.
    void ForceOff();
    void PowerupDestroy() { m_killed = true; }
    void PlayAnim(int row, bool loop, float frameTime);
    void UpdateAnimation(Game& game);
    bool CollidingWithPlayer(Game& game);
    bool CloseCallWithPlayer(Game& game);
    void CollidingWithWorkers(Game& game);
    // The two orb centres in level coordinates; untouched without an orb texture.
    void GetEndPoints(_Vector2<float>* first, _Vector2<float>* second) const;
    _Vector2<float> GetClosestEmitter() const;
    void UpdateOnOffState(float scaledDt);
    void UpdateDudFlicker(float scaledDt);
    Colour GetEnergyColour() const { return m_energyColour; }
    // 0 at the right screen edge, 1 from the middle on; 0 without the dud-zapper gadget.
    float GetDudZapperLifeAsPercent() const;
    void MakeDudZapperPop();
    void SetHasPassed() { m_passedPending = true; }
    bool HasPassed() const { return m_hasPassed; }
    bool IsOn() const { return m_on; }
    bool IsRotating() const { return m_rotationSpeed != 0.0f; }
    bool IsBottomAligned() const { return m_bottomAligned; }

    static Ombrel::Texture2DPtr pOrbYellow;
    static Ombrel::Texture2DPtr pOrbBlue;
    static Ombrel::Texture2DPtr pOrbPowerNormal;
    static Ombrel::Texture2DPtr pOrbPowerRotating;
    static Ombrel::Texture2DPtr pOrbPowerDud;
    static Ombrel::Texture2DPtr pOrbEnergy;
    static SimpleProbability s_dudProbability;

protected:
    // The height within the free range (part of Init).
    float PlaceHeight(unsigned long set, float span, int range);
    float OrbCellHeight() const;
    template <class Visit>
    void VisitRecord(Visit&& visit);

    Ombrel::Texture2DPtr m_powerTexture;
    Ombrel::Texture2DPtr m_orbTexture;
    // x: the beam's width; y: its current length.
    _Vector2<float> m_size;
    bool m_active;
    bool m_closeCallPending;
    float m_minScale;
    float m_maxScale;
    // Milliseconds.
    float m_closeCallCooldown;
    // Frames of 1/60 s.
    s32 m_scaleTime;
    s32 m_onInterval;
    s32 m_offInterval;
    // Degrees; 0 is upright.
    float m_angle;
    s32 m_rotateTime;
    bool m_growing;
    bool m_on;
    bool m_campingCheckPending;
    bool m_bottomAligned;
    bool m_hasPassed;
    bool m_passedPending;
    // Seconds.
    float m_scaleTimer;
    float m_onOffTimer;
    // Degrees per 1/60 s.
    float m_rotationSpeed;
    ColSATBox m_box;
    u8 m_animFrame;
    // 0 off, 1 powering up, 2 on, 3 switching off.
    u8 m_animRow;
    bool m_animLoop;
    bool m_animPlaying;
    float m_animTimer;
    float m_animFrameTime;
    float m_warmUpFraction;
    float m_warmUpTimer;
    bool m_warmingUp;
    u8 m_energyCounter;
    // 0 not a dud; else which orb is the weak one.
    u32 m_dudType;
    PSPParticleEmitter* m_dudEmitter;
    float m_dudFlickerTimer;
    bool m_dudPopped;
    Colour m_energyColour;
    Ombrel::OmbrelSound* m_dudSound;
};
