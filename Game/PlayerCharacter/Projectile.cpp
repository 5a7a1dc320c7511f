// The vorizuv shot: its set-up and random draws, flight, landing or bounce, damage tests,
// drawing and record.

#include "Game/PlayerCharacter/Projectile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MersenneTwister.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Missions/MissionManager.h"
#include "Game/PlayerCharacter/PlayerShared.h"
#include "Game/PlayerCharacter/Weapon.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Math/EngineMath.h"
#include "Source/Sound/SoundManager.h"

// Textures shared by every shot, loaded by LoadContent and cleared by UnloadContent.
Ombrel::Texture2DPtr Projectile::pRicochetGround;
Ombrel::Texture2DPtr Projectile::pFruit[4];
Ombrel::Texture2DPtr Projectile::pDecoration[4];
// The spread offset of the previous shot, shared by all shots, so that each new offset keeps away
// from the last.
float Projectile::lastSpreadDiff = 0.0f;

namespace
{
    // Indexed by m_fruitIndex 0..3; fruitSplatColours uses the same index for the splat's tint.
    const char* const fruitTex[4] = {
        "textures/Effects/Vorizuv/fruit/apple.tex", "textures/Effects/Vorizuv/fruit/banana.tex",
        "textures/Effects/Vorizuv/fruit/orange.tex", "textures/Effects/Vorizuv/fruit/strawberry.tex"};
    // Indexed by m_decorationIndex 0..3; the last entry is the candy cane.
    const char* const decorationsTex[4] = {
        "textures/Effects/Vorizuv/ChristmasTree/bauble1.tex", "textures/Effects/Vorizuv/ChristmasTree/bauble2.tex",
        "textures/Effects/Vorizuv/ChristmasTree/bauble3.tex", "textures/Effects/Vorizuv/ChristmasTree/candyCane.tex"};
    const Colour fruitSplatColours[4] = {Colour(197, 255, 121, 255), Colour(255, 239, 121, 255),
                                         Colour(255, 183, 106, 255), Colour(255, 147, 121, 255)};
    // The candy cane smashes like the second bauble.
    const char* const decorationsEmitterNames[4] = {"Bauble_Smash_1", "Bauble_Smash_2", "Bauble_Smash_3",
                                                    "Bauble_Smash_2"};

    // Multiplying by this turns degrees into radians.
    const float SHOT_DEGREES = 3.14159265f / 180.0f;

    // A uniform draw on [0, 1] from the shared Mersenne Twister.
    double ShotReal()
    {
        return mt.genrand_real1();
    }

    // An integer from 0 to k-1. When k is 0 or less it returns 0 without drawing, so the random
    // sequence does not advance.
    long ShotInt(long k)
    {
        return k > 0 ? mt.genrand_int31() % k : 0;
    }

    // Both helpers answer a zero vector when there is no level.
    _Vector2<float> ShotLevelOffset()
    {
        return game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f);
    }

    _Vector2<float> ShotShake()
    {
        return game_work.pLevel ? game_work.pLevel->ShakeOffset() : _Vector2<float>(0.0f, 0.0f);
    }

    // Both helpers give 0 for a null texture, so sizes and offsets built from them fall to 0.
    float ShotTextureWidth(const Ombrel::Texture2DPtr& texture)
    {
        return texture ? static_cast<float>(texture->GetWidth()) : 0.0f;
    }

    float ShotTextureHeight(const Ombrel::Texture2DPtr& texture)
    {
        return texture ? static_cast<float>(texture->GetHeight()) : 0.0f;
    }

    float ShotClamp01(float v)
    {
        return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    }

    // The record's fields at their offsets.
    template <class T>
    void ShotPut(u8* record, u32 offset, const T& value)
    {
        std::memcpy(record + offset, &value, sizeof value);
    }

    template <class T>
    void ShotGet(const u8* record, u32 offset, T& value)
    {
        std::memcpy(&value, record + offset, sizeof value);
    }
}

Projectile::Projectile()
    : Actor(2), m_colour(Colour::Black), m_endColour(Colour::Black), m_trailEmitter(nullptr), m_effectLife(0.0f),
      m_life(0.0f), m_damageTests(0.0f), m_effectFrame(0), m_effectFrames(0), m_effectCells(0),
      m_effectCellSize(0.0f), m_range(0.0f), m_age(0.0f), m_groundOffset(0.0f), m_weaponType(0), m_alive(false),
      m_killOnCollide(false), m_fruitIndex(-1), m_decorationIndex(-1), m_splash(0), m_landingSplash(0),
      m_angle(0.0f), m_spin(0.0f), m_startPosition(0.0f, 0.0f), m_velocity(0.0f, 0.0f),
      m_acceleration(0.0f, 0.0f), m_markPosition(0.0f, 0.0f), m_ricochetTime(0.0f), m_scaleTime(0.0f),
      m_popScale(0.0f), m_deathTime(0.0f), m_hitWidth(0), m_hitHeight(0), m_reserved(0), m_depth(0), m_layer(0),
      m_scale(0.0f), m_damage(0)
{
}

