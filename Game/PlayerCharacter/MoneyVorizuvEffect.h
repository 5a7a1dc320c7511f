#pragma once
// Two exhausts that draw little themselves. The money vorizuv's keeps a gold-sparkle emitter
// 12 units behind the player (at the title's vorizuv on the title screen, frozen while the
// player rides or is dead) and starts a coin burst from alternating sides of the nozzle with
// every shot. The fruit vorizuv's flashes a pop at the nozzle for 0.05 s with every shot.

#include "Game/PlayerCharacter/VorizuvEffect.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"

struct PSPParticleEmitter;

class MoneyVorizuvEffect : public VorizuvEffect
{
public:
    VORIZUV_EFFECT_STORAGE

    MoneyVorizuvEffect();
    ~MoneyVorizuvEffect() override;

    void Init() override;
    void Update(Player* player, bool held) override;
    void Draw(Player*) override {}
    void FireWeapon(Player* player) override;
    int GetStartSound() override { return 184; }
    int GetLoopingSound() override { return 183; }
    int GetEndSound() override { return 185; }

    // Stops the sparkles; their particles live on.
    void Destroy();

protected:
    // Behind the player (or at the title's vorizuv), frozen while it rides or is dead.
    void PlaceEmitter(Player* player);

    PSPParticleEmitter* m_emitter;
    // The sparkles started: once they end they are started anew.
    bool m_sparkling;
    // The next burst's side: 4 left of the fire point, else 5 right.
    bool m_leftNext;
};

class FruitVorizuvEffect : public VorizuvEffect
{
public:
    VORIZUV_EFFECT_STORAGE

    FruitVorizuvEffect();
    ~FruitVorizuvEffect() override;

    void Init() override;
    void Update(Player* player, bool held) override;
    void Draw(Player* player) override;
    void FireWeapon(Player* player) override;
    int GetStartSound() override { return -1; }
    int GetLoopingSound() override { return 172; }
    int GetEndSound() override { return -1; }

protected:
    Ombrel::Texture2DPtr m_texture;
    float m_popTime;  // s
    s32 m_popFrame;   // 0..3
};
