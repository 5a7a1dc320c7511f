#pragma once
// The data types of effect properties.

#include "Source/Types/Types.h"

namespace Ombrel
{
namespace EffectDataTypes
{

enum Type : u32
{
    Integer = 0,
    Float = 1,
    Boolean = 2,
    Matrix4x4 = 3,
    Vector2 = 4,
    Vector3 = 5,
    Vector4 = 6,
    Texture2D = 7,
    Texture3D = 8,
    TextureCube = 9,
    NUM_TYPES = 10,
    __TYPE_FORCE_32BIT = 0xFFFFFFFF
};

} // namespace EffectDataTypes
} // namespace Ombrel
