#pragma once
// The shockwaves that clear the way for the player: the large ring (type 17), an invisible
// clearing front followed by a visible ring, and the boost ring's forward wave (type 36).

#include "Game/Actors/Actor.h"
#include "Game/Actors/ActorTemplate.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"

// Filled by the caller and passed to EMPEffect::Init in place of the actor template.
class EMPEffectTemplate : public ActorTemplate
{
public:
    EMPEffectTemplate()
        : useFirstRing(true), useSecondRing(true), orange(false), screenAnchored(true), firstRingSpeed(1440.0f),
          secondRingSpeed(1680.0f)
    {
    }

    // False: the ring starts full (2.5 W).
    bool useFirstRing;
    bool useSecondRing;
    bool orange;
    // False: the level's scroll offset x is added to the centre.
    bool screenAnchored;
    // Units per second.
    float firstRingSpeed;
    float secondRingSpeed;
};

class EMPEffect : public Actor
{
public:
    static constexpr u32 SAVE_RECORD_SIZE = 22;

    EMPEffect();
    ~EMPEffect() override;

    static void LoadContent();
    static void UnloadContent();

    // Null: the defaults.
    void Init(ActorTemplate* tmpl) override;
    void Destroy() override {}
    void Update(Game& game) override;
    void Draw(Game& game) override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;

    void UpdateEMP();
    void ClearEntities();
    void ClearEntityType(long type);

    float FirstRingSize() const { return m_firstRingSize; }
    float SecondRingSize() const { return m_secondRingSize; }
    float SecondRingDelay() const { return m_secondRingDelay; }

    static Ombrel::Texture2DPtr m_texture;
    static Ombrel::Texture2DPtr m_orangeTexture;

private:
    _Vector2<float> Centre() const;
    static float FullSize();

    bool m_orange;
    bool m_screenAnchored;
    float m_secondRingDelay;
    float m_firstRingSize;  // diameter: reaches size / 2
    float m_secondRingSize;
    float m_firstRingSpeed;
    float m_secondRingSpeed;
};

class SmallEMP : public Actor
{
public:
    static constexpr u32 SAVE_RECORD_SIZE = 4;

    SmallEMP();
    ~SmallEMP() override;

    static void LoadContent();
    static void UnloadContent();

    // The template is ignored.
    void Init(ActorTemplate*) override;
    void Destroy() override {}
    void Update(Game& game) override;
    void Draw(Game& game) override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;

    void UpdateEMP();
    void ClearEntities();
    void ClearEntityType(long type);
    static u8 GetAlphaForScale(float size);

    float Size() const { return m_size; }
    float GrowthSpeed() const { return m_growthSpeed; }

    static Ombrel::Texture2DPtr m_texture;

private:
    float m_size;
    float m_growthSpeed;  // units/s, also the forward acceleration
    float m_forwardSpeed;
};
