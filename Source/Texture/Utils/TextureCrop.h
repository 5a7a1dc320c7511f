#pragma once
// A texture source that places another source's image in the top-left corner of a
// texture of another size: padded with zero bytes, or cut.

#include "Source/Texture/Utils/ResizingTextureSource.h"

namespace Ombrel
{

class TextureCrop : public ResizingTextureSource
{
public:
    TextureCrop(const TextureSourcePtr& src, u32 newWidth, u32 newHeight);
    TextureCrop(const TextureSourcePtr& src, ResizeMethod method);

protected:
    TextureDataBuffer* BuildResized(const Data* src, u32 width, u32 height) override;
};

}  // namespace Ombrel
