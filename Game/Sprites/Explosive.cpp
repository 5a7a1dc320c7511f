/*
 * Runs one falling explosive through three phases: a flash, a fall and an explosion. All
 * explosives share three textures and the two sprites that LoadContent sets up, so LoadContent
 * must run before any Init and UnloadContent only after the last explosive is gone. Init places it
 * just left of the player in level space and starts the flash. Update reads the phase from the
 * shared sprites, tumbles the explosive once the flash is over and, at the floor line, sets off
 * the shockwave, the player's blast and the explosion. SaveState and LoadState write the sprites'
 * records and then a fixed 24-byte record, in the same order.
 */
#include "Game/Sprites/Explosive.h"

#include <cstring>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/App/Batch.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Sprites/EMPEffect.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"

Ombrel::Texture2DPtr Explosive::m_dynamiteTexture;
Ombrel::Texture2DPtr Explosive::m_bombTexture;
Ombrel::Texture2DPtr Explosive::m_nukeTexture;
SpriteFile Explosive::m_flash;
SpriteFile Explosive::m_explosion;

namespace
{
    // When the explosive's y is at or below this line, Update sets it off.
    const float EXPLOSIVE_FLOOR = -120.0f;

    // Position x is kept in level space: Init subtracts this scroll and Draw adds it back. The
    // scroll is 0 when there is no level.
    float ExplosiveScrollX()
    {
        return game_work.pLevel ? game_work.pLevel->GetOffset().x : 0.0f;
    }

    void ExplosiveSound(int effect)
    {
        if (game_work.pSound)
            game_work.pSound->PlayEffect(effect);
    }

    // EXPLOSIVE_SAVE_INFO: 24 bytes, the last three padding.
    struct ExplosiveRecord
    {
        u8 bytes[24];
    };
}

Explosive::Explosive() : Actor(20), m_flashRotation(0.0f), m_spin(0.0f), m_velocity(0.0f, 0.0f), m_kind(0)
{
    // The flash sprite is shared, so constructing any explosive stops whichever flash was playing.
    m_flash.StopAnimation();
}

Explosive::~Explosive()
{
    Destroy();
}

void Explosive::LoadContent()
{
    m_dynamiteTexture = Ombrel::Simple2DSystem::LoadImage("textures/Entities/Explosive1.tex");
    m_bombTexture = Ombrel::Simple2DSystem::LoadImage("textures/Entities/Explosive2.tex");
    m_nukeTexture = Ombrel::Simple2DSystem::LoadImage("textures/Entities/Explosive3.tex");
    m_flash.Init("textures/Effects/flash.xml", 12);
    m_explosion.Init("textures/Entities/missileExplosion.xml", 12);
}

void Explosive::UnloadContent()
{
    m_dynamiteTexture.Clear();
    m_bombTexture.Clear();
    m_nukeTexture.Clear();
    m_flash.Destroy();
    m_explosion.Destroy();
}

void Explosive::ChooseTexture()
{
    if (m_kind == KIND_BOMB)
        m_explosiveTexture = m_bombTexture;
    else if (m_kind == KIND_NUKE)
        m_explosiveTexture = m_nukeTexture;
    else
        m_explosiveTexture = m_dynamiteTexture;
}

void Explosive::Init(ActorTemplate* tmpl)
{
    const float playerX = game_work.pPlayer ? game_work.pPlayer->GetPosition().x : 0.0f;
    // With the player at x 100 and a scroll of 40, the stored x is 45. Draw shows that at 85,
    // which is 15 left of the player.
    m_position = _Vector2<float>(playerX - 15.0f - ExplosiveScrollX(), 0.0f);
    m_velocity = _Vector2<float>(0.0f, 0.0f);
    m_spin = 0.0f;
    // Only the low byte of the template value is kept. Kind 0, or any kind above 3, gets the
    // dynamite texture in ChooseTexture.
    m_kind = tmpl ? static_cast<u8>(tmpl->value & 0xff) : 0;
    ChooseTexture();
    m_onScreen = true;
    m_flashRotation = 0.0f;
    m_flash.PlayFirstAnim();
    ExplosiveSound(119);
}

void Explosive::Destroy()
{
    m_explosiveTexture.Clear();
}

