// The dog's tumble when the gravity suit turns gravity over: it falls to the ceiling or the
// floor spinning, bounces off the far side and lands upright or upside down; each flip throws
// a burst of small arrows about it.
#include "Game/Scientists/RobotDog.h"

#include <cmath>

#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Vehicles/Vehicle.h"
#include "Game/Vehicles/VehicleGravitySuit.h"
#include "Source/File/StringHash.h"
#include "Source/Types/AsciiString.h"

namespace
{
    // Gives 1, -1 or 0; a zero gravity differs in sign from both directions.
    float TumbleSign(float v)
    {
        return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
    }

    const float TUMBLE_FREE_GRAVITY = -720.0f;
    // Only the suit's sign matters; the dog's pull takes this size with the opposite sign, so a
    // suit gravity of -1 gives +576.
    const float TUMBLE_SUIT_GRAVITY = 576.0f;
    // SpawnGravityFX throws this many minus what ArrowsFlyingAgainst counts, and none once that
    // count reaches six.
    const int TUMBLE_ARROWS = 6;
}

void RobotDog::GravitySwitched(bool restartTumble)
{
    if (restartTumble)
    {
        const int f = m_sprite.GetFrameIdx();
        // Frame 4 is where the body turns over: flipped back at once.
        if (f == 4)
        {
            m_scale.y = -m_scale.y;
            m_rotation = WrapAngle(m_rotation + 180.0f);
        }
        const int count = m_sprite.GetFrameCount();
        // Restarts the tumble mirrored within the strip: at frame 2 of 8 it resumes at frame 5.
        m_sprite.PlayAnim(Ombrel::AsciiString("tumbling"), static_cast<unsigned char>(count - (f + 1)));
    }
    // 1.5 to 3.5 degrees per update, as the whole spin is added to the rotation each update.
    m_tumbleSpinTarget = static_cast<float>(1.5 + 2.0 * mt.genrand_real1());
    if (MathHelper::RandomProbability() > 50)
        m_tumbleSpinTarget = -m_tumbleSpinTarget;
    // Called before m_suitGravity and m_gravity are set below, so the arrows take the gravity from
    // before this switch.
    SpawnGravityFX();
    if (const VehicleGravitySuit* suit = RiddenSuit())
    {
        m_suitGravity = suit->GetGravity();
        m_gravity = -TUMBLE_SUIT_GRAVITY * TumbleSign(m_suitGravity);
    }
    else
        m_gravity = m_suitGravity = TUMBLE_FREE_GRAVITY;
}

void RobotDog::GravityTumble_Enter()
{
    if (m_vehicleHash == sGravityHash)
        TakeFin(game_work.pPlayer ? game_work.pPlayer->GetVehicle() : nullptr);
    m_velocity.x = 0.0f;
    m_targetPos.x = 64.0f;
    m_tumbleSpin = 0.0f;
    GravitySwitched(false);
    m_sprite.PlayAnim(Ombrel::AsciiString("tumbling"), 0);
}

void RobotDog::GravityTumble_Update()
{
    const float dt = game_work.frameTime;
    float gs = TUMBLE_FREE_GRAVITY;
    if (const VehicleGravitySuit* suit = RiddenSuit())
        gs = suit->GetGravity();
    else
        m_gravity = m_suitGravity = TUMBLE_FREE_GRAVITY;
    // GravitySwitched stores the new suit gravity, so this fires once per flip, not every update.
    if (TumbleSign(gs) != TumbleSign(m_suitGravity))
        GravitySwitched(true);

    UpdateFollowVelocity();
    m_velocity.y += m_gravity * dt;
    m_velocity.y *= GetFrictionValue(0.98f, dt);
    m_position = m_position + m_velocity * dt;

    const float e = m_tumbleSpinTarget - m_tumbleSpin;
    // Eases the spin by at most 4.5*dt per update: at 60 updates a second that is 0.075, so 2.0 is
    // reached in about 27.
    m_tumbleSpin += TumbleSign(e) * std::fmin(std::fabs(e), 4.5f * dt);
    m_rotation += m_tumbleSpin;

    const float floor = std::fabs(m_groundY);
    const float land = floor * TumbleSign(m_gravity);
    // Both bounds bounce the dog back at half speed; only the side gravity pulls to, land, ends
    // the tumble below.
    if (m_position.y <= -floor)
    {
        m_position.y = -floor;
        m_velocity.y *= -0.5f;
    }
    else if (m_position.y >= floor)
    {
        m_position.y = floor;
        m_velocity.y *= -0.5f;
    }

    // With m_gravity zero, land is zero and neither test holds, so the tumble goes on.
    if ((land < 0.0f && m_position.y <= land) || (land > 0.0f && m_position.y >= land))
    {
        // Landing on the positive side draws the dog upside down, with negative y scale.
        m_scale.y = std::fabs(m_scale.y) * -TumbleSign(m_gravity);
        m_targetRotation = 0.0f;
        const float d = MathHelper::GetSmalletsDeltaDegrees(m_targetRotation, m_rotation);
        // Within 20 degrees of upright the rotation snaps to zero.
        if (d > -20.0f && d < 20.0f)
            m_rotation = 0.0f;
        m_sprite.PlayAnim(Ombrel::AsciiString("land"), 0);
        m_nextState = STATE_FOLLOW;
        m_position.y = land;
        m_velocity.y = 0.0f;
        m_jumpCooldown = 1.0f;
    }
    ScreenClamp();
}

void RobotDog::SpawnGravityFX()
{
    static const char* const fname = "textures/Effects/smlgravityArrow.xml";
    static const u32 fnameHash = StringHash(fname);
    const int flying = VehicleGravitySuit::ArrowsFlyingAgainst(fnameHash, m_suitGravity);
    for (int i = flying; i < TUMBLE_ARROWS; ++i)
        VehicleGravitySuit::ThrowArrow(fname, m_position + LevelOffset(), 40, m_gravity > 0.0f, 90.0f, 180.0f);
}
