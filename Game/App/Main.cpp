// The desktop launcher. It reads its own options (the engine and the game read none),
// prepares the app's working directory the way the tablet gives one to every app
// ("app/native/assets/" read-only and "data"), sets up the platform stand-in, changes
// into the directory and hands over to the engine's main function.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/App/LauncherDemoScene.h"
#include "Game/App/LauncherLayer.h"
#include "Game/App/Game.h"
#include "Game/App/LauncherRandomTouches.h"
#include "Game/App/LauncherSaveCheck.h"
#include "Game/App/LauncherSlotVisit.h"
#include "Game/App/GameWork.h"
#include "Game/App/LauncherTrace.h"
#include "Game/App/TaskManager.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Missions/MissionManager.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/Progress/GameSaveSystem.h"
#include "Game/Screens/FriendsList.h"
#include "PlatformStandIn/StandIn.h"
#include "SocialNetworks/Corvixnet/src/DownloadManager.h"
#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "SocialNetworks/Corvixnet/src/SyncWrapper.h"
#include "PlatformStandIn/screen/screen.h"
#include "Source/File/IFile_Direct.h"
#include "Source/Input/InputManager.h"
#include "Source/Network/NetworkManager.h"
#include "Source/Network/SocialNetworking/NewsFeed.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "Source/Sound/SoundManager.h"
#include "SocialNetworks/Corvixnet/src/CorvixNet_SyncValue.h"
#include "SocialNetworks/Scoreloop/ScoreloopTrace.h"
#include "Source/Startup/OmbrelGame.h"
#include "Source/Startup/SystemManager.h"
#include "Source/UserInterface/Component.h"
#include "Source/UserInterface/ComponentFilmStrip.h"
#include "Source/UserInterface/ComponentScrollingList.h"
#include "Source/UserInterface/ComponentTextInput.h"
#include "Source/UserInterface/UserInterfaceManager.h"

#ifndef SKARVEL_ASSET_PACK_DIR
#define SKARVEL_ASSET_PACK_DIR ""
#endif

namespace
{
    const int FALLBACK_FRAMES = 120;

    void Usage(std::FILE* out)
    {
        std::fprintf(out,
                     "usage: Skarvel [options]\n"
                     "  --headless             run without a window (EGL surfaceless pbuffer)\n"
                     "  --frames N             send the exit event after N frames\n"
                     "  --fixed-step           advance the frame clock by 1/60 s a frame (not by the real time); sound\n"
                     "                         is mixed on that clock, not played\n"
                     "  --start-date DATE      pin the date and time the game reads, YYYY-MM-DDTHH:MM:SS (with\n"
                     "                         --fixed-step the level's seed and so the level repeat run for run)\n"
                     "  --trace FILE           write one line of the game's state per frame into FILE, as name and\n"
                     "                         value pairs (frame, task, the level, the player, the actors, the\n"
                     "                         screens, ...; docs/launcher.md lists every field)\n"
                     "  --script FILE          timed touch, window-state and network events, UI probes\n"
                     "  --capture FRAMES:DIR   write frames (e.g. 1,10-12,last; last needs --frames) as PNG into DIR\n"
                     "  --draw-only-captures   headless: draw only the captured frames and the two before\n"
                     "                         each (the others on a 1 x 1 surface; every GL call is made)\n"
                     "  --frame-times FILE     append each frame's main-thread CPU time and wall time to FILE\n"
                     "  --memory FRAMES        log the resident size and the heap in use after the frames\n"
                     "                         (e.g. 300,3000)\n"
                     "  --disk-full-after N    file writes fail after N more bytes, as on a full disk\n"
                     "  --dir DIR              the app's working directory, used by one game at a time\n"
                     "                         (default $XDG_DATA_HOME/skarvel or ~/.local/share/skarvel)\n"
                     "  --locale LANG[_COUNTRY] pin the device language\n"
                     "  --locale-fails         make the device language query fail\n"
                     "  --verbose              also print the online providers' own trace lines\n"
                     "  --ui-screen NAME       also show the UI layout xml/screens/NAME.xml from the start\n"
                     "  --friend-score NAME:M  a friend's best distance of M metres in the friends list\n"
                     "  --slot-visit N         once the title shows, give the run N tokens and go to the slot\n"
                     "                         machine as a death does; log each booked result and cash-in\n"
                     "  --demo-scene           draw the 2D test scene over the title (sprites, text box, model,\n"
                     "                         fountain, tap effects and the fade corner)\n"
                     "  --random-touches SEED[,RATE]  random taps, holds, drags and back-key presses, RATE\n"
                     "                         gestures a second of 60 frames (default 3); the same seed gives\n"
                     "                         the same input at the same frames\n"
                     "  --harmless             zappers about to pass the player, missiles and lasers at its\n"
                     "                         height go before they reach it: a run lasts as long as it is let\n"
                     "  --check-saves          headless: start on the working directory, let the game load every\n"
                     "                         saved file, then exit 1 naming each file that did not load or was\n"
                     "                         lost, else 0 (the start-up writes into the folder: check a copy)\n"
                     "  --help, -h             print this list\n"
                     "Every option is checked before the working directory is touched: a wrong one ends with\n"
                     "status 2.\n");
    }

