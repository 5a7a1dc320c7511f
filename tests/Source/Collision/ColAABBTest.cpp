#include "Source/Collision/ColAABB.h"
#include "Source/Collision/ColLine.h"
#include "Source/Display/MatrixManager.h"

#include "tests/Source/Collision/CollisionTestUtil.h"

namespace
{

TEST(ColAABB, CornersFollowCentreAndExtents)
{
    ColAABB unit;
    EXPECT_EQ(unit.centre, Vector3::Zero);
    EXPECT_EQ(unit.extents, Vector3::One);
    EXPECT_EQ(unit.vertices[0], V(1, 1, 1));
    EXPECT_EQ(unit.GetType(), COL_AABB);

    ColAABB box(V(10, 20, 30), V(1, 2, 3));
    const Vector3 expected[8] = {V(11, 22, 33), V(11, 18, 33), V(9, 18, 33), V(9, 22, 33),
                                 V(11, 22, 27), V(11, 18, 27), V(9, 18, 27), V(9, 22, 27)};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(box.vertices[i], expected[i]) << i;

    box.m_collided = true;
    box.UpdateInfo(V(0, 0, 0), V(4, 5, 6));
    EXPECT_FALSE(box.m_collided);
    EXPECT_EQ(box.vertices[6], V(-4, -5, -6));

    ColAABB copy;
    copy = box;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(copy.vertices[i], box.vertices[i]);
    EXPECT_EQ(copy.extents, box.extents);
}

struct BoxPair
{
    const char* name;
    Vector3 c2;
    Vector3 e2;
    bool hit;
    Vector3 proj;  // from box 1 toward box 2; Untouched() on a miss
};

// Box 1: centre at the origin, extents (1, 1, 1).
const BoxPair kBoxPairs[] = {
    {"x touching", V(2, 0, 0), V(1, 1, 1), false, Untouched()},
    {"x overlapping", V(1.5f, 0, 0), V(1, 1, 1), true, V(0.5f, 0, 0)},
    {"x separated", V(3, 0, 0), V(1, 1, 1), false, Untouched()},
    {"-x overlapping", V(-1.5f, 0.2f, 0), V(1, 1, 1), true, V(-0.5f, 0, 0)},
    {"y touching", V(0, -2, 0), V(1, 1, 1), false, Untouched()},
    {"y overlapping", V(0.2f, -1.5f, 0), V(1, 1, 1), true, V(0, -0.5f, 0)},
    {"y separated", V(0, 3, 0), V(1, 1, 1), false, Untouched()},
    {"z touching", V(0, 0, 2), V(1, 1, 1), false, Untouched()},
    {"z overlapping", V(0, 0, 1.5f), V(1, 1, 1), true, V(0, 0, 0.5f)},
    {"z separated", V(0, 0, -3), V(1, 1, 1), false, Untouched()},
    // Touching on one axis is enough to miss even when the others overlap deeply.
    {"touching on x only", V(1.5f, 0, 0), V(0.5f, 5, 5), false, Untouched()},
    // Ties: x with y goes to y; all three go to z.
    {"x equals y", V(1.5f, 1.5f, 0), V(1, 1, 1), true, V(0, 0.5f, 0)},
    {"all equal", V(1.5f, 1.5f, -1.5f), V(1, 1, 1), true, V(0, 0, -0.5f)},
    {"y equals z", V(0, 1.5f, 1.5f), V(1, 1, 1), true, V(0, 0, 0.5f)},
    // Centres level on the chosen axis: -overlap on it.
    {"level centres", V(0, 0, 0), V(1, 2, 3), true, V(-2, 0, 0)},
};

TEST(ColAABB, BoxAgainstBox)
{
    for (const BoxPair& c : kBoxPairs)
    {
        SCOPED_TRACE(c.name);
        ColAABB a(V(0, 0, 0), V(1, 1, 1)), b(c.c2, c.e2);
        Vector3 proj = Untouched();
        EXPECT_EQ(ColAABB::ColAABBAABB(&a, &b, &proj), c.hit);
        ExpectVectorNear(proj, c.proj, 1e-6f);
        EXPECT_EQ(ColAABB::ColAABBAABB(&a, &b, nullptr), c.hit);

        proj = Untouched();
        EXPECT_EQ(a.Collide(&b, &proj), c.hit);
        ExpectVectorNear(proj, c.proj, 1e-6f);
        EXPECT_EQ(a.m_collided, c.hit);
        EXPECT_EQ(b.m_collided, c.hit);
        EXPECT_EQ(b.Collide(&a, nullptr), c.hit);
    }
}

struct BoxSphere
{
    const char* name;
    Vector3 centre;
    float radius;
    bool hit;
    Vector3 proj;  // as ColAABBSphere leaves it: from the sphere toward the box
};

// Box: centre at the origin, extents (1, 1, 1) unless the case says otherwise.
const BoxSphere kBoxSphere[] = {
    {"x touching", V(2, 0, 0), 1, false, V(0, 0, 0)},
    {"x overlapping", V(1.5f, 0, 0), 1, true, V(-0.5f, 0, 0)},
    {"x separated", V(3, 0, 0), 1, false, V(0, 0, 0)},
    {"-x overlapping", V(-1.5f, 0.5f, 0), 1, true, V(0.5f, 0, 0)},
    {"y touching", V(0, -2, 0), 1, false, V(0, 0, 0)},
    {"y overlapping", V(0.3f, 1.75f, 0), 1, true, V(0, -0.25f, 0)},
    {"y separated", V(0, 3, 0), 1, false, V(0, 0, 0)},
    {"z touching", V(0, 0, -2), 1, false, V(0, 0, 0)},
    {"z overlapping", V(0, 0, -1.5f), 1, true, V(0, 0, 0.5f)},
    {"z separated", V(0, 0, 3), 1, false, V(0, 0, 0)},
    // Inside the bounding cube, past the corner by more than the radius.
    {"beyond the corner", V(1.6f, 1.6f, 0), 0.8f, false, V(0, 0, 0)},
    {"at the corner", V(1.4f, 1.4f, 0), 0.8f, true, V(-0.16568542f, -0.16568542f, 0)},
    // Centre inside: along one axis only, the least overlap.
    {"inside, x least", V(0.5f, 0.2f, 0), 0.25f, true, V(-0.75f, 0, 0)},
    {"inside, y least", V(0.1f, -0.6f, 0.3f), 0.25f, true, V(0, 0.65f, 0)},
    {"inside, z least", V(0.1f, 0.2f, 0.7f), 0.25f, true, V(0, 0, -0.55f)},
    // Ties: x with y goes to y, y with z to y.
    {"centred", V(0, 0, 0), 0.5f, true, V(0, 1.5f, 0)},
    // Centre on the surface counts as inside.
    {"on the face", V(1, 0, 0), 0.5f, true, V(-0.5f, 0, 0)},
};

TEST(ColAABB, BoxAgainstSphere)
{
    for (const BoxSphere& c : kBoxSphere)
    {
        SCOPED_TRACE(c.name);
        ColAABB box(V(0, 0, 0), V(1, 1, 1));
        ColSphere sphere(c.centre, c.radius);
        Vector3 proj = Untouched();
        EXPECT_EQ(ColAABB::ColAABBSphere(&box, &sphere, &proj), c.hit);
        // Zeroed on every call.
        ExpectVectorNear(proj, c.proj, 1e-5f);

        // From the box's side the vector is turned round, hit or miss.
        proj = Untouched();
        EXPECT_EQ(box.Collide(&sphere, &proj), c.hit);
        ExpectVectorNear(proj, -c.proj, 1e-5f);
        EXPECT_EQ(box.m_collided, c.hit);
        EXPECT_EQ(sphere.m_collided, c.hit);

        // From the sphere's side it is passed on unchanged.
        ColAABB box2(V(0, 0, 0), V(1, 1, 1));
        ColSphere sphere2(c.centre, c.radius);
        proj = Untouched();
        EXPECT_EQ(sphere2.Collide(&box2, &proj), c.hit);
        ExpectVectorNear(proj, c.proj, 1e-5f);
        EXPECT_EQ(box2.m_collided, c.hit);
        EXPECT_EQ(sphere2.m_collided, c.hit);
    }
}

TEST(ColAABB, SphereTiesWithZGoToXOrY)
{
    // Overlaps 1.5, 2.5, 1.5: x < y, and x ties with z: x.
    ColAABB box(V(0, 0, 0), V(1, 2, 1));
    ColSphere sphere(V(0, 0, 0), 0.5f);
    Vector3 proj;
    ASSERT_TRUE(ColAABB::ColAABBSphere(&box, &sphere, &proj));
    EXPECT_EQ(proj, V(1.5f, 0, 0));
    // Overlaps 2.5, 1.5, 1.5: y ties with z: y.
    box.UpdateInfo(V(0, 0, 0), V(2, 1, 1));
    ASSERT_TRUE(ColAABB::ColAABBSphere(&box, &sphere, &proj));
    EXPECT_EQ(proj, V(0, 1.5f, 0));
}

struct BoxLine
{
    const char* name;
    Vector3 start, end;
    bool hit;
    Vector3 proj;  // as ColAABBLine leaves it: from the segment toward the box
};

// Box: centre at the origin, extents (1, 1, 1).
const BoxLine kBoxLine[] = {
    // Along x, approached along y: touching counts as a hit here.
    {"y touching", V(-5, 1, 0), V(5, 1, 0), true, V(0, 0, 0)},
    {"y overlapping", V(-5, 0.5f, 0), V(5, 0.5f, 0), true, V(0, -0.5f, 0)},
    {"y separated", V(-5, 1.5f, 0), V(5, 1.5f, 0), false, Untouched()},
    {"-y overlapping", V(5, -0.75f, 0), V(-5, -0.75f, 0), true, V(0, 0.25f, 0)},
    // Along y, approached along x.
    {"x touching", V(-1, -5, 0), V(-1, 5, 0), true, V(0, 0, 0)},
    {"x overlapping", V(0.5f, -5, 0), V(0.5f, 5, 0), true, V(-0.5f, 0, 0)},
    {"x separated", V(1.01f, -5, 0), V(1.01f, 5, 0), false, Untouched()},
    // Along z, approached along z: only the first two tests speak.
    {"z touching", V(0, 0, 1), V(0, 0, 5), true, V(0, 0, 0)},
    {"z separated", V(0, 0, 2), V(0, 0, 5), false, Untouched()},
    // A short segment beside the box, within reach of the line through it.
    {"short, off the end", V(3, 0, 0), V(5, 0, 0), false, Untouched()},
    // Across the corner (1, 1): the segment's normal gives the least depth.
    {"across the corner", V(0, 1.5f, 0), V(1.5f, 0, 0), true, V(-0.25f, -0.25f, 0)},
    // Its bounding box overlaps the box, but the segment passes the corner.
    {"past the corner", V(0, 2.5f, 0), V(2.5f, 0, 0), false, Untouched()},
};

TEST(ColAABB, BoxAgainstLine)
{
    for (const BoxLine& c : kBoxLine)
    {
        SCOPED_TRACE(c.name);
        ColAABB box(V(0, 0, 0), V(1, 1, 1));
        ColLine line(c.start, c.end);
        Vector3 proj = Untouched();
        EXPECT_EQ(ColAABB::ColAABBLine(&box, &line, &proj), c.hit);
        ExpectVectorNear(proj, c.proj, 1e-5f);
        EXPECT_EQ(ColAABB::ColAABBLine(&box, &line, nullptr), c.hit);

        // Turned round by the box's Collide, hit or miss.
        proj = Untouched();
        EXPECT_EQ(box.Collide(&line, &proj), c.hit);
        ExpectVectorNear(proj, -c.proj, 1e-5f);
        EXPECT_EQ(box.m_collided, c.hit);
        EXPECT_EQ(line.m_collided, c.hit);

        // A line hands the pair to the box: the box's answer and vector.
        ColAABB box2(V(0, 0, 0), V(1, 1, 1));
        ColLine line2(c.start, c.end);
        proj = Untouched();
        EXPECT_EQ(line2.Collide(&box2, &proj), c.hit);
        ExpectVectorNear(proj, -c.proj, 1e-5f);
    }
}

TEST(ColAABB, BoxWithoutExtentsNeverHitsALine)
{
    ColAABB point(V(0, 0, 0), V(0, 0, 0));
    ColLine line(V(-1, 0, 0), V(1, 0, 0));
    Vector3 proj = Untouched();
    EXPECT_FALSE(ColAABB::ColAABBLine(&point, &line, &proj));
    EXPECT_EQ(proj, Untouched());
}

TEST(ColAABB, DrawDebugScalesByTheExtentsAndMovesToTheCentre)
{
    ColAABB box(V(5, 6, 7), V(2, 3, 4));
    box.DrawDebug();
    const Matrix44f& m = MatrixManager::GetInstance().GetCurrentMatrix(MatrixManager::MATRIXSTACK_WORLD);
    EXPECT_FLOAT_EQ(m._00, 2.0f);
    EXPECT_FLOAT_EQ(m._11, 3.0f);
    EXPECT_FLOAT_EQ(m._22, 4.0f);
    EXPECT_FLOAT_EQ(m._30, 5.0f);
    EXPECT_FLOAT_EQ(m._31, 6.0f);
    EXPECT_FLOAT_EQ(m._32, 7.0f);
}

} // namespace
