#pragma once
// Tex3, the engine's own texture file. All fields little-endian, no padding:
//   0  u32  signature 0x01584554 (bytes 54 45 58 01)
//   4  u8   compression format, u8 compression settings
//   6  u8   fraction bits; u8 floatingPoint << 7 | (group size - 1) << 4 | (groups - 1)
//   8  4 x (u8 bits, u8 type | signed << 7)
//  16  u32  texture type; u16 width, height, layers L, mipmaps K; u32 apparent w, h
//  36  u32  opaque start index
//  40  u32  N, then N x (f32 u, f32 v)
//      u32  M, then M x u16 indices into the UV points
//      L x K u32 image sizes, layer-major (layer x K + mip), then the images back to back

#include <vector>

#include "Source/Texture/TextureSource.h"

namespace Ombrel
{
namespace TextureFileFormat
{

// Points into the buffer it was read from, which must outlive it. Nothing in the
// description is checked: the record reports what the file says.
class Tex3Data : public TextureSource::Data
{
public:
    const void* GetLayer(u32 layer, u32 mip, u32& size) const override;

    // The images whose sizes the file holds; those of a size table cut short are empty
    // and point at m_endOfData.
    std::vector<const u8*> m_dataIndexer;
    std::vector<u32> m_dataSizes;
    const u8* m_endOfData = nullptr;
};

class Tex3Format
{
public:
    static const u32 Tex3Signature = 0x01584554;

    // Null for another signature, a header cut short or an image running past the end.
    static const TextureSource::Data* Read(const void* buffer, u32 length);
    // The description only (offsets 0 to 35): no alpha mesh, no images.
    static const TextureSource::Data* ReadFormat(const void* buffer, u32 length);
};

}  // namespace TextureFileFormat
}  // namespace Ombrel
