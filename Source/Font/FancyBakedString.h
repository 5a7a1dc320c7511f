#pragma once
// One line of styled text: up to six baked strings of the same text stacked in a fixed
// order (shadow, stroke, main fill, inner glow, two bevels lit from opposite sides), all
// aligned by the main layer's bounds.

#include "Source/Font/BakedStringTTF.h"

namespace Ombrel
{

// (a / 255) x (b / 255) x 255, truncated.
unsigned char MultiplyColorComponent(unsigned char a, unsigned char b);

class FancyBakedString
{
public:
    FancyBakedString(FontCacheObjectTTF* font, const char* text, float pointSize, Colour baseColour, int spacing,
                     float radius, float strokeSize, Colour strokeColour, float softShadowSize,
                     Colour softShadowColour, float innerGlowSize, Colour innerGlowColour, int dropShadowStyle,
                     float bevelSize, float bevelDepth, float bevelAzimuth, float bevelZenith, Colour bevelColourA,
                     Colour bevelColourB);
    ~FancyBakedString();

    // dropShadowStyle 0 blurs the shadow (soft), 1 strokes it (hard).
    void FancyBakedStringBuild(FontCacheObjectTTF* font, const char* text, float pointSize, Colour baseColour,
                               int spacing, float radius, float strokeSize, Colour strokeColour,
                               float softShadowSize, Colour softShadowColour, float innerGlowSize,
                               Colour innerGlowColour, int dropShadowStyle, float bevelSize, float bevelDepth,
                               float bevelAzimuth, float bevelZenith, Colour bevelColourA, Colour bevelColourB);
    void Init();
    void Shutdown();
    void Release();
    void SetText(const char* text);

    // rotation in degrees.
    void Draw(const _Vector3<float>& translate, _Vector2<float> scale, float rotation, ALIGNMENT_TYPE alignment);
    void Draw(const _Vector3<float>& translate, float scale, float rotation, ALIGNMENT_TYPE alignment);

    OmbrelRectangleT<long> GetBounds() const;
    void ResetClipping();
    void ClipAgainstPlanes(_Vector4<float>* planes, int planesCount);

    void ApplyGradient(Colour A);
    void ApplyGradient(Colour A, Colour B);
    void ApplyGradient(Colour A, Colour B, Colour C);
    void ApplyMetallicGradient(Colour A, Colour B, Colour C, Colour D);
    void ApplyGradientSplit(Colour A, float val);
    void ApplyStrokeGradient(Colour A);
    void ApplyStrokeGradient(Colour A, Colour B);
    void ApplyStrokeGradient(Colour A, Colour B, Colour C);
    // Shadow and stroke keep their own colours' alpha in proportion.
    void ApplyAlpha(unsigned char alpha);

    _Vector3<float> m_shadowOffset;
    // The line's place in its text box, kept by the box.
    _Vector3<float> m_position;
    BakedStringTTF* m_shadowLayer;
    BakedStringTTF* m_strokeLayer;
    BakedStringTTF* m_mainLayer;
    BakedStringTTF* m_innerGlowLayer;
    BakedStringTTF* m_bevelLayerA;
    BakedStringTTF* m_bevelLayerB;
    Colour m_shadowColour;
    Colour m_strokeColour;

private:
    FancyBakedString(const FancyBakedString&);
    FancyBakedString& operator=(const FancyBakedString&);
};

} // namespace Ombrel
