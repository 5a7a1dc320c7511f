// The revive: the dead body rises, turns upright the short way, waits for its vorizuv's debris
// to fly back, sets off a shockwave and resumes the flight at the speed of the death. The
// rewind: the first death with the rewind gadget holds the level still for a second, runs it
// backwards, rebuilds it behind the death and turns it round into the flight.

#include "Game/PlayerCharacter/Player.h"

#include <cmath>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/Obstacle.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/PlayerShared.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/File/StringHash.h"

namespace
{
    // The reference is always nulled, so later calls from Entry, Update or Exit find nothing to
    // clear.
    void ReviveReleaseEmitter(PSPParticleEmitter*& emitter, bool detach)
    {
        if (emitter)
            PSPParticleManager::GetInstance()->ClearEmitter(emitter, detach);
        emitter = nullptr;
    }

    // How far back in metres a rewind from its start goes: the gadget's value, but never
    // into the run's first 30.
    float RewindLength(const Level& level)
    {
        const float perk =
            PerkSystemManager::GetInstance()->GetPerkValue(PerkSystemManager::PERK_REWIND);
        // With a perk value of 100 and a rewind started 80 m in, the limit is min(100, 50) = 50.
        const float sinceStart = static_cast<float>(level.GetRewindStartDistance() - 30);
        return perk < sinceStart ? perk : sinceStart;
    }

    // The reset lands this far short of the rewind's end, and the turnaround starts a third
    // of it.
    const float REWIND_MARGIN = 42.352943f;
    // The forward rewind step, 1/60, which the turnaround eases towards.
    const float REWIND_STEP_FORWARD = 0.016666668f;
    // One second of charge, counted in whole updates.
    const long REWIND_CHARGE_UPDATES = 60;
}

void Player::Revive_Entry(Game&)
{
    static const u32 ringsHash = StringHash("Revive_Rings");
    m_fastFallVelocity.y = 0.0f;
    m_fastFallAlpha = 0;
    ReviveReleaseEmitter(m_effectEmitter, true);
    // The integer remainder drops the fraction and keeps the sign: 725.4 becomes 5, and -370
    // becomes -10.
    m_rotation = static_cast<float>(static_cast<s32>(m_rotation) % 360);
    // m_spinSpeed holds the starting angle for the upright turn in Revive_Update, not a speed.
    m_spinSpeed = m_rotation;
    m_reattachFrag = nullptr;
    // From 2.5 to 1.5 the body rises and turns. It then waits for the debris, and the final 0.5
    // runs the shockwave.
    m_stateCountdown = 2.5f;
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    // A new rings emitter starts only if the release above left none.
    if (!m_effectEmitter && particles->EmitterExists(ringsHash))
    {
        m_effectEmitter = particles->AddEmitter(ringsHash, &m_effectEmitter, nullptr);
        if (m_effectEmitter)
        {
            const float offsetX = game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f;
            m_effectEmitter->m_position = _Vector2<float>(m_position.x - offsetX, m_position.y);
        }
    }
    ActorManager* actors = ActorManager::Instance();
    for (long n = 0;; ++n)
    {
        // Only the first vorizuv-kind fragment is called back, over 1.0; the search stops there.
        ClothingFrag* frag = static_cast<ClothingFrag*>(actors->GetActor(21, n, nullptr));
        if (!frag)
            break;
        if (frag->GetClothingType() == CLOTHING_KIND_VORIZUV)
        {
            m_reattachFrag = frag;
            frag->ReAttach(1.0f);
            break;
        }
    }
    if (game_work.pSound)
        game_work.pSound->PlayEffect(138);
}

void Player::Revive_Update(Game&)
{
    const float dt = game_work.frameTime;
    if (m_stateCountdown > 1.5f)
    {
        PlayAnim(6, false, 0.0f, 2);
        m_stateCountdown -= dt;
        m_position.y += 30.0f * dt;
        // p runs from 0 to 1 over that second. The target is the nearer upright: r = 270 turns on
        // to 360, and r = 90 turns back to 0.
        float p = (2.5f - m_stateCountdown) / 1.5f;
        p = p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p);
        const float r = m_spinSpeed;
        const float t = r > 180.0f ? 360.0f : 0.0f;
        m_rotation = r + (t - r) * p;
        return;
    }
    m_rotation = 0.0f;
    ReviveReleaseEmitter(m_effectEmitter, false);
    if (m_reattachFrag && !m_reattachFrag->IsReattachFinished())
        return;
    if (m_stateCountdown >= 0.5f)
    {
        // Clamping to 0.5 makes this block run only once. Later updates find the countdown below
        // 0.5 and only count down.
        m_stateCountdown = 0.5f;
        ClearEntityType(21, false);
        ClearEntityType(4, false);
        m_reattachFrag = nullptr;
        if (Actor* wave = ActorManager::Instance()->Create(17))
        {
            wave->Init(nullptr);
            wave->SetPosition(m_position);
        }
        m_flashRotation = 0.0f;
        m_flash.PlayFirstAnim();
        PlayAnim(2, false, 100.0f, 0);
    }
    m_stateCountdown -= dt;
    if (m_stateCountdown <= 0.0f)
        m_state = STATE_VORIZUV;
}

