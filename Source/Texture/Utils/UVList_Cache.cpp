/*
 * Keeps one UVList_CacheData per UV mesh id in a process-wide map, and builds each entry on the
 * first request for its mesh. An entry builds a clipper tree from the mesh's alpha indices, UVs
 * and opaque start. Whenever the tree reports changed vertices, the entry copies them into a GL
 * array buffer, or deletes that buffer once the tree is empty. The cache deletes the entries it
 * stores on eviction, on ClearCachedData and when it is destroyed. Whenever the bound array buffer
 * is deleted, its name is also cleared from g_clientState.
 */
#include "Source/Texture/Utils/UVList_Cache.h"

#include <GLES/gl.h>

#include "Source/Display/GlClientStates.h"

namespace Ombrel
{

namespace
{
// GetUVMeshID is not const in the mesh interface; the id does not change the mesh.
u32 MeshID(const UVMesh& mesh)
{
    return const_cast<UVMesh&>(mesh).GetUVMeshID();
}
}

UVList_CacheData::UVList_CacheData(const UVMesh& mesh)
    : m_uvAllocator(512, true), m_glClipperTreeVBO(0), m_glOldVBOSize(0), m_initialised(false),
      m_clipperTree(m_uvAllocator, StlPoolAllocator<u16>(m_uvAllocator),
                    StlPoolAllocator<std::pair<const _Vector2<float>, u16> >(m_uvAllocator))
{
    // Registered before Init, so any VerticesChanged raised during Init reaches vertsChanged.
    m_clipperTree.VerticesChanged.RegisterCallee(this, &UVList_CacheData::vertsChanged);
    m_clipperTree.Init(mesh.GetAlphaMeshIndices(), mesh.GetAlphaMeshUVs(), mesh.GetAlphaMeshOpaqueStart());
}

UVList_CacheData::~UVList_CacheData()
{
    if (m_glClipperTreeVBO)
    {
        GLuint name = m_glClipperTreeVBO;
        if (g_clientState.m_bind_GL_ARRAY_BUFFER == name)
            g_clientState.m_bind_GL_ARRAY_BUFFER = 0;
        glDeleteBuffers(1, &name);
        m_glClipperTreeVBO = 0;
    }
}

void UVList_CacheData::vertsChanged(const ClipperTree& tree)
{
    const u32 count = static_cast<u32>(tree.GetVertices().size());
    if (count == 0)
    {
        if (m_glClipperTreeVBO)
        {
            GLuint name = m_glClipperTreeVBO;
            // A deleted buffer unbinds itself; the state cache must not keep its name.
            if (g_clientState.m_bind_GL_ARRAY_BUFFER == name)
                g_clientState.m_bind_GL_ARRAY_BUFFER = 0;
            glDeleteBuffers(1, &name);
            m_glClipperTreeVBO = 0;
        }
        return;
    }
    if (!m_glClipperTreeVBO)
    {
        GLuint name = 0;
        glGenBuffers(1, &name);
        m_glClipperTreeVBO = name;
    }
    glBindBuffer<GL_ARRAY_BUFFER>(m_glClipperTreeVBO);
    m_glOldVBOSize = count;
    ::glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * 8, tree.GetVertices().data(), GL_DYNAMIC_DRAW);
    glBindBuffer<GL_ARRAY_BUFFER>(0);
}

UVList_Cache& UVList_Cache::GetInstance()
{
    static UVList_Cache s_instance;
    return s_instance;
}

UVList_Cache::~UVList_Cache()
{
    ClearCachedData();
}

UVList_CacheData* UVList_Cache::GetCachedUVInformation(const UVMesh& mesh)
{
    const u32 id = MeshID(mesh);
    std::map<u32, UVList_CacheData*>::iterator it = m_cachedData.find(id);
    // An entry holding a null pointer is erased, so the lookup falls through and a fresh entry is
    // made.
    if (it != m_cachedData.end() && it->second)
        return it->second;
    if (it != m_cachedData.end())
        m_cachedData.erase(it);
    UVList_CacheData* data = new UVList_CacheData(mesh);
    // The id is absent at this point, so the entry is always stored. A later eviction or
    // ClearCachedData deletes it, so callers must not keep the pointer past those.
    CacheUVInformation(mesh, data);
    return data;
}

void UVList_Cache::CacheUVInformation(const UVMesh& mesh, UVList_CacheData* data)
{
    if (!data)
        return;
    const u32 id = MeshID(mesh);
    if (m_cachedData.count(id))
        return;
    if (m_cachedData.size() >= MaxEntries)
    {
        // std::map orders by key, so the victim is the smallest id. With 1024 entries whose ids
        // start at 3, adding id 9000 deletes the entry for id 3.
        std::map<u32, UVList_CacheData*>::iterator victim = m_cachedData.begin();
        delete victim->second;
        m_cachedData.erase(victim);
    }
    m_cachedData[id] = data;
}

void UVList_Cache::ClearCachedData()
{
    for (std::map<u32, UVList_CacheData*>::iterator it = m_cachedData.begin(); it != m_cachedData.end(); ++it)
    {
        // Each delete runs ~UVList_CacheData, which frees that entry's VBO.
        if (it->second)
        {
            delete it->second;
            it->second = nullptr;
        }
    }
    m_cachedData.clear();
}

} // namespace Ombrel
