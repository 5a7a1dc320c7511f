#pragma once
// The start wall's debris (type 19): when a run starts through the title room's wall, its
// pieces, the warning sign and the gramophone's pieces are thrown out once, with one shake and
// one flash; they fall, bounce and slide like a wreck's pieces (the wall's with trails, lying
// flat at rest), knock scientists over, and the actor goes once all have left the screen on
// the left. The in-run snapshot keeps only its type code.

#include <vector>

#include "Game/Actors/Actor.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

struct PSPParticleEmitter;

class WallFrags : public Actor
{
public:
    struct AFrag
    {
        float floorY;  // -132, -137 or -142 by lane; -102 for the gramophone's
        s32 lane;  // 0..2, 0 for the gramophone's
        _Vector2<float> offset;  // from the actor's position
        float rotation;  // degrees
        _Vector2<float> velocity;  // per update, not scaled by the frame time
        float drag;
        float spin;  // degrees per 1/60 s
        bool onScreen;  // not yet past the left edge
        bool bounced;  // has touched its floor or the ceiling
        bool isWall;  // not the sign, not the gramophone's
        PSPParticleEmitter* trail;
        Ombrel::Texture2DPtr texture;  // shared with pFragTextures; may be empty
    };

    enum
    {
        // Record: this header, a 32-bit piece count, then the pieces.
        SAVE_HEADER_SIZE = 16,
        SAVE_FRAG_SIZE = 48
    };

    WallFrags();
    ~WallFrags() override;

    // The shadow, then the wall's numbered pieces, the sign (always, loaded or not) and the
    // gramophone's numbered pieces.
    static void LoadContent();
    static void UnloadContent();

    // Reads no template: one piece per image of pFragTextures, then the throw.
    void Init(ActorTemplate* tmpl) override;
    void Destroy() override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    bool SaveState(Ombrel::File* file) override;
    // False when the saved count is not this actor's piece count, or a lane is outside 0..2;
    // the pieces keep their images.
    bool LoadState(Ombrel::File* file) override;

    // The ceiling at 132 is tested first, then the floor of piece index.
    bool CollidingWithGround(_Vector2<float> point, int index, float* push);
    void SetupExplosion();
    void CollideWithWorkers(Game& game);
    void CollidingWith(Game& game, GameRect* box);

    const std::vector<AFrag>& Frags() const { return m_frags; }
    bool IsFlashDone() const { return m_flashDone; }

    static Ombrel::Texture2DPtr pShadow;
    static std::vector<Ombrel::Texture2DPtr> pFragTextures;
    // The first gramophone piece; the sign is the one before it.
    static u8 gramaFragsStart;

protected:
    bool IsGramophone(size_t i) const { return i >= gramaFragsStart; }

    u8 m_alpha;
    bool m_flashDone;
    std::vector<AFrag> m_frags;
};
