#pragma once
// This platform's part of an effect: fixed-function passes, each naming the vertex
// elements that feed the position, normal, colour and two texture-coordinate arrays.

#include <vector>

#include "Source/BasicGraphics/GLES1/EffectPropertyDefinition_GLES1.h"
#include "Source/BasicGraphics/VertexElement.h"
#include "Source/Types/ReferenceCounter.h"

namespace Ombrel
{

class DataStreamReader;

class Effect_GLES1 : public ReferenceCounter
{
public:
    struct Pass
    {
        VertexElementBase m_position;
        VertexElementBase m_normal;
        VertexElementBase m_colour;
        VertexElementBase m_texture[2];
    };

    const std::vector<Pass>& _GetPasses() const { return m_passes; }

protected:
    std::vector<Pass> m_passes;
    // The "iES1" block carries no property definitions: always empty after loading.
    std::vector<EffectPropertyDefinition_GLES1> m_dummyPropertyList;
};

// Five element records: position, normal, colour, texture unit 0, texture unit 1.
void Read(DataStreamReader& reader, Effect_GLES1::Pass& pass);

} // namespace Ombrel
