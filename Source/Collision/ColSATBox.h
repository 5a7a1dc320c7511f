#pragma once
// A box turned about the z axis: a bounding-box pre-test, then separating axes in the
// x-y plane on the turned rectangle.

#include "Source/Collision/ColAABB.h"

class ColSATBox : public ColAABB
{
public:
    ColSATBox();
    ColSATBox(Vector3 pos, Vector3 ext, Vector3 rot);
    ColSATBox(const ColSATBox& other) = default;
    ColSATBox& operator=(const ColSATBox& other) = default;

    int GetType() const override { return COL_SATBOX; }
    bool Collide(Col* obj2, Vector3* proj) override;
    void DrawDebug() override;
    // Recomputes the corners only when the centre or the rotation changed.
    void UpdateVertices() override;
    virtual void ForceUpdateVertices();
    virtual void SetupOffsets();

    void UpdateInfo(Vector3 pos, Vector3 ext, Vector3 rot);
    void SetRotation(Vector3 rot);
    Vector3 GetRotation() const { return rotation; }
    void UpdateMinMaxExtents();

    // The shadow of a box's +z rectangle on the line through orig along axis: *min and
    // *max are points on that line, *min first along axis.
    static void DevelopMinMax(ColAABB* obj1, Vector3 orig, Vector3 axis, Vector3* min,
                              Vector3* max);

    // Each swaps the turned box's extents for bigExtents during its pre-test and always
    // puts them back; on a miss proj (when given) becomes zero.
    static bool ColSATBoxAABB(ColSATBox* obj1, ColAABB* obj2, Vector3* proj);
    static bool ColSATBoxSphere(ColSATBox* aabb, ColSphere* sphere, Vector3* proj);
    static bool ColSATBoxLine(ColSATBox* aabb, ColLine* colline, Vector3* proj);
    static bool ColSATBoxSATBox(ColSATBox* obj1, ColSATBox* obj2, Vector3* proj);

    // Extents of the axis-aligned box around the turned rectangle; z is always 1.
    Vector3 bigExtents;
    // 16-bit angles of the unturned corners seen from the centre, in corner order; 4..7 are 0.
    u16 rotationOffsets[8];
    // Centre to corner in the x-y plane.
    float distToVertex;
    // Degrees; only z turns the box, x and y are kept and compared.
    Vector3 rotation;
    // The rotation and centre the corners were last computed for.
    Vector3 oldRotation;
    Vector3 oldPos;
};
