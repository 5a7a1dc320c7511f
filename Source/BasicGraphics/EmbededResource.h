#pragma once
// Files the engine carries in its own read-only data.

#include "Source/Types/Types.h"

namespace Ombrel
{
namespace EmbededResource
{

// The default mesh effect file: one effect, "RigidBody" (see DefaultMeshEffect.cpp).
extern const u8 (&DefaultMeshEffect)[6259];
extern const u32 DefaultMeshEffectSize;

} // namespace EmbededResource
} // namespace Ombrel
