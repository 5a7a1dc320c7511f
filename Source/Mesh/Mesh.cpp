#include "Source/Mesh/Mesh.h"

namespace Ombrel
{

void Mesh::DrawCube(float width, float height, float depth, Colour col, DrawEffectContainer* effect)
{
}

void Mesh::DrawSphere(float radius, Colour col, DrawEffectContainer* effect)
{
}

} // namespace Ombrel
