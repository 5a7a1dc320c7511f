// The ".binmodel" reader on files built in memory: tags, version, counts, face and vertex
// conversion, material values, bone placement, and files it must refuse.

#include <gtest/gtest.h>

#include <string>

#include "Source/BasicGraphics/Effect.h"
#include "Source/BasicGraphics/EmbededResource.h"
#include "Source/BasicGraphics/IndexStreamBasic.h"
#include "Source/BasicGraphics/VertexSourceFromPtr.h"
#include "Source/BasicGraphics/VertexStreamBasic.h"
#include "Source/Mesh/BinModel.h"
#include "Source/Mesh/MeshManager.h"
#include "tests/Source/Mesh/ModelBytes.h"
#include "tests/Support/HeadlessGL.h"

using namespace Ombrel;
using ModelBytes::BinModel;

namespace
{
    // Each test first calls HeadlessGL::Ensure(); the helpers read back what the loader built,
    // assuming it used the basic index and vertex stream types.
    struct BinModelReader : public ::testing::Test
    {
        void SetUp() override { HeadlessGL::Ensure(); }

        // The fixed name passed here becomes the model's Name.
        static ModelPtr Load(const BinModel& file)
        {
            return MeshManager::LoadBinModelData(AsciiString("test.binmodel"), file.b.data.data(),
                                                 (u32)file.b.data.size());
        }

        // Copies the geometry's default index stream as 16-bit indices, IndexCount of them.
        static std::vector<u16> Indices(const MeshPtr& mesh, u32 geometry)
        {
            IIndexStreamPtr stream = mesh->GetGeometry(geometry)->Binding()->DefaultIndices();
            IndexStreamBasic* basic = static_cast<IndexStreamBasic*>(stream.GetPtr());
            const u16* data = static_cast<const u16*>(basic->GetSource()->LockDataStream());
            return std::vector<u16>(data, data + basic->IndexCount());
        }

        // Returns the first vertex stream's data as BinModelVert records and writes their number
        // to count.
        static const BinModelVert* Vertices(const MeshPtr& mesh, u32 geometry, u32* count)
        {
            IVertexStreamPtr stream = mesh->GetGeometry(geometry)->Binding()->Streams()[0];
            VertexStreamBasic* basic = static_cast<VertexStreamBasic*>(stream.GetPtr());
            *count = basic->VertexCount();
            return static_cast<VertexSourceFromPtr<BinModelVert>*>(basic->GetSource().GetPtr())->Data();
        }

        static Vector3 Material(const MeshPtr& mesh, const char* material, const char* property)
        {
            const Mesh::SharedPropsInfo* info = mesh->GetPropertiesGroup(AsciiString(material));
            // A missing material gives (-1,-1,-1), which fails every comparison instead of
            // dereferencing null.
            if (!info)
                return Vector3(-1, -1, -1);
            return info->Properties->GetValue<Vector3>(property);
        }
    };
}

// MeshCount 0 still gives a model, just with no nodes and no bones.
TEST_F(BinModelReader, HeaderOnlyGivesAnEmptyModel)
{
    BinModel file;
    file.Header(0);
    ModelPtr model = Load(file);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->NodeCount(), 0u);
    EXPECT_EQ(model->GetSkeleton().Size(), 0u);
    EXPECT_EQ(model->Name(), AsciiString("test.binmodel"));
}

TEST_F(BinModelReader, VersionMustBeExactlyOneAndTagsIgnoreCase)
{
    // The version tag is matched regardless of case and its value must be exactly 1.0 (1.5 is
    // refused); a file with no version at all also loads.
    struct Case
    {
        const char* versionTag;
        float version;
        bool loads;
    } cases[] = {{"Version", 1.0f, true}, {"VERSION", 1.0f, true}, {"version", 1.5f, false}, {nullptr, 0, true}};
    for (const Case& c : cases)
    {
        BinModel file;
        if (c.versionTag)
            file.Tag(c.versionTag).Float(c.version);
        // One declared mesh holding one triangle, so a loaded model has one node.
        file.Tag("MESHCOUNT").U32(1).Triangle("a", 0, 0, 0);
        ModelPtr model = Load(file);
        EXPECT_EQ((bool)model, c.loads) << (c.versionTag ? c.versionTag : "none");
        if (model)
        {
            EXPECT_EQ(model->NodeCount(), 1u);
        }
    }
}

