/*
 * A skeleton keeps its bones and three matrix arrays of the same size, carved from one allocation:
 * local, world and vertex transforms. Swapping in a new bone list resizes the arrays when needed
 * and rebuilds all matrices. Swapping with another skeleton exchanges the bones and arrays
 * together, so each set of matrices stays with its bones.
 */
#include "Source/Mesh/Skeleton.h"

#include <algorithm>

namespace Ombrel
{

Skeleton::Bone::Bone() : ParentIdx(-1), InverseWorld(Matrix44f::Identity), Position(Vector3::Zero)
{
    _Matrix33<float>::Identity33(ScaleShear);
}

Skeleton::Skeleton()
    : m_localTransforms(nullptr), m_worldTransforms(nullptr), m_vertTransforms(nullptr), m_arraySize(0)
{
}

Skeleton::~Skeleton()
{
    // The world and vertex arrays live in the same block, so freeing the local array frees all
    // three.
    delete[] m_localTransforms;
}

s32 Skeleton::FindIndex(const AsciiString& name) const
{
    for (size_t i = 0; i < m_bones.size(); ++i)
        if (m_bones[i].Name == name)
            return (s32)i;
    return -1;
}

void Skeleton::BuildArrays(u32 n)
{
    // The arrays are kept when the size already matches; Swap calls this before it exchanges the
    // bones, so m_bones here is still the old list.
    if (n == m_bones.size() && m_localTransforms && n == m_arraySize)
        return;
    delete[] m_localTransforms;
    m_localTransforms = m_worldTransforms = m_vertTransforms = nullptr;
    m_arraySize = 0;
    if (n == 0)
        return;
    // This is one block of 3n matrices, with locals at 0, world at n and vertex at 2n; e.g. 4
    // bones give 12 matrices.
    m_localTransforms = new Matrix44f[3 * (size_t)n];
    m_worldTransforms = m_localTransforms + n;
    m_vertTransforms = m_worldTransforms + n;
    m_arraySize = n;
}

void Skeleton::Swap(std::vector<Bone>& bones)
{
    BuildArrays((u32)bones.size());
    m_bones.swap(bones);
    BuildAllMatrices();
}

void Skeleton::Swap(Skeleton& other)
{
    m_bones.swap(other.m_bones);
    std::swap(m_localTransforms, other.m_localTransforms);
    std::swap(m_worldTransforms, other.m_worldTransforms);
    std::swap(m_vertTransforms, other.m_vertTransforms);
    std::swap(m_arraySize, other.m_arraySize);
}

void Skeleton::BuildLocalMatrices()
{
    const u32 n = std::min<u32>((u32)m_bones.size(), m_arraySize);
    for (u32 i = 0; i < n; ++i)
    {
        const Bone& bone = m_bones[i];
        Matrix44f rotation;
        bone.Orientation.Matrix44(rotation);
        Matrix44f rotationT;
        Matrix44f::Transpose44(rotation, rotationT);
        Matrix44f scale;
        bone.ScaleShear.Copy33To44(scale);
        Matrix44f translation;
        Matrix44f::Translate44(bone.Position, translation);
        // The bone's scale/shear is applied first, then the transposed rotation, then the
        // translation, in row-vector order.
        m_localTransforms[i] = scale * rotationT * translation;
    }
}

void Skeleton::BuildFinalMatrices()
{
    const u32 n = std::min<u32>((u32)m_bones.size(), m_arraySize);
    for (u32 i = 0; i < n; ++i)
    {
        Matrix44f m = m_localTransforms[i];
        u32 b = i;
        // A chain longer than the bone count has looped; a parent beyond the bones ends it.
        for (u32 steps = 0; steps < n; ++steps)
        {
            const s32 parent = m_bones[b].ParentIdx;
            if (parent < 0 || (u32)parent >= n)
                break;
            m = m * m_localTransforms[parent];
            b = (u32)parent;
        }
        m_worldTransforms[i] = m;
        // Each vertex transform is the bone's inverse world matrix followed by its world matrix.
        m_vertTransforms[i] = m_bones[i].InverseWorld * m;
    }
}

bool Skeleton::ParentChainsValid(const std::vector<Bone>& bones)
{
    const size_t n = bones.size();
    for (size_t i = 0; i < n; ++i)
    {
        size_t b = i;
        size_t steps = 0;
        // E.g. with parents {1, 0}, bone 0 reaches bone 1 and then bone 0 again, the step count
        // passes 2, and the list is refused.
        while (bones[b].ParentIdx >= 0)
        {
            if ((size_t)bones[b].ParentIdx >= n || ++steps > n)
                return false;
            b = (size_t)bones[b].ParentIdx;
        }
    }
    return true;
}

} // namespace Ombrel
