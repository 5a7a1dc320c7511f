/*
 * Ties an index stream to an index source. SetSource moves the data-changed callback from the old
 * source to the new one and marks the stream dirty. PrepareStream, which runs before drawing,
 * uploads the source's bytes only while the stream is dirty.
 */
#include "Source/BasicGraphics/IndexStreamBasic.h"

namespace Ombrel
{

IndexStreamBasic::IndexStreamBasic(const SmartPtr<IIndexSource>& source)
{
    m_isDirty = true;
    SetSource(source);
}

IndexStreamBasic::~IndexStreamBasic()
{
    // Clearing the source unregisters the callback, so the source no longer calls into this
    // stream.
    SetSource(SmartPtr<IIndexSource>());
}

void IndexStreamBasic::SetSource(const SmartPtr<IIndexSource>& source)
{
    if (source == m_source)
        return;
    const SmartPtr<IIndexSource> newSource(source);
    if (m_source)
        m_source->OnDataChanged.UnRegisterCallee(static_cast<IndexStreamBasic_GLES1*>(this),
                                                 &IndexStreamBasic_GLES1::_SourceChanged);
    m_source = newSource;
    m_isDirty = true;
    if (m_source)
        m_source->OnDataChanged.RegisterCallee(static_cast<IndexStreamBasic_GLES1*>(this),
                                               &IndexStreamBasic_GLES1::_SourceChanged);
}

void IndexStreamBasic::PrepareStream()
{
    if (!m_isDirty)
        return;
    if (!m_source)
    {
        // Nothing to upload; the stream draws nothing until it gets a source.
        m_isDirty = false;
        return;
    }
    // The size is computed in 64 bits because 0x80000000 two-byte indices would wrap to 0 in u32.
    // An oversized stream stays dirty and is never uploaded.
    const u64 size = (u64)IndexCount() * IndexSize();
    if (size > 0xFFFFFFFFull)
        return;
    _UpdateBuffer(m_source->LockDataStream(), (u32)size);
    m_source->UnlockDataStream();
    m_isDirty = false;
}

} // namespace Ombrel
