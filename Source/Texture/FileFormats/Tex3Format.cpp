#include "Source/Texture/FileFormats/Tex3Format.h"

#include "Source/File/DataStreamReader.h"
#include "Source/Texture/FileFormats/TextureFileFormat.h"
#include "Source/Texture/TextureDataBuffer.h"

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
        return nullptr;
    size = m_dataSizes[index];
    return m_dataIndexer[index];
}

namespace
{

Tex3Data* ReadHeader(DataStreamReader& reader)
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
    return ReadHeader(reader);
}

const TextureSource::Data* Tex3Format::Read(const void* buffer, u32 length)
{
    if (buffer == nullptr)
        return nullptr;
    DataStreamReader reader(buffer, length, Endian::END_Little);
    Tex3Data* data = ReadHeader(reader);
    if (data == nullptr)
        return nullptr;

    reader.Read(data->opaqueStartIndex);
    Ombrel::Read(reader, data->uvs);
    Ombrel::Read(reader, data->uvTriList);

    const TextureInfo::DataInfo& info = data->format;
    const u64 entries = (u64)info.layers * info.mipmaps;
    bool ok = !reader.ReadError() && data->opaqueStartIndex <= data->uvTriList.size() &&
              entries * 4 <= reader.RemainingLength();
    // Every index must name a UV point.
    for (size_t i = 0; ok && i < data->uvTriList.size(); ++i)
        ok = data->uvTriList[i] < data->uvs.size();

    if (ok)
    {
        data->m_dataSizes.resize((size_t)entries);
        for (u64 i = 0; i < entries; ++i)
            reader.Read(data->m_dataSizes[(size_t)i]);
        ok = !reader.ReadError();
    }
    if (ok)
    {
        data->m_dataIndexer.resize((size_t)entries);
        for (u32 layer = 0; ok && layer < info.layers; ++layer)
            for (u32 mip = 0; ok && mip < info.mipmaps; ++mip)
            {
                const size_t index = (size_t)layer * info.mipmaps + mip;
                const u32 size = data->m_dataSizes[index];
                // An image must lie in the buffer and hold what its description needs.
                if (size > reader.RemainingLength() ||
                    size < RequiredImageBytes(info, MipSide(info.width, mip), MipSide(info.height, mip)))
                {
                    ok = false;
                    break;
                }
                data->m_dataIndexer[index] = static_cast<const u8*>(reader.CurrentReadPos());
                reader.SkipBytes(size);
            }
    }
    if (!ok)
    {
        delete data;
        return nullptr;
    }
    return data;
}

}  // namespace TextureFileFormat
}  // namespace Ombrel
