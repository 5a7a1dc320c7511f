#pragma once
// Costume debris (type 21): the image fragments a worn piece breaks into at death. They burst
// from the body, fall, bounce and skid on the floor in three depth layers and scroll away with
// the level; a revive flies the vorizuv's fragments back onto the character. Not saved.

#include <vector>

#include "Game/Actors/Actor.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class ClothingFrag : public Actor
{
public:
    struct AFrag
    {
        float groundY;  // -132 - 5 x layer
        s32 layer;  // 0..2: floor line and draw layer 10 + layer
        _Vector2<float> offset;  // from the actor, y up
        float angle;  // degrees, 0..360
        _Vector2<float> velocity;  // per update, not scaled by the frame time
        float drag;
        float spin;  // degrees per 1/60 s
        bool visible;
        bool smashed;
        _Vector2<float> startOffset;
        float startAngle;
        u32 burstHash;  // emitter started at the first landing; 0: none
        s32 landSoundFirst;  // -1: none
        s32 landSoundLast;  // -1: no range
        Ombrel::Texture2DPtr pTexture;
    };

    ClothingFrag();
    ~ClothingFrag() override;

    static void LoadContent();
    static void UnloadContent();

    // Takes a ClothingTemplate; the position is set before.
    void Init(ActorTemplate* tmpl) override;
    void Destroy() override;
    void Update(Game& game) override;
    void Draw(Game& game) override;

    void AddFrag(Ombrel::Texture2DPtr texture, int landSoundFirst, int landSoundLast, unsigned long burstHash);
    void SetupExplosion(_Vector2<float> velocity);
    void ReAttach(float duration);
    bool IsReattachFinished() const { return m_reattachTime >= m_reattachDuration; }
    u8 GetClothingType() const { return m_kind; }
    // Ceiling at 132 (push <= 0) or the fragment's floor line (push >= 0).
    static bool CollidingWithGround(_Vector2<float> position, float groundY, float* push);

    const std::vector<AFrag>& Frags() const { return m_frags; }
    std::vector<AFrag>& Frags() { return m_frags; }

    static Ombrel::Texture2DPtr pShadow;

private:
    float m_reattachTime;
    u8 m_kind;
    bool m_reattaching;
    float m_reattachDuration;
    char m_fragsDir[64];
    std::vector<AFrag> m_frags;
};
