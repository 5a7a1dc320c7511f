/*
 * Builds one line of styled text from separate baked-string layers. The layers share font, text,
 * size, spacing and circular formatting, and differ only in colour and effect; together they are
 * driven as one unit. FancyBakedStringBuild frees any old layers, creates the ones whose sizes
 * call for them, and records the shadow and stroke colours for later alpha scaling. Draw paints
 * the layers back to front and places every one against the main layer's bounds. Gradients reach
 * only the main or stroke layer, while text, clipping, release and alpha reach every layer that
 * exists.
 */
#include "Source/Font/FancyBakedString.h"

namespace Ombrel
{

namespace
{
// A layer's gradient top to bottom, with the middle colour at half height.
void ApplyThreeColourGradient(BakedStringTTF* layer, Colour top, Colour middle, Colour bottom)
{
    // A missing layer, such as the stroke when no stroke size was given, makes the call do
    // nothing.
    if (layer)
    {
        layer->ApplyGradient_TopBottom(top, bottom);
        layer->ApplyGradientSplit(middle, 0.5f);
    }
}
}  // namespace

// Example: 128 and 128 give 0.502 × 0.502 × 255 ≈ 64.25, which truncates to 64; either input 0
// gives 0.
unsigned char MultiplyColorComponent(unsigned char a, unsigned char b)
{
    return (unsigned char)(int)(((float)a / 255.0f) * ((float)b / 255.0f) * 255.0f);
}

// Layer pointers must start null because FancyBakedStringBuild begins with Shutdown, which deletes
// whatever the pointers hold.
FancyBakedString::FancyBakedString(FontCacheObjectTTF* font, const char* text, float pointSize, Colour baseColour,
                                   int spacing, float radius, float strokeSize, Colour strokeColour,
                                   float softShadowSize, Colour softShadowColour, float innerGlowSize,
                                   Colour innerGlowColour, int dropShadowStyle, float bevelSize, float bevelDepth,
                                   float bevelAzimuth, float bevelZenith, Colour bevelColourA, Colour bevelColourB)
    : m_shadowOffset(0.0f, 0.0f, 0.0f), m_position(0.0f, 0.0f, 0.0f), m_shadowLayer(nullptr), m_strokeLayer(nullptr),
      m_mainLayer(nullptr), m_innerGlowLayer(nullptr), m_bevelLayerA(nullptr), m_bevelLayerB(nullptr)
{
    FancyBakedStringBuild(font, text, pointSize, baseColour, spacing, radius, strokeSize, strokeColour,
                          softShadowSize, softShadowColour, innerGlowSize, innerGlowColour, dropShadowStyle, bevelSize,
                          bevelDepth, bevelAzimuth, bevelZenith, bevelColourA, bevelColourB);
}

FancyBakedString::~FancyBakedString()
{
    Shutdown();
}

// Forgets the layers without freeing them, so it must come after Shutdown, as in
// FancyBakedStringBuild, or the old layers are lost.
void FancyBakedString::Init()
{
    m_shadowOffset = _Vector3<float>(0.0f, 0.0f, 0.0f);
    m_position = _Vector3<float>(0.0f, 0.0f, 0.0f);
    m_shadowLayer = nullptr;
    m_strokeLayer = nullptr;
    m_mainLayer = nullptr;
    m_innerGlowLayer = nullptr;
    m_bevelLayerA = nullptr;
    m_bevelLayerB = nullptr;
}

void FancyBakedString::FancyBakedStringBuild(FontCacheObjectTTF* font, const char* text, float pointSize,
                                             Colour baseColour, int spacing, float radius, float strokeSize,
                                             Colour strokeColour, float softShadowSize, Colour softShadowColour,
                                             float innerGlowSize, Colour innerGlowColour, int dropShadowStyle,
                                             float bevelSize, float bevelDepth, float bevelAzimuth,
                                             float bevelZenith, Colour bevelColourA, Colour bevelColourB)
{
    // A rebuild over existing layers would lose them.
    Shutdown();
    Init();
    typedef FontCacheObjectTTF::EffectSettings Effect;
    // Each layer is heap-allocated here and owned by this object until Shutdown. A positive radius
    // bends every layer onto the same circle, so the layers stay aligned.
    auto make = [&](Colour colour, const Effect& effect) {
        BakedStringTTF* layer = new BakedStringTTF(font, text, pointSize, colour, spacing, effect);
        if (radius > 0.0f)
            layer->ApplyFormatting_Circle(radius);
        return layer;
    };

    // Style 0 needs a positive size and blurs the shadow. Style 1 also accepts size 0, so it still
    // creates a stroked shadow layer at that size. Any other style, or a negative size, gives no
    // shadow.
    if (softShadowSize > 0.0f && dropShadowStyle == 0)
    {
        m_shadowLayer = make(softShadowColour, Effect::Blur(softShadowSize));
        // Kept so ApplyAlpha can scale the shadow's alpha by this colour's own alpha.
        m_shadowColour = softShadowColour;
    }
    else if (softShadowSize >= 0.0f && dropShadowStyle == 1)
    {
        m_shadowLayer = make(softShadowColour, Effect::Stroke(softShadowSize));
        m_shadowColour = softShadowColour;
    }
    if (strokeSize > 0.0f)
    {
        m_strokeLayer = make(strokeColour, Effect::Stroke(strokeSize));
        m_strokeColour = strokeColour;
    }
    // The main layer is always created, because Draw and GetBounds take their reference rectangle
    // from it.
    m_mainLayer = make(baseColour, Effect());
    if (innerGlowSize > 0.0f)
        m_innerGlowLayer = make(innerGlowColour, Effect::InnerGlow(innerGlowSize));
    // The second bevel's azimuth is 3.14159 larger, half a turn for an angle in radians, so its
    // light falls from the opposite side; for example, 0.785 becomes 3.927.
    if (bevelSize > 0.0f)
    {
        m_bevelLayerA = make(bevelColourA, Effect::Bevel(bevelSize, bevelDepth, bevelAzimuth, bevelZenith));
        m_bevelLayerB =
            make(bevelColourB, Effect::Bevel(bevelSize, bevelDepth, bevelAzimuth + 3.14159f, bevelZenith));
    }
}

// Deleting null does nothing and each pointer is nulled afterwards, so a second call, or a call
// before any build, is harmless.
void FancyBakedString::Shutdown()
{
    BakedStringTTF** layers[6] = {&m_shadowLayer, &m_mainLayer, &m_strokeLayer,
                                  &m_innerGlowLayer, &m_bevelLayerA, &m_bevelLayerB};
    for (BakedStringTTF** layer : layers)
    {
        delete *layer;
        *layer = nullptr;
    }
}

// The layers are not deleted here and the pointers stay set.
void FancyBakedString::Release()
{
    BakedStringTTF* layers[6] = {m_shadowLayer, m_strokeLayer, m_mainLayer, m_innerGlowLayer, m_bevelLayerA, m_bevelLayerB};
    for (BakedStringTTF* layer : layers)
        if (layer)
            layer->Release();
}

// Every existing layer takes the new text and rebuilds at once, so all layers keep the same
// glyphs.
void FancyBakedString::SetText(const char* text)
{
    BakedStringTTF* layers[6] = {m_shadowLayer, m_innerGlowLayer, m_mainLayer, m_strokeLayer, m_bevelLayerA, m_bevelLayerB};
    for (BakedStringTTF* layer : layers)
    {
        if (layer)
        {
            layer->SetText(text);
            layer->FullInternalRebuild();
        }
    }
}

void FancyBakedString::Draw(const _Vector3<float>& translate, _Vector2<float> scale, float rotation,
                            ALIGNMENT_TYPE alignment)
{
    // Without a main layer nothing is drawn, not even the shadow.
    if (m_mainLayer == nullptr)
        return;
    // The main layer is rebuilt first so its bounds are current before they are copied as the
    // reference for all layers.
    if (!m_mainLayer->AreSurfacesValid())
        m_mainLayer->FullInternalRebuild();
    OmbrelRectangleT<long> reference = m_mainLayer->m_bounds;
    if (m_shadowLayer)
    {
        const _Vector3<float> shadowAt(translate.x + m_shadowOffset.x, translate.y + m_shadowOffset.y,
                                       translate.z + m_shadowOffset.z);
        m_shadowLayer->Draw(shadowAt, scale, rotation, alignment, &reference);
    }
    // The shadow, drawn before the others, lies under these. Each layer is given the main bounds
    // so that padded effect layers line up with the fill.
    BakedStringTTF* layers[5] = {m_strokeLayer, m_mainLayer, m_innerGlowLayer, m_bevelLayerA, m_bevelLayerB};
    for (BakedStringTTF* layer : layers)
        if (layer)
            layer->Draw(translate, scale, rotation, alignment, &reference);
}

void FancyBakedString::Draw(const _Vector3<float>& translate, float scale, float rotation, ALIGNMENT_TYPE alignment)
{
    Draw(translate, _Vector2<float>(scale, scale), rotation, alignment);
}

OmbrelRectangleT<long> FancyBakedString::GetBounds() const
{
    // Without a main layer, a sentinel rectangle of ±999999 values is returned in place of a real
    // extent.
    if (m_mainLayer == nullptr)
        return OmbrelRectangleT<long>(999999, -999999, -999999, 999999);
    return m_mainLayer->m_bounds;
}

void FancyBakedString::ResetClipping()
{
    BakedStringTTF* layers[6] = {m_shadowLayer, m_strokeLayer, m_mainLayer, m_innerGlowLayer, m_bevelLayerA, m_bevelLayerB};
    for (BakedStringTTF* layer : layers)
        if (layer)
            layer->ResetClipping();
}

void FancyBakedString::ClipAgainstPlanes(_Vector4<float>* planes, int planesCount)
{
    // Every layer gets the same planes, so all are cut alike.
    BakedStringTTF* layers[6] = {m_shadowLayer, m_strokeLayer, m_mainLayer, m_innerGlowLayer, m_bevelLayerA, m_bevelLayerB};
    for (BakedStringTTF* layer : layers)
        if (layer)
            layer->ClipAgainstPlanes(planes, planesCount);
}

void FancyBakedString::ApplyGradient(Colour A)
{
    if (m_mainLayer)
        m_mainLayer->ApplyGradient_TopBottom(A, A);
}

void FancyBakedString::ApplyGradient(Colour A, Colour B)
{
    if (m_mainLayer)
        m_mainLayer->ApplyGradient_TopBottom(A, B);
}

void FancyBakedString::ApplyGradient(Colour A, Colour B, Colour C)
{
    ApplyThreeColourGradient(m_mainLayer, A, B, C);
}

void FancyBakedString::ApplyMetallicGradient(Colour A, Colour B, Colour C, Colour D)
{
    if (m_mainLayer)
    {
        // A goes at the top and D at the bottom, then B and C are split in at 0.51 and 0.49, 0.02
        // apart around the middle.
        m_mainLayer->ApplyGradient_TopBottom(A, D);
        m_mainLayer->ApplyGradientSplit(B, 0.51f);
        m_mainLayer->ApplyGradientSplit(C, 0.49f);
    }
}

void FancyBakedString::ApplyGradientSplit(Colour A, float val)
{
    if (m_mainLayer)
        m_mainLayer->ApplyGradientSplit(A, val);
}

void FancyBakedString::ApplyStrokeGradient(Colour A)
{
    // Stroke gradients do nothing when no stroke layer was built.
    if (m_strokeLayer)
        m_strokeLayer->ApplyGradient_TopBottom(A, A);
}

void FancyBakedString::ApplyStrokeGradient(Colour A, Colour B)
{
    if (m_strokeLayer)
        m_strokeLayer->ApplyGradient_TopBottom(A, B);
}

void FancyBakedString::ApplyStrokeGradient(Colour A, Colour B, Colour C)
{
    ApplyThreeColourGradient(m_strokeLayer, A, B, C);
}

void FancyBakedString::ApplyAlpha(unsigned char alpha)
{
    // Shadow and stroke alpha are the product of their build colour's alpha and the argument; for
    // example, a shadow colour alpha of 128 with an alpha of 128 gives 64. The main, inner glow
    // and bevel layers take the argument unchanged.
    if (m_shadowLayer)
        m_shadowLayer->ApplyAlpha(MultiplyColorComponent(m_shadowColour.a, alpha));
    if (m_strokeLayer)
        m_strokeLayer->ApplyAlpha(MultiplyColorComponent(m_strokeColour.a, alpha));
    BakedStringTTF* layers[4] = {m_mainLayer, m_innerGlowLayer, m_bevelLayerA, m_bevelLayerB};
    for (BakedStringTTF* layer : layers)
        if (layer)
            layer->ApplyAlpha(alpha);
}

} // namespace Ombrel
