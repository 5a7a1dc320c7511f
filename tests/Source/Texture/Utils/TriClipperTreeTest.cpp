/*
 * Tests TriClipper's split of a single triangle and TriClipperTree, which caches clipped index
 * lists of one mesh per set of planes. The fixture builds the tree on one pool allocator and
 * counts its VerticesChanged notifications. Init loads a mesh with a split index that separates
 * the leading triangles. GetIndices clips against planes and reports the moved split point in
 * userIdx, and Resolve turns indices into points. Checks rely on triangle areas, plane-side tests
 * with small tolerances, and node, vertex and notification counts.
 */
#include "Source/Texture/Utils/TriClipperTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "Source/Memory/StlPoolAllocator.h"

using namespace Ombrel;

namespace
{
typedef _Plane<Vector2> Plane2;
// The vertex map is keyed with ToleranceLess, which lets close points weld together; all three
// containers draw from one pool.
typedef TriClipperTree<Vector2, Vector2, u16, PassThroughSelector, OperatorInterpolator, ToleranceLess<Vector2>,
                       StlPoolAllocator<Vector2>, StlPoolAllocator<u16>, StlPoolAllocator<std::pair<const Vector2, u16> > >
    Tree;
typedef TriClipper<Vector2, Vector2, PassThroughSelector, OperatorInterpolator> Clipper;

// Gathers the triangles SplitTri reports on each side of the plane as flat vertex triples.
struct Collect
{
    std::vector<Vector2> in, out;
    void AddInside(const Vector2& a, const Vector2& b, const Vector2& c) { in.insert(in.end(), {a, b, c}); }
    void AddOutside(const Vector2& a, const Vector2& b, const Vector2& c) { out.insert(out.end(), {a, b, c}); }
};

// Half the absolute cross product of two edges; for (0,0),(1,0),(1,1) this is |1*1 - 1*0|/2 = 0.5.
float Area(const Vector2& a, const Vector2& b, const Vector2& c)
{
    return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
}

// Sums complete triples only; a trailing partial triangle is ignored.
float Area(const std::vector<Vector2>& tris)
{
    float sum = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3)
        sum += Area(tris[i], tris[i + 1], tris[i + 2]);
    return sum;
}

// x >= a
Plane2 XAtLeast(float a) { return Plane2(Vector2(1, 0), a); }
// A point is inside when its dot with the normal is at least the distance, so x <= a is normal
// (-1,0) with distance -a.
Plane2 XAtMost(float a) { return Plane2(Vector2(-1, 0), -a); }
Plane2 YAtLeast(float a) { return Plane2(Vector2(0, 1), a); }
Plane2 YAtMost(float a) { return Plane2(Vector2(0, -1), -a); }

struct ClipperTree : public ::testing::Test
{
    // The tree's other allocators share alloc's pool, so alloc must be built before tree, which
    // the member order below ensures.
    ClipperTree() : alloc(512, true), tree(alloc, StlPoolAllocator<u16>(alloc), StlPoolAllocator<std::pair<const Vector2, u16> >(alloc))
    {
        tree.VerticesChanged.RegisterCallee(this, &ClipperTree::OnChanged);
    }
    void OnChanged(const Tree& t)
    {
        ++notifications;
        // Records the vertex count at each notification so tests can see what the last change
        // announced.
        lastCount = t.GetVertices().size();
    }
    // The unit square as two triangles; the first is the "alpha" part.
    void InitSquare(u32 userIdx)
    {
        std::vector<Vector2> v = {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)};
        // Indices 0,1,2 form the triangle below the diagonal from (0,0) to (1,1) and 0,2,3 the one
        // above; a userIdx of 3 marks the first triangle as the alpha part.
        std::vector<u16> i = {0, 1, 2, 0, 2, 3};
        tree.Init(i, v, userIdx);
    }
    // Maps indices to points, flagging any index past the vertex array instead of reading it.
    std::vector<Vector2> Resolve(const Tree::IndexList& idx)
    {
        std::vector<Vector2> out;
        for (u16 i : idx)
        {
            EXPECT_LT(i, tree.GetVertices().size());
            if (i < tree.GetVertices().size())
                out.push_back(tree.GetVertices()[i]);
        }
        return out;
    }

    StlPoolAllocator<Vector2> alloc;
    Tree tree;
    int notifications = 0;
    size_t lastCount = 0;
};
} // namespace

