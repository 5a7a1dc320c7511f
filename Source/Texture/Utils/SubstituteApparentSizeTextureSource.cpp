/*
 * Presents the pixels of one data source under an apparent width and height, taken either from a
 * second source's format or from fixed numbers. Each lock builds a new record that takes its own
 * lock on the data source and copies its format with the apparent size replaced. Open records are
 * kept in m_records and deleted on unlock. Data changes of the data source are forwarded with
 * their rectangle, and a format change of either source is reported as a format change of this
 * one.
 */
#include "Source/Texture/Utils/SubstituteApparentSizeTextureSource.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace Ombrel
{

// The AutoLock member locks dataSource. The format is copied, with the apparent size replaced,
// only when that lock succeeded, and IsLocked reports whether it did.
SubstituteApparentSizeTextureSourceData::SubstituteApparentSizeTextureSourceData(const TextureSourcePtr& dataSource,
                                                                                 u32 apparentWidth,
                                                                                 u32 apparentHeight)
    : lockedData(dataSource)
{
    if (lockedData)
    {
        format = lockedData->format;
        format.apparentWidth = apparentWidth;
        format.apparentHeight = apparentHeight;
    }
}

const void* SubstituteApparentSizeTextureSourceData::GetLayer(u32 layer, u32 level, u32& size) const
{
    return lockedData ? lockedData->GetLayer(layer, level, size) : nullptr;
}

SubstituteApparentSizeTextureSource::SubstituteApparentSizeTextureSource() : m_apparentWidth(0), m_apparentHeight(0)
{
}

SubstituteApparentSizeTextureSource::SubstituteApparentSizeTextureSource(const TextureSourcePtr& dataSource,
                                                                         const TextureSourcePtr& apparentSizeSource)
    : m_apparentWidth(0), m_apparentHeight(0)
{
    SetSource(dataSource);
    SetApparentSize(apparentSizeSource);
}

SubstituteApparentSizeTextureSource::SubstituteApparentSizeTextureSource(const TextureSourcePtr& dataSource, u16 width,
                                                                         u16 height)
    : m_apparentWidth(0), m_apparentHeight(0)
{
    SetSource(dataSource);
    SetApparentSize(width, height);
}

SubstituteApparentSizeTextureSource::~SubstituteApparentSizeTextureSource()
{
    // Clearing both sources unregisters this object's callbacks from them before it is destroyed.
    SetSource(TextureSourcePtr());
    SetApparentSize(TextureSourcePtr());
}

void SubstituteApparentSizeTextureSource::SetSource(const TextureSourcePtr& source)
{
    // The callbacks leave the old source before the pointer changes, so the old source stops
    // notifying this object.
    if (m_dataSource)
    {
        m_dataSource->OnDataChanged.UnRegisterCallee(this, &SubstituteApparentSizeTextureSource::SourceDataChanged);
        m_dataSource->OnFormatChanged.UnRegisterCallee(this, &SubstituteApparentSizeTextureSource::SourceFormatChanged);
    }
    m_dataSource = source;
    if (m_dataSource)
    {
        m_dataSource->OnDataChanged.RegisterCallee(this, &SubstituteApparentSizeTextureSource::SourceDataChanged);
        m_dataSource->OnFormatChanged.RegisterCallee(this, &SubstituteApparentSizeTextureSource::SourceFormatChanged);
        // Consumers are told that the whole texture changed, since every pixel now comes from
        // another source.
        OnDataChanged(WholeTexture());
    }
}

void SubstituteApparentSizeTextureSource::SetApparentSize(const TextureSourcePtr& source)
{
    if (m_apparentSizeSource)
        m_apparentSizeSource->OnFormatChanged.UnRegisterCallee(this,
                                                               &SubstituteApparentSizeTextureSource::ApparentSizeChanged);
    m_apparentSizeSource = source;
    if (m_apparentSizeSource)
        m_apparentSizeSource->OnFormatChanged.RegisterCallee(this,
                                                             &SubstituteApparentSizeTextureSource::ApparentSizeChanged);
    // No format change is announced while there is no data source.
    if (m_dataSource)
        OnFormatChanged();
}

void SubstituteApparentSizeTextureSource::SetApparentSize(u16 width, u16 height)
{
    m_apparentWidth = width;
    m_apparentHeight = height;
    // Clearing the size source makes LockLayers use the fixed numbers and, when there is a data
    // source, announces the format change.
    SetApparentSize(TextureSourcePtr());
}

void SubstituteApparentSizeTextureSource::SourceFormatChanged()
{
    OnFormatChanged();
}

void SubstituteApparentSizeTextureSource::ApparentSizeChanged()
{
    OnFormatChanged();
}

void SubstituteApparentSizeTextureSource::SourceDataChanged(OmbrelRectangleT<long> rect)
{
    OnDataChanged(rect);
}

const TextureSource::Data* SubstituteApparentSizeTextureSource::LockLayers()
{
    if (!m_dataSource)
        return nullptr;
    TextureSourcePtr lockedSource;
    const Data* sizeData = nullptr;
    u32 width = m_apparentWidth, height = m_apparentHeight;
    if (m_apparentSizeSource)
    {
        lockedSource = m_apparentSizeSource;
        // The size source is locked only to read its apparent size. If it gives no data, the data
        // source's own apparent size is used instead. If neither gives data, the lock fails.
        sizeData = lockedSource->LockLayers();
        if (sizeData == nullptr)
        {
            lockedSource = m_dataSource;
            sizeData = lockedSource->LockLayers();
            if (sizeData == nullptr)
                return nullptr;
        }
        width = sizeData->format.apparentWidth;
        height = sizeData->format.apparentHeight;
    }
    // The record takes its own lock on the data source, so the size lock can be released right
    // after this and the record stays usable until UnlockLayers.
    SubstituteApparentSizeTextureSourceData* record =
        new SubstituteApparentSizeTextureSourceData(m_dataSource, width, height);
    if (!record->IsLocked())
    {
        delete record;
        record = nullptr;
    }
    if (sizeData != nullptr)
        lockedSource->UnlockLayers(sizeData);
    if (record != nullptr)
        m_records.push_back(record);
    return record;
}

void SubstituteApparentSizeTextureSource::UnlockLayers(const Data* data)
{
    // Searches the open records one by one; data this object did not hand out is ignored and not
    // deleted.
    for (size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i] == data)
        {
            m_records.erase(m_records.begin() + i);
            delete data;
            return;
        }
}

u32 SubstituteApparentSizeTextureSource::GetHash()
{
    return m_dataSource ? m_dataSource->GetHash() : 0;
}

AsciiString SubstituteApparentSizeTextureSource::Debug_ToString()
{
    const std::string data = m_dataSource ? std::string(m_dataSource->Debug_ToString().c_str()) : std::string("<NULL>");
    std::string text;
    if (m_apparentSizeSource)
    {
        text = data + " (apparentSize: " + m_apparentSizeSource->Debug_ToString().c_str() + ")";
    }
    else
    {
        char numbers[48];
        // The fixed numbers are printed only when no size source is set.
        std::snprintf(numbers, sizeof(numbers), "%i, %i", (int)m_apparentWidth, (int)m_apparentHeight);
        text = data + " (apparentSize: " + numbers + ")";
    }
    return AsciiString(text.c_str());
}

}  // namespace Ombrel
