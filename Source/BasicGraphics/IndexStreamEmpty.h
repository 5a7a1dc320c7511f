#pragma once
// An index stream without indices: its geometry draws the vertices in order.

#include "Source/BasicGraphics/IIndexStream.h"

namespace Ombrel
{

class IndexStreamEmpty : public IIndexStream
{
public:
    explicit IndexStreamEmpty(PrimType pt) : m_type(pt) {}

    bool IsBigEndian() const override { return false; }
    u32 IndexSize() const override { return 0; }
    u32 IndexCount() const override { return 0; }
    PrimType PrimitiveType() const override { return m_type; }
    void PrepareStream() override {}

private:
    PrimType m_type;
};

} // namespace Ombrel
