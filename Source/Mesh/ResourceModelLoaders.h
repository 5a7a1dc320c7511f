#pragma once
// Models, meshes and their streams from the resource container. Records are
// little-endian; "string" is u16 length and bytes; "lookup" is a u32 1-based
// sub-container index, 0 for none.
//   model:    string name, u32 bone count + bones, u32 mesh count, mesh records in line
//   bone:     string name, s32 parent, 16 f32 inverse world, 3 f32 position,
//             4 f32 orientation (x, y, z, w), 9 f32 scale/shear
//   mesh:     string name, u32 n + n x (string bone, 3 f32 box min, 3 f32 box max),
//             u32 materials + lookups, u32 geometries + lookups
//   geometry: u16 material index, index stream record, vertex stream record
//   index:    u8 layout (bits 4-7 primitive, bits 0-3: 1 = u16, 2 = u32 indices), then for
//             indexed layouts u32 N and the indices
//   vertex:   u8 B + B x u32 (dropped), u32 packed declaration, u32 V, V x stride bytes
//   material: string name, lookup (string map name, string texture file), u32 ambient,
//             u32 diffuse, u32 self-illumination, u32 specular, f32 strength, lookup extra

#include "Source/BasicGraphics/IIndexStream.h"
#include "Source/BasicGraphics/IVertexStream.h"
#include "Source/File/ResourceLoader.h"
#include "Source/Mesh/Material_Old.h"
#include "Source/Mesh/Model.h"
#include "Source/Mesh/Skeleton.h"

namespace Ombrel
{

namespace ResourceLoaderHelper
{
    template <>
    void ReadType<Skeleton::Bone>(Skeleton::Bone& value, ResourceLoader& loader);
    template <>
    void ReadType<Vector3>(Vector3& value, ResourceLoader& loader);
    // A vector of bones, swapped into the skeleton.
    template <>
    void ReadType<Skeleton>(Skeleton& value, ResourceLoader& loader);
}

SmartPtr<Model> LoadModel(ResourceLoader& loader);
SmartPtr<Mesh> LoadMesh(ResourceLoader& loader);
SmartPtr<IVertexStream> LoadVertexStreamPSP(ResourceLoader& loader);
SmartPtr<IIndexStream> LoadIndexStreamPSP(ResourceLoader& loader);
Material_Old ReadMaterial(ResourceLoader& loader);

// Installs the four loaders (each replacing the one before for its type).
void RegisterModelLoaders();

// Index layout byte to primitive and bytes per index (0: no indices follow).
IIndexBufferDefinition::PrimType IndexLayoutPrimitive(u8 layout);
u32 IndexLayoutWidth(u8 layout);

} // namespace Ombrel
