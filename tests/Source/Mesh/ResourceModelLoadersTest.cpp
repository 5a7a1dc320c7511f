// Models and meshes from resource containers: index layouts, vertex records, materials,
// geometries, skeletons, and containers the loaders must refuse.

#include <gtest/gtest.h>

#include "Source/BasicGraphics/IndexStreamBasic.h"
#include "Source/BasicGraphics/IndexStreamEmpty.h"
#include "Source/BasicGraphics/VertexStreamBasic.h"
#include "Source/Mesh/BinModel.h"
#include "Source/Mesh/ResourceModelLoaders.h"
#include "tests/Source/Mesh/ModelBytes.h"
#include "tests/Support/HeadlessGL.h"

using namespace Ombrel;
using ContainerBytes::Bytes;
using ContainerBytes::Container;

namespace
{
    // Each test registers the container loaders on a headless GL context.
    struct ContainerLoaders : public ::testing::Test
    {
        void SetUp() override
        {
            HeadlessGL::Ensure();
            RegisterModelLoaders();
        }

        static ResourceLoader Parse(const std::vector<uint8_t>& bytes)
        {
            VectorDataReader reader(bytes);
            return ResourceLoader(reader, AsciiString("models"));
        }
    };

    // One triangle: 0x1FF vertices (36 bytes), indices 0, 1, 2.
    std::vector<uint8_t> GeometryRecord(uint16_t material, uint32_t vertexCount = 3, uint16_t lastIndex = 2)
    {
        // The fields are a material index, layout 0x21, three indices (0, 1 and lastIndex), no
        // bone words, the vertex format and the vertex count. A lastIndex of 3 points past three
        // vertices.
        Bytes b;
        b.U16(material).U8(0x21).U32(3).U16(0).U16(1).U16(lastIndex);
        b.U8(0).U32(0x1FF).U32(vertexCount);
        for (uint32_t v = 0; v < vertexCount; ++v)
        {
            b.F32(0).F32(0).U8(255).U8(0).U8(0).U8(255).F32(0).F32(0).F32(1);
            // The last three floats are (v & 1, v >> 1, 0), which gives (0,0,0), (1,0,0) and
            // (0,1,0) for v = 0, 1 and 2.
            b.F32((float)(v & 1)).F32((float)(v >> 1)).F32(0);
        }
        return b.data;
    }

    std::vector<uint8_t> Material(const std::string& name, uint32_t ambient)
    {
        Bytes b;
        // The ambient word 0x00336699 becomes Ambience x = 0x99 / 255 = 0.6. The 0x00FFFFFF word
        // gives a Specular x of 1.0, and the float 4.0 is read back as SpecularStrength.
        b.Text16(name).U32(0).U32(ambient).U32(0x00FFFFFF).U32(0).U32(0x000000FF).F32(4.0f).U32(0);
        return b.data;
    }

    struct BoneRecord
    {
        std::string name;
        int32_t parent;
        float position[3];
    };