    // The folders it made go into `made`, when given, outermost first.
    bool MakeFolders(const std::string& path, std::vector<std::string>* made = nullptr)
    {
        std::string partial;
        size_t pos = 0;
        while (pos <= path.size())
        {
            size_t slash = path.find('/', pos);
            if (slash == std::string::npos)
                slash = path.size();
            partial = path.substr(0, slash);
            if (!partial.empty())
            {
                if (mkdir(partial.c_str(), 0755) == 0)
                {
                    if (made)
                        made->push_back(partial);
                }
                else if (errno != EEXIST)
                    return false;
            }
            pos = slash + 1;
        }
        struct stat info;
        return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    // The folder a path names its file or folder in: "." for a bare name, "/" at the root.
    std::string ParentOf(std::string path)
    {
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            return ".";
        return slash == 0 ? "/" : path.substr(0, slash);
    }

    // Why a file could not be written at the path, "" when it can; found without making or
    // changing anything: an existing file is opened for writing and closed untouched, a new
    // one needs a folder that takes files.
    std::string WhyNotWritable(const std::string& path)
    {
        const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
        {
            close(fd);
            return "";
        }
        if (errno != ENOENT && errno != ENOTDIR)
            return std::strerror(errno);
        const std::string parent = ParentOf(path);
        struct stat info;
        if (stat(parent.c_str(), &info) != 0)
            return parent + ": " + std::strerror(errno);
        if (!S_ISDIR(info.st_mode))
            return parent + " is not a folder";
        if (access(parent.c_str(), W_OK | X_OK) != 0)
            return parent + ": " + std::strerror(errno);
        return "";
    }

    // Why the folder could not be made or take files, "" when it can; found without making
    // anything: the nearest part of the path that exists must be a folder that takes files.
    std::string WhyNoFolder(const std::string& path)
    {
        std::string existing = path;
        struct stat info;
        while (stat(existing.c_str(), &info) != 0)
        {
            if (errno != ENOENT && errno != ENOTDIR)
                return existing + ": " + std::strerror(errno);
            existing = ParentOf(existing);
        }
        if (!S_ISDIR(info.st_mode))
            return existing + " is not a folder";
        if (access(existing.c_str(), W_OK | X_OK) != 0)
            return existing + ": " + std::strerror(errno);
        return "";
    }

    // "en", "en_GB", "fr-FR": a language of two or three letters, then maybe a country.
    bool ReadLocale(const std::string& text)
    {
        const size_t sep = text.find_first_of("_-");
        const std::string language = text.substr(0, sep);
        const std::string country = sep == std::string::npos ? "" : text.substr(sep + 1);
        auto all = [](const std::string& part, int (*kind)(int)) {
            for (char c : part)
                if (!kind(static_cast<unsigned char>(c)))
                    return false;
            return true;
        };
        return language.size() >= 2 && language.size() <= 3 && all(language, isalpha) &&
               (sep == std::string::npos || (country.size() >= 2 && country.size() <= 3 && all(country, isalnum)));
    }

    std::string Absolute(const std::string& path)
    {
        if (path.empty() || path[0] == '/')
            return path;
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd))
            return path;
        return std::string(cwd) + "/" + path;
    }

    std::string DefaultDirectory()
    {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        if (xdg && xdg[0])
            return std::string(xdg) + "/skarvel";
        const char* home = std::getenv("HOME");
        return std::string(home && home[0] ? home : ".") + "/.local/share/skarvel";
    }

    // app/native/assets links to the build's asset pack; a real folder there is kept.
    bool PrepareDirectory(const std::string& dir)
    {
        if (!MakeFolders(dir + "/app/native") || !MakeFolders(dir + "/data"))
            return false;
        std::string link = dir + "/app/native/assets";
        std::string pack = SKARVEL_ASSET_PACK_DIR;
        struct stat info;
        if (lstat(link.c_str(), &info) == 0)
        {
            if (!S_ISLNK(info.st_mode))
                return true;
            char target[4096];
            ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
            if (n >= 0 && std::string(target, static_cast<size_t>(n)) == pack)
                return true;
            unlink(link.c_str());
        }
        if (pack.empty() || symlink(pack.c_str(), link.c_str()) != 0)
        {
            std::fprintf(stderr, "skarvel: cannot link %s to the asset pack %s\n", link.c_str(), pack.c_str());
            return false;
        }
        return true;
    }

    // One game at a time on a working directory: an advisory lock on "skarvel.lock" in it, held
    // for the life of the process and dropped by the kernel however the process ends. False,
    // with the reason on standard error, when another game holds it.
    bool LockDataFolder(const std::string& dir)
    {
        const std::string path = dir + "/skarvel.lock";
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        // Where no file can be made, the folder itself carries the lock.
        if (fd < 0)
            fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
        {
            std::fprintf(stderr, "skarvel: cannot lock %s (%s); going on without the lock\n", dir.c_str(),
                         std::strerror(errno));
            return true;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            if (errno != EWOULDBLOCK)
            {
                std::fprintf(stderr, "skarvel: cannot lock %s (%s); going on without the lock\n", dir.c_str(),
                             std::strerror(errno));
                close(fd);
                return true;
            }
            char holder[32] = {0};
            const ssize_t n = pread(fd, holder, sizeof holder - 1, 0);
            holder[n > 0 ? n : 0] = 0;
            holder[std::strcspn(holder, "\n")] = 0;
            std::fprintf(stderr,
                         "skarvel: %s is in use by another Skarvel%s%s%s; only one game at a time may use a data "
                         "folder\n",
                         dir.c_str(), holder[0] ? " (process " : "", holder, holder[0] ? ")" : "");
            close(fd);
            return false;
        }
        // The holder's process id, for the message of a second start; the descriptor stays open.
        char pid[32];
        const int length = std::snprintf(pid, sizeof pid, "%ld\n", static_cast<long>(getpid()));
        if (ftruncate(fd, 0) == 0 && pwrite(fd, pid, static_cast<size_t>(length), 0) != length)
            std::fprintf(stderr, "skarvel: cannot note the process id in %s\n", path.c_str());
        return true;
    }

    // The frame clock of --fixed-step, in microseconds: 1/60 s further at every reading.
    u32 FixedStepClock()
    {
        static u32 s_now = 0;
        s_now += 16667u;
        return s_now;
    }

    // The stand-in keyboard edits the text input touched last; Return deselects it.
    class TextInputKeyboard : public StandIn::KeyboardClient
    {
    public:
        const void* Field(std::string& text) override
        {
            Ombrel::ComponentTextInput* input = Ombrel::ComponentTextInput::s_selected;
            if (input)
                text = input->GetRealText();
            return input;
        }
        void Deliver(const std::string& text) override
        {
            if (Ombrel::ComponentTextInput* input = Ombrel::ComponentTextInput::s_selected)
                input->KeyboardTextCallback(text.c_str());
        }
        void Finish() override { Ombrel::ComponentTextInput::s_selected = nullptr; }
    };

    // A scrolling list takes its visual children as items, in order; a film strip moves its
    // visual children other than the tiles container into it as tiles.
    bool FillFromLayout(Ombrel::Component* target)
    {
        if (!target)
            return false;
        std::vector<Ombrel::ComponentVisual*> children;
        for (Ombrel::Component::TNLocalChildrenEnumerator e(target); e; ++e)
            if (Ombrel::ComponentVisual* visual = (*e)->TryConvertTo<Ombrel::ComponentVisual>())
                children.push_back(visual);
        if (Ombrel::ComponentScrollingList* list = target->TryConvertTo<Ombrel::ComponentScrollingList>())
        {
            for (Ombrel::ComponentVisual* item : children)
                list->AddItem(item);
            list->FinishedAddingItems();
            return true;
        }
        if (Ombrel::ComponentFilmStrip* strip = target->TryConvertTo<Ombrel::ComponentFilmStrip>())
        {
            Ombrel::ComponentVisual* tiles = strip->GetTilesContainer();
            if (!tiles)
                return false;
            for (Ombrel::ComponentVisual* tile : children)
                if (tile != tiles)
                    tiles->AttachChild(tile, -1);
            strip->Layout();
            return true;
        }
        return false;
    }

    // A "results" line waiting for the game's next update, and the demo scene's own hook there.
    bool s_resultsAsked = false;
    void (*s_sceneUpdated)(Game& game) = nullptr;

    // After the task's update, which runs only while no pause screen is open: nothing can
    // open one between here and the task switch at the frame's end.
    void LauncherUpdated(Game& game)
    {
        if (s_sceneUpdated)
            s_sceneUpdated(game);
        if (s_resultsAsked && game_work.pTaskManager)
        {
            s_resultsAsked = false;
            game_work.pTaskManager->SetTask(5);
        }
    }

    // A "ui <path>" script line: the component the UI manager finds at the path, as text.
    // A "uiwindow" line ("window <w> <h>"): the UI is re-laid out for that window size, as
    // on a device whose screen the game reports at its own size.
    void PrintUiComponent(const std::string& path)
    {
        int width = 0, height = 0;
        if (std::sscanf(path.c_str(), "window %d %d", &width, &height) == 2)
        {
            Ombrel::UserInterfaceManager::GetInstance()->ChangeWindowSize(static_cast<float>(width),
                                                                          static_cast<float>(height));
            return;
        }
        // "type <text>": the stand-in keyboard's whole text for the selected input.
        if (path.compare(0, 5, "type ") == 0)
        {
            if (!StandIn::KeyboardSetText(path.substr(5)))
                std::printf("type: no text input selected\n");
            std::fflush(stdout);
            return;
        }
        // "fill <path>": nothing in the game fills a scrolling list or a film strip, so the
        // test screens' lists take their layout children this way.
        if (path.compare(0, 5, "fill ") == 0)
        {
            const std::string target = path.substr(5);
            Ombrel::Component* found = Ombrel::UserInterfaceManager::GetInstance()->FindComponent(target.c_str());
            if (!FillFromLayout(found))
                std::printf("fill %s: no scrolling list or film strip\n", target.c_str());
            std::fflush(stdout);
            return;
        }
        // "back": the back key, as the release of the touch device's button 16 that the
        // input mapping's "RegressMenu" takes.
        if (path == "back")
        {
            Ombrel::InputDevice* device = nullptr;
            if (Ombrel::InputManager::GetInstance().HasInputDevice(Ombrel::INPUTDEVICE_BLACKBERRY, &device) && device)
                device->ButtonPressed(Ombrel::TK_Touch16, Ombrel::INPUT_EVENT_RELEASED, 1.0f, 0, 0);
            return;
        }
        // "results": straight to the results task (5), without the run's end and the mission
        // results board that lead there in play. An open pause screen is closed first: the
        // task it would enter under it shares its buttons, which the pause frees on closing.
        // The task is asked for after the game's update, past the pause's toggle.
        if (path == "results")
        {
            if (!game_work.pTaskManager)
                return;
            if (game_work.paused)
            {
                if (Game::pause_exit >= 1 && Game::pause_exit <= 4)
                {
                    std::printf("results: not while the pause screen restarts the level\n");
                    std::fflush(stdout);
                    return;
                }
                if (Game* game = Game::GetInstance())
                    game->UnpauseGame();
                std::printf("results: the pause screen is closed first\n");
                std::fflush(stdout);
            }
            s_resultsAsked = true;
            return;
        }
        // "tokens <n>": the run's slot-token tally, which sends a death to the slot machine.
        int tokens = 0;
        if (std::sscanf(path.c_str(), "tokens %d", &tokens) == 1)
        {
            game_work.slotTokens = tokens;
            return;
        }
        // "mission <slot>": completes the slot's mission as a purchase in the shop does.
        int slot = 0;
        if (std::sscanf(path.c_str(), "mission %d", &slot) == 1)
        {
            MissionManager::GetInstance()->CompleteObjective(slot);
            return;
        }
        // "player hurt": the player hurt as by a hazard, to end a run without waiting for one.
        if (path == "player hurt")
        {
            if (game_work.pPlayer && Game::GetInstance())
                game_work.pPlayer->HurtPlayer(*Game::GetInstance(), nullptr);
            return;
        }
        // "sync wait": the frame waits, running the online service's client, until no
        // synchronisation, sign-in or registration is in flight. Each ends by the service's
        // transfer time limit, so a peer that does not answer is reported after it.
        if (path == "sync wait")
        {
            Ombrel::SNP_CorvixNet* client = Ombrel::SNP_CorvixNet::GetInstance();
            while (client && (Ombrel::SyncWrapper::GetSyncsInFlight() > 0 || client->IsUserSigningIn()))
            {
                client->Update();
                usleep(2000);
            }
            std::printf("sync wait: %zu in flight\n", Ombrel::SyncWrapper::GetSyncsInFlight());
            std::fflush(stdout);
            return;
        }
        // "download wait": the same for the online service's downloads that can still start
        // (a failed one waits two minutes for its retry and is not waited for); each transfer
        // ends by the client's own limits.
        if (path == "download wait")
        {
            Ombrel::SNP_CorvixNet* client = Ombrel::SNP_CorvixNet::GetInstance();
            auto waiting = []() {
                if (!Ombrel::DownloadManager::HasInstance())
                    return false;
                const Ombrel::DownloadManager* downloads = Ombrel::DownloadManager::GetInstance();
                if (downloads->GetCurrentRequest())
                    return true;
                for (const auto& pending : downloads->GetCurrentRequests())
                    if (pending.second->GetFailedCount() == 0)
                        return true;
                return false;
            };
            while (client && waiting())
            {
                client->Update();
                usleep(2000);
            }
            std::printf("download wait: %s\n", waiting() ? "still waiting" : "done");
            std::fflush(stdout);
            return;
        }
        // "notify <category> <text>": nothing of the game raises notifications itself.
        int category = 0, consumed = 0;
        if (std::sscanf(path.c_str(), "notify %d %n", &category, &consumed) == 1 && consumed > 0)
        {
            Ombrel::NetworkManager::GetInstance().CallNotificationCallback(path.c_str() + consumed, category, 0);
            return;
        }
        // "news <text>": an unread one-post feed, as the online client hands news to the
        // social layer. The feeds live as long as the launcher: the news panel keeps the last.
        if (path.compare(0, 5, "news ") == 0)
        {
            static std::vector<std::unique_ptr<Ombrel::NewsFeed>> feeds;
            static std::vector<std::unique_ptr<Ombrel::NewsPost>> posts;
            posts.emplace_back(new Ombrel::NewsPost());
            posts.back()->SetContent(path.c_str() + 5);
            posts.back()->SetContentType(Ombrel::NEWS_POST_CONTENT_TYPE_TEXT);
            posts.back()->SetUnread(true);
            feeds.emplace_back(new Ombrel::NewsFeed());
            feeds.back()->SetCurrentNewsPost(posts.back().get());
            Ombrel::SocialNetworkManager::GetInstance()->GetNewsLoadedCallback()(Ombrel::SOCIAL_NETWORK_ERROR_NONE,
                                                                                 feeds.back().get());
            return;
        }
        // "tap <path>": the UI lays out on the logical 480 x 320 screen (input scale 1), and the
        // event pump scales device touches down to it, so the centre is scaled up here.
        if (path.compare(0, 4, "tap ") == 0)
        {
            const std::string target = path.substr(4);
            Ombrel::Component* found = Ombrel::UserInterfaceManager::GetInstance()->FindComponent(target.c_str());
            if (!found)
            {
                std::printf("tap %s: none\n", target.c_str());
                std::fflush(stdout);
                return;
            }
            const Ombrel::OmbrelRectangleT<float> bounds = found->GetBounds();
            const float centreX = (bounds.left + bounds.right) / 2;
            const float centreY = (bounds.top + bounds.bottom) / 2;
            StandIn::TapAt(static_cast<int>(std::lround(centreX * SCREEN_DEVICE_WIDTH / 480.0f)),
                           static_cast<int>(std::lround(centreY * SCREEN_DEVICE_HEIGHT / 320.0f)));
            return;
        }
        // "ui <path>": the component at the path, printed.
        if (path.compare(0, 3, "ui ") == 0)
        {
            const std::string target = path.substr(3);
            Ombrel::Component* found = Ombrel::UserInterfaceManager::GetInstance()->FindComponent(target.c_str());
            std::printf("ui %s: %s\n", target.c_str(), found ? found->ToString().c_str() : "none");
            std::fflush(stdout);
        }
    }

    // "YYYY-MM-DDTHH:MM:SS" as the broken-down date the game reads.
    bool ReadDate(const char* text, OmbrelDate& date)
    {
        struct tm t = {};
        const char* end = strptime(text, "%Y-%m-%dT%H:%M:%S", &t);
        if (!end || *end != '\0')
            return false;
        // Week and year days from the calendar date.
        time_t seconds = timegm(&t);
        gmtime_r(&seconds, &t);
        date = OmbrelDate(t.tm_sec, t.tm_min, t.tm_hour, t.tm_mday, t.tm_mon, t.tm_year, t.tm_wday, t.tm_yday, 0);
        return true;
    }

    bool s_launcherTrace = false;
    bool s_launcherSlotVisit = false;
    bool s_launcherRandomTouches = false;
    bool s_launcherSaveCheck = false;
    bool s_launcherHarmless = false;

    // --harmless: the hazards that would reach the player go first (a zapper about to pass it,
    // a missile, a laser at its height), so that a run lasts as long as it is let to.
    void LauncherKeepPlayerUnharmed()
    {
        const Player* player = game_work.pPlayer;
        const Level* level = game_work.pLevel;
        if (!player || !level)
            return;
        const _Vector2<float> at = player->GetPosition();
        ActorManager* actors = ActorManager::Instance();
        List<Actor*>::Iterator it;
        for (long n = 0; Actor* zapper = actors->GetActor(3, n, &it); ++n)
        {
            const float x = zapper->GetPosition().x + level->GetOffset().x;
            if (x > at.x - 200.0f && x < at.x + 240.0f)
                zapper->Kill();
        }
        for (long n = 0; Actor* missile = actors->GetActor(5, n, &it); ++n)
            missile->Kill();
        for (long n = 0; Actor* laser = actors->GetActor(4, n, &it); ++n)
            if (std::fabs(laser->GetPosition().y - at.y) < 72.0f)
                laser->Kill();
    }
    // The friends' best distances given on the command line, put into the game's friends
    // list once it exists: nothing downloads friends on this platform.
    std::vector<std::pair<std::string, int>> s_friendScores;

    void LauncherFrame(int frame)
    {
        if (!s_friendScores.empty() && game_work.pFriends)
        {
            for (const std::pair<std::string, int>& score : s_friendScores)
                game_work.pFriends->AddScore(score.first.c_str(), score.second);
            s_friendScores.clear();
        }
        if (s_launcherTrace)
            LauncherTrace::WriteFrame(frame);
        // A traced run logs every visit's spins and cash-ins, whichever way it reached the machine.
        if (s_launcherSlotVisit || s_launcherTrace)
            LauncherSlotVisit::Frame(frame);
        if (s_launcherRandomTouches)
            LauncherRandomTouches::Frame(frame);
        if (s_launcherSaveCheck)
            LauncherSaveCheck::Frame(frame);
        if (s_launcherHarmless)
            LauncherKeepPlayerUnharmed();
    }

    bool ReadCount(const char* text, int& value)
    {
        char* end = nullptr;
        long n = std::strtol(text, &end, 10);
        if (!text[0] || *end != '\0' || n < 1 || n > 100000000)
            return false;
        value = static_cast<int>(n);
        return true;
    }
}