Projectile::~Projectile()
{
    // Releases the textures and the trail emitter; see Destroy.
    Destroy();
}

// Must run before Init, which picks its fruit and decoration textures from these arrays. Otherwise
// they are null and DrawProjectile draws nothing.
void Projectile::LoadContent()
{
    pRicochetGround = Ombrel::Simple2DSystem::LoadImage("textures/Effects/Vorizuv/bulletSplash.tex");
    for (int i = 0; i < 4; ++i)
    {
        pFruit[i] = Ombrel::Simple2DSystem::LoadImage(fruitTex[i]);
        pDecoration[i] = Ombrel::Simple2DSystem::LoadImage(decorationsTex[i]);
    }
}

void Projectile::UnloadContent()
{
    pRicochetGround.Clear();
    for (int i = 0; i < 4; ++i)
    {
        pFruit[i].Clear();
        pDecoration[i].Clear();
    }
}

void Projectile::Init(ActorTemplate* t)
{
    // Flips on every snowball, so every other snowball lands 6 lower; the flag is shared by all
    // shots.
    static bool lowerSnowball = false;
    const WeaponInfo* info = t ? static_cast<const WeaponInfo*>(t->pointer) : nullptr;
    // Without a weapon definition the shot's fields are left exactly as they were.
    if (!info)
        return;
    const float H = game_work.screenSize.y;
    const s32 type = info->type;

    m_damage = type == SHARK_VORIZUV ? 3 : 1;
    // A larger ground offset puts the landing line lower; see HasEntityCollidedWithWall.
    m_groundOffset = type == TRADITIONAL_VORIZUV || type == AFTERBURNER_VORIZUV ? 144.0f : 136.0f;
    m_texture = info->projectile;
    m_effectTexture = info->effect;
    m_deathTexture = info->deathEffect;
    m_fruitIndex = m_decorationIndex = -1;
    m_effectLife = info->effectDisplayLife;
    m_life = info->life;
    m_damageTests = info->damageDuration;
    m_effectFrames = info->frameCount;
    m_range = info->range;
    m_weaponType = type;
    // A strip has at least one cell, whatever the definition says.
    m_effectCells = info->effectFrameCount < 1 ? 1 : info->effectFrameCount;
    m_effectCellSize = 1.0f / static_cast<float>(m_effectCells);
    m_effectFrame = 0;
    m_age = 0.0f;
    m_alive = true;
    m_ricochetTime = m_deathTime = 0.0f;
    m_markPosition = _Vector2<float>(0.0f, 0.0f);
    m_splash = 0;
    m_landingSplash = 1;

    // The pop scale is drawn from [0.4, 1.0]. For the afterburner it is redrawn from [0.8, 1.2],
    // so that type uses two draws.
    m_popScale = static_cast<float>(ShotReal() * 0.6 + 0.4);
    if (type == AFTERBURNER_VORIZUV)
        m_popScale = static_cast<float>(ShotReal() * 0.4 + 0.8);
    m_reserved = 0;
    // The spin is uniform between the definition's minimum and maximum.
    m_spin = info->minSpinAngle + static_cast<float>(ShotReal() * (info->maxSpinAngle - info->minSpinAngle));
    m_layer = info->priority;
    m_scale = info->scale;
    m_killOnCollide = info->killOnCollide;
    m_colour = info->projectileColour;
    m_endColour = info->projectileEndColour;

    // How high above its landing line the shot starts, in quarters of the screen.
    float height = (std::trunc(m_position.y - 9.0f) + m_groundOffset) / (H / 4.0f);
    height = height <= 0.2f ? 0.2f : (height >= 1.0f ? 1.0f : height);
    const float depthHeight = type == AFTERBURNER_VORIZUV ? 1.0f : height;
    // The depth runs from -8 up to 32*height - 9: -8..23 at full height, -8..-1 at 0.25. The
    // afterburner always uses the full range.
    m_depth = static_cast<s32>(ShotInt(static_cast<long>(32.0f * depthHeight))) - 8;

    float speed = info->initialVelocity;
    if (type == FRUIT_VORIZUV || type == CHRISTMAS_TREE_VORIZUV)
    {
        // Fruit and decorations choose one of four textures at random. They then replace the depth
        // with 0..k-1, where k = 12*height, and lower the line by k/2: at full height that is
        // depth 0..11 and 6 more offset.
        const s8 i = static_cast<s8>(ShotInt(4));
        if (type == FRUIT_VORIZUV)
        {
            m_texture = pFruit[i];
            m_fruitIndex = i;
        }
        else
        {
            m_texture = pDecoration[i];
            m_decorationIndex = i;
            // Decorations land with the smash splash (2) instead of the ground ricochet (1).
            m_landingSplash = 2;
        }
        const long k = static_cast<long>(12.0f * height);
        m_depth = static_cast<s32>(ShotInt(k));
        m_groundOffset += static_cast<float>(k) / 2.0f;
    }
    else if (type == SNOW_VORIZUV)
    {
        // Snowballs use half the fruit's depth range. They also get 80–100% of the definition's
        // speed and a random scale of 0.75–1.0 in place of the definition's.
        const long k = static_cast<long>(6.0f * height);
        m_depth = static_cast<s32>(ShotInt(k));
        m_groundOffset += static_cast<float>(k) / 2.0f;
        if (!lowerSnowball)
            m_groundOffset += 6.0f;
        lowerSnowball = !lowerSnowball;
        speed *= static_cast<float>(ShotReal() * 0.2 + 0.8);
        m_scale = static_cast<float>(ShotReal() * 0.25 + 0.75);
    }

    m_hitWidth = m_hitHeight = 16;
    m_scaleTime = info->projectileScaleTime;
    m_angle = info->initialAngle + static_cast<float>(t->value);

    // Below 2 no offset can keep a quarter of the spread from the last one: no spread then.
    const float spread = std::fabs(info->spreadAngle);
    // d is -spread/2 plus a whole number from 0 to spread-1. It is redrawn until it is at least a
    // quarter spread away from the last one. For example, with spread 20 and a last offset of 3, d
    // is drawn from -10..9 and must satisfy |d - 3| ≥ 5.
    if (spread >= 2.0f)
    {
        float d;
        do
            d = -spread / 2.0f + static_cast<float>(ShotInt(static_cast<long>(spread)));
        while (std::fabs(d - lastSpreadDiff) < spread / 4.0f);
        lastSpreadDiff = d;
        m_angle += d;
    }

    // Angles are measured from the +y axis: 0° moves straight up and 90° moves right, so x takes
    // the sine and y the cosine.
    m_velocity = _Vector2<float>(std::sin(m_angle * SHOT_DEGREES) * speed, std::cos(m_angle * SHOT_DEGREES) * speed);
    m_acceleration = _Vector2<float>(std::sin(info->additiveAngle * SHOT_DEGREES) * info->additiveVelocity,
                                     std::cos(info->additiveAngle * SHOT_DEGREES) * info->additiveVelocity);
    // Only the drawn angle is overridden here; the velocity already computed keeps the aimed
    // direction.
    if (type == BUBBLE_VORIZUV)
        m_angle = 0.0f;
    else if (type == CHRISTMAS_TREE_VORIZUV)
        m_angle = 90.0f;
    else if (type == SNOW_VORIZUV)
        m_angle = static_cast<float>(ShotReal() * 360.0);
    // The start point is the origin for the range test and the place where the launch effect is
    // drawn.
    m_startPosition = m_position;
}

