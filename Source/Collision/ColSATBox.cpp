#include "Source/Collision/ColSATBox.h"

#include "Source/Collision/ColLine.h"
#include "Source/Display/MatrixManager.h"
#include "Source/Math/EngineMath.h"
#include "Source/Mesh/Mesh.h"
#include "Source/Types/Colour.h"

namespace
{

// Degrees to a 16-bit angle: degrees * 182.0 truncated toward zero, modulo 65536. The
// factor is 182, not 65536/360, so 360 degrees is 16 units short of a full turn.
u16 DegreesToIdx(double degrees)
{
    const double units = degrees * 182.0;
    if (!(units > -9.0e18 && units < 9.0e18))
        return 0;
    return (u16)(s64)units;
}

Vector3 AxisOf(u16 angle)
{
    return Vector3(Math::CosIdx(angle), Math::SinIdx(angle), 0.0f);
}

// The box's own axis, and its second axis from rotation.z + 90 degrees (about 16380
// units on, not 16384).
Vector3 FirstAxis(const ColSATBox* box)
{
    return AxisOf(DegreesToIdx(box->rotation.z));
}

Vector3 SecondAxis(const ColSATBox* box)
{
    return AxisOf(DegreesToIdx(box->rotation.z + 90.0));
}

bool InSpan(const Vector3& p, const Vector3& a, const Vector3& b)
{
    return Math::Min(a.x, b.x) <= p.x && p.x <= Math::Max(a.x, b.x) &&
           Math::Min(a.y, b.y) <= p.y && p.y <= Math::Max(a.y, b.y);
}

// Two shadows on one line overlap, touching included.
bool ShadowsOverlap(const Vector3& min, const Vector3& max, const Vector3& min2,
                    const Vector3& max2)
{
    const bool check1 = InSpan(min2, min, max) || InSpan(min, min2, max2);
    const bool check2 = InSpan(max2, min, max) || InSpan(max, min2, max2);
    return check1 || check2;
}

// Signed depth of two overlapping shadows: positive when the second shadow's centre lies
// ahead of the first's along axis (or level), negative when behind. Squared on every
// axis but the first.
float ShadowOverlap(const Vector3& axis, const Vector3& min, const Vector3& max,
                    const Vector3& min2, const Vector3& max2, bool firstAxis)
{
    const Vector3 centre1 = (min + max) / 2.0f;
    const Vector3 centre2 = (min2 + max2) / 2.0f;
    Vector3 Vec1 = max - centre1;
    const Vector3 Vec2 = max2 - centre2;
    if (Vec1.Dot(Vec2) <= 0.0f)
        Vec1 -= Vec2;
    else
        Vec1 += Vec2;

    Vector3 difference = centre2 - centre1;
    const Vector3 orignalDiff = difference;
    if (difference.Dot(Vec1) <= 0.0f)
        difference += Vec1;
    else
        difference -= Vec1;

    const float s = axis.Dot(centre2 - centre1) <= 0.0f ? 1.0f : -1.0f;
    float overlap = s * (firstAxis ? difference.Magnitude() : difference.MagnitudeSqr());
    if (orignalDiff.Dot(difference) < 0.0f)
        overlap = -overlap;
    return overlap;
}

// Bounding-box stand-in for the pre-test: swaps extents with bigExtents and back.
class BigExtents
{
public:
    explicit BigExtents(ColSATBox* box) : m_box(box), m_temp(box->extents)
    {
        box->extents = box->bigExtents;
    }
    ~BigExtents() { m_box->extents = m_temp; }

    BigExtents(const BigExtents&) = delete;
    BigExtents& operator=(const BigExtents&) = delete;

private:
    ColSATBox* m_box;
    Vector3 m_temp;
};

bool Miss(Vector3* proj)
{
    if (proj)
        *proj = Vector3::Zero;
    return false;
}

} // namespace

ColSATBox::ColSATBox() : ColAABB()
{
    rotation = Vector3::Zero;
    SetupOffsets();
    ForceUpdateVertices();
    UpdateMinMaxExtents();
}

ColSATBox::ColSATBox(Vector3 pos, Vector3 ext, Vector3 rot) : ColAABB(pos, ext)
{
    rotation = rot;
    SetupOffsets();
    ForceUpdateVertices();
    UpdateMinMaxExtents();
}

