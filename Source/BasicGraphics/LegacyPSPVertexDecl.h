#pragma once
// The packed vertex-type word of the legacy model containers, decoded into one format
// per vertex part.

#include "Source/BasicGraphics/VertexElement.h"
#include "Source/Types/Types.h"

namespace Ombrel
{

class LegacyPSPVertexDecl
{
public:
    enum FormatType
    {
        None = 0,
        Fixed8 = 1,
        Fixed16 = 2,
        Float32 = 3,
        R5G6B5A0 = 4,
        R5G1B5A1 = 5,
        R4G4B4A4 = 6,
        R8G8B8A8 = 7
    };

    LegacyPSPVertexDecl() { SetRaw(0); }
    explicit LegacyPSPVertexDecl(u32 raw) { SetRaw(raw); }

    // Bits, lowest first: texture 0-1, colour 2-4, normal 5-6, position 7-8, weight 9-10,
    // index 11-12, weight count - 1 13-15, blend count 16-18, through 19, tangent 20-21,
    // binormal 22-23, GPU command 24-31.
    void SetRaw(u32 raw);
    u32 Raw() const { return m_raw; }

    // Bytes of one component of the format (None: 0).
    static u32 FormatSize(u32 format);
    // The vertex data type a format is drawn as; InvalidType when GL cannot take it.
    static u32 FormatDataType(u32 format);

    // Every part's bytes, described by the listing or not, with nothing between them.
    u32 Stride() const;
    // TexCoord0, Diffuse, Binormal, Tangent, Normal, Position: only parts with a drawable
    // format, packed from offset 0. Weights never appear.
    void GenerateElementListing(VertexElementListing& listing) const;
    VertexElementListing GenerateElementListing() const
    {
        VertexElementListing listing;
        GenerateElementListing(listing);
        return listing;
    }
    // True when the listing covers exactly the bytes of Stride(): no weights, no part in
    // a format the listing leaves out or sizes otherwise, so every listed element lies
    // inside its vertex.
    bool IsFullyDescribed() const;

    u32 TextureCoord;
    u32 Colour;
    u32 Normal;
    u32 Position;
    u32 Weight;
    u32 Index;
    u32 WeightCount;
    u32 BlendCount;
    bool IsThrough;
    u32 Tangent;
    u32 Binormal;
    u32 GPU_CMD_0x12;

private:
    u32 m_raw;
};

} // namespace Ombrel
