/*
 * Builds effect-file bytes for the tests from plain descriptions, in little- or big-endian order.
 * A Writer appends to one byte vector, and its small methods nest: a string is a u32 length then
 * raw characters with no terminator, an element is a string then an array size, and a pass record
 * is five elements. PassBlock and EffectFile each start a fresh Writer and return its bytes. A
 * file is a header, an effect count, then each effect: its name, its count of tagged blocks that
 * each carry a byte size, and its debug records. Tags and the header are copied raw and do not
 * depend on the chosen order.
 */
#pragma once
// Writes effect files for the tests, in either byte order.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace EffectFileBuilder
{
    struct Element
    {
        std::string name;
        uint32_t arraySize;
    };

    struct Pass
    {
        Element position, normal, colour, tex0, tex1;
    };

    struct Block
    {
        std::string tag;
        std::vector<uint8_t> bytes;
    };

    class Writer
    {
    public:
        explicit Writer(bool bigEndian) : m_big(bigEndian) {}

        void Raw(const std::string& text) { m_bytes.insert(m_bytes.end(), text.begin(), text.end()); }
        void Raw(const std::vector<uint8_t>& bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
        // Each pass shifts out one byte. Big-endian writes the most significant byte first. For
        // example, 0x01020304 becomes 01 02 03 04 when big and 04 03 02 01 when little.
        void U32(uint32_t value)
        {
            for (int i = 0; i < 4; ++i)
                m_bytes.push_back((uint8_t)(value >> (8 * (m_big ? 3 - i : i))));
        }
        void String(const std::string& text)
        {
            // The length is the byte count of the std::string, so text containing UTF-8 multibyte
            // characters counts bytes, not characters.
            U32((uint32_t)text.size());
            Raw(text);
        }
        void Elem(const Element& e)
        {
            String(e.name);
            U32(e.arraySize);
        }
        void PassRecord(const Pass& p)
        {
            // Fields are written in this fixed order with no separators, so a reader must consume
            // them in the same order. For SimplePass the record is 16 + 14 + 15 + 17 + 8 = 70
            // bytes.
            Elem(p.position);
            Elem(p.normal);
            Elem(p.colour);
            Elem(p.tex0);
            Elem(p.tex1);
        }
        // The file header: magic and the token in this writer's order.
        void Header()
        {
            Raw("EFCT");
            const uint8_t little[4] = {1, 2, 3, 4};
            const uint8_t big[4] = {4, 3, 2, 1};
            // The four token bytes are copied as they are rather than through U32, so the two
            // token layouts are mirror images of each other.
            m_bytes.insert(m_bytes.end(), m_big ? big : little, (m_big ? big : little) + 4);
        }

        // Public so that tests can add raw bytes and read the finished buffer directly.
        bool m_big;
        std::vector<uint8_t> m_bytes;
    };

    inline std::vector<uint8_t> PassBlock(const std::vector<Pass>& passes, bool big, size_t trailing = 0)
    {
        Writer w(big);
        // The pass count comes first. A one-pass SimplePass block is therefore 4 + 70 = 74 bytes
        // before any trailing filler.
        w.U32((uint32_t)passes.size());
        for (const Pass& p : passes)
            w.PassRecord(p);
        // Filler bytes of 0xEE follow the passes. The block's size field covers them, so a reader
        // has to skip them by size rather than by the pass count.
        w.m_bytes.resize(w.m_bytes.size() + trailing, 0xEE);
        return w.m_bytes;
    }

    struct EffectDesc
    {
        std::string name;
        std::vector<Block> blocks;
        // Debug records: platform name only, no properties or elements.
        std::vector<std::string> debugPlatforms;
    };

    inline void WriteEffect(Writer& w, const EffectDesc& e)
    {
        w.String(e.name);
        w.U32((uint32_t)e.blocks.size());
        for (const Block& b : e.blocks)
        {
            // The tag is written raw with no length prefix, so readers take the tag's byte count
            // (four in every test) as fixed.
            w.Raw(b.tag);
            w.U32((uint32_t)b.bytes.size());
            w.Raw(b.bytes);
        }
        w.U32((uint32_t)e.debugPlatforms.size());
        for (const std::string& name : e.debugPlatforms)
        {
            w.String(name);
            // Two zero counts follow each debug platform name, so every debug record is a
            // length-prefixed name plus 8 bytes.
            w.U32(0);
            w.U32(0);
        }
    }

    inline std::vector<uint8_t> EffectFile(const std::vector<EffectDesc>& effects, bool big)
    {
        Writer w(big);
        w.Header();
        w.U32((uint32_t)effects.size());
        for (const EffectDesc& e : effects)
            WriteEffect(w, e);
        return w.m_bytes;
    }

    inline Pass SimplePass()
    {
        // The fifth element has an empty name and size 0. It still takes 8 bytes: a zero length
        // and a zero size.
        return Pass{{"Position", 3}, {"Normal", 3}, {"Diffuse", 4}, {"TexCoord0", 2}, {"", 0}};
    }

    inline EffectDesc SimpleEffect(const std::string& name, bool big)
    {
        // With a one-letter name this effect is 5 + 4 + 4 + 4 + 74 + 4 + 26 + 8 = 129 bytes. That
        // is the name, block count, tag, block size, block, debug count, debug name, and two zero
        // counts.
        return EffectDesc{name, {{"iES1", PassBlock({SimplePass()}, big)}}, {"iPhone (OpenGL ES 1.1)"}};
    }
}
