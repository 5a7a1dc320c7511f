/*
 * Runs the gravity suit's frame. The sprite advances once per frame; Update then splits the frame
 * time into steps, and each Step reads the touch, reverses m_gravity on a new press, integrates
 * the vertical speed and snaps the rider to whichever of the floor or ceiling it reached.
 * m_frameCounter is the flip latch that Step keeps across steps and frames. m_lastFootstepFrame
 * stops a footstep from repeating within one sprite frame. Each flip throws screen-space arrow
 * effects, and later flips count the ones still flying.
 */
#include "Game/Vehicles/VehicleGravitySuit.h"

#include "Game/Actors/Actor.h"
#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Input.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Sprites/SpriteFileEffect.h"
#include "Source/File/StringHash.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Colour.h"

namespace
{
    // Actor type ids, compared with other->Type() and passed to GetActor and Create; the arrows
    // are type 15 effects.
    const long GRAVITY_COIN = 6, GRAVITY_MISSILE = 5, GRAVITY_SLOT_TOKEN = 14, GRAVITY_EFFECT = 15;
    const char* const GRAVITY_ARROW_FILE = "textures/Effects/gravityArrow.xml";

    // Sign as -1, 0 or 1, so arrow speeds and the pull are compared by direction alone.
    int GravitySign(float v)
    {
        return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0);
    }
}

VehicleGravitySuit::VehicleGravitySuit(VehicleInfo* info) : Vehicle(info), m_lastFootstepFrame(0)
{
    StartRide();
    // The flip latch: open.
    m_frameCounter = 0;
    Play(m_sprite, "fall_down");
    m_velocity = _Vector2<float>(0.0f, 0.0f);
    m_active = true;
    // Counts the pickup in the suit's collected statistics, lifetime and per game.
    CountCollected(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_COLLECTED_GRAVITY,
                   StatisticsManager::STATISTICS_TYPE_VEHICLE_COLLECTED_GAME_GRAVITY);
}

VehicleGravitySuit::~VehicleGravitySuit()
{
    Vehicle::Destroy();
}

bool VehicleGravitySuit::IsOnGround(_Vector2<float> p)
{
    // The casts truncate toward zero: y = -120 gives -136 and counts, while y = -119.9 gives
    // -135.9, which becomes -135 and does not; the ceiling side behaves the same way.
    return static_cast<int>(p.y - 16.0f) <= -136 || static_cast<int>(p.y + 16.0f) >= 136;
}

bool VehicleGravitySuit::Update(Game& game)
{
    const float dt = game_work.frameTime;
    // Advanced with zero time, once per frame and apart from the physics steps.
    m_sprite.Update(0.0f);
    UpdateParticle();
    _Vector2<float> p = PlayerPosition();
    // p is carried through every step and handed to EndFrame once, after the last step.
    InSteps(dt, [&](float h) { Step(game, h, p); });
    return EndFrame(p, dt);
}

void VehicleGravitySuit::Step(Game& game, float h, _Vector2<float>& p)
{
    UpdateLevelSpeed(h);

    // The latch holds through the frame's later steps: a touch flips once.
    Input* input = game_work.pInput;
    if (input && input->IsFirePressed(game))
    {
        if (m_frameCounter == 0)
        {
            m_frameCounter = 1;
            // Only the sign changes, so the strength of the pull stays the same; sound 77 goes
            // with a pull to the floor and 78 with a pull to the ceiling.
            m_gravity = -m_gravity;
            const bool down = m_gravity > 0.0f;
            Play(m_sprite, down ? "flip_down" : "flip_up");
            Sound(down ? 77 : 78);
            SpawnGravityFX();
        }
    }
    else
        m_frameCounter = 0;

    const float s = StepScale(h, m_info->velocityScalar);
    // Gravity is subtracted, so a positive pull drives y down toward -120; s scales the pull by
    // the step and velocityScalar, and the friction factor then damps the whole speed.
    m_velocity.y = (m_velocity.y - m_gravity * s) * GetFrictionValue(m_info->friction, h);
    // The velocity is per 1/60 s: a step of h = 1/60 moves p by exactly one velocity.
    p += m_velocity * (60.0f * h);

    if (IsOnGround(p))
    {
        // By the side it reached, not by the pull: a flip's first step may still touch.
        p.y = p.y > 0.0f ? 120.0f : -120.0f;
        // Only a fall ends in land with sound 83; once a land or flip has played out the rider
        // drives, and a still-running animation is left alone.
        if (Playing(m_sprite, "fall_up") || Playing(m_sprite, "fall_down"))
        {
            Play(m_sprite, "land");
            Sound(83);
        }
        else if (!m_sprite.IsAnimating())
            Play(m_sprite, "drive");
        PlayFootstepSFX();
        // Zeroed on every floor step, so the next step's gravity nudges the rider just past the
        // threshold and the snap holds it there.
        m_velocity.y = 0.0f;
    }
    else if (!m_sprite.IsAnimating())
        Play(m_sprite, m_gravity > 0.0f ? "fall_down" : "fall_up");
}

