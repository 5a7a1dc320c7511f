#pragma once
// The engine's 2D renderer. Drawing calls between StartFrame and EndFrame each record
// one draw cache in the current transform group, in its blended or its opaque list;
// EndFrame draws every group's caches with the group's transform as projection, one GL
// draw call per cache. Every cache gets a depth from its recording order, so that with
// the depth test on a later cache covers an earlier one even when the opaque list is
// drawn first. Caches are neither merged nor sorted by texture.
//
// All storage comes from Init; a frame that records more than the lists or records hold
// has the surplus calls ignored.

#include <iterator>
#include <vector>

#include "Source/BasicGraphics/IIndexBufferDefinition.h"
#include "Source/Containers/Matrix.h"
#include "Source/Memory/StlPoolAllocator.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

namespace Ombrel
{

class TextureAtlasPage;
class UVList_CacheData;
class TextureSource;

// The caller's vertex of a triangle list, 36 bytes, handed to GL as it lies in memory.
struct QUADCUSTOMVERTEX
{
    float x, y, z;
    // Not used by 2D drawing.
    float nx, ny, nz;
    // Bytes in memory red, green, blue, alpha (Colour::PlatformColour()).
    u32 color;
    float u, v;
};
typedef QUADCUSTOMVERTEX GameVertex;
static_assert(sizeof(QUADCUSTOMVERTEX) == 36, "triangle-list vertices are 36 bytes");

// One corner of a sprite quad as drawn.
struct Quad3DrawingVert
{
    float x, y, z, u, v;
    void Set(float x_, float y_, float z_, float u_, float v_)
    {
        x = x_;
        y = y_;
        z = z_;
        u = u_;
        v = v_;
    }
};
static_assert(sizeof(Quad3DrawingVert) == 20, "sprite corners are 20 bytes");

struct QuadDrawingCache;
typedef void (*QuadDrawingCallback)(QuadDrawingCache*, Quad3DrawingVert*);

// One sprite: centre, full size, angle in degrees, UV bounds (v0 on the +y edge) and tint.
struct QuadDrawingCache
{
    _Vector2<float> trans;
    _Vector2<float> scale;
    float rot;
    float u0, u1;
    float v0, v1;
    u8 a, r, g, b;
    QuadDrawingCallback func;
};

// One triangle list; the vertices are the caller's, read when the frame is drawn.
struct TriDrawingCache
{
    TextureAtlasPage* page;
    _Matrix44<float> worldMtx;
    const QUADCUSTOMVERTEX* vertexData;
    s32 numPoints;
    IIndexBufferDefinition::PrimType primType;
};

class Simple2DSystem
{
public:
    enum AlphaType
    {
        ALPHA_TYPE_NORMAL = 0,
        ALPHA_TYPE_FORCE_ALPHA = 1,
        ALPHA_TYPE_FORCE_NO_ALPHA = 2
    };

    enum
    {
        DEFAULT_GLOBAL_TRANSFORMS = 2,
        DEFAULT_DRAW_CACHE_PER_TRANSFORM = 1000
    };

    enum DrawType
    {
        DRAW_TYPE_QUAD = 0,
        DRAW_TYPE_QUAD_MESH = 1,
        DRAW_TYPE_TRI = 2
    };

    struct DrawCache
    {
        Texture2DPtr tex;
        // The group's total cache count right after this cache was added.
        u32 depth;
        DrawType drawType;
        bool hasAlpha;
        union
        {
            QuadDrawingCache* quadData;
            TriDrawingCache* triData;
        };
    };

    struct DrawCacheList
    {
        DrawCacheList() : head(nullptr), count(0), size(0) {}
        ~DrawCacheList() { Destroy(); }

        void Init(int n);
        // Null when the list is full.
        DrawCache* AddItem();
        void Reset() { count = 0; }
        void Destroy();
        bool Full() const { return count >= size; }

