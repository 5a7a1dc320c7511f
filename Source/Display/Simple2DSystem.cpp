/*
 * Allocates the transform groups and the quad and triangle record pools that all groups share,
 * resets them each frame, and records draw calls. Each call takes a slot in the current group's
 * blended or opaque list and a record from the matching pool. It stamps a depth from the group's
 * running count and stores the parameters that _EndFrame later reads. Calls made before Init, with
 * no current group, or once storage runs out are ignored.
 */
#include "Source/Display/Simple2DSystem.h"

#include "Source/Display/MatrixManager.h"
#include "Source/Texture/TextureManager.h"

namespace Ombrel
{

bool Simple2DSystem::debug_DisableTextureMesh = false;

// A negative size counts as 0, and a size of 0 leaves head null with Full() already true, so
// AddItem always returns null. Destroy runs first, so a repeated Init frees the old array.
void Simple2DSystem::DrawCacheList::Init(int n)
{
    Destroy();
    if (n < 0)
        n = 0;
    head = n ? new DrawCache[n] : nullptr;
    size = n;
    count = 0;
}

// Slots are reused each frame without clearing, so the recording code must write every field it
// later reads.
Simple2DSystem::DrawCache* Simple2DSystem::DrawCacheList::AddItem()
{
    if (count >= size)
        return nullptr;
    return &head[count++];
}

void Simple2DSystem::DrawCacheList::Destroy()
{
    count = 0;
    size = 0;
    delete[] head;
    head = nullptr;
}

Simple2DSystem::Simple2DSystem()
    : inStartEndBlock(false), m_groups(nullptr), q_cache(nullptr), f_cache(nullptr), noq(0), notri(0),
      max_global_trans(0), max_quad_caches(0), max_tri_caches(0), curr_global_transform(0)
{
}

Simple2DSystem& Simple2DSystem::GetInstance()
{
    static Simple2DSystem s_instance;
    return s_instance;
}

// The group count is max_gt (or 2) plus one engine group, which is the last. With max_gt 0 and
// max_dc null there are 3 groups: groups 0 and 1 get 1000 slots per list and the engine group gets
// 1000. Each pool holds 2000 + 1000 = 3000 records. A non-null max_dc must hold one size for each
// non-engine group.
void Simple2DSystem::_Init(int max_gt, int* max_dc)
{
    // A second Init replaces the first allocation.
    _Destroy();
    inStartEndBlock = false;
    max_global_trans = (max_gt <= 0 ? (int)DEFAULT_GLOBAL_TRANSFORMS : max_gt) + 1;
    m_groups = new TransformGroup[max_global_trans];
    int sum = 0;
    for (int i = 0; i < max_global_trans - 1; ++i)
    {
        int size = max_dc ? max_dc[i] : (int)DEFAULT_DRAW_CACHE_PER_TRANSFORM;
        if (size < 0)
            size = 0;
        m_groups[i].Init(size);
        sum += size;
    }
    // Each group's size is counted once although the group has two lists of that size, so the noq
    // and notri checks can stop recording before the lists fill.
    max_quad_caches = max_tri_caches = sum + DEFAULT_DRAW_CACHE_PER_TRANSFORM;
    q_cache = new QuadDrawingCache[max_quad_caches];
    f_cache = new TriDrawingCache[max_tri_caches];

    TransformGroup& engine = m_groups[max_global_trans - 1];
    engine.Init(DEFAULT_DRAW_CACHE_PER_TRANSFORM);
    noq = notri = 0;

    // The engine group: a fixed 480 x 320 view centred on the origin, +y up.
    _Matrix43<float> view;
    // The engine group's transform is view x ortho and is built only here. StartFrame_Engine
    // leaves it alone, while StartFrame resets every other group to identity.
    _Matrix43<float>::LookAt43(_Vector3<float>(0, 0, 1), _Vector3<float>(0, 1, 0), _Vector3<float>(0, 0, 0), view);
    _Matrix44<float> ortho;
    _Matrix44<float>::OrthoW(160.0f, -160.0f, -240.0f, 240.0f, -1.0f, 1000.0f, 1.0f, ortho);
    engine.g_trans.transform = static_cast<_Matrix44<float> >(view) * ortho;
}

void Simple2DSystem::_Destroy()
{
    delete[] m_groups;
    m_groups = nullptr;
    delete[] q_cache;
    q_cache = nullptr;
    delete[] f_cache;
    f_cache = nullptr;
    max_global_trans = max_quad_caches = max_tri_caches = 0;
    noq = notri = 0;
    inStartEndBlock = false;
    currentTexture = Texture2DPtr();
}

// The flag is set even before Init. Resetting noq and notri hands the records out again, so last
// frame's caches are forgotten.
void Simple2DSystem::_StartFrame()
{
    inStartEndBlock = true;
    if (!m_groups)
        return;
    for (int i = 0; i < max_global_trans - 1; ++i)
        m_groups[i].StartFrame();
    m_groups[max_global_trans - 1].StartFrame_Engine();
    noq = notri = 0;
}

Texture2DPtr Simple2DSystem::LoadImage(const char* name)
{
    return TextureManager::GetInstance().Load(name).Cast<Texture2D>();
}

Texture2DPtr Simple2DSystem::LoadImage(const char* name, const SmartPtr<TextureSource>& source)
{
    return TextureManager::GetInstance().Load(name, source).Cast<Texture2D>();
}

// The engine index is accepted too, and a transform stored there is not restored by
// StartFrame_Engine.
void Simple2DSystem::SetGlobalTransform(unsigned idx, _Matrix44<float> mtx)
{
    Simple2DSystem& s = GetInstance();
    if (!s.m_groups || idx >= static_cast<unsigned>(s.max_global_trans))
        return;
    s.m_groups[idx].g_trans.transform = mtx;
}

// Before Init any index is stored. CurrentGroupPtr checks the range again, so drawing ignores an
// index beyond the groups.
void Simple2DSystem::SetCurrGlobalTransform(unsigned idx)
{
    Simple2DSystem& s = GetInstance();
    if (s.m_groups && idx >= static_cast<unsigned>(s.max_global_trans))
        return;
    s.curr_global_transform = idx;
}

Simple2DSystem::TransformGroup* Simple2DSystem::CurrentGroupPtr()
{
    if (!m_groups || curr_global_transform >= static_cast<u32>(max_global_trans))
        return nullptr;
    return &m_groups[curr_global_transform];
}

// FORCE_NO_ALPHA leaves hasAlpha false. NORMAL treats any tint alpha below 255, or a texture with
// alpha, as blended. A mesh needs at least one triangle of indices and no callback. A blended mesh
// sprite with full tint alpha and an opaque start inside its indices also takes an opaque-list
// cache.
void Simple2DSystem::_DrawSprite(Texture2DPtr& img, const _Vector2<float>& trans, const _Vector2<float>& scale,
                                 float rot, float u0, float u1, float v0, float v1, const Colour& col,
                                 QuadDrawingCallback func, u8 alphaType)
{
    TransformGroup* grp = CurrentGroupPtr();
    // The pool is checked before the list, so a full pool drops the call without taking a list
    // slot.
    if (!grp || noq >= max_quad_caches)
        return;

    bool hasAlpha = false;
    if (alphaType == ALPHA_TYPE_FORCE_ALPHA)
        hasAlpha = true;
    else if (alphaType == ALPHA_TYPE_NORMAL)
        hasAlpha = col.a != 255 || (img && img->HasAlpha());

    bool isMesh = false;
    bool secondCache = false;
    if (!debug_DisableTextureMesh && !func && img && img->GetAlphaMeshIndices().size() >= 3)
    {
        isMesh = true;
        secondCache = col.a == 255 && hasAlpha && img->GetAlphaMeshOpaqueStart() < img->GetAlphaMeshIndices().size();
    }

    DrawCacheList& list = hasAlpha ? grp->drawCache : grp->opaqueCache;
    // A sprite whose caches do not all fit is left out whole.
    if (list.Full() || (secondCache && grp->opaqueCache.Full()))
        return;

    DrawCache* dc = list.AddItem();
    dc->hasAlpha = hasAlpha;
    QuadDrawingCache* rec = &q_cache[noq++];
    dc->tex = img;
    // Depth is the count after adding. If a group holds 2 caches, this sprite gets depth 3; its
    // opaque twin copies 3 while the count becomes 4, so the next sprite gets 5.
    dc->depth = static_cast<u32>(grp->GetTotalCacheCount());
    dc->drawType = DRAW_TYPE_QUAD;
    dc->quadData = rec;

    rec->a = col.a;
    rec->r = col.r;
    rec->g = col.g;
    rec->b = col.b;
    rec->rot = rot;
    rec->trans = trans;
    rec->scale = scale;
    rec->u0 = u0;
    rec->u1 = u1;
    rec->v0 = v0;
    rec->v1 = v1;
    rec->func = func;

    if (isMesh)
    {
        dc->drawType = DRAW_TYPE_QUAD_MESH;
        if (secondCache)
        {
            // Same depth: the opaque half of one sprite.
            DrawCache* opaque = grp->opaqueCache.AddItem();
            opaque->tex = img;
            opaque->depth = dc->depth;
            opaque->drawType = DRAW_TYPE_QUAD_MESH;
            opaque->quadData = rec;
            opaque->hasAlpha = false;
        }
    }
}

// The world matrix is copied now because the vertices are drawn at EndFrame, when the world stack
// may hold something else.
void Simple2DSystem::_DrawTris(Texture2DPtr& img, const QUADCUSTOMVERTEX* data, long numPoints,
                               IIndexBufferDefinition::PrimType primType, AlphaType alphaType)
{
    if (!data || numPoints == 0)
        return;
    TransformGroup* grp = CurrentGroupPtr();
    if (!grp || notri >= max_tri_caches)
        return;
    // A count GL cannot take is a caller's mistake, not something to hand on.
    if (numPoints < 0 || numPoints > 0x7FFFFFFF)
        return;

    bool hasAlpha = false;
    if (alphaType == ALPHA_TYPE_FORCE_ALPHA)
        hasAlpha = true;
    else if (alphaType == ALPHA_TYPE_NORMAL)
        hasAlpha = img && img->HasAlpha();

    // A full list returns here, before a pool record is taken, so notri stays unchanged.
    DrawCache* dc = (hasAlpha ? grp->drawCache : grp->opaqueCache).AddItem();
    if (!dc)
        return;
    dc->hasAlpha = hasAlpha;
    TriDrawingCache* rec = &f_cache[notri++];
    dc->tex = img;
    dc->depth = static_cast<u32>(grp->GetTotalCacheCount());
    dc->drawType = DRAW_TYPE_TRI;
    dc->triData = rec;

    rec->page = nullptr;
    rec->worldMtx = MatrixManager::GetInstance().GetMatrix(MatrixManager::MATRIXSTACK_WORLD);
    rec->vertexData = data;
    // The range check above makes this cast exact even where long is 64 bits.
    rec->numPoints = static_cast<s32>(numPoints);
    rec->primType = primType;
}

// Atlas triangles always go to the blended list. hasAlpha is false only for FORCE_NO_ALPHA, and
// tex stays empty because the page is what gets recorded.
void Simple2DSystem::_DrawTris(TextureAtlasPage* page, const QUADCUSTOMVERTEX* data, long numPoints,
                               IIndexBufferDefinition::PrimType primType, AlphaType alphaType)
{
    if (!page || !data || numPoints == 0)
        return;
    TransformGroup* grp = CurrentGroupPtr();
    if (!grp || notri >= max_tri_caches)
        return;
    if (numPoints < 0 || numPoints > 0x7FFFFFFF)
        return;

    DrawCache* dc = grp->drawCache.AddItem();
    if (!dc)
        return;
    TriDrawingCache* rec = &f_cache[notri++];
    dc->tex = Texture2DPtr();
    dc->depth = static_cast<u32>(grp->GetTotalCacheCount());
    dc->drawType = DRAW_TYPE_TRI;
    dc->hasAlpha = alphaType != ALPHA_TYPE_FORCE_NO_ALPHA;
    dc->triData = rec;

    rec->page = page;
    rec->worldMtx = MatrixManager::GetInstance().GetMatrix(MatrixManager::MATRIXSTACK_WORLD);
    rec->vertexData = data;
    rec->numPoints = static_cast<s32>(numPoints);
    rec->primType = primType;
}

} // namespace Ombrel
