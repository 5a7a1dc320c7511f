#pragma once
// Where animation tracks write: addresses inside a model's property values and bones.

#include "Source/Containers/Matrix.h"
#include "Source/Containers/Quaternion.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector3.h"

namespace Ombrel
{
namespace AnimBindings
{

enum WriteType
{
    WT_Dec32 = 0,
    WT_U8 = 1
};

struct Vector
{
    struct Binding
    {
        WriteType Type;
        // Floats for WT_Dec32, bytes for WT_U8.
        void* WritePos;
        u32 Dimensions;
    };
};

struct Bone
{
    struct Binding
    {
        Vector3* Position;
        _Quaternion<float>* Direction;
        _Matrix33<float>* ScaleShear;
        Matrix44f* FinalMatrix;
    };
};

} // namespace AnimBindings
} // namespace Ombrel
