#pragma once
// Reads fixed-width values in a declared byte order from a memory block or an open
// File. A read past the end yields zero, moves to the end and sets a sticky error, so
// callers read a whole structure and test ReadError once.

#include <cstddef>
#include <string>
#include <vector>

#include "Source/File/Endian.h"
#include "Source/Types/Types.h"

namespace Ombrel
{

class File;

class DataStreamReader
{
public:
    DataStreamReader();
    DataStreamReader(File& file, Endian::Endianness dataEndian);
    DataStreamReader(const void* data, u32 dataLength, Endian::Endianness dataEndian);

    void SetSource(File& file, Endian::Endianness dataEndian);
    void SetSource(const void* data, u32 dataLength, Endian::Endianness dataEndian);

    // A reader over the next subLength bytes; this reader does not move. A block longer
    // than what remains gives an empty reader with its error set.
    DataStreamReader MakeSubReader(u32 subLength) const;

    u32 RemainingLength() const;
    // Memory sources only; null for a file source.
    const void* CurrentReadPos() const { return m_file ? nullptr : m_readPos; }
    bool ReadError() const { return m_readError; }
    Endian::Endianness GetDataEndian() const { return m_endian; }

    // Skipping past the end moves to the end and sets the error.
    void SkipBytes(u32 count);

    void Read(u8& value);
    void Read(u16& value);
    void Read(u32& value);
    void Read(int& value);
    void Read(float& value);
    // A u32 byte count, then the bytes. Memory sources only.
    void Read(std::string& value);

private:
    bool ReadPrimitive(void* value, u32 size);
    u32 Consumed() const;
    void FailToEnd();

    const char* m_data;
    const char* m_readPos;
    u32 m_length;
    Endian::Endianness m_endian;
    bool m_readError;
    File* m_file;
    // Bytes consumed from a file source.
    u32 m_fileReadCount;
};

inline void Read(DataStreamReader& reader, u8& value) { reader.Read(value); }
inline void Read(DataStreamReader& reader, u16& value) { reader.Read(value); }
inline void Read(DataStreamReader& reader, u32& value) { reader.Read(value); }
inline void Read(DataStreamReader& reader, int& value) { reader.Read(value); }
inline void Read(DataStreamReader& reader, float& value) { reader.Read(value); }
inline void Read(DataStreamReader& reader, std::string& value) { reader.Read(value); }

// A fixed array: no count. After the first element that fails, it and the rest are zero.
template <typename T, size_t N>
void Read(DataStreamReader& reader, T (&values)[N])
{
    for (size_t i = 0; i < N; ++i)
    {
        Read(reader, values[i]);
        if (reader.ReadError())
        {
            for (size_t j = i; j < N; ++j)
                values[j] = T();
            return;
        }
    }
}

// A u32 count, then the elements; cut back to the elements read before a failure.
// The count is not trusted: elements are added as they are read.
template <typename T>
void Read(DataStreamReader& reader, std::vector<T>& values)
{
    values.clear();
    u32 count = 0;
    reader.Read(count);
    if (reader.ReadError())
        return;
    values.reserve(count < reader.RemainingLength() ? count : reader.RemainingLength());
    for (u32 i = 0; i < count; ++i)
    {
        const u32 before = reader.RemainingLength();
        T value = T();
        Read(reader, value);
        if (reader.ReadError())
            return;
        values.push_back(value);
        // An element that consumes nothing cannot be told from a hostile count.
        if (before == reader.RemainingLength() && count - i > before)
            return;
    }
}

template <typename T>
DataStreamReader& operator>>(DataStreamReader& reader, T& value)
{
    Read(reader, value);
    return reader;
}

} // namespace Ombrel
