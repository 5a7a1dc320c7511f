#pragma once
// Axis-aligned box.

#include "Source/Collision/ColSphere.h"

class ColAABB : public Col
{
public:
    ColAABB();
    ColAABB(Vector3 pos, Vector3 ext);
    ColAABB(const ColAABB& other) = default;

    ColAABB& operator=(const ColAABB& other) = default;

    int GetType() const override { return COL_AABB; }
    bool Collide(Col* obj2, Vector3* proj) override;
    void DrawDebug() override;
    // Recomputes the corners; callers that change centre or extents directly call it.
    virtual void UpdateVertices();

    void UpdateInfo(Vector3 pos, Vector3 ext);

    // proj points from obj1 toward obj2 along the axis of least overlap; it may be null,
    // and a miss leaves it untouched. Touching boxes do not collide.
    static bool ColAABBAABB(ColAABB* obj1, ColAABB* obj2, Vector3* proj);
    // proj points from the sphere toward the box and is zeroed on every call.
    static bool ColAABBSphere(ColAABB* aabb, ColSphere* sphere, Vector3* proj);
    // proj points from the segment toward the box; it may be null, and a miss leaves it
    // untouched. Here touching counts as a hit. A box with zero extents never hits.
    static bool ColAABBLine(ColAABB* aabb, ColLine* colline, Vector3* proj);

    // Distance from the centre to each face.
    Vector3 extents;
    // Corners: 0..3 the +z face as (+x,+y), (+x,-y), (-x,-y), (-x,+y); 4..7 the -z face
    // in the same order.
    Vector3 vertices[8];
};
