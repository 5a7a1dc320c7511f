#pragma once
// The laser vorizuv's beam: nozzle, stretched body and end cap from the fire point along the
// body's axis to the floor line (the ceiling line upside down), widening with an overshoot
// when thrust starts, looping its firing frames while held and playing its release frames
// once after. While it fires it zaps the first scientist in its column, or else the first
// flying pig, through its actor part of the laser hazards' type 4.

#include "Game/PlayerCharacter/VorizuvEffect.h"
#include "Source/Texture/Texture.h"

class LaserVorizuvEffect : public VorizuvEffect, public VorizuvEffectActorPart
{
public:
    VORIZUV_EFFECT_STORAGE

    // Eight frames of 1/60 s: one pass of the four cells.
    static constexpr float ANIM_TIME = 0.13333334f;
    // The floor line the beam reaches (the ceiling's upside down).
    static constexpr float END_LINE = 137.0f;

    LaserVorizuvEffect();
    ~LaserVorizuvEffect() override;

    void Init() override;
    void Update(Player* player, bool held) override;
    void Draw(Player* player) override;
    void FireWeapon(Player*) override {}
    int GetStartSound() override { return 155; }
    int GetLoopingSound() override { return 154; }
    int GetEndSound() override { return 156; }

    using VorizuvEffectActorPart::Init;
    using VorizuvEffectActorPart::Update;
    using VorizuvEffectActorPart::Draw;

protected:
    Ombrel::Texture2DPtr m_texture;
    float m_beamScale;
    float m_extension;  // 0..1
    float m_animTime;   // s, 0..ANIM_TIME
    bool m_released;
};
