#pragma once
// The least the effect properties need of volume textures until the texture layer has them.

#include "Source/Texture/Texture.h"

namespace Ombrel
{

class Texture3D : public Texture
{
};

typedef SmartPtr<Texture3D> Texture3DPtr;

}  // namespace Ombrel
