/*
 * A breakable light (actor type 9) built from two parts: part 0 is the fixture and part 1 the
 * glow, offset by m_tex2Offset. Init copies each part's texture, or a shared sprite, from the
 * template's definition. Update handles flicker, on-screen and off-left tests, an eight-step
 * sector colour cycle, frame animation and the alarm-touch count. Draw uses the flicker brightness
 * as the glow's alpha and skips the glow while unlit. SaveState and LoadState move a fixed
 * 108-byte record, and LoadState looks the textures up again from their saved hashes.
 */
#include "Game/Actors/ObjLight.h"

#include <cstddef>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorRecord.h"
#include "Game/Actors/Breakable.h"
#include "Game/App/Batch.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelGeneration.h"
#include "Game/Missions/MissionManager.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/PlayerCharacter/Projectile.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Sprites/TouchedEffect.h"
#include "Source/File/StringHash.h"

const u32 ObjLight::ALARM_HASH = StringHash("LIGHT_HALLWAY_ALARM");

namespace
{
    // The field order and the explicit pads set the byte layout that the static_asserts below
    // check. Any new field must keep the size equal to RECORD_SIZE.
    struct OBJLIGHT_SAVE_INFO
    {
        u8 idleFrameCount[2];
        u8 destroyFrameCount[2];
        u8 frame[2];
        u8 pad0[2];
        s32 width[2];
        u32 textureHash[2];
        float frameTimer[2];
        u8 life;
        u8 drawLayer;
        u8 startLife;
        u8 sector;
        u8 frameTime;
        u8 pad1[3];
        u32 hitFX;
        u32 deathFX;
        u32 constFX;
        float x, y;
        float tex2OffsetX, tex2OffsetY;
        float bottomLeftX, bottomLeftY;
        float topRightX, topRightY;
        float colourCycleTimer;
        u8 colourCycleStep;
        u8 pad2[3];
        u32 nameHash;
        u8 touched;
        u8 pad3[3];
        float flickerTimer;
        u8 brightness;
        u8 flickering;
        u8 lit;
        u8 pad4;
    };
    static_assert(sizeof(OBJLIGHT_SAVE_INFO) == ObjLight::RECORD_SIZE, "the light's record is 108 bytes");
    static_assert(offsetof(OBJLIGHT_SAVE_INFO, hitFX) == 40 && offsetof(OBJLIGHT_SAVE_INFO, nameHash) == 92 &&
                      offsetof(OBJLIGHT_SAVE_INFO, brightness) == 104,
                  "the light's record keeps its layout");

    // From 1/30 s to about 0.23 s; the factor is the float 0.2 widened.
    float ObjLightFlickerDelay()
    {
        // genrand_real1 gives a value from 0 to 1, so the delay is 0.2 × r + 1/30. For example, r
        // = 0.5 gives about 0.133 s.
        return static_cast<float>(MathHelper::mt.genrand_real1() * static_cast<double>(0.2f) +
                                  static_cast<double>(0.033333335f));
    }

    bool ObjLightNoScientists()
    {
        return PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_NO_SCIENTISTS);
    }

    bool ObjLightAlarmObjective()
    {
        const MissionManager* missions = MissionManager::GetInstance();
        return missions->IsObjectiveType(38) || missions->IsObjectiveType(39);
    }

    // The level's x offset added to a level x gives the screen x that Update, CollidingWithPlayer
    // and Draw's culling test against. With no level the offset is 0.
    float ObjLightScroll() { return game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f; }
}

ObjLight::ObjLight()
    : Actor(9), m_tex2Offset(0.0f, 0.0f), m_life(0), m_startLife(0), m_drawLayer(0), m_sector(0), m_frameTime(0),
      m_hitFX(0), m_deathFX(0), m_constFX(0), m_nameHash(0), m_colourCycleTimer(0.0f), m_colourCycleStep(0),
      m_bottomLeftCol(0.0f, 0.0f), m_topRightCol(0.0f, 0.0f), m_touched(false), m_constEmitter(nullptr),
      m_flickerTimer(0.0f), m_brightness(0), m_flickering(false), m_lit(false)
{
}

