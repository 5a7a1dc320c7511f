// The revive: the dead body rises, turns upright the short way, waits for its vorizuv's debris
// to fly back, sets off a shockwave and resumes the flight at the speed of the death.

#include "Game/PlayerCharacter/Player.h"

#include <cmath>

#include "Game/Actors/ActorManager.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/PlayerShared.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/File/StringHash.h"

namespace
{
    void ReviveReleaseEmitter(PSPParticleEmitter*& emitter, bool detach)
    {
        if (emitter)
            PSPParticleManager::GetInstance()->ClearEmitter(emitter, detach);
        emitter = nullptr;
    }
}

void Player::Revive_Entry(Game&)
{
    static const u32 ringsHash = StringHash("Revive_Rings");
    m_fastFallVelocity.y = 0.0f;
    m_fastFallAlpha = 0;
    ReviveReleaseEmitter(m_effectEmitter, true);
    m_rotation = static_cast<float>(static_cast<s32>(m_rotation) % 360);
    m_spinSpeed = m_rotation;
    m_reattachFrag = nullptr;
    m_stateCountdown = 2.5f;
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    if (!m_effectEmitter && particles->EmitterExists(ringsHash))
    {
        m_effectEmitter = particles->AddEmitter(ringsHash, nullptr, nullptr);
        if (m_effectEmitter)
        {
            const float offsetX = game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f;
            m_effectEmitter->m_position = _Vector2<float>(m_position.x - offsetX, m_position.y);
        }
    }
    ActorManager* actors = ActorManager::Instance();
    for (long n = 0;; ++n)
    {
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
