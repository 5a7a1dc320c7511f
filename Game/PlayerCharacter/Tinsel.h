#pragma once
// One tinsel strand of the festive vorizuv (actor type 28): for a short random time it adds a
// point a frame at the fire point, then its points fall to their floors, are smoothed into a
// ribbon and drawn as one textured strip. While a strand is being laid, and for a short delay
// after it starts, the vorizuv fires decorations instead. Points keep level coordinates.

#include "Game/Actors/Actor.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Tinsel : public Actor
{
public:
    enum
    {
        VERT_COUNT = 408,
        POINT_RING = 64
    };

    struct TinselPoint
    {
        // A new point starts at rest at the origin (the vector's own constructor leaves it unset).
        _Vector2<float> position = _Vector2<float>(0.0f, 0.0f);  // level coordinates
        _Vector2<float> velocity = _Vector2<float>(0.0f, 0.0f);  // per second
        Colour colour;
        float width = 0.0f;
        // The point's floor is at floorOffset - 140.
        float floorOffset = 0.0f;
    };

    Tinsel();
    ~Tinsel() override;

    static void LoadContent();
    static void UnloadContent();
    static void UpdateTimer();
    static bool IsSpawningTinsel() { return sSpawning != nullptr || sSpawnTimeDelay > 0.0f; }

    void Init(ActorTemplate*) override;
    void Destroy() override {}
    void Update(Game& game) override;
    void Draw(Game& game) override;
    // A strand is never saved.
    bool SaveState(Ombrel::File*) override { return true; }
    bool LoadState(Ombrel::File*) override { return true; }

    void AddPoint();
    void UpdatePoints();
    // The strip's vertex count; 0 below two points.
    int CalcVerts();

    s32 Count() const { return m_count; }
    s32 Head() const { return m_head; }
    const TinselPoint& PointAt(int index) const { return m_points[index]; }
    const Ombrel::QUADCUSTOMVERTEX* Verts() const { return m_verts; }

    // The strand still being laid; none once it is done.
    static Tinsel* sSpawning;
    // Seconds after a strand starts during which decorations are fired.
    static float sSpawnTimeDelay;
    // Degrees, shared by all strands: advanced once a frame, restarted by every new strand.
    static float m_posTime;
    static Ombrel::Texture2DPtr p_tinselTexture[2];

protected:
    static int Ring(int index) { return ((index % POINT_RING) + POINT_RING) % POINT_RING; }

    Ombrel::QUADCUSTOMVERTEX m_verts[VERT_COUNT];
    TinselPoint m_points[POINT_RING];
    float m_wave;  // degrees
    s32 m_head;
    s32 m_colourIndex;
    float m_emitTime;
    s32 m_count;
    float m_airFriction;
};
