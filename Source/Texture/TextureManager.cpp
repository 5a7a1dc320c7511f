/*
 * Keeps a process-wide map from file-name hash to weak texture pointers, guarded by one critical
 * section. Find and Add each take the lock on their own, and Load combines them, loading on a
 * miss.
 */
#include "Source/Texture/TextureManager.h"

#include "Source/File/StringHash.h"
#include "Source/Texture/Utils/UVList_Cache.h"

namespace Ombrel
{

TextureManager& TextureManager::GetInstance()
{
    static TextureManager s_instance;
    return s_instance;
}

void TextureManager::Initialise(int) {}

void TextureManager::Destroy()
{
    UVList_Cache::GetInstance().ClearCachedData();
}

void TextureManager::Add(u32 hash, const SmartPtr<Texture>& tex)
{
    m_criticalSection.Enter();
    // Adding under an existing hash replaces the earlier entry.
    m_list[hash] = tex;
    m_criticalSection.Leave();
}

void TextureManager::Add(const char* name, const SmartPtr<Texture>& tex)
{
    Add(FileStringHash(name), tex);
}

SmartPtr<Texture> TextureManager::Find(u32 hash)
{
    WeakPtr<Texture> weak;
    m_criticalSection.Enter();
    std::map<u32, WeakPtr<Texture> >::const_iterator it = m_list.find(hash);
    if (it != m_list.end())
        weak = it->second;
    m_criticalSection.Leave();
    // The copy taken under the lock becomes a strong pointer only after the lock is left; a dead
    // texture gives an empty pointer.
    return weak;
}

SmartPtr<Texture> TextureManager::Find(const char* name)
{
    return Find(FileStringHash(name));
}

SmartPtr<Texture> TextureManager::Load(const char* filename)
{
    const u32 hash = FileStringHash(filename);
    SmartPtr<Texture> result = Find(hash);
    if (result)
        return result;
    result = Texture::Load(filename, Texture::P2RM_SCALE);
    // A failed load is stored too, as an empty entry, so Find keeps missing and a later Load tries
    // again.
    Add(hash, result);
    return result;
}

SmartPtr<Texture> TextureManager::Load(const char* filename, const SmartPtr<TextureSource>& source)
{
    const u32 hash = FileStringHash(filename);
    SmartPtr<Texture> result = Find(hash);
    if (!result && source)
    {
        result = Texture::Load(source, Texture::P2RM_SCALE);
        Add(hash, result);
    }
    return result;
}

SmartPtr<Texture> TextureManager::LoadIndependent(void*, int)
{
    return SmartPtr<Texture>();
}

}  // namespace Ombrel
