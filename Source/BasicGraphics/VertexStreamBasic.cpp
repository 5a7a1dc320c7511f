/*
 * Keeps a GL vertex stream in step with one vertex source. The stream listens for the source's
 * definition and data events, converts its element listing to GL form, and uploads its bytes.
 * SetSource sets the order: unregister from the old source, register with the new one, rebuild the
 * listing, then upload.
 */
#include "Source/BasicGraphics/VertexStreamBasic.h"

namespace Ombrel
{

// After a device reset, the buffer is refilled from the current source.
void VertexStreamBasic_GLES1::DeviceReset(DisplayManager* device)
{
    static_cast<VertexStreamBasic*>(this)->UpdateData();
}

VertexStreamBasic::VertexStreamBasic(const SmartPtr<IVertexSource>& source) : m_needsConversion(false)
{
    SetSource(source);
}

VertexStreamBasic::~VertexStreamBasic()
{
    // An empty handle unregisters both callbacks, so the source no longer calls into this stream.
    SetSource(SmartPtr<IVertexSource>());
}

void VertexStreamBasic::SetSource(const SmartPtr<IVertexSource>& source)
{
    // A copy: the caller's handle may be our own member.
    const SmartPtr<IVertexSource> newSource(source);
    if (m_source)
    {
        m_source->OnDefinitionChanged.UnRegisterCallee(this, &VertexStreamBasic::DefinitionChanged);
        m_source->OnDataChanged.UnRegisterCallee(this, &VertexStreamBasic::DataChanged);
    }
    m_source = newSource;
    if (m_source)
    {
        m_source->OnDefinitionChanged.RegisterCallee(this, &VertexStreamBasic::DefinitionChanged);
        m_source->OnDataChanged.RegisterCallee(this, &VertexStreamBasic::DataChanged);
    }
    // Passing true keeps UpdateDefinition from uploading, because the data upload follows at once.
    UpdateDefinition(true);
    UpdateData();
}

void VertexStreamBasic::DefinitionChanged(IVertexSource& source)
{
    // Events from any source other than the current one are ignored.
    if (&source == m_source.GetPtr())
        UpdateDefinition(false);
}

void VertexStreamBasic::DataChanged(IVertexSource& source)
{
    if (&source == m_source.GetPtr())
        UpdateData();
}

namespace
{
    // Compares in order and exactly; here an ArraySize of 0 matches only 0, unlike
    // VertexElementBase's equality.
    bool SameListing(const VertexElementListing_GLES1& a, const VertexElementListing_GLES1& b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
        {
            if (ImmutableText(a[i].Name) != ImmutableText(b[i].Name) || a[i].ArraySize != b[i].ArraySize ||
                a[i]._Offset != b[i]._Offset || a[i]._GLType != b[i]._GLType)
                return false;
        }
        return true;
    }
}

void VertexStreamBasic::UpdateDefinition(bool UpdatingData)
{
    VertexElementListing_GLES1 oldElements;
    if (m_source)
    {
        const VertexElementListing& sourceElements = m_source->StreamElements();
        VertexElementListing_GLES1 converted;
        ConvertElementListing(converted, sourceElements);
        m_streamElements.swap(converted);
        // After the two swaps, m_streamElements holds the new listing and oldElements the previous
        // one.
        oldElements.swap(converted);
        // Conversion is needed when the counts differ or any pair fails ElementConversionCompare.
        bool allMatch = m_streamElements.size() == sourceElements.size();
        ElementConversionCompare compare;
        for (size_t i = 0; allMatch && i < m_streamElements.size(); ++i)
            allMatch = compare(m_streamElements[i], sourceElements[i]);
        m_needsConversion = !allMatch;
    }
    else
    {
        oldElements.swap(m_streamElements);
        m_streamElements.clear();
        // Nothing is compared against the old listing without a source.
        oldElements.clear();
    }
    OnDefinitionChanged.Trigger(*this);
    if (!UpdatingData && !SameListing(m_streamElements, oldElements))
        UpdateData();
}

void VertexStreamBasic::UpdateData()
{
    if (!m_source)
        return;
    const u32 dataSize = m_source->TotalSize();
    // Lock and unlock are paired around the upload of TotalSize bytes.
    _UpdateBuffer(m_source->LockDataStream(), dataSize);
    m_source->UnlockDataStream();
}

} // namespace Ombrel
