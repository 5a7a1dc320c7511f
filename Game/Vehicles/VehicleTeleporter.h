#pragma once
// The teleporter: the rider does not fly but jumps. A reticle sweeps up and down a fixed
// distance ahead; a tap makes the vehicle vanish ("teleport_out") and reappear at the reticle
// as it stood at the tap ("teleport_in"), after which the rider drifts back to its column.
// Four lightning bolts crackle from its corners, five arrows point at the reticle and a hum
// loops while it is ridden.

#include "Game/Sprites/SpriteFile.h"
#include "Game/Vehicles/Vehicle.h"
#include "Source/Texture/Texture.h"

class CFTLightning;

namespace Ombrel
{
    class OmbrelSound;
}

class VehicleTeleporter : public Vehicle
{
public:
    // The reticle's position and angle after the base's records.
    static constexpr u32 SAVE_RECORD_SIZE = 12;
    static constexpr int BOLT_COUNT = 4;
    // Bolt i starts from the corner in direction i; bolt 1 links to the robot dog's helmet.
    static const _Vector2<float> lightningDirections[BOLT_COUNT];

    explicit VehicleTeleporter(VehicleInfo* info);
    ~VehicleTeleporter() override;

    void Destroy() override;
    bool Update(Game& game) override;
    void Draw() override;
    bool SaveState(Ombrel::File* file) override;
    // False at a short read of either record; a short own record leaves the reticle as it was.
    bool LoadState(Ombrel::File* file) override;
    void Explode() override;
    float GetShadowWidth() override;
    void SetupPlayerRectangle(GameRect* rect, Actor* other, bool pickup) override;
    void SetupPlayerColAABB(ColAABB* box, Actor* other) override;
    _Vector2<float> GetRenderOffset() override { return _Vector2<float>(0.0f, 12.0f); }
    _Vector2<float> CoinCollisionOffset() override { return _Vector2<float>(3.0f, 12.0f); }
    bool IsTouchingRoofOrGround() override;

    // A run that starts on the teleporter: the rider, already placed, arrives by teleporting in.
    void VehicleStartTeleportIn();

    // wrap of the reticle's arc angle: the upper bound is 359, not 360.
    static float WrapReticleAngle(float n);

    _Vector2<float> GetReticlePos() const { return m_reticlePos; }
    float GetReticleAngle() const { return m_reticleAngle; }
    SpriteFile& GetSprite() { return m_sprite; }
    CFTLightning* GetLightning(int i) const { return m_lightning[i]; }
    u8 GetLightningMask() const { return m_lightningMask; }

protected:
    bool Playing(const char* name);
    void Play(const char* name);
    // One frame of the reticle's sweep; frozen while the rider is teleporting out.
    void SweepReticle(float dt);
    // Slow hardware shows two bolts at a time, a new pair now and then.
    void Flicker(float dt);
    void DrawArrows(_Vector2<float> from);

    // Without level or shake offset: the jump's target.
    _Vector2<float> m_reticlePos;
    // Degrees on the arcs at the turns; 0 or 180 while it travels.
    float m_reticleAngle;
    SpriteFile m_reticle;
    Ombrel::Texture2DPtr m_arrowTexture;
    CFTLightning* m_lightning[BOLT_COUNT];
    Ombrel::OmbrelSound* m_loopSound;
    // Bit i: bolt i is drawn.
    u8 m_lightningMask;
    float m_flickerTimer;
};
