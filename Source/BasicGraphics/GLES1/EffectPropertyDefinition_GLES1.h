#pragma once
// This platform's property definition: the shared one, nothing added.

#include "Source/BasicGraphics/EffectPropertyDefinition.h"

namespace Ombrel
{

struct EffectPropertyDefinition_GLES1 : public EffectPropertyDefinition
{
    EffectPropertyDefinition_GLES1() {}
    EffectPropertyDefinition_GLES1(const EffectPropertyDefinition& def) : EffectPropertyDefinition(def) {}
};

} // namespace Ombrel
