/*
 * Grows, flickers and burns out a nozzle flame from the frame time in Update, which also scans for
 * a hit while thrust is held. Draw picks the strip cell and row from the state Update leaves, and
 * m_wasHeld tells a new burst or a release from the last frame's thrust.
 */
#include "Game/PlayerCharacter/TraditionalVorizuvEffect.h"

#include <cmath>

#include "Game/App/Batch.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/Missions/MissionManager.h"
#include "Game/PlayerCharacter/Player.h"
#include "Source/Display/Simple2DSystem.h"

TraditionalVorizuvEffect::TraditionalVorizuvEffect() : VorizuvEffectActorPart(24), m_frame(4.0f), m_scale(0.0f), m_wasHeld(false) {}

TraditionalVorizuvEffect::~TraditionalVorizuvEffect() {}

void TraditionalVorizuvEffect::Init()
{
    m_texture = Ombrel::Simple2DSystem::LoadImage("textures/effects/vorizuv/standardflame.tex");
    m_scale = 0.0f;
    m_frame = 4.0f;
    m_wasHeld = false;
}

void TraditionalVorizuvEffect::Update(Player* player, bool held)
{
    const float dt = game_work.frameTime;
    m_frame += dt * 32.0f;
    if (held)
    {
        // A new burst while the burn-out still shows starts from nothing.
        if (!m_wasHeld && m_scale > 0.0f)
            m_scale = 0.0f;
        // Length grows 10 per second, so it reaches 1 after 0.1 s and stays capped there.
        m_scale = m_scale + dt * 10.0f > 1.0f ? 1.0f : m_scale + dt * 10.0f;
        m_frame = MathHelper::Wrap(m_frame, 0.0f, 4.0f);
        if (player)
        {
            const _Vector2<float> f = player->GetFirePos();
            // A box 40 wide and 30 tall, with its bottom edge at the nozzle and its sides 20
            // either side of it.
            GameRect box = ExhaustHitBox(f.y - 30.0f, f.x - 20.0f, f.y, f.x + 20.0f);
            // A hit ends the frame's update: the thrust flag keeps its last value.
            if (ExhaustHitScan(&box, this))
                return;
        }
    }
    else
    {
        // Release restarts the counter, so the burn-out runs four cells at 32 a second, 0.125 s,
        // before the flame hides.
        if (m_wasHeld)
            m_frame = 0.0f;
        m_scale = m_scale + dt * 10.0f > 1.0f ? 1.0f : m_scale + dt * 10.0f;
        if (m_frame >= 4.0f)
        {
            m_frame = 4.0f;
            m_scale = 0.0f;
        }
    }
    m_wasHeld = held;
}

void TraditionalVorizuvEffect::Draw(Player* player)
{
    if (m_scale <= 0.0f || !player || !game_work.pBatch)
        return;
    // Four cells 0.25 across: frame 2.7 gives u 0.5, the third cell.
    const float u = std::floor(m_frame) / 4.0f;
    const float v = m_wasHeld ? 0.0f : 0.5f;
    const _Vector2<float> fire = player->GetFirePos();
    const float size = GetProgressBetween(fire.y, -136.0f, -104.0f, true);
    const float width = 16.0f * size, height = 32.0f * size * m_scale;
    // Centres the quad half its height from the nozzle along the player's rotation.
    const _Vector2<float> at = fire + GetOffset(_Vector2<float>(0.0f, -height / 2.0f), player->GetRotation());
    game_work.pBatch->Add(9, m_texture, at, Colour::White, width, height, u, u + 0.25f, v, v + 0.5f,
                          -player->GetRotation(), nullptr, false, Ombrel::Simple2DSystem::ALPHA_TYPE_NORMAL);
}
