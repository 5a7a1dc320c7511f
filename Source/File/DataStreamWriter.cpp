/*
 * Builds a byte buffer in memory. Each Write copies a value, reverses its bytes when the host's
 * order differs from the declared one, and appends it through WriteRaw. WriteRaw grows the
 * capacity through Reserve until the value fits. If growth fails, a sticky error flag is set and
 * the value is dropped. m_writePos marks the end of the written data, so Length is its distance
 * from m_data.
 */
#include "Source/File/DataStreamWriter.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Ombrel
{

// Reserve takes an int, so the capacity is clamped to 0x7FFFFFFF.
DataStreamWriter::DataStreamWriter(u32 dataLength, Endian::Endianness dataEndian)
    : m_data(nullptr), m_writePos(nullptr), m_length(0), m_endian(dataEndian), m_writeError(false)
{
    // A zero capacity could never double.
    Reserve(dataLength == 0 ? 1 : (int)std::min<u32>(dataLength, 0x7FFFFFFFu));
}

DataStreamWriter::~DataStreamWriter()
{
    delete[] m_data;
}

void DataStreamWriter::Reserve(int numBytes)
{
    if (numBytes < 1)
        return;
    if (!m_data)
    {
        // The first allocation takes numBytes as the whole capacity; later calls add numBytes to
        // it.
        m_data = new (std::nothrow) char[(size_t)numBytes];
        if (!m_data)
        {
            m_writeError = true;
            return;
        }
        m_writePos = m_data;
        m_length = (u32)numBytes;
        return;
    }
    // The sum is done in 64 bits so that an oversized request is refused instead of wrapping; e.g.
    // 0x80000000 + 0x80000000 is refused.
    const u64 capacity = (u64)m_length + (u64)numBytes;
    if (capacity > 0xFFFFFFFFull)
    {
        m_writeError = true;
        return;
    }
    char* grown = new (std::nothrow) char[(size_t)capacity];
    if (!grown)
    {
        m_writeError = true;
        return;
    }
    memset(grown, 0, (size_t)capacity);
    // Only the written bytes are copied, and the write position is rebuilt at the same offset in
    // the new block.
    const u32 written = Length();
    memcpy(grown, m_data, written);
    delete[] m_data;
    m_data = grown;
    m_writePos = m_data + written;
    m_length = (u32)capacity;
}

void DataStreamWriter::WriteRaw(const void* data, u32 numBytes)
{
    while (RemainingLength() < numBytes)
    {
        const u32 before = m_length;
        // Each pass adds the current capacity, doubling it. E.g. capacity 16 with 12 bytes written
        // and a 20-byte write grows to 32, which then fits. A pass that adds nothing ends the
        // write with the error set.
        Reserve((int)std::min<u32>(m_length, 0x7FFFFFFFu));
        if (m_length == before)
        {
            m_writeError = true;
            return;
        }
    }
    if (numBytes == 0)
        return;
    memcpy(m_writePos, data, numBytes);
    m_writePos += numBytes;
}

void DataStreamWriter::WritePrimitive(const void* value, u32 size)
{
    // Eight bytes cover every size the Write overloads pass: 1, 2 or 4.
    u8 bytes[8];
    memcpy(bytes, value, size);
    // A single byte has no order. Any other mismatch reverses the bytes, including a declared
    // END_Unknown.
    if (size > 1 && Endian::GetEndian() != m_endian)
        std::reverse(bytes, bytes + size);
    WriteRaw(bytes, size);
}

void DataStreamWriter::Write(u8 value)
{
    WritePrimitive(&value, 1);
}

void DataStreamWriter::Write(u16 value)
{
    WritePrimitive(&value, 2);
}

void DataStreamWriter::Write(u32 value)
{
    WritePrimitive(&value, 4);
}

void DataStreamWriter::Write(int value)
{
    // int and float are both written as 4 bytes.
    WritePrimitive(&value, 4);
}

void DataStreamWriter::Write(float value)
{
    WritePrimitive(&value, 4);
}

} // namespace Ombrel
