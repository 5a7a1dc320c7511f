/*
 * Keeps one level decoration from its template to its removal. Init copies the definition behind
 * the template's pointer, using a texture strip or, when there is none, a shared sprite. Update
 * works out visibility from the level's x scroll, removes the object past the left edge, attaches
 * the particle effect once it exists and steps m_frame; Draw uses both results. SaveState and
 * LoadState move the fields through a 48-byte record, and LoadState finds the texture or sprite
 * again by its hash.
 */
#include "Game/Actors/LevelObj.h"

#include <cstddef>

#include "Game/Actors/ActorRecord.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelGeneration.h"
#include "Game/Sprites/PSPParticleManager.h"

namespace
{
    // Saved record layout; pad and reserved are always written as zero because SaveState
    // value-initialises it, and the asserts below pin its size and the constFX offset.
    struct LVL_OBJ_SAVE_INFO
    {
        u8 frameCount;
        u8 frame;
        u8 priority;
        u8 sectorColour;
        u8 frameTime;
        u8 pad[3];
        s32 frameWidth;
        u32 textureHash;
        u8 reserved[8];
        u32 constFX;
        float frameTimer;
        float x, y;
        float flipX, flipY;
    };
    static_assert(sizeof(LVL_OBJ_SAVE_INFO) == LevelObj::RECORD_SIZE, "the decoration's record is 48 bytes");
    static_assert(offsetof(LVL_OBJ_SAVE_INFO, constFX) == 24, "the decoration's record keeps its layout");

    // The float 1/60 is 0.016666668.
    float LevelObjFrameSeconds(u8 frames)
    {
        // With the default of 4 frames this gives 0.06666667 s per animation frame.
        return static_cast<float>(frames) * 0.016666668f;
    }
}

LevelObj::LevelObj()
    : Actor(8), m_frameCount(0), m_frame(0), m_priority(0), m_sectorColour(0), m_frameTime(4), m_frameWidth(0),
      m_textureHash(0), m_frameTimer(0.0f), m_constFX(0), m_emitter(nullptr), m_flip(1.0f, 1.0f)
{
}

LevelObj::~LevelObj()
{
    Destroy();
}

void LevelObj::ShareSprite(SpriteFile* sprite)
{
    m_sprite.Init(sprite);
    m_sprite.SetDrawPriority(m_priority + 5);
    m_sprite.PlayFirstAnim();
}

void LevelObj::Init(ActorTemplate* tmpl)
{
    m_frameTime = 4;
    m_sectorColour = 0;
    m_flip = _Vector2<float>(1.0f, 1.0f);
    const objectInfo* def = tmpl ? static_cast<const objectInfo*>(tmpl->pointer) : nullptr;
    if (def)
    {
        m_textureHash = def->textureInfo.textureHash;
        m_texture = def->textureInfo.texture;
        m_frameCount = def->idleFrameCount;
        m_frameWidth = def->width;
        m_priority = static_cast<u8>(tmpl->value);
        // A negative sector such as -1 falls back to colour 0; like the priority, larger values
        // are cut to 8 bits.
        m_sectorColour = tmpl->value2 < 0 ? 0 : static_cast<u8>(tmpl->value2);
        m_constFX = def->constFX;
        m_frameTime = def->frameTime;
        m_flip = _Vector2<float>(def->xFlip ? -1.0f : 1.0f, def->yFlip ? -1.0f : 1.0f);
        // The sprite is loaded only when the definition has no texture, and Draw prefers the
        // texture.
        if (!m_texture && def->textureInfo.spriteFile)
            ShareSprite(def->textureInfo.spriteFile);
    }
    m_frame = 0;
    m_frameTimer = LevelObjFrameSeconds(m_frameTime);
    PSPParticleManager::GetInstance()->LetGo(m_emitter);
}

void LevelObj::StopEmitter()
{
    if (!m_emitter)
        return;
    PSPParticleManager::GetInstance()->ClearEmitter(m_emitter, true);
    m_emitter = nullptr;
}

void LevelObj::Destroy()
{
    m_sprite.Destroy();
    m_texture = nullptr;
    StopEmitter();
}

