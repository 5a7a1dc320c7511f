// The drawing half of the 2D system: frame-level order, index selection for mesh sprites
// and the GL calls of the three kinds of cache.

#include "Source/Display/Simple2DSystem.h"

#include <GLES/gl.h>

#include <cstdint>

#include "Source/Display/DisplayManager.h"
#include "Source/Display/GlClientStates.h"
#include "Source/Display/MatrixManager.h"
#include "Source/Math/EngineMath.h"
#include "Source/Texture/TextureAtlas.h"
#include "Source/Texture/Utils/UVList_Cache.h"

namespace Ombrel
{

// Draws everything the 2D system cached for the frame. _EndFrame walks the transform groups and
// loads each group's transform as the projection matrix. It then passes the group's caches to
// _DrawCacheList in one of two orders: the opaque list in reverse followed by the standard list,
// or both lists merged by depth through CombinedDrawCacheList. _DrawCacheList turns each cache's
// depth into a z value and dispatches on draw type to DrawCacheQuad, DrawCacheQuadMesh or
// DrawCacheTri. A selector chooses which slice of a mesh's index list is drawn. Across calls,
// currentTexture and DrawStateData::lastDrawType are shared; the latter decides when vertex-array
// state is rebound.
typedef std::vector<u16, StlPoolAllocator<u16> > IndexVector;

// Moves both coordinates half a texel toward each other, so a flipped pair stays flipped. With
// halfTexelSize 0.5/256 ≈ 0.00195, the pair (0, 1) becomes (0.00195, 0.99805) and the pair (1, 0)
// becomes (0.99805, 0.00195). Equal coordinates take the else branch.
void CorrectHalfTexel(float halfTexelSize, float& coord1, float& coord2)
{
    if (coord1 < coord2)
    {
        coord1 += halfTexelSize;
        coord2 -= halfTexelSize;
    }
    else
    {
        coord1 -= halfTexelSize;
        coord2 += halfTexelSize;
    }
}

// Draws only the tail of the index list, from opaqueStart to the end.
void QuadMeshIndexSelector_Opaque::Select(unsigned long& start, unsigned long& end, const Simple2DSystem::DrawCache&,
                                          const IndexVector& tris, unsigned long opaqueStart)
{
    start = opaqueStart;
    end = tris.size();
}

void QuadMeshIndexSelector_Standard::Select(unsigned long& start, unsigned long& end,
                                            const Simple2DSystem::DrawCache& dc, const IndexVector& tris,
                                            unsigned long opaqueStart)
{
    start = 0;
    // A fully opaque colour (a == 255) stops at opaqueStart and leaves the tail to the opaque
    // pass. Any other alpha draws the whole list, for example indices 0..300 rather than 0..120.
    end = dc.quadData->a == 255 ? opaqueStart : tris.size();
}

void Simple2DSystem::CombinedDrawCacheList::Select(unsigned long& start, unsigned long& end, const DrawCache& dc,
                                                   const IndexVector& tris, unsigned long opaqueStart) const
{
    // Addresses compared as integers: dc may lie in the other list's array.
    const uintptr_t at = reinterpret_cast<uintptr_t>(&dc);
    // Both bounds are inclusive. Anything inside the group's standard drawCache array takes the
    // standard range; everything else is treated as coming from the opaque list.
    if (at >= reinterpret_cast<uintptr_t>(m_grp->drawCache.Begin()) &&
        at <= reinterpret_cast<uintptr_t>(m_grp->drawCache.End()))
        QuadMeshIndexSelector_Standard::Select(start, end, dc, tris, opaqueStart);
    else
        QuadMeshIndexSelector_Opaque::Select(start, end, dc, tris, opaqueStart);
}

// Both sub-iterators start together, either at Begin or at End.
Simple2DSystem::CombinedDrawCacheList::Iterator::Iterator(const TransformGroup& grp, bool isEnd)
    : m_grp(&grp), standardIter(isEnd ? grp.drawCache.End() : grp.drawCache.Begin()),
      opaqueIter(isEnd ? grp.opaqueCache.End() : grp.opaqueCache.Begin())
{
}

// Chooses the opaque list while it still has entries and either the standard list is exhausted or
// its depth is not smaller. With standard depth 5 and opaque depth 3, the opaque cache comes
// first. Ties also go to the opaque cache, so the merge yields ascending depth.
bool Simple2DSystem::CombinedDrawCacheList::Iterator::OpaqueActive() const
{
    if (opaqueIter == m_grp->opaqueCache.End())
        return false;
    if (standardIter == m_grp->drawCache.End())
        return true;
    return standardIter->depth >= opaqueIter->depth;
}

// Advances the same list that operator* reads from, which keeps the merge consistent.
Simple2DSystem::CombinedDrawCacheList::Iterator& Simple2DSystem::CombinedDrawCacheList::Iterator::operator++()
{
    if (OpaqueActive())
        ++opaqueIter;
    else
        ++standardIter;
    return *this;
}

Simple2DSystem::DrawCache& Simple2DSystem::CombinedDrawCacheList::Iterator::operator*() const
{
    return OpaqueActive() ? *opaqueIter : *standardIter;
}

namespace
{
// The 16-bit angle of a rotation in degrees times the factor; NaN and values outside the
// integer range give 0 instead of undefined behaviour.
u16 AngleUnits(float degrees, float factor)
{
    float units = degrees * factor;
    if (!(units > -2147483648.0f && units < 2147483648.0f))
        return 0;
    // Going through s64 lets negative angles wrap. With factor -182, 90 degrees gives -16380,
    // which masks to 49156; -90 degrees gives 16380.
    return static_cast<u16>(static_cast<s64>(units) & 0xFFFF);
}

}

template <typename Selector, typename Iter>
void Simple2DSystem::_DrawCacheList(const Selector& selector, TransformGroup& grp, Iter begin, Iter end,
                                    DrawStateData& state)
{
    // An empty range returns before any matrix upload.
    if (begin == end)
        return;
    MatrixManager& mm = MatrixManager::GetInstance();
    mm.UploadCurrentMatrices(false);

    // nearZ and farZ are the world z of the screen-space points at z 0 and z 1, found by passing
    // them through the inverse view-projection.
    float nearZ = 0.0f, farZ = 1000.0f;
    {
        _Matrix44<float> viewProj = mm.GetMatrix(MatrixManager::MATRIXSTACK_PROJECTION) *
                                    mm.GetMatrix(MatrixManager::MATRIXSTACK_VIEW);
        _Matrix44<float> inv;
        _Matrix44<float>::Inverse44(&viewProj, &inv);
        _Vector4<float> p;
        _Matrix44<float>::MultVec44(_Vector3<float>(0, 0, 0), inv, p);
        nearZ = p.z;
        _Matrix44<float>::MultVec44(_Vector3<float>(0, 0, 1), inv, p);
        farZ = p.z;
    }
    // The group's total cache count is the divisor that spreads depths between nearZ and farZ.
    const int total = grp.GetTotalCacheCount();

    for (Iter it = begin; it != end; ++it)
    {
        DrawCache& dc = *it;
        const bool resetState = state.lastDrawType != dc.drawType;
        // With nearZ 0, farZ 1000 and total 10, depth 2 gives 1000 * 0.8 = 800. Depth 0 lands on
        // farZ.
        const float z = (farZ - nearZ) * (1.0f - static_cast<float>(dc.depth) / static_cast<float>(total)) + nearZ;
        float halfU = 0.0f, halfV = 0.0f;
        // Without a texture both half-texel sizes stay 0, so CorrectHalfTexel leaves the UVs
        // unchanged.
        if (dc.tex)
        {
            halfU = 0.5f / static_cast<float>(dc.tex->GetRealWidth());
            halfV = 0.5f / static_cast<float>(dc.tex->GetRealHeight());
        }

        switch (dc.drawType)
        {
        case DRAW_TYPE_QUAD:
        {
            QuadDrawingCache* q = dc.quadData;
            // The corrected UVs are written back into the cache's own quadData.
            CorrectHalfTexel(halfU, q->u0, q->u1);
            CorrectHalfTexel(halfV, q->v0, q->v1);
            // A quad callback fills the four vertices itself in place of the rotation below.
            if (q->func)
            {
                q->func(q, state.q_dat_);
            }
            else
            {
                // Rotates the half extents and writes the corners in triangle-strip order:
                // (u0,v0), (u0,v1), (u1,v0), (u1,v1). With s 0 and c 1, the corners are (tx-hx,
                // ty+hy), (tx-hx, ty-hy), (tx+hx, ty+hy), (tx+hx, ty-hy).
                const float hx = q->scale.x * 0.5f, hy = q->scale.y * 0.5f;
                const u16 a = AngleUnits(q->rot, -182.0f);
                const float s = Math::SinIdx(a), c = Math::CosIdx(a);
                const float xc = hx * c, xs = hx * s, yc = hy * c, ys = hy * s;
                const float tx = q->trans.x, ty = q->trans.y;
                state.q_dat_[0].Set(tx + ys - xc, ty + xs + yc, z, q->u0, q->v0);
                state.q_dat_[1].Set(tx - xc - ys, ty + xs - yc, z, q->u0, q->v1);
                state.q_dat_[2].Set(tx + xc + ys, ty - xs + yc, z, q->u1, q->v0);
                state.q_dat_[3].Set(tx + xc - ys, ty - xs - yc, z, q->u1, q->v1);
            }
            // DrawCacheQuad points the vertex arrays at this same state.q_dat_ array, so refilling
            // it here is enough for later quads that skip the reset.
            DrawCacheQuad(dc, state.q_dat_, resetState);
            break;
        }
        case DRAW_TYPE_QUAD_MESH:
        {
            QuadDrawingCache* q = dc.quadData;
            mm.Reset(MatrixManager::MATRIXSTACK_WORLD);
            // The world matrix moves the UV rectangle's centre to the origin, scales the UV span
            // up to the quad size with v inverted, rotates, and places the result at trans and z.
            // For u and v both spanning 0..1 with scale (64, 32), this is a translate by (-0.5,
            // -0.5) followed by a scale of (64, -32).
            mm.TranslateGlobal(Vector3(-(q->u0 + q->u1) * 0.5f, -(q->v0 + q->v1) * 0.5f, 0.0f),
                               MatrixManager::MATRIXSTACK_WORLD);
            mm.Scale(Vector3(q->scale.x / (q->u1 - q->u0), q->scale.y / (q->v0 - q->v1), 1.0f),
                     MatrixManager::MATRIXSTACK_WORLD);
            mm.RotZ(q->rot, MatrixManager::MATRIXSTACK_WORLD);
            mm.TranslateGlobal(Vector3(q->trans.x, q->trans.y, z), MatrixManager::MATRIXSTACK_WORLD);
            mm.UploadCurrentMatrices(true);

            UVList_CacheData* cacheData = dc.tex ? UVList_Cache::GetInstance().GetCachedUVInformation(*dc.tex) : nullptr;
            // Without a texture or cached UV data, the cache is skipped. The continue also skips
            // the lastDrawType update at the end of the loop.
            if (!cacheData)
                continue;
            u32 opaqueStart = 0;
            // Full texture coverage in either orientation needs no clipping, so the tree's
            // unclipped indices are used.
            const bool uWhole = (q->u0 == 0.0f && q->u1 == 1.0f) || (q->u0 == 1.0f && q->u1 == 0.0f);
            const bool vWhole = (q->v0 == 0.0f && q->v1 == 1.0f) || (q->v0 == 1.0f && q->v1 == 0.0f);
            UVList_CacheData::ClipperTree& tree = cacheData->GetClipperTree();
            const IndexVector* tris;
            if (uWhole && vWhole)
            {
                tris = &tree.GetIndices(opaqueStart);
            }
            else
            {
                // Builds a clip plane only for rectangle edges that lie inside the unit square,
                // giving a count of 0 to 4. For u 0.25..1 and v 0..1, only the left edge
                // qualifies, so count is 1.
                const float umin = q->u0 < q->u1 ? q->u0 : q->u1, umax = q->u0 < q->u1 ? q->u1 : q->u0;
                const float vmin = q->v0 < q->v1 ? q->v0 : q->v1, vmax = q->v0 < q->v1 ? q->v1 : q->v0;
                const _Vector2<float> c0(umin, vmin), c1(umin, vmax), c2(umax, vmax), c3(umax, vmin);
                _Plane<_Vector2<float> > planes[4];
                u32 count = 0;
                if (umin > 0.0f)
                    planes[count++] = Plane2DFromLine(c0, c1);
                if (vmax < 1.0f)
                    planes[count++] = Plane2DFromLine(c1, c2);
                if (umax < 1.0f)
                    planes[count++] = Plane2DFromLine(c2, c3);
                if (vmin > 0.0f)
                    planes[count++] = Plane2DFromLine(c3, c0);
                tris = &tree.GetIndices(planes, count, opaqueStart);
            }
            unsigned long start = 0, stop = 0;
            // opaqueStart, as filled in by GetIndices, is what the selector splits the index list
            // on.
            selector.Select(start, stop, dc, *tris, opaqueStart);
            DrawCacheQuadMesh(dc, cacheData, *tris, start, stop, resetState);
            break;
        }
        case DRAW_TYPE_TRI:
        {
            TriDrawingCache* t = dc.triData;
            _Matrix44<float> offset;
            _Matrix44<float>::Translate44(0.0f, 0.0f, z, offset);
            // The z offset is multiplied into the cache's worldMtx in place, and DrawCacheTri then
            // loads that matrix.
            t->worldMtx = t->worldMtx * offset;
            DrawCacheTri(dc, resetState);
            break;
        }
        }
        // A following cache of the same type sees resetState as false and keeps the current array
        // pointers.
        state.lastDrawType = dc.drawType;
    }
}

void Simple2DSystem::SwitchTexture(const Texture2DPtr& tex)
{
    // Compares the underlying pointers, so two handles to the same texture do not cause a rebind.
    // UnSet receives true only when no texture follows.
    Texture2D* next = tex ? &*tex : nullptr;
    Texture2D* current = currentTexture ? &*currentTexture : nullptr;
    if (next == current)
        return;
    if (current)
        currentTexture->UnSet(next == nullptr);
    if (next)
        tex->Set();
    currentTexture = tex;
}

// Array pointers and the identity world matrix are set only when the draw type changes. Mesh and
// triangle draws change both of these, so the reset is needed after them.
void Simple2DSystem::DrawCacheQuad(const DrawCache& dc, Quad3DrawingVert (&q_dat_)[4], bool resetState)
{
    SwitchTexture(dc.tex);
    if (resetState)
    {
        glBindBuffer<GL_ARRAY_BUFFER>(0);
        ::glVertexPointer(3, GL_FLOAT, 20, &q_dat_[0].x);
        glClientState<GL_VERTEX_ARRAY, true>();
        ::glTexCoordPointer(2, GL_FLOAT, 20, &q_dat_[0].u);
        glClientState<GL_TEXTURE_COORD_ARRAY, true>();
        glClientState<GL_COLOR_ARRAY, false>();
        MatrixManager& mm = MatrixManager::GetInstance();
        mm.Reset(MatrixManager::MATRIXSTACK_WORLD);
        mm.UploadCurrentMatrices(true);
    }
    // Blending is set for every cache because it depends on the cache's hasAlpha.
    if (dc.hasAlpha)
        glState<GL_BLEND, true>();
    else
        glState<GL_BLEND, false>();
    const QuadDrawingCache* q = dc.quadData;
    DisplayManager::GetInstance().SetDrawColour(Colour(q->r, q->g, q->b, q->a));
    ::glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Ignores resetState: this method sets the client states on every call.
void Simple2DSystem::DrawCacheQuadMesh(const DrawCache& dc, UVList_CacheData* cacheData, const IndexVector& indices,
                                       unsigned long startIdx, unsigned long endIdx, bool)
{
    SwitchTexture(dc.tex);
    if (dc.hasAlpha)
        glState<GL_BLEND, true>();
    else
        glState<GL_BLEND, false>();
    glState<GL_CULL_FACE, false>();
    const QuadDrawingCache* q = dc.quadData;
    DisplayManager::GetInstance().SetDrawColour(Colour(q->r, q->g, q->b, q->a));
    glClientState<GL_COLOR_ARRAY, false>();
    glClientState<GL_NORMAL_ARRAY, false>();
    glClientState<GL_VERTEX_ARRAY, true>();
    glClientState<GL_TEXTURE_COORD_ARRAY, true>();
    if (!cacheData)
        return;

    const void* p;
    // With a VBO the pointers are offset 0 into the buffer; otherwise they point at the tree's
    // vertices in client memory.
    if (cacheData->m_glClipperTreeVBO)
    {
        glBindBuffer<GL_ARRAY_BUFFER>(cacheData->m_glClipperTreeVBO);
        p = nullptr;
    }
    else
    {
        glBindBuffer<GL_ARRAY_BUFFER>(0);
        const UVList_CacheData::ClipperTree::VertexList& verts = cacheData->GetClipperTree().GetVertices();
        // No vertices: nothing below can name one.
        if (verts.empty())
            return;
        p = verts.data();
    }
    ::glVertexPointer(2, GL_FLOAT, 8, p);
    ::glTexCoordPointer(2, GL_FLOAT, 8, p);
    // The end index is clamped to the list size. For start 10, end 50 and 40 indices, 30 indices
    // are drawn; if start ends up at or past the clamped end, nothing is drawn.
    if (endIdx > indices.size())
        endIdx = indices.size();
    if (startIdx >= endIdx)
        return;
    const unsigned long count = endIdx - startIdx;
    ::glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT, &indices[startIdx]);
}

void Simple2DSystem::DrawCacheTri(const DrawCache& dc, bool resetState)
{
    const TriDrawingCache* t = dc.triData;
    Texture2DPtr tex = dc.tex;
    // An atlas page's texture, when present, replaces dc.tex.
    if (t->page)
    {
        Texture2DPtr pageTex = PageTexture(t->page);
        if (pageTex)
            tex = pageTex;
    }
    SwitchTexture(tex);
    if (resetState)
    {
        glBindBuffer<GL_ARRAY_BUFFER>(0);
        glClientState<GL_VERTEX_ARRAY, true>();
        glClientState<GL_COLOR_ARRAY, true>();
        glClientState<GL_TEXTURE_COORD_ARRAY, true>();
    }
    // Each vertex takes 36 bytes: three position floats at offset 0, four colour bytes at offset
    // 24, and two texture-coordinate floats at offset 28.
    const u8* d = reinterpret_cast<const u8*>(t->vertexData);
    ::glVertexPointer(3, GL_FLOAT, 36, d);
    ::glColorPointer(4, GL_UNSIGNED_BYTE, 36, d + 24);
    ::glTexCoordPointer(2, GL_FLOAT, 36, d + 28);

    MatrixManager& mm = MatrixManager::GetInstance();
    mm.SetMatrix(t->worldMtx, MatrixManager::MATRIXSTACK_WORLD);
    mm.UploadCurrentMatrices(true);
    if (dc.hasAlpha)
        glState<GL_BLEND, true>();
    else
        glState<GL_BLEND, false>();
    // The draw colour is white; per-vertex colour comes from the colour array.
    DisplayManager::GetInstance().SetDrawColour(Colour::White);

    GLenum primitive;
    switch (t->primType)
    {
    case IIndexBufferDefinition::PT_LineStrip: primitive = GL_LINE_STRIP; break;
    case IIndexBufferDefinition::PT_TriList: primitive = GL_TRIANGLES; break;
    case IIndexBufferDefinition::PT_TriStrip: primitive = GL_TRIANGLE_STRIP; break;
    // An unknown primitive type returns without drawing, after texture, matrix and blend have
    // already been set.
    default: return;
    }
    ::glDrawArrays(primitive, 0, t->numPoints);
}

void Simple2DSystem::_EndFrame(bool renderOpaqueFirst)
{
    // currentTexture is cleared so that the first SwitchTexture of the frame binds its texture.
    inStartEndBlock = false;
    currentTexture = Texture2DPtr();
    MatrixManager& mm = MatrixManager::GetInstance();
    for (int i = 0; m_groups && i < max_global_trans; ++i)
    {
        TransformGroup& grp = m_groups[i];
        // Groups with neither standard nor opaque caches get no matrix setup.
        if (grp.drawCache.count == 0 && grp.opaqueCache.count == 0)
            continue;
        mm.SetMatrix(grp.g_trans.transform, MatrixManager::MATRIXSTACK_PROJECTION);
        mm.SetMatrix(_Matrix44<float>::Identity, MatrixManager::MATRIXSTACK_VIEW);
        mm.Reset(MatrixManager::MATRIXSTACK_WORLD);
        mm.UploadCurrentMatrices(false);

        DrawStateData state;
        // -1 matches no draw type, which forces a state reset on the first cache.
        state.lastDrawType = -1;
        if (renderOpaqueFirst)
        {
            if (grp.opaqueCache.count)
                _DrawCacheList(QuadMeshIndexSelector_Opaque(), grp, grp.opaqueCache.RBegin(), grp.opaqueCache.REnd(),
                               state);
            if (grp.drawCache.count)
                _DrawCacheList(QuadMeshIndexSelector_Standard(), grp, grp.drawCache.Begin(), grp.drawCache.End(),
                               state);
        }
        else
        {
            CombinedDrawCacheList combined(grp);
            _DrawCacheList(combined, grp, combined.Begin(), combined.End(), state);
        }
    }
    // The last texture is unset with true, and the array buffer is unbound so later code starts
    // from client memory.
    if (currentTexture)
        currentTexture->UnSet(true);
    glBindBuffer<GL_ARRAY_BUFFER>(0);
}

// A null page gives an empty texture pointer.
Texture2DPtr Simple2DSystem::PageTexture(TextureAtlasPage* page)
{
    return page ? page->GetTexture() : Texture2DPtr();
}

} // namespace Ombrel