TEST_F(BinModelReader, FaceIndicesKeepTheirLowSixteenBitsAndCountsTruncate)
{
    BinModel file;
    file.Header(1).Tag("Name").Text("m").Tag("matname").Text("mat");
    // 2.9 faces: two records; 65541 keeps 5; -3 gives 0.
    file.Faces({65541.0f, -3.0f, 2.7f, 1, 2, 3}, 2.9f);
    std::vector<ModelBytes::BinVertex> verts(6, {{0, 0, 0}, {0, 0, 1}, {0, 0.25f}, {255, 128, 0, 255}});
    file.Verts(verts);
    ModelPtr model = Load(file);
    ASSERT_TRUE(model);
    const std::vector<u16> indices = Indices(model->GetNode(0), 0);
    // 2.7 is truncated to 2, and the second record's 1, 2, 3 pass through unchanged.
    EXPECT_EQ(indices, std::vector<u16>({5, 0, 2, 1, 2, 3}));
    u32 count = 0;
    const BinModelVert* v = Vertices(model->GetNode(0), 0, &count);
    ASSERT_EQ(count, 6u);
    // The v coordinate is flipped, 0.25 becoming 0.75, and colour bytes are divided by 255, so 128
    // gives about 0.50196.
    EXPECT_FLOAT_EQ(v[0].uv[1], 0.75f);
    EXPECT_FLOAT_EQ(v[0].colour[0], 1.0f);
    EXPECT_NEAR(v[0].colour[1], 0.50196f, 1e-5f);
    EXPECT_FLOAT_EQ(v[0].colour[2], 0.0f);
    EXPECT_FLOAT_EQ(v[0].colour[3], 1.0f);
}

// An ambient value is colour/255 times level/100 whichever tag comes first: 100/255 × 0.5 ≈
// 0.19608.
TEST_F(BinModelReader, MaterialValuesCombineColourAndLevelInEitherOrder)
{
    BinModel file;
    file.Header(1).Tag("Name").Text("m");
    file.Tag("matname").Text("first").Colour("ambient", 100, 100, 100).Tag("ambientlevel").Float(50);
    file.Tag("matname").Text("second").Tag("ambientlevel").Float(50).Colour("ambient", 100, 100, 100);
    // No ambient colour of its own: the previous material's.
    file.Tag("matname").Text("third").Tag("ambientlevel").Float(25);
    // Specular 255 at level 50 gives 255/255 × 0.5 = 0.5.
    file.Tag("matname").Text("fourth").Colour("specular", 255, 0, 0).Tag("speclevel").Float(50);
    // These values go to "fourth", still the current material: glosslevel becomes SpecularStrength
    // and alpha becomes Alpha.
    file.Tag("glosslevel").Float(12).Tag("alpha").Float(0.5f).Colour("diffuse", 0, 255, 0);
    // Further tags the reader accepts without refusing the file.
    file.Tag("Matcount").Float(4).Tag("reflectlevel").Float(1).Tag("twosided").Float(1).Tag("Parent").Text("x");
    ModelPtr model = Load(file);
    ASSERT_TRUE(model);
    const MeshPtr mesh = model->GetNode(0);
    for (const char* name : {"first", "second"})
    {
        const Vector3 ambience = Material(mesh, name, "Ambience");
        EXPECT_NEAR(ambience.x, 0.19608f, 1e-5f) << name;
        EXPECT_NEAR(ambience.z, 0.19608f, 1e-5f) << name;
    }
    // The previous material's 100 with this material's level: 100/255 × 0.25 ≈ 0.09804.
    EXPECT_NEAR(Material(mesh, "third", "Ambience").y, 0.09804f, 1e-5f);
    EXPECT_NEAR(Material(mesh, "fourth", "Specular").x, 0.5f, 1e-6f);
    EXPECT_NEAR(Material(mesh, "fourth", "Diffuse").y, 1.0f, 1e-6f);
    // Defaults of a material that sets nothing.
    EXPECT_NEAR(Material(mesh, "first", "Diffuse").x, 1.0f, 1e-6f);
    EXPECT_NEAR(Material(mesh, "first", "Specular").x, 0.0f, 1e-6f);
    const SharedEffectPropertiesPtr& fourth = mesh->GetPropertiesGroup(AsciiString("fourth"))->Properties;
    EXPECT_EQ(fourth->GetValue<float>("SpecularStrength"), 12.0f);
    EXPECT_EQ(fourth->GetValue<float>("Alpha"), 0.5f);
    EXPECT_FALSE(fourth->GetValue<bool>("IsLit"));
    // SpecularStrength stays at 1 when no glosslevel is given.
    EXPECT_EQ(mesh->GetPropertiesGroup(AsciiString("first"))->Properties->GetValue<float>("SpecularStrength"), 1.0f);
}