TEST(TriClipperSplit, ClassifiesAndSplits)
{
    struct Case
    {
        const char* what;
        Vector2 a, b, c;
        Plane2 plane;
        size_t inTris, outTris;
    } cases[] = {
        {"all inside", Vector2(1, 0), Vector2(2, 0), Vector2(1, 1), XAtLeast(0.5f), 1, 0},
        {"all outside", Vector2(0, 0), Vector2(0.2f, 0), Vector2(0, 1), XAtLeast(0.5f), 0, 1},
        {"in the plane, offset >= 0: inside", Vector2(0.5f, 0), Vector2(0.5f, 1), Vector2(0.5f, 2), XAtLeast(0.5f), 1, 0},
        {"one vertex on the plane: two triangles", Vector2(0.5f, 0), Vector2(0, 1), Vector2(1, 1), XAtLeast(0.5f), 1, 1},
        {"lone vertex inside: one in, two out", Vector2(1, 0), Vector2(0, 0), Vector2(0, 1), XAtLeast(0.5f), 1, 2},
        {"lone vertex outside: two in, one out", Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), XAtLeast(0.5f), 2, 1},
    };
    Clipper clipper;
    for (const Case& c : cases)
    {
        Collect out;
        clipper.SplitTri(c.a, c.b, c.c, out, c.plane);
        EXPECT_EQ(out.in.size(), c.inTris * 3) << c.what;
        EXPECT_EQ(out.out.size(), c.outTris * 3) << c.what;
        // A split must keep the total area and put every output vertex on its own side within
        // 1e-5.
        EXPECT_NEAR(Area(out.in) + Area(out.out), Area(c.a, c.b, c.c), 1e-5f) << c.what;
        for (const Vector2& p : out.in)
            EXPECT_GE(p.Dot(c.plane.normal) - c.plane.distance, -1e-5f) << c.what;
        for (const Vector2& p : out.out)
            EXPECT_LE(p.Dot(c.plane.normal) - c.plane.distance, 1e-5f) << c.what;
    }
}

TEST_F(ClipperTree, InitNotifiesOnceAndAnswersTheUnclippedMesh)
{
    InitSquare(3);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(lastCount, 4u);
    u32 userIdx = 99;
    // With no planes, GetIndices answers the unclipped list and copies the split index given to
    // Init; neither query adds a notification.
    const Tree::IndexList& all = tree.GetIndices(userIdx);
    EXPECT_EQ(all.size(), 6u);
    EXPECT_EQ(userIdx, 3u);
    const Tree::IndexList& none = tree.GetIndices(nullptr, 0, userIdx);
    EXPECT_EQ(&none, &all);
    EXPECT_EQ(notifications, 1);
}

