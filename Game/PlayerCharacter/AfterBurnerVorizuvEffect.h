#pragma once
// The after-burner vorizuv's jet: two burners that take turns at every release, so a new
// burst starts at once while the last one burns out. Each burner is an outer and an inner
// flame that ignite white, swell for 0.4 s and then heat up, the outer turning magenta and
// fading as the inner glows; while a flame burns it sets alight the first scientist it
// touches and tints the muzzle flash from orange to purple. An air-intake sprite shows above
// the nozzle while thrust is held.

#include "Game/Actors/Actor.h"
#include "Game/PlayerCharacter/VorizuvEffect.h"
#include "Game/Sprites/SpriteFile.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class AfterBurnerFlame
{
public:
    static constexpr float FULL_BURN = 0.65f;

    AfterBurnerFlame();

    void Init(Ombrel::Texture2DPtr texture, bool second, Actor* owner);
    void Update(Player* player, bool held);
    void Draw(Player* player);

    float BurnTime() const { return m_burnTime; }
    Colour GetColour() const { return m_colour; }
    _Vector2<float> Size() const { return m_size; }

protected:
    Ombrel::Texture2DPtr m_texture;
    Actor* m_owner;
    float m_frame;     // 0..4, 32 a second
    float m_burnTime;  // s, 0..FULL_BURN; 0 draws nothing
    bool m_wasHeld;
    bool m_isSecond;   // the inner flame
    Colour m_colour;
    _Vector2<float> m_size;
};

class AfterBurnerVorizuvEffect : public VorizuvEffect, public VorizuvEffectActorPart
{
public:
    VORIZUV_EFFECT_STORAGE

    struct AfterBurner
    {
        AfterBurnerFlame flame;   // outer
        AfterBurnerFlame flame2;  // inner
    };

    AfterBurnerVorizuvEffect();
    ~AfterBurnerVorizuvEffect() override;

    void Init() override;
    void Update(Player* player, bool held) override;
    void Draw(Player* player) override;
    void FireWeapon(Player*) override {}
    int GetStartSound() override { return 181; }
    int GetLoopingSound() override { return 180; }
    int GetEndSound() override { return 182; }

    using VorizuvEffectActorPart::Init;
    using VorizuvEffectActorPart::Update;
    using VorizuvEffectActorPart::Draw;
    // Going, the actor part lets the air sprite go.
    void Destroy() override;

    const AfterBurner& Burner(int i) const { return m_burners[i]; }
    s32 Active() const { return m_active; }
    u8 AirAlpha() const { return m_airAlpha; }

protected:
    AfterBurner m_burners[2];
    s32 m_active;
    bool m_wasHeld;
    SpriteFile m_air;
    u8 m_airAlpha;
};
