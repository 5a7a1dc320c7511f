#pragma once
// An index stream over an index source; the GL buffer is uploaded lazily, when the
// geometry prepares the stream before drawing.

#include "Source/BasicGraphics/GLES1/IndexStreamBasic_GLES1.h"
#include "Source/BasicGraphics/IIndexSource.h"

namespace Ombrel
{

class IndexStreamBasic : public IndexStreamBasic_GLES1
{
public:
    explicit IndexStreamBasic(const SmartPtr<IIndexSource>& source);
    ~IndexStreamBasic() override;

    void SetSource(const SmartPtr<IIndexSource>& source);
    const SmartPtr<IIndexSource>& GetSource() const { return m_source; }

    // Without a source the stream holds no indices.
    bool IsBigEndian() const override { return m_source ? m_source->IsBigEndian() : false; }
    u32 IndexSize() const override { return m_source ? m_source->IndexSize() : 0; }
    u32 IndexCount() const override { return m_source ? m_source->IndexCount() : 0; }
    PrimType PrimitiveType() const override { return m_source ? m_source->PrimitiveType() : PT_PointList; }

    void PrepareStream() override;

private:
    SmartPtr<IIndexSource> m_source;
};

typedef SmartPtr<IndexStreamBasic> IndexStreamBasicPtr;

} // namespace Ombrel
