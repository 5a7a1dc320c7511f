#pragma once
// A vertex stream over a vertex source; the GL buffer follows the source eagerly.

#include "Source/BasicGraphics/GLES1/VertexStreamBasic_GLES1.h"
#include "Source/BasicGraphics/IVertexSource.h"

namespace Ombrel
{

class VertexStreamBasic : public VertexStreamBasic_GLES1
{
public:
    explicit VertexStreamBasic(const SmartPtr<IVertexSource>& source);
    ~VertexStreamBasic() override;

    void SetSource(const SmartPtr<IVertexSource>& source);
    const SmartPtr<IVertexSource>& GetSource() const { return m_source; }

    // Without a source the stream holds nothing: 0.
    u32 VertexCount() const override { return m_source ? m_source->VertexCount() : 0; }
    u32 VertexStride() const override { return m_source ? m_source->VertexStride() : 0; }
    u32 TotalSize() const override { return m_source ? m_source->TotalSize() : 0; }

    void PrepareStream() override {}
    const VertexElementListing_GLES1& StreamElements() const override { return m_streamElements; }

    void DefinitionChanged(IVertexSource& source);
    void DataChanged(IVertexSource& source);
    void UpdateDefinition(bool UpdatingData);
    void UpdateData();

    // The source's element types are not all readable by GL as they are; the bytes
    // are uploaded unchanged all the same.
    bool NeedsConversion() const { return m_needsConversion; }

private:
    VertexElementListing_GLES1 m_streamElements;
    SmartPtr<IVertexSource> m_source;
    bool m_needsConversion;
};

typedef SmartPtr<VertexStreamBasic> VertexStreamBasicPtr;

} // namespace Ombrel
