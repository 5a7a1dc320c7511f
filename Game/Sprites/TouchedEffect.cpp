/*
 * Draws touch feedback: a pop image (plain, exclamation, cross or arrow) that grows and fades, and
 * a ring that grows from a start scale to an end scale through start, mid and end colours. The
 * five textures are statics, loaded in LoadContent and shared by every instance. Update advances
 * both scales at rates given per 60 Hz frame, and it kills the effect once the ring is full and
 * its life has passed. Values set after spawning, such as colours, must come after Init, which
 * resets them all.
 */
#include "Game/Sprites/TouchedEffect.h"

#include <algorithm>

#include "Game/Actors/ActorRecord.h"
#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"
#include "Source/Display/Simple2DSystem.h"

Ombrel::Texture2DPtr TouchedEffect::pPop;
Ombrel::Texture2DPtr TouchedEffect::pRing;
Ombrel::Texture2DPtr TouchedEffect::pExclamation;
Ombrel::Texture2DPtr TouchedEffect::pCross;
Ombrel::Texture2DPtr TouchedEffect::pArrow;

namespace
{
    const float MARKER_LIFE = 0.4f;
    // 0.13333334 s is 8 frames at 60 per second, the time the pop takes to reach full size.
    const float POP_LIFE = 0.13333334f;

    _Vector2<float> TouchedLevelOffsets(bool screenRelative)
    {
        if (screenRelative || !game_work.pLevel)
            return _Vector2<float>(0.0f, 0.0f);
        return game_work.pLevel->GetAllOffsets();
    }
}

TouchedEffect::TouchedEffect() : Actor(22)
{
    // Gives every field a value at construction; each spawn runs Init again.
    Init(nullptr);
}

void TouchedEffect::Init(ActorTemplate*)
{
    // The template is ignored and every default is restored, including draw layer 15.
    m_drawLayer = 15;
    m_startScale = 0.0f;
    m_popScale = 0.0f;
    m_ringScale = 0.0f;
    m_delay = 0.0f;
    m_totalScale = 1.0f;
    m_elapsed = 0.0f;
    m_popMaxScale = 48.0f;
    // Update forces this to 128 for markers every frame and recomputes the pop maximum, so a
    // marker's end scale cannot be changed here.
    m_endScale = 64.0f;
    m_velocity = _Vector2<float>(0.0f, 0.0f);
    m_finalRingScale = _Vector2<float>(1.0f, 1.0f);
    m_arrowMode = 0;
    m_startColour = Colour(255, 255, 255, 128);
    m_midColour = Colour(255, 255, 255, 128);
    m_endColour = Colour(255, 255, 255, 0);
    m_exclamation = false;
    m_cross = false;
    m_screenRelative = false;
    m_popDisabled = false;
    // The arrow starts at the current position, so the position must be set before Init.
    m_arrowPos = m_position;
}

float TouchedEffect::Life() const
{
    return IsMarker() ? MARKER_LIFE : POP_LIFE;
}

void TouchedEffect::SetColour(Colour c)
{
    m_startColour = c;
    // Mid keeps c's colour at alpha 128 and end at alpha 0.
    m_midColour = Colour(c.r, c.g, c.b, 128);
    m_endColour = Colour(c.r, c.g, c.b, 0);
}

void TouchedEffect::SetColours(Colour a, Colour b)
{
    m_startColour = a;
    m_midColour = Colour::Lerp(a, b, 0.5f);
    m_endColour = b;
}

void TouchedEffect::SetColours(Colour a, Colour b, Colour c)
{
    m_startColour = a;
    m_midColour = b;
    m_endColour = c;
}

void TouchedEffect::Update(Game&)
{
    const float dt = game_work.frameTime;
    if (IsMarker())
        m_endScale = 128.0f;
    m_popMaxScale = IsMarker() ? 24.0f : 48.0f;
    // Arrow mode 1 moves the arrow +120 per second on y and mode 2 moves it -120; other values
    // leave it in place.
    if (m_arrowMode == 1)
        m_arrowPos.y += 120.0f * dt;
    else if (m_arrowMode == 2)
        m_arrowPos.y -= 120.0f * dt;
    m_position += m_velocity * (60.0f * dt);
    m_elapsed += dt;
    // The pop grows by an eighth of its maximum per 60 Hz frame and is capped, so it reaches full
    // size in 8 frames.
    m_popScale = std::min(m_popScale + m_popMaxScale / 8.0f * 60.0f * dt, m_popMaxScale);
    // During a delay only the pop grows and elapsed time runs; the ring waits.
    if (m_delay > 0.0f)
    {
        m_delay -= dt;
        return;
    }
    // The ring covers start to end in 12 frames at 60 Hz (0.2 s) once the delay is over.
    m_ringScale += (m_endScale - m_startScale) / 12.0f * 60.0f * dt;
    // Both conditions must hold. A non-marker's ring outlasts its 0.133 s life, while a marker
    // with no delay waits for its 0.4 s life.
    if (m_ringScale >= m_endScale && m_elapsed >= Life())
    {
        Kill();
        // Clamping keeps Draw's ring test false after death.
        m_ringScale = m_endScale;
    }
}

