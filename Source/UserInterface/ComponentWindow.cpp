/*
 * Draws a textured window as a nine-patch whose nine pieces are given by an XML segmentation file.
 * The constructor registers four properties and caches pointers to them. Update reloads the
 * segmentation or the main-body texture when their properties turn dirty. ReadSegmentationFile
 * fills the window and texture rectangles, falling back to Default at each step. Draw scales the
 * window rectangles by "componentscale", moves the edges that lie past the stretchable middle so
 * they keep their distance to the window's far sides, and hands each piece to DrawSegment, which
 * places and rotates it and draws it as a sprite.
 */
#include "Source/UserInterface/ComponentWindow.h"

#include <cmath>
#include <cstdlib>
#include <strings.h>

#include "Source/Display/Simple2DSystem.h"
#include "Source/Texture/TextureManager.h"
#include "Source/TinyXML/XmlDocument.h"
#include "Source/UserInterface/UserInterfaceManager.h"

namespace Ombrel
{

// T, M and B span x 15..16, and L, M and R span y 15..16, so the stretchable middle of the default
// is one texel wide each way.
ComponentWindow::ComponentSegmentation::ComponentSegmentation()
    : Whole(0, 0, 32, 32), TL(0, 0, 15, 15), T(15, 0, 16, 15), TR(16, 0, 32, 15), L(0, 15, 15, 16),
      M(15, 15, 16, 16), R(16, 15, 32, 16), BL(0, 16, 15, 32), B(15, 16, 16, 32), BR(16, 16, 32, 32)
{
}

// Serves as the starting point for both segmentations and as the per-piece fallback that
// ParseSegmentation applies before reading a piece.
const ComponentWindow::ComponentSegmentation ComponentWindow::Default;

// Defaults are a scale of 1, no segmentation or main-body file, and nine-patch drawing on; the
// returned entries are cached in the m_p members.
ComponentWindow::ComponentWindow()
{
    CreateInternalProperty<float>(ComponentScale_Property, 1.0f, &m_pComponentScale);
    CreateInternalProperty<AsciiString>(SegmentationMetaFile_Property, AsciiString(), &m_pSegmentationMetaFile);
    CreateInternalProperty<AsciiString>(MainBodyTexture_Property, AsciiString(), &m_pMainBodyTexture);
    CreateInternalProperty<bool>(DrawNinePatch_Property, true, &m_pDrawNinePatch);
}

// The property pointers are fetched again from this object's own map, so they refer to this copy's
// entries rather than to other's.
ComponentWindow::ComponentWindow(const ComponentWindow& other)
    : ComponentTexture(other), m_componentSegmentation(other.m_componentSegmentation),
      m_componentSegmentationUV(other.m_componentSegmentationUV), m_mainBodyTexture(other.m_mainBodyTexture)
{
    m_pComponentScale = &GetProperty<float>(ComponentScale_Property);
    m_pSegmentationMetaFile = &GetProperty<AsciiString>(SegmentationMetaFile_Property);
    m_pMainBodyTexture = &GetProperty<AsciiString>(MainBodyTexture_Property);
    m_pDrawNinePatch = &GetProperty<bool>(DrawNinePatch_Property);
}

OmbrelRectangleT<float> ComponentWindow::GetBounds()
{
    const OmbrelRectangleT<float> bounds = ComponentVisual::GetBounds();
    // Example: bounds (10, 20, 110, 70) at scale 2 become (10, 20, 210, 120), because the top-left
    // corner stays fixed.
    return GetScaledRect(bounds, GetComponentScale(), bounds.left, bounds.top);
}

void ComponentWindow::Update(float dt)
{
    ComponentTexture::Update(dt);
    // A changed segmentation file is re-read and the call returns at once, so the main-body
    // property is not looked at in that same call.
    if (m_pSegmentationMetaFile->IsDirty())
    {
        ReadSegmentationFile();
        return;
    }
    if (m_pMainBodyTexture->IsDirty())
    {
        // An empty name drops the main-body texture, and Draw then fills the middle from the
        // window texture; any other name is loaded through TextureManager as a Texture2D.
        if (GetMainBodyTextureFile().IsEmpty())
            m_mainBodyTexture.Clear();
        else
            m_mainBodyTexture = TextureManager::GetInstance().Load(GetMainBodyTextureFile().c_str()).Cast<Texture2D>();
    }
}

void ComponentWindow::ReadSegmentationFile()
{
    // Both segmentations are reset first, so an empty name, an unreadable file, or a missing
    // "segmentationmeta" or "segmentation" element leaves the defaults in place.
    m_componentSegmentation = Default;
    m_componentSegmentationUV = Default;
    const AsciiString& fileName = GetSegmentationMetaFile();
    if (fileName.IsEmpty())
        return;
    // The document is deleted on every return path below.
    Deallocator<XmlDocument> document(new XmlDocument());
    if (!document.pPointer->LoadFile(fileName.c_str()))
        return;
    TiXmlElement* root = document.pPointer->FirstChildElement("segmentationmeta");
    TiXmlElement* window = root ? root->FirstChildElement("segmentation") : nullptr;
    if (!window)
        return;
    ParseSegmentation(window, m_componentSegmentation);
    // Without a "segmentationuv" element the texture rectangles equal the window ones; with one,
    // each piece it names restarts from Default rather than from the window rectangle, and unnamed
    // pieces keep the copied window rectangle.
    m_componentSegmentationUV = m_componentSegmentation;
    if (TiXmlElement* uv = root->FirstChildElement("segmentationuv"))
        ParseSegmentation(uv, m_componentSegmentationUV);
}

// Child elements are matched case-insensitively against the ten piece names, and unknown names are
// ignored; a name given twice is parsed twice, each time from Default, so the later element wins.
void ParseSegmentation(TiXmlElement* element, ComponentWindow::ComponentSegmentation& segmentation)
{
    struct Piece
    {
        const char* name;
        OmbrelRectangleT<long> ComponentWindow::ComponentSegmentation::*rect;
    };
    typedef ComponentWindow::ComponentSegmentation S;
    // Each entry pairs an element name with a pointer to the member it fills, so one loop serves
    // all ten pieces.
    static const Piece pieces[] = {{"w", &S::Whole}, {"tl", &S::TL}, {"t", &S::T},   {"tr", &S::TR}, {"l", &S::L},
                                   {"m", &S::M},     {"r", &S::R},   {"bl", &S::BL}, {"b", &S::B},   {"br", &S::BR}};
    for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        for (const Piece& piece : pieces)
        {
            if (strcasecmp(child->Value(), piece.name) != 0)
                continue;
            // Edges the element leaves out are the default rectangle's.
            OmbrelRectangleT<long>& rect = segmentation.*piece.rect;
            rect = ComponentWindow::Default.*piece.rect;
            ParseRectangle(child, rect);
        }
    }
}

