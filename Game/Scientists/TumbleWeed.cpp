/*
 * Moves a tumbleweed actor along the floor. Each Update advances its position by velocity plus a
 * decaying push, scaled to 60 steps per second, applies gravity, and on reaching its ground line
 * relaunches it with a random hop and a sound. Touching the player, or the pet dog on fast
 * hardware, pushes it away from the character. A hit by actor types 3, 4, 5, 24 or 25 starts a
 * short burn with a flame emitter, after which Update marks it killed, while type 2 pushes it
 * downward. Draw puts a shadow on the ground line and the weed on one of three layers chosen at
 * Init.
 */
#include "Game/Scientists/TumbleWeed.h"

#include <cmath>
#include <cstring>

#include "Game/Actors/ActorRecord.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Scientists/RobotDog.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Sound/SoundManager.h"

Ombrel::Texture2DPtr TumbleWeed::pWeed;
Ombrel::Texture2DPtr TumbleWeed::pShadow;

namespace
{
    // Uniform value from the shared Mersenne Twister; genrand_real1 covers the closed range 0 to
    // 1.
    float TumbleWeedRandom()
    {
        return static_cast<float>(mt.genrand_real1());
    }

    float TumbleWeedSign(float v)
    {
        // Zero maps to zero, so a weed exactly level with the character gets no sideways push from
        // the sign alone.
        return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f;
    }

    _Vector2<float> TumbleWeedLevelOffset()
    {
        // Without a loaded level the offset is zero and screen x equals world x.
        return game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f);
    }

    float TumbleWeedHeight()
    {
        // Zero before LoadContent or after UnloadContent, which lifts the shadow's anchor to the
        // ground line itself.
        return TumbleWeed::pWeed ? static_cast<float>(TumbleWeed::pWeed->GetHeight()) : 0.0f;
    }
}

TumbleWeed::TumbleWeed()
    : Actor(29), m_rotation(0.0f), m_velocity(0.0f, 0.0f), m_push(0.0f, 0.0f), m_groundY(-120.0f), m_layer(0),
      m_emitter(nullptr), m_burnTimer(0.0f)
{
}

TumbleWeed::~TumbleWeed()
{
    // Destroy nulls the emitter after clearing it, so an earlier explicit Destroy makes this call
    // do nothing.
    Destroy();
}

void TumbleWeed::LoadContent()
{
    pWeed = Ombrel::Simple2DSystem::LoadImage("textures/powerups/ghostTown/tumbleweed.tex");
    pShadow = Ombrel::Simple2DSystem::LoadImage("textures/effect_shadow.tex");
}

void TumbleWeed::UnloadContent()
{
    pWeed = Ombrel::Texture2DPtr();
    pShadow = Ombrel::Texture2DPtr();
}

void TumbleWeed::Init(ActorTemplate*)
{
    m_burnTimer = 0.0f;
    m_position.y = -120.0f;
    m_velocity.x = 0.25f + 1.25f * TumbleWeedRandom();
    m_velocity.y = 0.0f;
    m_rotation = 0.0f;
    // b is 0 to 11: b = 7 gives a ground line at -127 and layer 1, so the lower lines draw on
    // higher, brighter layers.
    const long b = static_cast<long>(mt.genrand_int31() % 12);
    m_groundY = -120.0f - static_cast<float>(b);
    m_layer = static_cast<s32>(b / 4);
    m_push = _Vector2<float>(0.0f, 0.0f);
    PSPParticleManager::GetInstance()->LetGo(m_emitter);
}

void TumbleWeed::Destroy()
{
    if (m_emitter)
    {
        // Nulling after the clear stops a second clear of the same emitter from the destructor.
        PSPParticleManager::GetInstance()->ClearEmitter(m_emitter, true);
        m_emitter = nullptr;
    }
}

float TumbleWeed::ScreenX() const
{
    return m_position.x + TumbleWeedLevelOffset().x;
}

void TumbleWeed::Hop(float volume)
{
    Ombrel::OmbrelSound* voice = game_work.pSound ? game_work.pSound->PlayEffect(219, 221) : nullptr;
    // With no sound system or no voice returned, the hop stays silent.
    if (!voice)
        return;
    // A negative volume keeps the effect's own volume; Update passes |vy| / 1.8 capped at 1, e.g.
    // vy = -0.9 gives 0.5.
    if (volume >= 0.0f)
        voice->SetVolume(volume > 1.0f ? 1.0f : volume);
    // Pitch offset lies between -0.2 and 0.1.
    voice->SetPitch(0.3f * TumbleWeedRandom() - 0.2f);
}

