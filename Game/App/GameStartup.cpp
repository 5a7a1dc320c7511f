// The game's start-up before its first frame: the file roots, the engine services in the
// game's order, the defaults of the game-state record, the generator's date seed and the
// loading screen; the frame-buffer setting, the removal of older caches, play-time
// accounting and the constant answers to the engine's questions.

#include "Game/App/Game.h"

#include <ftw.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Batch.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/ServiceKeys.h"
#include "Game/App/Settings.h"
#include "Game/App/SplashScreens.h"
#include "Game/App/TaskManager.h"
#include "Game/App/Touch.h"
#include "Game/HUD/CreditsView.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Progress/GameSaveSystem.h"
#include "Game/Progress/StatisticsManager.h"
#include "Game/Screens/FriendsList.h"
#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "SocialNetworks/Scoreloop/RegisterScoreloop.h"
#include "SocialNetworks/Scoreloop/SocialNetworkProvider_Scoreloop.h"
#include "Source/Display/DisplayManager.h"
#include "Source/Display/MatrixManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/Threading/BackgroundWriter.h"
#include "Source/File/StringHash.h"
#include "Source/InAppStore/InAppStoreManager.h"
#include "Source/Input/InputManager.h"
#include "Source/Mesh/MeshManager.h"
#include "Source/Sound/SoundManager.h"
#include "Source/Startup/OpenUDIDWrapper.h"
#include "Source/Startup/SystemManager.h"
#include "Source/Texture/TextureManager.h"
#include "Source/Threading/WorkGroup.h"

namespace
{
    // Cache folders that older versions left under the save root and the cache root.
    const s32 oldVersions[] = {10000, 11000};
    // The first list is removed under the "save" system and this one under "rootCache"; each
    // number becomes a folder name such as "cache12000/".
    const s32 oldVersionsNew[] = {11050, 12000, 12050, 12060, 13000};

    // The start of play time not yet booked: set by Init and UnPaused, and moved forward by
    // UpdateTotalTime after each booking.
    OmbrelDate openedDateStamp;

    // An nftw callback: std::remove deletes files and empty folders, and a nonzero return stops
    // the walk at the first failure.
    int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
    {
        return std::remove(path) == 0 ? 0 : -1;
    }

    // Empties and removes a cache folder under a writable root. A folder that is not there
    // is left alone quietly, so a start without old caches prints nothing.
    void RemoveOldCache(Ombrel::IFileSystem* root, long version)
    {
        // Null when that system was never registered, as "rootCache" is without a cache root.
        if (!root)
            return;
        char name[1024];
        std::snprintf(name, sizeof name, "cache%ld/", version);
        // Only a direct file system is emptied on disk first; any other root goes straight to
        // RemoveDirectory.
        Ombrel::FileSystem_Direct* direct = dynamic_cast<Ombrel::FileSystem_Direct*>(root);
        if (direct)
        {
            if (direct->IsReadOnly())
                return;
            char path[1024];
            if (!direct->TranslateFileName(name, path, sizeof path))
                return;
            size_t length = std::strlen(path);
            // The trailing slashes go so that lstat tests the entry itself rather than a folder a
            // link points to; a lone "/" is kept.
            while (length > 1 && path[length - 1] == '/')
                path[--length] = '\0';
            struct stat info;
            // A missing entry, a plain file or a link fails this test, so nothing is deleted
            // through it.
            if (lstat(path, &info) != 0 || !S_ISDIR(info.st_mode))
                return;
            // Depth first and without following links: only the folder's own entries go.
            nftw(path, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
            // Depth first, the walk removes the folder itself last, so this returns; only when
            // some removal failed and the folder remains is RemoveDirectory tried on it.
            if (lstat(path, &info) != 0)
                return;
        }
        root->RemoveDirectory(name);
    }
}

// Empties the file manager, then registers the named systems. A null cache or document root drops
// both root and separator, so with cache root "/c" and total version 13000 the cache folder is
// "/c/cache13000/", and without a root it is the relative "cache13000/".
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
    // Only the save folder is created here, one level deep, when stat cannot find it; a failing
    // mkdir is ignored.
    files.AddSystem(saveDir, StringHash("savedir"), 2);
    struct stat info;
    if (stat(folder, &info) != 0)
        mkdir(folder, 0755);

