#include "Source/Texture/FileFormats/Tex3Format.h"

#include <algorithm>

#include "Source/File/DataStreamReader.h"

namespace Ombrel
{

void Read(DataStreamReader& reader, _Vector2<float>& value)
{
    reader.Read(value.x);
    reader.Read(value.y);
}

namespace TextureFileFormat
{

const void* Tex3Data::GetLayer(u32 layer, u32 mip, u32& size) const
{
    if (layer >= format.layers || mip >= format.mipmaps)
        return nullptr;
    const size_t index = (size_t)layer * format.mipmaps + mip;
    if (index >= m_dataIndexer.size())
    {
        size = 0;
        return m_endOfData;
    }
    size = m_dataSizes[index];
    return m_dataIndexer[index];
}

namespace
{

Tex3Data* ReadTex3Header(DataStreamReader& reader)
{
    u32 signature = 0;
    reader.Read(signature);
    if (reader.ReadError() || signature != Tex3Format::Tex3Signature)
        return nullptr;
    Tex3Data* data = new Tex3Data();
    Read(reader, data->format);
    if (reader.ReadError())
    {
        delete data;
        return nullptr;
    }
    return data;
}

}  // namespace

const TextureSource::Data* Tex3Format::ReadFormat(const void* buffer, u32 length)
{
    if (buffer == nullptr)
        return nullptr;
    DataStreamReader reader(buffer, length, Endian::END_Little);
    return ReadTex3Header(reader);
}

const TextureSource::Data* Tex3Format::Read(const void* buffer, u32 length)
{
    if (buffer == nullptr)
        return nullptr;
    DataStreamReader reader(buffer, length, Endian::END_Little);
    Tex3Data* data = ReadTex3Header(reader);
    if (data == nullptr)
        return nullptr;

    // Lists cut short keep what was read; nothing in them is checked here (the clipper
    // leaves out triangles naming missing points).
    reader.Read(data->opaqueStartIndex);
    Ombrel::Read(reader, data->uvs);
    Ombrel::Read(reader, data->uvTriList);

    // Sizes past the end of the data read as 0: only the sizes present are stored, so a
    // header's L x K allocates no more than the file holds.
    const TextureInfo::DataInfo& info = data->format;
    const u64 entries = (u64)info.layers * info.mipmaps;
    const u64 present = std::min<u64>(entries, reader.RemainingLength() / 4);
    data->m_dataSizes.resize((size_t)present);
    for (u64 i = 0; i < present; ++i)
        reader.Read(data->m_dataSizes[(size_t)i]);
    if (entries > present)
        reader.SkipBytes(reader.RemainingLength());

    data->m_dataIndexer.resize((size_t)present);
    for (u64 i = 0; i < present; ++i)
    {
        const u32 size = data->m_dataSizes[(size_t)i];
        if (size > reader.RemainingLength())
        {
            delete data;
            return nullptr;
        }
        data->m_dataIndexer[(size_t)i] = static_cast<const u8*>(reader.CurrentReadPos());
        reader.SkipBytes(size);
    }
    data->m_endOfData = static_cast<const u8*>(reader.CurrentReadPos());
    return data;
}

}  // namespace TextureFileFormat
}  // namespace Ombrel