void LevelObj::Update(Game&)
{
    if (m_sprite.IsLoaded())
        m_sprite.Update(0.0f);
    const float w = game_work.screenSize.x;
    const float x = m_position.x + (game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f);
    // Visible within half the screen plus one frame width of the centre: a 480 wide screen with 64
    // wide frames gives x from -304 to 304.
    const float reach = static_cast<float>(static_cast<int>(w / 2.0f) + m_frameWidth);
    m_onScreen = -reach <= x && x <= reach;
    // Removal needs the object off screen and more than half a screen plus 64 left of centre;
    // while rewinding it stays so it can scroll back into view.
    if (!m_onScreen && x < -(w / 2.0f + 64.0f) && !game_work.rewinding)
        m_killed = true;

    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    // The effect is looked up every frame until it exists, so an emitter can attach well after
    // Init; it then follows the position without the level offset.
    if (!m_emitter && particles->EmitterExists(m_constFX))
        m_emitter = particles->AddEmitter(m_constFX, &m_emitter, nullptr);
    if (m_emitter)
        m_emitter->m_position = m_position;

    if (m_frameTimer > 0.0f)
        m_frameTimer -= game_work.frameTime;
    if (m_frameTimer <= 0.0f)
    {
        // In 8 bits: without a frame count the counter runs through 0..255.
        const u8 last = static_cast<u8>(m_frameCount - 1);
        // With 4 frames, frame 3 steps to 4, which is past the last frame 3 and wraps to 0.
        m_frame = m_frame + 1 > last ? static_cast<u8>(m_frame + 1 - m_frameCount) : static_cast<u8>(m_frame + 1);
        m_frameTimer = LevelObjFrameSeconds(m_frameTime);
    }
}

void LevelObj::Draw(Game&)
{
    if (!m_onScreen)
        return;
    const _Vector2<float> p =
        m_position + (game_work.pLevel ? game_work.pLevel->GetAllOffsets() : _Vector2<float>(0.0f, 0.0f));
    const Colour colour = LevelGeneration::GetSectorColour(m_sectorColour);
    if (m_texture)
    {
        // du is one frame's share of the texture width: a 256 wide texture with 64 wide frames
        // gives 0.25, so frame 2 spans u 0.5 to 0.75; a frame starting past the strip's end is not
        // drawn.
        const float du = (1.0f / static_cast<float>(m_texture->GetWidth())) * static_cast<float>(m_frameWidth);
        const float u0 = static_cast<float>(m_frame) * du;
        if (u0 >= 1.0f || !game_work.pBatch)
            return;
        // Flips become negative sizes, mirroring the frame; the layer is the priority plus 5, the
        // same as the sprite's.
        game_work.pBatch->Add(m_priority + 5, m_texture, p, colour, static_cast<float>(m_frameWidth) * m_flip.x,
                              static_cast<float>(m_texture->GetHeight()) * m_flip.y, u0, u0 + du, 0.0f, 1.0f, 0.0f,
                              nullptr, false, 0);
    }
    else if (m_sprite.IsLoaded())
        m_sprite.Draw(p, 0.0f, colour, m_flip, false);
}

bool LevelObj::SaveState(Ombrel::File* file)
{
    LVL_OBJ_SAVE_INFO info = {};
    info.frameCount = m_frameCount;
    info.frame = m_frame;
    info.priority = m_priority;
    info.sectorColour = m_sectorColour;
    info.frameTime = m_frameTime;
    info.frameWidth = m_frameWidth;
    info.textureHash = m_textureHash;
    info.constFX = m_constFX;
    info.frameTimer = m_frameTimer;
    info.x = m_position.x;
    info.y = m_position.y;
    info.flipX = m_flip.x;
    info.flipY = m_flip.y;
    return ActorWrite(file, info);
}

bool LevelObj::LoadState(Ombrel::File* file)
{
    LVL_OBJ_SAVE_INFO info;
    // A failed read returns false with every field unchanged.
    if (!ActorRead(file, info))
        return false;
    m_position = _Vector2<float>(info.x, info.y);
    m_frameCount = info.frameCount;
    m_frame = info.frame;
    m_frameWidth = info.frameWidth;
    m_textureHash = info.textureHash;
    m_frameTimer = info.frameTimer;
    m_priority = info.priority;
    m_sectorColour = info.sectorColour;
    m_constFX = info.constFX;
    m_frameTime = info.frameTime;
    m_flip = _Vector2<float>(info.flipX, info.flipY);
    // The texture returns by its hash, the sprite is looked up only when no texture is found, and
    // the emitter is recreated by the next Update.
    m_texture = LevelGeneration::GetObjectTexture(m_textureHash);
    if (!m_texture)
        if (SpriteFile* sprite = LevelGeneration::GetObjectSpriteFile(m_textureHash))
            ShareSprite(sprite);
    return true;
}

_Vector2<float> LevelObj::GetDrawnSize() const
{
    if (m_texture)
        return _Vector2<float>(static_cast<float>(m_frameWidth), static_cast<float>(m_texture->GetHeight()));
    return _Vector2<float>(m_sprite.GetWidth(), m_sprite.GetHeight());
}
