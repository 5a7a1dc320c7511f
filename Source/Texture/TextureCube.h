#pragma once
// The least the effect properties need of cube-map textures until the texture layer has them.

#include "Source/Texture/Texture.h"

namespace Ombrel
{

class TextureCube : public Texture
{
};

typedef SmartPtr<TextureCube> TextureCubePtr;

}  // namespace Ombrel