void ParseRectangle(TiXmlElement* element, OmbrelRectangleT<long>& rectangle)
{
    // A missing attribute would hand a null text to the conversion.
    auto read = [element](const char* name, long& edge) {
        if (const char* text = element->Attribute(name))
            edge = std::atol(text);
    };
    // Attribute text is converted by atol, so "12px" reads as 12 and text with no leading number
    // reads as 0.
    read("l", rectangle.left);
    read("t", rectangle.top);
    read("r", rectangle.right);
    read("b", rectangle.bottom);
}

OmbrelRectangleT<long> GetScaledRect(const OmbrelRectangleT<long>& r, float s)
{
    // Truncation to int makes the 0.5 round halves up for positive edges: 15 at scale 1.5 gives
    // 22.5 + 0.5 = 23, and 16 gives 24.5, which truncates to 24.
    auto scale = [s](long v) { return static_cast<long>(static_cast<int>(v * s + 0.5f)); };
    return OmbrelRectangleT<long>(scale(r.left), scale(r.top), scale(r.right), scale(r.bottom));
}

OmbrelRectangleT<float> GetScaledRect(const OmbrelRectangleT<float>& r, float s, float x, float y)
{
    // Each edge keeps its offset from (x, y), multiplied by s.
    return OmbrelRectangleT<float>(x + (r.left - x) * s, y + (r.top - y) * s, x + (r.right - x) * s,
                                   y + (r.bottom - y) * s);
}

