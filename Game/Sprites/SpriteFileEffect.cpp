/*
 * Runs one cached sprite animation as a short-lived actor. Init copies a template's motion,
 * colours, scale ramp and end rule, and shares a sprite file from the static cache into the
 * actor's own SpriteFile, which keeps its own playback position. Each Update steps the animation,
 * moves the actor and a separate tracking point, and checks the screen bounds and the end rule.
 * Draw tints the sprite by how far its life or distance has run.
 */
#include "Game/Sprites/SpriteFileEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Game/Actors/ActorRecord.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Source/File/StringHash.h"

std::map<u32, SpriteFile*> SpriteFileEffect::m_spriteFiles;

SpriteFileEffect::SpriteFileEffect()
    : Actor(15), m_velocity(0.0f, 0.0f), m_startPos(0.0f, 0.0f), m_trackPos(0.0f, 0.0f), m_scale(1.0f, 1.0f),
      m_startScale(1.0f, 1.0f), m_endScale(1.0f, 1.0f), m_scaleElapsed(0.0f), m_scaleTime(0.0f),
      m_animTimeStep(0.0f), m_lifeLeft(0.0f), m_lifeStart(0.0f), m_lifeTime(0.0f), m_maxDistance(0.0f),
      m_filenameHash(0), m_endColour(255, 255, 255, 0), m_startColour(Colour::White), m_midColour(Colour::White),
      m_screenRelative(false), m_threeColours(false)
{
    m_spriteName[0] = '\0';
}

SpriteFileEffect::~SpriteFileEffect()
{
    Destroy();
}

SpriteFile* SpriteFileEffect::GetSpriteFile(const char* name)
{
    // A null name is treated as the empty name and cached like any other, and a file that fails to
    // load stays cached too.
    const u32 hash = StringHash(name ? name : "");
    std::map<u32, SpriteFile*>::iterator it = m_spriteFiles.find(hash);
    if (it != m_spriteFiles.end())
        return it->second;
    // The cache owns this sprite until UnloadContent. Its layer 0 does not reach effects, because
    // Init sets each effect's own priority.
    SpriteFile* sprite = new SpriteFile();
    sprite->Init(name, 0);
    m_spriteFiles[hash] = sprite;
    return sprite;
}

void SpriteFileEffect::UnloadContent()
{
    // Each cached sprite is destroyed and freed. Effects that already shared its lists through
    // Init(SpriteFile*) hold their own references, and the next GetSpriteFile parses the file
    // again.
    for (std::map<u32, SpriteFile*>::value_type& entry : m_spriteFiles)
    {
        entry.second->Destroy();
        delete entry.second;
    }
    m_spriteFiles.clear();
}

void SpriteFileEffect::Init(ActorTemplate* tmpl)
{
    static const SpriteFileEffectTemplate s_defaults;
    // A null template falls back to a default-constructed one, so every field below still gets a
    // value.
    const SpriteFileEffectTemplate& t = tmpl ? *static_cast<SpriteFileEffectTemplate*>(tmpl) : s_defaults;
    m_velocity = t.velocity;
    // strncpy leaves no terminator when the name fills 255 bytes, hence the explicit end byte.
    std::strncpy(m_spriteName, t.spriteFile ? t.spriteFile : "", NAME_SIZE - 1);
    m_spriteName[NAME_SIZE - 1] = '\0';
    m_filenameHash = StringHash(m_spriteName);
    // The sprite must share the cached data before PlayAnim can find an animation. SetDrawPriority
    // comes after because Init(SpriteFile*) also takes the cached sprite's layer.
    m_sprite.Init(GetSpriteFile(m_spriteName));
    m_sprite.SetDrawPriority(t.drawPriority);
    if (t.animName)
        m_sprite.PlayAnim(Ombrel::AsciiString(t.animName), 0);
    else
        m_sprite.PlayFirstAnim();
    m_animTimeStep = t.animTimeStep;
    m_lifeTime = t.lifeTime;
    m_startColour = t.startColour;
    m_midColour = t.midColour;
    m_endColour = t.endColour;
    m_screenRelative = t.screenRelative;
    m_maxDistance = t.maxDistance;
    m_threeColours = t.threeColours;
    // A lifetime of 0 or less turns the life rule off in Update.
    m_lifeLeft = m_lifeStart = m_lifeTime;
    // The spawner must set the position first. Start and track points both begin there, so
    // Distance starts at 0.
    m_startPos = m_trackPos = m_position;
    m_scale = t.scale;
    m_startScale = t.startScale;
    m_endScale = t.endScale;
    m_scaleTime = t.scaleTime;
    m_scaleElapsed = 0.0f;
}

void SpriteFileEffect::Destroy()
{
    m_sprite.Destroy();
}

