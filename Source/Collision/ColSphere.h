#pragma once
// Collision shapes: the abstract base and the sphere. Shapes are plain values, built on
// the stack for one test or kept as members and copied by assignment.

#include "Source/Types/Vector3.h"

// Shape kinds as GetType reports them. No class reports COL_SHAPE2D.
enum COLISIONOBJECT
{
    COL_AABB = 0,
    COL_SPHERE = 1,
    COL_LINE = 2,
    COL_SHAPE2D = 3,
    COL_SATBOX = 4,
    COL_OBJECTS_MAX = 5
};

class ColLine;

class Col
{
public:
    // centre and m_collided are set by the derived constructors.
    Col() {}
    Col(const Col& other) = default;
    virtual ~Col() {}

    Col& operator=(const Col& other)
    {
        centre = other.centre;
        m_collided = other.m_collided;
        return *this;
    }

    virtual int GetType() const = 0;
    // On a hit, proj points from this shape toward obj2 with the overlap as length; for a
    // pair this shape hands to obj2, it is obj2's answer and points the other way.
    virtual bool Collide(Col* obj2, Vector3* proj) = 0;
    virtual void DrawDebug() = 0;

    void AddCollision() { m_collided = true; }
    void ClearCollideFlag() { m_collided = false; }

protected:
    // What every Collide ends with: a hit marks both shapes, and the answer of a pair test that
    // measures from obj2 toward this shape is turned round, hit or not.
    bool Answer(Col* obj2, bool hit, Vector3* proj, bool measuredFromObj2 = false)
    {
        if (measuredFromObj2 && proj)
            *proj = -*proj;
        if (hit)
        {
            AddCollision();
            obj2->AddCollision();
        }
        return hit;
    }

public:

    // For a line, its first end point.
    Vector3 centre;
    // Set by a hit; only the debug colour reads it.
    bool m_collided;
};

class ColSphere : public Col
{
public:
    ColSphere();
    ColSphere(Vector3 pos, float radius);

    int GetType() const override { return COL_SPHERE; }
    bool Collide(Col* obj2, Vector3* proj) override;
    void DrawDebug() override;

    // proj points from obj1 toward obj2 and is zeroed on every call. Touching spheres do
    // not collide; concentric ones collide with a zero vector.
    static bool ColSphereSphere(ColSphere* obj1, ColSphere* obj2, Vector3* proj);
    // Against the unbounded line through the segment's ends, measured in the x-y plane.
    // proj points from the sphere toward the line; on a miss it is left as it was.
    static bool ColSphereLine(ColSphere* obj1, ColLine* obj2, Vector3* proj);

    float Radius;
};