        DrawCache* Begin() const { return head; }
        DrawCache* End() const { return head + count; }
        std::reverse_iterator<DrawCache*> RBegin() const { return std::reverse_iterator<DrawCache*>(End()); }
        std::reverse_iterator<DrawCache*> REnd() const { return std::reverse_iterator<DrawCache*>(Begin()); }

        DrawCache* head;
        int count;
        int size;

    private:
        DrawCacheList(const DrawCacheList&);
        DrawCacheList& operator=(const DrawCacheList&);
    };

    struct GlobalTransform
    {
        _Matrix44<float> transform;
    };

    struct TransformGroup
    {
        TransformGroup() : max_draw_cache(0) { _Matrix44<float>::Identity44(g_trans.transform); }

        void Init(int size)
        {
            drawCache.Init(size);
            opaqueCache.Init(size);
            max_draw_cache = size;
        }
        void StartFrame()
        {
            drawCache.Reset();
            opaqueCache.Reset();
            _Matrix44<float>::Identity44(g_trans.transform);
        }
        void StartFrame_Engine()
        {
            drawCache.Reset();
            opaqueCache.Reset();
        }
        int GetTotalCacheCount() const { return drawCache.count + opaqueCache.count; }

        DrawCacheList drawCache;
        DrawCacheList opaqueCache;
        int max_draw_cache;
        GlobalTransform g_trans;
    };

    // Per EndFrame: the previous draw type of the group and the current sprite's corners,
    // which the sprite quads' GL pointers point into.
    struct DrawStateData
    {
        int lastDrawType;
        Quad3DrawingVert q_dat_[4];
    };

    // The blended and opaque lists of one group merged by depth; on equal depth (the two
    // caches of one mesh sprite) the opaque cache comes first.
    class CombinedDrawCacheList
    {
    public:
        class Iterator
        {
        public:
            Iterator(const TransformGroup& grp, bool isEnd);
            bool OpaqueActive() const;
            bool operator==(const Iterator& o) const
            {
                return standardIter == o.standardIter && opaqueIter == o.opaqueIter;
            }
            bool operator!=(const Iterator& o) const { return !(*this == o); }
            Iterator& operator++();
            DrawCache& operator*() const;

        private:
            const TransformGroup* m_grp;
            DrawCache* standardIter;
            DrawCache* opaqueIter;
        };

        explicit CombinedDrawCacheList(const TransformGroup& grp) : m_grp(&grp) {}
        Iterator Begin() const { return Iterator(*m_grp, false); }
        Iterator End() const { return Iterator(*m_grp, true); }

        void Select(unsigned long& start, unsigned long& end, const DrawCache& dc,
                    const std::vector<u16, StlPoolAllocator<u16> >& tris, unsigned long opaqueStart) const;

    private:
        const TransformGroup* m_grp;
    };

    static Simple2DSystem& GetInstance();

    static void Init(int max_gt, int* max_dc) { GetInstance()._Init(max_gt, max_dc); }
    static void Destroy() { GetInstance()._Destroy(); }
    static void StartFrame() { GetInstance()._StartFrame(); }
    static void EndFrame(bool renderOpaqueFirst) { GetInstance()._EndFrame(renderOpaqueFirst); }
    static bool InStartEndFrameBlock() { return GetInstance().inStartEndBlock; }

    // Indices at or past the number of groups are ignored.
    static void SetGlobalTransform(unsigned idx, _Matrix44<float> mtx);
    static void SetCurrGlobalTransform(unsigned idx);
    static void SetCurrentImage(Texture2DPtr& img) { GetInstance().currentImage = img; }
    static void UnsetCurrentImage() { GetInstance().currentImage = Texture2DPtr(); }

    static Texture2DPtr LoadImage(const char* name);
    static Texture2DPtr LoadImage(const char* name, const SmartPtr<TextureSource>& source);

