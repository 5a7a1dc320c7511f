#pragma once
// The boost ring generator (type 33), the flying boost token of the boost-machine gadget.
// It warns at the left edge for two seconds, flies in to hover near the right edge, fires
// its rings along a sine wave (its trail turning white before each shot, every zapper it
// overlaps shut down at each shot) and flies out to the left, or to the right after the
// player's death. Its position is in screen space; its rings, trail and sparkle live in
// level space. Tuning comes from "xml/boostRings.xml".

#include "Game/Actors/Actor.h"
#include "Game/Actors/BoostRingPolyTrail.h"
#include "Game/Sprites/SpriteFile.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class TiXmlElement;
class TiXmlNode;
struct PSPParticleEmitter;

namespace Ombrel
{
    class OmbrelSound;
}

class BoostRingGenerator : public Actor
{
public:
    enum
    {
        BOOST_GEN_WARNING,
        BOOST_GEN_TRANS_IN,
        BOOST_GEN_ACTIVE,
        BOOST_GEN_TRANS_OUT,
        BOOST_GEN_TRANS_OUT_DEAD
    };

    // The record before the token sprite's 16 bytes.
    static constexpr int RECORD_SIZE = 64;
    static constexpr int SFX_FIRE = 246;
    static constexpr int SFX_LOOP = 247;
    static constexpr int TOKEN_LAYER = 8;
    static constexpr int WARNING_LAYER = 12;

    BoostRingGenerator();
    ~BoostRingGenerator() override;

    static void LoadContent();
    static void UnloadContent();
    // Parses every "boost_ring_file" element of the tree, depth first.
    static void LoadXML(TiXmlNode* node);
    static void ParseAttribs_ElementFile(TiXmlElement* element);

    // The template is not read.
    void Init(ActorTemplate*) override;
    void Destroy() override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    bool SaveState(Ombrel::File* file) override;
    // False, the generator unchanged, on a short record or a phase it has no handler for.
    bool LoadState(Ombrel::File* file) override;

    void Update_Warning(Game& game);
    void Update_TransIn(Game& game);
    void Update_Active(Game& game);
    void Update_TransOut(Game& game);
    // Starts the fly-out for a ridden vehicle, a death or a boost that is not a ring's.
    bool WillDoEarlyAbort();
    float GetDesiredRotation();
    void UpdatePolyTrailHighlight(float h);
    void UpdateLoopingSFX();
    static float GenerateDesiredDY();
    static float GetDT();

    u8 GetPhase() const { return m_phase; }
    s32 GetRingsLeft() const { return m_ringsLeft; }
    float GetPhaseTimer() const { return m_phaseTimer; }
    float GetShootTimer() const { return m_shootTimer; }
    float GetBaseY() const { return m_baseY; }
    float GetActivationY() const { return m_activationY; }
    float GetCurveAmplitude() const { return m_curveAmplitude; }
    float GetCurveFrequency() const { return m_curveFrequency; }
    float GetCurveTime() const { return m_curveTime; }
    float GetDriftX() const { return m_driftX; }
    float GetRotation() const { return m_rotation; }
    float GetTurnOutFactor() const { return m_turnOutFactor; }
    float GetAnchorX() const { return m_anchorX; }
    float GetEasedHomeX() const { return m_easedHomeX; }
    bool HasSparkle() const { return m_sparkleEmitter != nullptr; }
    Ombrel::OmbrelSound* GetLoopSound() const { return m_loopSound; }
    const BoostRingPolyTrail& GetTrail() const { return m_trail; }
    const SpriteFile& GetTokenSprite() const { return m_tokenSprite; }
    const GameRect& GetCollisionRect() const { return m_rect; }
    // The wave's height now.
    float WaveY() const;

    static SpriteFile s_sprite;
    static SpriteFile s_effectSprite;

private:
    // The hovering x: (W - token width) / 2 - 64.
    float HomeX() const;
    // Starts the fly-out in the phase given, from where the token is.
    void StartTransOut(u8 phase);
    // The fly-out's length factor at the current level velocity.
    static float TurnOutFactor();
    void FireRing(_Vector2<float> spawn);
    void ShutDownZappers();
    void ReleaseLoop();

    SpriteFile m_tokenSprite;
    SpriteFile m_warningSprite;
    u8 m_phase;
    s32 m_ringsLeft;
    // Negative while a shot's cooldown runs.
    float m_phaseTimer;
    // The wave's centre line, screen y.
    float m_baseY;
    // Only carried in the record.
    float m_activationY;
    float m_shootTimer;
    // The fly-in's moving target; never saved.
    float m_easedHomeX;
    float m_curveAmplitude;
    // Radians per second.
    float m_curveFrequency;
    float m_curveTime;
    BoostRingPolyTrail m_trail;
    _Vector2<float> m_prevLevelPos;
    // Added to x after the player's death.
    float m_driftX;
    // Degrees.
    float m_rotation;
    PSPParticleEmitter* m_sparkleEmitter;
    Ombrel::OmbrelSound* m_loopSound;
    // The fly-out leaves the highlight alone once a running cooldown drove it.
    bool m_highlightHandled;
    // The fly-out lasts 4 x this many seconds.
    float m_turnOutFactor;
    // Where the fly-out starts; the hovering x until then.
    float m_anchorX;
};
