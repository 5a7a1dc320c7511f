#pragma once
// The name-keyed cache of loaded textures. Entries are weak: a texture lives as long as
// somebody else holds it, and a name whose texture died is loaded again on request.
// Keys are FileStringHash values, so letter case and the kind of slash do not matter.

#include <map>

#include "Source/Texture/Texture.h"
#include "Source/Threading/CriticalSection.h"

namespace Ombrel
{

class TextureManager
{
public:
    static TextureManager& GetInstance();

    // Nothing to prepare on this platform.
    void Initialise(int budget);
    // Clears the UV list cache; the entries stay.
    void Destroy();

    void Add(u32 hash, const SmartPtr<Texture>& tex);
    void Add(const char* name, const SmartPtr<Texture>& tex);
    SmartPtr<Texture> Find(u32 hash);
    SmartPtr<Texture> Find(const char* name);
    // The cached texture, or the file loaded (scaled to powers of two) and remembered.
    SmartPtr<Texture> Load(const char* filename);
    // As above, but a missing texture is made from source; the name is only the key.
    SmartPtr<Texture> Load(const char* filename, const SmartPtr<TextureSource>& source);
    // Makes no texture on this platform.
    SmartPtr<Texture> LoadIndependent(void* data, int size);

private:
    TextureManager() {}
    TextureManager(const TextureManager&);
    TextureManager& operator=(const TextureManager&);

    std::map<u32, WeakPtr<Texture> > m_list;
    CriticalSection m_criticalSection;
};

}  // namespace Ombrel
