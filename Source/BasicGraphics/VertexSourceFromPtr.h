#pragma once
// A vertex source over an array of vertex records, owned or borrowed.

#include <cstring>

#include "Source/BasicGraphics/IVertexSource.h"

namespace Ombrel
{

// Bytes of one vertex described by the listing: the sum of its element sizes.
inline u32 GetVertexStride(const VertexElementListing& listing)
{
    u32 stride = 0;
    for (const VertexElement& element : listing)
        stride += element.ElementSize();
    return stride;
}

template <class T>
class VertexSourceFromPtr : public IVertexSource
{
public:
    VertexSourceFromPtr(const VertexElementListing& elems, T* data, bool deleteData, u32 vertCount, bool bigEndian,
                        bool interlaced)
        : m_data(nullptr), m_vertCount(0), m_elems(elems), m_delete(false), m_bigEndian(false),
          m_interlaced(interlaced)
    {
        SetData(data, deleteData, vertCount, bigEndian);
    }
    ~VertexSourceFromPtr() override
    {
        if (m_delete)
            delete[] m_data;
    }

    // Frees the array held before when it was owned; handing the same array in again
    // keeps it.
    void SetData(T* data, bool deleteData, u32 vertCount, bool bigEndian)
    {
        if (m_delete && m_data != data)
            delete[] m_data;
        m_data = data;
        m_delete = deleteData;
        m_vertCount = vertCount;
        m_bigEndian = bigEndian;
        SignalDataChanged();
    }

    void SignalDataChanged() { OnDataChanged.Trigger(*this); }

    u32 VertexCount() const override { return m_vertCount; }
    // Vertices that are not interlaced have no stride of their own.
    u32 VertexStride() const override { return m_interlaced ? GetVertexStride(StreamElements()) : 0; }
    u32 TotalSize() const override { return VertexCount() * GetVertexStride(StreamElements()); }
    bool IsBigEndian() const override { return m_bigEndian; }
    const void* LockDataStream() override { return m_data; }
    void UnlockDataStream() override {}
    // The records are fixed in memory; they are not read from streams.
    bool ReadStream(DataStreamReader&) override { return false; }
    void ReadStream(void* target)
    {
        if (m_data)
            std::memcpy(target, m_data, TotalSize());
    }
    const VertexElementListing& StreamElements() const override { return m_elems; }

    T* Data() const { return m_data; }

private:
    T* m_data;
    u32 m_vertCount;
    VertexElementListing m_elems;
    bool m_delete;
    bool m_bigEndian;
    bool m_interlaced;
};

} // namespace Ombrel