// Every byte value 0 to 255 as a colour channel: divided by 255, which for about half of
// them differs by one float step from multiplying by 1/255.
TEST_F(BinModelReader, ColourBytesAreDividedBy255)
{
    BinModel file;
    file.Header(1).Tag("Name").Text("m");
    for (int first = 0; first < 256; first += 3)
    {
        const std::string name = "c" + std::to_string(first);
        file.Tag("matname").Text(name.c_str()).Colour("diffuse", (float)first, (float)(first + 1), (float)(first + 2));
    }
    ModelPtr model = Load(file);
    ASSERT_TRUE(model);
    const MeshPtr mesh = model->GetNode(0);
    int differing = 0;
    for (int first = 0; first < 256; first += 3)
    {
        const std::string name = "c" + std::to_string(first);
        const Vector3 diffuse = Material(mesh, name.c_str(), "Diffuse");
        const float channels[3] = {diffuse.x, diffuse.y, diffuse.z};
        for (int c = 0; c < 3; ++c)
        {
            // volatile keeps the compiler from folding or widening the arithmetic, so both
            // expressions are evaluated as float at run time.
            volatile float byte = (float)(first + c);
            EXPECT_EQ(channels[c], byte / 255.0f) << first + c;
            if (byte / 255.0f != byte * (1.0f / 255.0f))
                ++differing;
        }
    }
    // The table does tell the two apart.
    EXPECT_GT(differing, 0);
}

// Triangle's middle coordinate shows up in _31 of that bone's world and vertex matrices; each mesh
// gets its own bone, three in all, even with a repeated name.
TEST_F(BinModelReader, MeshesArePlacedByTheirBonesAndShareAlikeNames)
{
    BinModel file;
    file.Header(3).Triangle("a", 1, 2, 3).Triangle("b", 0, 5, 0).Triangle("a", 9, 9, 9);
    // Up to four trailing bytes are not a chunk.
    file.b.U8(1).U8(2).U8(3).U8(4);
    ModelPtr model = Load(file);
    ASSERT_TRUE(model);
    ASSERT_EQ(model->NodeCount(), 3u);
    const Skeleton& skel = model->GetSkeleton();
    ASSERT_EQ(skel.Size(), 3u);
    EXPECT_EQ(skel.GetWorld(0)._31, 2.0f);
    EXPECT_EQ(skel.GetVertex(1)._31, 5.0f);
    // Mesh "b" binds to bone 1.
    EXPECT_EQ(model->GetNode(1)->GetBones()[0].boneIdx, 1);
    // The second "a" binds to the first bone of that name.
    EXPECT_EQ(model->GetNode(2)->GetBones()[0].boneIdx, 0);
    EXPECT_EQ(model->GetNode(0)->GetGeometryCount(), 1u);
    // Each mesh has one geometry, bound to the default effect group.
    EXPECT_EQ(model->GetNode(0)->GetGeometry(0)->Binding()->EffectGroupGet(), GetDefaultEffect());
}

// The second group is loaded from the same embedded effect but is a separate object;
// SetEffectGroup must put it on every node's geometry and leave it active.
TEST_F(BinModelReader, SetEffectGroupReplacesTheGroupOfEveryGeometry)
{
    BinModel file;
    file.Header(2).Triangle("a", 0, 0, 0).Triangle("b", 0, 0, 0);
    ModelPtr model = Load(file);
    ASSERT_TRUE(model);
    const EffectGroupPtr other =
        Effect::LoadEffects(EmbededResource::DefaultMeshEffect, EmbededResource::DefaultMeshEffectSize);
    ASSERT_TRUE(other);
    ASSERT_NE(other, GetDefaultEffect());
    model->SetEffectGroup(other);
    for (u32 n = 0; n < model->NodeCount(); ++n)
    {
        EXPECT_EQ(model->GetNode(n)->GetGeometry(0)->Binding()->EffectGroupGet(), other);
        EXPECT_TRUE(model->GetNode(n)->GetGeometry(0)->HasActiveEffect());
    }
}

