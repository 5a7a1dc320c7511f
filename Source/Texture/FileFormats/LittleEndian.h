#pragma once
// Little-endian fields of the texture file headers, read byte by byte so that any
// alignment and any host order work.

#include "Source/Types/Types.h"

namespace Ombrel
{
namespace TextureFileFormat
{

inline u16 LittleU16(const u8* p) { return (u16)(p[0] | (p[1] << 8)); }
inline u32 LittleU32(const u8* p) { return (u32)p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16) | ((u32)p[3] << 24); }

} // namespace TextureFileFormat
} // namespace Ombrel
