#include "Game/App/Game.h"

#include <GLES/gl.h>
#include <sys/stat.h>

#include <cstdio>

#include "Source/Display/DisplayManager.h"
#include "Source/Display/GlClientStates.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "Source/Input/InputManager.h"
#include "Source/Startup/OpenUDIDWrapper.h"
#include "Source/Startup/SystemManager.h"

#include <string>

static Game* theGame = nullptr;

Ombrel::OmbrelGame* ReturnsAnInstanceOfThisOmbrelGame()
{
    if (!theGame)
        theGame = new Game();
    return theGame;
}

Game* Game::GetInstance()
{
    return static_cast<Game*>(ReturnsAnInstanceOfThisOmbrelGame());
}

TouchSlot::TouchSlot()
    : m_slot(0), m_initialised(false), m_xAxis(Ombrel::MK_AxisX), m_yAxis(Ombrel::MK_AxisY), m_history(0),
      m_pendingX(-1.0f), m_pendingY(-1.0f), m_x(0.0f), m_y(0.0f), m_down(false), m_pressed(false), m_released(false)
{
}

void TouchSlot::Init(long slot)
{
    if (m_initialised)
        return;
    m_slot = slot;
    Ombrel::InputManager& input = Ombrel::InputManager::GetInstance();
    m_xAxis = Ombrel::MK_AxisX;
    m_yAxis = Ombrel::MK_AxisY;
    if (slot == -1)
    {
        input.RegisterInputCallback(StringHash("OneTouchMove"), InputCallback(this, &TouchSlot::_Moved));
        input.RegisterInputCallback(StringHash("OneTouchPressed"), InputCallback(this, &TouchSlot::_Pressed));
    }
    else
    {
        char xName[32], yName[32], downName[32];
        std::snprintf(xName, sizeof xName, "TouchMove_X%ld", slot);
        std::snprintf(yName, sizeof yName, "TouchMove_Y%ld", slot);
        std::snprintf(downName, sizeof downName, "TouchDown_%ld", slot);
        input.RegisterInputCallback(StringHash(xName), InputCallback(this, &TouchSlot::_Moved));
        input.RegisterInputCallback(StringHash(yName), InputCallback(this, &TouchSlot::_Moved));
        input.RegisterInputCallback(StringHash(downName), InputCallback(this, &TouchSlot::_Down));
        m_xAxis = static_cast<u8>(Ombrel::TK_xAxis1 + slot);
        m_yAxis = static_cast<u8>(Ombrel::TK_yAxis1 + slot);
    }
    input.RegisterInputCallback(StringHash("RegressMenu"), InputCallback(this, &TouchSlot::_RegressMenu));
    m_initialised = true;
}

bool TouchSlot::_Pressed(InputEvent*)
{
    m_history |= 1;
    return true;
}

bool TouchSlot::_Down(InputEvent*)
{
    m_history |= 1;
    return true;
}

bool TouchSlot::_Moved(InputEvent* e)
{
    Ombrel::OmbrelRectangleT<long> window = Ombrel::DisplayManager::GetInstance().GetWindowSize();
    float width = static_cast<float>(window.right - window.left);
    float height = static_cast<float>(window.bottom - window.top);
    if (e->axis.axis == m_xAxis && width > 0.0f)
        m_pendingX = e->axis.absolutePos * 480.0f / width;
    if (e->axis.axis == m_yAxis && height > 0.0f)
        m_pendingY = e->axis.absolutePos * 320.0f / height;
    return true;
}

bool TouchSlot::_RegressMenu(InputEvent*)
{
    Game::GetInstance()->m_backRequested = true;
    return true;
}

void TouchSlot::Update()
{
    m_pressed = m_history == 1;
    m_released = m_down && m_history == 0;
    m_down = m_history != 0;
    if (m_down)
    {
        m_x = m_pendingX;
        m_y = m_pendingY;
    }
    m_history = static_cast<u8>((m_history << 1) & 3);
}

Game::Game() : m_updates(0), m_pauseCalls(0), m_backRequested(false)
{
    SetVersion(SelfVersion());
}

