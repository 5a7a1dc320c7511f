#include "Game/App/Game.h"

#include <GLES/gl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "Source/Display/DisplayManager.h"
#include "Source/Display/GlClientStates.h"
#include "Source/Display/MatrixManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/FontInterface.h"
#include "Source/Texture/TextureManager.h"
#include "Source/File/FileManager.h"
#include "Source/File/FileSystem_Direct.h"
#include "Source/File/StringHash.h"
#include "Source/Input/InputManager.h"
#include "Source/Startup/OpenUDIDWrapper.h"
#include "Source/Sound/SoundManager.h"
#include "Source/Startup/SystemManager.h"

#include <string>

static Game* theGame = nullptr;

// The asset-pack textures of the 2D test scene, loaded at Init and dropped at End.
static Ombrel::Texture2DPtr s_gridTexture;
static Ombrel::Texture2DPtr s_ringTexture;
// The game font and a text box in the scene's bottom-left corner, made at Init.
static Ombrel::FontCacheObjectTTF* s_font = nullptr;
static Ombrel::BakedStringBox* s_textBox = nullptr;
static void InitTextBox();
static void EndTextBox();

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
    Ombrel::SoundManager::GetInstance()->Initialise("Sound/Win32Project/Win/Vashtorn", 0x80000,
                                                    StringHash("cache"));
    Ombrel::InputManager::GetInstance().Init(Ombrel::INPUT_INIT_ALL);
    bool mapped = Ombrel::InputManager::GetInstance().LoadConfigFile("xml/Input.txt");
    std::printf("game: input mapping %s\n", mapped ? "loaded" : "missing");
}

