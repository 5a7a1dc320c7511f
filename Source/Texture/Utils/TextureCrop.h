#pragma once
// A texture source that places another source's image in the top-left corner of a
// texture of another size: padded with zero bytes, or cut.

#include "Source/Texture/TextureSourceLockTracking.h"

namespace Ombrel
{

class TextureCrop : public TextureSourceLockTracking
{
public:
    enum ResizeMethod
    {
        RM_NEXT_POW2 = 0,
        RM_PREV_POW2 = 1,
        RM_SPECIFIED = 2
    };

    TextureCrop(const TextureSourcePtr& src, u32 newWidth, u32 newHeight);
    TextureCrop(const TextureSourcePtr& src, ResizeMethod method);

    // The wrapped source's hash, so that textures of different files stay apart.
    u32 GetHash() override;
    AsciiString Debug_ToString() override;

protected:
    const Data* GenerateData() override;
    void DestroyData(const Data* data) override;

private:
    TextureSourcePtr m_src;
    ResizeMethod m_method;
    u32 m_newWidth;
    u32 m_newHeight;
    bool m_isSrcData;
};

}  // namespace Ombrel