void VehicleGravitySuit::PlayFootstepSFX()
{
    const s32 f = m_sprite.GetFrameIdx();
    // Frames 0 and 7 of drive sound a step. Comparing with the last frame seen keeps several steps
    // in one frame, or a frame held across frames, from repeating it.
    if (Playing(m_sprite, "drive") && (f == 0 || f == 7) && f != m_lastFootstepFrame && game_work.pSound)
        game_work.pSound->PlayEffect(79, 82);
    m_lastFootstepFrame = f;
}

int VehicleGravitySuit::ArrowsFlyingAgainst(u32 arrowHash, float pull)
{
    ActorManager* actors = ActorManager::Instance();
    int flying = 0;
    List<Actor*>::Iterator it;
    // The loop ends at the first null from GetActor, with the iterator carrying its place.
    for (long n = 0; Actor* actor = actors->GetActor(GRAVITY_EFFECT, n, &it); ++n)
    {
        const SpriteFileEffect* effect = static_cast<SpriteFileEffect*>(actor);
        // Arrows of a flip toward the floor fly with negative speed under a positive pull, so this
        // counts the arrows still flying the way this flip's arrows would.
        if (effect->GetFilenameHash() == arrowHash && GravitySign(effect->GetVelocity().y) != GravitySign(pull))
            ++flying;
    }
    return flying;
}

void VehicleGravitySuit::ThrowArrow(const char* file, _Vector2<float> at, u32 spread, bool down, float low,
                                    float range)
{
    MersenneTwister& mt = MathHelper::mt;
    SpriteFileEffectTemplate t;
    t.spriteFile = file;
    // genrand_real1 gives 0..1, so the travel is 48..80.
    t.maxDistance = static_cast<float>(mt.genrand_real1() * 32.0) + 48.0f;
    t.drawPriority = 12;
    t.screenRelative = true;
    t.threeColours = true;
    // With a spread of 80, the remainder 0..159 minus 80 moves each axis by -80..79.
    at.x += static_cast<float>(static_cast<double>(mt.genrand_int31() % (2 * spread)) - spread);
    at.y += static_cast<float>(static_cast<double>(mt.genrand_int31() % (2 * spread)) - spread);
    if (down)
    {
        // Alpha goes from 0 up to 255 at mid-life and back to 0, so each arrow fades in and out.
        t.startColour = Colour(67, 116, 255, 0);
        t.midColour = Colour(125, 168, 255, 255);
        t.endColour = Colour(67, 116, 255, 0);
        t.velocity.y = -(static_cast<float>(mt.genrand_real1()) * range + low);
        // Arrows that fly down are the upward ones mirrored.
        t.scale.y = -1.0f;
        // Starting one travel above the jittered point, or below it for an upward arrow, makes the
        // arrow fly toward that point.
        at.y += t.maxDistance;
    }
    else
    {
        t.startColour = Colour(97, 220, 255, 0);
        t.midColour = Colour(0, 185, 231, 255);
        t.endColour = Colour(97, 220, 255, 0);
        // With the low of 120 and range of 240 that SpawnGravityFX passes, the speed is 120..360.
        t.velocity.y = static_cast<float>(mt.genrand_real1()) * range + low;
        at.y -= t.maxDistance;
    }
    const float r = static_cast<float>(mt.genrand_real1()) * 0.4f;
    // r of 0..0.4 gives a scale of 0.3..0.7 on both axes; a downward arrow's y starts at -1, so it
    // stays mirrored.
    t.scale.x *= r + 0.3f;
    t.scale.y *= r + 0.3f;
    // When Create returns null, that arrow is skipped.
    if (Actor* arrow = ActorManager::Instance()->Create(GRAVITY_EFFECT))
    {
        arrow->SetPosition(at);
        arrow->Init(&t);
    }
}