    // A bone is its name and parent index, a 4x4 identity, its position, the floats 0, 0, 0, 1 and
    // a 3x3 identity.
    void WriteBone(Bytes& b, const BoneRecord& bone)
    {
        b.Text16(bone.name).S32(bone.parent);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        for (float f : identity)
            b.F32(f);
        b.F32(bone.position[0]).F32(bone.position[1]).F32(bone.position[2]);
        b.F32(0).F32(0).F32(0).F32(1);
        const float scale[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (float f : scale)
            b.F32(f);
    }

    // Model "m": the bones given, one mesh "hull" bound to bone "hull" with one material
    // (sub-container 1) and one geometry (sub-container 2).
    std::vector<uint8_t> ModelFile(const std::vector<BoneRecord>& bones, const std::vector<uint8_t>& geometry,
                                   uint32_t materialLookup = 1)
    {
        Bytes payload;
        payload.Text16("m").U32((uint32_t)bones.size());
        for (const BoneRecord& bone : bones)
            WriteBone(payload, bone);
        payload.U32(1).Text16("hull").U32(1).Text16("hull");
        payload.F32(-1).F32(-1).F32(-1).F32(1).F32(1).F32(1);
        // The default material lookup is 1. DamagedModels shows that lookups of 0 and 7 are
        // refused.
        payload.U32(1).U32(materialLookup).U32(1).U32(2);
        return Container({Container({}, Material("paint", 0x00336699)), Container({}, geometry)}, payload.data);
    }
}

// Each case gives a layout byte with the primitive and index width expected. The trailing 0xEE
// must be the next byte read, which proves the reader stops right after the stream.
TEST_F(ContainerLoaders, IndexLayoutByteChoosesPrimitiveAndWidth)
{
    struct Case
    {
        uint8_t layout;
        IIndexBufferDefinition::PrimType primitive;
        u32 width;
    } cases[] = {{0x21, IIndexBufferDefinition::PT_TriList, 2},   {0x32, IIndexBufferDefinition::PT_TriFan, 4},
                 {0x20, IIndexBufferDefinition::PT_TriList, 0},   {0x71, IIndexBufferDefinition::PT_TriStrip, 2},
                 {0x41, IIndexBufferDefinition::PT_LineStrip, 2}, {0x51, IIndexBufferDefinition::PT_LineList, 2},
                 {0x60, IIndexBufferDefinition::PT_PointList, 0}, {0x0F, IIndexBufferDefinition::PT_TriStrip, 0}};
    for (const Case& c : cases)
    {
        Bytes b;
        b.U8(c.layout);
        // A nonzero width writes a count of 2 and 2 * width index bytes, the first of which is 7.
        if (c.width)
        {
            b.U32(2);
            for (u32 i = 0; i < 2 * c.width; ++i)
                b.U8((uint8_t)(i == 0 ? 7 : 0));
        }
        b.U8(0xEE);
        ResourceLoader loader = Parse(Container({}, b.data));
        SmartPtr<IIndexStream> stream = LoadIndexStreamPSP(loader);
        ASSERT_TRUE(stream) << std::hex << (int)c.layout;
        EXPECT_EQ(stream->PrimitiveType(), c.primitive);
        EXPECT_EQ(stream->IndexSize(), c.width);
        EXPECT_EQ(stream->IndexCount(), c.width ? 2u : 0u);
        // Nothing after the layout byte is read without indices.
        EXPECT_EQ(loader.Read<u8>(), 0xEE);
    }
    // More indices than bytes.
    ResourceLoader truncated = Parse(Container({}, Bytes().U8(0x21).U32(100).U16(1).data));
    EXPECT_FALSE(LoadIndexStreamPSP(truncated));
}

TEST_F(ContainerLoaders, VertexRecordSkipsBoneWordsAndChecksItsSize)
{
    Bytes b;
    // The leading 2 is followed by two words that the reader skips. The format and a count of one
    // follow, then 36 bytes, which must all be consumed.
    b.U8(2).U32(0xAAAAAAAA).U32(0xBBBBBBBB).U32(0x1FF).U32(1);
    for (int i = 0; i < 36; ++i)
        b.U8((uint8_t)i);
    ResourceLoader loader = Parse(Container({}, b.data));
    SmartPtr<IVertexStream> stream = LoadVertexStreamPSP(loader);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->VertexCount(), 1u);
    EXPECT_EQ(stream->VertexStride(), 36u);
    EXPECT_EQ(loader.RemainingBytes(), 0u);

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {{"more vertices than bytes", Bytes().U8(0).U32(0x1FF).U32(1000).data},
                 {"undescribed weights", Bytes().U8(0).U32(0x1FF | (3u << 9)).U32(0).data},
                 {"bone words beyond the payload", Bytes().U8(200).data}};
    for (const Case& c : cases)
    {
        ResourceLoader bad = Parse(Container({}, c.bytes));
        EXPECT_FALSE(LoadVertexStreamPSP(bad)) << c.what;
    }
}

TEST_F(ContainerLoaders, MaterialRecordBecomesEffectProperties)
{
    Bytes diffuse;
    diffuse.Text16("map0").Text16("missing.tex");
    Bytes material;
    // The ambient bytes 0x99, 0x66, 0x33, 0x00 are read little-endian and given an alpha of 0xFF,
    // which gives 0xFF336699.
    material.Text16("paint").U32(1).U8(0x99).U8(0x66).U8(0x33).U8(0x00).U32(0x00FFFFFF).U32(0x11).U32(0).F32(3.0f);
    material.U32(0);
    ResourceLoader loader = Parse(Container({Container({}, diffuse.data)}, material.data));
    const Material_Old m = ReadMaterial(loader);
    EXPECT_EQ(m.m_name, AsciiString("paint"));
    EXPECT_EQ(m.m_diffuseMapName, AsciiString("map0"));
    // The diffuse map keeps its name from the sub-container, but no map is attached.
    EXPECT_FALSE(m.m_diffuseMap);
    EXPECT_EQ(m.m_ambient_color, 0xFF336699u);
    EXPECT_EQ(m.m_self_illumination_color, 0x11u);
    EXPECT_EQ(m.m_alpha, 255);
    EXPECT_EQ(m.m_keepface, 0x404u);
    EXPECT_EQ(m.m_specular_strength, 3.0f);
    EXPECT_EQ(m.extraData, nullptr);
    // Here 0x99 / 255 = 0.6, 0x66 / 255 = 0.4 and 0x33 / 255 = 0.2, with x taken from the lowest
    // byte.
    const Vector3 ambience = GetColourRGB(m.m_ambient_color);
    EXPECT_NEAR(ambience.x, 0.6f, 1e-6f);
    EXPECT_NEAR(ambience.y, 0.4f, 1e-6f);
    EXPECT_NEAR(ambience.z, 0.2f, 1e-6f);
}

