/*
 * Reads models, meshes, materials and their index and vertex streams from resource container
 * records, checking each count against the bytes left before allocating. LoadModel reads the bones
 * into a skeleton and then calls the registered Mesh loader for each in-line mesh record. LoadMesh
 * reads the bone bindings, turns materials into property groups keyed by name, and builds one
 * geometry per record from the registered stream loaders. Any read error or failed check returns
 * an empty handle for the whole mesh or model. LoadMeshInternal registers the loaders on every
 * call before it loads.
 */
#include "Source/Mesh/ResourceModelLoaders.h"

#include <vector>

#include "Source/BasicGraphics/GeometryBinding.h"
#include "Source/BasicGraphics/IndexSourcePSP.h"
#include "Source/BasicGraphics/IndexStreamBasic.h"
#include "Source/BasicGraphics/IndexStreamEmpty.h"
#include "Source/BasicGraphics/LegacyPSPVertexDecl.h"
#include "Source/BasicGraphics/PSPVertexDataSource.h"
#include "Source/BasicGraphics/VertexStreamBasic.h"
#include "Source/File/PathFunctions.h"
#include "Source/Mesh/BinModel.h"
#include "Source/Mesh/MeshManager.h"
#include "Source/Texture/TextureManager.h"

namespace Ombrel
{

namespace ResourceLoaderHelper
{
    template <>
    void ReadType<Vector3>(Vector3& value, ResourceLoader& loader)
    {
        value.x = loader.Read<f32>();
        value.y = loader.Read<f32>();
        value.z = loader.Read<f32>();
    }

    template <>
    void ReadType<Skeleton::Bone>(Skeleton::Bone& value, ResourceLoader& loader)
    {
        // Fields are read in record order; the 16 and 9 floats fill the matrices' element arrays
        // in storage order.
        value.Name = loader.ReadString();
        value.ParentIdx = loader.Read<s32>();
        float inverseWorld[16];
        loader.Read(inverseWorld);
        for (int i = 0; i < 16; ++i)
            value.InverseWorld.a[i] = inverseWorld[i];
        float position[3];
        loader.Read(position);
        value.Position = Vector3(position[0], position[1], position[2]);
        float orientation[4];
        loader.Read(orientation);
        // The quaternion receives the stored x, y, z and w in that order.
        value.Orientation = _Quaternion<float>(orientation[0], orientation[1], orientation[2], orientation[3]);
        float scaleShear[9];
        loader.Read(scaleShear);
        for (int i = 0; i < 9; ++i)
            value.ScaleShear.a[i] = scaleShear[i];
    }

