#pragma once
// A named group of mesh nodes sharing one skeleton, drawn back to front.

#include <vector>

#include "Source/BasicGraphics/EffectGroup.h"
#include "Source/Mesh/Mesh.h"
#include "Source/Mesh/Skeleton.h"

namespace Ombrel
{

struct AlphaSortNode
{
    // Not held: the node's model holds it for the length of the draw.
    Mesh* node;
    float screenDist;

    // Decreasing screenDist; a NaN compares equal to anything.
    static int compare(const void* lhs, const void* rhs);
};

class Model : public ReferenceCounter
{
public:
    explicit Model(const AsciiString& name);
    ~Model() override;

    const AsciiString& Name() const { return m_name; }

    // Binds the node to the model's skeleton.
    void AddNode(const MeshPtr& mesh);
    u32 NodeCount() const { return (u32)m_nodes.size(); }
    const MeshPtr& GetNode(u32 index) const { return m_nodes[index]; }
    // The first node of that name (case counts), else an empty handle.
    MeshPtr GetNode(const AsciiString& name) const;

    // Takes the caller's bones (the caller gets the old ones) and binds every node again.
    void SwapSkeleton(Skeleton& skeleton);
    void UpdateBoneLinks();
    const Skeleton& GetSkeleton() const { return m_skeleton; }

    // More than one node: sorted by the depth of their bounds' centres, farthest first.
    void Draw(const Matrix44f& WorldMatrix) const;
    // Empty box (all zero) without nodes.
    Bounds3D GetBounds() const;

    void SetEffectGroup(const EffectGroupPtr& group);
    void GenerateBindings(const AsciiString& objName, const AsciiString& propertyName,
                          std::vector<AnimBindings::Vector::Binding>& bindings);
    void GenerateBindings(const AsciiString& skeletonName, const AsciiString& boneName,
                          std::vector<AnimBindings::Bone::Binding>& bindings);

    // Sort entries shared by every model's draw, used as a stack by nested draws.
    static const u32 SortTableSize = 1024;
    static u32 SortNodesUsed();

private:
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    AsciiString m_name;
    std::vector<MeshPtr> m_nodes;
    Skeleton m_skeleton;
};

typedef SmartPtr<Model> ModelPtr;

} // namespace Ombrel
