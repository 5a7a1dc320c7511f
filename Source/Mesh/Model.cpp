/*
 * Models hold mesh nodes bound to one skeleton and draw them back to front through a sort table
 * shared by every model in this file. Each draw claims the next free run of entries, fills it with
 * each node's projected depth, sorts it, draws and then hands the run back. A draw started from
 * inside a node's draw therefore takes the run above, so the table works as a stack.
 */
#include "Source/Mesh/Model.h"

#include <cstdlib>

#include "Source/Display/MatrixManager.h"

namespace Ombrel
{

namespace
{
    AlphaSortNode sortNodes[Model::SortTableSize];
    u32 sortNodesUsed = 0;
}

int AlphaSortNode::compare(const void* lhs, const void* rhs)
{
    // The result is rhs minus lhs, so a positive value puts lhs after rhs and larger distances
    // sort first; e.g. lhs 0.2 and rhs 0.7 give 0.5, which returns 1.
    const float d = static_cast<const AlphaSortNode*>(rhs)->screenDist -
                    static_cast<const AlphaSortNode*>(lhs)->screenDist;
    if (d > 0.0f)
        return 1;
    if (d < 0.0f)
        return -1;
    return 0;
}

Model::Model(const AsciiString& name) : m_name(name)
{
}

Model::~Model()
{
}

u32 Model::SortNodesUsed()
{
    return sortNodesUsed;
}

void Model::AddNode(const MeshPtr& mesh)
{
    m_nodes.push_back(mesh);
    mesh->BindSkeleton(m_skeleton);
}

MeshPtr Model::GetNode(const AsciiString& name) const
{
    for (const MeshPtr& node : m_nodes)
        if (node->GetName() == name)
            return node;
    return MeshPtr();
}

void Model::SwapSkeleton(Skeleton& skeleton)
{
    m_skeleton.Swap(skeleton);
    UpdateBoneLinks();
}

void Model::UpdateBoneLinks()
{
    for (const MeshPtr& node : m_nodes)
        node->BindSkeleton(m_skeleton);
}

void Model::Draw(const Matrix44f& WorldMatrix) const
{
    const u32 n = NodeCount();
    if (n == 0)
        return;
    // A single node needs no ordering and takes no table entries.
    if (n == 1)
    {
        m_nodes[0]->Draw(WorldMatrix);
        return;
    }
    // Nodes beyond the table's room (nested draws using it up) are drawn unsorted.
    if (n > SortTableSize - sortNodesUsed)
    {
        for (const MeshPtr& node : m_nodes)
            node->Draw(WorldMatrix);
        return;
    }
    // oldUsed marks where this draw's run starts; restoring it after the loop frees exactly the
    // entries claimed here, even when nested draws used entries above them.
    const u32 oldUsed = sortNodesUsed;
    AlphaSortNode* entries = sortNodes + oldUsed;
    sortNodesUsed += n;

    const MatrixManager& matrices = MatrixManager::GetInstance();
    const Matrix44f m = WorldMatrix * matrices.GetMatrix(MatrixManager::MATRIXSTACK_VIEW) *
                        matrices.GetMatrix(MatrixManager::MATRIXSTACK_PROJECTION);
    for (u32 k = 0; k < n; ++k)
    {
        const Vector3 c = m_nodes[k]->GetBounds().Center();
        // These are z and w of the centre as a row vector times m, using m's third and fourth
        // columns; z / w is the projected depth that the sort orders by.
        const float z = c.x * m._02 + c.y * m._12 + c.z * m._22 + m._32;
        const float w = c.x * m._03 + c.y * m._13 + c.z * m._23 + m._33;
        entries[k].node = m_nodes[k].GetPtr();
        entries[k].screenDist = z / w;
    }
    std::qsort(entries, n, sizeof(AlphaSortNode), &AlphaSortNode::compare);
    for (u32 k = 0; k < n; ++k)
        entries[k].node->Draw(WorldMatrix);
    sortNodesUsed = oldUsed;
}

Bounds3D Model::GetBounds() const
{
    if (m_nodes.empty())
        return Bounds3D(Vector3::Zero, Vector3::Zero);
    // The box starts from the first node's bounds rather than an empty box, so it covers only real
    // nodes.
    Bounds3D bounds = m_nodes[0]->GetBounds();
    for (size_t i = 1; i < m_nodes.size(); ++i)
        bounds.Concatenate(m_nodes[i]->GetBounds());
    return bounds;
}

void Model::SetEffectGroup(const EffectGroupPtr& group)
{
    for (const MeshPtr& node : m_nodes)
    {
        for (unsigned long g = 0; g < node->GetGeometryCount(); ++g)
        {
            GeometryPtr geometry = node->GetGeometry(g);
            geometry->EffectGroupSet(group);
            // The geometry takes its group from its binding here; without this the model
            // would keep drawing with the old group.
            if (geometry->Binding())
                geometry->Binding()->EffectGroupSet(group);
            // Effect 0 of the new group becomes active on every geometry; the node's effect
            // bindings are rebuilt once, after all of its geometries are updated.
            geometry->SetActiveEffect(0);
        }
        node->RebuildEffectBindings();
    }
}

void Model::GenerateBindings(const AsciiString& objName, const AsciiString& propertyName,
                             std::vector<AnimBindings::Vector::Binding>& bindings)
{
    for (const MeshPtr& node : m_nodes)
        node->GenerateBindings(objName, propertyName, bindings);
}

void Model::GenerateBindings(const AsciiString& skeletonName, const AsciiString& boneName,
                             std::vector<AnimBindings::Bone::Binding>& bindings)
{
    for (const MeshPtr& node : m_nodes)
        node->GenerateBindings(skeletonName, boneName, bindings);
}

} // namespace Ombrel
