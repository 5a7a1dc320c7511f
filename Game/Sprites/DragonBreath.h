#pragma once
// One particle of the dragon's fire breath (type 25), flame or smoke: it flies, spins, slows,
// grows to a random size, then shrinks and changes colour until it vanishes. A flame sets fire
// to the first scientist (or tumbleweed) its box touches. Its position is a screen position.

#include "Game/Actors/Actor.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class DragonBreath : public Actor
{
public:
    enum
    {
        LAYER_SMOKE = 8,
        LAYER_FLAME = 9
    };
    static constexpr u32 SAVE_RECORD_SIZE = 52;

    DragonBreath();
    ~DragonBreath() override;

    static void LoadContent();
    static void UnloadContent();

    // A DragonBreathTemplate; without one a flame that does not move or live.
    void Init(ActorTemplate* tmpl) override;
    void Destroy() override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    bool SaveState(Ombrel::File* file) override;
    // Refuses a layer that is neither the flame's nor the smoke's.
    bool LoadState(Ombrel::File* file) override;

    bool IsFlame() const { return m_layer != LAYER_SMOKE; }
    s32 Layer() const { return m_layer; }
    float Scale() const { return m_scale; }
    float MaxScale() const { return m_maxScale; }
    float Life() const { return m_life; }
    float TotalLife() const { return m_totalLife; }
    float Spin() const { return m_spin; }
    float Rotation() const { return m_rotation; }
    _Vector2<float> Velocity() const { return m_velocity; }
    const Ombrel::Texture2DPtr& Texture() const { return m_particleTexture; }

    static Ombrel::Texture2DPtr m_texture;
    static Ombrel::Texture2DPtr m_smokeTexture;

private:
    Ombrel::Texture2DPtr m_particleTexture;
    s32 m_layer;
    float m_rotation;  // degrees
    float m_spin;  // degrees per 1/60 s
    _Vector2<float> m_velocity;  // per 1/60 s
    float m_scale;
    float m_maxScale;
    float m_life;  // seconds left at full size
    float m_totalLife;
    float m_friction;  // per 1/60 s
    float m_frictionDelay;  // seconds
};
