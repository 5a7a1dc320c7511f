// Skeletons (local, world and vertex matrices, name look-up, refused parent loops), mesh
// nodes (matrix properties, bounds, property groups, texture maps, bindings) and models
// (back-to-front order, the shared sort table).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Source/Display/MatrixManager.h"
#include "Source/Mesh/BinModel.h"
#include "Source/Mesh/Model.h"
#include "tests/Support/HeadlessGL.h"

using namespace Ombrel;

namespace
{
    // Builds a bone whose ScaleShear is the identity with `scale` on its diagonal; all other
    // fields keep the Bone defaults.
    Skeleton::Bone MakeBone(const char* name, s32 parent, const Vector3& position, float scale = 1.0f)
    {
        Skeleton::Bone bone;
        bone.Name = name;
        bone.ParentIdx = parent;
        bone.Position = position;
        _Matrix33<float>::Identity33(bone.ScaleShear);
        bone.ScaleShear._00 = bone.ScaleShear._11 = bone.ScaleShear._22 = scale;
        return bone;
    }

    // Transforms p as a row vector (p * m), so in a product A * B the matrix A applies first.
    Vector3 Apply(const Matrix44f& m, const Vector3& p)
    {
        Vector3 out;
        Matrix44f::MultVec44(p, m, out);
        return out;
    }

    void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-5f)
    {
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.y, b.y, tolerance);
        EXPECT_NEAR(a.z, b.z, tolerance);
    }

    // Compares all 16 elements; the streamed index shows which element differs.
    void ExpectMatrixNear(const Matrix44f& a, const Matrix44f& b)
    {
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(a.a[i], b.a[i], 1e-5f) << i;
    }
}

TEST(Skeleton, LocalIsScaleThenRotationThenTranslation)
{
    std::vector<Skeleton::Bone> bones = {MakeBone("b", -1, Vector3(1, 0, 0), 2.0f)};
    Skeleton skel;
    skel.Swap(bones);
    // Scale first, then translate: (1,1,1) scaled by 2 is (2,2,2), and adding (1,0,0) gives
    // (3,2,2). Translating before scaling would give (4,2,2).
    ExpectNear(Apply(skel.GetLocal(0), Vector3(1, 1, 1)), Vector3(3, 2, 2));

    // A quarter turn about z: +x goes to +y with the rotation transposed into row form.
    std::vector<Skeleton::Bone> turned = {MakeBone("t", -1, Vector3(0, 0, 5))};
    const float h = std::sqrt(0.5f);
    // With h = sqrt(0.5), (0,0,h,h) is the quarter turn. (1,0,0) turns to (0,1,0), and the
    // position then adds (0,0,5).
    turned[0].Orientation = _Quaternion<float>(0, 0, h, h);
    Skeleton skel2;
    skel2.Swap(turned);
    ExpectNear(Apply(skel2.GetLocal(0), Vector3(1, 0, 0)), Vector3(0, 1, 5));
}

TEST(Skeleton, WorldWalksTheChainNearestFirstAndVertexAppliesInverseWorld)
{
    // Root r, child a, grandchild b. The world of b applies its own local first, then each
    // parent's local out to the root.
    std::vector<Skeleton::Bone> bones = {MakeBone("r", -1, Vector3(1, 0, 0), 2.0f),
                                         MakeBone("a", 0, Vector3(0, 1, 0)), MakeBone("b", 1, Vector3(0, 0, 1))};
    // Only bone b gets a bind inverse. GetVertex(2) must apply that inverse before the world, so a
    // vertex is first taken out of the bind pose.
    Matrix44f::Translate44(-1.0f, 0.0f, 0.0f, bones[2].InverseWorld);
    Skeleton skel;
    skel.Swap(bones);
    ExpectMatrixNear(skel.GetWorld(2), skel.GetLocal(2) * skel.GetLocal(1) * skel.GetLocal(0));
    // A root's world is just its local matrix.
    ExpectMatrixNear(skel.GetWorld(0), skel.GetLocal(0));
    Matrix44f inverse;
    Matrix44f::Translate44(-1.0f, 0.0f, 0.0f, inverse);
    ExpectMatrixNear(skel.GetVertex(2), inverse * skel.GetWorld(2));
}

