#pragma once
// Byte-order tokens. A token stored in memory reads 01 02 03 04 in address order on a
// host of its own byte order.

#include "Source/Types/Types.h"

namespace Ombrel
{
namespace Endian
{

enum Endianness : u32
{
    END_Unknown = 0,
    END_Big = 0x01020304,
    END_Little = 0x04030201
};

bool IsEndianFormat(Endianness token);
bool IsBigEndian();
bool IsLittleEndian();
// The host's own token; END_Unknown on a host that is neither.
Endianness GetEndian();

} // namespace Endian
} // namespace Ombrel