void Projectile::Destroy()
{
    m_texture.Clear();
    m_effectTexture.Clear();
    if (m_trailEmitter)
        PSPParticleManager::GetInstance()->ClearEmitter(m_trailEmitter, true);
    m_trailEmitter = nullptr;
}

void Projectile::Kill(Game&)
{
    // m_alive goes false along with m_killed, so none of the live-shot steps run afterwards.
    m_killed = true;
    m_alive = false;
}

bool Projectile::HasEntityCollidedWithWall() const
{
    // The landing line is depth - groundOffset, compared against the truncated y - 9. For example,
    // with depth 0 and offset 136, y = -126.5 gives -135 (not landed) and y = -127 gives -136
    // (landed).
    return std::trunc(m_position.y - 9.0f) <= static_cast<float>(m_depth) - m_groundOffset;
}

float Projectile::GetPercent() const
{
    // A life near 0 gives 0 instead of a division. A negative or NaN ratio also gives 0, through
    // the !(ratio > 0) test.
    if (std::fabs(m_life) < 0.00001f)
        return 0.0f;
    const float ratio = m_age / m_life;
    if (!(ratio > 0.0f))
        return 0.0f;
    return ratio >= 1.0f ? 1.0f : ratio;
}

void Projectile::Update(Game& game)
{
    const float dt = game_work.frameTime;
    const float W = game_work.screenSize.x, H = game_work.screenSize.y;
    // m_age, m_life and m_effectLife are in milliseconds, while the ricochet and death timers are
    // in seconds.
    m_age += dt * 1000.0f;
    if (m_effectLife > 0.0f)
        m_effectFrame = static_cast<s32>(m_age / m_effectLife * static_cast<float>(m_effectFrames));
    m_angle = WrapSpinAngle(m_angle + m_spin * 60.0f * dt);

    // The trail follows the shot in level coordinates while it is alive, and is cleared on the
    // first update after it stops.
    if (m_trailEmitter)
    {
        if (m_alive)
            m_trailEmitter->m_position = _Vector2<float>(m_position.x - ShotLevelOffset().x, m_position.y);
        else
        {
            PSPParticleManager::GetInstance()->ClearEmitter(m_trailEmitter, true);
            m_trailEmitter = nullptr;
        }
    }

    // A life of 0 or less sets no time limit. A shot that is no longer alive is killed once its
    // effect time has passed and both its death and ricochet animations are over.
    if (m_life > 0.0f && m_age >= m_life)
        Kill(game);
    else if (m_age >= m_effectLife && !m_alive && m_deathTime <= 0.0f && m_ricochetTime <= 0.0f)
        Kill(game);

    // Acceleration is applied per 1/60 s frame. The level's velocity modifier scales the move but
    // not the stored velocity.
    m_velocity = m_velocity + m_acceleration * (60.0f * dt);
    const float modifier = game_work.pLevel ? game_work.pLevel->VelocityModifier() : 1.0f;
    m_position = m_position + m_velocity * (modifier * 60.0f * dt);

    // The range is a straight-line distance from the start point. Reaching it only ends the live
    // state; the kill comes through the second test above on a later frame.
    if (m_range > 0.0f && m_alive)
    {
        const _Vector2<float> d = m_position - m_startPosition;
        if (std::sqrt(d.x * d.x + d.y * d.y) >= m_range)
            m_alive = false;
    }
    if (m_ricochetTime > 0.0f)
        m_ricochetTime = m_ricochetTime - dt > 0.0f ? m_ricochetTime - dt : 0.0f;
    if (m_deathTime > 0.0f)
        m_deathTime = m_deathTime - dt > 0.0f ? m_deathTime - dt : 0.0f;

    // Only a falling shot can land, so one still rising through the line passes it.
    if (m_alive && HasEntityCollidedWithWall() && m_velocity.y < 0.0f)
    {
        if (m_killOnCollide)
            Land();
        else
            Bounce();
    }

    // The margin is half the screen width plus the texture's width, or 16 without a texture,
    // truncated. A shot beyond it to either side, or higher than 64 above the top half, is killed;
    // there is no lower bound.
    const float margin = static_cast<float>(static_cast<s32>(W / 2.0f + (m_texture ? ShotTextureWidth(m_texture) : 16.0f)));
    if (m_position.x >= -margin && m_position.x <= margin && m_position.y < H / 2.0f + 64.0f)
        m_onScreen = true;
    else
    {
        m_onScreen = false;
        Kill(game);
    }

    if (m_age >= 0.06666667f)
        UpdateWeaponDamage(game);
}