TEST(Skeleton, LookUpAndBlockReuse)
{
    // Names repeat: bones 0 and 2 are both x, and look-up returns the first of them.
    std::vector<Skeleton::Bone> bones = {MakeBone("x", -1, Vector3::Zero), MakeBone("y", -1, Vector3::Zero),
                                         MakeBone("x", -1, Vector3::Zero)};
    Skeleton skel;
    skel.Swap(bones);
    EXPECT_EQ(skel.FindIndex(AsciiString("x")), 0);
    EXPECT_EQ(skel[AsciiString("y")], 1);
    // Look-up is case-sensitive, and an unknown name gives -1.
    EXPECT_EQ(skel.FindIndex(AsciiString("X")), -1);
    EXPECT_EQ(skel.FindIndex(AsciiString("none")), -1);
    // Keeps the address of the local-matrix storage, to check that a swap with the same bone count
    // reuses it instead of reallocating.
    const Matrix44f* block = &skel.GetLocal(0);
    std::vector<Skeleton::Bone> same = {MakeBone("p", -1, Vector3::Zero), MakeBone("q", -1, Vector3::Zero),
                                        MakeBone("r", -1, Vector3::Zero)};
    skel.Swap(same);
    EXPECT_EQ(&skel.GetLocal(0), block);
    // Swap exchanges contents: the caller's vector comes back with three entries, as many bones as
    // the skeleton held before.
    EXPECT_EQ(same.size(), 3u);
}

TEST(Skeleton, LoopingOrStrayParentsAreRefusedAndNeverHang)
{
    // The cases are a proper chain, a two-bone loop, a bone that is its own parent, a loop between
    // bones 1 and 2 under a valid root, a parent index past the end, and no bones at all, which
    // counts as valid.
    struct Case
    {
        std::vector<s32> parents;
        bool valid;
    } cases[] = {{{-1, 0, 1}, true}, {{1, 0}, false}, {{0}, false}, {{-1, 2, 1}, false}, {{-1, 7}, false}, {{}, true}};
    for (const Case& c : cases)
    {
        std::vector<Skeleton::Bone> bones;
        for (s32 p : c.parents)
            bones.push_back(MakeBone("n", p, Vector3(1, 0, 0)));
        EXPECT_EQ(Skeleton::ParentChainsValid(bones), c.valid);
        Skeleton skel;
        // Refused bones are still swapped in. Computing each world matrix must still finish with a
        // finite translation, so a loop cannot make the parent walk run forever.
        skel.Swap(bones);
        for (u32 i = 0; i < skel.Size(); ++i)
            EXPECT_TRUE(std::isfinite(skel.GetWorld(i)._30));
    }
}

namespace
{
    // Gives each mesh test a GL context and reset view and projection stacks.
    struct MeshFixture : public ::testing::Test
    {
        void SetUp() override
        {
            HeadlessGL::Ensure();
            MatrixManager& m = MatrixManager::GetInstance();
            m.Reset(MatrixManager::MATRIXSTACK_VIEW);
            m.Reset(MatrixManager::MATRIXSTACK_PROJECTION);
        }
        // Resets again afterwards, so matrices one test sets do not reach the next test.
        void TearDown() override { SetUp(); }
    };

    // Reads a named matrix from the mesh's root property group, passing the identity as the
    // starting value.
    Matrix44f PropertyMatrix(const Mesh& mesh, const char* name)
    {
        Matrix44f value = Matrix44f::Identity;
        mesh.GetRootPropertyGroup()->TryGetValue(name, value);
        return value;
    }
}

