#pragma once
// The binary XML form ("bxml"): loads into the same document tree as the text form
// without any character scanning.
//
// Layout, little-endian, nothing between fields:
//   0   4 bytes  signature 62 78 6D 6C
//   4   u16      Version, always 1
//   6   u16      MaxDepth: nesting levels the reader must provide (the document is 1)
//   8   u32      StringBufferLength L
//   12  L bytes  string pool of NUL-terminated strings, addressed by offset
//   12+L u32     top-level node count, then the nodes depth-first
// Node records start with a u8 type: 1 element (name, u32 attribute count, name/value
// pairs, u32 child count, children), 2 comment, 3 unknown, 4 text (one string each),
// 5 declaration (version, encoding, standalone). Strings are u32 pool offsets.

#include <tinyxml.h>

#include "Source/Types/Types.h"

namespace Ombrel
{

struct BinaryHeader
{
    char Signature[4];
    u16 Version;
    u16 MaxDepth;
    u32 StringBufferLength;
};

static_assert(sizeof(BinaryHeader) == 12, "the header is 12 bytes on disk");

// The four signature bytes; data must hold four bytes or end in a NUL before them.
bool IsBinaryFile(const char* data);
// More than 4 bytes and the signature.
bool IsBinaryFile(const char* fileStart, int length);

// Appends the nodes of the binary form (length bytes at data) to the document. Every
// count, offset and depth is checked against the data: a truncated or corrupt buffer
// sets a document error and returns null, keeping the nodes read so far. Returns the
// position after the last node record.
const char* ParseBinary(TiXmlDocument& document, const char* data, u32 length);

typedef void (*BinaryWriteFunc)(const void* data, unsigned int size, void* userData);

// Hands the header, the string pool and the node records to writeFunc, in three calls.
// Document-type nodes are left out.
bool WriteBinary(const TiXmlDocument& document, BinaryWriteFunc writeFunc, void* userData);

} // namespace Ombrel