namespace
{

// Bit flags saying which of a piece's edges lie past the middle and must be measured from the
// window's far right or bottom instead of its top-left.
enum ComponentWindow_FarEdges
{
    FAR_LEFT = 1,
    FAR_RIGHT = 2,
    FAR_TOP = 4,
    FAR_BOTTOM = 8
};

// Edges beyond the stretchable middle keep their distance to the window's far edge.
void ComponentWindow_PlacePiece(OmbrelRectangleT<long>& rect, int edges, const Vector2& size, float ww, float wh)
{
    // Keeps a coordinate's distance to the scaled whole's far edge (ww or wh) against the window's
    // size: with ww 32 and a window 100 wide, the default TR piece 16..32 moves to 84..100.
    auto fromRight = [&](long x) { return static_cast<long>(static_cast<int>(size.x - (ww - x) + 0.5f)); };
    auto fromBottom = [&](long y) { return static_cast<long>(static_cast<int>(size.y - (wh - y) + 0.5f)); };
    if (edges & FAR_LEFT)
        rect.left = fromRight(rect.left);
    if (edges & FAR_RIGHT)
        rect.right = fromRight(rect.right);
    if (edges & FAR_TOP)
        rect.top = fromBottom(rect.top);
    if (edges & FAR_BOTTOM)
        rect.bottom = fromBottom(rect.bottom);
}

} // namespace

// Generates one function per piece that applies its far-edge flags to the scaled rectangle and
// then draws it with DrawSegment.
#define OMBREL_NINE_PATCH_PIECE(Name, edges)                                                                        \
    void Name(OmbrelRectangleT<long> rect, const OmbrelRectangleT<long>& uv, Texture2DPtr& image,                \
              const Vector2& position, const Vector2& size, float rotation, float ww, float wh, float iu, float iv, \
              const Colour& colour)                                                                               \
    {                                                                                                             \
        ComponentWindow_PlacePiece(rect, edges, size, ww, wh);                                                     \
        DrawSegment(rect, uv, image, position, size, rotation, ww, wh, iu, iv, colour);                           \
    }
// The top-left corner keeps its place. T and B stretch horizontally because only their right edge
// moves, L and R stretch vertically, and M stretches both ways. The other corners shift whole and
// keep their size.
OMBREL_NINE_PATCH_PIECE(DrawTL, 0)
OMBREL_NINE_PATCH_PIECE(DrawT, FAR_RIGHT)
OMBREL_NINE_PATCH_PIECE(DrawTR, FAR_LEFT | FAR_RIGHT)
OMBREL_NINE_PATCH_PIECE(DrawL, FAR_BOTTOM)
OMBREL_NINE_PATCH_PIECE(DrawM, FAR_RIGHT | FAR_BOTTOM)
OMBREL_NINE_PATCH_PIECE(DrawR, FAR_LEFT | FAR_RIGHT | FAR_BOTTOM)
OMBREL_NINE_PATCH_PIECE(DrawBL, FAR_TOP | FAR_BOTTOM)
OMBREL_NINE_PATCH_PIECE(DrawB, FAR_RIGHT | FAR_TOP | FAR_BOTTOM)
OMBREL_NINE_PATCH_PIECE(DrawBR, FAR_LEFT | FAR_RIGHT | FAR_TOP | FAR_BOTTOM)
#undef OMBREL_NINE_PATCH_PIECE

void DrawSegment(OmbrelRectangleT<long> rect, const OmbrelRectangleT<long>& uv, Texture2DPtr& image,
                 const Vector2& position, const Vector2& size, float rotation, float, float, float iu, float iv,
                 const Colour& colour)
{
    // The piece's size and centre are in the window's local pixels, measured from its top-left
    // corner.
    const float w = static_cast<float>(rect.right - rect.left);
    const float h = static_cast<float>(rect.bottom - rect.top);
    Vector2 c(rect.left + 0.5f * w, rect.top + 0.5f * h);
    // Angles within 0.001 degrees of zero skip the trigonometry and just offset the centre by the
    // window's position.
    if (rotation > -0.001f && rotation < 0.001f)
    {
        c += position;
    }
    else
    {
        // The piece's centre turns about the window's centre.
        c -= Vector2(size.x / 2, size.y / 2);
        // Converts the angle from degrees to radians.
        const float a = rotation * 0.017453292f;
        c = Vector2(c.x * std::cos(a) - c.y * std::sin(a), c.x * std::sin(a) + c.y * std::cos(a));
        c += Vector2(size.x / 2, size.y / 2);
        c += position;
    }
    // Texture edges are multiplied by the reciprocal whole size, making them fractions of the
    // texture whole: with a 32-texel whole, 16..32 becomes 0.5..1.0.
    Simple2DSystem::DrawSprite(image, c, Vector2(w, -h), rotation, uv.left * iu, uv.right * iu, uv.top * iv,
                               uv.bottom * iv, colour);
}

