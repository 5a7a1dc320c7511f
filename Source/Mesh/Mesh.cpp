/*
 * Implements Mesh, a named set of geometries drawn with a base group of shared effect properties
 * that holds four matrix slots, plus named material groups layered over that base. The constructor
 * finds or creates the matrix slots and caches pointers to them, and Draw fills those slots before
 * rendering each geometry. Bone bindings name their bones, and BindSkeleton resolves them to
 * indices in a skeleton whose address is kept, so that skeleton must outlive the binding. Until a
 * skeleton is bound, every bone transform is identity.
 */
#include "Source/Mesh/Mesh.h"

#include <string>

#include "Source/Display/MatrixManager.h"

namespace Ombrel
{

namespace
{
    const EffectPropertyDefinition* MatrixDefinitions()
    {
        // Built once; the constructor uses all four as one range.
        static const EffectPropertyDefinition defs[4] = {
            EffectPropertyDefinition(ImmutableString(std::string("World")), EffectDataTypes::Matrix4x4, 1),
            EffectPropertyDefinition(ImmutableString(std::string("SceneCamera.View")), EffectDataTypes::Matrix4x4, 1),
            EffectPropertyDefinition(ImmutableString(std::string("SceneCamera.Projection")), EffectDataTypes::Matrix4x4,
                                     1),
            EffectPropertyDefinition(ImmutableString(std::string("WorldViewProjection")), EffectDataTypes::Matrix4x4,
                                     1)};
        return defs;
    }
}

Mesh::Mesh(const SharedEffectPropertiesPtr& sharedProps, const AsciiString& name)
    : m_name(name), m_boundSkel(nullptr), m_worldMat(nullptr), m_viewMat(nullptr), m_projMat(nullptr),
      m_worldViewProjMat(nullptr)
{
    const EffectPropertyDefinition* defs = MatrixDefinitions();
    // The given properties are reused only if they already define all four matrices; otherwise a
    // new set defines them with the given set, possibly null, as parent.
    if (sharedProps && sharedProps->Contains(defs, defs + 4))
        m_baseSharedProps = sharedProps;
    else
        m_baseSharedProps = new SharedEffectProperties(defs, defs + 4, sharedProps);
    // Must follow the choice of m_baseSharedProps, whose properties it caches.
    RebuildEffectBindings();
}

Mesh::~Mesh()
{
}

void Mesh::RebuildEffectBindings()
{
    // Draw checks each of these pointers before writing, so any of them may be absent.
    m_worldMat = m_baseSharedProps->GetProperty("World");
    m_viewMat = m_baseSharedProps->GetProperty("SceneCamera.View");
    m_projMat = m_baseSharedProps->GetProperty("SceneCamera.Projection");
    m_worldViewProjMat = m_baseSharedProps->GetProperty("WorldViewProjection");
}

void Mesh::SetBones(const BoneBinding* bones, unsigned long count)
{
    // Replaces any earlier bindings with copies of the count given.
    m_bones.assign(bones, bones + count);
}

const Mesh::SharedPropsInfo* Mesh::GetPropertiesGroup(const AsciiString& name) const
{
    std::map<AsciiString, SharedPropsInfo>::const_iterator it = m_sharedProps.find(name);
    // Null when no group has this name.
    return it == m_sharedProps.end() ? nullptr : &it->second;
}

Mesh::SharedPropsInfo& Mesh::GetPropertiesGroup(const AsciiString& name, const EffectPropertyDefinition* first,
                                                const EffectPropertyDefinition* last)
{
    std::map<AsciiString, SharedPropsInfo>::iterator found = m_sharedProps.find(name);
    SharedPropsInfo* existing = found == m_sharedProps.end() ? nullptr : &found->second;
    SharedEffectPropertiesPtr parent = m_baseSharedProps;
    if (existing)
    {
        if (existing->Properties)
        {
            // Skips the leading definitions the group already has; if all of them are present, the
            // group is returned unchanged.
            while (first != last && existing->Properties->Contains(*first))
                ++first;
            if (first == last)
                return *existing;
        }
        // The new set defines the rest, from the first missing definition on, with the old set as
        // parent. For example, if B is the first of A, B, C that is missing, the new set defines B
        // and C over the old one, and the map entry is replaced.
        parent = existing->Properties ? existing->Properties : m_baseSharedProps;
    }
    SharedPropsInfo& entry = m_sharedProps[name];
    entry.Properties = new SharedEffectProperties(first, last, parent);
    return entry;
}

void Mesh::SharedPropsInfo::AddTextureMap(const AsciiString& textureMapName, const AsciiString& effectTextureName)
{
    TextureProps& map = TextureMaps[textureMapName];
    AsciiString propertyName;
    if (!effectTextureName.IsEmpty())
    {
        propertyName = effectTextureName;
        propertyName += '.';
    }
    // For example, "Diffuse" gives "Diffuse.UVWOffset", and an empty name gives "UVWOffset".
    propertyName += AsciiString("UVWOffset");
    map.UVWOffset = Properties ? Properties->GetProperty(propertyName.c_str()) : nullptr;
}

void Mesh::BindSkeleton(const Skeleton& skel)
{
    m_boundSkel = &skel;
    for (BoneBinding& binding : m_bones)
        binding.boneIdx = skel[binding.Name];
}

Matrix44f Mesh::GetBoneLocalTransform(unsigned long i) const
{
    // i must be below the binding count; it is not range-checked.
    if (m_boundSkel && m_bones[i].boneIdx >= 0)
        return m_boundSkel->GetLocal((u32)m_bones[i].boneIdx);
    return Matrix44f::Identity;
}

Matrix44f Mesh::GetBoneWorldTransform(unsigned long i) const
{
    if (m_boundSkel && m_bones[i].boneIdx >= 0)
        return m_boundSkel->GetWorld((u32)m_bones[i].boneIdx);
    return Matrix44f::Identity;
}

Matrix44f Mesh::GetBoneVertTransform(unsigned long i) const
{
    if (m_boundSkel && m_bones[i].boneIdx >= 0)
        return m_boundSkel->GetVertex((u32)m_bones[i].boneIdx);
    return Matrix44f::Identity;
}

void Mesh::Draw(const Matrix44f& WorldMatrix)
{
    const MatrixManager& matrices = MatrixManager::GetInstance();
    const Matrix44f& view = matrices.GetMatrix(MatrixManager::MATRIXSTACK_VIEW);
    const Matrix44f& projection = matrices.GetMatrix(MatrixManager::MATRIXSTACK_PROJECTION);
    // Only a single bone places the mesh; the product with the camera leaves it out.
    if (m_worldMat)
        m_worldMat->SetValue(m_bones.size() == 1 ? WorldMatrix * GetBoneVertTransform(0) : WorldMatrix, 0);
    if (m_viewMat)
        m_viewMat->SetValue(view, 0);
    if (m_projMat)
        m_projMat->SetValue(projection, 0);
    if (m_worldViewProjMat)
        m_worldViewProjMat->SetValue((WorldMatrix * view) * projection, 0);
    for (const GeometryPtr& geometry : m_geometry)
        geometry->Render();
}

Bounds3D Mesh::GetBounds() const
{
    // Starts inverted so the first bone sets both corners; with no bones the box comes back
    // inverted. Only each OBB's min and max corners are transformed.
    Bounds3D bounds(Vector3(1e38f, 1e38f, 1e38f), Vector3(-1e38f, -1e38f, -1e38f));
    for (unsigned long j = 0; j < m_bones.size(); ++j)
    {
        const Matrix44f m = GetBoneWorldTransform(j);
        Vector3 a, b;
        Matrix44f::MultVec44(m_bones[j].OBB.min, m, a);
        Matrix44f::MultVec44(m_bones[j].OBB.max, m, b);
        bounds.min = Vector3::Min(bounds.min, Vector3::Min(a, b));
        bounds.max = Vector3::Max(bounds.max, Vector3::Max(a, b));
    }
    return bounds;
}

void Mesh::GenerateBindings(const AsciiString& objName, const AsciiString& propertyName,
                            std::vector<AnimBindings::Vector::Binding>& bindings)
{
    // Only UVWOffset is bound.
    if (!propertyName.Equals("UVWOffset"))
        return;
    for (std::map<AsciiString, SharedPropsInfo>::iterator group = m_sharedProps.begin(); group != m_sharedProps.end();
         ++group)
    {
        // objName names a texture map, and each group holding that map adds one binding.
        std::map<AsciiString, TextureProps>::iterator map = group->second.TextureMaps.find(objName);
        if (map == group->second.TextureMaps.end() || !map->second.UVWOffset)
            continue;
        // The group is skipped unless the property holds a Vector3.
        Vector3* value = map->second.UVWOffset->TryGetValuePtr<Vector3>();
        if (!value)
            continue;
        AnimBindings::Vector::Binding binding;
        binding.Type = AnimBindings::WT_Dec32;
        binding.WritePos = value;
        binding.Dimensions = map->second.UVWOffset->Definition().ArraySize;
        bindings.push_back(binding);
    }
}

} // namespace Ombrel
