/*
 * Two vorizuv exhausts driven by shots. The money one keeps a looping sparkle emitter placed each
 * Update, restarts it when it has ended, and on each shot starts one of three coin bursts at
 * alternating sides of the fire point. The fruit one sets a short timer and a random cell on each
 * shot; Update counts the timer down and Draw shows the pop only while time is left. Destroy stops
 * the sparkles and clears the restart flag, so a destroyed effect stays quiet.
 */
#include "Game/PlayerCharacter/MoneyVorizuvEffect.h"

#include "Game/App/Batch.h"
#include "Game/App/GameWork.h"
#include "Game/App/MersenneTwister.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Screens/TitleMenu.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/StringHash.h"

namespace
{
    u32 MoneySparkleHash()
    {
        // Hashed on first call only.
        static const u32 hash = StringHash("GoldSparkle_GravityGuy");
        return hash;
    }
}

MoneyVorizuvEffect::MoneyVorizuvEffect() : m_emitter(nullptr), m_sparkling(false), m_leftNext(true) {}

MoneyVorizuvEffect::~MoneyVorizuvEffect()
{
    Destroy();
}

void MoneyVorizuvEffect::Destroy()
{
    // Clearing sets m_sparkling false too, so Update will not start the sparkles again.
    if (m_emitter)
        PSPParticleManager::GetInstance()->ClearEmitter(m_emitter, true);
    m_emitter = nullptr;
    m_sparkling = false;
}

void MoneyVorizuvEffect::Init()
{
    // The emitter gets the address of m_emitter; Update takes a null m_emitter with m_sparkling
    // still set as an ended emitter.
    m_emitter = PSPParticleManager::GetInstance()->AddEmitter(MoneySparkleHash(), &m_emitter, nullptr);
    m_sparkling = m_emitter != nullptr;
    if (m_emitter)
        PlaceEmitter(game_work.pPlayer);
}

void MoneyVorizuvEffect::PlaceEmitter(Player* player)
{
    Level* level = game_work.pLevel;
    // Particles are placed in level space: the player's position minus the level's scroll offset.
    const _Vector2<float> offset = level ? level->GetOffset() : _Vector2<float>(0.0f, 0.0f);
    const _Vector2<float> from = game_work.pPlayer ? game_work.pPlayer->GetPosition() : _Vector2<float>(0.0f, 0.0f);
    _Vector2<float> at = from - offset + _Vector2<float>(-12.0f, 0.0f);
    // On the menu and intro states the sparkles sit at the title's vorizuv instead, with every
    // offset of the level taken off.
    if (player && (player->State() == Player::STATE_MENU || player->State() == Player::STATE_INTRO) &&
        game_work.pTitleMenu)
        at = game_work.pTitleMenu->GetVorizuvPos() -
             (level ? level->GetAllOffsets() : _Vector2<float>(0.0f, 0.0f));
    m_emitter->m_position = at;
    // A time scale of 0 freezes the sparkles in place rather than stopping them.
    m_emitter->m_timeScale = player && (player->IsUsingVehicle() || player->IsDead()) ? 0.0f : 1.0f;
}

void MoneyVorizuvEffect::Update(Player* player, bool)
{
    PSPParticleManager* particles = PSPParticleManager::GetInstance();
    // A start that failed is not tried again; an emitter that ended is started anew.
    if (m_sparkling && !m_emitter)
    {
        m_emitter = particles->AddEmitter(MoneySparkleHash(), &m_emitter, nullptr);
        m_sparkling = m_emitter != nullptr;
    }
    if (m_emitter)
        PlaceEmitter(player);
}

void MoneyVorizuvEffect::FireWeapon(Player* player)
{
    static const u32 bursts[3] = {StringHash("MoneyVorizuv1"), StringHash("MoneyVorizuv2"),
                                  StringHash("MoneyVorizuv3")};
    // One of three bursts at random; each is left to the particle manager, with no owner pointer
    // kept.
    const u32 hash = bursts[mt.genrand_int31() % 3];
    PSPParticleEmitter* burst = PSPParticleManager::GetInstance()->AddEmitter(hash, nullptr, nullptr);
    if (!burst || !player)
        return;
    const _Vector2<float> offset = game_work.pLevel ? game_work.pLevel->GetOffset() : _Vector2<float>(0.0f, 0.0f);
    _Vector2<float> at = player->GetFirePos() - offset;
    // The sides alternate: -4, +5, -4, and so on with each shot.
    at.x += m_leftNext ? -4.0f : 5.0f;
    burst->m_position = at;
    m_leftNext = !m_leftNext;
}

FruitVorizuvEffect::FruitVorizuvEffect() : m_popTime(0.0f), m_popFrame(0) {}

FruitVorizuvEffect::~FruitVorizuvEffect() {}

void FruitVorizuvEffect::Init()
{
    m_texture = Ombrel::Simple2DSystem::LoadImage("textures/effects/vorizuv/fruit/pop.tex");
    // Shows a pop for about two 1/60 s frames right after Init.
    m_popTime = 0.033333335f;
    m_popFrame = 0;
}

void FruitVorizuvEffect::Update(Player*, bool)
{
    if (m_popTime > 0.0f)
        m_popTime -= game_work.frameTime;
}

void FruitVorizuvEffect::FireWeapon(Player*)
{
    m_popTime = 0.05f;
    // Picks one of the four cells across the pop sheet.
    m_popFrame = static_cast<s32>(mt.genrand_int31() % 4);
}

void FruitVorizuvEffect::Draw(Player* player)
{
    if (m_popTime <= 0.0f || !player || !game_work.pBatch)
        return;
    // Each cell is a quarter of the sheet's width; a missing texture draws at zero size.
    const float width = m_texture ? static_cast<float>(m_texture->GetWidth()) / 4.0f : 0.0f;
    const float height = m_texture ? static_cast<float>(m_texture->GetHeight()) : 0.0f;
    const float u = static_cast<float>(m_popFrame) / 4.0f;
    game_work.pBatch->Add(12, m_texture, player->GetFirePos() + _Vector2<float>(-2.0f, -15.0f), Colour::White, width,
                          height, u, u + 0.25f, 0.0f, 1.0f, 0.0f);
}
