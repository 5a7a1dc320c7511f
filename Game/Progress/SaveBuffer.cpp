/*
 * Backs SaveBuffer's files with a byte vector the caller owns. OpenFile hands out a stream that
 * reads and writes that vector in place from position 0. Writes grow the vector as needed, while
 * reads and seeks stay within its current size. Streams opened on one buffer share the bytes but
 * each keeps its own position.
 */
#include "Game/Progress/SaveBuffer.h"

#include <cstring>

namespace
{
    class SaveBufferStream : public Ombrel::IFile
    {
    public:
        SaveBufferStream(Ombrel::IFileSystem* parent, std::vector<u8>& bytes) : IFile(parent), m_bytes(bytes), m_pos(0) {}

        u32 Size() override { return static_cast<u32>(m_bytes.size()); }
        bool Close() override { return true; }
        // A read past the end fails and moves nothing.
        bool Read(void* dst, u32 len) override
        {
            // len is checked against the size first, so size - len cannot wrap and m_pos + len is
            // never formed. Example: size 10, position 8, length 4 gives 8 > 6, so the read fails.
            if (len == 0 || len > m_bytes.size() || m_pos > m_bytes.size() - len)
                return false;
            std::memcpy(dst, m_bytes.data() + m_pos, len);
            m_pos += len;
            return true;
        }
        bool Write(const void* src, u32 len) override
        {
            // An empty write fails, just as an empty read does.
            if (len == 0)
                return false;
            if (m_pos + len > m_bytes.size())
                m_bytes.resize(m_pos + len);
            std::memcpy(m_bytes.data() + m_pos, src, len);
            m_pos += len;
            return true;
        }
        bool Seek(u32 origin, s32 offset, bool) override
        {
            const s64 base = origin == Ombrel::FILESEEK_SET ? 0
                             : origin == Ombrel::FILESEEK_CUR ? static_cast<s64>(m_pos)
                                                               : static_cast<s64>(m_bytes.size());
            // Seeking to exactly the end is allowed. A target before 0 or past the end fails and
            // leaves the position as it was.
            const s64 target = base + offset;
            if (target < 0 || target > static_cast<s64>(m_bytes.size()))
                return false;
            m_pos = static_cast<size_t>(target);
            return true;
        }
        u32 Tell() override { return static_cast<u32>(m_pos); }

    private:
        std::vector<u8>& m_bytes;
        size_t m_pos;
    };
}

Ombrel::IFile* SaveBuffer::OpenFile(const char*, u32)
{
    return new SaveBufferStream(this, m_bytes);
}
