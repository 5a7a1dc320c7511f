#pragma once
// A level object that can be smashed (type 7): a strip of frames from one texture, or a
// sprite, scrolling with the level. It loops its intact frames with a constant particle
// effect, loses life to shots, is destroyed outright by a body, then plays its destruction
// frames once and stays as debris until it leaves the screen on the left.

#include "Game/Actors/Actor.h"
#include "Game/Sprites/SpriteFile.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

struct PSPParticleEmitter;

class Destructible : public Actor
{
public:
    static constexpr int RECORD_SIZE = 64;

    Destructible();
    ~Destructible() override;

    // The template's first integer is the layer, its second the sector (-1: none) and its
    // pointer the object's definition.
    void Init(ActorTemplate* tmpl) override;
    void Destroy() override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    // In screen-corner coordinates; a sprite object and a destroyed one are never hit.
    bool IsColliding(Game& game, GameRect* rect) override;
    // other: a shot deals its damage, null (a body) destroys outright.
    void CollisionResponse(Game& game, Actor* other) override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;
    // The size drawn round the position, in level units (0 by 0 with nothing to draw).
    _Vector2<float> GetDrawnSize() const;
    bool IsWhole() const { return m_life != 0; }

protected:
    void ShareSprite(SpriteFile* sprite);

    Ombrel::Texture2DPtr m_texture;
    SpriteFile m_sprite;
    u8 m_idleFrames;
    u8 m_destroyFrames;
    u8 m_life;
    u8 m_maxLife;
    u8 m_frame;
    u8 m_layer;
    u8 m_sector;
    u8 m_frameTicks;
    s32 m_frameWidth;
    u32 m_objectID;
    float m_frameTimer;
    _Vector2<float> m_collisionMin;
    _Vector2<float> m_collisionMax;
    u32 m_hitFX;
    u32 m_deathFX;
    u32 m_constFX;
    PSPParticleEmitter* m_constEmitter;
    _Vector2<float> m_flip;
};