TEST_F(MeshFixture, OneBoneBindingPlacesTheWorldButNotTheCameraProduct)
{
    std::vector<Skeleton::Bone> bones = {MakeBone("hull", -1, Vector3(0, 2, 0))};
    Skeleton skel;
    skel.Swap(bones);
    Matrix44f view, projection, world;
    Matrix44f::Translate44(0.0f, 0.0f, -3.0f, view);
    Matrix44f::Translate44(0.5f, 0.0f, 0.0f, projection);
    Matrix44f::Translate44(10.0f, 0.0f, 0.0f, world);
    // Each matrix is a different translation, so the x and z of a product show which factors went
    // into it.
    MatrixManager::GetInstance().SetMatrix(view, MatrixManager::MATRIXSTACK_VIEW);
    MatrixManager::GetInstance().SetMatrix(projection, MatrixManager::MATRIXSTACK_PROJECTION);

    // With one bone binding, that bone's vertex matrix is folded into World. WorldViewProjection
    // stays world * view * projection without it.
    MeshPtr one(new Mesh(SharedEffectPropertiesPtr(), AsciiString("one")));
    Mesh::BoneBinding binding;
    binding.Name = "hull";
    one->SetBones(&binding, 1);
    one->BindSkeleton(skel);
    one->Draw(world);
    ExpectMatrixNear(PropertyMatrix(*one, "World"), world * skel.GetVertex(0));
    ExpectMatrixNear(PropertyMatrix(*one, "WorldViewProjection"), world * view * projection);
    // The camera matrices are published unchanged alongside.
    ExpectMatrixNear(PropertyMatrix(*one, "SceneCamera.View"), view);
    ExpectMatrixNear(PropertyMatrix(*one, "SceneCamera.Projection"), projection);

    // With two bindings nothing is folded in, and World is the draw matrix alone.
    MeshPtr two(new Mesh(SharedEffectPropertiesPtr(), AsciiString("two")));
    Mesh::BoneBinding pair[2] = {binding, binding};
    two->SetBones(pair, 2);
    two->BindSkeleton(skel);
    two->Draw(world);
    ExpectMatrixNear(PropertyMatrix(*two, "World"), world);
}

TEST_F(MeshFixture, BoundsTransformTwoCornersAndStartInverted)
{
    MeshPtr mesh(new Mesh(SharedEffectPropertiesPtr(), AsciiString("m")));
    // An empty mesh's bounds start inverted, with min at 1e38 and max at -1e38, so the first box
    // merged in sets both ends.
    Bounds3D empty = mesh->GetBounds();
    EXPECT_EQ(empty.min.x, 1e38f);
    EXPECT_EQ(empty.max.z, -1e38f);

    std::vector<Skeleton::Bone> bones = {MakeBone("a", -1, Vector3(1, 0, 0)), MakeBone("b", -1, Vector3(0, 0, 4))};
    Skeleton skel;
    skel.Swap(bones);
    // Worked bounds: a's box [-1,1] moved by (1,0,0) spans x 0..2, b's box [0,1] moved by (0,0,4)
    // spans z 4..5, and gone stays at x -5..-4. The union is (-5,-1,-1) to (2,1,5).
    Mesh::BoneBinding bindings[3];
    bindings[0].Name = "a";
    bindings[0].OBB = Bounds3D(Vector3(-1, -1, -1), Vector3(1, 1, 1));
    bindings[1].Name = "b";
    bindings[1].OBB = Bounds3D(Vector3(0, 0, 0), Vector3(1, 1, 1));
    // Not in the skeleton: placed by the identity.
    bindings[2].Name = "gone";
    bindings[2].OBB = Bounds3D(Vector3(-5, 0, 0), Vector3(-4, 0, 0));
    mesh->SetBones(bindings, 3);
    mesh->BindSkeleton(skel);
    // A name the skeleton lacks keeps boneIdx at -1.
    EXPECT_EQ(mesh->GetBones()[2].boneIdx, -1);
    const Bounds3D b = mesh->GetBounds();
    ExpectNear(b.min, Vector3(-5, -1, -1));
    ExpectNear(b.max, Vector3(2, 1, 5));
}