ObjLight::~ObjLight()
{
    // Destroy runs again here, so each of its steps has to stand being repeated.
    Destroy();
}

float ObjLight::FrameSeconds() const
{
    // m_frameTime counts sixtieths of a second. The default of 4 gives about 0.067 s per frame.
    return static_cast<float>(m_frameTime) / 60.0f;
}

void ObjLight::SharePartSprite(int i, SpriteFile* sprite)
{
    m_parts[i].sprite.Init(sprite);
    m_parts[i].sprite.SetDrawPriority(m_drawLayer + 5 + i);
    m_parts[i].sprite.PlayFirstAnim();
}

void ObjLight::Init(ActorTemplate* tmpl)
{
    m_frameTime = 4;
    m_sector = 0;
    m_nameHash = 0;
    m_flickerTimer = ObjLightFlickerDelay();
    m_brightness = 255;
    m_flickering = false;
    m_lit = true;
    const ObjLightTemplate* t = static_cast<const ObjLightTemplate*>(tmpl);
    if (t && t->definition)
    {
        const lightInfo& def = *t->definition;
        m_frameTime = def.tex1.frameTime;
        m_life = m_startLife = def.tex1.life;
        m_tex2Offset = def.tex2Offset;
        m_bottomLeftCol = def.tex1.bottomLeftCol;
        m_topRightCol = def.tex1.topRightCol;
        m_drawLayer = static_cast<u8>(t->layer);
        // A negative sector index is clamped to 0 so that it fits the u8.
        m_sector = t->sectorIndex < 0 ? 0 : static_cast<u8>(t->sectorIndex);
        m_hitFX = def.tex1.hitFX;
        m_deathFX = def.tex1.deathFX;
        m_constFX = def.tex1.constFX;
        m_nameHash = t->definitionHash;
        if (ObjLightNoScientists())
        {
            // Two draws are taken, and only the second decides whether the light flickers.
            MathHelper::RandomProbability();
            m_flickering = MathHelper::RandomProbability() <= 20;
        }
        const objectInfo* sources[2] = {&def.tex1, &def.tex2};
        for (int i = 0; i < 2; ++i)
        {
            LIGHT_PRIVATE_INFO& part = m_parts[i];
            const objectInfo& from = *sources[i];
            part.textureHash = from.textureInfo.textureHash;
            part.texture = from.textureInfo.texture;
            part.idleFrameCount = from.idleFrameCount;
            part.destroyFrameCount = from.destroyFrameCount;
            part.width = from.width;
            part.frame = 0;
            // Each part starts a full frame period ahead, so its first frame step comes after one
            // frame time and not on the first update.
            part.frameTimer = FrameSeconds();
            // The shared sprite is a fallback, used only when the definition gives no texture for
            // that part.
            if (!part.texture && from.textureInfo.spriteFile)
                SharePartSprite(i, from.textureInfo.spriteFile);
        }
    }
    // Without the scientists the alarm only shows when an alarm objective wants touching.
    if (m_nameHash == ALARM_HASH && ObjLightNoScientists() && !ObjLightAlarmObjective())
        m_lit = false;
    PSPParticleManager::GetInstance()->LetGo(m_constEmitter);
    m_colourCycleTimer = 0.0f;
    m_colourCycleStep = 0;
}

void ObjLight::Destroy()
{
    for (LIGHT_PRIVATE_INFO& part : m_parts)
    {
        part.texture = nullptr;
        part.sprite.Destroy();
    }
    StopBreakableConstantEffect(m_constEmitter);
}