void Projectile::PlaceMark(float y)
{
    // The cell is a quarter of the ricochet strip's width, by integer division. The mark sits a
    // quarter cell to the right, stored in level coordinates; the draw functions add the offset
    // back.
    const float cell = static_cast<float>(static_cast<s32>(ShotTextureWidth(pRicochetGround)) / 4);
    m_markPosition = _Vector2<float>(m_position.x + cell * 0.25f - ShotLevelOffset().x, y);
}

void Projectile::Land()
{
    // The vertical velocity is reflected and the drawn angle mirrored, which also orients the
    // splat in DrawDeath.
    m_velocity.y = -m_velocity.y;
    m_angle = 180.0f - m_angle;
    // The same line that HasEntityCollidedWithWall tests, written as a position: 9 - groundOffset
    // + depth.
    PlaceMark(9.0f - m_groundOffset + static_cast<float>(m_depth));
    GameSound* sound = game_work.pSound;
    if (m_deathTexture)
    {
        if (m_fruitIndex >= 0 && m_fruitIndex <= 3)
        {
            // Fruit and snow splats fade over 0.4 s and stop spinning. Snow's sound gets a random
            // pitch in ±0.25. Other death textures run a 0.2 s, four-frame strip.
            m_deathTime = 0.4f;
            if (sound)
                sound->PlayEffect(173, 176);
            m_spin = 0.0f;
        }
        else if (m_weaponType == SNOW_VORIZUV)
        {
            m_deathTime = 0.4f;
            Ombrel::OmbrelSound* voice = sound ? sound->PlayEffect(199, 201) : nullptr;
            if (voice)
                voice->SetPitch(static_cast<float>(ShotReal() * 0.5 - 0.25));
            m_spin = 0.0f;
        }
        else
            m_deathTime = 0.2f;
        m_markPosition.y -= 8.0f;
    }
    else
    {
        // Without a death texture the landing splash decides what follows. Type 1 shows the 0.06 s
        // ground ricochet. Type 2 smashes a decoration with the particle effect named for its
        // index, where an index out of 0..3 uses the first name.
        m_ricochetTime = m_landingSplash == 1 ? 0.06f : 0.0f;
        m_splash = m_landingSplash;
        if (m_splash == 2)
        {
            if (sound)
                sound->PlayEffect(191, 193);
            const s8 i = m_decorationIndex >= 0 && m_decorationIndex <= 3 ? m_decorationIndex : 0;
            const u32 hash = StringHash(decorationsEmitterNames[i]);
            PSPParticleManager* particles = PSPParticleManager::GetInstance();
            if (particles->EmitterExists(hash))
                if (PSPParticleEmitter* smash = particles->AddEmitter(hash, nullptr, nullptr))
                    smash->m_position = _Vector2<float>(m_position.x - ShotLevelOffset().x, m_position.y);
        }
    }
    // The shot is no longer alive but stays in play until Update's second kill test passes.
    m_alive = false;
}

