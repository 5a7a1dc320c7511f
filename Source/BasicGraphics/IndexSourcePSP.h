#pragma once
// Index bytes of the model loaders; the source owns them.

#include "Source/BasicGraphics/IIndexSource.h"

namespace Ombrel
{

class IndexSourcePSP : public IIndexSource
{
public:
    // data holds indices x indexSize bytes allocated with new[]; the source deletes it.
    IndexSourcePSP(u8* data, u32 indices, u32 indexSize, PrimType pt);
    ~IndexSourcePSP() override;

    bool IsBigEndian() const override { return false; }
    u32 IndexSize() const override { return m_indexSize; }
    u32 IndexCount() const override { return m_indices; }
    PrimType PrimitiveType() const override { return m_pt; }
    const void* LockDataStream() override { return m_data; }
    void UnlockDataStream() override {}
    bool ReadStream(DataStreamReader&) override { return false; }
    void ReadStream(void* target);

private:
    IndexSourcePSP(const IndexSourcePSP&) = delete;
    IndexSourcePSP& operator=(const IndexSourcePSP&) = delete;

    u8* m_data;
    u32 m_indices;
    u32 m_indexSize;
    PrimType m_pt;
};

} // namespace Ombrel
