/*
 * Implements the lock guard and the change notifications shared by every texture source.
 */
#include "Source/Texture/TextureSource.h"

namespace Ombrel
{

TextureSource::AutoLock::AutoLock(const SmartPtr<TextureSource>& source) : m_source(source), m_data(nullptr)
{
    // A null source or a failed lock leaves m_data null, and the destructor then calls no unlock.
    if (m_source)
        m_data = m_source->LockLayers();
}

TextureSource::AutoLock::~AutoLock()
{
    if (m_data != nullptr)
        m_source->UnlockLayers(m_data);
}

void TextureSource::TriggerFormatChanged()
{
    OnFormatChanged();
}

void TextureSource::TriggerDataChanged(OmbrelRectangleT<long> rect)
{
    OnDataChanged(rect);
}

AsciiString TextureSource::Debug_ToString()
{
    return AsciiString("Base TextureSource class (not overriden!)");
}

}  // namespace Ombrel