void Projectile::Bounce()
{
    // The shot is pinned to the line and slides. The x acceleration becomes half its size with its
    // sign set by -sign(velocity.x): for example, 0.4 while moving right turns into -0.2.
    m_velocity.y = 0.0f;
    m_acceleration.y = 0.0f;
    const float sign = m_velocity.x > 0.0f ? 1.0f : (m_velocity.x < 0.0f ? -1.0f : 0.0f);
    m_acceleration.x = -sign * m_acceleration.x / 2.0f;
    if (m_weaponType == STEAM_VORIZUV)
        m_age = 0.0f;
    m_life = 500.0f;
    m_position.y = 9.0f - m_groundOffset;
}

void Projectile::UpdateWeaponDamage(Game& game)
{
    const float W = game_work.screenSize.x, H = game_work.screenSize.y;
    // The box is in screen coordinates with the origin moved to a corner by half the screen, y
    // pointing up. Its top is y plus half the hit height, and the box is given as top, left,
    // bottom, right.
    const long left = static_cast<long>(m_position.x - static_cast<float>(m_hitWidth / 2) + W / 2.0f);
    const long top = static_cast<long>(m_position.y + static_cast<float>(m_hitHeight / 2) + H / 2.0f);
    m_rect.Set(top, left, top - m_hitHeight, left + m_hitWidth);
    CollidingWithPig(game, this, &m_rect);
    // Ground targets are tested only when the shot is at most 32 above its ground offset.
    if (m_position.y > 32.0f - m_groundOffset)
        return;
    // The band spans hitHeight either side of the landing line: with a 272 screen and offset 136,
    // the line is 0 and the band is -16..16.
    const long line = static_cast<long>(H / 2.0f) - static_cast<long>(m_groundOffset);
    GameRect band;
    band.Set(line - m_hitHeight, left, line + m_hitHeight, left + m_hitWidth);
    m_rect = band;
    // One test is used per call until the counter drops below 0, so a damage duration of n allows
    // n+1 tests and a negative one allows none.
    if (m_damageTests >= 0.0f)
    {
        m_damageTests -= 1.0f;
        CollidingWith(game, this, &band);
    }
}

void Projectile::CollidingWithPig(Game& game, Actor* shot, GameRect* rect)
{
    // These weapon types never hit pigs.
    switch (m_weaponType)
    {
    case BUBBLE_VORIZUV:
    case TRADITIONAL_VORIZUV:
    case STEAM_VORIZUV:
    case AFTERBURNER_VORIZUV:
    case MONEY_VORIZUV:
        return;
    default:
        break;
    }
    ActorManager* actors = ActorManager::Instance();
    // Walks group 32 by index until null; only the first on-screen pig that collides responds, so
    // each call hits at most one.
    for (long n = 0;; ++n)
    {
        Actor* pig = actors->GetActor(32, n, nullptr);
        if (!pig)
            return;
        if (pig->IsOnScreen() && pig->IsColliding(game, rect))
        {
            pig->CollisionResponse(game, shot);
            return;
        }
    }
}

