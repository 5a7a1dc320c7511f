#pragma once
// A model's bones and their local, world and vertex matrices.

#include <vector>

#include "Source/Containers/Matrix.h"
#include "Source/Containers/Quaternion.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Vector3.h"

namespace Ombrel
{

class Skeleton
{
public:
    struct Bone
    {
        // A root at the origin with no rotation, scale or shear.
        Bone();

        AsciiString Name;
        // Negative for a root.
        s32 ParentIdx;
        Matrix44f InverseWorld;
        Vector3 Position;
        _Quaternion<float> Orientation;
        _Matrix33<float> ScaleShear;
    };

    Skeleton();
    ~Skeleton();

    // The first bone of that name, else -1.
    s32 FindIndex(const AsciiString& name) const;
    s32 operator[](const AsciiString& name) const { return FindIndex(name); }

    u32 Size() const { return (u32)m_bones.size(); }
    const Bone& GetBone(u32 i) const { return m_bones[i]; }
    Bone& GetBone(u32 i) { return m_bones[i]; }
    const Bone& operator[](u32 i) const { return m_bones[i]; }
    Bone& operator[](u32 i) { return m_bones[i]; }

    const Matrix44f& GetLocal(u32 i) const { return m_localTransforms[i]; }
    const Matrix44f& GetWorld(u32 i) const { return m_worldTransforms[i]; }
    const Matrix44f& GetVertex(u32 i) const { return m_vertTransforms[i]; }

    // Keeps the block when n is the current bone count; contents undefined until built.
    void BuildArrays(u32 n);
    // Takes the bones (the caller gets the old ones) and builds every matrix.
    void Swap(std::vector<Bone>& bones);
    void Swap(Skeleton& other);

    // local = ScaleShear x transpose(rotation) x translation.
    void BuildLocalMatrices();
    // world = local x the parents' locals, nearest first; vertex = InverseWorld x world.
    void BuildFinalMatrices();
    void BuildAllMatrices()
    {
        BuildLocalMatrices();
        BuildFinalMatrices();
    }

    // True when every parent index is negative or names a bone, and every chain reaches a
    // root. Loaders refuse skeletons that fail this; the matrices of such a skeleton stop
    // at the first bad link rather than looping.
    static bool ParentChainsValid(const std::vector<Bone>& bones);

private:
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    std::vector<Bone> m_bones;
    Matrix44f* m_localTransforms;
    Matrix44f* m_worldTransforms;
    Matrix44f* m_vertTransforms;
    // Matrices in the block per array (the bone count it was built for).
    u32 m_arraySize;
};

} // namespace Ombrel
