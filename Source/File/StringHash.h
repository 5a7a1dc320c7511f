#pragma once
// The engine's 32-bit name hashes. Save files and data files store these values,
// so the results must never change.

#include "Source/Types/Types.h"

// Case-insensitive hash of the first stringLen bytes (A to Z lowered, bytes widened
// as signed).
u32 StringHash(const char* string, int stringLen);
u32 StringHash(const char* string);

// The per-byte mapping of FileStringHash: A to Z lowered, a backslash taken as a slash.
char dsstofile(char c);

// StringHash of a zero-terminated path, with every byte passed through dsstofile.
u32 FileStringHash(const char* k);

// The same mixing over raw bytes, widened as unsigned and not mapped.
u32 MemHash(const void* data, u32 length);