void GameDestroy()
{
    Ombrel::SoundManager::GetInstance()->Destroy();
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

    int drawCaches[2] = {1000, 1000};
    Ombrel::Simple2DSystem::Init(2, drawCaches);
    // Every sprite of the game is a plain quad.
    Ombrel::Simple2DSystem::debug_DisableTextureMesh = true;
    s_gridTexture = Ombrel::Simple2DSystem::LoadImage("textures/test/grid_2x2.tex");
    s_ringTexture = Ombrel::Simple2DSystem::LoadImage("textures/test/texel_ring.tex");
    std::printf("game: textures %s\n", s_gridTexture && s_ringTexture ? "loaded" : "missing");
    InitTextBox();
    Ombrel::SoundManager::GetInstance()->SongPlay("Music_Menu");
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
    Ombrel::SoundManager::GetInstance()->Update(dt);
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

// The fonts start as the game's load stage starts them: glyph pixels per layout unit
// from the window's size against the logical screen, clamped to 1..2.
static void InitTextBox()
{
    using namespace Ombrel;
    const OmbrelRectangleT<long> window = DisplayManager::GetInstance().GetWindowSize();
    float scalar = std::max((float)(window.right - window.left) / 480.0f, (float)(window.bottom - window.top) / 320.0f);
    scalar = std::min(2.0f, std::max(1.0f, scalar));
    FontInterface* fonts = FontInterface::GetInstance();
    fonts->Initialize(scalar, 1.0f, ATLAS_TEXTURE_MODE_A8, false);
    fonts->SetDefaultHorizontalLineSpacing(-1);
    fonts->m_centreByPointSize = true;
    s_font = new FontCacheObjectTTF("fonts/rurezorirovev.ttf", fonts, 256, 256);
    s_font->m_upperCaseOnly = true;
    // Box space: the top-left corner at (10, 40), 230 wide and 32 high, +y up.
    s_textBox = new BakedStringBox(s_font, 12, 230, 32, ALIGN_CENTRE, 2, 0);
    s_textBox->SetTranslation(_Vector3<float>(10.0f, 40.0f, 0.0f), false);
    s_textBox->SetUseLocalClipping(true);
    s_textBox->SetStroke(2, Colour(0, 0, 0, 255));
    s_textBox->SetGradient(Colour(255, 255, 255, 255), Colour(255, 200, 60, 255), false);
    s_textBox->SetText("Best 1,234\xEE\x80\x85");
    std::printf("game: font %s\n", s_font->IsLoaded() ? "loaded" : "missing");
}

static void EndTextBox()
{
    delete s_textBox;
    s_textBox = nullptr;
    delete s_font;
    s_font = nullptr;
    Ombrel::FontInterface::GetInstance()->Shutdown();
}

// A fixed 2D scene over the 480 x 320 screen, +y up: opaque sprites covering each other by
// recording order, translucent ones blended over and hidden under later opaque ones, UV
// sub-rectangles (one mirrored), a texel-exact UV window, a rotated bar and a triangle list.
static void DrawScene()
{
    using namespace Ombrel;
    typedef Simple2DSystem S2D;
    static const QUADCUSTOMVERTEX triangle[3] = {
        {330, 40, 0, 0, 0, 1, 0xFF00FFFFu, 0, 0},
        {450, 40, 0, 0, 0, 1, 0xFF00FFFFu, 0, 0},
        {390, 130, 0, 0, 0, 1, 0xFF00FFFFu, 0, 0},
    };
    Texture2DPtr none;

    DisplayManager::GetInstance().SetDepthBuffer(true);
    S2D::StartFrame();
    Matrix44f ortho;
    Matrix44f::OrthoW(320.0f, 0.0f, 0.0f, 480.0f, -1.0f, 1000.0f, 1.0f, ortho);
    S2D::SetGlobalTransform(0, ortho);
    S2D::SetCurrGlobalTransform(0);
    MatrixManager::GetInstance().Reset(MatrixManager::MATRIXSTACK_WORLD);

    S2D::DrawSprite(none, Vector2(60, 250), Vector2(60, 40), Colour(255, 0, 0, 255));
    S2D::DrawSprite(none, Vector2(90, 250), Vector2(60, 40), Colour(0, 255, 0, 255));
    S2D::DrawSprite(none, Vector2(110, 250), Vector2(40, 40), Colour(0, 0, 255, 128));
    S2D::DrawSprite(none, Vector2(200, 250), Vector2(40, 40), Colour(255, 255, 0, 128));
    S2D::DrawSprite(none, Vector2(220, 250), Vector2(40, 40), Colour(255, 255, 255, 255));
    S2D::DrawSprite(s_gridTexture, Vector2(340, 250), Vector2(96, 96), 0.0f, 0.0f, 0.75f, 0.0f, 0.75f);
    S2D::DrawSprite(s_gridTexture, Vector2(440, 250), Vector2(64, 64), 0.0f, 1.0f, 0.5f, 0.0f, 0.5f);
    S2D::DrawSprite(s_ringTexture, Vector2(60, 100), Vector2(80, 80), 0.0f, 0.25f, 0.75f, 0.25f, 0.75f);
    S2D::DrawSprite(none, Vector2(220, 90), Vector2(100, 8), 45.0f, 0.0f, 1.0f, 0.0f, 1.0f, Colour::White);
    S2D::DrawTris(none, triangle, 3, IIndexBufferDefinition::PT_TriList, S2D::ALPHA_TYPE_NORMAL);
    if (s_textBox)
        s_textBox->Draw(1.0f, 0.0f, false);
    S2D::EndFrame(true);
    DisplayManager::GetInstance().SetDepthBuffer(false);
}

void Game::Draw(float)
{
    using namespace Ombrel;
    DrawScene();
    glClientState<GL_TEXTURE_COORD_ARRAY, false>();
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
    // Through the display, so that its cached draw colour stays true for the 2D frame.
    DisplayManager::GetInstance().SetDrawColour(Colour(51, 204, 77, 255));
    glVertexPointer(2, GL_FLOAT, 0, barQuad);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    DisplayManager::GetInstance().SetDrawColour(Colour::White);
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
    EndTextBox();
    Ombrel::Simple2DSystem::Destroy();
    s_gridTexture = Ombrel::Texture2DPtr();
    s_ringTexture = Ombrel::Texture2DPtr();
    GameDestroy();
}

void Game::pauseOnSleep()
{
    ++m_pauseCalls;
    std::printf("pauseOnSleep %d (update %d)\n", m_pauseCalls, m_updates);
    std::fflush(stdout);
}
