/*
 * Parses a container tree from a DataReader into nested ResourceLoader objects, each owning its
 * payload bytes and sub-containers, and serves typed reads through a cursor that never passes the
 * payload's end. A tree is valid only when every sub-container parsed. Load builds an object from
 * a top container with a loader found by type in the locked registry.
 */
#include "Source/File/ResourceLoader.h"

#include <algorithm>

namespace Ombrel
{

CriticalSection ResourceLoader::m_loadersCriticalSection;

ResourceLoader::ResourceLoader(const AsciiString& path)
    : m_readPos(0), m_basePath(PathGetParent(path)), m_valid(false), m_readError(false)
{
    // A file that does not open leaves the object invalid; the base path is already set, "data/ui"
    // for "data/ui/menu.res".
    FileDataReader reader(path.c_str());
    if (reader.IsValid())
        Parse(reader, 0);
}

ResourceLoader::ResourceLoader(DataReader& reader, const AsciiString& basePath)
    : m_readPos(0), m_basePath(basePath), m_valid(false), m_readError(false)
{
    Parse(reader, 0);
}

ResourceLoader::ResourceLoader(DataReader& reader, const AsciiString& basePath, u32 depth)
    : m_readPos(0), m_basePath(basePath), m_valid(false), m_readError(false)
{
    Parse(reader, depth);
}

// Layout: u32 version, u32 N, N x (u32 length, that many bytes of a whole container),
// u32 M, M x u32 (ignored), u32 payload length P, P payload bytes.
void ResourceLoader::Parse(DataReader& reader, u32 depth)
{
    m_valid = false;
    if (depth > MaxNestingDepth || reader.BytesLeft() < 8)
        return;
    // The version word is read and not checked.
    reader.ReadLE<u32>();
    const u32 count = reader.ReadLE<u32>();
    // Each sub-container takes at least its length word.
    if (count > reader.BytesLeft() / 4)
        return;
    // count is at most a quarter of the bytes left, so a hostile count cannot reserve more entries
    // than that.
    m_subresources.reserve(count);
    for (u32 i = 0; i < count; ++i)
    {
        if (reader.BytesLeft() < 4)
            return;
        const u32 length = reader.ReadLE<u32>();
        if (length > reader.BytesLeft())
            return;
        VectorDataReader subReader(reader.ReadByteVector(length));
        m_subresources.push_back(ResourceLoader(subReader, m_basePath, depth + 1));
        // One invalid sub-container leaves the whole tree invalid.
        if (!m_subresources.back().m_valid)
            return;
    }
    if (reader.BytesLeft() < 4)
        return;
    const u32 values = reader.ReadLE<u32>();
    if (values > reader.BytesLeft() / 4)
        return;
    // values is at most a quarter of the bytes left, so values * 4 cannot overflow.
    if (values > 0)
        reader.ReadByteVector(values * 4);
    if (reader.BytesLeft() < 4)
        return;
    const u32 payload = reader.ReadLE<u32>();
    if (payload > reader.BytesLeft())
        return;
    if (payload > 0)
        m_data = reader.ReadByteVector(payload);
    m_valid = m_data.size() == payload;
}

void ResourceLoader::ReadBytes(void* destination, u32 count)
{
    if (count == 0)
        return;
    const u32 available = std::min(count, RemainingBytes());
    if (available > 0)
        std::memcpy(destination, m_data.data() + m_readPos, available);
    // The cursor stops at the payload's end: with 3 bytes left, a u32 read copies 3, zeroes the
    // 4th and sets the error.
    if (available < count)
    {
        std::memset(static_cast<u8*>(destination) + available, 0, count - available);
        m_readError = true;
    }
    m_readPos += available;
}

AsciiString ResourceLoader::ReadString()
{
    const u16 length = Read<u16>();
    if (length > RemainingBytes())
    {
        m_readError = true;
        // Moving the cursor to the end makes the error stick for the reads that follow.
        m_readPos = (u32)m_data.size();
        return AsciiString();
    }
    AsciiString text(reinterpret_cast<const char*>(m_data.data() + m_readPos), length);
    m_readPos += length;
    return text;
}

ResourceLoader* ResourceLoader::ReadSubResourceLookup()
{
    const u32 index = Read<u32>();
    if (index == 0 || index > m_subresources.size())
        return nullptr;
    ResourceLoader* sub = &m_subresources[index - 1];
    // Resetting the cursor and error lets a sub-container named twice be read from its start each
    // time.
    sub->m_readPos = 0;
    sub->m_readError = false;
    return sub;
}

SmartPtr<ReferenceCounter> ResourceLoader::Load(const LoaderHelperBase& loader, DataReader& reader,
                                                const AsciiString& basePath)
{
    ResourceLoader tree(reader, basePath);
    if (!tree.IsValid())
        return SmartPtr<ReferenceCounter>();
    return loader.LoadResource(tree);
}

const ResourceLoader::LoaderHelperBase* ResourceLoader::FindLoader(TypeID id)
{
    m_loadersCriticalSection.Enter();
    // operator[] inserts an empty entry for an unregistered type, whose Get is null.
    const LoaderHelperBase* loader = GetLoaders()[id].Get();
    m_loadersCriticalSection.Leave();
    return loader;
}

std::map<u32, ConstFreeAutoPtr<ResourceLoader::LoaderHelperBase> >& ResourceLoader::GetLoaders()
{
    // Built on first call, so it exists whatever order static objects are constructed in.
    static std::map<u32, ConstFreeAutoPtr<LoaderHelperBase> > loaders;
    return loaders;
}

} // namespace Ombrel
