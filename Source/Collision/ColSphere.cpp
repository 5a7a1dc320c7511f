/*
 * Sphere collision tests and debug drawing. Collide picks the pair test by obj2's GetType, runs it
 * with this sphere as the first shape and passes the result through Answer, which marks both
 * shapes on a hit. A kind with no case here is handed to obj2's own Collide. The pair tests are
 * static, so a direct call touches neither shape's flag.
 */
#include "Source/Collision/ColSphere.h"

#include "Source/Collision/ColAABB.h"
#include "Source/Collision/ColLine.h"
#include "Source/Display/MatrixManager.h"
#include "Source/Math/EngineMath.h"
#include "Source/Mesh/Mesh.h"
#include "Source/Types/Colour.h"

ColSphere::ColSphere()
{
    centre = Vector3::Zero;
    Radius = 1.0f;
    m_collided = false;
}

ColSphere::ColSphere(Vector3 pos, float radius)
{
    centre = pos;
    Radius = radius;
    m_collided = false;
}

bool ColSphere::Collide(Col* obj2, Vector3* proj)
{
    // Sphere-sphere and sphere-line keep this sphere as obj1, so their proj already measures from
    // this shape and Answer needs no flip.
    switch (obj2->GetType())
    {
    case COL_SPHERE:
        return Answer(obj2, ColSphereSphere(this, static_cast<ColSphere*>(obj2), proj), proj);
    case COL_LINE:
        return Answer(obj2, ColSphereLine(this, static_cast<ColLine*>(obj2), proj), proj);
    case COL_AABB:
        // Already from the sphere toward the box: passed on unchanged.
        return Answer(obj2, ColAABB::ColAABBSphere(static_cast<ColAABB*>(obj2), this, proj), proj);
    default:
        // Nothing is marked or flipped in this call; any marking and the proj value come from
        // obj2's Collide.
        return obj2->Collide(this, proj);
    }
}

bool ColSphere::ColSphereSphere(ColSphere* obj1, ColSphere* obj2, Vector3* proj)
{
    Vector3 diff = obj1->centre - obj2->centre;
    const float diff_mag_sqr = diff.MagnitudeSqr();
    // A null vector is a caller error; it is skipped rather than written through.
    if (proj)
        *proj = Vector3::Zero;

    const float radii = obj1->Radius + obj2->Radius;
    if (radii * radii <= diff_mag_sqr)
        return false;

    const float diff_mag = Math::Sqrt(diff_mag_sqr);
    // This is negative on a hit. With obj1 at the origin, obj2 at x 3 and radii 2 and 2, overlap
    // is -1 and the unit diff is (-1,0,0), so proj is (1,0,0), toward obj2.
    const float overlap = diff_mag - radii;
    // Concentric spheres skip the divide, which would fill diff with NaNs; the zero diff then
    // gives a zero proj.
    if (diff_mag > 0.0f)
        diff /= diff_mag;
    if (proj)
        *proj = diff * overlap;
    return true;
}

bool ColSphere::ColSphereLine(ColSphere* obj1, ColLine* obj2, Vector3* proj)
{
    Vector3 result = Vector3::Zero;
    Math::ClosestPointOnLine(obj2->centre, obj2->endPoint, obj1->centre, result);

    // The foot lies at z 0, so the sphere centre's z counts in this distance.
    Vector3 diff = result - obj1->centre;
    // Written as not-less-than, so a distance exactly equal to the radius misses, and so does a
    // NaN distance.
    if (!(diff.MagnitudeSqr() < obj1->Radius * obj1->Radius))
        return false;

    const float mag = diff.Magnitude();
    diff.Normalise();
    if (proj)
        *proj = diff * Math::Abs(obj1->Radius - mag);
    return true;
}

void ColSphere::DrawDebug()
{
    MatrixManager& mm = MatrixManager::GetInstance();
    mm.Reset(MatrixManager::MATRIXSTACK_WORLD);
    mm.Scale(Vector3(Radius, Radius, Radius), MatrixManager::MATRIXSTACK_WORLD);
    mm.TranslateGlobal(centre, MatrixManager::MATRIXSTACK_WORLD);
    mm.UploadCurrentMatrices(true);
    // The colour is red once a hit has set m_collided and stays so until ClearCollideFlag;
    // otherwise it is teal. Both colours use alpha 100.
    const Colour col = m_collided ? Colour(255, 0, 0, 100) : Colour(0, 125, 125, 100);
    Ombrel::Mesh::DrawSphere(1.0f, col, nullptr);
}
