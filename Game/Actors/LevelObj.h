#pragma once
// A decoration placed by a room or a chunk (type 8): a strip of frames from one texture or
// an animated sprite, tinted with its sector's colour, with an optional particle effect
// that follows it. It collides with nothing and leaves past the screen's left edge.

#include "Game/Actors/Actor.h"
#include "Game/Sprites/SpriteFile.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

struct PSPParticleEmitter;

class LevelObj : public Actor
{
public:
    static constexpr u32 RECORD_SIZE = 48;

    LevelObj();
    ~LevelObj() override;

    // The template's first integer is the priority, its second the sector (-1: none) and its
    // pointer the object's definition; the position is set afterwards.
    void Init(ActorTemplate* tmpl) override;
    void Destroy() override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;
    // The size drawn round the position, in level units (0 by 0 with nothing to draw).
    _Vector2<float> GetDrawnSize() const;

protected:
    void StopEmitter();
    void ShareSprite(SpriteFile* sprite);

    Ombrel::Texture2DPtr m_texture;
    SpriteFile m_sprite;
    u8 m_frameCount;
    u8 m_frame;
    u8 m_priority;
    u8 m_sectorColour;
    // Sixtieths of a second.
    u8 m_frameTime;
    s32 m_frameWidth;
    u32 m_textureHash;
    float m_frameTimer;
    u32 m_constFX;
    PSPParticleEmitter* m_emitter;
    _Vector2<float> m_flip;
};
