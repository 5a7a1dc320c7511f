#pragma once
// One vorizuv shot (actor type 2): bullets, fruit, decorations and snowballs. It copies what
// it needs of its vorizuv definition, flies in the player's view (its x never scrolls), lands
// on a line of its own around the floor, leaves its splash, splat or smash in level
// coordinates, and knocks over what its damage box meets near the floor.

#include "Game/Actors/Actor.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

struct PSPParticleEmitter;

class Projectile : public Actor
{
public:
    // The raw record after the type codes the actor manager writes.
    static constexpr u32 SAVE_SIZE = 88;

    Projectile();
    ~Projectile() override;

    static void LoadContent();
    static void UnloadContent();

    // The template's value is the angle offset in whole degrees, its pointer the WeaponInfo;
    // the position must be set first.
    void Init(ActorTemplate* t) override;
    void Destroy() override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    void CollisionResponse(Game& game, Actor* other) override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;

    using Actor::Kill;
    // The shot's own end: killed and no longer in flight.
    void Kill(Game& game);
    bool HasEntityCollidedWithWall() const;
    float GetPercent() const;
    void UpdateWeaponDamage(Game& game);
    void CollidingWith(Game& game, Actor* shot, GameRect* band);
    void CollidingWithPig(Game& game, Actor* shot, GameRect* rect);
    void DrawEffect(Game& game);
    void DrawProjectile(Game& game);
    void DrawDeath(Game& game);
    void DrawRicochet(Game& game);

    // The snowball's trail: the shot moves it while in flight and stops it afterwards. The
    // slot is the handle the trail is started with.
    PSPParticleEmitter** TrailSlot() { return &m_trailEmitter; }
    void SetTrailEmitter(PSPParticleEmitter* emitter) { m_trailEmitter = emitter; }
    s32 GetDamage() const { return m_damage; }
    _Vector2<float> GetVelocity() const { return m_velocity; }
    s32 GetWeaponType() const { return m_weaponType; }

    static Ombrel::Texture2DPtr pRicochetGround;
    static Ombrel::Texture2DPtr pFruit[4];
    static Ombrel::Texture2DPtr pDecoration[4];
    // The spread offset of the last shot of any vorizuv.
    static float lastSpreadDiff;

protected:
    void Land();
    void Bounce();
    // The splash's place in level coordinates: a quarter cell ahead of the shot, at y.
    void PlaceMark(float y);

    Colour m_colour;
    Colour m_endColour;
    PSPParticleEmitter* m_trailEmitter;
    Ombrel::Texture2DPtr m_texture;
    Ombrel::Texture2DPtr m_effectTexture;
    Ombrel::Texture2DPtr m_deathTexture;
    float m_effectLife;  // ms
    float m_life;        // ms, 0: no limit
    float m_damageTests;
    s32 m_effectFrame;
    s32 m_effectFrames;
    s32 m_effectCells;
    float m_effectCellSize;
    float m_range;
    float m_age;  // ms
    float m_groundOffset;
    s32 m_weaponType;
    bool m_alive;
    bool m_killOnCollide;
    s8 m_fruitIndex;
    s8 m_decorationIndex;
    u8 m_splash;  // 0 nothing, 1 ricochet splash, 2 smash
    u8 m_landingSplash;
    float m_angle;  // degrees, 0 up, clockwise
    float m_spin;   // degrees per 1/60 s
    _Vector2<float> m_startPosition;
    _Vector2<float> m_velocity;      // per 1/60 s
    _Vector2<float> m_acceleration;  // per 1/60 s
    _Vector2<float> m_markPosition;  // level coordinates
    float m_ricochetTime;
    float m_scaleTime;  // ms
    float m_popScale;
    float m_deathTime;
    s32 m_hitWidth;
    s32 m_hitHeight;
    s32 m_reserved;
    s32 m_depth;
    s32 m_layer;
    float m_scale;
    s32 m_damage;
};
