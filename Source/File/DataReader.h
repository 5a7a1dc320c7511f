#pragma once
// Byte sources the resource container parses from.

#include <algorithm>
#include <cstring>
#include <vector>

#include "Source/File/Endian.h"
#include "Source/Types/Types.h"

namespace Ombrel
{

class DataReader
{
public:
    virtual ~DataReader() {}

    // The next bytes, at most length of them.
    virtual std::vector<u8> ReadByteVector(u32 length) = 0;
    // Bytes still to come; readers of outside data test counts against it before reading.
    virtual u32 BytesLeft() const = 0;

    // Four bytes as a little-endian value; bytes missing at the end read as zero.
    template <class T>
    T ReadLE()
    {
        static_assert(sizeof(T) >= 4, "four bytes are read");
        const std::vector<u8> bytes = ReadByteVector(4);
        u8 raw[4] = {0, 0, 0, 0};
        std::memcpy(raw, bytes.data(), std::min<size_t>(bytes.size(), 4));
        return static_cast<T>((u32)raw[0] | ((u32)raw[1] << 8) | ((u32)raw[2] << 16) | ((u32)raw[3] << 24));
    }
};

class VectorDataReader : public DataReader
{
public:
    explicit VectorDataReader(const std::vector<u8>& data) : m_data(data), m_offset(0) {}
    VectorDataReader(const void* data, u32 length)
        : m_data(static_cast<const u8*>(data), static_cast<const u8*>(data) + length), m_offset(0)
    {
    }

    std::vector<u8> ReadByteVector(u32 length) override
    {
        const u32 count = std::min(length, BytesLeft());
        std::vector<u8> out(m_data.begin() + m_offset, m_data.begin() + m_offset + count);
        m_offset += count;
        return out;
    }
    u32 BytesLeft() const override { return (u32)m_data.size() - m_offset; }

private:
    std::vector<u8> m_data;
    u32 m_offset;
};

} // namespace Ombrel
