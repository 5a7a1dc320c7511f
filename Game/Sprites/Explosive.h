#pragma once
// The falling explosive (type 20): the slot machine's dynamite, bomb or nuke for a player who
// has died. It appears beside the body with a flash, tumbles to the floor, explodes with an
// orange shockwave and blasts the player onward. Its phase is read from the two sprites that
// every explosive shares: flash, fall, explosion, done.

#include "Game/Actors/Actor.h"
#include "Game/Sprites/SpriteFile.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Explosive : public Actor
{
public:
    enum
    {
        KIND_DYNAMITE = 1,
        KIND_BOMB = 2,
        KIND_NUKE = 3
    };
    // The record after the type code: the flash's and the explosion's playback records,
    // then position, spin, velocity and kind.
    static constexpr u32 SAVE_RECORD_SIZE = 56;

    Explosive();
    ~Explosive() override;

    static void LoadContent();
    static void UnloadContent();

    // The template's first byte is the kind; without one, kind 0 (shown as dynamite).
    void Init(ActorTemplate* tmpl) override;
    void Destroy() override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    bool SaveState(Ombrel::File* file) override;
    // Refuses a kind above the nuke's.
    bool LoadState(Ombrel::File* file) override;

    u8 Kind() const { return m_kind; }
    float Spin() const { return m_spin; }
    float FlashRotation() const { return m_flashRotation; }
    _Vector2<float> Velocity() const { return m_velocity; }
    const Ombrel::Texture2DPtr& Texture() const { return m_explosiveTexture; }

    static Ombrel::Texture2DPtr m_dynamiteTexture;
    static Ombrel::Texture2DPtr m_bombTexture;
    static Ombrel::Texture2DPtr m_nukeTexture;
    static SpriteFile m_flash;
    static SpriteFile m_explosion;

private:
    void ChooseTexture();

    Ombrel::Texture2DPtr m_explosiveTexture;
    float m_flashRotation;  // degrees
    float m_spin;  // degrees
    _Vector2<float> m_velocity;  // per 1/60 s
    u8 m_kind;
};
