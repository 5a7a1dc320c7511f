/*
 * Stores a box as its min and max corners; Center averages them, and Concatenate widens the box to
 * cover another by keeping the smaller minimum and the larger maximum on each axis.
 */
#pragma once
// An axis-aligned box.

#include "Source/Containers/Matrix.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Vector3.h"

namespace Ombrel
{

class Bounds3D
{
public:
    Bounds3D() {}
    Bounds3D(const Vector3& min_, const Vector3& max_) : min(min_), max(max_) {}

    Vector3 Center() const { return (min + max) * 0.5f; }
    void Concatenate(const Bounds3D& other)
    {
        min = Vector3::Min(min, other.min);
        max = Vector3::Max(max, other.max);
    }
    // Draws nothing on this platform.
    void Draw(const Matrix44f& mtx, Colour col) const {}

    Vector3 min;
    Vector3 max;
};

} // namespace Ombrel
