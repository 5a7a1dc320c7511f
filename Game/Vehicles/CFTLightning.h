#pragma once
// One lightning bolt crackling from a corner of a ridden vehicle: a path of up to sixteen
// wobbling nodes from the corner toward a strike point beside the rider, re-laid every 0.1 to
// 1 s. Killed, it freezes and retracts node by node; re-spawned while killed, it grows back.
// The bolt that links to the robot dog's helmet follows the dog, wobbles slower, draws
// thicker and has no spark. Positions are in the run's screen space.

#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Vehicle;

class CFTLightning
{
public:
    static constexpr int NODE_COUNT = 16;

    struct LightningStruct
    {
        LightningStruct()
            : linePos(0.0f, 0.0f), drawPos(0.0f, 0.0f), wobbleAngleX(0.0f), wobbleAngleY(0.0f), segmentLength(0.0f),
              isActive(false)
        {
        }

        _Vector2<float> linePos;
        // linePos plus the wobble; the strike point on the terminating node.
        _Vector2<float> drawPos;
        float wobbleAngleX;  // degrees, never wrapped
        float wobbleAngleY;
        // Of the segment that ends here, plus 16.
        float segmentLength;
        bool isActive;
    };

    // The owner (not owned) gives the corner through its render offset; direction is (+-1, +-1).
    CFTLightning(Vehicle* owner, _Vector2<float> direction);
    ~CFTLightning();

    void Destroy();
    // Starts the retraction.
    void Kill();
    // A new path; after a Kill the bolt grows back along it.
    void SpawnNewNodes();
    void Update();
    void Draw();

    // The bolt that ends at the robot dog's helmet: the (1, -1) bolt while the player has the dog.
    bool IsDogBolt() const;
    // The corner the bolt starts from.
    _Vector2<float> Corner() const;

    const LightningStruct& Node(int i) const { return m_nodes[i]; }
    _Vector2<float> GetEndPos() const { return m_endPos; }
    bool IsComplete() const { return m_complete; }
    bool IsDrawingRoot() const { return m_drawRoot; }
    const Ombrel::Texture2DPtr& GetTexture() const { return m_texture; }

protected:
    float m_respawnTimer;
    // Non-zero from Kill until the next SpawnNewNodes.
    float m_killTimer;
    _Vector2<float> m_direction;
    _Vector2<float> m_endPos;
    Vehicle* m_owner;
    // u 0 .. 0.5 the segment strip, 0.5 .. 0.75 the end spark.
    Ombrel::Texture2DPtr m_texture;
    bool m_drawRoot;
    bool m_complete;
    float m_growTimer;
    s32 m_growCount;
    LightningStruct m_nodes[NODE_COUNT];

private:
    void Retract();
    void Layout();
    void DrawSegment(_Vector2<float> from, _Vector2<float> to, float length, float thickness);

    CFTLightning(const CFTLightning&);
    CFTLightning& operator=(const CFTLightning&);
};

// True when the value is not a number: it differs from itself.
bool _mtIsNan(float value);