void ObjLight::Update(Game& game)
{
    const float w = game_work.screenSize.x;
    const float dt = game_work.frameTime;
    const float sx = m_position.x + ObjLightScroll();
    m_onScreen = false;

    if (m_flickering)
    {
        m_flickerTimer -= dt;
        if (m_flickerTimer <= 0.0f)
        {
            // The glow alternates between full brightness and a dim value from 127 to 152, since
            // genrand_int31() % 26 ranges from 0 to 25.
            m_brightness =
                m_brightness == 255 ? static_cast<u8>(127 + MathHelper::mt.genrand_int31() % 26) : static_cast<u8>(255);
            m_flickerTimer = ObjLightFlickerDelay();
        }
    }

    // With a 480-wide screen, reach is 240 + 64 = 304. A part counts as on screen while its screen
    // x lies in [-304, 304].
    const float reach = static_cast<float>(static_cast<int>(w / 2.0f) + 64);
    bool gone[2] = {false, false};
    for (int i = 0; i < 2; ++i)
    {
        if (m_parts[i].sprite.IsLoaded())
            m_parts[i].sprite.Update(0.0f);
        const float px = i == 0 ? sx : sx + m_tex2Offset.x;
        if (-reach <= px && px <= reach)
            m_onScreen = true;
        // A part is gone once it lies more than half a screen plus 64 past the left edge. While
        // rewinding, nothing counts as gone, so the light survives being scrolled back.
        gone[i] = px < -(w / 2.0f + 64.0f) && !game_work.rewinding;
    }

    const float modifier = game_work.pLevel ? game_work.pLevel->VelocityModifier() : 1.0f;
    m_colourCycleTimer += dt * modifier;
    // The timer is reset to 0 rather than reduced, so any time past the step length is dropped.
    // The step wraps from 7 back to 0.
    if (m_colourCycleTimer >= COLOUR_STEP_SECONDS)
    {
        m_colourCycleTimer = 0.0f;
        m_colourCycleStep = static_cast<u8>((m_colourCycleStep + 1) % 8);
    }

    // The light is removed only when both parts are past the left edge.
    if (gone[0] && gone[1])
        m_killed = true;

    KeepBreakableConstantEffect(m_constEmitter, m_constFX, m_life, m_position);

    for (LIGHT_PRIVATE_INFO& part : m_parts)
    {
        if (part.frameTimer > 0.0f)
            part.frameTimer -= dt;
        if (part.frameTimer > 0.0f)
            continue;
        // At full life the idle frames loop. With idleFrameCount 4, frame 3 gives next = 4, which
        // wraps to 0. While damaged but not broken the frame holds still, although the timer still
        // restarts.
        if (m_life == m_startLife)
        {
            const int next = part.frame + 1;
            part.frame = static_cast<u8>(next <= part.idleFrameCount - 1 ? next : next - part.idleFrameCount);
        }
        else if (m_life == 0)
            part.frame = NextBrokenFrame(part.frame, part.idleFrameCount, part.destroyFrameCount);
        part.frameTimer = FrameSeconds();
    }

    Player* player = game_work.pPlayer;
    // Each light counts toward alarmsTouched at most once, because m_touched stays set. A boosted
    // player does not count.
    if (!m_touched && ObjLightAlarmObjective() && player && !player->IsBoosted() && CollidingWithPlayer(game))
    {
        ++game_work.alarmsTouched;
        m_touched = true;
        // The touched effect is placed at (16, -8) from the light. The sound plays only when the
        // effect was created.
        if (TouchedEffect* effect = static_cast<TouchedEffect*>(ActorManager::Instance()->Create(22)))
        {
            effect->Init(nullptr);
            effect->SetColour(Colour(255, 128, 128, 128));
            effect->SetTotalScale(2.0f);
            effect->SetPosition(m_position + _Vector2<float>(16.0f, -8.0f));
            if (game_work.pSound)
                game_work.pSound->PlayEffect(122);
        }
    }
}

