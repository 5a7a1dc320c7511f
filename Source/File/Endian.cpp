/*
 * Finds the host byte order by copying each token into memory and checking which one reads 01 02
 * 03 04 in address order. E.g. a little-endian host stores 0x04030201 as 01 02 03 04.
 */
#include "Source/File/Endian.h"

#include <cstring>

namespace Ombrel
{
namespace Endian
{

bool IsEndianFormat(Endianness token)
{
    const u32 value = (u32)token;
    u8 bytes[4];
    memcpy(bytes, &value, 4);
    return bytes[0] == 1 && bytes[1] == 2 && bytes[2] == 3 && bytes[3] == 4;
}

bool IsBigEndian()
{
    return IsEndianFormat(END_Big);
}

bool IsLittleEndian()
{
    return IsEndianFormat(END_Little);
}

Endianness GetEndian()
{
    if (IsBigEndian())
        return END_Big;
    if (IsLittleEndian())
        return END_Little;
    return END_Unknown;
}

} // namespace Endian
} // namespace Ombrel
