#pragma once
// The triangles of one baked string that sample one atlas page: glyph quads, their
// colours, their whole-pixel bounds and up to two clipped copies. Positions are in the
// string's glyph space (x right, y up, glyph pixels).

#include <list>
#include <vector>

#include "Source/Display/Simple2DSystem.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Rectangle.h"
#include "Source/Types/Vector2.h"
#include "Source/Types/Vector4.h"

namespace Ombrel
{

class GlyphTTF;
class TextureAtlasPage;

class BakedStringTTF_Surface
{
public:
    BakedStringTTF_Surface();
    ~BakedStringTTF_Surface();

    void AddGlyph(GlyphTTF* glyph);
    void FinishMesh();
    void ClearVerts();
    void ResetClipping();

    // A plane is (normal x, y, z, offset d); clipping keeps n.p + d > 0.
    void ClipAgainstPlanes(_Vector4<float>* plane, int planeCount);
    void SplitMesh(_Vector4<float> plane, std::vector<int>* createdVertIndexes);
    static void SplitTri(QUADCUSTOMVERTEX* Verts, std::vector<QUADCUSTOMVERTEX>* newVerts,
                         std::vector<int>* createdVertIndexes, _Vector4<float> plane, bool clip);
    static bool DeleteTri(QUADCUSTOMVERTEX* Verts, _Vector4<float> plane);

    // Rectangle is the owning string's bounds (top is the larger y).
    void Transform_LinearGradient_TopBottom(Colour ColourA, Colour ColourB, OmbrelRectangleT<long>& Rectangle);
    void Transform_GradientSplit(Colour ColourA, float frac, OmbrelRectangleT<long>& Rectangle);
    void Transform_SetAlpha(unsigned char alpha);
    void Transform_Rotate(float radians);
    void Transform_Circle(float radius, float width);
    static _Vector2<float> Rotate2DVector(_Vector2<float> In, float Theta);

    void UpdateBounds();

    // The vertices drawn: the clip buffer in use, or the unclipped ones.
    const QUADCUSTOMVERTEX* GetDrawVerts() const;
    int GetDrawVertCount() const;

    TextureAtlasPage* m_page;
    QUADCUSTOMVERTEX* m_verts;
    int m_vertCount;
    std::vector<QUADCUSTOMVERTEX> m_clipVerts[2];
    // -1 while unclipped, else the clip buffer that holds the clipped triangles.
    int m_clipIndex;
    OmbrelRectangleT<long> m_bounds;
    platColour m_colour;
    std::list<GlyphTTF*> m_glyphs;

private:
    BakedStringTTF_Surface(const BakedStringTTF_Surface&);
    BakedStringTTF_Surface& operator=(const BakedStringTTF_Surface&);
};

} // namespace Ombrel