TEST_F(MeshFixture, PropertyGroupsAreExtendedNotRemade)
{
    MeshPtr mesh(new Mesh(SharedEffectPropertiesPtr(), AsciiString("m")));
    // MaterialPropertyTable returns a reference to an array of nine definitions.
    const EffectPropertyDefinition (&table)[9] = MaterialPropertyTable();
    const Mesh::SharedPropsInfo& first = mesh->GetPropertiesGroup(AsciiString("paint"), table);
    const SharedEffectPropertiesPtr props = first.Properties;
    // Asking again for the same name returns the same group object.
    EXPECT_EQ(mesh->GetPropertiesGroup(AsciiString("paint"), table).Properties, props);
    // The material inherits the matrices of the base group.
    EXPECT_NE(props->GetProperty("World"), nullptr);
    EXPECT_EQ(props->GetProperty("World"), mesh->GetRootPropertyGroup()->GetProperty("World"));

    // trim is first made from only the first three definitions, and a value is then set in that
    // group.
    const Mesh::SharedPropsInfo& three = mesh->GetPropertiesGroup(AsciiString("trim"), table, table + 3);
    SharedEffectPropertiesPtr oldGroup = three.Properties;
    oldGroup->SetValue("Alpha", 0.25f, 0);
    // Asking for all nine builds a new group layered over the old one. The six missing definitions
    // become its own properties, while the three old ones, with Alpha still 0.25, are reached
    // through SharedProperties.
    const Mesh::SharedPropsInfo& all = mesh->GetPropertiesGroup(AsciiString("trim"), table);
    ASSERT_NE(all.Properties, oldGroup);
    EXPECT_EQ(all.Properties->SharedProperties(), oldGroup);
    EXPECT_EQ(all.Properties->OwnProperties().size(), 6u);
    EXPECT_EQ(all.Properties->GetValue<float>("Alpha"), 0.25f);
    // A definition the group holds is never made again, wherever it stands.
    EffectPropertyDefinition reordered[2] = {table[5], table[1]};
    EXPECT_EQ(mesh->GetPropertiesGroup(AsciiString("trim"), reordered).Properties, all.Properties);
    // The name-only overload creates nothing: an unknown name gives null.
    EXPECT_EQ(mesh->GetPropertiesGroup(AsciiString("none")), nullptr);
}

TEST_F(MeshFixture, TextureMapsAndAnimationBindings)
{
    MeshPtr mesh(new Mesh(SharedEffectPropertiesPtr(), AsciiString("m")));
    // A mesh with no texture maps adds no bindings.
    std::vector<AnimBindings::Vector::Binding> bindings;
    mesh->GenerateBindings(AsciiString("map"), AsciiString("UVWOffset"), bindings);
    EXPECT_TRUE(bindings.empty());

    Mesh::SharedPropsInfo& info = mesh->GetPropertiesGroup(AsciiString("paint"), MaterialPropertyTable());
    // An empty prefix names the offset property plainly UVWOffset, which the material table
    // defines.
    info.AddTextureMap(AsciiString("map"), AsciiString());
    ASSERT_NE(info.TextureMaps[AsciiString("map")].UVWOffset, nullptr);
    EXPECT_EQ(ImmutableText(info.TextureMaps[AsciiString("map")].UVWOffset->Definition().Name), "UVWOffset");
    info.AddTextureMap(AsciiString("other"), AsciiString("DiffuseMap"));
    // "DiffuseMap.UVWOffset" is not among the material's properties.
    EXPECT_EQ(info.TextureMaps[AsciiString("other")].UVWOffset, nullptr);

    // A placeholder first entry checks that GenerateBindings appends to the vector and does not
    // replace it.
    bindings.push_back(AnimBindings::Vector::Binding());
    mesh->GenerateBindings(AsciiString("map"), AsciiString("UVWOffset"), bindings);
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_EQ(bindings[1].Type, AnimBindings::WT_Dec32);
    EXPECT_EQ(bindings[1].Dimensions, 3u);
    // WritePos points at the property's own storage, so writing through it changes the value the
    // group reports.
    static_cast<Vector3*>(bindings[1].WritePos)->x = 0.5f;
    EXPECT_EQ(info.Properties->GetValue<Vector3>("UVWOffset").x, 0.5f);
    // Asking for Opacity on the map, or for UVWOffset on an unknown map, adds nothing.
    mesh->GenerateBindings(AsciiString("map"), AsciiString("Opacity"), bindings);
    mesh->GenerateBindings(AsciiString("nomap"), AsciiString("UVWOffset"), bindings);
    EXPECT_EQ(bindings.size(), 2u);
}

