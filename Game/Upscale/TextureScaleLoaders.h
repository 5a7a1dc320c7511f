#pragma once
// The least of texture upscaling that the game application needs until it lands: the
// pre-cache records the paths it was given, and both loaders load the texture unchanged.

#include <string>
#include <vector>

#include "Source/Display/Simple2DSystem.h"
#include "Source/Types/AsciiString.h"

class UpScaleTextureLoader
{
public:
    static void PreCache(const Ombrel::AsciiString& path) { PreCached().push_back(path.c_str()); }
    static std::vector<std::string>& PreCached()
    {
        static std::vector<std::string> s_paths;
        return s_paths;
    }
    static Ombrel::Texture2DPtr LoadImage(const Ombrel::AsciiString& path)
    {
        return Ombrel::Simple2DSystem::LoadImage(path.c_str());
    }
};

class DownScaleTextureLoader
{
public:
    static Ombrel::Texture2DPtr LoadImage(const Ombrel::AsciiString& path, bool, int)
    {
        return Ombrel::Simple2DSystem::LoadImage(path.c_str());
    }
};
