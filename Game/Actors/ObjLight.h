#pragma once
// A hanging light (type 9): a lamp and, optionally, its glow drawn at an offset, each a strip
// of frames or a sprite. The glow takes the sector's colour through its own eight-step
// cycle and, with the no-scientists gadget, may flicker; shots break strip lamps, and the
// hallway alarm counts one touch while an alarm objective runs.

#include "Game/Actors/Actor.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/Sprites/SpriteFile.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

struct lightInfo;
struct PSPParticleEmitter;

// What the generator hands a new light; Init reads it in place of a plain template.
class ObjLightTemplate : public ActorTemplate
{
public:
    ObjLightTemplate() : definition(nullptr), layer(0), sectorIndex(-1), definitionHash(0) {}

    const lightInfo* definition;
    s32 layer;
    // -1 for a light that is not a sector light.
    s32 sectorIndex;
    u32 definitionHash;
};

class ObjLight : public Actor
{
public:
    static constexpr u32 RECORD_SIZE = 108;
    // Seconds of one glow-colour step.
    static constexpr float COLOUR_STEP_SECONDS = 0.13333334f;
    static const u32 ALARM_HASH;

    struct LIGHT_PRIVATE_INFO
    {
        Ombrel::Texture2DPtr texture;
        SpriteFile sprite;
        u8 idleFrameCount = 0;
        u8 destroyFrameCount = 0;
        u8 frame = 0;
        // Texels of one frame, and its drawn width.
        s32 width = 0;
        u32 textureHash = 0;
        float frameTimer = 0.0f;
    };

    ObjLight();
    ~ObjLight() override;

    // The position must be set first; tmpl is an ObjLightTemplate or null.
    void Init(ActorTemplate* tmpl) override;
    void Destroy() override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    // other: a shot deals its damage; null breaks the light whatever its life.
    void CollisionResponse(Game& game, Actor* other) override;
    // The breakable box in screen-corner coordinates; sprite lamps are never hit.
    bool IsColliding(Game& game, GameRect* rect) override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;

    // The lamp (0) or its glow (1): the centre and size drawn, in level units (0 by 0
    // with nothing to draw).
    _Vector2<float> GetPartCentre(int part) const;
    _Vector2<float> GetDrawnSize(int part) const;

    // The alarm's 32 x 32 box against the player's.
    bool CollidingWithPlayer(Game& game);

protected:
    void SharePartSprite(int i, SpriteFile* sprite);
    float FrameSeconds() const;

    LIGHT_PRIVATE_INFO m_parts[2];
    _Vector2<float> m_tex2Offset;
    u8 m_life;
    u8 m_startLife;
    u8 m_drawLayer;
    u8 m_sector;
    u8 m_frameTime;
    u32 m_hitFX;
    u32 m_deathFX;
    u32 m_constFX;
    u32 m_nameHash;
    float m_colourCycleTimer;
    u8 m_colourCycleStep;
    _Vector2<float> m_bottomLeftCol;
    _Vector2<float> m_topRightCol;
    bool m_touched;
    PSPParticleEmitter* m_constEmitter;
    float m_flickerTimer;
    u8 m_brightness;
    bool m_flickering;
    bool m_lit;
};