bool ObjLight::CollidingWithPlayer(Game&)
{
    Player* player = game_work.pPlayer;
    // Only the alarm light can be touched, and never by a missing or dead player.
    if (m_nameHash != ALARM_HASH || !player || player->IsDead())
        return false;
    GameRect playerRect;
    player->SetupPlayerRectangle(&playerRect, this, false);
    // The test box is a 32-unit square centred on the light's screen position, with y running from
    // position.y - 16 to position.y + 16. m_rect keeps it after the call.
    const long left = static_cast<long>(m_position.x + ObjLightScroll() - 16.0f);
    const long bottom = static_cast<long>(m_position.y + 16.0f);
    m_rect.Set(bottom - 32, left, bottom, left + 32);
    return m_rect.Intersect(playerRect);
}

bool ObjLight::IsColliding(Game&, GameRect* rect)
{
    // Lights without a part-0 texture, such as sprite-only lights, are never hit. A broken light
    // (life 0) is never hit again.
    if (!rect || !m_parts[0].texture || m_life == 0)
        return false;
    SetBreakableRect(m_rect, m_position, m_bottomLeftCol, m_topRightCol);
    return m_rect.Intersect(*rect);
}

void ObjLight::CollisionResponse(Game&, Actor* other)
{
    // When TakeBreakableHit returns true, both parts move one broken frame at once and restart
    // their frame timers, rather than waiting for the next Update step.
    if (!TakeBreakableHit(m_life, other, m_constEmitter, m_hitFX, m_deathFX, m_position))
        return;
    for (LIGHT_PRIVATE_INFO& part : m_parts)
    {
        part.frame = NextBrokenFrame(part.frame, part.idleFrameCount, part.destroyFrameCount);
        part.frameTimer = FrameSeconds();
    }
}

void ObjLight::Draw(Game&)
{
    if (!m_onScreen)
        return;
    const _Vector2<float> offsets =
        game_work.pLevel ? game_work.pLevel->GetAllOffsets() : _Vector2<float>(0.0f, 0.0f);
    for (int i = 0; i < 2; ++i)
    {
        // An unlit light draws only its fixture.
        if (i == 1 && !m_lit)
            break;
        LIGHT_PRIVATE_INFO& part = m_parts[i];
        const _Vector2<float> p = m_position + (i == 1 ? m_tex2Offset : _Vector2<float>(0.0f, 0.0f)) + offsets;
        Colour colour = Colour::White;
        if (i == 1)
        {
            // t falls from 1 to 0 across each colour step, so the sector lerp colour moves
            // steadily between steps.
            const float progress = m_colourCycleTimer / COLOUR_STEP_SECONDS;
            const float t = progress < 1.0f ? 1.0f - progress : 0.0f;
            colour = LevelGeneration::GetSectorLerpColour(m_sector, m_colourCycleStep, t);
            colour.a = m_brightness;
        }
        if (part.texture)
        {
            // The texture is a horizontal strip of frames, each width pixels wide. With width 32
            // on a 128-wide texture, du is 0.25. Frame 4 then gives u0 = 1, which lies outside the
            // strip and is skipped.
            const float du = static_cast<float>(part.width) / static_cast<float>(part.texture->GetWidth());
            const float u0 = static_cast<float>(part.frame) * du;
            if (u0 >= 1.0f || !game_work.pBatch)
                continue;
            // The draw layer m_drawLayer + 5 + i matches the priority SharePartSprite gives the
            // sprite path, so both paths sort the same way.
            game_work.pBatch->Add(m_drawLayer + 5 + i, part.texture, p, colour, static_cast<float>(part.width),
                                  static_cast<float>(part.texture->GetHeight()), u0, u0 + du, 0.0f, 1.0f, 0.0f,
                                  nullptr, false, 0);
        }
        else if (part.sprite.IsLoaded())
            part.sprite.Draw(p, 0.0f, colour, _Vector2<float>(1.0f, 1.0f), false);
    }
}

