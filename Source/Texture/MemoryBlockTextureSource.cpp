/*
 * Wraps one memory block as a texture source; the block is either copied into memory the source
 * owns or borrowed. A single MyData record, handed out by LockLayers, mirrors the current pointer,
 * size and format. Init, UpdateData and UpdateFormat each take the block first and then call
 * Reload, which copies that state into the record. The two update methods then notify listeners.
 */
#include "Source/Texture/MemoryBlockTextureSource.h"

#include <cstring>

namespace Ombrel
{

MemoryBlockTextureSource::MemoryBlockTextureSource(const TextureInfo::DataInfo& format, const void* block, u32 size,
                                                   bool copy, const char* name)
    : m_mem(nullptr), m_delete(false), m_data(nullptr)
{
    Init(format, block, size, copy);
}

MemoryBlockTextureSource::MemoryBlockTextureSource(const TextureInfo::DataInfo& format, const void* block, u32 size,
                                                   const char* name)
    : m_mem(nullptr), m_delete(false), m_data(nullptr)
{
    // This form always copies the block.
    Init(format, block, size, true);
}

MemoryBlockTextureSource::~MemoryBlockTextureSource()
{
    delete m_data;
    if (m_delete)
        delete[] m_mem;
}

void MemoryBlockTextureSource::Init(const TextureInfo::DataInfo& format, const void* block, u32 size, bool copy)
{
    // The record must exist before Reload, which writes into it.
    m_data = new MyData();
    TakeBlock(block, size, copy);
    m_format = format;
    Reload(size);
}

void MemoryBlockTextureSource::TakeBlock(const void* block, u32 size, bool copy)
{
    // The previously owned block is freed only after the new one is copied, so a copy can still be
    // taken from inside it.
    const u8* old = m_delete ? m_mem : nullptr;
    if (copy)
    {
        // A zero size still allocates one byte, and a null block leaves the new memory uncopied.
        u8* mem = new u8[size > 0 ? size : 1];
        if (size > 0 && block != nullptr)
            std::memcpy(mem, block, size);
        m_mem = mem;
        m_delete = true;
    }
    else
    {
        m_mem = static_cast<const u8*>(block);
        m_delete = false;
    }
    delete[] old;
}

void MemoryBlockTextureSource::Reload(u32 size)
{
    m_data->format = m_format;
    m_data->m_mem = m_mem;
    m_data->m_memSize = size;
}

void MemoryBlockTextureSource::UpdateData(const void* block, u32 size, bool copy)
{
    TakeBlock(block, size, copy);
    Reload(size);
    TriggerDataChanged(WholeTexture());
}

void MemoryBlockTextureSource::UpdateFormat(const TextureInfo::DataInfo& format, const void* block, u32 size,
                                            bool copy)
{
    TakeBlock(block, size, copy);
    // The format is set before Reload so the record carries the new format.
    m_format = format;
    Reload(size);
    TriggerFormatChanged();
}

AsciiString MemoryBlockTextureSource::Debug_ToString()
{
    return AsciiString("<MemoryBlockTextureSource>");
}

}  // namespace Ombrel
