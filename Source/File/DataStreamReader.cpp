/*
 * Reads fixed-size values and length-prefixed strings from a memory block or a File, reversing the
 * bytes when the data's byte order differs from the host's. Progress is tracked as m_readPos -
 * m_data for memory and as m_fileReadCount for files, and both are measured against m_length.
 * Every failure goes through FailToEnd, which sets the consumed count to the full length and sets
 * m_readError. After that, every later read fails and zero-fills its output. Sub-readers and
 * strings work only on memory sources.
 */
#include "Source/File/DataStreamReader.h"

#include <algorithm>
#include <cstring>

#include "Source/File/File.h"

namespace Ombrel
{

// With no source, the remaining length is 0, so every read fails.
DataStreamReader::DataStreamReader()
    : m_data(nullptr), m_readPos(nullptr), m_length(0), m_endian(Endian::END_Unknown), m_readError(false),
      m_file(nullptr), m_fileReadCount(0)
{
}

DataStreamReader::DataStreamReader(File& file, Endian::Endianness dataEndian) : DataStreamReader()
{
    SetSource(file, dataEndian);
}

DataStreamReader::DataStreamReader(const void* data, u32 dataLength, Endian::Endianness dataEndian)
    : DataStreamReader()
{
    SetSource(data, dataLength, dataEndian);
}

void DataStreamReader::SetSource(File& file, Endian::Endianness dataEndian)
{
    m_data = nullptr;
    m_readPos = nullptr;
    // The count starts at 0 from the file's current position, and the file's size is used as the
    // limit.
    m_length = file.Size();
    m_endian = dataEndian;
    m_readError = false;
    m_file = &file;
    m_fileReadCount = 0;
}

void DataStreamReader::SetSource(const void* data, u32 dataLength, Endian::Endianness dataEndian)
{
    m_data = static_cast<const char*>(data);
    m_readPos = m_data;
    // Null data gives length 0, so reads from it fail.
    m_length = data ? dataLength : 0;
    m_endian = dataEndian;
    m_readError = false;
    m_file = nullptr;
    m_fileReadCount = 0;
}

u32 DataStreamReader::Consumed() const
{
    if (m_file)
        return m_fileReadCount;
    return (u32)(m_readPos - m_data);
}

u32 DataStreamReader::RemainingLength() const
{
    return m_length - Consumed();
}

// Afterwards RemainingLength is 0, which makes every later read or skip fail.
void DataStreamReader::FailToEnd()
{
    if (m_file)
        m_fileReadCount = m_length;
    else if (m_data)
        m_readPos = m_data + m_length;
    m_readError = true;
}

DataStreamReader DataStreamReader::MakeSubReader(u32 subLength) const
{
    DataStreamReader sub;
    sub.m_endian = m_endian;
    // A sub-reader shares the parent's memory without advancing it. File sources or oversized
    // lengths give an empty reader that already has its error flag set.
    if (m_file || subLength > RemainingLength())
    {
        sub.m_readError = true;
        return sub;
    }
    sub.SetSource(m_readPos, subLength, m_endian);
    return sub;
}

void DataStreamReader::SkipBytes(u32 count)
{
    if (count > RemainingLength())
    {
        FailToEnd();
        return;
    }
    if (m_file)
    {
        // A file seek takes an s32, so counts above 0x7FFFFFFF fail.
        if (count > 0x7FFFFFFFu || !m_file->Seek(FILESEEK_CUR, (s32)count))
        {
            FailToEnd();
            return;
        }
        m_fileReadCount += count;
        return;
    }
    m_readPos += count;
}

bool DataStreamReader::ReadPrimitive(void* value, u32 size)
{
    if (RemainingLength() < size || (!m_file && !m_data))
    {
        FailToEnd();
        memset(value, 0, size);
        return false;
    }
    if (m_file)
    {
        // The count is advanced before the read, and FailToEnd overwrites it if the read falls
        // short.
        m_fileReadCount += size;
        // A short read of the stream is an error too, not garbage.
        if (!m_file->Read(value, size))
        {
            FailToEnd();
            memset(value, 0, size);
            return false;
        }
    }
    else
    {
        memcpy(value, m_readPos, size);
        m_readPos += size;
    }
    // Single bytes are never reversed. For example, the big-endian bytes 12 34 read into a u16 on
    // a little-endian host give 0x1234.
    if (size > 1 && Endian::GetEndian() != m_endian)
        std::reverse(static_cast<u8*>(value), static_cast<u8*>(value) + size);
    return true;
}

void DataStreamReader::Read(u8& value)
{
    ReadPrimitive(&value, 1);
}

void DataStreamReader::Read(u16& value)
{
    ReadPrimitive(&value, 2);
}

void DataStreamReader::Read(u32& value)
{
    ReadPrimitive(&value, 4);
}

void DataStreamReader::Read(int& value)
{
    ReadPrimitive(&value, 4);
}

void DataStreamReader::Read(float& value)
{
    ReadPrimitive(&value, 4);
}

void DataStreamReader::Read(std::string& value)
{
    // A string is a u32 length followed by that many bytes with no terminator. File sources fail
    // here.
    value.clear();
    u32 count = 0;
    Read(count);
    if (m_readError)
        return;
    if (m_file || count > RemainingLength())
    {
        FailToEnd();
        return;
    }
    value.assign(m_readPos, count);
    m_readPos += count;
}

} // namespace Ombrel