int main(int argc, char** argv)
{
    bool headless = false;
    int frames = 0;
    std::string script, capture, dir, locale, frameTimes, memory, trace;
    std::vector<std::string> uiScreens;
    long long diskFullAfter = -1;
    bool localeFails = false;
    bool drawOnlyCaptures = false;
    bool demoScene = false;

    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        // An empty value would quietly read as the option left out (for --dir: the player's
        // own folder).
        static const char* const NAMED[] = {"--trace", "--script", "--capture", "--frame-times", "--memory",
                                            "--dir", "--locale", "--ui-screen"};
        if (hasValue && argv[i + 1][0] == '\0' &&
            std::find(std::begin(NAMED), std::end(NAMED), arg) != std::end(NAMED))
        {
            if (arg == "--dir")
                std::fprintf(stderr, "skarvel: --dir wants a folder, not an empty text (leave the option out for "
                                     "the default folder)\n");
            else
                std::fprintf(stderr, "skarvel: %s wants a value, not an empty text\n", arg.c_str());
            return 2;
        }
        if (arg == "--headless")
            headless = true;
        else if (arg == "--frames" && hasValue)
        {
            if (!ReadCount(argv[++i], frames))
            {
                std::fprintf(stderr, "skarvel: --frames wants a number from 1\n");
                return 2;
            }
        }
        else if (arg == "--fixed-step")
        {
            SystemManager::SetClockSource(&FixedStepClock);
            // Sound follows the same clock: a voice ends after the frames its length takes.
            Ombrel::SoundManager::MixOnGameClock(true);
        }
        else if (arg == "--start-date" && hasValue)
        {
            OmbrelDate date;
            if (!ReadDate(argv[++i], date))
            {
                std::fprintf(stderr, "skarvel: --start-date wants YYYY-MM-DDTHH:MM:SS\n");
                return 2;
            }
            OmbrelDate::Pin(date);
        }
        else if (arg == "--trace" && hasValue)
            trace = argv[++i];
        else if (arg == "--script" && hasValue)
            script = argv[++i];
        else if (arg == "--capture" && hasValue)
            capture = argv[++i];
        else if (arg == "--draw-only-captures")
            drawOnlyCaptures = true;
        else if (arg == "--frame-times" && hasValue)
            frameTimes = argv[++i];
        else if (arg == "--memory" && hasValue)
            memory = argv[++i];
        else if (arg == "--disk-full-after" && hasValue)
        {
            int bytes = 0;
            if (std::strcmp(argv[i + 1], "0") != 0 && !ReadCount(argv[i + 1], bytes))
            {
                std::fprintf(stderr, "skarvel: --disk-full-after wants a number of bytes\n");
                return 2;
            }
            diskFullAfter = bytes;
            ++i;
        }
        else if (arg == "--dir" && hasValue)
            dir = argv[++i];
        else if (arg == "--locale" && hasValue)
        {
            locale = argv[++i];
            if (!ReadLocale(locale))
            {
                std::fprintf(stderr, "skarvel: --locale wants LANG or LANG_COUNTRY, e.g. fr or en_GB\n");
                return 2;
            }
        }
        else if (arg == "--locale-fails")
            localeFails = true;
        else if (arg == "--verbose")
            Ombrel::ScoreloopTraceEnabled() = true;
        else if (arg == "--ui-screen" && hasValue)
            uiScreens.push_back(argv[++i]);
        else if (arg == "--friend-score" && hasValue)
        {
            const std::string value = argv[++i];
            const size_t colon = value.rfind(':');
            int metres = 0;
            if (colon == std::string::npos || colon == 0 || !ReadCount(value.c_str() + colon + 1, metres))
            {
                std::fprintf(stderr, "skarvel: --friend-score wants NAME:METRES\n");
                return 2;
            }
            s_friendScores.emplace_back(value.substr(0, colon), metres);
        }
        else if (arg == "--slot-visit" && hasValue)
        {
            int tokens = 0;
            if (!ReadCount(argv[++i], tokens) || tokens > 99)
            {
                std::fprintf(stderr, "skarvel: --slot-visit wants a number of tokens from 1 to 99\n");
                return 2;
            }
            LauncherSlotVisit::Arm(tokens);
            s_launcherSlotVisit = true;
        }
        else if (arg == "--demo-scene")
            demoScene = true;
        else if (arg == "--random-touches" && hasValue)
        {
            uint32_t seed = 0;
            double rate = 0;
            if (!LauncherRandomTouches::Parse(argv[++i], seed, rate))
            {
                std::fprintf(stderr, "skarvel: --random-touches wants SEED or SEED,RATE (0.1 to 60 gestures a second)\n");
                return 2;
            }
            LauncherRandomTouches::Arm(seed, rate, [] { PrintUiComponent("back"); });
            s_launcherRandomTouches = true;
        }
        else if (arg == "--harmless")
            s_launcherHarmless = true;
        else if (arg == "--check-saves")
        {
            s_launcherSaveCheck = true;
            headless = true;
        }
        else if (arg == "--help" || arg == "-h")
        {
            Usage(stdout);
            return 0;
        }
        else
        {
            std::fprintf(stderr, "skarvel: unknown or incomplete option '%s'\n", arg.c_str());
            Usage(stderr);
            return 2;
        }
    }

    // Every option is checked before anything is made: the capture folder, the trace, the
    // working directory and its lock, and a short session announced without a display. A
    // wrong value leaves every folder as it was.
    if (!script.empty())
    {
        std::string error;
        if (!StandIn::LoadScript(script, &error))
        {
            std::fprintf(stderr, "skarvel: %s\n", error.c_str());
            return 2;
        }
    }
    std::string captureFolder;
    if (!capture.empty())
    {
        size_t colon = capture.find(':');
        if (colon != std::string::npos)
            capture = capture.substr(0, colon + 1) + Absolute(capture.substr(colon + 1));
        if (!StandIn::ParseCapture(capture))
        {
            std::fprintf(stderr, "skarvel: --capture wants FRAMES:DIR, e.g. 1,10-12,last:captures\n");
            return 2;
        }
        // Only a frame count given in advance tells which frame is the last.
        if (StandIn::CaptureWantsLast() && frames == 0)
        {
            std::fprintf(stderr, "skarvel: --capture names the last frame, which needs --frames N\n");
            return 2;
        }
        captureFolder = capture.substr(capture.find(':') + 1);
        const std::string why = WhyNoFolder(captureFolder);
        if (!why.empty())
        {
            std::fprintf(stderr, "skarvel: --capture cannot write into %s (%s)\n", captureFolder.c_str(), why.c_str());
            return 2;
        }
    }
    if (!memory.empty() && !StandIn::ParseMemoryReport(memory))
    {
        std::fprintf(stderr, "skarvel: --memory wants frame numbers, e.g. 300,3000\n");
        return 2;
    }
    if (!trace.empty())
    {
        trace = Absolute(trace);
        const std::string why = WhyNotWritable(trace);
        if (!why.empty())
        {
            std::fprintf(stderr, "skarvel: cannot write the trace %s (%s)\n", trace.c_str(), why.c_str());
            return 2;
        }
    }
    if (!frameTimes.empty())
    {
        frameTimes = Absolute(frameTimes);
        const std::string why = WhyNotWritable(frameTimes);
        if (!why.empty())
        {
            std::fprintf(stderr, "skarvel: cannot write the frame times %s (%s)\n", frameTimes.c_str(), why.c_str());
            return 2;
        }
    }
    dir = Absolute(dir.empty() ? DefaultDirectory() : dir);
    {
        const std::string why = WhyNoFolder(dir);
        if (!why.empty())
        {
            std::fprintf(stderr, "skarvel: %s cannot be the working directory (%s)\n", dir.c_str(), why.c_str());
            return 2;
        }
    }
    // The layouts come from the folder's own asset pack where it has one instead of the link.
    {
        const std::string own = dir + "/app/native/assets";
        struct stat info;
        const std::string assets =
            lstat(own.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? own : std::string(SKARVEL_ASSET_PACK_DIR);
        for (const std::string& name : uiScreens)
        {
            std::string file = name;
            for (char& c : file)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            file = assets + "/xml/screens/" + file + ".xml";
            if (name.find('/') != std::string::npos || stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            {
                std::fprintf(stderr, "skarvel: --ui-screen %s: no layout %s\n", name.c_str(), file.c_str());
                return 2;
            }
            Game::ExtraStartScreens().push_back(name);
        }
    }

    // Made only now that every option reads; a failure takes back what was made.
    std::vector<std::string> madeFolders;
    auto refuse = [&madeFolders](const std::string& message) {
        std::fprintf(stderr, "skarvel: %s\n", message.c_str());
        for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it)
            rmdir(it->c_str());
        return 2;
    };
    if (!captureFolder.empty() && !MakeFolders(captureFolder, &madeFolders))
        return refuse("cannot make the capture folder " + captureFolder);
    if (!trace.empty())
    {
        if (!LauncherTrace::Open(trace))
            return refuse("cannot write the trace " + trace);
        s_launcherTrace = true;
    }
    if (!PrepareDirectory(dir))
    {
        std::fprintf(stderr, "skarvel: cannot prepare the working directory %s\n", dir.c_str());
        return 1;
    }
    if (!LockDataFolder(dir))
        return 1;

    if (!headless)
    {
        std::string why;
        if (!StandIn::DisplayAvailable(&why))
        {
            headless = true;
            if (frames == 0)
                frames = FALLBACK_FRAMES;
            // The last frame goes to the folder's captures unless frames were asked for.
            if (capture.empty())
            {
                capture = "last:" + dir + "/captures";
                if (!StandIn::ParseCapture(capture) || !MakeFolders(dir + "/captures"))
                {
                    std::fprintf(stderr, "skarvel: cannot make %s/captures\n", dir.c_str());
                    return 1;
                }
            }
            // A capture given without "last" keeps its own frames.
            if (StandIn::CaptureWantsLast())
                std::printf("skarvel: no display available (%s); running a short headless session of %d frames, "
                            "its last frame goes to %s\n",
                            why.c_str(), frames, capture.substr(capture.find(':') + 1).c_str());
            else
                std::printf("skarvel: no display available (%s); running a short headless session of %d frames\n",
                            why.c_str(), frames);
        }
    }
    StandIn::SetHeadless(headless);
    StandIn::SetDrawOnlyCaptures(drawOnlyCaptures);
    StandIn::SetProbeHandler(&PrintUiComponent);
    static TextInputKeyboard s_keyboard;
    StandIn::SetKeyboardClient(&s_keyboard);
    StandIn::SetExitAfterFrames(frames);

    if (!locale.empty())
    {
        size_t sep = locale.find_first_of("_-");
        StandIn::PinLocale(locale.substr(0, sep), sep == std::string::npos ? "" : locale.substr(sep + 1));
    }
    StandIn::SetLocaleFails(localeFails);
    if (!frameTimes.empty())
        StandIn::SetFrameTimes(frameTimes);

    if (s_launcherSaveCheck && !LauncherSaveCheck::Begin(dir))
    {
        std::fprintf(stderr, "skarvel: cannot write the save check's log in %s\n", dir.c_str());
        return 1;
    }
    if (s_launcherTrace || s_launcherSlotVisit || s_launcherRandomTouches || s_launcherSaveCheck ||
        s_launcherHarmless || !s_friendScores.empty())
        StandIn::SetFrameObserver(&LauncherFrame);
    LauncherDemoScene::Install(demoScene);
    s_sceneUpdated = LauncherLayer::Get().updated;
    LauncherLayer::Get().updated = &LauncherUpdated;

    if (chdir(dir.c_str()) != 0)
    {
        std::fprintf(stderr, "skarvel: cannot enter %s\n", dir.c_str());
        return 1;
    }
    Ombrel::IFile_Direct::SetWriteFaultForTesting(diskFullAfter);
    StandIn::CatchExitSignals();
    int status = OmbrelMain(argc, const_cast<const char**>(argv));
    LauncherTrace::Close();
    if (s_launcherSaveCheck)
        status = LauncherSaveCheck::Finish(status);
    // An online document whose last write failed and none made it good (said before the
    // progress, whose line stays the last). The game's end has stopped the writer.
    const std::vector<std::string> unwritten = Ombrel::SyncValue::UnwrittenFiles();
    if (!unwritten.empty())
    {
        std::fflush(stdout);
        std::fprintf(stderr, "skarvel: online documents not saved: %s%s could not be written in %s/data/savedir\n",
                     unwritten.front().c_str(), unwritten.size() > 1 ? " and others" : "", dir.c_str());
        if (status == 0)
            status = 1;
    }
    // The last save failed and none made it good: the progress on disk is older than the game's.
    const std::string& unsaved = GameSaveSystem::GetInstance()->GetUnsavedFile();
    if (!unsaved.empty())
    {
        std::fflush(stdout);
        std::fprintf(stderr,
                     "skarvel: progress not saved: %s could not be written in %s/data/savedir (check the folder's "
                     "free space and permissions)\n",
                     unsaved.c_str(), dir.c_str());
        if (status == 0)
            status = 1;
    }
    return status;
}
