#pragma once
// The slot token (type 14): a pickup whose run tally becomes the plays on the slot machine.
// It drifts towards the player on a cosine bob, drags a trail, sparkles and hums louder as
// it comes; touched by the player or the robot dog it is counted once, flashes and leaves
// the token splash (and, for the bonus-slot gadget's free token, a ribbon). Its position is
// a level position. Tuning comes from "xml/slotTokens.xml".

#include "Game/Actors/Actor.h"
#include "Game/Sprites/PolyTrail.h"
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

class SlotToken : public Actor
{
public:
    // The record after the sprite's 16 bytes.
    static constexpr int RECORD_SIZE = 72;
    static constexpr int SFX_COLLECT = 45;
    static constexpr int SFX_HUM = 46;
    static constexpr int DRAW_LAYER = 8;

    SlotToken();
    ~SlotToken() override;

    static void LoadContent();
    static void UnloadContent();
    // Parses every "slot_token_file" element of the tree, depth first, without recursion.
    static void LoadXML(TiXmlNode* node);
    static void ParseAttribs_ElementFile(TiXmlElement* element);

    // The template is not read.
    void Init(ActorTemplate*) override;
    void Destroy() override;
    void KillLoopingSFX() override;
    void Update(Game& game) override;
    void Draw(Game& game) override;
    // An uncollected token turns collected without being counted and slides forward.
    void Kill() override;
    bool SaveState(Ombrel::File* file) override;
    // False, the token's fields unchanged, when either record is short.
    bool LoadState(Ombrel::File* file) override;
    void GetHUDRect(Ombrel::OmbrelRectangleT<float>& rect) override;

    // Moves by the offset; the bob's centre and the trail's anchor follow.
    void UpdatePosition(const _Vector2<float>& offset);
    void GiveFreeToken() { freeToken = true; }
    bool IsCollected() const { return collected; }
    bool IsFreeToken() const { return freeToken; }
    // Also rewrites the collision rectangle.
    bool CollidingWithPlayer(Game& game);

    bool IsMagnetActive() const { return magnetActive; }
    u16 GetCollectFrame() const { return collectFrame; }
    _Vector2<float> GetCollectSize() const { return collectSize; }
    float GetCollectRotation() const { return collectRotation; }
    float GetBobPhase() const { return bobPhase; }
    float GetBobSpeed() const { return bobSpeed; }
    float GetBobAmplitude() const { return bobAmplitude; }
    float GetLoopVolume() const { return loopVolume; }
    Ombrel::OmbrelSound* GetLoopSound() const { return loopSound; }
    _Vector2<float> GetBasePosition() const { return basePosition; }
    _Vector2<float> GetDrift() const { return drift; }
    _Vector2<float> GetTrailAnchor() const { return trailAnchor; }
    bool HasSparkle() const { return sparkle != nullptr; }
    const PolyTrail& GetTrail() const { return trail; }
    const SpriteFile& GetSprite() const { return sprite; }
    const GameRect& GetCollisionRect() const { return m_rect; }

    static SpriteFile sprFile;
    static SpriteFile giftSprFile;
    static Ombrel::Texture2DPtr pCollectTexture;
    static Ombrel::Texture2DPtr pGiftTexture;
    static s32 TopWeight;
    static s32 BottomWeight;
    static s32 TopHalfWeight;
    static s32 BottomHalfWeight;
    static float MAX_Y_MOVE_SPEED;

private:
    // The sprite shares the class's and restarts; it spins only with the magnet.
    void StartSprites();
    void Collect();
    // The collect flash's size, mirroring and turn, drawn at random.
    void SetupCollectFlash();
    void StopSparkle();
    void UpdateHum(float screenX);
    // Releases the hum's voice when it still plays the hum; forgets it either way.
    void ReleaseHum();

    SpriteFile sprite;
    // Counts updates 0..31; drives the collect flash.
    u16 collectFrame;
    bool collected;
    bool freeToken;
    bool magnetActive;
    _Vector2<float> collectSize;
    // Degrees.
    float collectRotation;
    // Degrees.
    float bobPhase;
    // The phase turns bobSpeed x 60 degrees a second.
    float bobSpeed;
    float bobAmplitude;
    float loopVolume;
    _Vector2<float> trailAnchor;
    // The bob's centre.
    _Vector2<float> basePosition;
    // Added every update; only Kill sets it.
    _Vector2<float> drift;
    PSPParticleEmitter* sparkle;
    Ombrel::OmbrelSound* loopSound;
    PolyTrail trail;
    // Seconds since the trail was last resampled.
    float trailTimer;
};
