#pragma once
// A data record that owns the pixels of every layer and mip level in one allocation.

#include <vector>

#include "Source/Texture/TextureSource.h"

namespace Ombrel
{

class TextureDataBuffer : public TextureSource::Data
{
public:
    // Largest buffer and table this record will allocate; larger descriptions fail.
    static constexpr u64 MAX_BUFFER_BYTES = 1ull << 30;
    static constexpr u32 MAX_BLOCK_COUNT = 1u << 20;

    TextureDataBuffer() {}
    ~TextureDataBuffer() override { Clear(); }

    // Allocates the blocks for the current format (pixels uninitialised). Blocks go level
    // by level, all layers of a level together, each at a multiple of 16 bytes. Returns
    // false, leaving the buffer empty, when the description needs more than the limits.
    bool GenerateLayers();

    u8* GetLayerWritable(u32 layer, u32 mip, u32& size);
    const void* GetLayer(u32 layer, u32 mip, u32& size) const override;

    void Clear();

private:
    // One pointer per (layer, mip), layer-major: layer x mipmaps + mip.
    std::vector<u8*> m_layers;
    std::vector<u32> m_mipSizes;
    std::vector<u8> m_memory;
};

// Size of one side at a mip level: max(1, side >> level), safe for any level.
inline u32 MipSide(u32 side, u32 level)
{
    const u32 v = level >= 32 ? 0 : side >> level;
    return v == 0 ? 1 : v;
}

// True when the record has at least one layer and level, no side of 0 texels, and every
// layer holds levels 0 to levels - 1 with at least the bytes their sides need. Checked
// before allocating from a description, so that what is allocated follows the data present.
bool HasCompleteImages(const TextureSource::Data& data, u32 levels);

}  // namespace Ombrel
