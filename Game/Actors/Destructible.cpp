/*
 * A breakable scenery actor (type 7) set up from a level object template. It is drawn either as a
 * horizontal strip of frames from one texture or, when there is no texture, through a shared
 * sprite file. At full life it loops its idle frames, while damaged it holds its frame, and once
 * life reaches 0 it plays the break frames once. The helpers in Breakable.h build its hit box,
 * apply hits and keep its constant effect running. Its state goes through a 64-byte record, and on
 * load the texture or sprite is found again by object ID.
 */
#include "Game/Actors/Destructible.h"

#include "Game/Actors/ActorRecord.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/Actors/Breakable.h"
#include "Game/App/Batch.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelGeneration.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/PlayerCharacter/Projectile.h"
#include "Game/Sprites/PSPParticleManager.h"

namespace
{
    struct DESTRUCTIBLE_SAVE_INFO
    {
        u8 idleFrames;
        u8 destroyFrames;
        u8 life;
        u8 maxLife;
        u8 frame;
        u8 layer;
        u8 sector;
        u8 frameTicks;
        s32 frameWidth;
        u32 objectID;
        u32 hitFX;
        u32 deathFX;
        u32 constFX;
        float frameTimer;
        float x;
        float y;
        float collisionMinX;
        float collisionMinY;
        float collisionMaxX;
        float collisionMaxY;
        float flipX;
        float flipY;
    };
    // Eight bytes, one s32, four u32 and nine floats make 64 bytes with no padding. SaveState's
    // brace list follows this field order.
    static_assert(sizeof(DESTRUCTIBLE_SAVE_INFO) == Destructible::RECORD_SIZE, "the destructible's record is 64 bytes");

    // The float 1/60 is 0.016666668.
    float DestructibleFrameSeconds(u8 ticks)
    {
        // Example: the default 4 ticks give about 0.0667 seconds per frame.
        return static_cast<float>(ticks) / 60.0f;
    }
}

Destructible::Destructible()
    : Actor(7), m_idleFrames(0), m_destroyFrames(0), m_life(0), m_maxLife(0), m_frame(0), m_layer(0), m_sector(0),
      m_frameTicks(4), m_frameWidth(0), m_objectID(0), m_frameTimer(0.0f), m_collisionMin(0.0f, 0.0f),
      m_collisionMax(0.0f, 0.0f), m_hitFX(0), m_deathFX(0), m_constFX(0), m_constEmitter(nullptr), m_flip(1.0f, 1.0f)
{
}

Destructible::~Destructible()
{
    Destroy();
}

void Destructible::ShareSprite(SpriteFile* sprite)
{
    m_sprite.Init(sprite);
    // The sprite draws at the same priority, layer + 5, that Draw gives the texture path.
    m_sprite.SetDrawPriority(m_layer + 5);
    m_sprite.PlayFirstAnim();
}

void Destructible::Init(ActorTemplate* tmpl)
{
    // These three are reset even without a template; the other fields then keep what an earlier
    // use left.
    m_frameTicks = 4;
    m_sector = 0;
    m_flip = _Vector2<float>(1.0f, 1.0f);
    const objectInfo* def = tmpl ? static_cast<const objectInfo*>(tmpl->pointer) : nullptr;
    if (tmpl && def)
    {
        m_objectID = def->textureInfo.textureHash;
        m_idleFrames = def->idleFrameCount;
        m_destroyFrames = def->destroyFrameCount;
        m_frameWidth = def->width;
        m_collisionMin = def->bottomLeftCol;
        m_collisionMax = def->topRightCol;
        m_hitFX = def->hitFX;
        m_deathFX = def->deathFX;
        m_constFX = def->constFX;
        m_frameTicks = def->frameTime;
        m_life = def->life;
        m_maxLife = def->life;
        m_layer = static_cast<u8>(tmpl->value);
        // value is the draw layer and value2 the sector used for the tint; a negative sector
        // becomes 0.
        m_sector = tmpl->value2 < 0 ? 0 : static_cast<u8>(tmpl->value2);
        m_flip.x = def->xFlip ? -1.0f : 1.0f;
        m_flip.y = def->yFlip ? -1.0f : 1.0f;
        // A texture is used when the definition has one, and the sprite file only otherwise.
        m_texture = def->textureInfo.texture;
        if (!m_texture && def->textureInfo.spriteFile)
            ShareSprite(def->textureInfo.spriteFile);
    }
    m_frame = 0;
    // The first frame is held for a full interval.
    m_frameTimer = DestructibleFrameSeconds(m_frameTicks);
    PSPParticleManager::GetInstance()->LetGo(m_constEmitter);
}

void Destructible::Destroy()
{
    m_texture = nullptr;
    m_sprite.Destroy();
    StopBreakableConstantEffect(m_constEmitter);
}

void Destructible::Update(Game&)
{
    const float w = game_work.screenSize.x;
    const float sx = m_position.x + (game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f);
    if (m_sprite.IsLoaded())
        m_sprite.Update(0.0f);

    // Example: on a 480-wide screen the object is on screen between -304 and 304. It is removed
    // once it is left of -304, unless the game is rewinding.
    const float edge = static_cast<float>(static_cast<int>(w / 2.0f) + 64);
    m_onScreen = -edge <= sx && sx <= edge;
    if (!m_onScreen && sx < -(w / 2.0f + 64.0f) && !game_work.rewinding)
        m_killed = true;

    // This runs on every Update: it starts the constant effect while life remains, stops it at 0
    // and moves it to the object.
    KeepBreakableConstantEffect(m_constEmitter, m_constFX, m_life, m_position);

    if (m_frameTimer > 0.0f)
        m_frameTimer -= game_work.frameTime;
    // An object with no max life never steps its frames.
    if (m_frameTimer <= 0.0f && m_maxLife != 0)
    {
        // Full life loops the idle frames: with 4 idle frames, 0, 1, 2, 3, 0. A damaged but
        // unbroken object holds its frame.
        if (m_life == m_maxLife)
            m_frame = m_frame + 1 <= m_idleFrames - 1 ? static_cast<u8>(m_frame + 1)
                                                      : static_cast<u8>(m_frame + 1 - m_idleFrames);
        else if (m_life == 0)
            m_frame = NextBrokenFrame(m_frame, m_idleFrames, m_destroyFrames);
        // The timer restarts at a full interval and drops any overshoot.
        m_frameTimer = DestructibleFrameSeconds(m_frameTicks);
    }
}

