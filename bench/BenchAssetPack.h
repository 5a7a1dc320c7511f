#pragma once
// The asset pack of the benchmarks' build. The file layer joins roots as relative paths,
// so the pack is reached from its parent.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "Source/Display/DisplayManager.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"

inline std::string AssetPackParent()
{
    return std::string(OMBREL_BINARY_DIR) + "/assetpack";
}

// The headless display, and the pack as the "base" file system from its parent folder.
// LP_NUM_THREADS is set to the core count unless given.
inline void OpenDisplayAndAssetPack()
{
    if (!std::getenv("LP_NUM_THREADS"))
        setenv("LP_NUM_THREADS", std::to_string(std::thread::hardware_concurrency()).c_str(), 1);
    Ombrel::DisplayManager::GetInstance().Init(nullptr, "bench", false);
    if (chdir(AssetPackParent().c_str()) != 0)
        std::fprintf(stderr, "no asset pack at %s\n", AssetPackParent().c_str());
    Ombrel::FileSystem_Direct* base = new Ombrel::FileSystem_Direct();
    base->Initialise("app/native/assets/", true);
    FileManager::GetInstance().AddSystem(base, StringHash("base"), 3);
}
