#pragma once
// The tumbleweed (type 29) that rolls along the floor in place of the scientists under the
// no-scientists gadget: hops on its own, is knocked away by the character (and, on fast
// hardware, the dog), pushed down by shots and burned by zappers, lasers, missiles, flames
// and dragon breath.

#include "Game/Actors/Actor.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

struct PSPParticleEmitter;

class TumbleWeed : public Actor
{
public:
    // The save record: 40 bytes; the last four are not defined and ignored on reading.
    struct TUMBLEWEED_SAVE_INFO
    {
        float x, y;
        float velocityX, velocityY;
        float pushX, pushY;
        float rotation;
        float groundY;
        s32 layer;
        u8 reserved[4];
    };

    // Depth bands: one more floor draws one layer higher and brighter.
    static constexpr s32 LAYER_COUNT = 3;

    TumbleWeed();
    ~TumbleWeed() override;

    static void LoadContent();
    static void UnloadContent();

    void Init(ActorTemplate* tmpl) override;
    void Destroy() override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    void CollisionResponse(Game& game, Actor* other) override;
    // The flames' test, in screen units from the bottom-left corner.
    bool IsColliding(Game& game, GameRect* other) override;
    bool SaveState(Ombrel::File* file) override;
    // False on a short read and on a band outside the three draw layers.
    bool LoadState(Ombrel::File* file) override;
    void GetHUDRect(Ombrel::OmbrelRectangleT<float>& rect) override;

    bool CollidingWithPlayer();

    static Ombrel::Texture2DPtr pWeed;
    static Ombrel::Texture2DPtr pShadow;

protected:
    // Roll in degrees, not wrapped.
    float m_rotation;
    // Units per 1/60 s.
    _Vector2<float> m_velocity;
    // A hit's knock, units per 1/60 s; decays.
    _Vector2<float> m_push;
    float m_groundY;
    s32 m_layer;
    PSPParticleEmitter* m_emitter;
    // Above 0 while burning.
    float m_burnTimer;

private:
    float ScreenX() const;
    void Hop(float volume);
    // The 24-unit square around the screen position, stored in the actor's rectangle.
    void SetRect(float dx, float dy);
};
