#pragma once
// A texture source over one block of pixels in memory, copied or borrowed.

#include "Source/Texture/TextureSource.h"

namespace Ombrel
{

class MemoryBlockTextureSource : public TextureSource
{
public:
    // Every lock returns this one record; GetLayer gives the whole block for any layer and mip.
    class MyData : public Data
    {
    public:
        MyData() : m_mem(nullptr), m_memSize(0) {}
        const void* GetLayer(u32 layer, u32 mip, u32& size) const override
        {
            size = m_memSize;
            return m_mem;
        }

        const u8* m_mem;
        u32 m_memSize;
    };

    // The name is accepted for the callers' sake and not kept.
    MemoryBlockTextureSource(const TextureInfo::DataInfo& format, const void* block, u32 size, bool copy,
                             const char* name);
    MemoryBlockTextureSource(const TextureInfo::DataInfo& format, const void* block, u32 size, const char* name);
    ~MemoryBlockTextureSource() override;

    void UpdateData(const void* block, u32 size, bool copy);
    void UpdateFormat(const TextureInfo::DataInfo& format, const void* block, u32 size, bool copy);

    const Data* LockLayers() override { return m_data; }
    void UnlockLayers(const Data* data) override {}
    u32 GetHash() override { return 0; }
    AsciiString Debug_ToString() override;

private:
    void Init(const TextureInfo::DataInfo& format, const void* block, u32 size, bool copy);
    void TakeBlock(const void* block, u32 size, bool copy);
    void Reload(u32 size);

    const u8* m_mem;
    bool m_delete;
    TextureInfo::DataInfo m_format;
    MyData* m_data;
};

}  // namespace Ombrel