void TouchedEffect::Draw(Game&)
{
    if (!game_work.pBatch)
        return;
    Batch& batch = *game_work.pBatch;
    const _Vector2<float> offsets = TouchedLevelOffsets(m_screenRelative);
    const _Vector2<float> p = m_position + offsets;
    Colour c = m_startColour;
    const float life = Life();
    if (m_popScale > 0.0f && m_elapsed < life && !m_popDisabled)
    {
        const float h = life / 2.0f;
        // f stays 0 for the first half of the life and reaches 1 at its end: a life of 0.4 with
        // 0.3 elapsed gives 0.5. The start colour is used at full alpha.
        const float f = std::max(0.0f, std::min(1.0f, (m_elapsed - h) / h));
        c = Colour::Lerp(m_endColour, Colour(m_startColour.r, m_startColour.g, m_startColour.b, 255), f);
        const float s = m_popScale * m_totalScale;
        const float ratio = m_popScale / m_popMaxScale;
        // Only one image is drawn, chosen in this order. The exclamation is drawn twice as tall as
        // it is wide.
        if (m_exclamation)
            batch.Add(m_drawLayer, pExclamation, p, c, s, 2.0f * s, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
        else if (m_cross)
            batch.Add(m_drawLayer, pCross, p, c, s, s, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
        else if (m_arrowMode != 0)
        {
            if (pArrow)
            {
                // The arrow uses its texture's own size times ratio (0 to 1), unlike the other
                // images, which take the pop scale as their size.
                const float w = static_cast<float>(pArrow->GetWidth()) * ratio * m_totalScale;
                const float hgt = static_cast<float>(pArrow->GetHeight()) * ratio * m_totalScale;
                // Mode 1 swaps the v range, which draws the arrow flipped vertically.
                const float v0 = m_arrowMode == 1 ? 1.0f : 0.0f;
                batch.Add(m_drawLayer, pArrow, m_arrowPos + offsets, c, w, hgt, 0.0f, 1.0f, v0, 1.0f - v0, 0.0f);
            }
        }
        else
            batch.Add(m_drawLayer, pPop, p, c, s, s, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    }
    if (m_ringScale > 0.0f && m_ringScale < m_endScale)
    {
        // t runs from 0 to 1. Up to 0.5 it blends from start toward mid with 2t, then from mid
        // toward end with 2t - 1.
        const float t = (m_ringScale - m_startScale) / (m_endScale - m_startScale);
        if (t <= 0.5f)
            c = Colour::Lerp(m_midColour, m_startColour, 2.0f * t);
        else
            c = Colour::Lerp(m_endColour, m_midColour, 2.0f * t - 1.0f);
        batch.Add(m_drawLayer, pRing, p, c, m_ringScale * m_totalScale * m_finalRingScale.x,
                  m_ringScale * m_totalScale * m_finalRingScale.y, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    }
}

bool TouchedEffect::SaveState(Ombrel::File* file)
{
    // The field order is the save format and must match LoadState.
    return ActorWrite(file, m_popScale) && ActorWrite(file, m_ringScale) && ActorWrite(file, m_delay) &&
           ActorWrite(file, m_totalScale) && ActorWrite(file, m_exclamation) && ActorWrite(file, m_cross) &&
           ActorWrite(file, m_arrowMode) && ActorWrite(file, m_arrowPos) && ActorWrite(file, m_position) &&
           ActorWrite(file, m_screenRelative) && ActorWrite(file, m_popDisabled) && ActorWrite(file, m_endColour);
}

bool TouchedEffect::LoadState(Ombrel::File* file)
{
    // Resetting first means fields outside the record, such as the start and mid colours, elapsed
    // time, velocity and scale ends, hold their defaults after loading.
    Init(nullptr);
    return ActorRead(file, m_popScale) && ActorRead(file, m_ringScale) && ActorRead(file, m_delay) &&
           ActorRead(file, m_totalScale) && ActorRead(file, m_exclamation) && ActorRead(file, m_cross) &&
           ActorRead(file, m_arrowMode) && ActorRead(file, m_arrowPos) && ActorRead(file, m_position) &&
           ActorRead(file, m_screenRelative) && ActorRead(file, m_popDisabled) && ActorRead(file, m_endColour);
}

void TouchedEffect::LoadContent()
{
    pPop = Ombrel::Simple2DSystem::LoadImage("textures/Effects/mission/snapPop.tex");
    pRing = Ombrel::Simple2DSystem::LoadImage("textures/Effects/mission/snapRing.tex");
    pExclamation = Ombrel::Simple2DSystem::LoadImage("textures/Effects/mission/exclamation.tex");
    pCross = Ombrel::Simple2DSystem::LoadImage("textures/Effects/mission/cross.tex");
    pArrow = Ombrel::Simple2DSystem::LoadImage("textures/Effects/mission/arrow.tex");
}

void TouchedEffect::UnloadContent()
{
    // Replacing each pointer with an empty one drops the statics' hold on the textures.
    pPop = Ombrel::Texture2DPtr();
    pRing = Ombrel::Texture2DPtr();
    pExclamation = Ombrel::Texture2DPtr();
    pCross = Ombrel::Texture2DPtr();
    pArrow = Ombrel::Texture2DPtr();
}
