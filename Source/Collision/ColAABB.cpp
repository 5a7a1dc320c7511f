/*
 * Implements an axis-aligned box with a centre, half-size extents and eight cached corners, plus
 * its tests against spheres, segments and other boxes. Collide picks a pair test by the other
 * shape's type and passes the result through Answer. Kinds it has no test for go back to the other
 * shape's Collide. The pair tests reject on per-axis overlap of the bounds, then fill proj with a
 * push-out vector when one is given.
 */
#include "Source/Collision/ColAABB.h"

#include "Source/Collision/ColLine.h"
#include "Source/Display/MatrixManager.h"
#include "Source/Math/EngineMath.h"
#include "Source/Mesh/Mesh.h"
#include "Source/Types/Colour.h"

namespace
{

// Zero counts as positive, so coincident centres push toward the negative side.
float SignOf(float v)
{
    return v < 0.0f ? -1.0f : 1.0f;
}

} // namespace

ColAABB::ColAABB()
{
    centre = Vector3::Zero;
    extents = Vector3::One;
    m_collided = false;
    ColAABB::UpdateVertices();
}

ColAABB::ColAABB(Vector3 pos, Vector3 ext)
{
    UpdateInfo(pos, ext);
}

void ColAABB::UpdateInfo(Vector3 pos, Vector3 ext)
{
    centre = pos;
    extents = ext;
    ClearCollideFlag();
    UpdateVertices();
}

// Example: centre (0,0,0) and extents (1,2,3) give vertices[2] = (-1,-2,3).
void ColAABB::UpdateVertices()
{
    const Vector3& c = centre;
    const Vector3& e = extents;
    vertices[0] = Vector3(c.x + e.x, c.y + e.y, c.z + e.z);
    vertices[1] = Vector3(c.x + e.x, c.y - e.y, c.z + e.z);
    vertices[2] = Vector3(c.x - e.x, c.y - e.y, c.z + e.z);
    vertices[3] = Vector3(c.x - e.x, c.y + e.y, c.z + e.z);
    vertices[4] = Vector3(c.x + e.x, c.y + e.y, c.z - e.z);
    vertices[5] = Vector3(c.x + e.x, c.y - e.y, c.z - e.z);
    vertices[6] = Vector3(c.x - e.x, c.y - e.y, c.z - e.z);
    vertices[7] = Vector3(c.x - e.x, c.y + e.y, c.z - e.z);
}

bool ColAABB::Collide(Col* obj2, Vector3* proj)
{
    switch (obj2->GetType())
    {
    case COL_SPHERE:
        // The test measures from the sphere toward the box; turned round for this side.
        return Answer(obj2, ColAABBSphere(this, static_cast<ColSphere*>(obj2), proj), proj, true);
    case COL_LINE:
        return Answer(obj2, ColAABBLine(this, static_cast<ColLine*>(obj2), proj), proj, true);
    case COL_AABB:
        return Answer(obj2, ColAABBAABB(this, static_cast<ColAABB*>(obj2), proj), proj);
    default:
        // obj2 runs its own test against this box.
        return obj2->Collide(this, proj);
    }
}

bool ColAABB::ColAABBAABB(ColAABB* obj1, ColAABB* obj2, Vector3* proj)
{
    // diff runs from obj2 to obj1. An overlap of 0 or more on any axis separates the boxes:
    // centres at x 0 and 3 with extents 1 and 2 give 3 - 3 = 0, a miss.
    const Vector3 diff = obj1->centre - obj2->centre;
    float overlap[3];
    for (int i = 0; i < 3; ++i)
    {
        overlap[i] = Math::Abs(diff.element[i]) - (obj1->extents.element[i] + obj2->extents.element[i]);
        if (overlap[i] >= 0.0f)
            return false;
    }
    if (!proj)
        return true;

    *proj = Vector3::Zero;
    for (float& o : overlap)
        o = Math::Abs(o);
    // A tie with z goes to z; a tie between x and y goes to y.
    int axis;
    if (overlap[0] < overlap[1] && overlap[0] < overlap[2])
        axis = 0;
    else if (overlap[1] <= overlap[0] && overlap[1] < overlap[2])
        axis = 1;
    else
        axis = 2;
    // Example: obj1 at x 0 with extent 1 and obj2 at x 2.5 with extent 2 give overlap 0.5. If x is
    // the least axis, proj.x = -0.5 * SignOf(-2.5) = 0.5, toward obj2.
    proj->element[axis] = -overlap[axis] * SignOf(diff.element[axis]);
    return true;
}

