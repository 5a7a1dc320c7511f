#pragma once
// The vehicle wreck (type 13): pieces thrown from one point that fly, spin, bounce on their
// floor lines, trail smoke, knock scientists over and go once all have left the screen on the
// left; an optional 8-cell explosion, a shake and a screen flash. The mech's and the dragon's
// wrecks derive from it.

#include <vector>

#include "Game/Actors/Actor.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

struct PSPParticleEmitter;
class VehicleFragTemplate;

class VehicleFrags : public Actor
{
public:
    struct AFrag
    {
        float floorY;  // -128, -133 or -138 by lane
        s32 lane;  // 0..2: draw layer 9 + lane
        _Vector2<float> offset;  // from the wreck's position
        float rotation;  // degrees
        _Vector2<float> velocity;  // per update, not scaled by the frame time
        float spin;  // degrees per 1/60 s
        bool onScreen;  // not yet past the left edge
        bool bounced;  // has touched its floor or the ceiling
        PSPParticleEmitter* trail;
        Ombrel::Texture2DPtr texture;
    };

    enum
    {
        NAME_SIZE = 64,
        // Record after the type code: this header, a 32-bit piece count, then the pieces.
        SAVE_HEADER_SIZE = 100,
        SAVE_FRAG_SIZE = 44
    };

    VehicleFrags();
    explicit VehicleFrags(long type);
    ~VehicleFrags() override;

    static void LoadContent();
    static void UnloadContent();

    // A VehicleFragTemplate, or null (no pieces of its own).
    void Init(ActorTemplate* tmpl) override;
    void Destroy() override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    bool SaveState(Ombrel::File* file) override;
    // The name is ended whatever the file holds; pieces are read until the count or a failed
    // read (those read stay), and a lane outside 0..2 fails the record.
    bool LoadState(Ombrel::File* file) override;

    // The ceiling at 128 is tested first; correction, when asked, is what to add to y.
    virtual bool CollidingWithGround(_Vector2<float> point, float floorY, float* correction);
    virtual void SetupExplosion(float angle, _Vector2<float> scale, long spread);
    virtual void CollideWithWorkers(Game& game);
    // Every on-screen scientist that the box hits reacts to this wreck.
    void CollidingWith(Game& game, GameRect* box);

    void AddFrag(const char* path);
    void DisableScreenFlash() { m_flashDone = true; }

    const std::vector<AFrag>& Frags() const { return m_frags; }
    const char* VehicleName() const { return m_vehicleName; }
    bool IsExplosionPlaying() const { return m_explosionPlaying; }
    s32 ExplosionFrame() const { return m_explosionFrame; }
    bool IsFlashDone() const { return m_flashDone; }
    float GroundFriction() const { return m_groundFriction; }

    static Ombrel::Texture2DPtr pExplosion;
    static Ombrel::Texture2DPtr pShadow;

protected:
    // The state every wreck starts from: shown, no explosion or flash yet, not quiet.
    void StartWreck();
    // The template's name with its pieces, throw direction and scale, explosion, bounce
    // sounds, friction and scientist flag.
    void TakeTemplate(const VehicleFragTemplate& t, float& angle, _Vector2<float>& scale);
    // What sets the wrecks' piece motion apart.
    struct FragRules
    {
        float gravity;  // units per 1/60 s per second
        bool honourQuiet;  // quiet: no flash, no trails, pieces at rest keep their angle
        bool soundAtRest;  // a piece coming to rest still sounds its bounce
        bool stopSlowOnContact;  // every contact stops a slow slide, not only a bounce
        float wrap;  // an angle past 0 or 360 comes back by this much
    };
    void UpdateFrags(Game& game, const FragRules& rules);
    // "textures/Frags/<name>/Frag<n>.tex" for n = first, first + 1, ... while it exists.
    void AddNamedFrags();
    // The piece texture of the name and number, empty when that file does not exist.
    Ombrel::Texture2DPtr NamedFragTexture(long number) const;

    bool m_explosionPlaying;
    s32 m_explosionFrame;  // 0..7
    float m_explosionFrameTimer;
    bool m_showExplosion;
    bool m_flashDone;
    bool m_quiet;
    u8 m_alpha;
    char m_vehicleName[NAME_SIZE];
    s32 m_bounceSoundMin;
    s32 m_bounceSoundMax;
    float m_groundFriction;
    bool m_knocksScientists;
    std::vector<AFrag> m_frags;
};
