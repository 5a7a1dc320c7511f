#pragma once
// Fields of the actors' save records, written raw in memory order (little-endian on every
// target); a failed step fails the whole record.

#include "Source/File/File.h"

template <typename T>
inline bool ActorWrite(Ombrel::File* file, const T& value)
{
    return file && file->Write(&value, sizeof(T));
}

template <typename T>
inline bool ActorRead(Ombrel::File* file, T& value)
{
    return file && file->Read(&value, sizeof(T));
}
