/*
 * Adapts a File to the DataReader interface. The File is opened as a stream in the constructor;
 * blocks are read from its current position, and what is left is worked out from its size and
 * position.
 */
#include "Source/File/FileDataReader.h"

namespace Ombrel
{

FileDataReader::FileDataReader(const char* path) : m_file(path, 0, 0), m_opened(false)
{
    m_opened = m_file.Open(nullptr);
}

FileDataReader::~FileDataReader()
{
    if (m_opened)
        m_file.Close();
}

std::vector<u8> FileDataReader::ReadByteVector(u32 length)
{
    // A request larger than the whole file gives an empty vector. One larger only than what
    // remains is padded with zeros: asking 10 with 4 left reads 4, then adds 6 zeros.
    if (!m_opened || length > m_file.Size())
        return std::vector<u8>();
    std::vector<u8> bytes(length, 0);
    const u32 count = std::min(length, BytesLeft());
    if (count > 0)
        m_file.Read(bytes.data(), count);
    return bytes;
}

u32 FileDataReader::BytesLeft() const
{
    if (!m_opened)
        return 0;
    const u32 position = m_file.GetPosition();
    return position < m_file.Size() ? m_file.Size() - position : 0;
}

} // namespace Ombrel