void Projectile::CollidingWith(Game& game, Actor* shot, GameRect* band)
{
    // The no-scientists perk makes the first group 29 instead of 12.
    const long scientists =
        PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_NO_SCIENTISTS) ? 29 : 12;
    // Fruit, decorations and snowballs only knock scientists over.
    const bool soft = m_fruitIndex >= 0 || m_decorationIndex >= 0 || m_weaponType == SNOW_VORIZUV;
    const long groups[3] = {scientists, 9, 7};
    ActorManager* actors = ActorManager::Instance();
    // Soft shots test only the first group; others also test groups 9 and 7. The first hit ends
    // the whole search.
    for (int g = 0; g < (soft ? 1 : 3); ++g)
        for (long n = 0;; ++n)
        {
            Actor* target = actors->GetActor(groups[g], n, nullptr);
            if (!target)
                break;
            // A target counts only while it is lower than 32 above the ground offset, unless the
            // shot's depth is 16 or more.
            const bool low = target->GetPosition().y < 32.0f - m_groundOffset || m_depth >= 16;
            if (target->IsOnScreen() && low && target->IsColliding(game, band))
            {
                target->CollisionResponse(game, shot);
                return;
            }
        }
}

void Projectile::CollisionResponse(Game&, Actor* other)
{
    if (!other)
        return;
    // Weapons other than the default react only while their splash is the decoration smash;
    // otherwise the shot stays alive and keeps going.
    if (m_weaponType != VORIZUV_DEFAULT)
    {
        if (m_splash != 2)
            return;
        if (game_work.pSound)
            game_work.pSound->PlayEffect(191, 193);
        char name[32];
        // The effect's name is built from the decoration index plus one.
        std::snprintf(name, sizeof name, "Bauble_Smash_%d", static_cast<int>(m_decorationIndex) + 1);
        const u32 hash = StringHash(name);
        PSPParticleManager* particles = PSPParticleManager::GetInstance();
        if (particles->EmitterExists(hash))
            if (PSPParticleEmitter* smash = particles->AddEmitter(hash, nullptr, nullptr))
                smash->m_position = _Vector2<float>(m_position.x - ShotLevelOffset().x, m_position.y);
    }
    // The mark is put at the target's height, then the landing splash runs as it does in Land,
    // ending the live state.
    PlaceMark(other->GetPosition().y);
    m_ricochetTime = m_landingSplash == 1 ? 0.06f : 0.0f;
    m_splash = m_landingSplash;
    m_alive = false;
}

void Projectile::Draw(Game& game)
{
    if (!m_onScreen)
        return;
    // The order of these calls sets the layering: effect, shot, death, ricochet.
    DrawEffect(game);
    DrawProjectile(game);
    DrawDeath(game);
    DrawRicochet(game);
}

void Projectile::DrawEffect(Game&)
{
    Batch* batch = game_work.pBatch;
    // The launch effect stays at the start point, moved only by the level's vertical offset and
    // the shake, and shows only while the age is within the effect's life.
    if (!batch || m_age > m_effectLife || !m_effectTexture)
        return;
    const _Vector2<float> at = m_startPosition + _Vector2<float>(0.0f, ShotLevelOffset().y) + ShotShake();
    const float width = static_cast<float>(static_cast<s32>(m_effectTexture->GetWidth()) / m_effectCells);
    // For example, with 4 cells, frame 2 shows u from 0.5 to 0.75.
    const float u = static_cast<float>(m_effectFrame) * m_effectCellSize;
    batch->Add(m_layer, m_effectTexture, at, m_colour, width, ShotTextureHeight(m_effectTexture), u,
               u + m_effectCellSize, 0.0f, 1.0f, 0.0f);
}

