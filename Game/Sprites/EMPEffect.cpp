// The shockwaves' growth, the actors they kill, their drawing and records.

#include "Game/Sprites/EMPEffect.h"

#include <cmath>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/Obstacle.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"

Ombrel::Texture2DPtr EMPEffect::m_texture;
Ombrel::Texture2DPtr EMPEffect::m_orangeTexture;
Ombrel::Texture2DPtr SmallEMP::m_texture;

namespace
{
    // Actor types that need special handling: type 3 actors are killed or forced off when a wave
    // ends, and type 5 actors are measured without the level offsets.
    const long EMP_ZAPPER = 3, EMP_MISSILE = 5;

    _Vector2<float> EmpAllOffsets()
    {
        // With no level, the offsets are zero.
        return game_work.pLevel ? game_work.pLevel->GetAllOffsets() : _Vector2<float>(0.0f, 0.0f);
    }

    // Every live actor of the type, in list order; the callback may kill it.
    template <class F>
    void EmpForEach(long type, F f)
    {
        ActorManager* actors = ActorManager::Instance();
        for (long n = 0;; ++n)
        {
            // Walking stops at the first index with no actor.
            Actor* actor = actors->GetActor(type, n, nullptr);
            if (!actor)
                break;
            f(actor);
        }
    }

    bool EmpWrite(Ombrel::File* file, const void* data, u32 size)
    {
        // A null file fails without any write.
        return file && file->Write(data, size);
    }

    bool EmpRead(Ombrel::File* file, void* data, u32 size)
    {
        return file && file->Read(data, size);
    }
}

EMPEffect::EMPEffect()
    : Actor(17), m_orange(false), m_screenAnchored(true), m_secondRingDelay(0.0f), m_firstRingSize(0.0f),
      m_secondRingSize(0.0f), m_firstRingSpeed(0.0f), m_secondRingSpeed(0.0f)
{
}

EMPEffect::~EMPEffect() {}

void EMPEffect::LoadContent()
{
    m_texture = Ombrel::Simple2DSystem::LoadImage("textures/Effects/EMP.tex");
    m_orangeTexture = Ombrel::Simple2DSystem::LoadImage("textures/Effects/shockWaveOrange.tex");
}

void EMPEffect::UnloadContent()
{
    m_texture.Clear();
    m_orangeTexture.Clear();
}

float EMPEffect::FullSize()
{
    // The full size is a diameter of 2.5 screen widths, for example 1200 for a 480-wide screen.
    return 2.5f * game_work.screenSize.x;
}

void EMPEffect::Init(ActorTemplate* tmpl)
{
    const EMPEffectTemplate* t = static_cast<const EMPEffectTemplate*>(tmpl);
    // A ring that is switched off starts full, so it never grows and never clears. Without the
    // first ring, the second starts at once rather than after 0.125 s. A null template gives two
    // 64-unit rings at 1440 and 1680 units a second.
    m_firstRingSize = t && !t->useFirstRing ? FullSize() : 64.0f;
    m_secondRingSize = t && !t->useSecondRing ? FullSize() : 64.0f;
    m_secondRingDelay = t && !t->useFirstRing ? 0.0f : 0.125f;
    m_firstRingSpeed = t ? t->firstRingSpeed : 1440.0f;
    m_secondRingSpeed = t ? t->secondRingSpeed : 1680.0f;
    m_orange = t ? t->orange : false;
    m_screenAnchored = t ? t->screenAnchored : true;
    if (game_work.pSound)
        game_work.pSound->PlayEffect(47);
}

void EMPEffect::Update(Game&)
{
    UpdateEMP();
}

void EMPEffect::UpdateEMP()
{
    const float dt = game_work.frameTime;
    const float full = FullSize();
    // The first ring grows at once, while the second waits out its delay. With a full size of
    // 1200, the first ring goes from 64 to full in about 0.79 s, and the second reaches full about
    // 0.80 s after the start.
    m_firstRingSize += m_firstRingSpeed * dt;
    if (m_secondRingDelay <= 0.0f)
        m_secondRingSize += m_secondRingSpeed * dt;
    else
        m_secondRingDelay -= dt;
    if (m_firstRingSize >= full)
        m_firstRingSize = full;
    if (m_secondRingSize >= full)
        m_secondRingSize = full;
    // Only when both rings are full are all type 3 actors killed, followed by the effect itself;
    // until then, every frame clears actors inside the first ring.
    if (m_firstRingSize >= full && m_secondRingSize >= full)
    {
        EmpForEach(EMP_ZAPPER, [](Actor* zapper) { zapper->Kill(); });
        Kill();
    }
    else
        ClearEntities();
}

