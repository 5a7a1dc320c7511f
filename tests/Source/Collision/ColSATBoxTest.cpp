#include "Source/Collision/ColLine.h"
#include "Source/Collision/ColSATBox.h"
#include "Source/Display/MatrixManager.h"
#include "Source/Math/EngineMath.h"

#include "tests/Source/Collision/CollisionTestUtil.h"

#include <cmath>

namespace
{

// Corners come from the sine table through 16-unit steps: within a few thousandths.
const float kTol = 4e-3f;

ColSATBox Box(Vector3 centre, Vector3 ext, float degrees)
{
    return ColSATBox(centre, ext, V(0, 0, degrees));
}

TEST(ColSATBox, UnturnedBoxCornersAndBounds)
{
    ColSATBox box = Box(V(5, 6, 7), V(2, 1, 3), 0);
    EXPECT_EQ(box.GetType(), COL_SATBOX);
    EXPECT_EQ(box.rotationOffsets[0], 0x12E4);  // Atan2Idx(1, 2)
    EXPECT_EQ(box.rotationOffsets[1], Math::Atan2Idx(-1, 2));
    EXPECT_EQ(box.rotationOffsets[2], Math::Atan2Idx(-1, -2));
    EXPECT_EQ(box.rotationOffsets[3], Math::Atan2Idx(1, -2));
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(box.rotationOffsets[i], 0);
    EXPECT_FLOAT_EQ(box.distToVertex, std::sqrt(5.0f));

    // (+,+), (+,-), (-,-), (-,+) at the centre's height; 4..7 at the centre.
    ExpectVectorNear(box.vertices[0], V(7, 7, 7), kTol);
    ExpectVectorNear(box.vertices[1], V(7, 5, 7), kTol);
    ExpectVectorNear(box.vertices[2], V(3, 5, 7), kTol);
    ExpectVectorNear(box.vertices[3], V(3, 7, 7), kTol);
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(box.vertices[i], box.centre);
    ExpectVectorNear(box.bigExtents, V(2, 1, 1), kTol);
    EXPECT_EQ(box.bigExtents.z, 1.0f);
    EXPECT_EQ(box.extents, V(2, 1, 3));
}

TEST(ColSATBox, TurnedSquareBounds)
{
    ColSATBox box = Box(V(0, 0, 0), V(1, 1, 1), 45);
    ExpectVectorNear(box.bigExtents, V(1.41421f, 1.41421f, 1), kTol);
    EXPECT_EQ(box.bigExtents.z, 1.0f);
    // Corner 0 turns from 45 to about 90 degrees.
    ExpectVectorNear(box.vertices[0], V(0, 1.41421f, 0), kTol);

    ColSATBox def;
    EXPECT_EQ(def.centre, Vector3::Zero);
    EXPECT_EQ(def.extents, Vector3::One);
    EXPECT_EQ(def.rotation, Vector3::Zero);
    ExpectVectorNear(def.bigExtents, V(1, 1, 1), kTol);
}

TEST(ColSATBox, DegreesAreTruncatedTimes182)
{
    // 360 degrees is 65520 units, 16 short of a full turn.
    ColSATBox full = Box(V(0, 0, 0), V(1, 1, 1), 360);
    ColSATBox none = Box(V(0, 0, 0), V(1, 1, 1), 0);
    const float d = full.distToVertex;
    const u16 a = (u16)(65520 + 0x2000);
    EXPECT_EQ(full.vertices[0], V(Math::CosIdx(a) * d, Math::SinIdx(a) * d, 0));
    EXPECT_NE(full.vertices[0], none.vertices[0]);

    // -1.5 degrees is -273 units, truncated toward zero.
    ColSATBox neg = Box(V(0, 0, 0), V(1, 1, 1), -1.5f);
    const u16 b = (u16)(65536 - 273 + 0x2000);
    EXPECT_EQ(neg.vertices[0], V(Math::CosIdx(b) * d, Math::SinIdx(b) * d, 0));
}

TEST(ColSATBox, SecondAxisIs16380UnitsFromTheFirst)
{
    // A sphere above an unturned box is pushed out along the second axis, whose angle is
    // (0 + 90) * 182 = 16380, a little short of straight up.
    ColSATBox box = Box(V(0, 0, 0), V(1, 1, 1), 0);
    ColSphere sphere(V(0, 1.5f, 0), 1);
    Vector3 proj;
    ASSERT_TRUE(box.Collide(&sphere, &proj));
    EXPECT_NEAR(proj.Magnitude(), 0.5f, kTol);
    const float ratio = Math::CosIdx(16380) / Math::SinIdx(16380);
    EXPECT_NEAR(proj.x / proj.y, ratio, 1e-5f);
    EXPECT_GT(ratio, 0.0015f);
}

TEST(ColSATBox, BoxWithoutExtentsIsAPoint)
{
    ColSATBox point = Box(V(3, 4, 0), V(0, 0, 0), 30);
    EXPECT_EQ(point.distToVertex, 0.0f);
    for (u16 offset : point.rotationOffsets)
        EXPECT_EQ(offset, 0);
    for (const Vector3& v : point.vertices)
        EXPECT_EQ(v, point.centre);
    EXPECT_EQ(point.bigExtents, V(0, 0, 1));

    ColAABB around(V(3.5f, 4, 0), V(1, 1, 1));
    ColAABB beside(V(5, 4, 0), V(1, 1, 1));
    EXPECT_TRUE(point.Collide(&around, nullptr));
    EXPECT_FALSE(point.Collide(&beside, nullptr));
}

TEST(ColSATBox, CornersUpdateLazilyAndOnRotation)
{
    ColSATBox box = Box(V(0, 0, 0), V(2, 1, 1), 0);
    box.m_collided = true;

    // Moving the centre directly takes effect through UpdateVertices.
    box.centre = V(10, 0, 0);
    box.UpdateVertices();
    ExpectVectorNear(box.vertices[0], V(12, 1, 0), kTol);
    EXPECT_EQ(box.oldPos, box.centre);

    // Changing the extents directly does not: the offsets and distance are stale.
    box.extents = V(5, 5, 5);
    box.UpdateVertices();
    ExpectVectorNear(box.vertices[0], V(12, 1, 0), kTol);

    box.UpdateInfo(V(0, 0, 0), V(2, 1, 1), V(0, 0, 0));
    EXPECT_FALSE(box.m_collided);

    box.SetRotation(V(0, 0, 90));
    EXPECT_EQ(box.GetRotation(), V(0, 0, 90));
    ExpectVectorNear(box.bigExtents, V(1, 2, 1), kTol);
    ExpectVectorNear(box.vertices[0], V(-1, 2, 0), kTol);
    EXPECT_EQ(box.oldRotation, box.rotation);

    // The same rotation again changes nothing.
    box.vertices[0] = V(99, 99, 99);
    box.SetRotation(V(0, 0, 90));
    EXPECT_EQ(box.vertices[0], V(99, 99, 99));
}

TEST(ColSATBox, ShadowOnAnAxis)
{
    ColAABB box(V(0, 0, 0), V(2, 1, 1));
    Vector3 min, max;
    ColSATBox::DevelopMinMax(&box, V(0, 5, 0), V(1, 0, 0), &min, &max);
    EXPECT_EQ(min, V(-2, 5, 0));
    EXPECT_EQ(max, V(2, 5, 0));
    ColSATBox::DevelopMinMax(&box, V(0, 0, 0), V(0, -1, 0), &min, &max);
    EXPECT_EQ(min, V(0, 1, 0));
    EXPECT_EQ(max, V(0, -1, 0));
}

struct SatAABB
{
    const char* name;
    float degrees;  // turn of the unit box at the origin
    Vector3 c2, e2;
    bool hit;
    Vector3 proj;  // from the turned box toward the other; zero on a miss
};

const SatAABB kSatAABB[] = {
    {"x overlapping", 0, V(1.5f, 0, 0), V(1, 1, 1), true, V(0.5f, 0, 0)},
    {"-x overlapping", 0, V(-1.5f, 0.3f, 0), V(1, 1, 1), true, V(-0.5f, 0, 0)},
    {"x separated", 0, V(2.5f, 0, 0), V(1, 1, 1), false, V(0, 0, 0)},
    {"y overlapping", 0, V(0.3f, 1.5f, 0), V(1, 1, 1), true, V(0, 0.5f, 0)},
    {"-y overlapping", 0, V(0.3f, -1.5f, 0), V(1, 1, 1), true, V(0, -0.5f, 0)},
    {"y separated", 0, V(0, -2.5f, 0), V(1, 1, 1), false, V(0, 0, 0)},
    // The pre-test measures z with a half-height of 1; the turned tests are flat.
    {"z overlapping", 0, V(0.5f, 0, 1.5f), V(1, 1, 1), true, V(1.5f, 0, 0)},
    {"z separated", 0, V(0, 0, 2.5f), V(1, 1, 1), false, V(0, 0, 0)},
    // A diamond: the world axes give the least depth beside its points.
    {"diamond x overlapping", 45, V(2.2f, 0, 0), V(1, 1, 1), true, V(0.21421f, 0, 0)},
    {"diamond y overlapping", 45, V(0, -2.2f, 0), V(1, 1, 1), true, V(0, -0.21421f, 0)},
    // Beside its edge: its own axis gives the least depth.
    {"diamond edge", 45, V(1.1f, 1.1f, 0), V(0.5f, 0.5f, 1), true, V(0.10711f, 0.10711f, 0)},
    // Bounding boxes overlap, but a gap remains at the corner.
    {"diamond corner gap", 45, V(1.3f, 1.3f, 0), V(0.5f, 0.5f, 1), false, V(0, 0, 0)},
};

TEST(ColSATBox, TurnedBoxAgainstBox)
{
    for (const SatAABB& c : kSatAABB)
    {
        SCOPED_TRACE(c.name);
        ColSATBox sat = Box(V(0, 0, 0), V(1, 1, 1), c.degrees);
        ColAABB box(c.c2, c.e2);
        Vector3 proj = Untouched();
        EXPECT_EQ(ColSATBox::ColSATBoxAABB(&sat, &box, &proj), c.hit);
        ExpectVectorNear(proj, c.proj, kTol);
        EXPECT_EQ(ColSATBox::ColSATBoxAABB(&sat, &box, nullptr), c.hit);

        proj = Untouched();
        EXPECT_EQ(sat.Collide(&box, &proj), c.hit);
        ExpectVectorNear(proj, c.proj, kTol);
        EXPECT_EQ(sat.m_collided, c.hit);
        EXPECT_EQ(box.m_collided, c.hit);

        // The box hands the pair to the turned box: its answer, from it toward the box.
        ColSATBox sat2 = Box(V(0, 0, 0), V(1, 1, 1), c.degrees);
        ColAABB box2(c.c2, c.e2);
        proj = Untouched();
        EXPECT_EQ(box2.Collide(&sat2, &proj), c.hit);
        ExpectVectorNear(proj, c.proj, kTol);
        EXPECT_EQ(sat2.m_collided, c.hit);
        EXPECT_EQ(box2.m_collided, c.hit);
        EXPECT_EQ(box2.Collide(&sat2, nullptr), c.hit);

        EXPECT_EQ(sat.extents, V(1, 1, 1));
        EXPECT_EQ(sat2.extents, V(1, 1, 1));
    }
}

TEST(ColSATBox, BoundingBoxesThatTouchDoNotCollide)
{
    for (float degrees : {0.0f, 30.0f, 45.0f})
    {
        SCOPED_TRACE(degrees);
        ColSATBox sat = Box(V(0, 0, 0), V(1, 1, 1), degrees);
        const Vector3 big = sat.bigExtents;
        const Vector3 places[] = {V(big.x + 1, 0, 0), V(0, -(big.y + 1), 0), V(0, 0, 2)};
        for (const Vector3& p : places)
        {
            ColAABB box(p, V(1, 1, 1));
            Vector3 proj = Untouched();
            EXPECT_FALSE(sat.Collide(&box, &proj)) << p;
            EXPECT_EQ(proj, Vector3::Zero);
            ColSphere sphere(p, 1);
            EXPECT_FALSE(sat.Collide(&sphere, &proj)) << p;
            ColSATBox other(p, V(1, 1, 1), V(0, 0, 0));
            other.bigExtents = V(1, 1, 1);
            EXPECT_FALSE(sat.Collide(&other, &proj)) << p;
        }
    }
}

struct SatSphere
{
    const char* name;
    float degrees;
    Vector3 centre;
    float radius;
    bool hit;
    Vector3 proj;  // through the turned box's Collide: from the box toward the sphere
    bool checkProj;
};

const SatSphere kSatSphere[] = {
    {"x overlapping", 0, V(1.5f, 0, 0), 1, true, V(0.5f, 0, 0), true},
    {"-x overlapping", 0, V(-1.5f, 0.2f, 0), 1, true, V(-0.5f, 0, 0), true},
    {"x separated", 0, V(2.5f, 0, 0), 1, false, V(0, 0, 0), true},
    {"y overlapping", 0, V(0, 1.5f, 0), 1, true, V(0, 0.5f, 0), true},
    {"-y overlapping", 0, V(0.2f, -1.75f, 0), 1, true, V(0, -0.25f, 0), true},
    {"y separated", 0, V(0, -2.5f, 0), 1, false, V(0, 0, 0), true},
    {"z touching", 0, V(0, 0, 2), 1, false, V(0, 0, 0), true},
    {"z separated", 0, V(0, 0, 3), 1, false, V(0, 0, 0), true},
    // Past the unturned box's corner by more than the radius: the pre-test rounds it off.
    {"beyond the corner", 0, V(1.6f, 1.6f, 0), 0.8f, false, V(0, 0, 0), true},
    // A diamond against a sphere beside its edge: out along the diamond's own axis.
    {"diamond edge", 45, V(2, 0.3f, 0), 1, true, V(0.26421f, 0.26421f, 0), true},
    {"diamond far", 45, V(2.6f, 0, 0), 1, false, V(0, 0, 0), true},
    // Centred: the centre-to-centre axis is skipped and it is a hit; the vector is that
    // of the box's axes and means nothing here.
    {"centred", 30, V(0, 0, 0), 0.5f, true, V(0, 0, 0), false},
    {"centred, above", 30, V(0, 0, 0.5f), 0.5f, true, V(0, 0, 0), false},
};

TEST(ColSATBox, TurnedBoxAgainstSphere)
{
    for (const SatSphere& c : kSatSphere)
    {
        SCOPED_TRACE(c.name);
        ColSATBox sat = Box(V(0, 0, 0), V(1, 1, 1), c.degrees);
        ColSphere sphere(c.centre, c.radius);
        Vector3 proj = Untouched();
        EXPECT_EQ(ColSATBox::ColSATBoxSphere(&sat, &sphere, &proj), c.hit);
        if (c.checkProj)
            ExpectVectorNear(proj, -c.proj, kTol);

        proj = Untouched();
        EXPECT_EQ(sat.Collide(&sphere, &proj), c.hit);
        if (c.checkProj)
            ExpectVectorNear(proj, c.proj, kTol);
        EXPECT_EQ(sat.m_collided, c.hit);
        EXPECT_EQ(sphere.m_collided, c.hit);
        EXPECT_EQ(sat.extents, V(1, 1, 1));

        // The sphere hands the pair to the turned box.
        ColSATBox sat2 = Box(V(0, 0, 0), V(1, 1, 1), c.degrees);
        ColSphere sphere2(c.centre, c.radius);
        proj = Untouched();
        EXPECT_EQ(sphere2.Collide(&sat2, &proj), c.hit);
        if (c.checkProj)
            ExpectVectorNear(proj, c.proj, kTol);
        EXPECT_EQ(sat2.m_collided, c.hit);
        EXPECT_EQ(sphere2.m_collided, c.hit);
    }
}

TEST(ColSATBox, SphereOffATurnedCornerNeedsTheCentreAxis)
{
    // A square turned by 20 degrees and a sphere of radius 1 out along the diagonal
    // through corner 0: within reach of both of the box's slabs, and inside the bounding
    // box's rounded test, but nearer than the radius to the corner only when close.
    ColSATBox sat = Box(V(0, 0, 0), V(1, 1, 1), 20);
    Vector3 dir = sat.vertices[0] - sat.centre;
    dir.Normalise();

    const Vector3 farCentre = sat.vertices[0] + dir * 1.03f;
    ColAABB bounds(sat.centre, sat.bigExtents);
    ColSphere farSphere(farCentre, 1);
    Vector3 proj;
    ASSERT_TRUE(ColAABB::ColAABBSphere(&bounds, &farSphere, &proj));
    proj = Untouched();
    EXPECT_FALSE(sat.Collide(&farSphere, &proj));
    EXPECT_EQ(proj, Vector3::Zero);

    ColSphere nearSphere(sat.vertices[0] + dir * 0.9f, 1);
    EXPECT_TRUE(sat.Collide(&nearSphere, &proj));
}

struct SatLine
{
    const char* name;
    float degrees;
    Vector3 start, end;
    bool hit;
    Vector3 proj;  // through the turned box's Collide: from the box toward the segment
};

const SatLine kSatLine[] = {
    {"y overlapping", 0, V(-5, 0.5f, 0), V(5, 0.5f, 0), true, V(0, 0.5f, 0)},
    {"-y overlapping", 0, V(5, -0.25f, 0), V(-5, -0.25f, 0), true, V(0, -0.75f, 0)},
    {"y separated", 0, V(-5, 1.5f, 0), V(5, 1.5f, 0), false, V(0, 0, 0)},
    {"x overlapping", 0, V(0.5f, -5, 0), V(0.5f, 5, 0), true, V(0.5f, 0, 0)},
    {"x separated", 0, V(-1.5f, -5, 0), V(-1.5f, 5, 0), false, V(0, 0, 0)},
    // Straight along z the segment has no side: every corner is on its line.
    {"z crossing", 0, V(0, 0, -5), V(0, 0, 5), false, V(0, 0, 0)},
    {"z separated", 0, V(0, 0, 2), V(0, 0, 5), false, V(0, 0, 0)},
    // Across a diamond's corner region: through the bounding box, past the diamond.
    {"diamond missed", 45, V(0.2f, 1.5f, 0), V(1.5f, 0.2f, 0), false, V(0, 0, 0)},
    {"diamond cut", 45, V(-0.3f, 1.5f, 0), V(1.5f, -0.3f, 0), true, V(0.10711f, 0.10711f, 0)},
    // A short segment whose bounding box misses the box's.
    {"short, beside", 45, V(2, 2, 0), V(3, 2, 0), false, V(0, 0, 0)},
};

TEST(ColSATBox, TurnedBoxAgainstLine)
{
    for (const SatLine& c : kSatLine)
    {
        SCOPED_TRACE(c.name);
        ColSATBox sat = Box(V(0, 0, 0), V(1, 1, 1), c.degrees);
        ColLine line(c.start, c.end);
        Vector3 proj = Untouched();
        EXPECT_EQ(ColSATBox::ColSATBoxLine(&sat, &line, &proj), c.hit);
        ExpectVectorNear(proj, -c.proj, kTol);
        EXPECT_EQ(ColSATBox::ColSATBoxLine(&sat, &line, nullptr), c.hit);

        proj = Untouched();
        EXPECT_EQ(sat.Collide(&line, &proj), c.hit);
        ExpectVectorNear(proj, c.proj, kTol);
        EXPECT_EQ(sat.m_collided, c.hit);
        EXPECT_EQ(line.m_collided, c.hit);
        EXPECT_EQ(sat.extents, V(1, 1, 1));

        // The segment hands the pair to the turned box.
        ColSATBox sat2 = Box(V(0, 0, 0), V(1, 1, 1), c.degrees);
        ColLine line2(c.start, c.end);
        proj = Untouched();
        EXPECT_EQ(line2.Collide(&sat2, &proj), c.hit);
        ExpectVectorNear(proj, c.proj, kTol);
    }
}

struct SatSat
{
    const char* name;
    float degrees1;
    Vector3 c2;
    float degrees2;
    bool hit;
    Vector3 proj;  // the bounding boxes' least-overlap axis, from box 1 toward box 2
};

const SatSat kSatSat[] = {
    {"x overlapping", 0, V(1.5f, 0.2f, 0), 0, true, V(0.5f, 0, 0)},
    {"x separated", 0, V(2.5f, 0, 0), 0, false, V(0, 0, 0)},
    {"y overlapping", 0, V(0.2f, -1.5f, 0), 0, true, V(0, -0.5f, 0)},
    {"y separated", 0, V(0, 2.5f, 0), 0, false, V(0, 0, 0)},
    {"z overlapping", 0, V(0.2f, 0.3f, 1.5f), 0, true, V(0, 0, 0.5f)},
    {"z separated", 0, V(0, 0, 2.5f), 0, false, V(0, 0, 0)},
    {"diamonds point to point", 45, V(2.5f, 0, 0), 45, true, V(0.32843f, 0, 0)},
    {"diamonds edge to edge", 45, V(2, 2, 0), 45, false, V(0, 0, 0)},
    {"square and diamond", 0, V(2.2f, 0, 0), 45, true, V(0.21421f, 0, 0)},
    // Bounding boxes overlap; the diamond's own axis separates them.
    {"square corner and diamond edge", 0, V(2.2f, 2.2f, 0), 45, false, V(0, 0, 0)},
};

TEST(ColSATBox, TurnedBoxAgainstTurnedBox)
{
    for (const SatSat& c : kSatSat)
    {
        SCOPED_TRACE(c.name);
        ColSATBox a = Box(V(0, 0, 0), V(1, 1, 1), c.degrees1);
        ColSATBox b = Box(c.c2, V(1, 1, 1), c.degrees2);
        Vector3 proj = Untouched();
        EXPECT_EQ(ColSATBox::ColSATBoxSATBox(&a, &b, &proj), c.hit);
        ExpectVectorNear(proj, c.proj, kTol);
        EXPECT_EQ(ColSATBox::ColSATBoxSATBox(&a, &b, nullptr), c.hit);

        proj = Untouched();
        EXPECT_EQ(a.Collide(&b, &proj), c.hit);
        ExpectVectorNear(proj, c.proj, kTol);
        EXPECT_EQ(a.m_collided, c.hit);
        EXPECT_EQ(b.m_collided, c.hit);
        EXPECT_EQ(a.extents, V(1, 1, 1));
        EXPECT_EQ(b.extents, V(1, 1, 1));
    }
}

TEST(ColSATBox, ExtentsComeBackOnEveryPath)
{
    const Vector3 ext(2, 0.5f, 3);
    ColSATBox sat = Box(V(0, 0, 0), ext, 30);
    ColAABB hitBox(V(1, 0, 0), V(1, 1, 1)), missBox(V(9, 0, 0), V(1, 1, 1));
    ColAABB gapBox(sat.vertices[0] + V(0.6f, 0.6f, 0), V(0.5f, 0.5f, 1));
    ColSphere hitSphere(V(1, 0, 0), 1), missSphere(V(9, 0, 0), 1);
    ColLine hitLine(V(-5, 0, 0), V(5, 0, 0)), missLine(V(-5, 9, 0), V(5, 9, 0));
    ColSATBox hitSat = Box(V(1, 1, 0), ext, 60), missSat = Box(V(9, 9, 0), ext, 60);
    Col* others[] = {&hitBox, &missBox, &gapBox, &hitSphere, &missSphere, &hitLine, &missLine,
                     &hitSat, &missSat, &sat};
    for (Col* other : others)
    {
        Vector3 proj;
        sat.Collide(other, &proj);
        EXPECT_EQ(sat.extents, ext) << other->GetType();
        other->Collide(&sat, &proj);
        EXPECT_EQ(sat.extents, ext) << other->GetType();
    }
    EXPECT_EQ(hitSat.extents, ext);
    EXPECT_EQ(missSat.extents, ext);
}

TEST(ColSATBox, DrawDebugTurnsTheScaledBox)
{
    ColSATBox box = Box(V(5, 6, 7), V(2, 3, 4), 90);
    box.DrawDebug();
    const Matrix44f& m = MatrixManager::GetInstance().GetCurrentMatrix(MatrixManager::MATRIXSTACK_WORLD);
    // Scale, then a turn of 16380 units, then the move.
    EXPECT_NEAR(m._00, 2 * Math::CosIdx(16380), 1e-6f);
    EXPECT_NEAR(m._11, 3 * Math::CosIdx(16380), 1e-6f);
    EXPECT_NEAR(std::fabs(m._01), 2 * Math::SinIdx(16380), 1e-6f);
    EXPECT_FLOAT_EQ(m._22, 4.0f);
    EXPECT_FLOAT_EQ(m._30, 5.0f);
    EXPECT_FLOAT_EQ(m._31, 6.0f);
    EXPECT_FLOAT_EQ(m._32, 7.0f);
}

} // namespace