TEST_F(ClipperTree, ClipsOncePerPlaneSetWhateverTheOrder)
{
    InitSquare(3);
    Plane2 planes[4] = {XAtLeast(0.25f), XAtMost(0.75f), YAtLeast(0.1f), YAtMost(0.6f)};
    u32 userIdx = 0;
    // Clipping the unit square to [0.25,0.75] x [0.1,0.6] leaves a 0.5 x 0.5 box of area 0.25; its
    // new vertices cause the second notification.
    std::vector<Vector2> first = Resolve(tree.GetIndices(planes, 4, userIdx));
    EXPECT_NEAR(Area(first), 0.5f * 0.5f, 1e-5f);
    for (const Vector2& p : first)
    {
        EXPECT_GE(p.x, 0.25f - 1e-5f);
        EXPECT_LE(p.x, 0.75f + 1e-5f);
        EXPECT_GE(p.y, 0.1f - 1e-5f);
        EXPECT_LE(p.y, 0.6f + 1e-5f);
    }
    EXPECT_EQ(notifications, 2);
    const size_t verts = tree.GetVertices().size();
    const u32 nodes = tree.GetNodeCount();

    // The same planes in another order must hit the cached result: the same points, with no new
    // vertices, nodes or notification.
    Plane2 shuffled[4] = {planes[3], planes[1], planes[0], planes[2]};
    std::vector<Vector2> second = Resolve(tree.GetIndices(shuffled, 4, userIdx));
    EXPECT_EQ(first, second);
    EXPECT_EQ(tree.GetVertices().size(), verts);
    EXPECT_EQ(tree.GetNodeCount(), nodes);
    EXPECT_EQ(notifications, 2);

    // The first plane of the sorted set is x <= 0.75 (smallest offset): its twin node
    // answers x >= 0.75 without new clipping.
    Plane2 negated[1] = {-planes[1]};
    u32 before = tree.GetNodeCount();
    std::vector<Vector2> twin = Resolve(tree.GetIndices(negated, 1, userIdx));
    // The part of the unit square with x >= 0.75 is 0.25 wide, so its area is 0.25.
    EXPECT_NEAR(Area(twin), 0.25f, 1e-5f);
    EXPECT_EQ(tree.GetNodeCount(), before);
    EXPECT_EQ(notifications, 2);
}

TEST_F(ClipperTree, SplitPointSeparatesTheTwoPartsOfTheMesh)
{
    InitSquare(3);
    u32 userIdx = 0;
    Plane2 p[1] = {YAtMost(0.5f)};
    const Tree::IndexList& tris = tree.GetIndices(p, 1, userIdx);
    std::vector<Vector2> v = Resolve(tris);
    // userIdx is now the split point within the clipped list, so it can't exceed the list's
    // length.
    ASSERT_LE(userIdx, v.size());
    // Triangle (0,0)(1,0)(1,1) clipped at y <= 0.5 keeps area 0.375, the other 0.125.
    std::vector<Vector2> alpha(v.begin(), v.begin() + userIdx), opaque(v.begin() + userIdx, v.end());
    EXPECT_NEAR(Area(alpha), 0.375f, 1e-5f);
    EXPECT_NEAR(Area(opaque), 0.125f, 1e-5f);

    // A split index of 0 stays 0 after clipping, since no triangle is in the alpha part.
    InitSquare(0);
    tree.GetIndices(p, 1, userIdx);
    EXPECT_EQ(userIdx, 0u);
}

TEST_F(ClipperTree, WeldsVerticesWithinTolerance)
{
    InitSquare(6);
    // The second point is 4e-6 away on each axis, inside the tolerance; the third is 1e-4 away on
    // x, outside it, and becomes a new vertex.
    Tree::IndexList::value_type idx;
    ASSERT_TRUE(tree.AddVertex(Vector2(0.5f, 0.5f), idx));
    const size_t n = tree.GetVertices().size();
    u16 again;
    ASSERT_TRUE(tree.AddVertex(Vector2(0.500004f, 0.499996f), again));
    EXPECT_EQ(again, idx);
    EXPECT_EQ(tree.GetVertices().size(), n);
    // Init, the first new vertex and the distinct one make three notifications; the welded point
    // adds none.
    u16 other;
    ASSERT_TRUE(tree.AddVertex(Vector2(0.5001f, 0.5f), other));
    EXPECT_NE(other, idx);
    // Outside an update every new vertex is announced at once.
    EXPECT_EQ(notifications, 3);
}

