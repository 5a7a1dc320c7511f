/*
 * Runs and draws the laser vorizuv's beam. Update moves a frame clock, eases an extension towards
 * full while fire is held and freezes it on release, turns it into the beam's width scale, and
 * while firing tests a box 40 units wide around the fire point against scientists and then flying
 * pigs. Draw reads the same clock, scale and released flag to pick a sheet cell and half, then
 * lays the nozzle, body and end cap along the player's rotation. Init loads the texture; without
 * it Draw shows nothing.
 */
#include "Game/PlayerCharacter/LaserVorizuvEffect.h"

#include <cmath>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Batch.h"
#include "Game/App/Game.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/TransitionInfo.h"
#include "Game/Missions/MissionManager.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Upscale/Upscaler.h"

namespace
{
    // Per half of the sheet, from its top: nozzle, body, end cap.
    const float LASER_NOZZLE_V = 0.25f, LASER_BODY_V = 0.109375f, LASER_END_V = 0.140625f;
}

// Starting released keeps Update from hitting anything until fire is first held.
LaserVorizuvEffect::LaserVorizuvEffect()
    : VorizuvEffectActorPart(4), m_beamScale(0.0f), m_extension(0.0f), m_animTime(0.0f), m_released(true)
{
}

LaserVorizuvEffect::~LaserVorizuvEffect() {}

void LaserVorizuvEffect::Init()
{
    m_texture = UpScaleTextureLoader::LoadImage("textures/effects/vorizuv/laser.tex");
    m_beamScale = m_extension = m_animTime = 0.0f;
    m_released = true;
}

void LaserVorizuvEffect::Update(Player* player, bool held)
{
    const float dt = game_work.frameTime;
    m_animTime += dt;
    // Only the firing frames loop; after release the clock runs on, so the release frames play
    // once.
    while (!m_released && m_animTime >= ANIM_TIME)
        m_animTime -= ANIM_TIME;
    float rate = dt * 3.0f;
    if (held)
    {
        // A new burst starts half out.
        if (m_released)
            m_extension = 0.5f;
        m_released = false;
        // While held, extension rises at 9 per second; a new burst starting at 0.5 reaches full in
        // about 0.056 s.
        rate *= 3.0f;
    }
    else
    {
        // A zero rate leaves the extension exactly as the branch below sets it.
        rate = 0.0f;
        if (!m_released)
            m_animTime = 0.0f;
        // The release frames play once at full width, then the beam is gone.
        if (m_animTime >= ANIM_TIME)
        {
            m_animTime = ANIM_TIME;
            m_extension = 0.0f;
        }
        else
            m_extension = 1.0f;
        m_released = true;
    }
    MathHelper::LinearTransitionTo(m_extension, held ? 1.0f : 0.0f, rate);
    // Draw reads only this scale for width, so an extension of 0 draws a beam of no width.
    m_beamScale = SinTransition(m_extension, 140.0f);

    if (m_released || !player)
        return;
    const _Vector2<float> f = player->GetFirePos();
    GameRect box = ExhaustHitBox(f.y, f.x - 20.0f, -END_LINE, f.x + 20.0f);
    // A scientist hit by ExhaustHitScan takes the shot, and no pig is tested.
    if (ExhaustHitScan(&box, this))
        return;
    Game& game = *Game::GetInstance();
    ActorManager* actors = ActorManager::Instance();
    for (long n = 0;; ++n)
    {
        // Walks actors of type 32 by index until the first null; only the first on-screen one that
        // collides is zapped.
        Actor* pig = actors->GetActor(32, n, nullptr);
        if (!pig)
            return;
        if (!pig->IsOnScreen() || !pig->IsColliding(game, &box))
            continue;
        pig->CollisionResponse(game, this);
        return;
    }
}

void LaserVorizuvEffect::Draw(Player* player)
{
    Batch* batch = game_work.pBatch;
    if (!batch || !player || !m_texture)
        return;
    // Picks one of four cells from the clock: at 0.07 s, 0.07 × 4 / 0.1333 ≈ 2.1 gives cell 2 and
    // u = 0.5.
    const float u = std::floor(m_animTime * 4.0f / ANIM_TIME) / 4.0f;
    const float W = static_cast<float>(m_texture->GetWidth()), H = static_cast<float>(m_texture->GetHeight());
    float beamW = m_beamScale * W / 4.0f;
    float nozzleH = H * LASER_NOZZLE_V;
    float endH = H * LASER_END_V;
    const float r = player->GetRotation();
    const _Vector2<float> fire = player->GetFirePos();
    _Vector2<float> N = fire - GetOffset(_Vector2<float>(0.0f, nozzleH * 0.5f), r);
    // Upside down (rotation between 90 and 270) the beam aims at the ceiling line, otherwise at
    // the floor line.
    _Vector2<float> E(N.x, r > 90.0f && r < 270.0f ? END_LINE : -END_LINE);
    const float a = r * 3.14159265f / 180.0f;
    // Divides the vertical gap by cos(a) to get the length along the tilted axis; E is then placed
    // on that axis.
    float len = (N.y - E.y) / std::cos(a);
    E = _Vector2<float>(N.x - std::sin(a) * len, N.y - std::cos(a) * len);
    // A length below minus the end cap means the line is behind the nozzle, so nothing is drawn.
    if (len < -endH)
        return;
    // Too short for both caps: all three shrink, to half width at worst.
    if (len < nozzleH / 2.0f + endH / 2.0f)
    {
        // t runs from 0 at len = -endH to 1 at the two half caps; at t = 0, k = 0.5 gives the
        // nozzle 1/8 height and the end cap and width half.
        const float t = GetProgressBetween(len, -endH, nozzleH / 2.0f + endH / 2.0f, true);
        const float k = 0.5f + 0.5f * t;
        nozzleH *= k * k * k;
        endH *= k;
        beamW *= k;
        N = fire - GetOffset(_Vector2<float>(0.0f, nozzleH * 0.5f), r);
        len = N.y - E.y;
    }
    // The body fills what is left between the two half caps; M sits at its middle.
    const float mid = len - (nozzleH / 2.0f + endH / 2.0f);
    const _Vector2<float> M = N - _Vector2<float>(std::sin(a), std::cos(a)) * (mid / 2.0f + nozzleH / 2.0f);
    // The firing frames use the top half of the sheet and the release frames the bottom half.
    const float vOff = m_released ? 0.5f : 0.0f;
    batch->Add(9, m_texture, N, Colour::White, beamW, nozzleH, u, u + 0.25f, vOff, vOff + LASER_NOZZLE_V, -r);
    batch->Add(9, m_texture, E, Colour::White, beamW, endH, u, u + 0.25f, vOff + LASER_NOZZLE_V + LASER_BODY_V,
               vOff + 0.5f, -r);
    if (mid > 0.0f)
        batch->Add(9, m_texture, M, Colour::White, beamW, mid, u, u + 0.25f, vOff + LASER_NOZZLE_V,
                   vOff + LASER_NOZZLE_V + LASER_BODY_V, -r);
}
