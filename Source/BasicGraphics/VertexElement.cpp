/*
 * Supplies the text of shared element names, including ones never assigned, the standard element
 * names, the byte width of one component, and the order used to sort element listings.
 */
#include "Source/BasicGraphics/VertexElement.h"

namespace Ombrel
{

const std::string& ImmutableText(const ImmutableString& name)
{
    static const std::string s_emptyText;
    static const ImmutableString s_emptyName;
    // Two empty names compare equal without a value: the only way to see emptiness.
    if (name == s_emptyName)
        return s_emptyText;
    return name.GetValue();
}

const ImmutableString VertexElement::StdName_Position(std::string("Position"));
const ImmutableString VertexElement::StdName_Normal(std::string("Normal"));
const ImmutableString VertexElement::StdName_Tangent(std::string("Tangent"));
const ImmutableString VertexElement::StdName_Binormal(std::string("Binormal"));
const ImmutableString VertexElement::StdName_TexCoord0(std::string("TexCoord0"));
const ImmutableString VertexElement::StdName_BoneIndices(std::string("BoneIndices"));
const ImmutableString VertexElement::StdName_BoneWeights(std::string("BoneWeights"));
const ImmutableString VertexElement::StdName_Ambient(std::string("Ambient"));
const ImmutableString VertexElement::StdName_Diffuse(std::string("Diffuse"));

// Only the low 12 bits count, so colour and flag bits are ignored: Flag_Normalized | Colour_RGBA |
// U8 (0x12000) masks to 0 and gives 1. Float and every unknown type give 4.
u32 VertexElement::DataTypeStride(u32 type)
{
    switch (type & TYPE_MASK)
    {
    case U8:
    case S8:
        return 1;
    case U16:
    case S16:
    case Half:
        return 2;
    default:
        return 4;
    }
}

// Name is not compared, so two elements that differ only in name sort as equivalent.
bool VertexElement::operator<(const VertexElement& other) const
{
    if (Offset != other.Offset)
        return Offset < other.Offset;
    if (Type != other.Type)
        return Type < other.Type;
    return ArraySize < other.ArraySize;
}

} // namespace Ombrel