void Explosive::Update(Game&)
{
    const float dt = game_work.frameTime;
    if (m_explosion.IsAnimating())
    {
        // The explosion's end, not a timer here, is what marks the actor killed.
        m_explosion.Update(0.0f);
        if (!m_explosion.IsAnimating())
        {
            m_killed = true;
            m_onScreen = false;
        }
        return;
    }
    if (m_flash.IsAnimating())
    {
        // A turn per frame, whatever the frame's length.
        m_flashRotation -= 6.0f;
        m_flash.Update(0.0f);
        if (!m_flash.IsAnimating())
            ExplosiveSound(117);
    }
    // If the flash ends on this update, the fall starts in the same update.
    if (m_flash.IsAnimating())
        return;

    // Spin is in degrees per second and velocity in units per 1/60 s. At dt 1/60 the y speed drops
    // by 0.0625 each frame and the position moves by one velocity each frame.
    m_spin += -240.0f * dt;
    m_velocity.y += -3.75f * dt;
    m_position += m_velocity * (60.0f * dt);
    // Falling from rest at y 0 at 60 frames a second, the explosive passes -120 after 62 frames
    // (the drop is 0.0625 × 62 × 63 / 2, about 122).
    if (m_position.y > EXPLOSIVE_FLOOR)
        return;

    ExplosiveSound(m_kind == KIND_BOMB ? 115 : (m_kind == KIND_NUKE ? 118 : 116));
    // The type-17 actor is set up through an EMPEffectTemplate with only the second ring, orange
    // and level-anchored, at the explosive's position. If Create returns null, the blast goes on
    // without the wave.
    if (Actor* wave = ActorManager::Instance()->Create(17))
    {
        EMPEffectTemplate t;
        t.useFirstRing = false;
        t.useSecondRing = true;
        t.orange = true;
        t.screenAnchored = false;
        t.secondRingSpeed = 5040.0f;
        wave->Init(&t);
        wave->SetPosition(m_position);
    }
    // Explode is passed the kind as stored, 0 included.
    if (game_work.pPlayer)
        game_work.pPlayer->Explode(m_kind);
    m_explosion.PlayFirstAnim();
    // Without an explosion to play the next update would find it on the floor again and
    // explode once more: it is done now.
    if (!m_explosion.IsAnimating())
    {
        m_killed = true;
        m_onScreen = false;
    }
}

void Explosive::Draw(Game&)
{
    if (!m_onScreen)
        return;
    const _Vector2<float> c(m_position.x + ExplosiveScrollX(), m_position.y);
    const _Vector2<float> one(1.0f, 1.0f);
    if (m_explosion.IsAnimating())
    {
        // The explosion is drawn at the flash's last rotation and replaces both the flash and the
        // explosive's texture.
        m_explosion.Draw(c, m_flashRotation, Colour::White, one, false);
        return;
    }
    if (m_flash.IsAnimating())
        m_flash.Draw(c, m_flashRotation, Colour::White, one, false);
    if (!game_work.pBatch || !m_explosiveTexture)
        return;
    // Drawn on layer 8 at the texture's own size with its full texture coordinates, turned by
    // m_spin degrees.
    game_work.pBatch->Add(8, m_explosiveTexture, c, Colour::White, static_cast<float>(m_explosiveTexture->GetWidth()),
                          static_cast<float>(m_explosiveTexture->GetHeight()), 0.0f, 1.0f, 0.0f, 1.0f, m_spin);
}

bool Explosive::SaveState(Ombrel::File* file)
{
    if (!file || !m_flash.SaveState(file) || !m_explosion.SaveState(file))
        return false;
    ExplosiveRecord r;
    // Zeroed so that the three bytes after the kind are written as 0.
    std::memset(r.bytes, 0, sizeof r.bytes);
    // The floats' raw bytes go at offsets 0, 4, 8, 12 and 16 and the kind at 20. LoadState reads
    // them back at the same offsets.
    std::memcpy(r.bytes + 0, &m_position.x, 4);
    std::memcpy(r.bytes + 4, &m_position.y, 4);
    std::memcpy(r.bytes + 8, &m_spin, 4);
    std::memcpy(r.bytes + 12, &m_velocity.x, 4);
    std::memcpy(r.bytes + 16, &m_velocity.y, 4);
    r.bytes[20] = m_kind;
    return file->Write(r.bytes, sizeof r.bytes);
}

bool Explosive::LoadState(Ombrel::File* file)
{
    ExplosiveRecord r;
    if (!file || !m_flash.LoadState(file) || !m_explosion.LoadState(file) || !file->Read(r.bytes, sizeof r.bytes))
        return false;
    // Kinds 0 to 3 pass this check. By this point the shared sprites' records have already been
    // read.
    if (r.bytes[20] > KIND_NUKE)
        return false;
    std::memcpy(&m_position.x, r.bytes + 0, 4);
    std::memcpy(&m_position.y, r.bytes + 4, 4);
    std::memcpy(&m_spin, r.bytes + 8, 4);
    std::memcpy(&m_velocity.x, r.bytes + 12, 4);
    std::memcpy(&m_velocity.y, r.bytes + 16, 4);
    m_kind = r.bytes[20];
    // The flash rotation is not saved, so after a load it turns from 0.
    m_flashRotation = 0.0f;
    // The texture pointer is not saved either; it is chosen again from the kind.
    ChooseTexture();
    return true;
}