void EMPEffect::ClearEntities()
{
    // Each frame, actors of types 3, 4, 5, 11 and 12 inside the first ring are killed.
    for (long type : {3L, 4L, 5L, 11L, 12L})
        ClearEntityType(type);
}

_Vector2<float> EMPEffect::Centre() const
{
    // An anchored wave keeps its screen position; otherwise the level's horizontal scroll moves
    // its centre.
    if (m_screenAnchored)
        return m_position;
    const float offsetX = game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f;
    return m_position + _Vector2<float>(offsetX, 0.0f);
}

void EMPEffect::ClearEntityType(long type)
{
    // A full first ring, including one that was switched off, clears nothing.
    if (m_firstRingSize >= FullSize())
        return;
    const _Vector2<float> c = Centre();
    const _Vector2<float> offsets = EmpAllOffsets();
    // Sizes are diameters, so a ring of size 400 kills actors up to 200 units from the centre.
    // Type 5 actors are compared by their raw position; the others get the level offsets added.
    const float reach = m_firstRingSize / 2.0f;
    EmpForEach(type, [&](Actor* actor) {
        const _Vector2<float> at = type == EMP_MISSILE ? actor->GetPosition() : actor->GetPosition() + offsets;
        const float dx = at.x - c.x, dy = at.y - c.y;
        if (std::sqrt(dx * dx + dy * dy) <= reach)
            actor->Kill();
    });
}

