#pragma once
// The motorbike: rides the floor with its engine running, jumps on a tap, and fires its
// shotgun by itself at a scientist on its feet close ahead; while the blast lasts its
// rectangle against scientists reaches far forward. With the robot dog a sidecar rides
// beside it. Physics runs in steps of at most 1/60 s; the animation advances once a frame.

#include "Game/Sprites/SpriteFile.h"
#include "Game/Vehicles/HogCart.h"
#include "Game/Vehicles/Vehicle.h"

namespace Ombrel
{
    class OmbrelSound;
}

class VehicleHog : public Vehicle
{
public:
    // The blast's and the wheel smoke's playback records, the base's, then the fire height.
    static constexpr u32 SAVE_SIZE = 16 + 16 + 16 + Vehicle::SAVE_RECORD_SIZE + 4;
    // Ahead of the rider, the farthest a scientist draws a shot.
    static constexpr float SHOTGUN_REACH = 160.0f;

    explicit VehicleHog(VehicleInfo* info);
    ~VehicleHog() override;

    void Destroy() override;
    bool Update(Game& game) override;
    void Draw() override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;
    void Explode() override;
    float GetShadowWidth() override;
    void SetupPlayerRectangle(GameRect* rect, Actor* other, bool pickup) override;
    _Vector2<float> GetPetPosition() override;
    float GetPetRotation() override;
    bool IsFalling() override;
    _Vector2<float> GetRenderOffset() override { return _Vector2<float>(0.0f, 12.0f); }
    bool IsTouchingRoofOrGround() override;

    // On the floor: exactly when p.y <= -120.
    static bool IsOnGround(_Vector2<float> p);
    void UpdateHogFire();
    // Restarts the engine while the bike drives or lands and the engine is silent.
    void PlayEngineSound();
    void KillEngineSound();

    SpriteFile& GetSprite() { return m_sprite; }
    SpriteFile& GetShotgun() { return m_shotgun; }
    SpriteFile& GetSkidSmoke() { return m_skidSmoke; }
    HogCart& GetCart() { return m_cart; }

private:
    // The physics of one step of h seconds at the player's position p.
    void Step(Game& game, float h, _Vector2<float>& p);
    // The player's position with the shake and the level's vertical offset: where it is drawn.
    _Vector2<float> DrawBase() const;

    SpriteFile m_skidSmoke;
    SpriteFile m_shotgun;
    Ombrel::OmbrelSound* m_engineSound;
    HogCart m_cart;
    // The player's y at the last shot: the blast and its reach stay at this height.
    float m_fireHeight;
    bool m_mountPending;
};
