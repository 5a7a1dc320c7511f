#pragma once
// The flying pig (type 32), a winged piggy bank that comes only with the flying-pig gadget:
// it flaps in from the right on a bob, now and then drops a coin from a wing beat, and
// bursts into a shower of the gadget's number of coins and its wreck when the player, the
// robot dog or a shot hits it. Its position is a level position. Tuning comes from
// "xml/flyingPigs.xml".

#include "Game/Actors/Actor.h"
#include "Game/Sprites/SpriteFile.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class TiXmlElement;
class TiXmlNode;
struct PSPParticleEmitter;

namespace Ombrel
{
    class OmbrelSound;
}

class FlyingPig : public Actor
{
public:
    // The record after the sprite's 16 bytes.
    static constexpr int RECORD_SIZE = 72;
    static constexpr int SFX_LOOP = 46;
    static constexpr int SFX_FLAP_FIRST = 89;
    static constexpr int SFX_FLAP_LAST = 91;
    static constexpr int SFX_SMASH = 226;
    static constexpr int DRAW_LAYER = 10;
    static constexpr int SPARKLE_LAYER = 8;
    // Just above -9.6: the float the pig's fall is tuned with.
    static constexpr float GRAVITY = -9.599999f;
    static constexpr float CEILING = 136.0f;

    FlyingPig();
    ~FlyingPig() override;

    static void LoadContent();
    static void UnloadContent();
    // Parses every "flying_pig_file" element of the tree, depth first.
    static void LoadXML(TiXmlNode* node);
    static void ParseAttribs_ElementFile(TiXmlElement* element);

    // The template is not read.
    void Init(ActorTemplate*) override;
    void Destroy() override;
    void KillLoopingSFX() override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    // Smashed without sound, statistic, coins or wreck; leaves through the off-screen rule.
    void Kill() override;
    void CollisionResponse(Game& game, Actor* other) override;
    // Against a rectangle in screen-corner coordinates.
    bool IsColliding(Game& game, GameRect* rect) override;
    bool SaveState(Ombrel::File* file) override;
    // False, the pig's fields unchanged, when either record is short.
    bool LoadState(Ombrel::File* file) override;
    void GetHUDRect(Ombrel::OmbrelRectangleT<float>& rect) override;

    // Moves by the offset; the flight path's anchor and the spawn position follow.
    void UpdatePosition(const _Vector2<float>& offset);
    void UpdateFlap();
    // Also rewrites the collision rectangle.
    bool CollidingWithPlayer(Game& game);
    void SmashPig(_Vector2<float> velocity);
    void SpawnCoinShower(_Vector2<float> position, _Vector2<float> velocity);
    void SpawnFlapCoin(_Vector2<float> position);
    s32 GetSmaherType() const { return smasherType; }
    bool IsCollected() const { return smashed; }
    bool WasCollected() const { return wasSmashed; }

    u16 GetAnimCounter() const { return animCounter; }
    _Vector2<float> GetCollectSize() const { return collectSize; }
    float GetTilt() const { return tilt; }
    float GetTargetTilt() const { return targetTilt; }
    float GetBobPhase() const { return bobPhase; }
    float GetBobSpeed() const { return bobSpeed; }
    float GetBobAmplitude() const { return bobAmplitude; }
    float GetLoopVolume() const { return loopVolume; }
    float GetFlapCooldown() const { return flapCooldown; }
    _Vector2<float> GetAnchor() const { return anchor; }
    _Vector2<float> GetSpawnPosition() const { return spawnPosition; }
    _Vector2<float> GetFlightVelocity() const { return flightVelocity; }
    void SetFlightVelocity(_Vector2<float> velocity) { flightVelocity = velocity; }
    bool HasEmitter() const { return effectEmitter != nullptr; }
    const SpriteFile& GetSprite() const { return pigSprite; }
    const GameRect& GetCollisionRect() const { return m_rect; }

    static Ombrel::Texture2DPtr pCollectTexture;
    static SpriteFile masterSprFile;
    static s32 TopWeight;
    static s32 BottomWeight;
    static s32 TopHalfWeight;
    static s32 BottomHalfWeight;
    // Read and kept; nothing of the pig moves by it.
    static float MAX_Y_MOVE_SPEED;

private:
    // The sparkle's size, mirroring and turn, drawn at random.
    void SetupSparkle();
    void StopEmitter();
    void StartSparkleEmitter();
    // Releases the loop's voice when it still plays the loop; forgets it either way.
    void ReleaseLoop();
    void UpdateLoop(float screenX);
    // The level's speed above its base, seen by the pig.
    float Forward() const;

    SpriteFile pigSprite;
    // Counts updates 0..31; drives the sparkle.
    u16 animCounter;
    bool smashed;
    bool wasSmashed;
    _Vector2<float> collectSize;
    // Degrees.
    float tilt;
    // Degrees.
    float bobPhase;
    // Degrees per 1/60 s.
    float bobSpeed;
    float bobAmplitude;
    float loopVolume;
    _Vector2<float> spawnPosition;
    _Vector2<float> anchor;
    // Units per 1/60 s.
    _Vector2<float> flightVelocity;
    // 0 nothing yet, 1 the player or the dog, else the smashing actor's type code.
    s32 smasherType;
    float flapCooldown;
    float targetTilt;
    PSPParticleEmitter* effectEmitter;
    // Nothing starts a voice here; the slot keeps its volume rules.
    Ombrel::OmbrelSound* loopSound;
};