void EMPEffect::Draw(Game&)
{
    const float full = FullSize();
    // Nothing is drawn while the second ring is waiting or once it is full.
    if (m_secondRingSize >= full || m_secondRingDelay > 0.0f || !game_work.pBatch)
        return;
    // Opacity falls in step with size, so a ring at half the full size draws at alpha 127.
    const float a = 255.0f * (1.0f - Settings::SafeDivide(m_secondRingSize, full));
    Colour colour = Colour::White;
    colour.a = a <= 0.0f ? 0 : (a >= 255.0f ? 255 : static_cast<u8>(a));
    const float h = m_secondRingSize / 2.0f;
    const _Vector2<float> c = Centre();
    // The signed corners put one h × h quad in each quadrant around the centre, each one centred
    // half a corner out from it.
    const _Vector2<float> sizes[4] = {{h, h}, {h, -h}, {-h, -h}, {-h, h}};
    Ombrel::Texture2DPtr& texture = m_orange ? m_orangeTexture : m_texture;
    for (const _Vector2<float>& size : sizes)
        game_work.pBatch->Add(14, texture, c + size * 0.5f, colour, size.x, size.y, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
}

bool EMPEffect::SaveState(Ombrel::File* file)
{
    // Five floats then two flag bytes make 22 bytes, SAVE_RECORD_SIZE, in the order LoadState
    // reads them.
    const u8 orange = m_orange ? 1 : 0, anchored = m_screenAnchored ? 1 : 0;
    return EmpWrite(file, &m_firstRingSize, 4) && EmpWrite(file, &m_secondRingSize, 4) &&
           EmpWrite(file, &m_secondRingDelay, 4) && EmpWrite(file, &m_firstRingSpeed, 4) &&
           EmpWrite(file, &m_secondRingSpeed, 4) && EmpWrite(file, &orange, 1) && EmpWrite(file, &anchored, 1);
}

bool EMPEffect::LoadState(Ombrel::File* file)
{
    u8 orange = 0, anchored = 0;
    // Fields are read straight into the members in the order they were saved.
    if (!(EmpRead(file, &m_firstRingSize, 4) && EmpRead(file, &m_secondRingSize, 4) &&
          EmpRead(file, &m_secondRingDelay, 4) && EmpRead(file, &m_firstRingSpeed, 4) &&
          EmpRead(file, &m_secondRingSpeed, 4) && EmpRead(file, &orange, 1)))
        return false;
    m_orange = orange != 0;
    if (!EmpRead(file, &anchored, 1))
        return false;
    m_screenAnchored = anchored != 0;
    return true;
}

// The growth speed is not in the record: a restored wave grows as a new one does.
SmallEMP::SmallEMP() : Actor(36), m_size(0.0f), m_growthSpeed(1440.0f), m_forwardSpeed(0.0f) {}

SmallEMP::~SmallEMP() {}

void SmallEMP::LoadContent()
{
    m_texture = Ombrel::Simple2DSystem::LoadImage("textures/powerups/Boost/shockwave.tex");
}

void SmallEMP::UnloadContent()
{
    m_texture.Clear();
}

void SmallEMP::Init(ActorTemplate*)
{
    // The forward speed starts at the level's target speed increase plus the current level
    // velocity, or just the velocity with no level.
    m_size = 64.0f;
    m_growthSpeed = 1440.0f;
    const float target = game_work.pLevel ? game_work.pLevel->GetTargetSpeedIncreaseValue() : 0.0f;
    m_forwardSpeed = target + Settings::CURRENT_LEVEL_VELOCITY;
}

void SmallEMP::Update(Game&)
{
    UpdateEMP();
}

void SmallEMP::UpdateEMP()
{
    const float dt = game_work.frameTime;
    m_size += m_growthSpeed * dt;
    // The growth rate also accelerates the wave forward, adding 1440 units a second to its speed
    // every second.
    m_forwardSpeed += m_growthSpeed * dt;
    m_position.x += m_forwardSpeed * dt;
    const float offsetX = game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f;
    // The wave ends once its screen x passes the right edge plus 64; on a 480-wide screen, that is
    // 304. At that point, off-screen type 3 actors are forced off and the wave kills itself. It
    // also passes 1.0 to SetObstaclesSpawnOffDuration.
    if (m_position.x + offsetX >= game_work.screenSize.x / 2.0f + 64.0f)
    {
        EmpForEach(EMP_ZAPPER, [](Actor* zapper) {
            if (!zapper->IsOnScreen())
                static_cast<Obstacle*>(zapper)->ForceOff();
        });
        Kill();
        if (game_work.pLevel)
            game_work.pLevel->SetObstaclesSpawnOffDuration(1.0f);
    }
    else
        ClearEntities();
}

void SmallEMP::ClearEntities()
{
    // The list is the same as the large ring's, without type 11.
    for (long type : {3L, 4L, 5L, 12L})
        ClearEntityType(type);
}

void SmallEMP::ClearEntityType(long type)
{
    const _Vector2<float> offsets = EmpAllOffsets();
    const float c = m_position.x + offsets.x;
    EmpForEach(type, [&](Actor* actor) {
        const float x = type == EMP_MISSILE ? actor->GetPosition().x : actor->GetPosition().x + offsets.x;
        // Only the horizontal distance counts. With the wave at x = 100, an actor at 131 is killed
        // and one at 133 is not, whatever its y.
        if (std::fabs(c - x) <= 32.0f)
            actor->Kill();
    });
}

u8 SmallEMP::GetAlphaForScale(float s)
{
    // Above 320, alpha falls from 128 to 0 at 960; for example, 640 gives 64. From 64 to 320 it
    // falls from 255 to 128; for example, 192 gives 191. At 64 and below it stays at 255.
    if (s > 320.0f)
    {
        float t = (s - 320.0f) / 640.0f;
        if (t > 1.0f)
            t = 1.0f;
        return static_cast<u8>(128.0f - 128.0f * t);
    }
    if (s > 64.0f)
    {
        float t = (s - 64.0f) / 256.0f;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        return static_cast<u8>(255.0f - 127.0f * t);
    }
    return 255;
}

void SmallEMP::Draw(Game&)
{
    if (!game_work.pBatch)
        return;
    _Vector2<float> c = m_position + EmpAllOffsets();
    // The half-height follows half the size, clamped to 32–160.
    const float h = m_size <= 64.0f ? 32.0f : (m_size >= 320.0f ? 160.0f : m_size / 2.0f);
    // The quad is shifted to stay within y ±160. For example, c.y = 100 with h = 100 sticks out by
    // 40 and moves to 60.
    if (c.y + h - 160.0f > 0.0f)
        c.y -= c.y + h - 160.0f;
    if (c.y - h + 160.0f < 0.0f)
        c.y -= c.y - h + 160.0f;
    Colour colour = Colour::White;
    colour.a = GetAlphaForScale(m_size);
    // Width grows half as fast as height: 32 at h = 32 and 96 at h = 160.
    const float w = (h - 32.0f) / 2.0f + 32.0f;
    // Two quads of opposite height signs form the upper and lower halves of the wave.
    game_work.pBatch->Add(14, m_texture, c + _Vector2<float>(w, h) * 0.5f, colour, w, h, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    game_work.pBatch->Add(14, m_texture, c + _Vector2<float>(w, -h) * 0.5f, colour, w, -h, 0.0f, 1.0f, 0.0f, 1.0f,
                          0.0f);
}

bool SmallEMP::SaveState(Ombrel::File* file)
{
    // Only the size is saved; the forward speed is not in the 4-byte record.
    return EmpWrite(file, &m_size, 4);
}

bool SmallEMP::LoadState(Ombrel::File* file)
{
    return EmpRead(file, &m_size, 4);
}
