#pragma once
// A model node: named geometries, the bones that place them and their material property
// groups; and the immediate drawing of simple shapes (quads, lines, triangle lists).

#include <map>
#include <vector>

#include "Source/BasicGraphics/EffectPropertyList.h"
#include "Source/BasicGraphics/Geometry.h"
#include "Source/BasicGraphics/IIndexBufferDefinition.h"
#include "Source/Mesh/IModelNode.h"
#include "Source/Mesh/Skeleton.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"

namespace Ombrel
{

class DrawEffectContainer;
class TextureAtlasPage;
struct QUADCUSTOMVERTEX;

class Mesh : public IModelNode
{
public:
    struct BoneBinding
    {
        BoneBinding() : OBB(Vector3::Zero, Vector3::Zero), boneIdx(-1) {}

        AsciiString Name;
        // In the bone's space.
        Bounds3D OBB;
        // In the bound skeleton; -1 when it has no bone of that name.
        s32 boneIdx;
    };

    struct TextureProps
    {
        TextureProps() : UVWOffset(nullptr) {}
        EffectProperty* UVWOffset;
    };

    struct SharedPropsInfo
    {
        // Ties the map to its offset property: "<effectTextureName>.UVWOffset", or
        // "UVWOffset" for an empty effect texture name.
        void AddTextureMap(const AsciiString& textureMapName, const AsciiString& effectTextureName);

        SharedEffectPropertiesPtr Properties;
        std::map<AsciiString, TextureProps> TextureMaps;
    };

    // The base group holds "World", "SceneCamera.View", "SceneCamera.Projection" and
    // "WorldViewProjection": sharedProps when it has all four, else a new group over it.
    Mesh(const SharedEffectPropertiesPtr& sharedProps, const AsciiString& name);
    ~Mesh() override;

    const AsciiString& GetName() const override { return m_name; }

    void SetBones(const BoneBinding* bones, unsigned long count);
    const std::vector<BoneBinding>& GetBones() const { return m_bones; }

    void AddGeometry(const GeometryPtr& geom) { m_geometry.push_back(geom); }
    unsigned long GetGeometryCount() const override { return (unsigned long)m_geometry.size(); }
    GeometryPtr GetGeometry(unsigned long idx) const override { return m_geometry[idx]; }

    const SharedEffectPropertiesPtr& GetRootPropertyGroup() const { return m_baseSharedProps; }
    const SharedPropsInfo* GetPropertiesGroup(const AsciiString& name) const;
    // The group of that name, extended (or created over the base group) to hold
    // [first, last); definitions it already has are not made again.
    SharedPropsInfo& GetPropertiesGroup(const AsciiString& name, const EffectPropertyDefinition* first,
                                        const EffectPropertyDefinition* last);
    template <size_t N>
    SharedPropsInfo& GetPropertiesGroup(const AsciiString& name, const EffectPropertyDefinition (&defs)[N])
    {
        return GetPropertiesGroup(name, defs, defs + N);
    }

    // The skeleton must outlive the binding or be bound again.
    void BindSkeleton(const Skeleton& skel) override;
    Matrix44f GetBoneLocalTransform(unsigned long i) const;
    Matrix44f GetBoneWorldTransform(unsigned long i) const;
    Matrix44f GetBoneVertTransform(unsigned long i) const;

    void Draw(const Matrix44f& WorldMatrix) override;
    // The two corners of each binding's box through its bone's world matrix; an inverted
    // box (min 1e38, max -1e38) without bindings.
    Bounds3D GetBounds() const override;

    void GenerateBindings(const AsciiString& objName, const AsciiString& propertyName,
                          std::vector<AnimBindings::Vector::Binding>& bindings) override;
    // A mesh offers no bone bindings.
    void GenerateBindings(const AsciiString& skeletonName, const AsciiString& boneName,
                          std::vector<AnimBindings::Bone::Binding>& bindings) override
    {
    }

    void RebuildEffectBindings();

    // Immediate drawing with the fixed-function pipeline; the effect is never used.
    static void DrawQuad(Colour col, DrawEffectContainer* effect);
    static void DrawQuad(Colour col, float u0, float u1, float v0, float v1, DrawEffectContainer* effect);
    static void DrawQuad(Colour col, TexturePtr texture, const Vector3& translation, const Vector3& scale,
                         float rotation, float u0, float u1, float v0, float v1, DrawEffectContainer* effect);
    static void DrawQuadUnCached(Colour col, DrawEffectContainer* effect);
    // The unit square centred on the origin with the current matrices and texture; v0 is
    // the +y edge.
    static void DrawQuadUnCached(Colour col, float u0, float u1, float v0, float v1, DrawEffectContainer* effect);
    // One pixel wide, whatever the thickness.
    static void DrawLine(const Vector3& pos1, const Vector3& pos2, const float& thickness, const Colour& col,
                         DrawEffectContainer* effect);
    static void DrawLine(const Vector3& pos1, const Vector3& pos2, const float& thickness, const Colour& col,
                         const Vector3& lookFrom, DrawEffectContainer* effect);
    // Inside a 2D frame these record rather than draw: data must stay valid until EndFrame.
    static void DrawTriList(const QUADCUSTOMVERTEX* data, long numPoints, bool hasAlpha, DrawEffectContainer* effect,
                            TextureAtlasPage* page);
    static void DrawTriStrip(const QUADCUSTOMVERTEX* data, long numPoints, bool hasAlpha,
                             DrawEffectContainer* effect, TextureAtlasPage* page);
    static void DrawTris(const QUADCUSTOMVERTEX* data, long numPoints, IIndexBufferDefinition::PrimType primType,
                         bool hasAlpha, DrawEffectContainer* effect, TextureAtlasPage* page);
    // Empty on this platform: draws nothing.
    static void DrawCube(float width, float height, float depth, Colour col, DrawEffectContainer* effect);
    // Empty on this platform: draws nothing.
    static void DrawSphere(float radius, Colour col, DrawEffectContainer* effect);

private:
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    AsciiString m_name;
    std::vector<BoneBinding> m_bones;
    std::vector<GeometryPtr> m_geometry;
    SharedEffectPropertiesPtr m_baseSharedProps;
    std::map<AsciiString, SharedPropsInfo> m_sharedProps;
    const Skeleton* m_boundSkel;
    EffectProperty* m_worldMat;
    EffectProperty* m_viewMat;
    EffectProperty* m_projMat;
    EffectProperty* m_worldViewProjMat;
};

typedef SmartPtr<Mesh> MeshPtr;

} // namespace Ombrel