namespace
{
    // Records its draws and answers fixed bounds.
    class ProbeMesh : public Mesh
    {
    public:
        // Draw logs "name:count", where count is the number of sort-table entries in use while
        // this node draws. It then draws any nested model from inside its own draw.
        ProbeMesh(const char* name, const Vector3& centre, std::vector<std::string>* log)
            : Mesh(SharedEffectPropertiesPtr(), AsciiString(name)), m_centre(centre), m_log(log)
        {
        }
        void Draw(const Matrix44f&) override
        {
            m_log->push_back(std::string(GetName().c_str()) + ":" + std::to_string(Model::SortNodesUsed()));
            if (m_inner)
                m_inner->Draw(Matrix44f::Identity);
        }
        // Returns a single-point box at m_centre, so with identity matrices the node's depth is
        // that centre's z.
        Bounds3D GetBounds() const override { return Bounds3D(m_centre, m_centre); }

        Vector3 m_centre;
        std::vector<std::string>* m_log;
        ModelPtr m_inner;
    };
}

TEST_F(MeshFixture, ModelsDrawFarthestFirstAndSortOnlySeveralNodes)
{
    std::vector<std::string> log;
    ModelPtr single(new Model(AsciiString("single")));
    single->AddNode(MeshPtr(new ProbeMesh("only", Vector3(0, 0, 0.3f), &log)));
    // A single node is drawn directly, without taking sort-table entries.
    single->Draw(Matrix44f::Identity);
    EXPECT_EQ(log, std::vector<std::string>({"only:0"}));

    log.clear();
    ModelPtr pair(new Model(AsciiString("pair")));
    pair->AddNode(MeshPtr(new ProbeMesh("near", Vector3(0, 0, 0.3f), &log)));
    pair->AddNode(MeshPtr(new ProbeMesh("far", Vector3(0, 0, 0.7f), &log)));
    // Two nodes take two entries while drawing, the deeper one (z 0.7) first. Afterwards the table
    // is empty again.
    pair->Draw(Matrix44f::Identity);
    EXPECT_EQ(log, std::vector<std::string>({"far:2", "near:2"}));
    EXPECT_EQ(Model::SortNodesUsed(), 0u);

    // A projection with w = 2 halves the depth, and the order stays.
    Matrix44f projection = Matrix44f::Identity;
    // w = 2 halves the depths to 0.35 and 0.15. Both shrink alike, so the order holds.
    projection._33 = 2.0f;
    MatrixManager::GetInstance().SetMatrix(projection, MatrixManager::MATRIXSTACK_PROJECTION);
    log.clear();
    pair->Draw(Matrix44f::Identity);
    EXPECT_EQ(log, std::vector<std::string>({"far:2", "near:2"}));

    // compare puts the larger depth first: b at 0.5 before c at 0.2 gives -1. A NaN depth against
    // b compares equal (0).
    AlphaSortNode a = {nullptr, std::numeric_limits<float>::quiet_NaN()}, b = {nullptr, 0.5f}, c = {nullptr, 0.2f};
    EXPECT_EQ(AlphaSortNode::compare(&a, &b), 0);
    EXPECT_EQ(AlphaSortNode::compare(&b, &c), -1);
    EXPECT_EQ(AlphaSortNode::compare(&c, &b), 1);
}

