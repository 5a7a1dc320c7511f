/*
 * Throws the mech's fragments. SetupExplosion gives each fragment in m_frags a random direction,
 * speed, spin and floor lane, and starts the shake, the sound and, when m_showExplosion is set,
 * the explosion frames. Update then moves the fragments through the base class's UpdateFrags under
 * one fixed rule set.
 */
#include "Game/Sprites/MechFrags.h"

#include <cmath>

#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/LevelGeneration/Level.h"

void MechFrags::SetupExplosion(float angle, _Vector2<float> scale, long spread)
{
    m_explosionPlaying = m_showExplosion;
    m_explosionFrame = 0;
    m_explosionFrameTimer = 0.04f;
    if (game_work.pLevel)
        game_work.pLevel->StartShake(0.48f, 1.0f, 1.5f);
    if (game_work.pSound)
        game_work.pSound->PlayEffect(17);
    for (AFrag& frag : m_frags)
    {
        const long r = mt.genrand_int31();
        // Spread 90 with angle 0 gives offsets of -45 to 44 degrees. Sin feeds x and cos feeds y,
        // so angle 0 throws straight up.
        const float direction = MathHelper::DegreesToRads(static_cast<float>(r % spread - spread / 2) + angle);
        // Speeds of 100 to 774 across and 300 to 799 up, per second, are divided by 60 to give
        // per-frame values.
        const float sx = static_cast<float>(mt.genrand_int31() % 675 + 100);
        const float sy = static_cast<float>(mt.genrand_int31() % 500 + 300);
        frag.velocity = _Vector2<float>(std::sin(direction) * sx / 60.0f * scale.x,
                                        std::cos(direction) * sy / 60.0f * scale.y);
        frag.rotation = static_cast<float>(mt.genrand_real1());
        frag.offset = _Vector2<float>(0.0f, 0.0f);
        frag.onScreen = true;
        frag.bounced = false;
        // Lanes 0, 1 and 2 put the floor at -118, -123 and -128.
        frag.lane = static_cast<s32>(mt.genrand_int31() % 3);
        frag.floorY = -118.0f - 5.0f * static_cast<float>(frag.lane);
        // genrand_real1 runs over 0 to 1, giving a spin from 4 down to -4.
        frag.spin = static_cast<float>(mt.genrand_real1()) * -8.0f + 4.0f;
    }
}

void MechFrags::Update(Game& game)
{
    // Heavier than the base's pieces, deaf to the quiet flag, silent at rest, stopping slow
    // slides only on a bounce, turned back by 361.
    static const FragRules rules = {14.4f, false, false, false, 361.0f};
    UpdateFrags(game, rules);
}
