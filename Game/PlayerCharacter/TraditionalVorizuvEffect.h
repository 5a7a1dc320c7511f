#pragma once
// The flame under the traditional vorizuv's nozzle: it grows in a tenth of a second while
// thrust is held, flickers through the burning row, burns out through the lower row in
// 0.125 s, shortens near the floor and sets alight the first scientist it touches each frame.
// Its actor part (type 24) is what the scientist is told hit it.

#include "Game/PlayerCharacter/VorizuvEffect.h"
#include "Source/Texture/Texture.h"

class TraditionalVorizuvEffect : public VorizuvEffect, public VorizuvEffectActorPart
{
public:
    VORIZUV_EFFECT_STORAGE

    TraditionalVorizuvEffect();
    ~TraditionalVorizuvEffect() override;

    void Init() override;
    void Update(Player* player, bool held) override;
    void Draw(Player* player) override;
    void FireWeapon(Player*) override {}
    int GetStartSound() override { return 113; }
    int GetLoopingSound() override { return 112; }
    int GetEndSound() override { return 114; }

    using VorizuvEffectActorPart::Init;
    using VorizuvEffectActorPart::Update;
    using VorizuvEffectActorPart::Draw;

protected:
    Ombrel::Texture2DPtr m_texture;
    float m_frame;  // 0..4, 32 a second
    float m_scale;  // length, 0..1
    bool m_wasHeld;
};