// Each file must make the loader return null; the strings name the broken rule for the failure
// message.
TEST_F(BinModelReader, FilesOutsideTheFormatAreRefused)
{
    std::vector<std::pair<const char*, BinModel> > cases;
    {
        BinModel f;
        f.Header(1).Tag("Unknown");
        cases.push_back({"unknown tag", f});
    }
    {
        BinModel f;
        // Tags are limited to 100 bytes.
        f.Header(1).Tag(std::string(101, 'x'));
        cases.push_back({"tag over 100 bytes", f});
    }
    {
        BinModel f;
        f.Tag("Name").Text("a");
        cases.push_back({"mesh before MeshCount", f});
    }
    {
        BinModel f;
        f.Header(1).Triangle("a", 0, 0, 0).Triangle("b", 0, 0, 0);
        cases.push_back({"more meshes than MeshCount", f});
    }
    {
        BinModel f;
        // A MeshCount far larger than the file could hold.
        f.Header(0xFFFFFFFF);
        cases.push_back({"MeshCount beyond the file", f});
    }
    {
        BinModel f;
        f.Header(1).Tag("matrix0");
        for (int i = 0; i < 12; ++i)
            f.Float(1);
        cases.push_back({"matrix0 before Name", f});
    }
    {
        BinModel f;
        f.Header(1).Tag("Name").Text("a").Tag("ambientlevel").Float(3);
        cases.push_back({"material value before matname", f});
    }
    {
        BinModel f;
        f.Header(1).Tag("Name").Text("a").Tag("matname").Text("m").Verts({});
        cases.push_back({"verts without faces", f});
    }
    {
        BinModel f;
        // Index 7 with only one vertex.
        f.Header(1).Tag("Name").Text("a").Tag("matname").Text("m").Faces({0, 1, 7});
        f.Verts({{{0, 0, 0}, {0, 0, 1}, {0, 0}, {0, 0, 0, 0}}});
        cases.push_back({"face index beyond the vertices", f});
    }
    {
        BinModel f;
        f.Header(1).Tag("Name").Text("a").Tag("matname").Text("m").Tag("faces").Float(1e9f);
        cases.push_back({"face count beyond the file", f});
    }
    {
        BinModel f;
        f.Header(1).Tag("Name").Text("a").Tag("matname").Text("m").Faces({0, 0, 0});
        f.Tag("verts").Float(3e9f).Float(0);
        cases.push_back({"vertex count beyond the file", f});
    }
    {
        BinModel f;
        // A string length of 0x7FFFFFFF with no bytes after it.
        f.Header(1).Tag("Name").U32(0x7FFFFFFF);
        cases.push_back({"string beyond the file", f});
    }
    {
        BinModel f;
        f.Header(1).Tag("Name").Text("a").Tag("matname").Text("m").Tag("faces").Float(-2.0f);
        cases.push_back({"negative face count", f});
    }
    for (const auto& c : cases)
        EXPECT_FALSE(Load(c.second)) << c.first;
    // Null data of size 0 may give null or an empty model, but never one with nodes.
    EXPECT_FALSE(MeshManager::LoadBinModelData(AsciiString("x"), nullptr, 0) &&
                 MeshManager::LoadBinModelData(AsciiString("x"), nullptr, 0)->NodeCount() > 0);
}

// A 600-byte name is cut to 511 bytes and the rest skipped, so the matname after it is still read.
TEST_F(BinModelReader, LongStringsKeep511BytesAndReadingGoesOn)
{
    BinModel file;
    file.Header(1).Tag("Name").Text(std::string(600, 'n')).Tag("matname").Text("m");
    ModelPtr model = Load(file);
    ASSERT_TRUE(model);
    ASSERT_EQ(model->NodeCount(), 1u);
    EXPECT_EQ(model->GetNode(0)->GetName().Length(), 511u);
    EXPECT_NE(model->GetNode(0)->GetPropertiesGroup(AsciiString("m")), nullptr);
}

TEST(BinModelShared, ColoursVertexLayoutAndTable)
{
    // The low byte goes to x: 0x99/255 = 0.6, 0x66/255 = 0.4, 0x33/255 = 0.2.
    const Vector3 c = GetColourRGB(0xFF336699u);
    EXPECT_NEAR(c.x, 0.6f, 1e-6f);
    EXPECT_NEAR(c.y, 0.4f, 1e-6f);
    EXPECT_NEAR(c.z, 0.2f, 1e-6f);
    const VertexElementListing& elems = BinModelVert::Elems();
    ASSERT_EQ(elems.size(), 4u);
    const char* names[4] = {"Position", "Normal", "TexCoord0", "Diffuse"};
    // Position and normal take three floats each and texture coordinates two, so diffuse starts at
    // byte 32.
    const u32 offsets[4] = {0, 12, 24, 32};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(ImmutableText(elems[i].Name), names[i]);
        EXPECT_EQ(elems[i].Offset, offsets[i]);
        EXPECT_EQ(elems[i].Type, (u32)VertexElement::Float);
    }
    // Elems hands back the same listing on every call.
    EXPECT_EQ(&BinModelVert::Elems(), &elems);
    // The material table has nine entries; UVWOffset is a three-element array and the last entry
    // is Boolean.
    const EffectPropertyDefinition (&table)[9] = MaterialPropertyTable();
    EXPECT_EQ(ImmutableText(table[1].Name), "UVWOffset");
    EXPECT_EQ(table[1].ArraySize, 3u);
    EXPECT_EQ(table[8].Type, EffectDataTypes::Boolean);
    ASSERT_TRUE(GetDefaultEffect());
    // GetDefaultEffect returns a reference to one shared object.
    EXPECT_EQ(&GetDefaultEffect(), &GetDefaultEffect());
}
