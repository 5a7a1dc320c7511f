// The least of the game's start-up and shutdown that the game object needs until the
// start-up with its load stages, the engine services' start-up and the game end land:
// the file roots, the engine services, the four touch slots, the generator's seed, the
// task manager brought straight to the title, and their shutdown.

#include "Game/App/Game.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "Game/App/DemoScene.h"
#include "Game/App/GameWork.h"
#include "Game/App/Input.h"
#include "Game/App/MathHelper.h"
#include "Game/App/TaskManager.h"
#include "Source/Display/DisplayManager.h"
#include "Source/Display/MatrixManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "Source/Input/InputManager.h"
#include "Source/Sound/SoundManager.h"
#include "Source/Startup/OpenUDIDWrapper.h"
#include "Source/Startup/SystemManager.h"

void Game::CreateFileSystems(const char* rootDataDir, const char* rootDocDir, const char* rootCacheDir)
{
    FileManager& files = FileManager::GetInstance();
    files.ClearSystems();
    const char* cacheRoot = rootCacheDir ? rootCacheDir : "";
    const char* cacheSep = rootCacheDir ? "/" : "";
    const char* docRoot = rootDocDir ? rootDocDir : "";
    const char* docSep = rootDocDir ? "/" : "";
    char folder[1024];

    std::snprintf(folder, sizeof folder, "%s%scache%ld/", cacheRoot, cacheSep, static_cast<long>(GetTotalVersion()));
    Ombrel::FileSystem_Direct* cache = new Ombrel::FileSystem_Direct();
    cache->Initialise(folder, false);
    files.AddSystem(cache, StringHash("cache"), 0);

    std::snprintf(folder, sizeof folder, "%s%scacheSave/", cacheRoot, cacheSep);
    Ombrel::FileSystem_Direct* saveCache = new Ombrel::FileSystem_Direct();
    saveCache->Initialise(folder, false);
    files.AddSystem(saveCache, StringHash("savecache"), 0);

    std::snprintf(folder, sizeof folder, "%s%ssavedir/", docRoot, docSep);
    Ombrel::FileSystem_Direct* saveDir = new Ombrel::FileSystem_Direct();
    saveDir->Initialise(folder, false);
    files.AddSystem(saveDir, StringHash("savedir"), 2);
    struct stat info;
    if (stat(folder, &info) != 0)
        mkdir(folder, 0755);

    if (rootCacheDir)
    {
        Ombrel::FileSystem_Direct* rootCache = new Ombrel::FileSystem_Direct();
        rootCache->Initialise(rootCacheDir, false);
        files.AddSystem(rootCache, StringHash("rootCache"), 0);
    }

    Ombrel::FileSystem_Direct* base = new Ombrel::FileSystem_Direct();
    base->Initialise(rootDataDir, true);
    files.AddSystem(base, StringHash("base"), 3);

    Ombrel::FileSystem_Direct* save = new Ombrel::FileSystem_Direct();
    save->Initialise(rootDocDir, false);
    files.AddSystem(save, StringHash("save"), 1);
}

void GameInitialise(void*)
{
    SystemManager::GetInstance().Init();
    MatrixManager::GetInstance().Init();
    Ombrel::DisplayManager& display = Ombrel::DisplayManager::GetInstance();
    display.SetWindowSize(0, 320, 0, 480);
    display.SetAspectRatio(480, 320);
    display.Init(nullptr, "Skarvel", false);
    display.SetClearColour(Colour::Black);
    int drawCaches[2] = {1000, 1000};
    Ombrel::Simple2DSystem::Init(2, drawCaches);
    Ombrel::SoundManager::GetInstance()->Initialise("Sound/Win32Project/Win/Vashtorn", 0x80000,
                                                    StringHash("cache"));
    Ombrel::InputManager::GetInstance().Init(Ombrel::INPUT_INIT_ALL);
    bool mapped = Ombrel::InputManager::GetInstance().LoadConfigFile("xml/Input.txt");
    std::printf("game: input mapping %s\n", mapped ? "loaded" : "missing");
}

void GameDestroy()
{
    Ombrel::SoundManager::GetInstance()->Destroy();
    Ombrel::Simple2DSystem::Destroy();
    Ombrel::DisplayManager::GetInstance().Destroy();
    Ombrel::InputManager::GetInstance().Destroy();
    SystemManager::GetInstance().Destroy();
}

void Game::Init(int, const char**)
{
    std::printf("game: version %s total %d language %s\n", GetFormattedVerisonString(),
                static_cast<int>(GetTotalVersion()), GetDeviceLanguage());
    game_work.pGame = this;
    game_work.fastHardware = IsFastHardware();
    game_work.dualCore = IsDualCore();
    game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
    game_work.startAtTitle = true;
    game_work.showFriendMarkers = true;
    game_work.presentFrameBufferOptimisation = true;
    game_work.posterIndex = 5;
    game_work.statsMenuPage = 255;
    game_work.lastFreeRideType = -1;
    game_work.shotCaptureRequest = 1;
    game_work.openFeintUploadTimer = 1.0f;
    game_work.gameCenterUploadTimer = 1.0f;
    game_work.totalTime = 0.0f;

    GameInitialise(nullptr);
    std::string udid;
    std::printf("game: device identifier %s\n", OpenUDIDWrapper::TryGetUDID(udid) ? "ready" : "unavailable");
    // Nothing draws a background yet.
    Ombrel::DisplayManager::GetInstance().SetClearOnNewFrame(true);
    // Every sprite of the game is a plain quad.
    Ombrel::Simple2DSystem::debug_DisableTextureMesh = true;
    for (long i = 0; i < 4; ++i)
        game_work.touch[i].Init(i);

    std::time_t now = std::time(nullptr);
    game_work.randomSeedCounter = static_cast<u32>(now);
    MathHelper::RandomSeed(game_work.randomSeedCounter);

    game_work.pInput = new Input();
    game_work.fades.Init(*this);
    DemoScene::Load();

    game_work.pTaskManager = new TaskManager();
    game_work.pTaskManager->SetTask(0);
    game_work.pTaskManager->StateLoad(*this, false);
    game_work.pTaskManager->SetTask(1);
    game_work.pTaskManager->StateLoad(*this, false);
    Ombrel::SoundManager::GetInstance()->SongPlay("Music_Menu");
    m_gameInitialised = true;
    std::fflush(stdout);
}

void Game::End()
{
    std::printf("game: end after %d updates\n", m_updates);
    std::fflush(stdout);
    if (game_work.pTaskManager)
        game_work.pTaskManager->CallExit(*this);
    delete game_work.pTaskManager;
    game_work.pTaskManager = nullptr;
    delete game_work.pInput;
    game_work.pInput = nullptr;
    delete m_bestLabel;
    m_bestLabel = nullptr;
    delete m_bestValue;
    m_bestValue = nullptr;
    game_work.fades.Deinit();
    DemoScene::Unload();
    GameDestroy();
}

void Game::pauseOnSleep()
{
    ++m_pauseCalls;
    std::printf("pauseOnSleep %d (update %d)\n", m_pauseCalls, m_updates);
    std::fflush(stdout);
}

void Game::Paused() {}

void Game::UnPaused() {}

void Game::AppLaunchedFromUrl(const char*, const char*)
{
    game_work.launchedFromUrl = true;
}
