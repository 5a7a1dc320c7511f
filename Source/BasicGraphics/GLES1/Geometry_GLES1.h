#pragma once
// This platform's part of a geometry: the index of its active effect.

#include "Source/Types/ReferenceCounter.h"
#include "Source/Types/Types.h"

namespace Ombrel
{

class Geometry_GLES1 : public ReferenceCounter
{
public:
    Geometry_GLES1() : m_currBinding(0) {}

    u32 ActiveEffectIndex() const { return m_currBinding; }

protected:
    u32 m_currBinding;
};

} // namespace Ombrel
