#pragma once
// What the ".binmodel" reader and the resource-container model loaders share: the
// vertex record of ".binmodel" files, the working material, the nine material
// properties, the default mesh effect and packed-colour conversion.

#include "Source/BasicGraphics/EffectGroup.h"
#include "Source/BasicGraphics/EffectPropertyList.h"
#include "Source/BasicGraphics/VertexElement.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector3.h"

namespace Ombrel
{

// 48 bytes, as GL reads it: position, normal, texture coordinate, colour, all floats.
struct BinModelVert
{
    float pos[3];
    float normal[3];
    float uv[2];
    float colour[4];

    // Position (0), Normal (12), TexCoord0 (24), Diffuse (32); built once and shared.
    static const VertexElementListing& Elems();
};
static_assert(sizeof(BinModelVert) == 48, "binmodel vertices are 48 bytes");

// The loader's working material: it keeps the colours and levels it was given so that
// "Ambience" and "Specular" are colour x level whichever chunk comes first.
class BinModelMaterial
{
public:
    BinModelMaterial();

    // The colours are kept: a material starts with the previous one's colours.
    void Init(const SharedEffectPropertiesPtr& group);
    void SetAmbienceScale(float s);
    void SetAmbientColour(const Vector3& c);
    void SetSpecScale(float s);
    void SetSpecColour(const Vector3& c);
    void SetDiffuseColour(const Vector3& c);
    void SetSpecPower(float p);
    void SetAlpha(float a);

    SharedEffectPropertiesPtr props;
    float specularScale;
    float ambientScale;
    Vector3 specularColour;
    Vector3 ambientColour;
    Vector3 diffuseColour;
};

// "DiffuseMap", "UVWOffset", "Alpha", "Ambience", "Diffuse", "SelfIllum", "Specular",
// "SpecularStrength", "IsLit", in that order.
const EffectPropertyDefinition (&MaterialPropertyTable())[9];

// One group for every model geometry: the embedded effect file holding "RigidBody".
const EffectGroupPtr& GetDefaultEffect();

// Bits 0-7, 8-15 and 16-23 over 255; bits 24-31 ignored.
Vector3 GetColourRGB(u32 colour);

} // namespace Ombrel