void TumbleWeed::Update(Game&)
{
    const float dt = game_work.frameTime;
    // While burning the weed is hidden and frozen; the timer set on a hit (1/30 s) runs out in
    // about two frames at 60 fps, then the actor is killed.
    if (m_burnTimer > 0.0f)
    {
        m_onScreen = false;
        m_burnTimer -= dt;
        if (m_burnTimer <= 0.0f)
            m_killed = true;
        return;
    }

    // Velocities are per 1/60 s: at dt = 1/30 the weed moves twice its per-frame velocity.
    m_position += (m_velocity + m_push) * (60.0f * dt);
    // Rolls opposite to its horizontal motion, 2 degrees per unit moved.
    m_rotation += (m_velocity.x + m_push.x) * 60.0f * dt * -2.0f;
    m_velocity.y -= 3.0f * dt;
    m_push = m_push * GetFrictionValue(0.95f, dt);

    // Only a falling weed lands, so one just launched upward from below the line is not snapped
    // back.
    if (m_position.y <= m_groundY && (m_velocity.y < 0.0f || m_push.y < 0.0f))
    {
        m_position.y = m_groundY;
        if (m_onScreen)
            Hop(std::fabs(m_velocity.y) / 1.8f);
        m_velocity.y = 0.1f + 1.4f * TumbleWeedRandom();
        // A downward push bounces back up at 40%: -5 becomes 2.
        if (m_push.y < 0.0f)
            m_push.y *= -0.4f;
    }

    const float sx = ScreenX();
    // Half the screen width, truncated, plus a 64-unit margin: a width of 480 gives 304. Past the
    // left limit the weed is removed, past the right it is only hidden.
    const float limit = static_cast<float>(static_cast<int>(game_work.screenSize.x / 2.0f) + 64);
    m_onScreen = -limit <= sx && sx <= limit;
    if (sx < -limit)
        m_killed = true;

    if (m_onScreen && CollidingWithPlayer())
    {
        const float rel = sx - game_work.pPlayer->GetPosition().x;
        const float k = 2.0f * TumbleWeedRandom();
        float s = 0.0f;
        // When the weed is ahead of the character, the level's per-frame scroll speed (divided by
        // 60) is added so the knock carries it forward faster than the floor scrolls. From behind,
        // only the random 0 to 2 applies.
        if (rel > 0.0f && game_work.pLevel)
            s = (game_work.pLevel->LevelSpeedModifiers() + Settings::CURRENT_LEVEL_VELOCITY) *
                game_work.pLevel->VelocityModifier() * 0.016666668f;
        m_push.x = TumbleWeedSign(rel) * (s + k);
        m_push.y = 3.5f + 1.5f * TumbleWeedRandom();
        Hop(-1.0f);
    }
}

void TumbleWeed::SetRect(float dx, float dy)
{
    const long left = static_cast<long>(ScreenX() - 12.0f + dx);
    const long upper = static_cast<long>(m_position.y + 12.0f + dy);
    // A 24-unit square centred on (screen x + dx, y + dy), truncated to whole units: screen x
    // 100.7 and y -120 give left 88 and upper -108.
    m_rect.Set(upper - 24, left, upper, left + 24);
}

bool TumbleWeed::CollidingWithPlayer()
{
    Player* player = game_work.pPlayer;
    if (!player)
        return false;
    // Leaves m_rect at the unshifted square, which IsColliding later overwrites.
    GameRect playerRect;
    player->SetupPlayerRectangle(&playerRect, this, false);
    SetRect(0.0f, 0.0f);
    if (m_rect.Intersect(playerRect))
        return true;
    RobotDog* dog = player->GetPetDog();
    if (!game_work.fastHardware || !dog)
        return false;
    GameRect dogRect;
    dog->SetupPlayerRectangle(&dogRect);
    return m_rect.Intersect(dogRect);
}

bool TumbleWeed::IsColliding(Game&, GameRect* other)
{
    if (!other)
        return false;
    // Overwrites m_rect with the square shifted by half the screen.
    SetRect(game_work.screenSize.x / 2.0f, game_work.screenSize.y / 2.0f);
    return other->Intersect(m_rect);
}