void Projectile::DrawProjectile(Game&)
{
    Batch* batch = game_work.pBatch;
    if (!batch || !m_alive || !m_texture)
        return;
    float s = 1.0f;
    if (m_scaleTime > 0.0f)
    {
        const float t = m_age / m_scaleTime < 1.0f ? m_age / m_scaleTime : 1.0f;
        // t runs 0..1 over the scale time, and the index gives 182 per degree, so the sine covers
        // 0..135°. Dividing by sin 45° makes t = 1 end at exactly popScale, after a peak of about
        // 1.41 × popScale at t = 2/3.
        s = Math::SinIdx(static_cast<u16>(static_cast<s32>(t * 135.0f * 182.0f))) / 0.70710677f * m_popScale;
    }
    s *= m_scale;
    Colour colour(192, 192, 192, 255);
    // Before any splash, each channel moves from the start colour towards the end colour by the
    // life fraction: 255 to 0 at p = 0.25 gives 191. After a splash the colour is a flat grey.
    if (m_splash == 0)
    {
        const float p = GetPercent();
        auto channel = [p](u8 from, u8 to) {
            return static_cast<u8>(static_cast<float>(from) - (static_cast<float>(from) - static_cast<float>(to)) * p);
        };
        colour = Colour(channel(m_colour.r, m_endColour.r), channel(m_colour.g, m_endColour.g),
                        channel(m_colour.b, m_endColour.b), channel(m_colour.a, m_endColour.a));
    }
    // In the last 500 ms of life, alpha is scaled by 1 - age/500, clamped. For example, a steam
    // shot that bounced (life 500, age reset) is at half alpha at age 250.
    if (m_life > 0.0f && m_age >= m_life - 500.0f)
        colour.a = static_cast<u8>(static_cast<float>(colour.a) * ShotClamp01(1.0f - m_age / 500.0f));
    else if (m_weaponType == STEAM_VORIZUV)
        colour.a = 192;
    const _Vector2<float> at = m_position + _Vector2<float>(0.0f, ShotLevelOffset().y) + ShotShake();
    // m_angle is measured from up while the batch takes it from the x axis, hence 90 - m_angle.
    batch->Add(m_layer, m_texture, at, colour, ShotTextureWidth(m_texture) * s, ShotTextureHeight(m_texture) * s, 0.0f,
               1.0f, 0.0f, 1.0f, 90.0f - m_angle);
}

void Projectile::DrawDeath(Game&)
{
    Batch* batch = game_work.pBatch;
    // Drawn only after the shot stops, while the death timer runs.
    if (!batch || m_alive || m_deathTime <= 0.0f || !m_deathTexture)
        return;
    const _Vector2<float> at = m_markPosition + ShotLevelOffset() + ShotShake();
    float width = ShotTextureWidth(m_deathTexture), height = ShotTextureHeight(m_deathTexture);
    const bool fruit = m_fruitIndex >= 0 && m_fruitIndex <= 3;
    if (fruit || m_weaponType == SNOW_VORIZUV)
    {
        Colour colour = fruit ? fruitSplatColours[m_fruitIndex] : m_colour;
        colour.a = static_cast<u8>(static_cast<float>(colour.a) * ShotClamp01(m_deathTime / 0.4f));
        // The splat's rotation is the angle truncated to a multiple of 90. At 0 or 180 the splat
        // is squashed to half height, otherwise to half width: for example, 135 gives 90 and
        // halves the width. Only snow is scaled by the shot's scale.
        const float q = static_cast<float>(static_cast<s32>(m_angle / 90.0f) * 90);
        if (q == 0.0f || q == 180.0f)
            height /= 2.0f;
        else
            width /= 2.0f;
        if (!fruit)
        {
            width *= m_scale;
            height *= m_scale;
        }
        batch->Add(m_layer, m_deathTexture, at, colour, width, height, 0.0f, 1.0f, 0.0f, 1.0f, q);
        return;
    }
    // The strip's frame climbs from 0 to 3 as the 0.2 s timer runs out. For example, 0.12 s left
    // gives 3 - 2 = 1, so u runs 0.25..0.5; the negative value at 0.2 s is clamped to 0.
    const s32 e = 3 - static_cast<s32>(m_deathTime / 0.05f);
    const float u = static_cast<float>(e > 0 ? e : 0) * 0.25f;
    batch->Add(m_layer, m_deathTexture, at, m_colour, width / 4.0f, height, u, u + 0.25f, 0.0f, 1.0f, 0.0f);
}

void Projectile::DrawRicochet(Game&)
{
    Batch* batch = game_work.pBatch;
    if (!batch || m_ricochetTime <= 0.0f || m_splash != 1 || !pRicochetGround)
        return;
    const float p = GetProgressBetween(m_ricochetTime / 0.06f, 0.0f, 1.0f, true);
    // Any nonzero frame is bumped by one, so the strip shows frame 0 and then skips frame 1.
    s32 c = static_cast<s32>((1.0f - p) / 0.33333334f);
    if (c > 0)
        ++c;
    const float sign = m_velocity.x > 0.0f ? 1.0f : (m_velocity.x < 0.0f ? -1.0f : 0.0f);
    const _Vector2<float> at = m_markPosition + ShotLevelOffset() + ShotShake();
    const float u = static_cast<float>(c) * 0.25f;
    // The width takes the sign of the x velocity, which mirrors the splash for shots moving left.
    batch->Add(m_layer, pRicochetGround, at, m_colour, sign * ShotTextureWidth(pRicochetGround) * 0.25f,
               ShotTextureHeight(pRicochetGround), u, u + 0.25f, 0.0f, 1.0f, 0.0f);
}

