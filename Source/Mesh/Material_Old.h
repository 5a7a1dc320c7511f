#pragma once
// A material record of the resource container, as read; its values become the effect
// properties of the material's group.

#include "Source/Texture/Texture.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Types.h"

namespace Ombrel
{

class ResourceLoader;

struct Material_Old
{
    Material_Old()
        : m_alpha(255), m_ambient_color(0), m_diffuse_color(0), m_self_illumination_color(0), m_specular_color(0),
          m_keepface(0), m_specular_strength(0.0f), extraData(nullptr)
    {
        m_uvOffset[0] = m_uvOffset[1] = 0.0f;
    }

    AsciiString m_name;
    TexturePtr m_diffuseMap;
    AsciiString m_diffuseMapName;
    float m_uvOffset[2];
    u8 m_alpha;
    // Packed: red bits 0-7, green 8-15, blue 16-23.
    u32 m_ambient_color;
    u32 m_diffuse_color;
    u32 m_self_illumination_color;
    u32 m_specular_color;
    u32 m_keepface;
    float m_specular_strength;
    // Owned by the container tree.
    ResourceLoader* extraData;
};

} // namespace Ombrel
