#pragma once
// A textured element drawn as a nine-patch: corners keep their size, edges stretch along
// one axis, the middle along both. A segmentation file names the pieces' rectangles in
// the window and in the texture; a second, main-body texture may fill the middle.
//
// Segmentation file: root "segmentationmeta"; its "segmentation" child holds the window
// rectangles, an optional "segmentationuv" child the texture ones. Each rectangle is an
// element named "w", "tl", "t", "tr", "l", "m", "r", "bl", "b" or "br" (any letter case)
// with integer attributes "l", "t", "r", "b".

#include "Source/UserInterface/ComponentTexture.h"

class TiXmlElement;

namespace Ombrel
{

const char* const ComponentScale_Property = "componentscale";
const char* const SegmentationMetaFile_Property = "smetafile";
const char* const MainBodyTexture_Property = "mainbody";
const char* const DrawNinePatch_Property = "drawninepatch";

class ComponentWindow : public ComponentTexture
{
public:
    static const char* ClassName() { return "ComponentWindow"; }

    struct ComponentSegmentation
    {
        ComponentSegmentation();

        OmbrelRectangleT<long> Whole, TL, T, TR, L, M, R, BL, B, BR;
    };
    // A 32 x 32 image: 15-texel corners top and left, 16 right and bottom.
    static const ComponentSegmentation Default;

    // Deletes the held pointer when the scope ends.
    template <class T> struct Deallocator
    {
        explicit Deallocator(T* pointer) : pPointer(pointer) {}
        ~Deallocator() { delete pPointer; }
        Deallocator(const Deallocator&) = delete;
        Deallocator& operator=(const Deallocator&) = delete;
        T* pPointer;
    };

    ComponentWindow();
    ComponentWindow(const ComponentWindow& other);

    // The visual bounds scaled by "componentscale" about their top-left corner.
    OmbrelRectangleT<float> GetBounds() override;
    void Update(float dt) override;
    void Draw() override;

    float GetComponentScale() const { return m_pComponentScale->GetValue(); }
    void SetComponentScale(float v) { m_pComponentScale->SetValue(v); }
    const AsciiString& GetSegmentationMetaFile() const { return m_pSegmentationMetaFile->GetValue(); }
    void SetSegmentationMetaFile(const AsciiString& v) { m_pSegmentationMetaFile->SetValue(v); }
    const AsciiString& GetMainBodyTextureFile() const { return m_pMainBodyTexture->GetValue(); }
    void SetMainBodyTextureFile(const AsciiString& v) { m_pMainBodyTexture->SetValue(v); }
    bool GetDrawNinePatch() const { return m_pDrawNinePatch->GetValue(); }
    void SetDrawNinePatch(bool v) { m_pDrawNinePatch->SetValue(v); }

    const ComponentSegmentation& GetSegmentation() const { return m_componentSegmentation; }
    const ComponentSegmentation& GetSegmentationUV() const { return m_componentSegmentationUV; }
    const Texture2DPtr& GetMainBodyTexture() const { return m_mainBodyTexture; }

protected:
    UIPropertyMapEntry<float>* m_pComponentScale;
    UIPropertyMapEntry<AsciiString>* m_pSegmentationMetaFile;
    UIPropertyMapEntry<AsciiString>* m_pMainBodyTexture;
    UIPropertyMapEntry<bool>* m_pDrawNinePatch;

    ComponentSegmentation m_componentSegmentation;
    ComponentSegmentation m_componentSegmentationUV;
    Texture2DPtr m_mainBodyTexture;

private:
    void ReadSegmentationFile();
};

// Rectangles of an element holding "w" ... "br" children; unnamed ones stay as they were.
void ParseSegmentation(TiXmlElement* element, ComponentWindow::ComponentSegmentation& segmentation);
// An edge whose attribute is missing keeps the value the rectangle holds.
void ParseRectangle(TiXmlElement* element, OmbrelRectangleT<long>& rectangle);
// Every edge v becomes int(v x s + 0.5).
OmbrelRectangleT<long> GetScaledRect(const OmbrelRectangleT<long>& rectangle, float s);
// Scaled by s about (x, y).
OmbrelRectangleT<float> GetScaledRect(const OmbrelRectangleT<float>& rectangle, float s, float x, float y);

// One piece each: the scaled window rectangle, the texture rectangle, the image, the
// window's top-left corner and size, the angle, the scaled whole's size, the reciprocal
// texture whole's size and the tint.
#define OMBREL_NINE_PATCH_PIECE(Name)                                                                             \
    void Name(OmbrelRectangleT<long> rect, const OmbrelRectangleT<long>& uv, Texture2DPtr& image,              \
              const Vector2& position, const Vector2& size, float rotation, float ww, float wh, float iu, float iv, \
              const Colour& colour);
OMBREL_NINE_PATCH_PIECE(DrawTL)
OMBREL_NINE_PATCH_PIECE(DrawT)
OMBREL_NINE_PATCH_PIECE(DrawTR)
OMBREL_NINE_PATCH_PIECE(DrawL)
OMBREL_NINE_PATCH_PIECE(DrawM)
OMBREL_NINE_PATCH_PIECE(DrawR)
OMBREL_NINE_PATCH_PIECE(DrawBL)
OMBREL_NINE_PATCH_PIECE(DrawB)
OMBREL_NINE_PATCH_PIECE(DrawBR)
OMBREL_NINE_PATCH_PIECE(DrawSegment)
#undef OMBREL_NINE_PATCH_PIECE

} // namespace Ombrel
