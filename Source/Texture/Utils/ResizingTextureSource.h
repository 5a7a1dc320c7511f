#pragma once
// What the crop and the scaler share: a source wrapped to another size, passed through
// untouched when the size does not change.

#include "Source/Texture/TextureSourceLockTracking.h"

namespace Ombrel
{

class TextureDataBuffer;

class ResizingTextureSource : public TextureSourceLockTracking
{
public:
    enum ResizeMethod
    {
        RM_NEXT_POW2 = 0,
        RM_PREV_POW2 = 1,
        RM_SPECIFIED = 2
    };

    // The wrapped source's hash, so that textures of different files stay apart.
    u32 GetHash() override;
    AsciiString Debug_ToString() override;

protected:
    ResizingTextureSource(const TextureSourcePtr& src, u32 newWidth, u32 newHeight);
    ResizingTextureSource(const TextureSourcePtr& src, ResizeMethod method);

    const Data* GenerateData() override;
    void DestroyData(const Data* data) override;

    // The source's pixels at width x height (neither 0), from an uncompressed source of
    // another size; null when they cannot be made. The source stays locked meanwhile.
    virtual TextureDataBuffer* BuildResized(const Data* src, u32 width, u32 height) = 0;

    TextureSourcePtr m_src;
    ResizeMethod m_method;
    u32 m_newWidth;
    u32 m_newHeight;
    bool m_isSrcData;
};

}  // namespace Ombrel
