#pragma once
// Per alpha mesh: a clipper tree of the mesh, so that each distinct UV rectangle is
// clipped once, and a GL vertex buffer holding the tree's vertices (u, v as two floats,
// in tree order, so a tree index is a buffer index). Main thread only.

#include <map>
#include <utility>

#include "Source/Memory/StlPoolAllocator.h"
#include "Source/Texture/Texture.h"
#include "Source/Texture/Utils/TriClipperTree.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

namespace Ombrel
{

class UVList_CacheData
{
public:
    typedef TriClipperTree<_Vector2<float>, _Vector2<float>, u16, PassThroughSelector, OperatorInterpolator,
                           ToleranceLess<_Vector2<float> >, StlPoolAllocator<_Vector2<float> >, StlPoolAllocator<u16>,
                           StlPoolAllocator<std::pair<const _Vector2<float>, u16> > >
        ClipperTree;

    explicit UVList_CacheData(const UVMesh& mesh);
    ~UVList_CacheData();

    ClipperTree& GetClipperTree() { return m_clipperTree; }
    u32 GetVBO() const { return m_glClipperTreeVBO; }
    u32 GetUploadedCount() const { return m_glOldVBOSize; }

    void vertsChanged(const ClipperTree& tree);

    // Public for the 2D system, which draws from it.
    StlPoolAllocator<_Vector2<float> > m_uvAllocator;
    u32 m_glClipperTreeVBO;
    u32 m_glOldVBOSize;
    bool m_initialised;
    ClipperTree m_clipperTree;

private:
    UVList_CacheData(const UVList_CacheData&);
    UVList_CacheData& operator=(const UVList_CacheData&);
};

class UVList_Cache
{
public:
    // Meshes beyond this many: the entry first in key order is dropped to make room.
    static constexpr u32 MaxEntries = 1024;

    static UVList_Cache& GetInstance();

    ~UVList_Cache();

    // Never null: made and cached on the first request for the mesh's id.
    UVList_CacheData* GetCachedUVInformation(const UVMesh& mesh);
    // Keeps an existing entry for the id; data is then not owned by the cache.
    void CacheUVInformation(const UVMesh& mesh, UVList_CacheData* data);
    void ClearCachedData();

    size_t Count() const { return m_cachedData.size(); }

private:
    UVList_Cache() {}
    UVList_Cache(const UVList_Cache&);
    UVList_Cache& operator=(const UVList_Cache&);

    std::map<u32, UVList_CacheData*> m_cachedData;
};

} // namespace Ombrel
