#pragma once
// The suit that runs along the floor or the ceiling: every new touch reverses gravity, so it
// falls across the room, lands and runs on there, with a flurry of arrows showing the new
// pull. Physics runs in steps of at most 1/60 s; the animation advances once a frame.

#include "Game/Vehicles/Vehicle.h"

class VehicleGravitySuit : public Vehicle
{
public:
    // The arrows of one flip on fast hardware, else half.
    static constexpr int ARROWS_FAST = 12;
    static constexpr int ARROWS_SLOW = 6;

    explicit VehicleGravitySuit(VehicleInfo* info);
    ~VehicleGravitySuit() override;

    bool Update(Game& game) override;
    void Draw() override;
    void Explode() override;
    float GetShadowWidth() override;
    void SetupPlayerRectangle(GameRect* rect, Actor* other, bool pickup) override;
    _Vector2<float> GetRenderOffset() override { return _Vector2<float>(0.0f, 5.0f); }
    bool IsTouchingRoofOrGround() override;

    // Positive pulls toward the floor, negative toward the ceiling.
    float GetGravity() const { return m_gravity; }
    void SpawnGravityFX();
    // The effects of the arrow file (type 15) whose vertical speed's sign is not the pull's.
    static int ArrowsFlyingAgainst(u32 arrowHash, float pull);
    // One arrow of a flip: a travel of 48 to 80 on layer 12 in screen space and three colours,
    // from at moved by -spread to spread - 1 on each axis and back by its travel, pointing
    // down (the upward one mirrored) or up in that way's colours at low + range x a random
    // number, drawn at 30 to 70 per cent.
    static void ThrowArrow(const char* file, _Vector2<float> at, u32 spread, bool down, float low, float range);
    void PlayFootstepSFX();
    // On the floor or the ceiling: exactly when |y| >= 120.
    static bool IsOnGround(_Vector2<float> p);

    SpriteFile& GetSprite() { return m_sprite; }
    // The vertical drawing scale: the pull's sign, reversed while the flip plays.
    float DrawScaleY();

private:
    void Step(Game& game, float h, _Vector2<float>& p);

    s32 m_lastFootstepFrame;
};
