#include "Source/Collision/ColAABB.h"
#include "Source/Collision/ColLine.h"
#include "Source/Collision/ColSphere.h"
#include "Source/Display/MatrixManager.h"

#include "tests/Source/Collision/CollisionTestUtil.h"

namespace
{

TEST(ColSphere, ConstructionAndKind)
{
    ColSphere unit;
    EXPECT_EQ(unit.centre, Vector3::Zero);
    EXPECT_EQ(unit.Radius, 1.0f);
    EXPECT_FALSE(unit.m_collided);
    EXPECT_EQ(unit.GetType(), COL_SPHERE);

    ColSphere s(V(1, 2, 3), 4.0f);
    EXPECT_EQ(s.centre, V(1, 2, 3));
    EXPECT_EQ(s.Radius, 4.0f);
    EXPECT_FALSE(s.m_collided);

    ColLine line(V(1, 2, 3), V(4, 5, 6));
    EXPECT_EQ(line.GetType(), COL_LINE);
    EXPECT_EQ(line.endPoint, V(4, 5, 6));
}

struct SpherePair
{
    const char* name;
    Vector3 c1;
    float r1;
    Vector3 c2;
    float r2;
    bool hit;
    Vector3 proj;  // from the first sphere toward the second
};

// Sphere 1 of radius 1 at the origin, sphere 2 of radius 1 along each axis and side.
const SpherePair kSpherePairs[] = {
    {"x touching", V(0, 0, 0), 1, V(2, 0, 0), 1, false, V(0, 0, 0)},
    {"x overlapping", V(0, 0, 0), 1, V(1.5f, 0, 0), 1, true, V(0.5f, 0, 0)},
    {"x separated", V(0, 0, 0), 1, V(3, 0, 0), 1, false, V(0, 0, 0)},
    {"-x overlapping", V(0, 0, 0), 1, V(-1.5f, 0, 0), 1, true, V(-0.5f, 0, 0)},
    {"y touching", V(0, 0, 0), 1, V(0, -2, 0), 1, false, V(0, 0, 0)},
    {"y overlapping", V(0, 0, 0), 1, V(0, 1.5f, 0), 1, true, V(0, 0.5f, 0)},
    {"y separated", V(0, 0, 0), 1, V(0, -3, 0), 1, false, V(0, 0, 0)},
    {"z touching", V(0, 0, 0), 1, V(0, 0, 2), 1, false, V(0, 0, 0)},
    {"z overlapping", V(0, 0, 0), 1, V(0, 0, -1.5f), 1, true, V(0, 0, -0.5f)},
    {"z separated", V(0, 0, 0), 1, V(0, 0, 3), 1, false, V(0, 0, 0)},
    {"diagonal 3-4", V(0, 0, 0), 2, V(3, 4, 0), 4, true, V(0.6f, 0.8f, 0)},
    {"concentric", V(1, 1, 1), 1, V(1, 1, 1), 2, true, V(0, 0, 0)},
};

TEST(ColSphere, SphereAgainstSphere)
{
    for (const SpherePair& c : kSpherePairs)
    {
        SCOPED_TRACE(c.name);
        ColSphere a(c.c1, c.r1), b(c.c2, c.r2);
        Vector3 proj = Untouched();
        EXPECT_EQ(ColSphere::ColSphereSphere(&a, &b, &proj), c.hit);
        // Zeroed on every call, hit or miss.
        ExpectVectorNear(proj, c.proj, 1e-5f);

        proj = Untouched();
        EXPECT_EQ(a.Collide(&b, &proj), c.hit);
        ExpectVectorNear(proj, c.proj, 1e-5f);
        EXPECT_EQ(a.m_collided, c.hit);
        EXPECT_EQ(b.m_collided, c.hit);
    }
}

struct SphereLineCase
{
    const char* name;
    Vector3 centre;
    float radius;
    Vector3 start, end;
    bool hit;
    Vector3 proj;  // from the sphere toward the line
};

const SphereLineCase kSphereLine[] = {
    // A line along x, approached along y.
    {"y overlapping", V(0, 0.5f, 0), 1, V(-5, 0, 0), V(5, 0, 0), true, V(0, -0.5f, 0)},
    {"y touching", V(0, 1, 0), 1, V(-5, 0, 0), V(5, 0, 0), false, Untouched()},
    {"y separated", V(0, -3, 0), 1, V(-5, 0, 0), V(5, 0, 0), false, Untouched()},
    // A line along y, approached along x.
    {"x overlapping", V(-0.25f, 3, 0), 1, V(0, -5, 0), V(0, 5, 0), true, V(0.75f, 0, 0)},
    {"x touching", V(1, 3, 0), 1, V(0, -5, 0), V(0, 5, 0), false, Untouched()},
    {"x separated", V(2, 3, 0), 1, V(0, -5, 0), V(0, 5, 0), false, Untouched()},
    // The foot lies at z 0, so the sphere's height counts.
    {"z overlapping", V(3, 0, 0.5f), 1, V(-5, 0, 0), V(5, 0, 0), true, V(0, 0, -0.5f)},
    {"z touching", V(3, 0, 1), 1, V(-5, 0, 0), V(5, 0, 0), false, Untouched()},
    // The line is unbounded: beyond the segment's end still counts.
    {"beyond the end", V(9, 0.5f, 0), 1, V(-5, 0, 0), V(5, 0, 0), true, V(0, -0.5f, 0)},
    {"diagonal", V(1, -1, 0), 2, V(0, 0, 0), V(1, 1, 0), true, V(-0.41421356f, 0.41421356f, 0)},
    // Centred on the line: a hit with the zero vector.
    {"centred", V(2, 0, 0), 1, V(-5, 0, 0), V(5, 0, 0), true, V(0, 0, 0)},
};

TEST(ColSphere, SphereAgainstLine)
{
    for (const SphereLineCase& c : kSphereLine)
    {
        SCOPED_TRACE(c.name);
        ColSphere s(c.centre, c.radius);
        ColLine line(c.start, c.end);
        Vector3 proj = Untouched();
        EXPECT_EQ(ColSphere::ColSphereLine(&s, &line, &proj), c.hit);
        ExpectVectorNear(proj, c.proj, 1e-5f);

        // Through Collide the vector is passed on as the test leaves it.
        proj = Untouched();
        EXPECT_EQ(s.Collide(&line, &proj), c.hit);
        ExpectVectorNear(proj, c.proj, 1e-5f);
        EXPECT_EQ(s.m_collided, c.hit);
        EXPECT_EQ(line.m_collided, c.hit);

        // A line hands the pair to the sphere: the sphere's answer and vector.
        ColSphere s2(c.centre, c.radius);
        ColLine line2(c.start, c.end);
        proj = Untouched();
        EXPECT_EQ(line2.Collide(&s2, &proj), c.hit);
        ExpectVectorNear(proj, c.proj, 1e-5f);
        EXPECT_EQ(s2.m_collided, c.hit);
    }
}

TEST(ColLine, TwoSegmentsNeverCollide)
{
    ColLine a(V(-1, 0, 0), V(1, 0, 0)), b(V(0, -1, 0), V(0, 1, 0));
    Vector3 proj = Untouched();
    EXPECT_FALSE(a.Collide(&b, &proj));
    EXPECT_EQ(proj, Untouched());
}

TEST(ColSphere, CopyAssignmentCarriesTheFlag)
{
    ColSphere a(V(0, 0, 0), 1), b(V(1, 0, 0), 1);
    Vector3 proj;
    ASSERT_TRUE(a.Collide(&b, &proj));
    ColSphere c;
    c = a;
    EXPECT_TRUE(c.m_collided);
    EXPECT_EQ(c.Radius, 1.0f);
    c.ClearCollideFlag();
    EXPECT_FALSE(c.m_collided);
    c.AddCollision();
    EXPECT_TRUE(c.m_collided);
}

TEST(ColSphere, DrawDebugScalesByTheRadiusAndMovesToTheCentre)
{
    ColSphere s(V(5, 6, 7), 3.0f);
    s.DrawDebug();
    const Matrix44f& m = MatrixManager::GetInstance().GetCurrentMatrix(MatrixManager::MATRIXSTACK_WORLD);
    EXPECT_FLOAT_EQ(m._00, 3.0f);
    EXPECT_FLOAT_EQ(m._11, 3.0f);
    EXPECT_FLOAT_EQ(m._22, 3.0f);
    EXPECT_FLOAT_EQ(m._30, 5.0f);
    EXPECT_FLOAT_EQ(m._31, 6.0f);
    EXPECT_FLOAT_EQ(m._32, 7.0f);
}

} // namespace