float SpriteFileEffect::Distance() const
{
    const _Vector2<float> d = m_trackPos - m_startPos;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

void SpriteFileEffect::Update(Game&)
{
    const float dt = game_work.frameTime;
    Level* level = game_work.pLevel;
    // An m_animTimeStep of 0 makes the sprite follow the game's frame time; any other value steps
    // it by that fixed time.
    m_sprite.Update(m_animTimeStep);
    m_position += m_velocity * dt;
    m_trackPos += m_velocity * dt;

    float x = m_position.x;
    if (!m_screenRelative && level)
        x += level->GetOffset().x;
    // b is half of the screen width plus the sprite width, truncated. With a screen of 480 and a
    // sprite of 64, b is 272, so the effect is on screen for x in [-272, 272] and dies once it is
    // fully past the left edge.
    const float b = static_cast<float>(static_cast<int>((game_work.screenSize.x + m_sprite.GetWidth()) / 2.0f));
    m_onScreen = -b <= x && x <= b;
    if (x < -b)
        Kill();

    // Only one end rule applies, in this order: lifetime if positive, else distance if positive,
    // else the animation stopping.
    if (m_lifeTime > 0.0f)
    {
        m_lifeLeft -= dt;
        if (m_lifeLeft <= 0.0f)
            Kill();
    }
    else if (m_maxDistance > 0.0f)
    {
        if (!m_screenRelative)
        {
            const float speedModifiers = level ? level->LevelSpeedModifiers() : 0.0f;
            const float velocityModifier = level ? level->VelocityModifier() : 1.0f;
            // The level scrolls the spot away: at least 125 units a second count.
            const float c = std::max(Settings::CURRENT_LEVEL_VELOCITY - 125.0f + speedModifiers, 125.0f);
            // Example: with a level velocity of 300 and no modifiers, c is 175. A velocity of 200
            // would give 75, which is lifted to 125.
            m_trackPos.x += c * velocityModifier * dt;
        }
        if (Distance() >= m_maxDistance)
            Kill();
    }
    else if (!m_sprite.IsAnimating())
        Kill();

    // The ramp runs only with a positive scale time; otherwise the template's scale stays. f is
    // clamped, so a scale time of 0.5 and 0.25 elapsed give the halfway scale, and the end scale
    // holds afterwards.
    if (m_scaleTime > 0.0f)
    {
        m_scaleElapsed += dt;
        const float f = std::max(0.0f, std::min(1.0f, m_scaleElapsed / m_scaleTime));
        m_scale = m_startScale + (m_endScale - m_startScale) * f;
    }
}

Colour SpriteFileEffect::CurrentColour() const
{
    float p;
    // p is how far the effect has run: a lifetime of 2 with 0.5 left gives p = 0.75. A p based on
    // life is not clamped, but one based on distance is. Without either rule the sprite is drawn
    // white.
    if (m_lifeTime > 0.0f)
        p = 1.0f - m_lifeLeft / m_lifeTime;
    else if (m_maxDistance > 0.0f)
        p = std::max(0.0f, std::min(1.0f, Distance() / m_maxDistance));
    else
        return Colour::White;
    if (!m_threeColours)
        return Colour::Lerp(m_endColour, m_startColour, p);
    // With three colours the run splits in half. At p = 0.75, 2p - 1 = 0.5 blends halfway between
    // the mid and end colours.
    if (p < 0.5f)
        return Colour::Lerp(m_midColour, m_startColour, 2.0f * p);
    return Colour::Lerp(m_endColour, m_midColour, 2.0f * p - 1.0f);
}

void SpriteFileEffect::Draw(Game&)
{
    // m_onScreen comes from the last Update's bounds test.
    if (!m_onScreen)
        return;
    _Vector2<float> p = m_position;
    if (!m_screenRelative && game_work.pLevel)
        p += game_work.pLevel->GetAllOffsets();
    m_sprite.Draw(p, 0.0f, CurrentColour(), m_scale, false);
}

bool SpriteFileEffect::SaveState(Ombrel::File* file)
{
    // The field order is the save format and must match LoadState. The name goes first so that
    // loading can reshare the sprite file before reading the sprite's playback record.
    return ActorWrite(file, m_spriteName) && m_sprite.SaveState(file) && ActorWrite(file, m_position) &&
           ActorWrite(file, m_velocity) && ActorWrite(file, m_animTimeStep) && ActorWrite(file, m_lifeTime) &&
           ActorWrite(file, m_maxDistance) && ActorWrite(file, m_lifeLeft) && ActorWrite(file, m_endColour) &&
           ActorWrite(file, m_startColour) && ActorWrite(file, m_screenRelative) && ActorWrite(file, m_lifeStart) &&
           ActorWrite(file, m_startPos) && ActorWrite(file, m_trackPos) && ActorWrite(file, m_scale) &&
           ActorWrite(file, m_startScale) && ActorWrite(file, m_endScale) && ActorWrite(file, m_scaleTime) &&
           ActorWrite(file, m_scaleElapsed) && ActorWrite(file, m_midColour) && ActorWrite(file, m_threeColours);
}

bool SpriteFileEffect::LoadState(Ombrel::File* file)
{
    if (!ActorRead(file, m_spriteName))
        return false;
    // A save may hold 256 bytes without a terminator.
    m_spriteName[NAME_SIZE - 1] = '\0';
    m_filenameHash = StringHash(m_spriteName);
    // Sharing must happen before m_sprite.LoadState, which refuses animation indices that the
    // shared list lacks.
    m_sprite.Init(GetSpriteFile(m_spriteName));
    return m_sprite.LoadState(file) && ActorRead(file, m_position) && ActorRead(file, m_velocity) &&
           ActorRead(file, m_animTimeStep) && ActorRead(file, m_lifeTime) && ActorRead(file, m_maxDistance) &&
           ActorRead(file, m_lifeLeft) && ActorRead(file, m_endColour) && ActorRead(file, m_startColour) &&
           ActorRead(file, m_screenRelative) && ActorRead(file, m_lifeStart) && ActorRead(file, m_startPos) &&
           ActorRead(file, m_trackPos) && ActorRead(file, m_scale) && ActorRead(file, m_startScale) &&
           ActorRead(file, m_endScale) && ActorRead(file, m_scaleTime) && ActorRead(file, m_scaleElapsed) &&
           ActorRead(file, m_midColour) && ActorRead(file, m_threeColours);
}
