#pragma once
// Tex2 files: a 16-byte little-endian header, then every mip level back to back.
//   0 u8 pad, u8 pad; 2 u16 version (4); 4 u32 format: bits 0-3 colour code,
//   bits 8-11 storage code; 8 u8 log2 width; 9 u8 log2 height; 10 u8 pad;
//   11 u8 mip levels; 12 u16 apparent width; 14 u16 apparent height.
// The length must match the header exactly.

#include "Source/Texture/FileFormats/SingleBlockData.h"

namespace Ombrel
{
namespace TextureFileFormat
{

class Tex2Data : public SingleBlockData
{
};

class Tex2Format
{
public:
    static const TextureSource::Data* Read(const void* buffer, u32 length);
    static const TextureSource::Data* ReadFormat(const void* buffer, u32 length);
};

}  // namespace TextureFileFormat
}  // namespace Ombrel