bool ColAABB::ColAABBSphere(ColAABB* aabb, ColSphere* sphere, Vector3* proj)
{
    const Vector3 diff = aabb->centre - sphere->centre;
    // A null vector is a caller error; it is skipped rather than written through.
    if (proj)
        *proj = Vector3::Zero;

    // The coarse test treats the sphere as a box of half-size Radius.
    float overlap[3];
    for (int i = 0; i < 3; ++i)
    {
        overlap[i] = Math::Abs(diff.element[i]) - (aabb->extents.element[i] + sphere->Radius);
        if (overlap[i] >= 0.0f)
            return false;
    }

    Vector3 closest;
    // Clamping the sphere centre into the box on each axis gives the box point nearest to it.
    for (int i = 0; i < 3; ++i)
    {
        const float c = aabb->centre.element[i];
        const float e = aabb->extents.element[i];
        const float s = sphere->centre.element[i];
        if (s >= c - e && s <= c + e)
            closest.element[i] = s;
        else
            closest.element[i] = s <= c ? c - e : c + e;
    }

    if (closest == sphere->centre)
    {
        // Centre inside the box or on its surface: out along one axis.
        if (proj)
        {
            const float ax = Math::Abs(overlap[0]);
            const float ay = Math::Abs(overlap[1]);
            const float az = Math::Abs(overlap[2]);
            int axis;
            // Ties go to y over x and z, and to x over z.
            if (ay <= ax)
                axis = ay <= az ? 1 : 2;
            else
                axis = ax <= az ? 0 : 2;
            // Example: box extents 1 at the origin, sphere radius 0.25 at (0.5,0,0). The least
            // overlap is 0.75 on x, so proj.x = -0.75, and the centre minus proj is 1.25, one
            // radius past the face.
            proj->element[axis] = -overlap[axis] * (diff.element[axis] >= 0.0f ? 1.0f : -1.0f);
        }
        return true;
    }

    Vector3 closest_diff = closest - sphere->centre;
    // Near an edge or corner, a centre at the radius or farther misses here even though the coarse
    // test passed.
    float closest_overlap = closest_diff.MagnitudeSqr() - sphere->Radius * sphere->Radius;
    if (closest_overlap >= 0.0f)
        return false;
    // Example: box extents 1 at the origin, sphere radius 1 at (1.5,1.5,0). The closest point is
    // (1,1,0) at about 0.707, so proj is about (-0.207,-0.207,0).
    closest_overlap = closest_diff.Magnitude() - sphere->Radius;
    closest_diff.Normalise();
    closest_diff *= Math::Abs(closest_overlap);
    if (proj)
        *proj = closest_diff;
    return true;
}

bool ColAABB::ColAABBLine(ColAABB* aabb, ColLine* colline, Vector3* proj)
{
    if (aabb->extents == Vector3::Zero)
        return false;

    const Vector3& v1 = colline->centre;
    const Vector3& v2 = colline->endPoint;
    const Vector3 line = v2 - v1;
    // The segment is handled as a box centred on its midpoint, with half-extents equal to the
    // absolute half-length on each axis.
    const Vector3 half = line / 2.0f;
    const Vector3 line_extents(Math::Abs(half.x), Math::Abs(half.y), Math::Abs(half.z));
    const Vector3 line_centre = v1 + half;
    const Vector3 diff = aabb->centre - line_centre;

    float overlap[3];
    for (int i = 0; i < 3; ++i)
    {
        overlap[i] = Math::Abs(diff.element[i]) - (aabb->extents.element[i] + line_extents.element[i]);
        // Touching counts as a hit here.
        if (overlap[i] > 0.0f)
            return false;
    }

    // Third axis, our choice: the segment's normal in the x-y plane, turned so that the
    // box centre is not on its positive side. Only the segment's smallest projection is
    // compared with the box's largest, so the box is cut off once it lies wholly behind
    // the line. A segment without x-y extent gives the zero axis, which never separates.
    Vector3 axis(line.y, -line.x, 0.0f);
    float time;
    if (Math::PointOnLineSide(&aabb->centre, &v1, &v2, &axis, &time))
        axis = -axis;
    axis.Normalise();

    float axis_min = 0.0f, axis_max = 0.0f;
    // Bits 0, 1 and 2 of i pick the signs of the x, y and z extents.
    for (int i = 0; i < 8; ++i)
    {
        const Vector3 corner(aabb->centre.x + ((i & 1) ? -aabb->extents.x : aabb->extents.x),
                             aabb->centre.y + ((i & 2) ? -aabb->extents.y : aabb->extents.y),
                             aabb->centre.z + ((i & 4) ? -aabb->extents.z : aabb->extents.z));
        const float d = axis.Dot(corner);
        if (i == 0 || d < axis_min)
            axis_min = d;
        if (i == 0 || d > axis_max)
            axis_max = d;
    }
    const float d1 = axis.Dot(v1);
    const float d2 = axis.Dot(v2);
    const float axis_min2 = Math::Min(d1, d2);
    const float axis_overlap = axis_min2 - axis_max;
    if (axis_overlap > 0.0f)
        return false;

    if (!proj)
        return true;

    *proj = Vector3(0.0f, 0.0f, 0.0f);
    for (float& o : overlap)
        o = Math::Abs(o);
    const float abs_axis_overlap = Math::Abs(axis_overlap);
    // The z overlap never selects.
    if (overlap[0] < overlap[1])
    {
        // Example: box extents 1 at the origin and a segment from (0.5,-3,0) to (0.5,3,0) give
        // overlaps 0.5, 4 and 1. Unless the axis overlap is smaller, proj.x = SignOf(-0.5) * 0.5 =
        // -0.5.
        if (abs_axis_overlap < overlap[0])
            *proj = axis * axis_overlap;
        else
            proj->x = SignOf(diff.x) * overlap[0];
    }
    else
    {
        if (abs_axis_overlap < overlap[1])
            *proj = axis * axis_overlap;
        else
            proj->y = SignOf(diff.y) * overlap[1];
    }
    return true;
}

void ColAABB::DrawDebug()
{
    MatrixManager& mm = MatrixManager::GetInstance();
    mm.Reset(MatrixManager::MATRIXSTACK_WORLD);
    // Scaling before the global translation sizes the cube about the origin, then places it at
    // centre.
    mm.Scale(extents, MatrixManager::MATRIXSTACK_WORLD);
    mm.TranslateGlobal(centre, MatrixManager::MATRIXSTACK_WORLD);
    mm.UploadCurrentMatrices(true);
    // Translucent red while the collided flag is set, otherwise translucent blue-green.
    const Colour col = m_collided ? Colour(255, 0, 0, 100) : Colour(0, 125, 125, 100);
    Ombrel::Mesh::DrawCube(-1.0f, -1.0f, -1.0f, col, nullptr);
}