bool Destructible::IsColliding(Game&, GameRect* rect)
{
    // Sprite-drawn objects (no texture) and broken ones are never hit.
    if (!rect || !m_texture || m_life == 0)
        return false;
    // The box is rebuilt from the current position before each test, so it follows the scroll.
    SetBreakableRect(m_rect, m_position, m_collisionMin, m_collisionMax);
    return m_rect.Intersect(*rect);
}

void Destructible::CollisionResponse(Game&, Actor* other)
{
    if (!TakeBreakableHit(m_life, other, m_constEmitter, m_hitFX, m_deathFX, m_position))
        return;
    // Example with 4 idle and 3 break frames: a break on idle frame 2 jumps to frame 4. Later
    // Updates step to 5 and 6 and then hold 6.
    m_frame = NextBrokenFrame(m_frame, m_idleFrames, m_destroyFrames);
    // The timer restarts so the first break frame shows for a full interval.
    m_frameTimer = DestructibleFrameSeconds(m_frameTicks);
}

void Destructible::Draw(Game&)
{
    if (!m_onScreen)
        return;
    const _Vector2<float> p =
        m_position + (game_work.pLevel ? game_work.pLevel->GetAllOffsets() : _Vector2<float>(0.0f, 0.0f));
    // Both drawing paths are tinted with the sector's colour.
    const Colour colour = LevelGeneration::GetSectorColour(m_sector);
    if (m_texture)
    {
        // c is one frame's share of the strip. A 64-wide frame in a 512-wide texture gives 0.125,
        // so frame 3 samples u 0.375 to 0.5; a frame at or past u 1 is not drawn.
        const float c = static_cast<float>(m_frameWidth) / static_cast<float>(m_texture->GetWidth());
        const float u0 = static_cast<float>(m_frame) * c;
        if (u0 >= 1.0f || !game_work.pBatch)
            return;
        // The flips enter as the signs of the drawn width and height.
        game_work.pBatch->Add(m_layer + 5, m_texture, p, colour, static_cast<float>(m_frameWidth) * m_flip.x,
                              static_cast<float>(m_texture->GetHeight()) * m_flip.y, u0, u0 + c, 0.0f, 1.0f, 0.0f,
                              nullptr, false, 0);
    }
    else if (m_sprite.IsLoaded())
        m_sprite.Draw(p, 0.0f, colour, m_flip, false);
}

bool Destructible::SaveState(Ombrel::File* file)
{
    // The brace list must keep DESTRUCTIBLE_SAVE_INFO's field order.
    DESTRUCTIBLE_SAVE_INFO info = {m_idleFrames,     m_destroyFrames,  m_life,           m_maxLife,
                                   m_frame,          m_layer,          m_sector,         m_frameTicks,
                                   m_frameWidth,     m_objectID,       m_hitFX,          m_deathFX,
                                   m_constFX,        m_frameTimer,     m_position.x,     m_position.y,
                                   m_collisionMin.x, m_collisionMin.y, m_collisionMax.x, m_collisionMax.y,
                                   m_flip.x,         m_flip.y};
    return ActorWrite(file, info);
}

bool Destructible::LoadState(Ombrel::File* file)
{
    DESTRUCTIBLE_SAVE_INFO info;
    if (!ActorRead(file, info))
        return false;
    m_idleFrames = info.idleFrames;
    m_destroyFrames = info.destroyFrames;
    m_life = info.life;
    m_maxLife = info.maxLife;
    m_frame = info.frame;
    m_layer = info.layer;
    m_sector = info.sector;
    m_frameTicks = info.frameTicks;
    m_frameWidth = info.frameWidth;
    m_objectID = info.objectID;
    m_hitFX = info.hitFX;
    m_deathFX = info.deathFX;
    m_constFX = info.constFX;
    m_frameTimer = info.frameTimer;
    m_position = _Vector2<float>(info.x, info.y);
    m_collisionMin = _Vector2<float>(info.collisionMinX, info.collisionMinY);
    m_collisionMax = _Vector2<float>(info.collisionMaxX, info.collisionMaxY);
    m_flip = _Vector2<float>(info.flipX, info.flipY);
    // Textures and sprites are not in the record. The saved object ID finds them again, and the
    // sprite is used only when no texture is found.
    m_texture = LevelGeneration::GetObjectTexture(m_objectID);
    if (!m_texture)
        if (SpriteFile* sprite = LevelGeneration::GetObjectSpriteFile(m_objectID))
            ShareSprite(sprite);
    return true;
}

_Vector2<float> Destructible::GetDrawnSize() const
{
    // The width is one frame of the strip, not the whole texture, and the flips are not applied.
    if (m_texture)
        return _Vector2<float>(static_cast<float>(m_frameWidth), static_cast<float>(m_texture->GetHeight()));
    return _Vector2<float>(m_sprite.GetWidth(), m_sprite.GetHeight());
}