TEST_F(ClipperTree, BadIndicesAreLeftOutAndTheSplitPointFollows)
{
    std::vector<Vector2> v = {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1)};
    // Triangle 0 names vertex 7, triangle 2 is partial.
    std::vector<u16> i = {0, 1, 7, 0, 1, 2, 2, 1};
    // Triangle 0 is dropped and the partial triple ignored, leaving only triangle 1; the split
    // index 3 then falls to 0 because no kept triangle lay before it.
    tree.Init(i, v, 3);
    u32 userIdx = 99;
    const Tree::IndexList& all = tree.GetIndices(userIdx);
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(userIdx, 0u);
    Plane2 p[1] = {XAtLeast(0.5f)};
    // The kept triangle has area 0.5, and its part with x < 0.5 has area 0.125, leaving 0.375.
    EXPECT_NEAR(Area(Resolve(tree.GetIndices(p, 1, userIdx))), 0.5f - 0.125f, 1e-5f);
}

TEST_F(ClipperTree, QueriesBeforeInitAnswerNothing)
{
    // Without Init, both queries return empty lists and reset userIdx to 0.
    u32 userIdx = 5;
    EXPECT_TRUE(tree.GetIndices(userIdx).empty());
    Plane2 p[1] = {XAtLeast(0.5f)};
    EXPECT_TRUE(tree.GetIndices(p, 1, userIdx).empty());
    EXPECT_EQ(userIdx, 0u);
}

TEST_F(ClipperTree, NodesAndVerticesStayBounded)
{
    InitSquare(3);
    u32 userIdx = 0;
    // 3000 distinct plane pairs would keep adding nodes and vertices; both counts must stay within
    // MaxNodes and MaxVertices while each answer keeps area (1-a)^2, e.g. 0.49 at the last step
    // where a = 0.3.
    for (int k = 0; k < 3000; ++k)
    {
        float a = 0.0001f * static_cast<float>(k + 1);
        Plane2 p[2] = {XAtLeast(a), YAtMost(1.0f - a)};
        std::vector<Vector2> v = Resolve(tree.GetIndices(p, 2, userIdx));
        ASSERT_NEAR(Area(v), (1 - a) * (1 - a), 1e-3f) << k;
        ASSERT_LE(tree.GetNodeCount(), Tree::MaxNodes);
        ASSERT_LE(tree.GetVertices().size(), Tree::MaxVertices);
    }
}

// Random meshes and planes: every answer names existing vertices, lies inside its planes,
// and a plane's two sides add up to the parent's area.
TEST_F(ClipperTree, RandomClipsKeepTheirInvariants)
{
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (int round = 0; round < 40; ++round)
    {
        std::vector<Vector2> verts;
        std::vector<u16> idx;
        // Indices go up to n+1, so some name missing vertices; the triangle count may be 0, and
        // the split index may pass the index count.
        const int n = 3 + static_cast<int>(rng() % 20);
        for (int i = 0; i < n; ++i)
            verts.push_back(Vector2(u(rng), u(rng)));
        const int t = static_cast<int>(rng() % 12);
        for (int i = 0; i < t * 3; ++i)
            idx.push_back(static_cast<u16>(rng() % (n + 2)));
        tree.Init(idx, verts, static_cast<u32>(rng() % (t * 3 + 4)));
        u32 userIdx = 0;
        const float whole = Area(Resolve(tree.GetIndices(userIdx)));
        for (int q = 0; q < 10; ++q)
        {
            Vector2 a(u(rng), u(rng)), b(u(rng), u(rng));
            // Nearly equal points are skipped so that the line through a and b is well defined.
            if (Vector2::Equals(a, b, 1e-3f))
                continue;
            Plane2 p[1] = {Plane2DFromLine(a, b)};
            // The negated plane gives the other side, so the two clipped areas must add up to the
            // unclipped area within 1e-3.
            Plane2 np[1] = {-p[0]};
            std::vector<Vector2> in = Resolve(tree.GetIndices(p, 1, userIdx));
            EXPECT_LE(userIdx, in.size());
            std::vector<Vector2> out = Resolve(tree.GetIndices(np, 1, userIdx));
            EXPECT_NEAR(Area(in) + Area(out), whole, 1e-3f);
            for (const Vector2& v : in)
                EXPECT_GE(v.Dot(p[0].normal) - p[0].distance, -1e-4f);
        }
    }
}
