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
#include "Game/App/Game.h"
#include "Game/App/GameWork.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/FontCacheObjectTTF.h"
#include "Source/Font/FontInterface.h"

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

// The game's screen for drawing benchmarks: the pack, the game's font, the logical 480 x 320
// screen at 60 frames a second and the 2D system.
inline void OpenGameScreen()
{
    Game::GetInstance();
    OpenDisplayAndAssetPack();
    Ombrel::FontInterface::GetInstance()->Initialize(2.0f, 1.0f, Ombrel::ATLAS_TEXTURE_MODE_A8, false);
    Ombrel::FontInterface::GetInstance()->SetDefaultHorizontalLineSpacing(-1);
    game_work.pFont =
        new Ombrel::FontCacheObjectTTF("fonts/rurezorirovev.ttf", Ombrel::FontInterface::GetInstance(), 256, 256);
    game_work.pFont->m_upperCaseOnly = true;
    game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
    game_work.frameTime = 1.0f / 60.0f;
    int sizes[2] = {1000, 1000};
    Ombrel::Simple2DSystem::Init(2, sizes);
}
