#pragma once
// The vertex streams, index stream and effect group of one drawable geometry.

#include "Source/BasicGraphics/GLES1/GeometryBinding_GLES1.h"
#include "Source/Types/Delegates.h"

namespace Ombrel
{

class GeometryBinding : public GeometryBinding_GLES1
{
public:
    GeometryBinding() {}

    void EffectGroupSet(const EffectGroupPtr& effects);

    // Fired after the effect group changed.
    Event1<GeometryBinding&> NewEffectGroupSet;
};

typedef SmartPtr<GeometryBinding> GeometryBindingPtr;

} // namespace Ombrel
