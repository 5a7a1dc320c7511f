#pragma once
// The bird: every new touch flaps it upward and a held finger keeps the flap going for a
// while; between flaps it sinks, stops under the ceiling and lands on the floor with a stomp
// that shakes the screen and smashes the fittings in a column around it. It tilts with its
// vertical speed, and its beak bites at every coin or slot token the rider collects.
// Physics runs in steps of at most 1/60 s; the animation advances once a frame.

#include <vector>

#include "Game/Sprites/SpriteFile.h"
#include "Game/Vehicles/Vehicle.h"

namespace Ombrel
{
    class OmbrelSound;
}

class VehicleBird : public Vehicle
{
public:
    // The bird's own record: the base's first 60 bytes with its health slot left empty, then
    // the flap, tilt and beak, and the health last.
    static constexpr u32 RECORD_SIZE = 80;
    // The body's and the beak's playback records, then the bird's record.
    static constexpr u32 SAVE_SIZE = 16 + 16 + RECORD_SIZE;

    explicit VehicleBird(VehicleInfo* info);
    ~VehicleBird() override;

    void Destroy() override;
    bool Update(Game& game) override;
    void Draw() override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;
    void Explode() override;
    float GetShadowWidth() override;
    void SetupPlayerRectangle(GameRect* rect, Actor* other, bool wide) override;
    bool IsFalling() override;
    _Vector2<float> GetRenderOffset() override { return _Vector2<float>(0.0f, 0.0f); }
    bool IsTouchingRoofOrGround() override;

    // On the floor: exactly when p.y <= -120. The ceiling is not ground.
    static bool IsOnGround(_Vector2<float> p);
    // The flight loop's volume at a vertical speed: 0.5 hovering, full from 6 up or down.
    static float FlightVolume(float vy);

    SpriteFile& GetSprite() { return m_sprite; }
    SpriteFile& GetBeak() { return m_beakSprite; }
    SpriteFile& GetSparks() { return m_sparksSprite; }
    bool IsStanding() const { return m_onGround; }

protected:
    float m_flapCooldown;
    float m_beakHoldTime;
    SpriteFile m_beakSprite;
    SpriteFile m_sparksSprite;
    s32 m_lastCoinCount;
    s32 m_lastTokenCount;
    bool m_onGround;
    float m_targetRotation;
    Ombrel::OmbrelSound* m_flyingSound;
    Ombrel::OmbrelSound* m_groundSound;

private:
    // The physics of one step of h seconds at the player's position p.
    void Step(Game& game, float h, _Vector2<float>& p);
    void Stomp(Game& game);
    void UpdateSounds();
    void UpdateBeak(float dt);
    void UpdateTilt();
    // The fields of the 80-byte record at their offsets.
    std::vector<ActorRecordField> BirdRecordFields();
};
