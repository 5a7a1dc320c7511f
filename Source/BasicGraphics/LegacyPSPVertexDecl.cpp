/*
 * Decodes the packed vertex-type word into one format per part and sizes the whole vertex from
 * those formats. It also lists the parts GL can draw, and IsFullyDescribed compares the listed
 * bytes with the stride.
 */
#include "Source/BasicGraphics/LegacyPSPVertexDecl.h"

namespace Ombrel
{

void LegacyPSPVertexDecl::SetRaw(u32 raw)
{
    // Raw returns this word unchanged; later edits to the decoded fields are not written back into
    // it.
    m_raw = raw;
    TextureCoord = raw & 0x3;
    Colour = (raw >> 2) & 0x7;
    Normal = (raw >> 5) & 0x3;
    Position = (raw >> 7) & 0x3;
    Weight = (raw >> 9) & 0x3;
    Index = (raw >> 11) & 0x3;
    WeightCount = (raw >> 13) & 0x7;
    BlendCount = (raw >> 16) & 0x7;
    IsThrough = ((raw >> 19) & 0x1) != 0;
    Tangent = (raw >> 20) & 0x3;
    Binormal = (raw >> 22) & 0x3;
    GPU_CMD_0x12 = (raw >> 24) & 0xFF;
}

u32 LegacyPSPVertexDecl::FormatSize(u32 format)
{
    static const u32 sizes[8] = {0, 1, 2, 4, 2, 2, 2, 4};
    // Any format value above 7 sizes as 0.
    return format < 8 ? sizes[format] : 0;
}

u32 LegacyPSPVertexDecl::FormatDataType(u32 format)
{
    // Only Float32 and R8G8B8A8 are listed; every other non-None format is counted in the stride
    // but left out of the listing.
    switch (format)
    {
    case Float32:
        return VertexElement::Float;
    case R8G8B8A8:
        return VertexElement::U8 | VertexElement::Colour_RGBA | VertexElement::Flag_Normalized;
    default:
        return VertexElement::InvalidType;
    }
}

u32 LegacyPSPVertexDecl::Stride() const
{
    // The stride adds two texture components, one colour, three normals, WeightCount + 1 weights,
    // and three each for position, binormal and tangent, with no padding. Index bits add nothing.
    return 2 * FormatSize(TextureCoord) + FormatSize(Colour) + 3 * FormatSize(Normal) +
           FormatSize(Weight) * (WeightCount + 1) +
           3 * (FormatSize(Position) + FormatSize(Binormal) + FormatSize(Tangent));
}

void LegacyPSPVertexDecl::GenerateElementListing(VertexElementListing& listing) const
{
    struct Part
    {
        const ImmutableString* name;
        u32 components;
        u32 format;
    };
    const Part parts[] = {
        {&VertexElement::StdName_TexCoord0, 2, TextureCoord}, {&VertexElement::StdName_Diffuse, 4, Colour},
        {&VertexElement::StdName_Binormal, 3, Binormal},      {&VertexElement::StdName_Tangent, 3, Tangent},
        {&VertexElement::StdName_Normal, 3, Normal},          {&VertexElement::StdName_Position, 3, Position}};
    listing.clear();
    // Offsets follow listing order, so a skipped part moves the later parts down rather than
    // leaving a gap.
    u32 offset = 0;
    for (const Part& part : parts)
    {
        const u32 type = FormatDataType(part.format);
        if (type == VertexElement::InvalidType)
            continue;
        listing.push_back(VertexElement(*part.name, part.components, type, offset));
        offset += VertexElement::DataTypeStride(type) * part.components;
    }
}

bool LegacyPSPVertexDecl::IsFullyDescribed() const
{
    // A float colour is listed as four floats but strided as four bytes; weights and
    // unlisted formats are strided but not listed. Only equal totals keep every listed
    // element inside its vertex.
    u32 listed = 0;
    for (const VertexElement& element : GenerateElementListing())
        listed += element.ElementSize();
    // Example: with only Float32 position, the one element spans three Float32 components, which
    // equals Stride(). Adding any weight format raises Stride() alone, so the result becomes
    // false.
    return listed == Stride();
}

} // namespace Ombrel
