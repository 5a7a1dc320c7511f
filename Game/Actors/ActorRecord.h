#pragma once
// Fields of the actors' save records, written raw in memory order (little-endian on every
// target); a failed step fails the whole record.

#include <cstring>
#include <vector>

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

// One field of a fixed-size record read or written whole: its offset, the member and its
// size. A flag takes one byte, written 0 or 1 and read as set when not 0.
struct ActorRecordField
{
    int offset;
    void* at;
    int size;
    bool flag;
};

template <typename T>
inline ActorRecordField RecordField(int offset, T& value)
{
    return ActorRecordField{offset, &value, static_cast<int>(sizeof(T)), false};
}

inline ActorRecordField RecordFlag(int offset, bool& value)
{
    return ActorRecordField{offset, &value, 1, true};
}

// Copies the fields into the record; bytes of no field are left as they are (0).
inline void PackRecord(unsigned char* record, const std::vector<ActorRecordField>& fields)
{
    for (const ActorRecordField& f : fields)
    {
        if (f.flag)
            record[f.offset] = *static_cast<const bool*>(f.at) ? 1 : 0;
        else
            std::memcpy(record + f.offset, f.at, static_cast<size_t>(f.size));
    }
}

inline void UnpackRecord(const unsigned char* record, const std::vector<ActorRecordField>& fields)
{
    for (const ActorRecordField& f : fields)
    {
        if (f.flag)
            *static_cast<bool*>(f.at) = record[f.offset] != 0;
        else
            std::memcpy(f.at, record + f.offset, static_cast<size_t>(f.size));
    }
}
