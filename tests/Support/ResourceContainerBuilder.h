/*
 * Builds little-endian byte strings for tests: Bytes appends each value to its public data vector
 * and returns itself so calls chain, and Container lays out a whole container from finished
 * sub-container bytes.
 */
#pragma once
// Byte builders for the resource container and the ".binmodel" chunk stream, for tests.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ContainerBytes
{
    class Bytes
    {
    public:
        Bytes& U8(uint8_t v)
        {
            data.push_back(v);
            return *this;
        }
        // Low byte first, so 0x1234 becomes 34 12.
        Bytes& U16(uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
        Bytes& U32(uint32_t v)
        {
            // Least significant byte first: 0x01020304 becomes 04 03 02 01.
            for (int i = 0; i < 4; ++i)
                U8((v >> (8 * i)) & 0xFF);
            return *this;
        }
        // The cast keeps the two's-complement bits, so -1 becomes FF FF FF FF.
        Bytes& S32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
        Bytes& F32(float f)
        {
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            return U32(bits);
        }
        Bytes& Raw(const std::vector<uint8_t>& bytes)
        {
            data.insert(data.end(), bytes.begin(), bytes.end());
            return *this;
        }
        // Container text: u16 length and the bytes.
        Bytes& Text16(const std::string& s)
        {
            // The length counts the bytes only, with no terminator.
            U16(static_cast<uint16_t>(s.size()));
            data.insert(data.end(), s.begin(), s.end());
            return *this;
        }
        // ".binmodel" text: u32 length, the bytes, a NUL.
        Bytes& Text32(const std::string& s)
        {
            // The length leaves out the trailing NUL: "ab" becomes 02 00 00 00 61 62 00.
            U32(static_cast<uint32_t>(s.size()));
            data.insert(data.end(), s.begin(), s.end());
            return U8(0);
        }

        std::vector<uint8_t> data;
    };

    // version 1, the sub-containers with their lengths, the ignored words, the payload.
    inline std::vector<uint8_t> Container(const std::vector<std::vector<uint8_t> >& subs,
                                          const std::vector<uint8_t>& payload,
                                          const std::vector<uint32_t>& ignored = std::vector<uint32_t>())
    {
        Bytes b;
        // Each list is preceded by its count, so with no subs, words or payload the result is the
        // four words 1, 0, 0, 0.
        b.U32(1).U32(static_cast<uint32_t>(subs.size()));
        for (const auto& sub : subs)
            b.U32(static_cast<uint32_t>(sub.size())).Raw(sub);
        b.U32(static_cast<uint32_t>(ignored.size()));
        for (uint32_t v : ignored)
            b.U32(v);
        b.U32(static_cast<uint32_t>(payload.size())).Raw(payload);
        return b.data;
    }
}
