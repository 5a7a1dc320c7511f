#pragma once
// Tex1 files: a 12-byte little-endian header, then one image.
//   0 u8 log2 width; 1 u8 log2 height; 2 u8 type code 0-17; 3 u8 line alignment;
//   4 u16 apparent width; 6 u16 apparent height; 8 s32 hardware id.
// Except for the PVRTC types, the length must match the header exactly.

#include "Source/Texture/FileFormats/SingleBlockData.h"

namespace Ombrel
{
namespace TextureFileFormat
{

class Tex1Data : public SingleBlockData
{
};

class Tex1Format
{
public:
    static const TextureSource::Data* Read(const void* buffer, u32 length);
    static const TextureSource::Data* ReadFormat(const void* buffer, u32 length);
};

}  // namespace TextureFileFormat
}  // namespace Ombrel
