#pragma once
// The multi-line text box of every screen: breaks its text into lines that fit the
// width, shrinks the point size one point at a time until the lines fit the limit, builds
// one layered string per line, places the lines by the alignment, clips them and draws
// them. Setters only mark what is out of date; Update or Draw does the work.
//
// Box space: x right, y up, origin at the top-left corner (the translation); the box
// covers 0 <= x <= width and -height <= y <= 0.

#include <string>
#include <vector>

#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/FancyBakedString.h"

namespace Ombrel
{

class BakedStringBox
{
public:
    BakedStringBox(FontCacheObjectTTF* font, float fontSize, int width, int height, ALIGNMENT_TYPE alignment,
                   int maxLines, int verticalSpacing);
    ~BakedStringBox();

    void Init();
    void Shutdown();
    void DeleteStrings();

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetNumberOfLines() const { return (int)m_lineStrings.size(); }
    const _Vector2<float>& GetScrollPos() const { return m_scrollPos; }
    // The union of the lines' bounds in their own glyph space; all zero without lines.
    OmbrelRectangleT<long> GetBounds() const;
    float GetFinalPointSize() const { return m_finalPointSize; }
    const std::vector<std::string>& GetLineStrings() const { return m_lineStrings; }
    const std::vector<FancyBakedString*>& GetLines() const { return m_lines; }
    const _Vector3<float>& GetTranslation() const { return m_translation; }

    static float GetFinalPointSize(FontCacheObjectTTF* font, float startPointSize, const char* text, int spacing,
                                   int width, int maxLines);
    // True when some word had to be broken.
    static bool FitStrings(FontCacheObjectTTF* font, float pointSize, const char* text, int spacing, int width,
                           std::vector<std::string>* linesContainer);

    void SetText(const char* text);
    void SetFontSize(float fontSize);
    void SetMaxLines(int maxLines);
    void ReshapeBounds(int width, int height, int maxLines, int verticalSpacing);
    void SetHorizontalLineSpacing(int spacing);
    void SetShadow(float shadowSize, Colour shadowColour, _Vector3<float> shadowOffset, int hardShadow);
    void SetStroke(float strokeSize, Colour strokeColour);
    void SetStroke(float strokeSize, Colour strokeColourA, Colour strokeColourB);
    void SetStroke(float strokeSize, Colour strokeColourA, Colour strokeColourB, Colour strokeColourC);
    void SetInnerGlow(float innerGlowSize, Colour innerGlowColour);
    void SetBevel(float size, float depth, float azimuth, float zenith, Colour ColourA, Colour ColourB);
    void SetColour(Colour A, bool fast);
    void SetGradient(Colour A, Colour B, bool fast);
    void SetGradient(Colour A, Colour B, Colour C, bool fast);
    void SetMetallicGradient(Colour A, Colour B, Colour C, Colour D, bool fast);
    void SetAlpha(unsigned char alpha);
    void SetAlpha(float alpha);
    void SetScrollPos(const _Vector2<float>& offset);
    void SetTranslation(_Vector3<float> translation, bool fromCenter);
    void SetUseLocalClipping(bool useLocalClipping);
    void SetWorldspaceClipping(int x, int y, int width, int height);
    void DisableFitToSize();
    void ClipStringsAgaintPlanes(_Vector4<float>* planes, int planesCount);

    void Update();
    void RebuildMeshes();
    void RebuildClipping();
    void RebuildAlignments();
    void ClipToRectangle(int x, int y, int width, int height);
    void FitIntoVerticalBounds();
    // rotation in degrees.
    void Draw(_Vector2<float> scale, float rotation, bool scaleAroundCenter);
    void Draw(float scale, float rotation, bool scaleAroundCenter);
    void DrawBounds();

    static bool s_drawAllBoundingBoxes;

    bool m_meshesDirty;
    bool m_clippingDirty;
    std::vector<FancyBakedString*> m_lines;
    _Vector2<float> m_scrollPos;
    _Vector3<float> m_shadowOffset;
    int m_width;
    int m_height;
    int m_maxLines;
    bool m_fitToSizeDisabled;
    ALIGNMENT_TYPE m_alignment;
    char* m_text;
    _Vector3<float> m_translation;
    int m_horizontalSpacing;
    int m_verticalSpacing;
    float m_pointSize;
    FontCacheObjectTTF* m_font;
    float m_strokeSize;
    int m_strokeColourCount;
    Colour m_strokeColours[3];
    float m_innerGlowSize;
    Colour m_innerGlowColour;
    float m_shadowSize;
    Colour m_shadowColour;
    int m_hardShadow;
    Colour m_colours[4];
    int m_colourCount;
    int m_metallic;
    int m_worldClipX;
    int m_worldClipY;
    int m_worldClipWidth;
    int m_worldClipHeight;
    bool m_useWorldspaceClipping;
    bool m_useLocalClipping;
    float m_bevelSize;
    float m_bevelDepth;
    float m_bevelAzimuth;
    float m_bevelZenith;
    Colour m_bevelColourA;
    Colour m_bevelColourB;
    std::vector<std::string> m_lineStrings;
    float m_finalPointSize;

private:
    BakedStringBox(const BakedStringBox&);
    BakedStringBox& operator=(const BakedStringBox&);
};

} // namespace Ombrel