// The record: floats and 32-bit integers little-endian, a Colour as its blue, green, red and
// alpha bytes; padding written as 0.
bool Projectile::SaveState(Ombrel::File* file)
{
    // The record is zero-filled first, so every byte not written below, such as those after the
    // single-byte fields, is saved as 0.
    u8 record[SAVE_SIZE] = {};
    ShotPut(record, 0, m_damageTests);
    ShotPut(record, 4, m_age);
    ShotPut(record, 8, m_alive);
    ShotPut(record, 12, m_startPosition.x);
    ShotPut(record, 16, m_startPosition.y);
    ShotPut(record, 20, m_position.x);
    ShotPut(record, 24, m_position.y);
    ShotPut(record, 28, m_hitWidth);
    ShotPut(record, 32, m_hitHeight);
    ShotPut(record, 36, m_reserved);
    ShotPut(record, 40, m_splash);
    ShotPut(record, 41, m_landingSplash);
    ShotPut(record, 44, m_angle);
    ShotPut(record, 48, m_velocity.x);
    ShotPut(record, 52, m_velocity.y);
    ShotPut(record, 56, m_depth);
    ShotPut(record, 60, m_killOnCollide);
    ShotPut(record, 61, m_fruitIndex);
    ShotPut(record, 62, m_decorationIndex);
    ShotPut(record, 64, m_spin);
    ShotPut(record, 68, m_layer);
    ShotPut(record, 72, m_scale);
    ShotPut(record, 76, m_groundOffset);
    const u8 colours[8] = {m_colour.b, m_colour.g, m_colour.r, m_colour.a,
                           m_endColour.b, m_endColour.g, m_endColour.r, m_endColour.a};
    std::memcpy(record + 80, colours, sizeof colours);
    // With no file the record is still built, but false is returned.
    return file && file->Write(record, SAVE_SIZE);
}

bool Projectile::LoadState(Ombrel::File* file)
{
    u8 record[SAVE_SIZE];
    if (!file || !file->Read(record, SAVE_SIZE))
        return false;
    ShotGet(record, 0, m_damageTests);
    ShotGet(record, 4, m_age);
    // The booleans are read as any nonzero byte instead of being copied, so any stored byte gives
    // a valid bool.
    m_alive = record[8] != 0;
    ShotGet(record, 12, m_startPosition.x);
    ShotGet(record, 16, m_startPosition.y);
    ShotGet(record, 20, m_position.x);
    ShotGet(record, 24, m_position.y);
    ShotGet(record, 28, m_hitWidth);
    ShotGet(record, 32, m_hitHeight);
    ShotGet(record, 36, m_reserved);
    ShotGet(record, 40, m_splash);
    ShotGet(record, 41, m_landingSplash);
    ShotGet(record, 44, m_angle);
    ShotGet(record, 48, m_velocity.x);
    ShotGet(record, 52, m_velocity.y);
    ShotGet(record, 56, m_depth);
    m_killOnCollide = record[60] != 0;
    ShotGet(record, 61, m_fruitIndex);
    ShotGet(record, 62, m_decorationIndex);
    ShotGet(record, 64, m_spin);
    ShotGet(record, 68, m_layer);
    ShotGet(record, 72, m_scale);
    ShotGet(record, 76, m_groundOffset);
    m_colour = Colour(record[82], record[81], record[80], record[83]);
    m_endColour = Colour(record[86], record[85], record[84], record[87]);
    // The shot is marked on screen until the next Update tests it again.
    m_onScreen = true;
    // Only fruit and decoration textures are rebuilt from their saved indices; any other shot
    // keeps the texture it already has.
    if (m_fruitIndex >= 0 && m_fruitIndex <= 3)
        m_texture = pFruit[m_fruitIndex];
    if (m_decorationIndex >= 0 && m_decorationIndex <= 3)
        m_texture = pDecoration[m_decorationIndex];
    m_damage = m_weaponType == SHARK_VORIZUV ? 3 : 1;
    return true;
}
