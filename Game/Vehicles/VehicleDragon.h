#pragma once
// The dragon: glides under the ceiling on a slow hover wave, dives breathing fire while the
// finger is down, smashes the fittings when it hits the floor fast and climbs back on release.
// Its body follows the path the head has flown: every update records the height, and up to 17
// pieces (the saddle first) are laid along that path. A hit sets off up to six bursts over the
// head and body, then the wreck.

#include "Game/Sprites/SpriteFile.h"
#include "Game/Vehicles/Vehicle.h"
#include "Source/Texture/Texture.h"

class TiXmlElement;
class TiXmlNode;
struct PSPParticleEmitter;

namespace Ombrel
{
    class OmbrelSound;
}

class VehicleDragon : public Vehicle
{
public:
    // One recorded height; x is the level-relative x at recording and never read.
    struct DRAGON_INFO
    {
        _Vector2<float> position;
    };

    // One laid body piece: an absolute position and a rotation in degrees.
    struct DRAGON_RENDER_INFO
    {
        _Vector2<float> position;
        float rotation;
    };

    enum
    {
        HISTORY_SIZE = 64,
        // Entry 17 takes the pieces laid once the count is full; it is never counted.
        PIECE_ENTRIES = 18,
        MAX_PIECES = 17,
        EXPLOSIONS = 6,
        GOLD_SPARKLES = 4
    };

    // The dragon's own record, written after the base's and followed by the six explosion
    // sprites' 16-byte playback records.
    static constexpr u32 SAVE_RECORD_SIZE = 824;
    // The floor line of the rider.
    static constexpr float FLOOR_Y = -126.0f;

    // Tuning, shared by every dragon; the tuning file overwrites them all.
    static float MAX_Y_VELOCITY;
    static float DIVE_ADDITIVE;
    static float PULL_UP_ADDITIVE;
    static float RETURN_ROOF_VELOCITY;
    static float RETURN_ROOF_ADDITIVE;
    static float X_VELOCITY;
    static float X_RETURN_SPEED;
    static float MAX_X_POS;
    static float SINE_SPEED;
    static float AMPLITUDE;
    static float TEXTURE_SCALE;
    static float ROOF_HEIGHT;
    static float LEFT_RESTING_POINT;
    static float BREATH_LIFE;
    static float BREATH_FRICTION;
    static float BREATH_FRICTION_DELAY;
    static float BREATH_MIN_VELOCITY;
    static float BREATH_MAX_VELOCITY;
    // Seconds; the file gives whole frames.
    static float BREATH_RATE_OF_FIRE;
    static float BREATH_ANGLE_RANDOMNESS;
    static float MINIMUM_FIRE_TIME;
    static float SMOKE_LIFE;

    explicit VehicleDragon(VehicleInfo* info);
    ~VehicleDragon() override;

    // Reads "xml/Vehicles/dragonInfo.xml"; without it the tuning keeps its values.
    static void LoadContent();
    static void UnloadContent() {}
    // Every "snuggles_file" element of the tree, depth first; the last one wins.
    static void LoadXML(TiXmlNode* node);
    static void ParseAttribs_ElementFile(TiXmlElement* element);

    void Destroy() override;
    // Ends the wreck's freeze; a ridden dragon's exit has no freeze of its own.
    void Exit() override;
    bool Update(Game& game) override;
    void Draw() override;
    bool SaveState(Ombrel::File* file) override;
    // Refuses a piece count outside 1..17 and explosions started outside 0..6: both index
    // fixed tables.
    bool LoadState(Ombrel::File* file) override;
    void Explode() override;
    float GetShadowWidth() override;
    void SetupPlayerRectangle(GameRect* rect, Actor* other, bool wide) override;
    void SetupPlayerColAABB(ColAABB* box, Actor* other) override;
    _Vector2<float> GetPetPosition() override;
    float GetPetRotation() override { return GetHeadRotation(); }
    _Vector2<float> GetRenderOffset() override { return _Vector2<float>(6.0f, -10.0f); }
    _Vector2<float> CoinCollisionOffset() override { return _Vector2<float>(3.0f, 12.0f); }
    bool IsTouchingRoofOrGround() override;
    // The dragon's own flight velocity, not the base's level velocity.
    void SetVelocity(_Vector2<float> velocity) override { m_flightVelocity = velocity; }
    _Vector2<float> GetVelocity() override { return m_flightVelocity; }

