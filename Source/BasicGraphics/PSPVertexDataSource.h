#pragma once
// Vertex bytes of the legacy model containers, described by their packed declaration.

#include "Source/BasicGraphics/IVertexSource.h"
#include "Source/BasicGraphics/LegacyPSPVertexDecl.h"

namespace Ombrel
{

class PSPVertexDataSource : public IVertexSource
{
public:
    // buffer holds numVerts x decl.Stride() bytes; deleted with the source when owned.
    PSPVertexDataSource(u8* buffer, bool deleteBuffer, u32 numVerts, const LegacyPSPVertexDecl& decl);
    ~PSPVertexDataSource() override;

    u32 VertexCount() const override { return m_numVerts; }
    u32 VertexStride() const override { return m_stride; }
    u32 TotalSize() const override { return m_stride * m_numVerts; }
    bool IsBigEndian() const override { return false; }
    const void* LockDataStream() override { return m_buffer; }
    void UnlockDataStream() override {}
    bool ReadStream(DataStreamReader&) override { return false; }
    void ReadStream(void* target);
    const VertexElementListing& StreamElements() const override { return m_elems; }

private:
    PSPVertexDataSource(const PSPVertexDataSource&) = delete;
    PSPVertexDataSource& operator=(const PSPVertexDataSource&) = delete;

    u8* m_buffer;
    bool m_delBuff;
    u32 m_numVerts;
    VertexElementListing m_elems;
    u32 m_stride;
};

} // namespace Ombrel
