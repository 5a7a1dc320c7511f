#pragma once
// Small helpers the results screen and its action shot share.

#include "Game/App/GameHelpers.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/Upscale/Downscaler.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Vector2.h"

// A menu image, reduced by 2 on screens that are neither tablet-sized nor retina.
inline Ombrel::Texture2DPtr LoadScreenImage(const char* path)
{
    return DownScaleTextureLoader::LoadImage(path, !IsiPadResolution() && !IsDeviceRetinaDisplay(), 2);
}

// The texture's size in texels; (0, 0) for a missing texture, which callers then skip.
inline _Vector2<float> TextureSize(const Ombrel::Texture2DPtr& texture)
{
    if (!texture)
        return _Vector2<float>(0.0f, 0.0f);
    return _Vector2<float>(static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()));
}

inline void PlayScreenSound(int effect)
{
    if (game_work.pSound)
        game_work.pSound->PlayEffect(effect);
}
