/*
 * Gives FragMotion's templates their frame values from the game record and does their per-piece
 * work: floor and ceiling tests, choosing which half of the pieces is tested this frame, sizing a
 * piece's box for hits, letting actors of type 12 react to that box, drawing a piece over its
 * shadow, and stopping trails. Move, TestWorkers and Draw in the header call these functions for
 * each piece.
 */
#include "Game/Actors/FragMotion.h"

#include <cmath>

#include "Game/Actors/ActorManager.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"

FragMotion::Frame FragMotion::CurrentFrame()
{
    Level* level = game_work.pLevel;
    Frame f;
    f.dt = game_work.frameTime;
    f.velocityModifier = level ? level->VelocityModifier() : 1.0f;
    f.offsetX = AllOffsets().x;
    // Half the screen width plus a 64 margin, negated: on a 480-wide screen a piece is gone once
    // its screen x falls below -304.
    f.leftEdge = -(game_work.screenSize.x / 2.0f + 64.0f);
    return f;
}

_Vector2<float> FragMotion::AllOffsets()
{
    return game_work.pLevel ? game_work.pLevel->GetAllOffsets() : _Vector2<float>(0.0f, 0.0f);
}

bool FragMotion::Ground(_Vector2<float> point, float ceiling, float floorY, float* push)
{
    float c = 0.0f;
    bool touching = true;
    // The ceiling is tested first. A point at or above it gets a push of ceiling - y, which is
    // zero or negative: ceiling 100 and y 110 push by -10.
    if (point.y >= ceiling)
        c = ceiling - point.y;
    else if (point.y <= floorY)
        c = floorY - point.y;
    else
        touching = false;
    if (push)
        *push = c;
    return touching;
}

bool FragMotion::TestedThisFrame(size_t i, size_t n)
{
    // With n = 5, parity 0 tests pieces 0 and 1 and parity 1 tests pieces 2, 3 and 4, so an odd
    // extra piece falls on parity 1.
    return game_work.framePhase == 0 ? i < n / 2 : i >= n / 2;
}

bool FragMotion::Hits(const _Vector2<float>& velocity)
{
    return std::fabs(velocity.x) > 0.5f && std::fabs(velocity.y) > 0.5f;
}

GameRect FragMotion::WorkerBox(_Vector2<float> q, const Ombrel::Texture2DPtr& texture)
{
    // The halving below is integer division: a 50-wide image gives w = 82 and a left edge 41 left
    // of q.
    const long w = (texture ? static_cast<long>(texture->GetWidth()) : 0) + 32;
    const long h = (texture ? static_cast<long>(texture->GetHeight()) : 0) + 32;
    const long left =
        static_cast<long>(q.x - static_cast<float>(w / 2)) + static_cast<long>(game_work.screenSize.x / 2.0f);
    const long lower =
        static_cast<long>(q.y - static_cast<float>(h / 2)) + static_cast<long>(game_work.screenSize.y / 2.0f);
    return GameRect(lower, left, lower + h + 4, left + w);
}

void FragMotion::HitWorkers(Game& game, Actor* actor, GameRect* box)
{
    ActorManager* actors = ActorManager::Instance();
    List<Actor*>::Iterator it;
    // GetActor returns null past the last actor of that type, and that ends the walk.
    for (long k = 0;; ++k)
    {
        Actor* scientist = actors->GetActor(12, k, &it);
        if (!scientist)
            return;
        if (scientist->IsOnScreen() && scientist->IsColliding(game, box))
            scientist->CollisionResponse(game, actor);
    }
}

void FragMotion::Draw(Batch& batch, Ombrel::Texture2DPtr& shadow, int shadowLayer, Ombrel::Texture2DPtr& texture,
                      int layer, _Vector2<float> q, float floorY, float rotation, u8 alpha)
{
    if (!texture)
        return;
    const float w = static_cast<float>(texture->GetWidth());
    const float h = static_cast<float>(texture->GetHeight());
    const float screenH = game_work.screenSize.y;
    _Vector2<float> s(q.x, floorY);
    const float d = q.y - s.y;
    // The shadow shrinks in a straight line with the height d and reaches zero at d = screenH: w
    // 40, screenH 320 and d 80 give 30 x 18.
    const _Vector2<float> size(w - w / screenH * d, 24.0f - 24.0f / screenH * d);
    // Drops the shadow by a quarter of its own height, 4.5 in the example above.
    s.y -= size.y / 4.0f;
    if (shadow)
        batch.Add(shadowLayer, shadow, s, Colour(255, 255, 255, 104), size.x, size.y, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    batch.Add(layer, texture, q, Colour(255, 255, 255, alpha), w, h, 0.0f, 1.0f, 0.0f, 1.0f, rotation);
}

void FragMotion::StopTrail(PSPParticleEmitter*& trail)
{
    if (!trail)
        return;
    PSPParticleManager::GetInstance()->ClearEmitter(trail, true);
    // Nulling the caller's pointer lets Move add a new emitter later and keeps a second StopTrail
    // from clearing it again.
    trail = nullptr;
}
