// The boost ring's culling, its hit strip and the boost it gives, its pop-in and spin, its
// particles and its 16 + 12-byte record.

#include "Game/Actors/BoostRing.h"

#include <cmath>
#include <cstring>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/TransitionInfo.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Missions/Interpolation.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Types/Colour.h"

namespace
{
    // 34 is the code the ring passes to Actor. 36 is the code the factory builds as SmallEMP,
    // which the ring spawns when it is collected.
    const long BOOST_RING_TYPE = 34, BOOST_RING_SHOCKWAVE = 36;
    // No height of a saved ring comes near this.
    const float BOOST_RING_RECORD_LIMIT = 1.0e6f;

    // Bytes 10..11 carry nothing and are written as 0.
    struct BOOST_RING_SAVE_INFO
    {
        // The position in level units; the level's scroll offset is not included.
        float x, y;
        u8 onScreen;
        u8 collected;
        u8 filler[2];
    };
    // Any change to these fields has to keep the 12 bytes, or the rest of the snapshot after a
    // ring no longer lines up.
    static_assert(sizeof(BOOST_RING_SAVE_INFO) == BoostRing::RECORD_SIZE, "the ring's record is 12 bytes");

    // Adding this to a level x gives a screen x with 0 at the screen's centre, as the culling
    // bounds in Update show. Without a level the offset is zero.
    _Vector2<float> BoostRingScroll()
    {
        return game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f);
    }
}

Ombrel::Texture2DPtr BoostRing::pTexture;
SpriteFile BoostRing::sBoostRingEffect;

BoostRing::BoostRing() : Actor(BOOST_RING_TYPE), m_spin(0.0f), m_age(0.0f), m_collected(false), m_emitter(nullptr)
{
    std::memset(m_verts, 0, sizeof m_verts);
    m_effect.Init(&sBoostRingEffect);
    // The base constructor sets this flag true. Clearing it keeps Draw and collision off until the
    // first Update has culled the ring.
    m_onScreen = false;
}

BoostRing::~BoostRing()
{
    // Destroy releases the particle emitter. For a ring removed by the manager's clear it runs a
    // second time here, and then finds m_emitter already null.
    m_effect.Destroy();
    Destroy();
}

void BoostRing::LoadContent()
{
    pTexture = Ombrel::Simple2DSystem::LoadImage("textures/powerups/Boost/boostPortal.tex");
    // This is the one shared effect file that every ring's m_effect is bound to in the
    // constructor.
    sBoostRingEffect.Init("textures/powerups/boost/boostRing.xml", EFFECT_LAYER);
}

void BoostRing::UnloadContent()
{
    pTexture = nullptr;
    sBoostRingEffect.Destroy();
}

void BoostRing::Init(ActorTemplate*)
{
    m_effect.PlayFirstAnim();
}

void BoostRing::Destroy()
{
    if (m_emitter)
        PSPParticleManager::GetInstance()->ClearEmitter(m_emitter, true);
    m_emitter = nullptr;
}

void BoostRing::Update(Game& game)
{
    const float dt = game_work.frameTime;
    const float sx = m_position.x + BoostRingScroll().x;
    m_effect.Update(dt);
    m_spin += dt * SPIN_SPEED;
    m_age += dt;

    // The half width is truncated to a whole number before 64 is added. Example: a 480-wide screen
    // gives b = 304, so a ring counts as on screen for a screen x from -304 to 304, and is killed
    // once its screen x falls below -304.
    const float b = static_cast<float>(static_cast<int>(game_work.screenSize.x / 2.0f) + 64);
    m_onScreen = -b <= sx && sx <= b;
    // A ring beyond the right edge waits.
    if (!m_onScreen && sx < -(game_work.screenSize.x / 2.0f + 64.0f))
        m_killed = true;

    // m_collected makes the boost, the statistic and the shockwave happen once per ring.
    if (m_onScreen && !m_collected && CollidingWithPlayer(game))
    {
        m_collected = true;
        game_work.pPlayer->BoostPlayer();
        StatisticsManager::GetInstance()->IncrementValue(StatisticsManager::STATISTICS_TYPE_GADGETS_BOOSTS_COLLECTED,
                                                         1);
        // When Create gives null, because the pool or heap is full, the boost still counts and
        // only the shockwave is missing.
        if (Actor* wave = ActorManager::Instance()->Create(BOOST_RING_SHOCKWAVE))
        {
            wave->Init(nullptr);
            // The shockwave is placed at the ring's level position after its Init.
            wave->SetPosition(m_position);
        }
    }

    // m_age becomes positive on the first Update with a positive frame time. If AddEmitter answers
    // null, it is tried again every frame.
    if (m_age > 0.0f && !m_emitter)
    {
        static const u32 s_rings = StringHash("boost_rings");
        m_emitter = PSPParticleManager::GetInstance()->AddEmitter(s_rings, &m_emitter, this);
        if (m_emitter)
            m_emitter->m_position = m_position;
    }
}

