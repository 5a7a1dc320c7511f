#pragma once
// The ribbon (type 30): a crimson ribbon that falls and curls away where a free slot token was
// collected. All 24 of its points are laid along a spiral at Init, then fall onto a floor
// under gravity, drifting with friction, while the level scrolls them away; drawn as one
// triangle strip. It saves nothing of its own.

#include "Game/Actors/Actor.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Ribbon : public Actor
{
public:
    enum
    {
        POINT_RING = 64,
        MAX_POINTS = 63,
        INIT_POINTS = 24,
        // 5 for the first segment, 6 for each later one, at most 371.
        VERTEX_CAPACITY = 408
    };

    struct RibbonPoint
    {
        _Vector2<float> m_pos;  // level coordinates
        _Vector2<float> m_vel;  // units per second
        Colour m_colour;
        float m_width;
        // The point stops falling at m_floorOffset - 140.
        float m_floorOffset;
    };

    Ribbon();

    static void LoadContent();
    static void UnloadContent();

    // The template is not read.
    void Init(ActorTemplate*) override;
    void Destroy() override {}
    void Update(Game& game) override;
    void Draw(Game& game) override;

    void AddPoint(_Vector2<float> point);
    void UpdatePoints(float dt);
    // The strip's vertex count; 0 below two points.
    int CalcVerts();

    // The point i places behind the newest (0: the newest).
    const RibbonPoint& PointAt(int i) const { return m_points[(m_head - i + POINT_RING) % POINT_RING]; }
    int Head() const { return m_head; }
    int PointCount() const { return m_pointCount; }
    float Friction() const { return m_friction; }
    void SetSpiralAngle(float degrees) { m_spiralAngle = degrees; }
    const Ombrel::QUADCUSTOMVERTEX* Vertices() const { return m_vertices; }

    static Ombrel::Texture2DPtr p_texture;

private:
    Ombrel::QUADCUSTOMVERTEX m_vertices[VERTEX_CAPACITY];
    RibbonPoint m_points[POINT_RING];
    float m_wavePhase;  // degrees: the launch speed of new points
    float m_spiralAngle;  // degrees: offset, colour and floor of new points
    s32 m_head;
    s32 m_pointCount;
    // Per-frame factor (at 60 frames a second) on the points' horizontal speed.
    float m_friction;
};
