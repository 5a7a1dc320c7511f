#pragma once
// The run's currency pickup (type 6), worth 1, or 5 as a gem. It spins in place, is pulled in
// by the magnet, falls and bounces when thrown, is collected by touching the player or the
// robot dog and then plays a 4-cell burst before it goes. Every coin writes one quad into one
// of four shared vertex arrays, queued once per frame by DrawAllCoins.

#include "Game/Actors/Actor.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"

class Coin : public Actor
{
public:
    // Vertices of each shared array: 300 quads, of which 299 are ever drawn.
    static constexpr int MAX_VERTS = 1800;
    static constexpr int RECORD_SIZE = 52;

    Coin();
    ~Coin() override;

    static void LoadContent();
    static void UnloadContent();
    // Queues the four arrays on layer 8 and empties them; the queue keeps only pointers.
    static void DrawAllCoins();

    void Init(ActorTemplate* tmpl) override;
    void Destroy() override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    // Bursts the coin without reward; it removes itself when the burst ends.
    void Kill() override;
    bool SaveState(Ombrel::File* file) override;
    bool LoadState(Ombrel::File* file) override;

    // byPet: the robot dog touched it.
    bool CollidingWithPlayer(Game& game, bool& byPet);
    // A falling coin beyond the ceiling (132) or the floor (-132); correction: back inside.
    bool CollidingWithGround(_Vector2<float> pos, float* correction);

    void SetVelocity(_Vector2<float> velocity) { m_velocity = velocity; }
    void SetRotation(float degrees) { m_rotation = degrees; }
    void SetNoCollectTime(float seconds) { m_noCollectTime = seconds; }
    void SetFalling(bool falling);
    void SetStartFrame(int frame) { m_frame = static_cast<u16>(frame); }
    void SetGroupID(int id) { m_groupID = id; }
    int GetGroupID() const { return m_groupID; }
    void ForceGem() { m_isGem = true; }

    static Ombrel::Texture2DPtr pTexture;
    static Ombrel::Texture2DPtr pAltTexture;
    static Ombrel::Texture2DPtr pCollectTexture;
    static Ombrel::Texture2DPtr pCollectAltTexture;
    static Ombrel::QUADCUSTOMVERTEX coinVerts[MAX_VERTS];
    static Ombrel::QUADCUSTOMVERTEX coinAltVerts[MAX_VERTS];
    static Ombrel::QUADCUSTOMVERTEX coinFXVerts[MAX_VERTS];
    static Ombrel::QUADCUSTOMVERTEX coinAltFXVerts[MAX_VERTS];
    static s32 coinVT;
    static s32 coinAltVT;
    static s32 coinFXVT;
    static s32 coinAltFXVT;
    static u8 collisionFrame;

protected:
    void Collect(Game& game, bool byPet);
    void StartBurst();
    void ApplyMagnet(float sx);
    void AddVerts(Ombrel::QUADCUSTOMVERTEX* v, _Vector2<float> p, float u0, float u1, Colour c);

    u16 m_frame;
    float m_magnetCount;
    bool m_collected;
    s8 m_behindCountdown;
    _Vector2<float> m_size;
    float m_rotation;
    _Vector2<float> m_velocity;
    u8 m_collisionSlot;
    s32 m_groupID;
    s32 m_frameStep;
    bool m_isGem;
    bool m_falling;
    float m_noCollectTime;
};
