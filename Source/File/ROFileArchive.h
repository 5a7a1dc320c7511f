#pragma once
// The table of contents of a read-only file archive: a bare array of 12-byte
// little-endian entries sorted by hash (unsigned), no header; the entry count is the
// file size divided by 12. The members' bytes live in a separate data file.

#include "Source/Types/Types.h"

namespace Ombrel
{

struct ROFileArchiveEntry
{
    u32 hash;   // FileStringHash of the member's path
    s32 size;   // length in bytes
    s32 offset; // first byte in the data file
};

static_assert(sizeof(ROFileArchiveEntry) == 12, "the archive table is read raw");

// Bisection over the sorted table; null when no entry has the hash.
ROFileArchiveEntry* ROFA_FindEntry(ROFileArchiveEntry* fat, int noeInFat, unsigned int hash);

} // namespace Ombrel