    // The burst at the end of the wreck: the debris, the shockwave, forced coins.
    void SpawnExplosion();
    // The hover wave by s, the recorded path and the anchors by s / 2.
    void OffsetEverything(float s);
    // The three flight steps: each takes the rider's position and returns the new one.
    _Vector2<float> UpdateInputDown(_Vector2<float> p);
    _Vector2<float> UpdateInputUp(_Vector2<float> p);
    _Vector2<float> UpdateFinalPosition(_Vector2<float> p);
    // Heading, body pieces, rider seat and the sparkles that follow them.
    void UpdateRenderPositions();
    // The breath step, after the dive or climb step of the same update.
    void BreathFire(_Vector2<float> p);
    // The body pieces, the saddle and the rider; the position is not used.
    void DrawTail(_Vector2<float> p);

    // The offset rotated by the angle (radians) and subtracted from the base.
    static _Vector2<float> GetRenderPosition(_Vector2<float> base, _Vector2<float> offset, float angle);
    // Degree wraps applied once: 0..359 with a step of 360, -180..180 with a step of 361.
    static float Wrap360(float v);
    static float Wrap180(float v);
    // Nothing in the dragon asks it.
    static bool IsOnGround(_Vector2<float> p);

    float GetHeadRotation() const { return m_bodyAngle + m_jawAngle / 6.0f; }
    _Vector2<float> GetHeadPosition() const;
    // The last laid piece is never given: past it, the one before it.
    float GetBodyPieceRotation(int n) const;
    _Vector2<float> GetBodyPiecePosition(int n) const;
    _Vector2<float> GetPlayerPosition() const { return m_riderPosition; }
    float GetPlayerRotation() const { return m_riderRotation; }

    s32 GetPieceCount() const { return m_pieceCount; }
    const DRAGON_INFO& GetHistory(int k) const { return m_history[k]; }
    float GetBodyAngle() const { return m_bodyAngle; }
    float GetJawAngle() const { return m_jawAngle; }
    float GetSineCentre() const { return m_sineCentre; }
    float GetSinePhase() const { return m_sinePhase; }
    float GetFireVolume() const { return m_fireVolume; }
    float GetFlightVolume() const { return m_flightVolume; }
    float GetBreathTimer() const { return m_breathTimer; }
    float GetFireTimer() const { return m_fireTimer; }
    bool IsFiring() const { return m_fireFlag; }
    bool IsExploding() const { return m_exploding; }
    s32 ExplosionsStarted() const { return m_explosionsStarted; }
    SpriteFile& GetExplosion(int i) { return m_explosions[i]; }
    SpriteFile& GetSprite() { return m_sprite; }

private:
    // One fixed 1/60-s step of the bursts; the frame time does not matter.
    void UpdateWreck();
    // Starts the loop unless it runs; stops it and clears the handle.
    void StartLoop(Ombrel::OmbrelSound*& handle, int effect);
    void StopLoop(Ombrel::OmbrelSound*& handle, int effect);
    bool LoopRuns(Ombrel::OmbrelSound* handle, int effect) const;
    // The entry given for body piece n.
    int PieceIndex(int n) const;
    // Where the rectangle and box of the collisions sit.
    _Vector2<float> MouthPosition() const;
    // The level-relative anchor of the rider's position.
    static _Vector2<float> Relative(_Vector2<float> p);

protected:
    Ombrel::Texture2DPtr m_headTexture;
    Ombrel::Texture2DPtr m_bodyTexture;
    Ombrel::Texture2DPtr m_jawTexture;
    Ombrel::Texture2DPtr m_noseTexture;
    Ombrel::Texture2DPtr m_hornTexture;
    Ombrel::Texture2DPtr m_saddleTexture;
    // Degrees, 0..359.
    float m_sinePhase;
    float m_sineCentre;
    // Degrees: the smoothed heading of the front.
    float m_bodyAngle;
    float m_returnSpeed;
    // Degrees, 0 closed to 60 open.
    float m_jawAngle;
    float m_breathTimer;
    float m_fireTimer;
    float m_flightVolume;
    // x per update, y per 1/60 s.
    _Vector2<float> m_flightVelocity;
    // The fire start sound played and the stop sound is still due.
    bool m_fireFlag;
    bool m_inputHeld;
    bool m_roarPending;
    bool m_exploding;
    _Vector2<float> m_anchor;
    _Vector2<float> m_previousAnchor;
    Ombrel::OmbrelSound* m_flightLoop;
    Ombrel::OmbrelSound* m_groundLoop;
    Ombrel::OmbrelSound* m_fireLoop;
    Ombrel::OmbrelSound* m_wingLoop;
    float m_fireVolume;
    PSPParticleEmitter* m_goldSparkles[GOLD_SPARKLES];
    // Entry 0 is the newest.
    DRAGON_INFO m_history[HISTORY_SIZE];
    DRAGON_RENDER_INFO m_pieces[PIECE_ENTRIES];
    s32 m_pieceCount;
    _Vector2<float> m_riderPosition;
    float m_riderRotation;
    SpriteFile m_explosions[EXPLOSIONS];
    float m_explosionTimer;
    s32 m_explosionsStarted;
};
