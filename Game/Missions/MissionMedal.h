#pragma once
// The medal of one mission level: a bronze, silver or gold plate in one of five colours with
// the level's title, a row or two of star slots, an optional lit backing and two counter-
// rotating rays. The results board drives its animations, draws it and saves it with its
// own state.

#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

namespace Ombrel
{
    class BakedStringBox;
    class File;
    class OmbrelSound;
}

class MissionMedal
{
public:
    enum
    {
        MEDAL_STATE_NONE = 0,
        MEDAL_STATE_SPAWN = 1,
        MEDAL_STATE_FINISH_MEDAL = 2,
        MEDAL_STATE_LOCK_STAR = 3,
        MEDAL_STATE_SLIDE_UP = 4,
        MEDAL_STATE_SLIDE_DOWN = 5,
        MEDAL_STATE_SPAWN_RAYS = 6,
        MEDAL_STATE_KILL_RAYS = 7,
        MEDAL_STATE_KILL = 8,
        MEDAL_STATE_DEAD = 9
    };
    // One bit a slot in the locked-star mask.
    static constexpr int MAX_STARS = 32;
    // Saves of this total version or older hold the 48-byte record without title level,
    // backing and position.
    static constexpr long OLD_RECORD_VERSION = 12999;
    static constexpr u32 MEDAL_SAVE_INFO_SIZE = 64;
    static constexpr u32 MEDAL_SAVE_INFO_126_SIZE = 48;

    explicit MissionMedal(int level);
    ~MissionMedal();

    void LoadAssets();
    void UnloadAssets();
    static void LoadContent();
    static void UnloadContent();

    void SetPos(_Vector2<float> position) { m_position = position; }
    void SetDrawbacking(bool draw) { m_drawBacking = draw ? 1 : 0; }
    int GetMissionLevel() const { return m_missionLevel; }

    void Spawn();
    void FinishMedal();
    void LockStar();
    void FinishLockStar();
    void SlideUp(float distance);
    void SlideDown();
    void SpawnRays();
    void KillRays();
    void Kill();

    bool HasSpawned() const { return m_state != MEDAL_STATE_SPAWN; }
    bool IsFinishedSpawning() const { return m_state != MEDAL_STATE_SPAWN; }
    bool StarLocked() const { return m_state != MEDAL_STATE_LOCK_STAR; }
    bool IsSlidUp() const { return m_state != MEDAL_STATE_SLIDE_UP; }
    bool IsSlidDown() const { return m_state != MEDAL_STATE_SLIDE_DOWN; }
    bool IsDead() const { return m_state == MEDAL_STATE_DEAD; }
    bool MedalFinished() const { return m_finished != 0; }
    float GetSlideAmount() const { return m_slideDistance != 0.0f ? m_slideOffset.y / m_slideDistance : 0.0f; }

    void Update();
    void Draw(int layer, const _Vector2<float>& position, const _Vector2<float>& offset);
    void DrawEdge(int layer, Ombrel::SmartPtr<Ombrel::Texture2D> texture, float alpha);
    void DrawMedal(int layer);
    void DrawStars(int layer);

    // A slot's centre in the medal's own frame: the slide offset counts, the position does not.
    _Vector2<float> GetStarDestination(int slot) const;
    // The next free slot's centre.
    _Vector2<float> GetStarDestination() const;

    bool SaveState(Ombrel::File* file);
    // Reads the layout of the save being loaded.
    bool LoadState(Ombrel::File* file);
    // Reads the layout of a save of that total version; false, changing nothing, on a short
    // read or a star count, state or current slot out of range.
    bool LoadState(Ombrel::File* file, long loadVersion);

    // 0 bronze, 1 silver, 2 and up gold.
    int GetMetalIndex() const { return (m_missionLevel - 1) / 5; }
    int GetColourIndex() const { return (m_missionLevel - 1) % 5 + 1; }
    const char* GetMetalName() const;
    int GetTitleLevel() const { return m_titleLevel; }
    int GetStarCount() const { return m_starCount; }
    int GetState() const { return m_state; }
    float GetTimer() const { return m_timer; }
    float GetLockDelay() const { return m_lockDelay; }
    u32 GetLockedStars() const { return m_lockedStars; }
    int GetCurrentStar() const { return m_currentStar; }
    float GetSlideDistance() const { return m_slideDistance; }
    _Vector2<float> GetSlideOffset() const { return m_slideOffset; }
    float GetRaysScale() const { return m_raysScale; }
    bool HasRaysSound() const { return m_raysSound != nullptr; }
    bool DrawsBacking() const { return m_drawBacking != 0; }
    _Vector2<float> GetPos() const { return m_position; }
    const Ombrel::BakedStringBox* GetTitle() const { return m_title; }
    // The swell of the star being locked: 0 at the start of the lock, about 1.414 at two
    // thirds, exactly 1 at its end.
    float GetStarPulse() const;

    static Ombrel::Texture2DPtr pBackingLargeLight;
    static Ombrel::Texture2DPtr m_rays;

private:
    MissionMedal(const MissionMedal&);
    MissionMedal& operator=(const MissionMedal&);

    void Landing();
    void LockCurrentStar();
    _Vector2<float> StarCentre(int slot, const _Vector2<float>& origin) const;
    // The body centre for the current draw: the position, the draw offset and the slide.
    _Vector2<float> BodyCentre() const;
    void DrawPlate(int layer, Ombrel::Texture2DPtr& texture, Colour colour, float gap, float inset, float dy);

    Ombrel::Texture2DPtr m_edgeTexture;
    Ombrel::Texture2DPtr m_colourTexture;
    Ombrel::Texture2DPtr m_starTexture;
    Ombrel::Texture2DPtr m_starGlowTexture;
    Ombrel::Texture2DPtr m_starSolidTexture;
    Ombrel::BakedStringBox* m_title;
    s32 m_missionLevel;
    s32 m_titleLevel;
    s32 m_starCount;
    u8 m_finished;
    u8 m_state;
    float m_startDelay;
    float m_lockDelay;
    float m_timer;
    Ombrel::OmbrelSound* m_raysSound;
    float m_raysAngle;
    float m_raysAngleReverse;
    _Vector2<float> m_slideOffset;
    float m_raysScale;
    u32 m_lockedStars;
    s32 m_currentStar;
    _Vector2<float> m_position;
    u8 m_drawBacking;
    float m_slideDistance;
    // The draw offset while Draw runs; zero when the board draws parts directly.
    _Vector2<float> m_drawOffset;
};