    // Registered only for a given cache root, which is why LoadFinished may find no "rootCache".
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

// Brings up the engine services in this order: the social networks with their key sources, then
// the system, matrix and mesh managers and the display. The window size comes from
// game_work.windowSize, which Init does not set, and the aspect ratio from the size the display
// then reports.
void GameInitialise(void* platformData)
{
    Ombrel::SetCorvixNetKeySource(&ServiceKey, &StoreServiceKey);
    Ombrel::RegisterCorvixNet();
    Ombrel::SetScoreloopKeySource(&ServiceKey);
    Ombrel::RegisterScoreloop();
    SystemManager::GetInstance().Init();
    MatrixManager::GetInstance().Init();
    Ombrel::MeshManager::GetInstance().Initialise(2048);
    Ombrel::DisplayManager& display = Ombrel::DisplayManager::GetInstance();
    display.SetWindowSize(0, static_cast<s32>(game_work.windowSize.y), 0, static_cast<s32>(game_work.windowSize.x));
    Ombrel::OmbrelRectangleT<long> window = display.GetWindowSize();
    display.SetAspectRatio(static_cast<u32>(window.Width()), static_cast<u32>(window.Height()));
    display.Init(platformData, "Skarvel", false);
    // From here the progress's saves and the online documents (a synchronisation saves about
    // ten at once) are written beside the frames, in the order made; its thread comes with the
    // first of them, the graphics driver loaded.
    Ombrel::BackgroundWriter::GetInstance().Start();
    display.SetClearColour(Colour::Black);
    int drawCaches[2] = {1000, 1000};
    Ombrel::Simple2DSystem::Init(2, drawCaches);
    Ombrel::TextureManager::GetInstance().Initialise(0x19000);
    Ombrel::SoundManager::GetInstance()->Initialise("Sound/Win32Project/Win/Vashtorn", 524288, StringHash("cache"));
    ActorManager::Instance()->Init();
    Ombrel::InputManager::GetInstance().Init(15);
    LoadInputMapping();
    Ombrel::WorkGroup::GetInstance().AllocateThread(0);
}

void GameDestroy()
{
    // Shuts the services down in this order, the missions and the store first and the system
    // manager last.
    MissionManager::GetInstance()->Destroy();
    Ombrel::InAppStoreManager::GetInstance()->Destroy();
    Ombrel::DisplayManager::GetInstance().Destroy();
    Ombrel::TextureManager::GetInstance().Destroy();
    Ombrel::SoundManager::GetInstance()->Destroy();
    Ombrel::Simple2DSystem::Destroy();
    ActorManager::Instance()->Deinit();
    Ombrel::InputManager::GetInstance().Destroy();
    SystemManager::GetInstance().Destroy();
    // The saves still queued land before the program ends, and the thread ends with them.
    Ombrel::BackgroundWriter::GetInstance().Stop();
    // One last save-system update, run after the writer thread has stopped.
    GameSaveSystem::GetInstance()->Update();
}

// The language index of a two-letter device language, compared as whole texts.
static u8 LanguageIndex(const char* language)
{
    // A null language, or any code not in the table, gives index 0; whole-string comparison means
    // "fr-CA" also gives 0.
    if (!language)
        return 0;
    static const struct
    {
        const char* code;
        u8 index;
    } table[] = {{"fr", 2}, {"de", 4}, {"es", 3}, {"it", 5}, {"zh", 13}};
    for (const auto& entry : table)
        if (std::strcmp(language, entry.code) == 0)
            return entry.index;
    return 0;
}

// The seed weighs the second by 86400 and the minute by 1440: it is not a time stamp.
static u32 DateSeed(const OmbrelDate& date)
{
    // For example, day 1, hour 2, year 3, second 4 and minute 5 give 1 + 48 + 1095 + 345600 + 7200
    // = 353944.
    return static_cast<u32>(date.day_y) + 24u * static_cast<u32>(date.hour) + 365u * static_cast<u32>(date.year) +
           86400u * static_cast<u32>(date.second) + 1440u * static_cast<u32>(date.minute);
}

void Game::Init(int, const char**)
{
    // The version as the credits show it, so the log and the screen name the same one.
    std::printf("game: version %s (%i) total %d language %s\n", GetHardwareString(), CreditsView::VERSION_NUMBER,
                static_cast<int>(GetTotalVersion()), GetDeviceLanguage());
    // The record's defaults are set before GameInitialise brings up the services.
    game_work.pConsumableHud = nullptr;
    game_work.pBombHud = nullptr;
    game_work.pReviveHud = nullptr;
    for (GameButton*& button : m_pauseButtons)
        button = nullptr;
    Settings::MAGNET_RADIUS = 128.0f;

    game_work.frameBufferCountdown = 30;
    game_work.presentFrameBufferOptimisation = true;
    game_work.showFriendMarkers = true;
    game_work.openFeintUploadTimer = 1.0f;
    game_work.gameCenterUploadTimer = 1.0f;
    game_work.mainSaveSpare = 0;
    game_work.slotTokens = 0;
    game_work.framePhase = 0;
    game_work.statsMenuPage = 255;
    game_work.lastFreeRideType = -1;
    game_work.posterIndex = 5;
    game_work.forceDudMissile = false;
    game_work.totalTime = 0.0f;
    game_work.socialCooldown = 0.0f;
    game_work.startAtTitle = true;
    game_work.pGame = this;

    game_work.camera.SetUp(_Vector3<float>(0.0f, 0.0f, 1.0f));
    game_work.camera.SetLookAt(_Vector3<float>(0.0f, 0.0f, 1.0f));
    game_work.pFriends = new FriendsList();
    Settings::VEHICLE_MISSION_CURRENT_COUNT = 0.0f;
    Ombrel::Simple2DSystem::debug_DisableTextureMesh = true;
    game_work.dualCore = IsDualCore();
    // Stored as the index LanguageIndex derives, not as the language text.
    game_work.language = LanguageIndex(GetDeviceLanguage());
    game_work.fastHardware = IsFastHardware();
    game_work.screenSize = GetBestFitResolution();

    // The display's Init receives null platform data from this call.
    GameInitialise(nullptr);
    std::string udid;
    std::printf("game: device identifier %s\n", OpenUDIDWrapper::TryGetUDID(udid) ? "ready" : "unavailable");
    // The loading screen's picture may be missing; a cleared frame stays black behind it.
    Ombrel::DisplayManager::GetInstance().SetClearOnNewFrame(true);
    // Each of the four touch slots is told its own index.
    for (long i = 0; i < 4; ++i)
        game_work.touch[i].Init(i);
    m_perkDisplays[0] = nullptr;
    m_perkDisplays[1] = nullptr;

    // One reading of the clock seeds both the seed counter and the generator, and starts the
    // play-time accounting.
    OmbrelDate date = OmbrelDate::CurrentDate(true);
    u32 seed = DateSeed(date);
    game_work.randomSeedCounter = seed;
    MathHelper::RandomSeed(seed);
    openedDateStamp = date;

    // The splash screens are built from the startup texture, then the startup texture is set to an
    // empty pointer.
    Ombrel::SmartPtr<Ombrel::Texture2D> texture = GetStartupTexture().Cast<Ombrel::Texture2D>();
    game_work.pLoadingScreen = new SplashScreens(texture);
    SetStartupTexture(Ombrel::SmartPtr<Ombrel::Texture>());
    std::fflush(stdout);
}

// Loads the white texture and switches the frame-buffer optimisation off with its countdown at
// zero, where Init had set it on with a countdown of 30.
void Game::LoadFrameBufferSetting()
{
    m_textures[TEXTURE_WHITE] = Ombrel::Simple2DSystem::LoadImage("textures/blank.tex");
    game_work.presentFrameBufferOptimisation = false;
    game_work.frameBufferCountdown = 0;
}

void Game::SetFrameBufferSetting()
{
    // Writes the flag as a single byte, its full u8 size; when Open fails nothing is written, and
    // the File is deleted either way.
    Ombrel::File* file = new Ombrel::File("FrameBufferData.dat", Ombrel::File::WRITE | Ombrel::File::CREATE, 0);
    if (file->Open(nullptr))
    {
        file->Write(&game_work.presentFrameBufferOptimisation, 1);
        file->Close();
    }
    delete file;
}

// Removes the older caches first, then marks the game initialised.
void Game::LoadFinished()
{
    FileManager& files = FileManager::GetInstance();
    Ombrel::IFileSystem* save = files.FindSystem(StringHash("save"));
    Ombrel::IFileSystem* rootCache = files.FindSystem(StringHash("rootCache"));
    for (s32 v : oldVersions)
        RemoveOldCache(save, v);
    for (s32 v : oldVersionsNew)
        RemoveOldCache(rootCache, v);
    if (rootCache)
    {
        // Both values lose their low eight bits before the comparison, so versions that differ
        // only there count as the same: 12050 and 12060 both give 47, and nothing is removed.
        long previous = static_cast<long>(GetPreviousVersionTotal()) >> 8;
        long current = GetVersionNumber(*this) >> 8;
        if (previous != current)
            RemoveOldCache(rootCache, previous);
    }
    m_gameInitialised = true;
}

// Books the seconds since openedDateStamp from the day-of-year, hour, minute and second fields;
// the year is ignored. For example, from 23:59:50 on day 10 to 00:00:10 on day 11, hours = -23 +
// 24 = 1, minutes = -59 + 60 = 1 and seconds = -40 + 60 = 20.
void Game::UpdateTotalTime()
{
    OmbrelDate now = OmbrelDate::CurrentDate(true);
    s64 hours = static_cast<s64>(now.hour - openedDateStamp.hour) + 24 * static_cast<s64>(now.day_y - openedDateStamp.day_y);
    s64 minutes = static_cast<s64>(now.minute - openedDateStamp.minute) + 60 * hours;
    s64 seconds = static_cast<s64>(now.second - openedDateStamp.second) + 60 * minutes;
    // A negative span, as when day_y falls back at a year's end, books nothing.
    if (seconds < 0)
        seconds = 0;
    // Time spent while a save loads is not booked, but the stamp still moves forward, so that time
    // is dropped.
    if (!game_work.loadingSave)
        StatisticsManager::GetInstance()->IncrementValue(StatisticsManager::STATISTICS_TYPE_TOTAL_TIME_SPENT_IN_GAME,
                                                         static_cast<u32>(seconds));
    openedDateStamp = now;
}

// Tasks 2 and 6 are PlayGame and VehiclePickupTask in the task table; only they ask for the
// in-game pause, and only when the game is not paused already. The play time is then booked.
void Game::Paused()
{
    if (game_work.pSound)
        game_work.pSound->Pause();
    if (game_work.pTaskManager)
    {
        long task = game_work.pTaskManager->GetTask();
        if ((task == 2 || task == 6) && !game_work.paused)
            game_work.pauseRequested = true;
    }
    UpdateTotalTime();
}

void Game::UnPaused()
{
    // Sound resumes only when no pause is requested or active, so a run paused during play stays
    // silent until the player resumes it.
    if (game_work.pSound && !game_work.pauseRequested && !game_work.paused)
        game_work.pSound->Unpause();
    // Restarting the stamp keeps time spent in the background out of the play-time statistic.
    openedDateStamp = OmbrelDate::CurrentDate(true);
}

// These answers are looked up by name through ServiceKey, except the display name, which is a
// constant.
const char* Game::GetOpenFeintProductKey()
{
    return ServiceKey("OpenFeintProductKey");
}

const char* Game::GetOpenFeintSecret()
{
    return ServiceKey("OpenFeintSecret");
}

const char* Game::GetOpenDisplayName()
{
    return "Skarvel";
}

const char* Game::GetPlayhavenToken()
{
    return ServiceKey("PlayhavenToken");
}

const char* Game::GetAdToken()
{
    return ServiceKey("AdToken");
}
