#pragma once
// The one-shot sprite effect (actor type 15): one animated sprite file played at a spot,
// moving, fading and scaling; it dies with its lifetime, its distance, the end of its
// animation or past the screen's left edge. Each sprite file is parsed once and shared by
// every effect through a cache keyed by the file name's hash.

#include <map>

#include "Game/Actors/Actor.h"
#include "Game/Sprites/SpriteFile.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class SpriteFileEffect : public Actor
{
public:
    // Bytes of the save record after the type code.
    static constexpr u32 SAVE_RECORD_SIZE = 370;
    static constexpr u32 NAME_SIZE = 256;

    SpriteFileEffect();
    ~SpriteFileEffect() override;

    // Takes a SpriteFileEffectTemplate; the position is set before.
    void Init(ActorTemplate* tmpl) override;
    // The cache keeps the data.
    void Destroy() override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;

    u32 GetFilenameHash() const { return m_filenameHash; }
    _Vector2<float> GetVelocity() const { return m_velocity; }
    const char* GetSpriteName() const { return m_spriteName; }
    SpriteFile& GetSprite() { return m_sprite; }
    const _Vector2<float>& GetScale() const { return m_scale; }
    // The colour the effect is drawn with now.
    Colour CurrentColour() const;

    // A file that fails to load stays cached as an empty sprite.
    static SpriteFile* GetSpriteFile(const char* name);
    static void LoadContent() {}
    static void UnloadContent();

    static std::map<u32, SpriteFile*> m_spriteFiles;

private:
    float Distance() const;

    SpriteFile m_sprite;
    _Vector2<float> m_velocity;
    _Vector2<float> m_startPos;
    _Vector2<float> m_trackPos;
    _Vector2<float> m_scale;
    _Vector2<float> m_startScale;
    _Vector2<float> m_endScale;
    float m_scaleElapsed;
    float m_scaleTime;
    float m_animTimeStep;
    float m_lifeLeft;
    // Kept and saved; nothing reads it.
    float m_lifeStart;
    float m_lifeTime;
    float m_maxDistance;
    char m_spriteName[NAME_SIZE];
    u32 m_filenameHash;
    Colour m_endColour;
    Colour m_startColour;
    Colour m_midColour;
    bool m_screenRelative;
    bool m_threeColours;
};