    template <>
    void ReadType<Skeleton>(Skeleton& value, ResourceLoader& loader)
    {
        std::vector<Skeleton::Bone> bones;
        loader.Read(bones);
        // Swap also sizes the transform arrays and builds every matrix from the new bones.
        value.Swap(bones);
    }
}

IIndexBufferDefinition::PrimType IndexLayoutPrimitive(u8 layout)
{
    // The high nibble picks the primitive, and the values 0, 1 and 7 to 15 all fall back to a
    // triangle strip; e.g. layout 0x21 is a triangle list.
    switch (layout >> 4)
    {
    case 0x2:
        return IIndexBufferDefinition::PT_TriList;
    case 0x3:
        return IIndexBufferDefinition::PT_TriFan;
    case 0x4:
        return IIndexBufferDefinition::PT_LineStrip;
    case 0x5:
        return IIndexBufferDefinition::PT_LineList;
    case 0x6:
        return IIndexBufferDefinition::PT_PointList;
    default:
        return IIndexBufferDefinition::PT_TriStrip;
    }
}

u32 IndexLayoutWidth(u8 layout)
{
    // The low nibble picks the index size: 0x21 gives 2-byte indices, while 0 and 3 to 15 give 0,
    // which means the layout carries no index data.
    switch (layout & 0xF)
    {
    case 1:
        return 2;
    case 2:
        return 4;
    default:
        return 0;
    }
}

namespace
{
    // One past the largest index of an index stream this file built; 0 without indices.
    bool IndexLimit(const IIndexStreamPtr& stream, u64& limit)
    {
        limit = 0;
        if (stream->IndexCount() == 0)
            return true;
        // Only a basic stream over a source can be scanned; any other stream returns false, so the
        // caller rejects the geometry.
        IndexStreamBasic* basic = dynamic_cast<IndexStreamBasic*>(stream.GetPtr());
        if (!basic || !basic->GetSource())
            return false;
        const u8* data = static_cast<const u8*>(basic->GetSource()->LockDataStream());
        const u32 width = stream->IndexSize();
        for (u32 i = 0; data && i < stream->IndexCount(); ++i)
        {
            u32 index = 0;
            // Indices are assembled little-endian; e.g. the 2-byte index bytes 0x05 0x01 give
            // 0x0105 = 261, which makes the limit at least 262.
            for (u32 b = 0; b < width && b < 4; ++b)
                index |= (u32)data[i * width + b] << (8 * b);
            if ((u64)index + 1 > limit)
                limit = (u64)index + 1;
        }
        basic->GetSource()->UnlockDataStream();
        return true;
    }
}

SmartPtr<IIndexStream> LoadIndexStreamPSP(ResourceLoader& loader)
{
    const u8 layout = loader.Read<u8>();
    const IIndexBufferDefinition::PrimType primitive = IndexLayoutPrimitive(layout);
    const u32 width = IndexLayoutWidth(layout);
    // A truncated layout byte returns empty here, before any count is read.
    if (loader.ReadError())
        return SmartPtr<IIndexStream>();
    // A non-indexed layout keeps only its primitive, and no count or index bytes follow.
    if (width == 0)
        return SmartPtr<IIndexStream>(new IndexStreamEmpty(primitive));
    const u32 count = loader.Read<u32>();
    // Comparing count with the bytes left divided by width bounds it without a multiplication, so
    // count * width can never exceed the bytes left.
    if (loader.ReadError() || count > loader.RemainingBytes() / width)
        return SmartPtr<IIndexStream>();
    u8* data = new u8[(size_t)count * width + 1];
    loader.ReadBytes(data, count * width);
    SmartPtr<IIndexSource> source(new IndexSourcePSP(data, count, width, primitive));
    return SmartPtr<IIndexStream>(new IndexStreamBasic(source));
}

SmartPtr<IVertexStream> LoadVertexStreamPSP(ResourceLoader& loader)
{
    // The bone word count is a single byte, so at most 255 words (1020 bytes) are read and
    // discarded.
    const u32 boneWords = loader.Read<u8>();
    if (boneWords * 4 > loader.RemainingBytes())
        return SmartPtr<IVertexStream>();
    for (u32 i = 0; i < boneWords; ++i)
        loader.Read<u32>();
    LegacyPSPVertexDecl decl;
    decl.SetRaw(loader.Read<u32>());
    const u32 count = loader.Read<u32>();
    // The size is computed in 64 bits so that a large stride times count cannot wrap before it is
    // compared with the bytes left.
    const u64 bytes = (u64)decl.Stride() * count;
    // Parts the listing does not describe would put the listed offsets off the true ones.
    if (loader.ReadError() || bytes > loader.RemainingBytes() || !decl.IsFullyDescribed())
        return SmartPtr<IVertexStream>();
    u8* data = new u8[(size_t)bytes + 1];
    // The narrowing cast keeps the value, because bytes has just been shown to fit within the
    // remaining byte count.
    loader.ReadBytes(data, (u32)bytes);
    SmartPtr<IVertexSource> source(new PSPVertexDataSource(data, true, count, decl));
    return SmartPtr<IVertexStream>(new VertexStreamBasic(source));
}

Material_Old ReadMaterial(ResourceLoader& loader)
{
    Material_Old material;
    material.m_name = loader.ReadString();
    // The lookup holds the map name and the texture file; without it the material has no map name
    // or texture, and its UV offset is not set here.
    ResourceLoader* diffuse = loader.ReadSubResourceLookup();
    AsciiString textureFile;
    if (diffuse)
    {
        material.m_diffuseMapName = diffuse->ReadString();
        textureFile = diffuse->ReadString();
    }
    // The colours follow the lookup's 4-byte index in this loader, not in the sub-loader.
    material.m_ambient_color = loader.Read<u32>();
    material.m_diffuse_color = loader.Read<u32>();
    material.m_self_illumination_color = loader.Read<u32>();
    material.m_specular_color = loader.Read<u32>();
    material.m_specular_strength = loader.Read<f32>();
    material.extraData = loader.ReadSubResourceLookup();
    // Alpha and the ambient colour's top byte are forced to fully opaque, whatever the record
    // holds.
    material.m_alpha = 255;
    material.m_ambient_color |= 0xFF000000u;
    material.m_keepface = 0x404;
    if (diffuse)
    {
        // The texture file is resolved relative to the loader's base path.
        material.m_diffuseMap =
            TextureManager::GetInstance().Load(PathConcatenate(loader.BasePathGet(), textureFile).c_str());
        material.m_uvOffset[0] = material.m_uvOffset[1] = 0.0f;
    }
    return material;
}

SmartPtr<Mesh> LoadMesh(ResourceLoader& loader)
{
    const AsciiString name = loader.ReadString();
    // An empty shared group is passed, so the mesh builds its base group new.
    MeshPtr mesh(new Mesh(SharedEffectPropertiesPtr(), name));

    // A binding takes at least 26 bytes: a string length and six floats.
    const u32 bindingCount = loader.Read<u32>();
    if (loader.ReadError() || bindingCount > loader.RemainingBytes() / 26)
        return MeshPtr();
    std::vector<Mesh::BoneBinding> bindings(bindingCount);
    for (Mesh::BoneBinding& binding : bindings)
    {
        binding.Name = loader.ReadString();
        loader.Read(binding.OBB.min);
        loader.Read(binding.OBB.max);
    }
    if (loader.ReadError())
        return MeshPtr();
    mesh->SetBones(bindings.data(), bindingCount);

    const u32 materialCount = loader.Read<u32>();
    // Each material entry holds at least its 4-byte lookup index, which bounds the count.
    if (loader.ReadError() || materialCount > loader.RemainingBytes() / 4)
        return MeshPtr();
    std::vector<SharedEffectPropertiesPtr> groups(materialCount);
    for (u32 m = 0; m < materialCount; ++m)
    {
        ResourceLoader* sub = loader.ReadSubResourceLookup();
        if (!sub)
            return MeshPtr();
        const Material_Old material = ReadMaterial(*sub);
        if (sub->ReadError())
            return MeshPtr();
        // Groups are keyed by material name, so two materials with the same name share one group,
        // and the later one's values overwrite the earlier one's.
        Mesh::SharedPropsInfo& propInfo = mesh->GetPropertiesGroup(material.m_name, MaterialPropertyTable());
        groups[m] = propInfo.Properties;
        SharedEffectProperties& props = *propInfo.Properties;
        props.SetValue("IsLit", false, 0);
        props.SetValue("Ambience", GetColourRGB(material.m_ambient_color), 0);
        props.SetValue("Diffuse", GetColourRGB(material.m_diffuse_color), 0);
        props.SetValue("Specular", GetColourRGB(material.m_specular_color), 0);
        props.SetValue("SpecularStrength", material.m_specular_strength, 0);
        props.SetValue("DiffuseMap", material.m_diffuseMap.Cast<Texture2D>(), 0);
        // With an empty effect texture name, the map is tied to the group's unprefixed UVWOffset
        // property.
        if (!material.m_diffuseMapName.IsEmpty())
            propInfo.AddTextureMap(material.m_diffuseMapName, AsciiString());
    }

    const u32 geometryCount = loader.Read<u32>();
    if (loader.ReadError() || geometryCount > loader.RemainingBytes() / 4)
        return MeshPtr();
    for (u32 g = 0; g < geometryCount; ++g)
    {
        ResourceLoader* sub = loader.ReadSubResourceLookup();
        if (!sub)
            return MeshPtr();
        const u16 materialIndex = sub->Read<u16>();
        // An index past the material list falls back to the mesh's root group instead of failing;
        // e.g. index 3 with 3 materials uses the root group.
        const SharedEffectPropertiesPtr& group =
            materialIndex < materialCount ? groups[materialIndex] : mesh->GetRootPropertyGroup();
        const EffectGroupPtr& effects = GetDefaultEffect();
        SmartPtr<IIndexStream> indices = sub->Load<IIndexStream>();
        SmartPtr<IVertexStream> vertices = sub->Load<IVertexStream>();
        // The streams come from the loaders registered for their types and are read in line from
        // the geometry's sub-container.
        if (sub->ReadError() || !indices || !vertices)
            return MeshPtr();
        // Indices naming vertices beyond the stream would send GL past its buffer.
        u64 limit = 0;
        // An empty index stream gives limit 0 and passes; otherwise a largest index of 99, for
        // example, needs at least 100 vertices.
        if (!IndexLimit(indices, limit) || limit > vertices->VertexCount())
            return MeshPtr();
        GeometryBindingPtr binding(new GeometryBinding());
        binding->VertexStreamAdd(vertices);
        binding->IndexStreamSet(indices, "");
        binding->EffectGroupSet(effects);
        GeometryPtr geometry(new Geometry(binding, group));
        // The binding carries the default effect group, while the geometry draws with the
        // material's property group; effect 0 is made active.
        geometry->SetActiveEffect(0);
        mesh->AddGeometry(geometry);
    }
    if (loader.ReadError())
        return MeshPtr();
    return mesh;
}

SmartPtr<Model> LoadModel(ResourceLoader& loader)
{
    const AsciiString name = loader.ReadString();
    ModelPtr model(new Model(name));
    std::vector<Skeleton::Bone> bones;
    loader.Read(bones);
    // A parent chain that loops or leaves the bone list is refused.
    if (loader.ReadError() || !Skeleton::ParentChainsValid(bones))
        return ModelPtr();
    Skeleton skeleton;
    skeleton.Swap(bones);
    // The skeleton is set before any node is added, so AddNode binds each mesh to the final bones.
    model->SwapSkeleton(skeleton);

    const u32 meshCount = loader.Read<u32>();
    // Each mesh record takes at least one byte, so a count larger than the bytes left is refused
    // early.
    if (loader.ReadError() || meshCount > loader.RemainingBytes())
        return ModelPtr();
    for (u32 m = 0; m < meshCount; ++m)
    {
        // Mesh records follow in line, and the registered LoadMesh reads them through this same
        // loader.
        MeshPtr mesh = loader.Load<Mesh>();
        if (!mesh || loader.ReadError())
            return ModelPtr();
        model->AddNode(mesh);
    }
    return model;
}

void RegisterModelLoaders()
{
    ResourceLoader::RegisterLoader<IVertexStream>(Delegate1<SmartPtr<IVertexStream>, ResourceLoader&>(&LoadVertexStreamPSP));
    ResourceLoader::RegisterLoader<IIndexStream>(Delegate1<SmartPtr<IIndexStream>, ResourceLoader&>(&LoadIndexStreamPSP));
    ResourceLoader::RegisterLoader<Model>(Delegate1<SmartPtr<Model>, ResourceLoader&>(&LoadModel));
    ResourceLoader::RegisterLoader<Mesh>(Delegate1<SmartPtr<Mesh>, ResourceLoader&>(&LoadMesh));
}

ModelPtr MeshManager::LoadMeshInternal(const AsciiString& filename)
{
    // Registering on every call puts these loaders in place, whatever was registered for these
    // types before.
    RegisterModelLoaders();
    return ResourceLoader::Load<Model>(filename);
}

} // namespace Ombrel