void VehicleGravitySuit::SpawnGravityFX()
{
    // The hash is computed once, on the first flip.
    static const u32 arrowHash = StringHash(GRAVITY_ARROW_FILE);
    // The arrows of an earlier flip the same way still flying count against this one's.
    const int arrows = (game_work.fastHardware ? ARROWS_FAST : ARROWS_SLOW) - ArrowsFlyingAgainst(arrowHash, m_gravity);
    const _Vector2<float> player = PlayerPosition();
    for (int i = 0; i < arrows; ++i)
        ThrowArrow(GRAVITY_ARROW_FILE, player, 80, m_gravity > 0.0f, 120.0f, 240.0f);
}

float VehicleGravitySuit::DrawScaleY()
{
    const float pull = static_cast<float>(GravitySign(m_gravity));
    const bool flipping = Playing(m_sprite, "flip_down") || Playing(m_sprite, "flip_up");
    // Example: just after a flip to the floor, flip_down plays and the scale is -1, the ceiling's
    // orientation, until the flip ends.
    return flipping ? -pull : pull;
}

void VehicleGravitySuit::Draw()
{
    Level* level = game_work.pLevel;
    const _Vector2<float> shake = level ? level->ShakeOffset() : _Vector2<float>(0.0f, 0.0f);
    const float offsetY = level ? level->GetOffset().y : 0.0f;
    // The screen shake on both axes, the level's vertical offset and the render offset of (0, 5).
    const _Vector2<float> at = PlayerPosition() + _Vector2<float>(shake.x, shake.y + offsetY) + GetRenderOffset();
    m_sprite.Draw(at, 0.0f, Colour(255, 255, 255, 255), _Vector2<float>(1.0f, DrawScaleY()), false);
}

void VehicleGravitySuit::Explode()
{
    m_active = false;
    CountRideDistance(StatisticsManager::STATISTICS_TYPE_VEHICLE_TOTAL_DISTANCE_GRAVITY,
                      StatisticsManager::STATISTICS_TYPE_VEHICLE_BEST_GRAVITY);
    VehicleFragTemplate t;
    // Its emitters stay until the player deletes the suit.
    Wreck(13, t, 17);
}

float VehicleGravitySuit::GetShadowWidth()
{
    return 0.75f * m_sprite.GetWidth();
}

void VehicleGravitySuit::SetupPlayerRectangle(GameRect* rect, Actor* other, bool pickup)
{
    if (!rect)
        return;
    const _Vector2<float> position = PlayerPosition();
    const long x = static_cast<long>(position.x), y = static_cast<long>(position.y);
    const long ox = static_cast<long>(m_playerColOffset.x), oy = static_cast<long>(m_playerColOffset.y);
    const long type = other ? other->Type() : 0;
    long w = 11, h = 13;
    if (pickup || type == GRAVITY_COIN || type == GRAVITY_SLOT_TOKEN)
    {
        w = 25;
        h = 18;
    }
    else if (type == GRAVITY_MISSILE)
    {
        w = 6;
        h = 7;
    }
    // Set takes top, left, bottom, right. Example at (0, -120) with no offset and the default half
    // sizes of 11 by 13: -133, -11, -107, 11.
    rect->Set(y - h + oy, x - w + ox, y + h + oy, x + w + ox);
}

bool VehicleGravitySuit::IsTouchingRoofOrGround()
{
    const float y = PlayerPosition().y;
    // The same 120 threshold that IsOnGround and the snap in Step use.
    return y >= 120.0f || y <= -120.0f;
}
