#pragma once
// What thrown pieces have alike, the vehicle wrecks' and the start wall's: one update of a
// piece (per-update velocities, frictions as f^(60 dt), bounces on its floor or against the
// ceiling, rest, spin, trail), its scientist box and its drawing with a shadow that shrinks
// with the height above its floor.

#include <vector>

#include "Game/App/Batch.h"
#include "Game/App/GameRect.h"
#include "Game/App/MersenneTwister.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/File/StringHash.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Vector2.h"

class Actor;
class Game;

class FragMotion
{
public:
    // What one kind of piece does differently.
    struct Rules
    {
        float gravity;  // per update, per second
        float groundFriction;
        // Every contact stops a slide slower than 0.5, not only a bounce.
        bool stopSlowOnContact;
        // A bounce into the ceiling loses its upward speed at once.
        bool holdAtCeiling;
        // An angle past 0 or 360 comes back by this much.
        float wrap;
    };

    // What the update of one piece saw.
    struct Step
    {
        bool touching;
        bool bounce;  // touched with a vertical speed
        bool rests;  // that bounce brought it to rest
    };

    // What the piece does over this frame.
    struct Frame
    {
        float dt;
        float velocityModifier;
        // The level's x offset with the shake, and the screen x past which a piece is gone.
        float offsetX;
        float leftEdge;
    };

    // True at or above the ceiling, else at or below the floor; push, when given, gets what
    // to add to y (0 when neither).
    static bool Ground(_Vector2<float> point, float ceiling, float floorY, float* push);

    // The frame of the game record's level and screen.
    static Frame CurrentFrame();

    // Moves the piece from the burst point origin. ground(point, push) is the piece's floor
    // and ceiling test; flattens: a piece coming to rest lies at angle 0; trails: a piece in
    // flight that has never touched gets a "Frag_Trail" emitter.
    template <class Frag, class Ground>
    static Step Move(Frag& frag, _Vector2<float> origin, const Rules& rules, float drag, bool flattens, bool trails,
                     const Frame& f, Ground ground)
    {
        Step step = {false, false, false};
        frag.offset += frag.velocity;
        const _Vector2<float> p = origin + frag.offset;
        if (!ground(p, nullptr) || p.y >= 0.0f)
            frag.velocity.y -= rules.gravity * f.dt;
        float c = 0.0f;
        step.touching = ground(p, &c);
        if (step.touching)
        {
            frag.offset.y += c;
            frag.velocity.x *= GetFrictionValue(rules.groundFriction, f.dt);
            if (rules.stopSlowOnContact)
                StopSlow(frag.velocity.x);
            if (frag.velocity.y != 0.0f)
            {
                step.bounce = true;
                frag.bounced = true;
                if (!rules.stopSlowOnContact)
                    StopSlow(frag.velocity.x);
                frag.velocity.y *= GetFrictionValue(p.y > 0.0f ? 1.0f : 0.99f, f.dt);
                frag.velocity.y *= Sign(p.y);
                frag.spin = static_cast<float>(mt.genrand_real1()) * -10.0f - 8.0f;
                step.rests = frag.velocity.y >= -4.0f && frag.velocity.y <= 4.0f && p.y < 0.0f;
                if (step.rests)
                {
                    frag.spin = 0.0f;
                    frag.velocity.y = 0.0f;
                    if (flattens)
                        frag.rotation = 0.0f;
                }
                if (rules.holdAtCeiling && p.y > 0.0f && frag.velocity.y > 0.0f)
                    frag.velocity.y = 0.0f;
                StopTrail(frag.trail);
            }
        }
        frag.onScreen = p.x + f.offsetX >= f.leftEdge;
        frag.velocity *= GetFrictionValue(drag, f.dt);
        if (f.dt != 0.0f)
            frag.spin *= GetFrictionValue(0.99f, f.dt);
        const float r = frag.rotation + frag.spin * f.velocityModifier * 60.0f * f.dt;
        frag.rotation = r > 360.0f ? r - rules.wrap : (r < 0.0f ? r + rules.wrap : r);
        // Every piece is added before the first move, so the slot stays where it is while the
        // trail runs.
        if (!frag.trail && !step.touching && !frag.bounced && trails)
            frag.trail = PSPParticleManager::GetInstance()->AddEmitter(StringHash("Frag_Trail"), &frag.trail, nullptr);
        if (frag.trail)
            frag.trail->m_position = p;
        return step;
    }

    // The level's offsets with the shake; none without a level.
    static _Vector2<float> AllOffsets();

    // The pieces that this frame tests against the scientists, from the view point b: half
    // of them by the frame parity, and of those the ones flying on screen. The box of each
    // goes into rect, which hit(&rect) passes on.
    template <class Frag, class Hit>
    static void TestWorkers(const std::vector<Frag>& frags, _Vector2<float> b, GameRect& rect, Hit hit)
    {
        for (size_t i = 0; i < frags.size(); ++i)
        {
            const Frag& frag = frags[i];
            if (!TestedThisFrame(i, frags.size()) || !frag.onScreen || !Hits(frag.velocity))
                continue;
            rect = WorkerBox(b + frag.offset, frag.texture);
            hit(&rect);
        }
    }

    // Stops every piece's trail, lets go of its image and empties the list.
    template <class Frag>
    static void Release(std::vector<Frag>& frags)
    {
        for (Frag& frag : frags)
        {
            StopTrail(frag.trail);
            frag.texture.Clear();
        }
        frags.clear();
    }

    // Whether the frame parity tests piece i of n: parity 0 the first n/2, parity 1 the rest.
    static bool TestedThisFrame(size_t i, size_t n);
    // Flying on both axes: sliding and resting pieces hit no one.
    static bool Hits(const _Vector2<float>& velocity);
    // The scientist box of a piece drawn at q, measured from the screen's lower left corner:
    // its image's size + 32 (32 without an image) and 4 more upward.
    static GameRect WorkerBox(_Vector2<float> q, const Ombrel::Texture2DPtr& texture);
    // A piece without its image is tested as 32 x 32: a missing image has no size to read.
    // Every on-screen scientist the box hits reacts to the actor.
    static void HitWorkers(Game& game, Actor* actor, GameRect* box);

    // The piece on layer + lane at q and its shadow on shadowLayer, under q on the piece's
    // floor (floorY in view coordinates); nothing without the piece's image.
    static void Draw(Batch& batch, Ombrel::Texture2DPtr& shadow, int shadowLayer, Ombrel::Texture2DPtr& texture,
                     int layer, _Vector2<float> q, float floorY, float rotation, u8 alpha);

    // Stops the emitter (its particles let go where they are) and forgets it.
    static void StopTrail(PSPParticleEmitter*& trail);

private:
    static void StopSlow(float& vx)
    {
        if (vx >= -0.5f && vx <= 0.5f)
            vx = 0.0f;
    }
    static float Sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }
};
