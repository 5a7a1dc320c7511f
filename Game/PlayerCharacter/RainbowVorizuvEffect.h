#pragma once
// The rainbow vorizuv's ribbon: a chain of up to 63 points launched from the nozzle every
// frame that fall, sway, drift back with the level and fade on the floor, drawn as one
// triangle strip in four colour stripes cycling through a six-colour palette; a pulsing glow
// at the nozzle and sparkles thrown down while thrust is held. It scares nobody and has no
// actor part. Points and sparkles keep level coordinates.

#include "Game/PlayerCharacter/VorizuvEffect.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class RainbowVorizuvEffect : public VorizuvEffect
{
public:
    enum
    {
        VERT_COUNT = 680,
        POINT_RING = 64,
        SPARKLE_RING = 32
    };

    struct RaindowPoint
    {
        // A new point starts at rest at the origin (the vector's own constructor leaves it unset).
        _Vector2<float> pos = _Vector2<float>(0.0f, 0.0f);
        _Vector2<float> vel = _Vector2<float>(0.0f, 0.0f);  // per second
        float width = 0.0f;
        Colour colours[4];  // from one edge inwards
    };

    struct Sparkle
    {
        _Vector2<float> pos;
        _Vector2<float> vel;  // per second of sparkle time
        float age;            // 0..1 over 0.4 s
        float rotation;
        s32 frame;
    };

    RainbowVorizuvEffect();
    ~RainbowVorizuvEffect() override;

    void Init() override;
    void Update(Player* player, bool held) override;
    void Draw(Player* player) override;
    void FireWeapon(Player*) override {}
    int GetStartSound() override { return 149; }
    int GetLoopingSound() override { return 148; }
    int GetEndSound() override { return 150; }
    bool ScareWorkersWhenHeld() override { return false; }

    void AddPoint(Player* player, bool held);
    void UpdatePoints();
    // The strip's vertex count; 0 below two points.
    int CalcVerts();
    void GetColourAtTime(float t, Colour* out);
    void AddSparkle(const _Vector2<float>& position, const _Vector2<float>& velocity);
    void UpdateSparkles();
    void DrawSparkles();

    s32 PointCount() const { return m_pointCount; }
    s32 SparkleCount() const { return m_sparkleCount; }
    // The point of the age, 0 the newest.
    const RaindowPoint& Point(int age) const { return m_points[Slot(m_pointHead, age, POINT_RING)]; }
    const Sparkle& SparkleOf(int age) const { return m_sparkles[Slot(m_sparkleHead, age, SPARKLE_RING)]; }
    const Ombrel::QUADCUSTOMVERTEX* Verts() const { return m_verts; }

protected:
    static int Slot(int head, int age, int ring) { return ((head - age) % ring + ring) % ring; }

    Colour m_palette[6];
    Ombrel::QUADCUSTOMVERTEX m_verts[VERT_COUNT];
    RaindowPoint m_points[POINT_RING];
    s32 m_pointHead;
    s32 m_pointCount;
    Sparkle m_sparkles[SPARKLE_RING];
    s32 m_sparkleHead;
    s32 m_sparkleCount;
    float m_intensity;
    float m_fallSpeed;
    float m_phase;       // degrees
    float m_colourTime;  // 0..1
    float m_sparkleTimer;
    Ombrel::Texture2DPtr m_glowTexture;
    Ombrel::Texture2DPtr m_sparkleTexture;
};
