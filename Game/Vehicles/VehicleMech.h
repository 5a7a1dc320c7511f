#pragma once
// The walking robot: strides along the floor, jumps on a tap, hovers on its booster flame
// while the finger stays down in the air, and lands with a crash that shakes the screen,
// trips the scientists in view and smashes the fittings above and below it. Physics runs in
// steps of at most 1/60 s; the animation advances once a frame.

#include "Game/Sprites/SpriteFile.h"
#include "Game/Vehicles/Vehicle.h"

namespace Ombrel
{
    class OmbrelSound;
}

class VehicleMech : public Vehicle
{
public:
    // The land sparks' playback record, then the base's.
    static constexpr u32 SAVE_SIZE = 16 + 16 + Vehicle::SAVE_RECORD_SIZE;

    explicit VehicleMech(VehicleInfo* info);
    ~VehicleMech() override;

    void Destroy() override;
    bool Update(Game& game) override;
    void Draw() override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;
    void Explode() override;
    float GetShadowWidth() override;
    void SetupPlayerRectangle(GameRect* rect, Actor* other, bool pickup) override;
    bool IsFalling() override;
    _Vector2<float> GetRenderOffset() override { return _Vector2<float>(0.0f, 20.0f); }
    _Vector2<float> CoinCollisionOffset() override { return _Vector2<float>(0.0f, 20.0f); }
    bool IsTouchingRoofOrGround() override;

    // On the floor: exactly when p.y <= -120.
    static bool IsOnGround(_Vector2<float> p);
    void PlayFootstepSFX();
    void TripAllWorkers();

    SpriteFile& GetSprite() { return m_sprite; }
    SpriteFile& GetFlame() { return m_flame; }
    SpriteFile& GetLandSparks() { return m_landSparks; }

private:
    // The physics of one step of h seconds at the player's position p.
    void Step(Game& game, float h, _Vector2<float>& p);
    void Land(Game& game, _Vector2<float> p);
    // A one-shot dust puff at a level position; null when the actor manager has no room.
    Actor* Dust(const char* file, _Vector2<float> at, float speedBelowVehicle, float animTimeStep);

    Ombrel::OmbrelSound* m_boostSound;
    s32 m_lastFootstepFrame;
    SpriteFile m_landSparks;
    SpriteFile m_flame;
    float m_flameTimer;
    // Not owned, and may have died since.
    Actor* m_runDust;
    // This frame's walk time: the run dust's animation step.
    float m_walkTime;
};
