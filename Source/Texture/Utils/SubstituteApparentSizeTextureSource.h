#pragma once
// Hands out one source's pixels under the apparent size of a second source, or of fixed
// numbers: a substitute image drawn at the size of the image it replaces.

#include <vector>

#include "Source/Texture/TextureSource.h"

namespace Ombrel
{

class SubstituteApparentSizeTextureSourceData : public TextureSource::Data
{
public:
    // Locks dataSource for the life of the record; IsLocked tells whether that worked.
    SubstituteApparentSizeTextureSourceData(const TextureSourcePtr& dataSource, u32 apparentWidth, u32 apparentHeight);

    bool IsLocked() const { return static_cast<bool>(lockedData); }
    const void* GetLayer(u32 layer, u32 level, u32& size) const override;

    TextureSource::AutoLock lockedData;
};

class SubstituteApparentSizeTextureSource : public TextureSource
{
public:
    SubstituteApparentSizeTextureSource();
    SubstituteApparentSizeTextureSource(const TextureSourcePtr& dataSource, const TextureSourcePtr& apparentSizeSource);
    SubstituteApparentSizeTextureSource(const TextureSourcePtr& dataSource, u16 width, u16 height);
    ~SubstituteApparentSizeTextureSource() override;

    void SetSource(const TextureSourcePtr& source);
    void SetApparentSize(const TextureSourcePtr& source);
    void SetApparentSize(u16 width, u16 height);

    const TextureSourcePtr& GetSource() const { return m_dataSource; }
    const TextureSourcePtr& GetApparentSizeSource() const { return m_apparentSizeSource; }
    u16 GetApparentWidth() const { return m_apparentWidth; }
    u16 GetApparentHeight() const { return m_apparentHeight; }

    // Every lock builds a new record; the data source counts the locks.
    const Data* LockLayers() override;
    void UnlockLayers(const Data* data) override;
    u32 GetHash() override;
    AsciiString Debug_ToString() override;

private:
    void SourceFormatChanged();
    void ApparentSizeChanged();
    void SourceDataChanged(OmbrelRectangleT<long> rect);

    TextureSourcePtr m_dataSource;
    TextureSourcePtr m_apparentSizeSource;
    u16 m_apparentWidth;
    u16 m_apparentHeight;
    // Records handed out and not yet given back; unlocking anything else does nothing.
    std::vector<const Data*> m_records;
};

}  // namespace Ombrel
