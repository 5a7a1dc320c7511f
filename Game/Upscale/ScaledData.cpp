/*
 * Holds one owned buffer that stands in for every layer and mip of a scaled texture, with the
 * source's format, alpha mesh and opaque start but forced to one layer and one mipmap. SetBuffer
 * and CopyBuffer replace the buffer and free the old one. The cache helpers share one file-system
 * hash, write a source through the Tex3 writer, and check a first layer against the bytes its
 * format needs.
 */
#include "Game/Upscale/ScaledData.h"

#include <cstring>

#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Texture/Writer/TextureWriter.h"

ScaledData::ScaledData(const Ombrel::TextureSource::Data& source) : m_buffer(nullptr), m_size(0)
{
    format = source.format;
    uvs = source.uvs;
    uvTriList = source.uvTriList;
    opaqueStartIndex = source.opaqueStartIndex;
    format.layers = 1;
    format.mipmaps = 1;
}

ScaledData::~ScaledData()
{
    delete[] m_buffer;
}

const void* ScaledData::GetLayer(u32, u32, u32& size) const
{
    size = m_size;
    return m_buffer;
}

void ScaledData::SetBuffer(u8* buffer, u32 size)
{
    delete[] m_buffer;
    m_buffer = buffer;
    m_size = size;
}

void ScaledData::CopyBuffer(const void* bytes, u32 size)
{
    // At least one byte is allocated, so an empty copy still owns a non-null buffer while the
    // recorded size stays 0.
    u8* copy = new u8[size > 0 ? size : 1];
    if (size > 0)
        std::memcpy(copy, bytes, size);
    SetBuffer(copy, size);
}

namespace ScaledCache
{
u32 FileSystemHash()
{
    static const u32 s_hash = StringHash("cache");
    return s_hash;
}

void Write(const Ombrel::AsciiString& path, Ombrel::TextureSource* source)
{
    // WRITE | CREATE | TRUNCATE
    Ombrel::File file(path.c_str(), 7, FileSystemHash());
    if (!file.Open(nullptr))
        return;
    Ombrel::TextureWriter::WriteTex3Format(file, Ombrel::SmartPtr<Ombrel::TextureSource>(source));
    file.Close();
}

const u8* FirstLayer(const Ombrel::TextureSource::Data& data, u32& size)
{
    size = 0;
    const u8* layer = static_cast<const u8*>(data.GetLayer(0, 0, size));
    if (!layer)
        size = 0;
    return layer;
}

bool HoldsAllTexels(const Ombrel::TextureSource::Data& data, const u8* layer, u32 size)
{
    // Computed in 64 bits so width x height x bits cannot wrap; for example, 256 x 256 at 16 bits
    // needs 131072 bytes.
    const unsigned long long needed = static_cast<unsigned long long>(data.format.width) * data.format.height *
                                      data.format.GetBitsPerPixel() / 8;
    return layer && size >= needed;
}
}
