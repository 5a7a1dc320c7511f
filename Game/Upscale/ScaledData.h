#pragma once
// What the up- and down-scaling sources share: the one-layer data they hand out, the
// cache file system and writing a source into it.

#include "Source/Texture/TextureSource.h"
#include "Source/Types/AsciiString.h"

class ScaledData : public Ombrel::TextureSource::Data
{
public:
    // The format, alpha mesh and opaque start of source, as one layer with one mipmap.
    explicit ScaledData(const Ombrel::TextureSource::Data& source);
    ~ScaledData() override;

    // Every layer and mipmap gives the one buffer.
    const void* GetLayer(u32 layer, u32 mip, u32& size) const override;
    // Takes over a buffer made with new u8[].
    void SetBuffer(u8* buffer, u32 size);
    // A copy of bytes, the data passed through unscaled.
    void CopyBuffer(const void* bytes, u32 size);

    u8* m_buffer;
    u32 m_size;
};

namespace ScaledCache
{
// StringHash("cache"), computed once.
u32 FileSystemHash();
// Writes source as a Tex3 file at path in the cache file system; a file that does not
// open is skipped without a word.
void Write(const Ombrel::AsciiString& path, Ombrel::TextureSource* source);
// Layer 0, mip 0 of data and its size; null and 0 when there is none.
const u8* FirstLayer(const Ombrel::TextureSource::Data& data, u32& size);
// Whether a layer of size bytes holds all width x height texels of the data's format.
bool HoldsAllTexels(const Ombrel::TextureSource::Data& data, const u8* layer, u32 size);
}