void ColSATBox::UpdateInfo(Vector3 pos, Vector3 ext, Vector3 rot)
{
    centre = pos;
    extents = ext;
    ClearCollideFlag();
    rotation = rot;
    SetupOffsets();
    ForceUpdateVertices();
    UpdateMinMaxExtents();
}

void ColSATBox::SetRotation(Vector3 rot)
{
    if (rot != rotation)
    {
        rotation = rot;
        UpdateMinMaxExtents();
    }
}

void ColSATBox::SetupOffsets()
{
    if (extents == Vector3::Zero)
    {
        distToVertex = 0.0f;
        for (u16& offset : rotationOffsets)
            offset = 0;
        return;
    }
    const Vector3& e = extents;
    rotationOffsets[0] = Math::Atan2Idx(e.y, e.x);
    rotationOffsets[1] = Math::Atan2Idx(-e.y, e.x);
    rotationOffsets[2] = Math::Atan2Idx(-e.y, -e.x);
    rotationOffsets[3] = Math::Atan2Idx(e.y, -e.x);
    for (int i = 4; i < 8; ++i)
        rotationOffsets[i] = 0;
    distToVertex = Vector3(e.x, e.y, 0.0f).Magnitude();
}

void ColSATBox::ForceUpdateVertices()
{
    const u16 theta = DegreesToIdx(rotation.z);
    for (int i = 0; i < 4; ++i)
    {
        const u16 a = (u16)(theta + rotationOffsets[i]);
        vertices[i] = Vector3(centre.x + Math::CosIdx(a) * distToVertex,
                              centre.y + Math::SinIdx(a) * distToVertex, centre.z);
    }
    for (int i = 4; i < 8; ++i)
        vertices[i] = centre;
    oldPos = centre;
    oldRotation = rotation;
}

void ColSATBox::UpdateVertices()
{
    if (oldPos != centre || oldRotation != rotation)
        ForceUpdateVertices();
}

void ColSATBox::UpdateMinMaxExtents()
{
    UpdateVertices();
    bigExtents = Vector3::Zero;
    for (const Vector3& v : vertices)
    {
        bigExtents.x = Math::Max(bigExtents.x, Math::Abs(v.x - centre.x));
        bigExtents.y = Math::Max(bigExtents.y, Math::Abs(v.y - centre.y));
    }
    bigExtents.z = 1.0f;
}

void ColSATBox::DevelopMinMax(ColAABB* obj1, Vector3 orig, Vector3 axis, Vector3* min,
                              Vector3* max)
{
    const Vector3 target = orig + axis;
    Vector3 result = Vector3::Zero;
    Math::ClosestPointOnLine(orig, target, obj1->vertices[0], result);
    *min = *max = result;
    float minRes = (result - obj1->centre).Dot(axis);
    float maxRes = minRes;
    for (int i = 1; i < 4; ++i)
    {
        result = Vector3::Zero;
        Math::ClosestPointOnLine(orig, target, obj1->vertices[i], result);
        const float dot = (result - obj1->centre).Dot(axis);
        if (dot < minRes)
        {
            minRes = dot;
            *min = result;
        }
        else if (dot > maxRes)
        {
            maxRes = dot;
            *max = result;
        }
    }
}

bool ColSATBox::ColSATBoxAABB(ColSATBox* obj1, ColAABB* obj2, Vector3* proj)
{
    {
        BigExtents big(obj1);
        if (!ColAABB::ColAABBAABB(obj1, obj2, proj))
            return Miss(proj);
    }

    const Vector3 axes[4] = {FirstAxis(obj1), SecondAxis(obj1), Vector3(1.0f, 0.0f, 0.0f),
                             Vector3(0.0f, 1.0f, 0.0f)};
    const Vector3 origins[4] = {obj1->centre, obj1->centre, obj2->centre, obj2->centre};

    Vector3 best = Vector3::Zero;
    float dist = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        Vector3 min, max, min2, max2;
        DevelopMinMax(obj1, origins[i], axes[i], &min, &max);
        DevelopMinMax(obj2, origins[i], axes[i], &min2, &max2);
        if (!ShadowsOverlap(min, max, min2, max2))
            return Miss(proj);
        const float overlap = ShadowOverlap(axes[i], min, max, min2, max2, i == 0);
        if (i == 0)
        {
            best = axes[i] * overlap;
            dist = overlap * overlap;
        }
        else if (Math::Abs(overlap) < dist)
        {
            // Later overlaps come squared: the earlier axis wins a tie.
            dist = Math::Abs(overlap);
            const float depth = Math::Sqrt(dist);
            best = axes[i] * (overlap >= 0.0f ? depth : -depth);
        }
    }
    if (proj)
        *proj = best;
    return true;
}