void ComponentWindow::Draw()
{
    // With nine-patch drawing off, the element draws as a plain texture.
    if (!GetDrawNinePatch())
    {
        ComponentTexture::Draw();
        return;
    }
    // Without a texture, the manager's segmented placeholder is used; if that is missing too,
    // nothing is drawn.
    Texture2DPtr image = m_texture;
    if (!image)
        image = UserInterfaceManager::GetInstance()->GetPlaceholderTexture(UserInterfaceManager::UIPH_Segmented);
    if (!image)
        return;

    const float s = GetComponentScale();
    const ComponentSegmentation& seg = m_componentSegmentation;
    const ComponentSegmentation& uv = m_componentSegmentationUV;
    // The component scale enters twice: here in the window's on-screen size, and below in every
    // piece rectangle and in the whole.
    const Vector3 k = GetAbsoluteScale() * s;
    const Vector3 absolute = GetAbsolutePosition();
    // The window's top-left corner on screen, found by moving back from the absolute position by
    // the scaled origin.
    const Vector2 p(absolute.x - GetOrigin().x * k.x, absolute.y - GetOrigin().y * k.y);
    const Vector2 size(GetWidth() * k.x, GetHeight() * k.y);
    const float rot = -GetRotation().z;
    const Colour colour = GetAbsoluteColour();
    // The scaled whole's width and height are the far edges that the piece functions measure moved
    // edges against.
    const OmbrelRectangleT<long> whole = GetScaledRect(seg.Whole, s);
    const float ww = static_cast<float>(whole.right - whole.left);
    const float wh = static_cast<float>(whole.bottom - whole.top);
    const float iu = 1.0f / static_cast<float>(uv.Whole.right - uv.Whole.left);
    const float iv = 1.0f / static_cast<float>(uv.Whole.bottom - uv.Whole.top);

    // A main-body texture fills the middle using the texture whole's rectangle, not the middle
    // piece's texture rectangle.
    if (m_mainBodyTexture)
        DrawM(GetScaledRect(seg.M, s), uv.Whole, m_mainBodyTexture, p, size, rot, ww, wh, iu, iv, colour);
    else
        DrawM(GetScaledRect(seg.M, s), uv.M, image, p, size, rot, ww, wh, iu, iv, colour);
    // The edges follow the middle, and the four corners are drawn last.
    DrawL(GetScaledRect(seg.L, s), uv.L, image, p, size, rot, ww, wh, iu, iv, colour);
    DrawT(GetScaledRect(seg.T, s), uv.T, image, p, size, rot, ww, wh, iu, iv, colour);
    DrawR(GetScaledRect(seg.R, s), uv.R, image, p, size, rot, ww, wh, iu, iv, colour);
    DrawB(GetScaledRect(seg.B, s), uv.B, image, p, size, rot, ww, wh, iu, iv, colour);
    DrawTL(GetScaledRect(seg.TL, s), uv.TL, image, p, size, rot, ww, wh, iu, iv, colour);
    DrawTR(GetScaledRect(seg.TR, s), uv.TR, image, p, size, rot, ww, wh, iu, iv, colour);
    DrawBL(GetScaledRect(seg.BL, s), uv.BL, image, p, size, rot, ww, wh, iu, iv, colour);
    DrawBR(GetScaledRect(seg.BR, s), uv.BR, image, p, size, rot, ww, wh, iu, iv, colour);
}

} // namespace Ombrel