bool BoostRing::CollidingWithPlayer(Game&)
{
    Player* player = game_work.pPlayer;
    if (!player || player->IsDead() || !m_onScreen)
        return false;
    GameRect body;
    player->SetupPlayerRectangle(&body, this, false);
    const _Vector2<float> s(m_position.x + BoostRingScroll().x, m_position.y);
    const _Vector2<float> size = _Vector2<float>(16.0f, 54.0f) * 1.0f;
    // The strip lies from 16 to 8 units left of the centre, not centred on it.
    const long left = static_cast<long>(s.x - size.x);
    const long right = left + static_cast<long>(size.x) / 2;
    const long high = static_cast<long>(s.y + size.y / 2.0f);
    const long low = high - static_cast<long>(size.y);
    // m_rect keeps this strip between frames.
    m_rect.Set(low, left, high, right);
    return m_rect.Intersect(body);
}

float BoostRing::PopInScale(float age)
{
    const float g = GetProgressBetween(age, 0.0f, 0.2f, true);
    // Whatever value s SinTransition yields, the scale is 0.5 + s / 2. A transition of 0 draws the
    // ring at half size.
    return SinTransition(g, 140.0f) * 0.5f + 0.5f;
}

void BoostRing::UpdateRingVerts(Ombrel::QUADCUSTOMVERTEX* verts, _Vector2<float> c, _Vector2<float> size, float a,
                                float alpha)
{
    const float r = MathHelper::DegreesToRads(a), r90 = MathHelper::DegreesToRads(a + 90.0f);
    const _Vector2<float> P = _Vector2<float>(std::sin(r90), std::cos(r90)) * (size.x / 2.0f);
    const _Vector2<float> Q = _Vector2<float>(std::sin(r), std::cos(r)) * (size.y / 2.0f);
    // These are two triangles that share the P - Q and Q - P corners. Sine drives x and cosine
    // drives y, so an angle of 0 points along +y. At angle 0, vertex 0 is (+w/2, +h/2) with u 1
    // and v 0.
    const _Vector2<float> k[6] = {P + Q, Q - P, P - Q, P - Q, Q - P, P * -1.0f - Q};
    const float u[6] = {1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f};
    const float v[6] = {0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
    Colour white(255, 255, 255, 255);
    // Alpha 1.0 gives 255; Draw always passes 1.0.
    white.a = static_cast<u8>(alpha * 255.0f);
    const u32 colour = white.PlatformColour();
    for (int i = 0; i < 6; ++i)
    {
        // The quad is squashed to 0.375 of its width and stretched to 1.25 of its height around
        // the centre.
        verts[i].x = c.x + k[i].x * 0.375f;
        verts[i].y = c.y + k[i].y * 1.25f;
        verts[i].z = 0.0f;
        verts[i].color = colour;
        verts[i].u = u[i];
        verts[i].v = v[i];
    }
}

void BoostRing::Draw(Game&)
{
    if (!m_onScreen)
        return;
    // Drawing uses the level's GetAllOffsets, while culling and collision add only GetOffset's x.
    const _Vector2<float> p =
        m_position + (game_work.pLevel ? game_work.pLevel->GetAllOffsets() : _Vector2<float>(0.0f, 0.0f));
    const float scale = PopInScale(m_age);
    if (pTexture && game_work.pBatch)
    {
        // Example: a 64 × 64 texture at full pop-in gives about 69.1 units per side before the
        // 0.375 and 1.25 factors.
        const _Vector2<float> size =
            _Vector2<float>(static_cast<float>(pTexture->GetWidth()), static_cast<float>(pTexture->GetHeight())) *
            (scale * 1.08f);
        UpdateRingVerts(m_verts, p, size, m_spin, 1.0f);
        game_work.pBatch->AddVerts(PORTAL_LAYER, pTexture, m_verts, 6, false, _Vector2<float>(0.0f, 0.0f), 1.0f, 0.0f,
                                   1);
    }
    // The effect is drawn one unit right of the ring's centre at the same pop-in scale, whether or
    // not the texture is loaded.
    m_effect.Draw(p + _Vector2<float>(1.0f, 0.0f), 0.0f, Colour::White, _Vector2<float>(scale, scale), false);
}

// The effect's state comes first, then the 12-byte record, in the same order LoadState reads them
// back.
bool BoostRing::SaveState(Ombrel::File* file)
{
    if (!m_effect.SaveState(file))
        return false;
    BOOST_RING_SAVE_INFO info;
    // Zeroing the record first writes the two filler bytes as 0.
    std::memset(&info, 0, sizeof info);
    info.x = m_position.x;
    info.y = m_position.y;
    info.onScreen = m_onScreen ? 1 : 0;
    info.collected = m_collected ? 1 : 0;
    return file->Write(&info, sizeof info);
}

// Spin, age and the emitter are not saved. A loaded ring starts at age 0, replays its pop-in and
// gets a new emitter on its first Update with a positive frame time.
bool BoostRing::LoadState(Ombrel::File* file)
{
    BOOST_RING_SAVE_INFO info;
    if (!m_effect.LoadState(file) || !file->Read(&info, sizeof info))
        return false;
    // A ring whose x is no number would never leave; a height beyond any run would overflow
    // its strip.
    if (!std::isfinite(info.x) || !(std::fabs(info.y) <= BOOST_RING_RECORD_LIMIT))
        return false;
    // The ring is written only after both checks pass, so a refused record leaves its position and
    // flags untouched. The negated comparison in the check also refuses a y that is not a number.
    m_onScreen = info.onScreen != 0;
    m_position = _Vector2<float>(info.x, info.y);
    m_collected = info.collected != 0;
    return true;
}