TEST_F(MeshFixture, NestedDrawsStackOnTheSortTableAndNeverOverflowIt)
{
    std::vector<std::string> log;
    ModelPtr inner(new Model(AsciiString("inner")));
    inner->AddNode(MeshPtr(new ProbeMesh("i0", Vector3(0, 0, 0.1f), &log)));
    inner->AddNode(MeshPtr(new ProbeMesh("i1", Vector3(0, 0, 0.2f), &log)));
    ModelPtr outer(new Model(AsciiString("outer")));
    ProbeMesh* host = new ProbeMesh("o0", Vector3(0, 0, 0.5f), &log);
    host->m_inner = inner;
    outer->AddNode(MeshPtr(host));
    outer->AddNode(MeshPtr(new ProbeMesh("o1", Vector3(0, 0, 0.4f), &log)));
    // Worked order: outer puts o0 (0.5) before o1 (0.4). Inside o0's draw the inner model stacks
    // its two entries on outer's two, hence 4, and draws i1 (0.2) before i0 (0.1). o1 then sees 2
    // again.
    outer->Draw(Matrix44f::Identity);
    EXPECT_EQ(log, std::vector<std::string>({"o0:2", "i1:4", "i0:4", "o1:2"}));

    // More nodes than the table holds draw unsorted, all of them.
    log.clear();
    ModelPtr crowd(new Model(AsciiString("crowd")));
    // Ten nodes past the table's capacity: each node still draws once, and no entries stay in use.
    for (u32 i = 0; i < Model::SortTableSize + 10; ++i)
        crowd->AddNode(MeshPtr(new ProbeMesh("n", Vector3(0, 0, (float)i), &log)));
    crowd->Draw(Matrix44f::Identity);
    EXPECT_EQ(log.size(), Model::SortTableSize + 10);
    EXPECT_EQ(Model::SortNodesUsed(), 0u);
}

TEST_F(MeshFixture, ModelBindsNodesByNameAndCombinesBounds)
{
    ModelPtr model(new Model(AsciiString("m")));
    MeshPtr early(new Mesh(SharedEffectPropertiesPtr(), AsciiString("early")));
    Mesh::BoneBinding binding;
    binding.Name = "b";
    early->SetBones(&binding, 1);
    model->AddNode(early);
    // With no skeleton yet, the binding stays unresolved.
    EXPECT_EQ(early->GetBones()[0].boneIdx, -1);
    std::vector<Skeleton::Bone> bones = {MakeBone("a", -1, Vector3::Zero), MakeBone("b", -1, Vector3(0, 3, 0))};
    Skeleton skel;
    skel.Swap(bones);
    // SwapSkeleton rebinds nodes already added, b to index 1, and hands back the model's previous
    // skeleton, which here is empty.
    model->SwapSkeleton(skel);
    EXPECT_EQ(early->GetBones()[0].boneIdx, 1);
    EXPECT_EQ(skel.Size(), 0u);
    EXPECT_EQ(model->GetNode(AsciiString("early")), early);
    EXPECT_FALSE(model->GetNode(AsciiString("late")));

    MeshPtr late(new Mesh(SharedEffectPropertiesPtr(), AsciiString("late")));
    binding.Name = "a";
    binding.OBB = Bounds3D(Vector3(-1, 0, 0), Vector3(0, 0, 0));
    late->SetBones(&binding, 1);
    // A node added after the skeleton is bound at once.
    model->AddNode(late);
    EXPECT_EQ(late->GetBones()[0].boneIdx, 0);
    // In the union, late's box on bone a at the origin gives x -1, and early's bone b at (0,3,0)
    // gives y 3.
    const Bounds3D bounds = model->GetBounds();
    ExpectNear(bounds.min, Vector3(-1, 0, 0));
    ExpectNear(bounds.max, Vector3(0, 3, 0));
    EXPECT_EQ(model->NodeCount(), 2u);
}
