#pragma once
// The star that flies from a completed objective into the medal's next free slot: it speeds
// up along a straight line while its drawing bulges sideways in an arc, trails particles, and
// lands with a splash and a sound chosen by which of its mission's stars it is.

#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

namespace Ombrel
{
    class File;
}
struct PSPParticleEmitter;

class MissionStar
{
public:
    static constexpr u32 STAR_SAVE_INFO_SIZE = 48;
    // The drawn star's and the trail's greatest distance from the path.
    static constexpr float ARC_HEIGHT = 16.0f;

    MissionStar(_Vector2<float> start, int index, _Vector2<float> destination);
    ~MissionStar();

    static void LoadContent();
    static void UnloadContent();

    void Update();
    void Draw();
    bool IsActive() const { return m_active != 0; }
    _Vector2<float> GetArcDir() const { return m_arcDir; }

    bool SaveState(Ombrel::File* file);
    // False, changing nothing, on a short read.
    bool LoadState(Ombrel::File* file);

    // Share of the way from start to destination, not clamped; 1 for a flight of no length.
    float GetProgress() const;
    // Where the star is drawn: its place on the path plus the arc.
    _Vector2<float> GetDrawPosition() const;
    _Vector2<float> GetPosition() const { return m_position; }
    _Vector2<float> GetVelocity() const { return m_velocity; }
    int GetIndex() const { return m_index; }
    bool LaunchSoundPlayed() const { return m_launchSoundPlayed != 0; }
    PSPParticleEmitter* GetTrail() const { return m_trail; }

    static Ombrel::Texture2DPtr pStar;

private:
    MissionStar(const MissionStar&);
    MissionStar& operator=(const MissionStar&);

    void Arrive();

    _Vector2<float> m_position;
    _Vector2<float> m_start;
    _Vector2<float> m_destination;
    // Per 1/60 s.
    _Vector2<float> m_velocity;
    _Vector2<float> m_arcDir;
    u8 m_active;
    u8 m_launchSoundPlayed;
    s32 m_index;
    PSPParticleEmitter* m_trail;
};