TEST_F(ContainerLoaders, ModelWithSkeletonMeshMaterialAndGeometry)
{
    const std::vector<uint8_t> bytes = ModelFile({{"root", -1, {0, 0, 0}}, {"hull", 0, {2, 0, 0}}}, GeometryRecord(0));
    VectorDataReader reader(bytes);
    ModelPtr model = ResourceLoader::Load<Model>(reader, AsciiString("models"));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->Name(), AsciiString("m"));
    ASSERT_EQ(model->NodeCount(), 1u);
    ASSERT_EQ(model->GetSkeleton().Size(), 2u);
    // Bone 1 sits at x = 2 under a root at the origin, so its world translation is 2.
    EXPECT_EQ(model->GetSkeleton().GetWorld(1)._30, 2.0f);
    const MeshPtr mesh = model->GetNode(0);
    // The mesh is bound to bone 1, which is the position of "hull" in the bone list.
    EXPECT_EQ(mesh->GetBones()[0].boneIdx, 1);
    ASSERT_EQ(mesh->GetGeometryCount(), 1u);
    const Mesh::SharedPropsInfo* paint = mesh->GetPropertiesGroup(AsciiString("paint"));
    ASSERT_NE(paint, nullptr);
    EXPECT_NEAR(paint->Properties->GetValue<Vector3>("Ambience").x, 0.6f, 1e-6f);
    EXPECT_NEAR(paint->Properties->GetValue<Vector3>("Specular").x, 1.0f, 1e-6f);
    EXPECT_EQ(paint->Properties->GetValue<float>("SpecularStrength"), 4.0f);
    const GeometryPtr geometry = mesh->GetGeometry(0);
    EXPECT_EQ(geometry->Binding()->EffectGroupGet(), GetDefaultEffect());
    EXPECT_EQ(geometry->Binding()->DefaultIndices()->IndexCount(), 3u);
    // The bounds follow the bone: the box (-1..1) moved by 2 along x.
    EXPECT_NEAR(model->GetBounds().min.x, 1.0f, 1e-6f);

    VectorDataReader again(bytes);
    ModelPtr second = ResourceLoader::Load<Model>(again, AsciiString("models"));
    ASSERT_TRUE(second);
    // Loading the same bytes again builds a second, separate model.
    EXPECT_NE(second.GetPtr(), model.GetPtr());
}

TEST_F(ContainerLoaders, MaterialIndexOutOfRangeUsesTheRootGroup)
{
    // Material index 9 names no material, yet the model loads, and the geometry falls back to the
    // mesh's root property group.
    const std::vector<uint8_t> bytes = ModelFile({{"hull", -1, {0, 0, 0}}}, GeometryRecord(9));
    VectorDataReader reader(bytes);
    ModelPtr model = ResourceLoader::Load<Model>(reader, AsciiString());
    ASSERT_TRUE(model);
    EXPECT_EQ(model->GetNode(0)->GetGeometry(0)->Properties()->SharedProperties(),
              model->GetNode(0)->GetRootPropertyGroup());
}

// In the refused cases: bones a and hull name each other as parent; parent 5 exceeds the one bone;
// index 3 exceeds three vertices; and the huge counts have no data after them.
TEST_F(ContainerLoaders, DamagedModelsAreRefused)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"parent chain loops", ModelFile({{"a", 1, {0, 0, 0}}, {"hull", 0, {0, 0, 0}}}, GeometryRecord(0))},
        {"parent beyond the bones", ModelFile({{"hull", 5, {0, 0, 0}}}, GeometryRecord(0))},
        {"index beyond the vertices", ModelFile({{"hull", -1, {0, 0, 0}}}, GeometryRecord(0, 3, 3))},
        {"material lookup of 0", ModelFile({{"hull", -1, {0, 0, 0}}}, GeometryRecord(0), 0)},
        {"material lookup out of range", ModelFile({{"hull", -1, {0, 0, 0}}}, GeometryRecord(0), 7)},
        {"huge bone count", Container({}, Bytes().Text16("m").U32(0xFFFFFFFF).data)},
        {"huge mesh count", Container({}, Bytes().Text16("m").U32(0).U32(0x7FFFFFFF).data)},
    };
    for (const Case& c : cases)
    {
        VectorDataReader reader(c.bytes);
        EXPECT_FALSE(ResourceLoader::Load<Model>(reader, AsciiString())) << c.what;
    }
}
