/*
 * Holds what the model loaders share: the vertex layout, the material setters that write into an
 * effect property set, the material property table, the default effect and packed-colour
 * conversion. The vertex layout, the property table and the default effect are function-local
 * statics, built on the first call and then returned by reference. The material stores its colours
 * and levels apart and always writes their product, so the final value does not depend on call
 * order.
 */
#include "Source/Mesh/BinModel.h"

#include <string>

#include "Source/BasicGraphics/Effect.h"
#include "Source/BasicGraphics/EmbededResource.h"

namespace Ombrel
{

const VertexElementListing& BinModelVert::Elems()
{
    // Each offset follows from the float counts before it: 3×4 = 12, 12 + 3×4 = 24, 24 + 2×4 = 32,
    // and 32 + 4×4 = 48, the vertex size.
    static const VertexElementListing elems = {
        VertexElement(VertexElement::StdName_Position, 3, VertexElement::Float, 0),
        VertexElement(VertexElement::StdName_Normal, 3, VertexElement::Float, 12),
        VertexElement(VertexElement::StdName_TexCoord0, 2, VertexElement::Float, 24),
        VertexElement(VertexElement::StdName_Diffuse, 4, VertexElement::Float, 32)};
    return elems;
}

BinModelMaterial::BinModelMaterial()
    : specularScale(1.0f), ambientScale(1.0f), specularColour(Vector3::Zero), ambientColour(Vector3::Zero),
      diffuseColour(Vector3::Zero)
{
}

void BinModelMaterial::Init(const SharedEffectPropertiesPtr& group)
{
    // Only the levels reset, and nothing is written to props until a setter runs.
    props = group;
    specularScale = 1.0f;
    ambientScale = 1.0f;
}

void BinModelMaterial::SetAmbienceScale(float s)
{
    ambientScale = s;
    // With an ambient colour of (0.5, 0.5, 0.5) and s = 0.4, "Ambience" becomes (0.2, 0.2, 0.2); a
    // later SetAmbientColour reuses the stored 0.4.
    props->SetValue("Ambience", ambientColour * s, 0);
}

void BinModelMaterial::SetAmbientColour(const Vector3& c)
{
    ambientColour = c;
    props->SetValue("Ambience", c * ambientScale, 0);
}

void BinModelMaterial::SetSpecScale(float s)
{
    specularScale = s;
    props->SetValue("Specular", specularColour * s, 0);
}

void BinModelMaterial::SetSpecColour(const Vector3& c)
{
    specularColour = c;
    props->SetValue("Specular", c * specularScale, 0);
}

void BinModelMaterial::SetDiffuseColour(const Vector3& c)
{
    diffuseColour = c;
    props->SetValue("Diffuse", c, 0);
}

void BinModelMaterial::SetSpecPower(float p)
{
    // The power and the alpha are not kept; they go straight to props.
    props->SetValue("SpecularStrength", p, 0);
}

void BinModelMaterial::SetAlpha(float a)
{
    props->SetValue("Alpha", a, 0);
}

const EffectPropertyDefinition (&MaterialPropertyTable())[9]
{
    static const EffectPropertyDefinition table[9] = {
        EffectPropertyDefinition(ImmutableString(std::string("DiffuseMap")), EffectDataTypes::Texture2D, 1),
        EffectPropertyDefinition(ImmutableString(std::string("UVWOffset")), EffectDataTypes::Vector3, 3),
        EffectPropertyDefinition(ImmutableString(std::string("Alpha")), EffectDataTypes::Float, 1),
        EffectPropertyDefinition(ImmutableString(std::string("Ambience")), EffectDataTypes::Vector3, 1),
        EffectPropertyDefinition(ImmutableString(std::string("Diffuse")), EffectDataTypes::Vector3, 1),
        EffectPropertyDefinition(ImmutableString(std::string("SelfIllum")), EffectDataTypes::Vector3, 1),
        EffectPropertyDefinition(ImmutableString(std::string("Specular")), EffectDataTypes::Vector3, 1),
        EffectPropertyDefinition(ImmutableString(std::string("SpecularStrength")), EffectDataTypes::Float, 1),
        EffectPropertyDefinition(ImmutableString(std::string("IsLit")), EffectDataTypes::Boolean, 1)};
    return table;
}

const EffectGroupPtr& GetDefaultEffect()
{
    // Loaded from the embedded resource on the first call only; every caller then shares this
    // group.
    static const EffectGroupPtr group =
        Effect::LoadEffects(EmbededResource::DefaultMeshEffect, EmbededResource::DefaultMeshEffectSize);
    return group;
}

Vector3 GetColourRGB(u32 colour)
{
    // For 0x00FF8000 this gives (0, 128/255 ≈ 0.502, 1.0): red from the low byte, blue from bits
    // 16-23.
    return Vector3((float)(colour & 0xFF) / 255.0f, (float)((colour >> 8) & 0xFF) / 255.0f,
                   (float)((colour >> 16) & 0xFF) / 255.0f);
}

} // namespace Ombrel
