#pragma once
// A 2D texture the game can draw into. Only where the GL offers framebuffer objects;
// elsewhere every factory returns an empty pointer and the owner draws without it.

#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"

namespace Ombrel
{

class Texture2DRenderTarget : public Texture2D
{
public:
    typedef TextureInfo::ChannelDescription ChannelInfoArray[4];

    // Channel descriptions are accepted and not used: every target is RGBA8888.
    static SmartPtr<Texture2DRenderTarget> CreateRenderTarget();
    static SmartPtr<Texture2DRenderTarget> CreateRenderTarget(float backbufferRatioX, float backbufferRatioY);
    static SmartPtr<Texture2DRenderTarget> CreateRenderTarget(float backbufferRatioX, float backbufferRatioY,
                                                              const ChannelInfoArray& channelInfo);
    static SmartPtr<Texture2DRenderTarget> CreateRenderTargetAbs(u32 width, u32 height);
    static SmartPtr<Texture2DRenderTarget> CreateRenderTargetAbs(u32 width, u32 height,
                                                                 const ChannelInfoArray& channelInfo);
    // Four empty channel descriptions.
    static const ChannelInfoArray& GetBackBufferChannelInfo();

    virtual void Clear(Colour colour) = 0;
    virtual bool BeginRender() = 0;
    virtual void EndRender() = 0;
    virtual void Cache() = 0;
    virtual void ReleaseCache() = 0;
    virtual bool IsCached() = 0;
    virtual bool IsDirty() = 0;
    virtual void SetDirty() = 0;
};

typedef SmartPtr<Texture2DRenderTarget> Texture2DRenderTargetPtr;

}  // namespace Ombrel