void Player::Revive_Exit(Game&)
{
    ReviveReleaseEmitter(m_effectEmitter, false);
    // After the revive the player is immune for a spell, keeps one heart, and regains the speed at
    // death.
    m_immunityTime = 1000.0f;
    m_hearts = m_heartsMax = 1;
    m_stateCountdown = 0.0f;
    m_spinSpeed = 0.0f;
    m_rotation = 0.0f;
    Settings::CURRENT_LEVEL_VELOCITY = m_levelVelocityAtTimeOfDeath;
    if (game_work.pLevel)
        game_work.pLevel->KillMovement(false);
    LevelGeneration::PlayCurrentSong(0.5f);
}

void Player::RewindCharge_Entry(Game&)
{
    m_rotation = 0.0f;
    m_spinSpeed = 0.0f;
    Level* level = game_work.pLevel;
    // The level freezes while the charge plays; RewindCharge_Update unfreezes it after 60 updates.
    if (level)
        level->FreezeGame(4000.0f, 0.0f);
    m_velocity = _Vector2<float>(0.0f, 0.0f);
    m_stateTime = 0.0f;
    m_boostWave = m_boostScale = _Vector2<float>(0.0f, 0.0f);
    if (game_work.pSound)
        game_work.pSound->PlayEffect(211);
    // Read by Rewind_Entry as the reversing speed increase.
    m_boostSpeed = 5000.0f;
    if (level)
    {
        level->SetReversing(true);
        // Records where the rewind began, by offset and distance. RewindLength and Rewind_Update
        // measure from this point.
        level->SetRewindStart(level->GetOffset().x, level->GetDistanceRan());
    }
    static const u32 chargeHash = StringHash("Speedup_charge_1");
    m_effectEmitter = StartPlayerEmitter(chargeHash, this, false, &m_effectEmitter);
    // m_magnetEmitter is freed here because Rewind_Entry reuses it for the streaks.
    ReviveReleaseEmitter(m_magnetEmitter, false);
}

void Player::RewindCharge_Update(Game& game)
{
    UpdateAnimation(game);
    // The charge counts whole updates (its time is n / 60 for n updates, never a float sum):
    // 60 of them, whatever the frame time.
    const long updates = std::lround(m_stateTime * 60.0f) + 1;
    if (updates < REWIND_CHARGE_UPDATES)
    {
        // Storing updates/60 makes the next rounding give exactly updates. After 59 updates the
        // time is 59/60, and the following call reaches 60 and ends the charge.
        m_stateTime = static_cast<float>(updates) / 60.0f;
        return;
    }
    m_stateTime = 0.0f;
    if (game_work.pLevel)
        game_work.pLevel->FreezeGame(0.0f, 0.0f);
    // The charge emitter is let go rather than cleared, and the rewind takes over.
    PSPParticleManager::GetInstance()->LetGo(m_effectEmitter);
    m_state = STATE_REWIND;
}

void Player::Rewind_Entry(Game&)
{
    const float W = game_work.screenSize.x;
    game_work.rewinding = 1;
    if (game_work.pSound)
        game_work.pSound->PlayEffect(210);
    Level* level = game_work.pLevel;
    if (level)
        level->IncreaseSpeed(m_boostSpeed, true);
    // Only the shake length depends on this countdown; the rewind ends by distance.
    m_stateCountdown = 5.0f;
    PlayAnim(2, true, 100.0f, 0);
    m_velocity = _Vector2<float>(0.0f, 0.0f);
    if (level)
    {
        level->StartShake(m_stateCountdown * 1000.0f, 8.0f, 1.5f);
        level->StartFlash(0.5f, Colour(210, 0, 0, 255), 180);
        level->SetRewindTintAlpha(255);
    }
    m_boostTargetX = W / 2.0f;
    m_boostWave = _Vector2<float>(1.0f, 0.5625f);
    m_boostScale = _Vector2<float>(0.5625f, 0.5625f);
    m_boostScaleStep = 0.06666667f;
    m_rewindAngle = 0.0f;
    ReviveReleaseEmitter(m_magnetEmitter, false);
    static const u32 streaksHash = StringHash("Rewind_Streaks");
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    // Presence of the streaks emitter marks that Rewind_Update has not yet reset the level.
    if (particles->EmitterExists(streaksHash))
        m_magnetEmitter = particles->AddEmitter(streaksHash, &m_magnetEmitter, nullptr);
    if (m_magnetEmitter)
    {
        m_magnetEmitter->m_screenSpace = 1;
        m_magnetEmitter->m_position = _Vector2<float>(-W / 2.0f, 0.0f);
    }
}