bool ColSATBox::ColSATBoxSATBox(ColSATBox* obj1, ColSATBox* obj2, Vector3* proj)
{
    {
        // Destroyed in reverse order, so a box tested against itself gets its own back.
        BigExtents big1(obj1);
        BigExtents big2(obj2);
        if (!ColAABB::ColAABBAABB(obj1, obj2, proj))
            return Miss(proj);
    }

    const Vector3 axes[4] = {FirstAxis(obj1), SecondAxis(obj1), FirstAxis(obj2), SecondAxis(obj2)};
    const Vector3 origins[4] = {obj1->centre, obj1->centre, obj2->centre, obj2->centre};
    for (int i = 0; i < 4; ++i)
    {
        Vector3 min, max, min2, max2;
        DevelopMinMax(obj1, origins[i], axes[i], &min, &max);
        DevelopMinMax(obj2, origins[i], axes[i], &min2, &max2);
        if (!ShadowsOverlap(min, max, min2, max2))
            return Miss(proj);
    }
    // The pre-test's vector stands: the least-overlap axis of the two bounding boxes,
    // from obj1 toward obj2.
    return true;
}

namespace
{

// Reach of a sphere into a box's shadow on one of the box's axes. Returns false when the
// sphere lies beyond either end by its radius or more (touching misses). axis is turned
// to point from the shadow's far end toward the sphere's side; dist1 is the squared
// distance from the far end to the sphere centre's foot and dist2 the shadow's length.
bool SphereReachOnBoxAxis(ColSATBox* box, ColSphere* sphere, Vector3& axis, float& dist1,
                          float& dist2)
{
    Vector3 min = Vector3::Zero, max = Vector3::Zero;
    ColSATBox::DevelopMinMax(box, box->centre, axis, &min, &max);
    Vector3 spherePoint = Vector3::Zero;
    Math::ClosestPointOnLine(max, min, sphere->centre, spherePoint);
    if ((max - min).Dot(spherePoint - min) > 0.0f)
    {
        dist1 = (spherePoint - min).MagnitudeSqr();
        dist2 = (max - min).Magnitude();
    }
    else
    {
        dist1 = (spherePoint - max).MagnitudeSqr();
        dist2 = (min - max).Magnitude();
        axis = -axis;
    }
    const float reach = sphere->Radius + dist2;
    return reach * reach > dist1;
}

} // namespace

bool ColSATBox::ColSATBoxSphere(ColSATBox* aabb, ColSphere* sphere, Vector3* proj)
{
    {
        BigExtents big(aabb);
        if (!ColAABB::ColAABBSphere(aabb, sphere, proj))
            return Miss(proj);
    }
    const float radius = sphere->Radius;

    Vector3 axis = FirstAxis(aabb);
    float dist1, dist2;
    if (!SphereReachOnBoxAxis(aabb, sphere, axis, dist1, dist2))
        return Miss(proj);
    float bestProj = 66666.0f;
    if (proj)
    {
        dist1 = Math::Sqrt(dist1);
        *proj = -Vector3::Normalise(axis) * ((radius + dist2) - dist1);
        bestProj = proj->MagnitudeSqr();
    }

    axis = SecondAxis(aabb);
    if (!SphereReachOnBoxAxis(aabb, sphere, axis, dist1, dist2))
        return Miss(proj);
    dist1 = Math::Sqrt(dist1);
    const float reach = (radius + dist2) - dist1;
    if (proj && reach * reach < bestProj)
    {
        *proj = -Vector3::Normalise(axis) * reach;
        bestProj = proj->MagnitudeSqr();
    }

    // Third axis, centre to centre (not normalised), with the sphere centre itself in
    // place of its foot. Our choice where the centres coincide in the x-y plane: the
    // direction is undefined there and the axis is skipped; the two box axes have
    // already found the centre inside both shadows, so it is a hit.
    axis = sphere->centre - aabb->centre;
    if (axis.x != 0.0f || axis.y != 0.0f)
    {
        Vector3 min = Vector3::Zero, max = Vector3::Zero;
        DevelopMinMax(aabb, aabb->centre, axis, &min, &max);
        float d1, d2;
        if ((max - min).Dot(sphere->centre - min) <= 0.0f)
        {
            d1 = (sphere->centre - max).MagnitudeSqr();
            d2 = (min - max).Magnitude();
        }
        else
        {
            d1 = (sphere->centre - min).MagnitudeSqr();
            d2 = (max - min).Magnitude();
        }
        if ((radius + d2) * (radius + d2) <= d1)
            return Miss(proj);
    }
    return true;
}