Game::~Game() {}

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
    Ombrel::DisplayManager& display = Ombrel::DisplayManager::GetInstance();
    display.SetWindowSize(0, 320, 0, 480);
    display.SetAspectRatio(480, 320);
    display.Init(nullptr, "Skarvel", false);
    display.SetClearColour(Colour::Black);
    Ombrel::InputManager::GetInstance().Init(Ombrel::INPUT_INIT_ALL);
    bool mapped = Ombrel::InputManager::GetInstance().LoadConfigFile("xml/Input.txt");
    std::printf("game: input mapping %s\n", mapped ? "loaded" : "missing");
}

void GameDestroy()
{
    Ombrel::DisplayManager::GetInstance().Destroy();
    Ombrel::InputManager::GetInstance().Destroy();
    SystemManager::GetInstance().Destroy();
}

void Game::Init(int, const char**)
{
    std::printf("game: version %s total %d language %s\n", GetFormattedVerisonString(),
                static_cast<int>(GetTotalVersion()), GetDeviceLanguage());
    GameInitialise(nullptr);
    std::string udid;
    std::printf("game: device identifier %s\n", OpenUDIDWrapper::TryGetUDID(udid) ? "ready" : "unavailable");
    // Nothing else draws a background yet.
    Ombrel::DisplayManager::GetInstance().SetClearOnNewFrame(true);
    for (long i = 0; i < 4; ++i)
        m_slots[i].Init(i);
    Ombrel::InputManager::GetInstance().RegisterInputCallback(StringHash("OneTouchPressed"),
                                                              InputCallback(this, &Game::_OneTouchPressed));
    std::fflush(stdout);
}

bool Game::_OneTouchPressed(InputEvent* e)
{
    if (e->eventType & Ombrel::INPUT_EVENT_PRESSED)
        std::printf("one-touch pressed\n");
    return true;
}

void Game::Update(float dt)
{
    ++m_updates;
    Ombrel::InputManager::GetInstance().Update(dt);
    for (int i = 0; i < 4; ++i)
    {
        TouchSlot& slot = m_slots[i];
        float lastX = slot.X(), lastY = slot.Y();
        bool wasDown = slot.IsDown();
        slot.Update();
        if (slot.IsPressed())
            std::printf("touch %d pressed %g %g (update %d)\n", i, slot.X(), slot.Y(), m_updates);
        else if (slot.IsDown() && wasDown && (slot.X() != lastX || slot.Y() != lastY))
            std::printf("touch %d moved %g %g (update %d)\n", i, slot.X(), slot.Y(), m_updates);
        if (slot.IsReleased())
            std::printf("touch %d released %g %g (update %d)\n", i, slot.X(), slot.Y(), m_updates);
    }
    if (m_backRequested)
    {
        std::printf("back requested\n");
        m_backRequested = false;
    }
    std::fflush(stdout);
}

void Game::Draw(float)
{
    using namespace Ombrel;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(0.0f, 480.0f, 320.0f, 0.0f, -1.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glState<GL_TEXTURE_2D, false>();
    glState<GL_BLEND, false>();
    glClientState<GL_VERTEX_ARRAY, true>();
    glClientState<GL_COLOR_ARRAY, false>();

    // A bar across the top that grows with the frames shows the loop is running.
    float bar = static_cast<float>(m_updates % 60) * 8.0f;
    GLfloat barQuad[] = {0, 0, bar, 0, 0, 4, bar, 4};
    glColor4f(0.2f, 0.8f, 0.3f, 1.0f);
    glVertexPointer(2, GL_FLOAT, 0, barQuad);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (const TouchSlot& slot : m_slots)
    {
        if (!slot.IsDown())
            continue;
        float x = slot.X(), y = slot.Y();
        GLfloat quad[] = {x - 10, y - 10, x + 10, y - 10, x - 10, y + 10, x + 10, y + 10};
        glVertexPointer(2, GL_FLOAT, 0, quad);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glClientState<GL_VERTEX_ARRAY, false>();
}

void Game::End()
{
    std::printf("game: end after %d updates\n", m_updates);
    std::fflush(stdout);
    GameDestroy();
}

void Game::pauseOnSleep()
{
    ++m_pauseCalls;
    std::printf("pauseOnSleep %d (update %d)\n", m_pauseCalls, m_updates);
    std::fflush(stdout);
}
