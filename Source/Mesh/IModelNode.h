/*
 * Declares the reference-counted interface that a model draws through. Each node has a name, draws
 * under a given world matrix, reports its bounds and lists its geometries by index. It also binds
 * to a skeleton and appends animation bindings, with one overload for vector properties and one
 * for bones.
 */
#pragma once
// One node of a model, as the model uses it.

#include <vector>

#include "Source/BasicGraphics/Geometry.h"
#include "Source/Mesh/AnimBindings.h"
#include "Source/Mesh/Bounds3D.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/ReferenceCounter.h"

namespace Ombrel
{

class Skeleton;

class IModelNode : public ReferenceCounter
{
public:
    virtual const AsciiString& GetName() const = 0;
    virtual void Draw(const Matrix44f& WorldMatrix) = 0;
    virtual Bounds3D GetBounds() const = 0;
    virtual void GenerateBindings(const AsciiString& objName, const AsciiString& propertyName,
                                  std::vector<AnimBindings::Vector::Binding>& bindings) = 0;
    virtual void GenerateBindings(const AsciiString& skeletonName, const AsciiString& boneName,
                                  std::vector<AnimBindings::Bone::Binding>& bindings) = 0;
    virtual void BindSkeleton(const Skeleton& skel) = 0;
    virtual unsigned long GetGeometryCount() const = 0;
    virtual GeometryPtr GetGeometry(unsigned long idx) const = 0;
};

} // namespace Ombrel
