/*
 * Two in-memory sources for the rendering tests: a vertex source that owns stride × count bytes
 * and counts its locks and unlocks, and an index source over 16-bit indices. Replacing bytes,
 * elements or indices triggers OnDataChanged or OnDefinitionChanged with the source itself.
 * ModelVertexElements describes the layout of ModelVertex. Neither source reads from a stream.
 */
#pragma once
// Vertex and index sources over bytes held in memory, for the rendering tests.

#include <cstring>
#include <vector>

#include "Source/BasicGraphics/IIndexSource.h"
#include "Source/BasicGraphics/IVertexSource.h"

namespace TestSources
{
    class MemoryVertexSource : public Ombrel::IVertexSource
    {
    public:
        // m_bytes starts as stride × count zero bytes, so a lock before SetBytes yields zeros; a
        // zero stride or count leaves it empty, and LockDataStream then returns null.
        MemoryVertexSource(const Ombrel::VertexElementListing& elements, u32 stride, u32 count)
            : m_elements(elements), m_stride(stride), m_count(count), m_bytes(stride * count)
        {
        }

        u32 VertexCount() const override { return m_count; }
        u32 VertexStride() const override { return m_stride; }
        u32 TotalSize() const override { return m_stride * m_count; }
        bool IsBigEndian() const override { return false; }
        const void* LockDataStream() override
        {
            // Counted on every call so a test can check that each lock is paired with an
            // UnlockDataStream (m_unlocks).
            ++m_locks;
            return m_bytes.empty() ? nullptr : m_bytes.data();
        }
        void UnlockDataStream() override { ++m_unlocks; }
        bool ReadStream(Ombrel::DataStreamReader&) override { return false; }
        const Ombrel::VertexElementListing& StreamElements() const override { return m_elements; }

        // Copies stride × count bytes from data, so data must hold that many; the stride stays the
        // one given at construction, e.g. stride 48 and count 3 copy 144 bytes. The count is set
        // before Trigger, so handlers already see the new VertexCount.
        void SetBytes(const void* data, u32 count)
        {
            m_count = count;
            m_bytes.assign(static_cast<const u8*>(data), static_cast<const u8*>(data) + m_stride * count);
            OnDataChanged.Trigger(*this);
        }
        void SetElements(const Ombrel::VertexElementListing& elements)
        {
            m_elements = elements;
            OnDefinitionChanged.Trigger(*this);
        }

        int m_locks = 0;
        int m_unlocks = 0;

    private:
        Ombrel::VertexElementListing m_elements;
        u32 m_stride;
        u32 m_count;
        std::vector<u8> m_bytes;
    };

    class MemoryIndexSource : public Ombrel::IIndexSource
    {
    public:
        MemoryIndexSource(const std::vector<u16>& indices, PrimType type) : m_indices(indices), m_type(type) {}

        bool IsBigEndian() const override { return false; }
        u32 IndexSize() const override { return m_indexSize; }
        u32 IndexCount() const override { return (u32)m_indices.size(); }
        PrimType PrimitiveType() const override { return m_type; }
        const void* LockDataStream() override { return m_indices.empty() ? nullptr : m_indices.data(); }
        void UnlockDataStream() override {}
        bool ReadStream(Ombrel::DataStreamReader&) override { return false; }

        void SetIndices(const std::vector<u16>& indices)
        {
            m_indices = indices;
            OnDataChanged.Trigger(*this);
        }

        // Public and reported by IndexSize; 2 matches the u16 storage, and changing it leaves the
        // stored indices as u16.
        u32 m_indexSize = 2;

    private:
        std::vector<u16> m_indices;
        PrimType m_type;
    };

    // The binary model loader's vertex: position, normal, texture coordinates, colour.
    struct ModelVertex
    {
        float x, y, z;
        float nx, ny, nz;
        float u, v;
        float r, g, b, a;
    };

    inline Ombrel::VertexElementListing ModelVertexElements()
    {
        using Ombrel::VertexElement;
        Ombrel::VertexElementListing elements;
        // Offsets follow ModelVertex: position at 0, normal at 12, texture coordinates at 24,
        // colour at 32, twelve floats in all, so a vertex is 48 bytes.
        elements.push_back(VertexElement(VertexElement::StdName_Position, 3, VertexElement::Float, 0));
        elements.push_back(VertexElement(VertexElement::StdName_Normal, 3, VertexElement::Float, 12));
        elements.push_back(VertexElement(VertexElement::StdName_TexCoord0, 2, VertexElement::Float, 24));
        elements.push_back(VertexElement(VertexElement::StdName_Diffuse, 4, VertexElement::Float, 32));
        return elements;
    }
}
