#pragma once
// Appends fixed-width values in a declared byte order to a growing memory buffer,
// which its user then writes to a file.

#include <cstddef>
#include <vector>

#include "Source/File/Endian.h"
#include "Source/Types/Types.h"

namespace Ombrel
{

class DataStreamWriter
{
public:
    DataStreamWriter(u32 dataLength, Endian::Endianness dataEndian);
    ~DataStreamWriter();

    // Grows the capacity by numBytes; new bytes are zero.
    void Reserve(int numBytes);

    u32 Length() const { return (u32)(m_writePos - m_data); }
    u32 RemainingLength() const { return m_length - Length(); }
    u32 Capacity() const { return m_length; }
    const char* Data() const { return m_data; }
    // Set only when the buffer could not grow; the value was then dropped.
    bool WriteError() const { return m_writeError; }

    void Write(u8 value);
    void Write(u16 value);
    void Write(u32 value);
    void Write(int value);
    void Write(float value);
    void WriteRaw(const void* data, u32 numBytes);

private:
    DataStreamWriter(const DataStreamWriter&);
    DataStreamWriter& operator=(const DataStreamWriter&);

    void WritePrimitive(const void* value, u32 size);

    char* m_data;
    char* m_writePos;
    u32 m_length;
    Endian::Endianness m_endian;
    bool m_writeError;
};

inline void Write(DataStreamWriter& writer, u8 value) { writer.Write(value); }
inline void Write(DataStreamWriter& writer, u16 value) { writer.Write(value); }
inline void Write(DataStreamWriter& writer, u32 value) { writer.Write(value); }
inline void Write(DataStreamWriter& writer, int value) { writer.Write(value); }
inline void Write(DataStreamWriter& writer, float value) { writer.Write(value); }

template <typename T, size_t N>
void Write(DataStreamWriter& writer, const T (&values)[N])
{
    for (size_t i = 0; i < N && !writer.WriteError(); ++i)
        Write(writer, values[i]);
}

template <typename T>
void Write(DataStreamWriter& writer, const std::vector<T>& values)
{
    writer.Write((u32)values.size());
    for (size_t i = 0; i < values.size() && !writer.WriteError(); ++i)
        Write(writer, values[i]);
}

// A vector of pointers writes the pointed-to objects.
template <typename T>
void Write(DataStreamWriter& writer, const std::vector<T*>& values)
{
    writer.Write((u32)values.size());
    for (size_t i = 0; i < values.size() && !writer.WriteError(); ++i)
        Write(writer, *values[i]);
}

template <typename T>
DataStreamWriter& operator<<(DataStreamWriter& writer, const T& value)
{
    Write(writer, value);
    return writer;
}

} // namespace Ombrel
