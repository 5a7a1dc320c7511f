#pragma once
// Meshes. Only the debug shapes the collision shapes draw exist until the mesh layer lands.

#include "Source/Types/Colour.h"

namespace Ombrel
{

class DrawEffectContainer;

class Mesh
{
public:
    // Empty on this platform: draws nothing.
    static void DrawCube(float width, float height, float depth, Colour col,
                         DrawEffectContainer* effect);
    // Empty on this platform: draws nothing.
    static void DrawSphere(float radius, Colour col, DrawEffectContainer* effect);
};

} // namespace Ombrel