void TumbleWeed::CollisionResponse(Game&, Actor* other)
{
    // Types above 25 are ignored before the switch.
    if (!other || other->Type() > 25)
        return;
    switch (other->Type())
    {
    case 3:
    case 4:
    case 5:
    case 24:
    case 25:
        // A second hit during the burn is ignored, so the emitter, sound and statistic happen once
        // per weed.
        if (m_burnTimer > 0.0f)
            return;
        m_burnTimer = 0.033333335f;
        // The weed holds the handle so a release of the emitter clears it here.
        m_emitter = PSPParticleManager::GetInstance()->AddEmitter(StringHash("Tumbleweed_Flame"), &m_emitter, nullptr);
        if (m_emitter)
            m_emitter->m_position = m_position;
        if (game_work.pSound)
            game_work.pSound->PlayEffect(162);
        StatisticsManager::GetInstance()->IncrementValue(StatisticsManager::STATISTICS_TYPE_GADGETS_WEEDS, 1);
        break;
    case 2:
    {
        // The knock grows with distance from the hitter's x: at 24 units f is 1 and the sideways
        // push is up to 2. The downward push of 3.5 to 5 then bounces off the ground line at 40%
        // in Update.
        const float rel = ScreenX() - other->GetPosition().x;
        const float f = std::fabs(rel) / 24.0f;
        m_push.x = TumbleWeedSign(rel) * 2.0f * TumbleWeedRandom() * f;
        m_push.y = -(3.5f + 1.5f * TumbleWeedRandom());
        Hop(-1.0f);
        break;
    }
    default:
        break;
    }
}

void TumbleWeed::GetHUDRect(Ombrel::OmbrelRectangleT<float>& rect)
{
    // Half the texture size plus 3 units of padding: a 32 by 32 weed gives a 38-unit square; the
    // upper edge is set before the lower.
    const _Vector2<float> c = m_position + TumbleWeedLevelOffset();
    _Vector2<float> h(3.0f, 3.0f);
    if (pWeed)
        h += _Vector2<float>(static_cast<float>(pWeed->GetWidth()), static_cast<float>(pWeed->GetHeight())) * 0.5f;
    rect.Set(c.x - h.x, c.y + h.y, c.x + h.x, c.y - h.y);
}

void TumbleWeed::Draw(Game&)
{
    if (!m_onScreen || !game_work.pBatch)
        return;
    Batch* batch = game_work.pBatch;
    // Drawing uses all the level's offsets, while screen x and collision use only GetOffset.
    const _Vector2<float> P =
        m_position + (game_work.pLevel ? game_work.pLevel->GetAllOffsets() : _Vector2<float>(0.0f, 0.0f));

    _Vector2<float> S(P.x, m_groundY - TumbleWeedHeight() / 2.0f);
    // The shadow shrinks as the weed rises. On the ground with a 32-unit texture the gap is 16, so
    // s is about 22.96, then it is nudged up by s/4.
    const float s = 24.5f - 0.09607843f * (P.y - S.y);
    S.y += s / 4.0f;
    if (pShadow)
        batch->Add(8, pShadow, S, Colour(255, 255, 255, 104), s, s, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);

    if (!pWeed)
        return;
    // Layer 0 is darkened by 48, layer 2 by 16; the weed draws at priority 9 to 11, above the
    // shadow's 8.
    const unsigned char n = static_cast<unsigned char>((3 - m_layer) * 16);
    Colour colour = Colour::White;
    colour -= Colour(n, n, n, 0);
    batch->Add(9 + m_layer, pWeed, P, colour, static_cast<float>(pWeed->GetWidth()),
               static_cast<float>(pWeed->GetHeight()), 0.0f, 1.0f, 0.0f, 1.0f, m_rotation);
}

bool TumbleWeed::SaveState(Ombrel::File* file)
{
    TUMBLEWEED_SAVE_INFO info;
    // Zeroing first makes the padding bytes of the record fixed.
    std::memset(&info, 0, sizeof info);
    info.x = m_position.x;
    info.y = m_position.y;
    info.velocityX = m_velocity.x;
    info.velocityY = m_velocity.y;
    info.pushX = m_push.x;
    info.pushY = m_push.y;
    info.rotation = m_rotation;
    info.groundY = m_groundY;
    info.layer = m_layer;
    return ActorWrite(file, info);
}

bool TumbleWeed::LoadState(Ombrel::File* file)
{
    TUMBLEWEED_SAVE_INFO info;
    // The burn timer and emitter are not in the record, so a restored weed is never burning.
    if (!ActorRead(file, info))
        return false;
    // The band picks the draw layer: a damaged record must not draw outside the three.
    if (info.layer < 0 || info.layer >= LAYER_COUNT)
        return false;
    m_position = _Vector2<float>(info.x, info.y);
    m_velocity = _Vector2<float>(info.velocityX, info.velocityY);
    m_push = _Vector2<float>(info.pushX, info.pushY);
    m_rotation = info.rotation;
    m_groundY = info.groundY;
    m_layer = info.layer;
    return true;
}
