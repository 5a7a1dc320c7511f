#pragma once
// A boost ring (type 34): the spinning portal a boost ring generator fires. It sits in the
// level (its position is a level position) and scrolls towards the player; the first time
// the living player's rectangle touches its hit strip it boosts the player, counts a
// statistic and starts a small shockwave. A used ring stays drawn and inert; every ring is
// removed once it has scrolled past the left edge.

#include "Game/Actors/Actor.h"
#include "Game/Sprites/SpriteFile.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

struct PSPParticleEmitter;

class BoostRing : public Actor
{
public:
    // The record after the sprite's 16 bytes.
    static constexpr int RECORD_SIZE = 12;
    static constexpr int PORTAL_LAYER = 11;
    static constexpr int EFFECT_LAYER = 12;
    // Degrees a second.
    static constexpr float SPIN_SPEED = 200.0f;

    BoostRing();
    ~BoostRing() override;

    static void LoadContent();
    static void UnloadContent();

    // The template is not read.
    void Init(ActorTemplate*) override;
    void Destroy() override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    bool SaveState(Ombrel::File* file) override;
    // False, the ring unchanged, when either record is short.
    bool LoadState(Ombrel::File* file) override;

    // Also stores the hit strip as the collision rectangle.
    bool CollidingWithPlayer(Game& game);
    // Six vertices of the spinning portal quad, squashed to 0.375 of its width and
    // stretched to 1.25 of its height.
    static void UpdateRingVerts(Ombrel::QUADCUSTOMVERTEX* verts, _Vector2<float> centre, _Vector2<float> size,
                                float angle, float alpha);
    // The pop-in: 0.5 at birth, overshooting, 1 from 0.2 s on.
    static float PopInScale(float age);

    bool IsCollected() const { return m_collected; }
    float GetSpin() const { return m_spin; }
    float GetAge() const { return m_age; }
    bool HasEmitter() const { return m_emitter != nullptr; }
    const GameRect& GetCollisionRect() const { return m_rect; }
    const Ombrel::QUADCUSTOMVERTEX* GetVerts() const { return m_verts; }

    static Ombrel::Texture2DPtr pTexture;
    static SpriteFile sBoostRingEffect;

private:
    SpriteFile m_effect;
    Ombrel::QUADCUSTOMVERTEX m_verts[6];
    float m_spin;
    float m_age;
    bool m_collected;
    PSPParticleEmitter* m_emitter;
};