    static void DrawTris(Texture2DPtr& img, const QUADCUSTOMVERTEX* data, long numPoints,
                         IIndexBufferDefinition::PrimType primType, AlphaType alphaType)
    {
        GetInstance()._DrawTris(img, data, numPoints, primType, alphaType);
    }
    static void DrawTris(TextureAtlasPage* page, const QUADCUSTOMVERTEX* data, long numPoints,
                         IIndexBufferDefinition::PrimType primType, AlphaType alphaType)
    {
        GetInstance()._DrawTris(page, data, numPoints, primType, alphaType);
    }

    static void DrawSprite(Texture2DPtr& img, const _Vector2<float>& trans, const _Vector2<float>& scale, float rot,
                           float u0, float u1, float v0, float v1, const Colour& col, QuadDrawingCallback func,
                           u8 alphaType)
    {
        GetInstance()._DrawSprite(img, trans, scale, rot, u0, u1, v0, v1, col, func, alphaType);
    }
    static void DrawSprite(Texture2DPtr& img, const _Vector2<float>& trans, const _Vector2<float>& scale, float rot,
                           float u0, float u1, float v0, float v1, const Colour& col, QuadDrawingCallback func)
    {
        GetInstance()._DrawSprite(img, trans, scale, rot, u0, u1, v0, v1, col, func, ALPHA_TYPE_NORMAL);
    }
    static void DrawSprite(Texture2DPtr& img, const _Vector2<float>& trans, const _Vector2<float>& scale, float rot,
                           float u0, float u1, float v0, float v1, const Colour& col)
    {
        GetInstance()._DrawSprite(img, trans, scale, rot, u0, u1, v0, v1, col, nullptr, ALPHA_TYPE_NORMAL);
    }
    static void DrawSprite(Texture2DPtr& img, const _Vector2<float>& trans, const _Vector2<float>& scale, float rot,
                           float u0, float u1, float v0, float v1)
    {
        GetInstance()._DrawSprite(img, trans, scale, rot, u0, u1, v0, v1, Colour::White, nullptr, ALPHA_TYPE_NORMAL);
    }
    static void DrawSprite(Texture2DPtr& img, const _Vector2<float>& trans, const _Vector2<float>& scale, float u0,
                           float u1, float v0, float v1, const Colour& col)
    {
        GetInstance()._DrawSprite(img, trans, scale, 0.0f, u0, u1, v0, v1, col, nullptr, ALPHA_TYPE_NORMAL);
    }
    static void DrawSprite(Texture2DPtr& img, const _Vector2<float>& trans, const _Vector2<float>& scale, float u0,
                           float u1, float v0, float v1)
    {
        GetInstance()._DrawSprite(img, trans, scale, 0.0f, u0, u1, v0, v1, Colour::White, nullptr, ALPHA_TYPE_NORMAL);
    }
    static void DrawSprite(Texture2DPtr& img, const _Vector2<float>& trans, const _Vector2<float>& scale,
                           const Colour& col)
    {
        GetInstance()._DrawSprite(img, trans, scale, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, col, nullptr, ALPHA_TYPE_NORMAL);
    }
    static void DrawSprite(Texture2DPtr& img, const _Vector2<float>& trans, const _Vector2<float>& scale)
    {
        GetInstance()._DrawSprite(img, trans, scale, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, Colour::White, nullptr,
                                  ALPHA_TYPE_NORMAL);
    }
    static void DrawSprite(Texture2DPtr& img, const _Vector2<float>& scale, const Colour& col)
    {
        GetInstance()._DrawSprite(img, _Vector2<float>(0.0f, 0.0f), scale, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, col, nullptr,
                                  ALPHA_TYPE_NORMAL);
    }
    static void DrawSpriteCI(const _Vector2<float>& trans, const _Vector2<float>& scale, float rot, float u0, float u1,
                             float v0, float v1, const Colour& col)
    {
        Simple2DSystem& s = GetInstance();
        s._DrawSprite(s.currentImage, trans, scale, rot, u0, u1, v0, v1, col, nullptr, ALPHA_TYPE_NORMAL);
    }
    static void DrawSpriteCI(const _Vector2<float>& trans, const _Vector2<float>& scale, float rot, float u0, float u1,
                             float v0, float v1, const Colour& col, QuadDrawingCallback func)
    {
        Simple2DSystem& s = GetInstance();
        s._DrawSprite(s.currentImage, trans, scale, rot, u0, u1, v0, v1, col, func, ALPHA_TYPE_NORMAL);
    }