void Player::Rewind_Update(Game& game)
{
    const float dt = game_work.frameTime;
    const float W = game_work.screenSize.x;
    Level* level = game_work.pLevel;
    if (m_magnetEmitter)
    {
        m_magnetEmitter->m_screenSpace = 1;
        m_magnetEmitter->m_position = _Vector2<float>(-W / 2.0f, 0.0f);
    }
    UpdateAnimation(game);
    UpdateBoostWave();
    m_stateCountdown -= dt;
    if (!level)
        return;
    if (!level->IsReversing() && m_animLoops)
        PlayAnim(2, false, 100.0f, 0);

    const float L = RewindLength(*level);
    const float back = static_cast<float>(level->GetRewindStartDistance() - level->GetDistanceRan());
    // With L = 200 the level resets once back reaches 72.94, and the turnaround begins at 157.65.
    // When L is under about 127, the reset happens on the first update.
    if (back >= L - 3.0f * REWIND_MARGIN)
    {
        // The streak emitter marks a reset not yet made.
        if (m_magnetEmitter)
        {
            const _Vector2<float> offset = level->GetOffset();
            // The offset and spawn cursor are kept across ResetAtDistance so the view does not
            // jump.
            const _Vector2<float> spawnCursor = level->GetSpawnCursor();
            level->ResetAtDistance();
            level->SetOffset(offset);
            level->SetSpawnCursor(spawnCursor);
            ReviveReleaseEmitter(m_magnetEmitter, false);
            // The reset deleted every other actor, the companion and the flying debris with them.
            m_petDog = nullptr;
            m_reattachFrag = nullptr;
        }
        m_magnetEmitter = nullptr;
    }

    if (back < L - REWIND_MARGIN)
    {
        m_rewindSparkTimer -= dt;
        if (m_rewindSparkTimer <= 0.0f)
        {
            if (Obstacle* zapper = static_cast<Obstacle*>(ActorManager::Instance()->Create(3)))
            {
                zapper->Init(nullptr);
                zapper->UpdatePosition(_Vector2<float>(-level->GetOffset().x - (W / 2.0f + 48.0f), 0.0f));
            }
            // The next zapper comes between 1/15 and 2/15 later. Each one is placed 48 beyond the
            // left edge of the screen.
            m_rewindSparkTimer =
                static_cast<float>(MathHelper::mt.genrand_real1()) * 0.06666667f + 0.06666667f;
        }
        return;
    }

    // The turnaround: the step eases from full reverse through a standstill to full forward.
    level->StopShake();
    ReviveReleaseEmitter(m_magnetEmitter, false);
    // At 4 per update the angle reaches 180 in 45 updates. At 30 the step is -1/120, giving a tint
    // alpha of 127. The step turns non-negative between 88 and 92.
    m_rewindAngle += 4.0f;
    m_rewindAngle = m_rewindAngle < 0.0f ? 0.0f : (m_rewindAngle > 180.0f ? 180.0f : m_rewindAngle);
    float step = (1.0f - std::sin(m_rewindAngle * 3.14159265f / 180.0f)) * REWIND_STEP_FORWARD;
    if (m_rewindAngle <= 90.0f)
        step = -step;
    level->SetRewindStep(step);
    float tint = step / -REWIND_STEP_FORWARD;
    tint = tint < 0.0f ? 0.0f : (tint > 1.0f ? 1.0f : tint);
    level->SetRewindTintAlpha(static_cast<u8>(255.0f * tint));
    // The first non-negative step clears the rewinding flag and resets the speed increase, once.
    if (step >= 0.0f && game_work.rewinding)
    {
        game_work.rewinding = 0;
        level->IncreaseSpeed(0.0f, true);
    }
    else if (step >= REWIND_STEP_FORWARD)
    {
        level->SetReversing(false);
        level->SetRewindStep(REWIND_STEP_FORWARD);
        m_state = STATE_VORIZUV;
    }
}

void Player::Rewind_Exit(Game&)
{
    m_rotation = 0.0f;
    m_spinSpeed = 0.0f;
    m_heartsMax = m_hearts = 1;
    m_immunityTime = Settings::IMMUNITY_TIME;
    // Whatever was asked for while the rewind ended, the flight follows.
    m_state = STATE_VORIZUV;
    m_boostScaleStep = 0.0f;
    if (game_work.pLevel)
        game_work.pLevel->SetRewindTintAlpha(0);
    ReviveReleaseEmitter(m_magnetEmitter, false);
    // The magnet effect is rebuilt because the rewind used its emitter field for the streaks.
    if (PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_MAGNET))
        InitPerkMagnetEffect();
}