bool ColSATBox::ColSATBoxLine(ColSATBox* aabb, ColLine* colline, Vector3* proj)
{
    {
        BigExtents big(aabb);
        if (!ColAABB::ColAABBLine(aabb, colline, proj))
            return Miss(proj);
    }

    // Unit normal of the segment in the x-y plane.
    Vector3 norm = Vector3(0.0f, 0.0f, 1.0f).Cross(colline->centre - colline->endPoint);
    norm.Normalise();

    auto footDistance = [&](const Vector3& corner) {
        Vector3 foot = Vector3::Zero;
        Math::ClosestPointOnLine(colline->centre, colline->endPoint, corner, foot);
        return (corner - foot).Magnitude();
    };

    float time;
    const bool test = Math::PointOnLineSide(&aabb->vertices[0], &colline->centre,
                                            &colline->endPoint, &norm, &time);
    float MaxScore1 = Math::Abs(time);
    float MaxScore2 = 0.0f;
    float BestScore1 = footDistance(aabb->vertices[0]);
    float BestScore2 = 0.0f;
    bool collide = false;
    for (int i = 1; i < 4; ++i)
    {
        // A corner on the line counts as not positive.
        const bool side = Math::PointOnLineSide(&aabb->vertices[i], &colline->centre,
                                                &colline->endPoint, &norm, &time);
        if (side == test)
        {
            if (Math::Abs(time) > MaxScore1)
            {
                MaxScore1 = Math::Abs(time);
                BestScore1 = footDistance(aabb->vertices[i]);
            }
        }
        else
        {
            collide = true;
            if (Math::Abs(time) > MaxScore2)
            {
                MaxScore2 = Math::Abs(time);
                BestScore2 = footDistance(aabb->vertices[i]);
            }
        }
    }
    if (!collide)
        return Miss(proj);

    // Off the line toward the side where more of the box lies, by the depth of the
    // deepest corner on the other side.
    if (proj)
    {
        if (MaxScore1 > MaxScore2)
            *proj = (test ? norm : -norm) * BestScore2;
        else
            *proj = (test ? -norm : norm) * BestScore1;
    }
    return true;
}

bool ColSATBox::Collide(Col* obj2, Vector3* proj)
{
    switch (obj2->GetType())
    {
    case COL_AABB:
        return Answer(obj2, ColSATBoxAABB(this, static_cast<ColAABB*>(obj2), proj), proj);
    case COL_SPHERE:
        return Answer(obj2, ColSATBoxSphere(this, static_cast<ColSphere*>(obj2), proj), proj, true);
    case COL_LINE:
        return Answer(obj2, ColSATBoxLine(this, static_cast<ColLine*>(obj2), proj), proj, true);
    case COL_SATBOX:
        // Our choice: the pre-test's vector is passed on unchanged. It already points
        // from this box toward obj2, as every other pair's answer does.
        return Answer(obj2, ColSATBoxSATBox(this, static_cast<ColSATBox*>(obj2), proj), proj);
    default:
        return obj2->Collide(this, proj);
    }
}

void ColSATBox::DrawDebug()
{
    MatrixManager& mm = MatrixManager::GetInstance();
    mm.Reset(MatrixManager::MATRIXSTACK_WORLD);
    mm.Scale(extents, MatrixManager::MATRIXSTACK_WORLD);
    mm.RotZ(rotation.z, MatrixManager::MATRIXSTACK_WORLD);
    mm.TranslateGlobal(centre, MatrixManager::MATRIXSTACK_WORLD);
    mm.UploadCurrentMatrices(true);
    const Colour col = m_collided ? Colour(255, 0, 0, 100) : Colour(0, 125, 125, 100);
    Ombrel::Mesh::DrawCube(-1.0f, -1.0f, -1.0f, col, nullptr);
}