    void _Init(int max_gt, int* max_dc);
    void _Destroy();
    void _StartFrame();
    void _EndFrame(bool renderOpaqueFirst);
    void _DrawSprite(Texture2DPtr& img, const _Vector2<float>& trans, const _Vector2<float>& scale, float rot, float u0,
                     float u1, float v0, float v1, const Colour& col, QuadDrawingCallback func, u8 alphaType);
    void _DrawTris(Texture2DPtr& img, const QUADCUSTOMVERTEX* data, long numPoints,
                   IIndexBufferDefinition::PrimType primType, AlphaType alphaType);
    void _DrawTris(TextureAtlasPage* page, const QUADCUSTOMVERTEX* data, long numPoints,
                   IIndexBufferDefinition::PrimType primType, AlphaType alphaType);

    void DrawCacheQuad(const DrawCache& dc, Quad3DrawingVert (&q_dat_)[4], bool resetState);
    void DrawCacheQuadMesh(const DrawCache& dc, UVList_CacheData* cacheData,
                           const std::vector<u16, StlPoolAllocator<u16> >& indices, unsigned long startIdx,
                           unsigned long endIdx, bool resetState);
    void DrawCacheTri(const DrawCache& dc, bool resetState);

    template <typename Selector, typename Iter>
    void _DrawCacheList(const Selector& selector, TransformGroup& grp, Iter begin, Iter end, DrawStateData& state);

    // While true no sprite is drawn through its texture's alpha mesh.
    static bool debug_DisableTextureMesh;

    // Read access for tests and tools.
    TransformGroup* Groups() const { return m_groups; }
    int GroupCount() const { return max_global_trans; }
    int QuadRecordCount() const { return max_quad_caches; }
    int TriRecordCount() const { return max_tri_caches; }
    int QuadRecordsUsed() const { return noq; }
    int TriRecordsUsed() const { return notri; }
    unsigned CurrentGroup() const { return curr_global_transform; }
    const Texture2DPtr& CurrentTexture() const { return currentTexture; }

    ~Simple2DSystem() { _Destroy(); }

private:
    Simple2DSystem();
    Simple2DSystem(const Simple2DSystem&);
    Simple2DSystem& operator=(const Simple2DSystem&);

    void SwitchTexture(const Texture2DPtr& tex);
    // The GL texture of an atlas page, empty when the page has none.
    static Texture2DPtr PageTexture(TextureAtlasPage* page);
    TransformGroup* CurrentGroupPtr();

    bool inStartEndBlock;
    TransformGroup* m_groups;
    QuadDrawingCache* q_cache;
    TriDrawingCache* f_cache;
    int noq;
    int notri;
    int max_global_trans;
    int max_quad_caches;
    int max_tri_caches;
    u32 curr_global_transform;
    Texture2DPtr currentImage;
    Texture2DPtr currentTexture;
};

// Moves both coordinates half a texel towards each other, mirrored ranges included.
void CorrectHalfTexel(float halfTexelSize, float& coord1, float& coord2);

struct QuadMeshIndexSelector_Opaque
{
    static void Select(unsigned long& start, unsigned long& end, const Simple2DSystem::DrawCache& dc,
                       const std::vector<u16, StlPoolAllocator<u16> >& tris, unsigned long opaqueStart);
};

struct QuadMeshIndexSelector_Standard
{
    static void Select(unsigned long& start, unsigned long& end, const Simple2DSystem::DrawCache& dc,
                       const std::vector<u16, StlPoolAllocator<u16> >& tris, unsigned long opaqueStart);
};

} // namespace Ombrel