bool ObjLight::SaveState(Ombrel::File* file)
{
    // Zero-initialising the record makes the pad bytes written to the file zero as well.
    OBJLIGHT_SAVE_INFO info = {};
    for (int i = 0; i < 2; ++i)
    {
        info.idleFrameCount[i] = m_parts[i].idleFrameCount;
        info.destroyFrameCount[i] = m_parts[i].destroyFrameCount;
        info.frame[i] = m_parts[i].frame;
        info.width[i] = m_parts[i].width;
        info.textureHash[i] = m_parts[i].textureHash;
        info.frameTimer[i] = m_parts[i].frameTimer;
    }
    info.life = m_life;
    info.drawLayer = m_drawLayer;
    info.startLife = m_startLife;
    info.sector = m_sector;
    info.frameTime = m_frameTime;
    info.hitFX = m_hitFX;
    info.deathFX = m_deathFX;
    info.constFX = m_constFX;
    info.x = m_position.x;
    info.y = m_position.y;
    info.tex2OffsetX = m_tex2Offset.x;
    info.tex2OffsetY = m_tex2Offset.y;
    info.bottomLeftX = m_bottomLeftCol.x;
    info.bottomLeftY = m_bottomLeftCol.y;
    info.topRightX = m_topRightCol.x;
    info.topRightY = m_topRightCol.y;
    info.colourCycleTimer = m_colourCycleTimer;
    info.colourCycleStep = m_colourCycleStep;
    info.nameHash = m_nameHash;
    info.touched = m_touched;
    info.flickerTimer = m_flickerTimer;
    info.brightness = m_brightness;
    info.flickering = m_flickering;
    info.lit = m_lit;
    return ActorWrite(file, info);
}

bool ObjLight::LoadState(Ombrel::File* file)
{
    OBJLIGHT_SAVE_INFO info;
    // On a short read the light stays unchanged, because every field is assigned only after
    // ActorRead succeeds.
    if (!ActorRead(file, info))
        return false;
    m_life = info.life;
    m_drawLayer = info.drawLayer;
    m_startLife = info.startLife;
    m_sector = info.sector;
    m_frameTime = info.frameTime;
    m_hitFX = info.hitFX;
    m_deathFX = info.deathFX;
    m_constFX = info.constFX;
    m_position = _Vector2<float>(info.x, info.y);
    m_tex2Offset = _Vector2<float>(info.tex2OffsetX, info.tex2OffsetY);
    m_bottomLeftCol = _Vector2<float>(info.bottomLeftX, info.bottomLeftY);
    m_topRightCol = _Vector2<float>(info.topRightX, info.topRightY);
    m_colourCycleTimer = info.colourCycleTimer;
    m_colourCycleStep = info.colourCycleStep;
    m_nameHash = info.nameHash;
    m_touched = info.touched != 0;
    m_flickerTimer = info.flickerTimer;
    m_brightness = info.brightness;
    m_flickering = info.flickering != 0;
    m_lit = info.lit != 0;
    for (int i = 0; i < 2; ++i)
    {
        LIGHT_PRIVATE_INFO& part = m_parts[i];
        part.idleFrameCount = info.idleFrameCount[i];
        part.destroyFrameCount = info.destroyFrameCount[i];
        part.frame = info.frame[i];
        part.width = info.width[i];
        part.textureHash = info.textureHash[i];
        part.frameTimer = info.frameTimer[i];
        // Texture pointers are not saved. Each part gets its texture back by its hash and, failing
        // that, gets a sprite file by the same hash.
        part.texture = LevelGeneration::GetObjectTexture(part.textureHash);
        if (!part.texture)
            if (SpriteFile* sprite = LevelGeneration::GetObjectSpriteFile(part.textureHash))
                SharePartSprite(i, sprite);
    }
    return true;
}

_Vector2<float> ObjLight::GetPartCentre(int part) const
{
    return part == 0 ? m_position : m_position + m_tex2Offset;
}

_Vector2<float> ObjLight::GetDrawnSize(int part) const
{
    // Any part number other than 0 selects the glow part.
    const LIGHT_PRIVATE_INFO& p = m_parts[part == 0 ? 0 : 1];
    if (p.texture)
        return _Vector2<float>(static_cast<float>(p.width), static_cast<float>(p.texture->GetHeight()));
    return _Vector2<float>(p.sprite.GetWidth(), p.sprite.GetHeight());
}
