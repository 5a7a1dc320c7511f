#include "Game/App/LauncherDemoScene.h"

#include <algorithm>
#include <cstdio>

#include "Game/Actors/ActorManager.h"
#include "Game/Actors/ActorTemplate.h"
#include "Game/App/Game.h"
#include "Game/App/GameRect.h"
#include "Game/App/GameWork.h"
#include "Game/App/LauncherLayer.h"
#include "Game/App/TaskManager.h"
#include "Game/App/Batch.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Game/Sprites/SpriteFile.h"
#include "Game/Sprites/TouchedEffect.h"
#include "Source/Display/DisplayManager.h"
#include "Source/Display/MatrixManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/StringHash.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/FontInterface.h"
#include "Source/Mesh/MeshManager.h"
#include "Source/Mesh/Model.h"

namespace
{
    // The asset-pack textures of the 2D test scene.
    Ombrel::Texture2DPtr s_gridTexture;
    Ombrel::Texture2DPtr s_ringTexture;
    // The game font and a text box in the scene's bottom-left corner.
    Ombrel::FontCacheObjectTTF* s_font = nullptr;
    Ombrel::BakedStringBox* s_textBox = nullptr;
    // The pack's model, drawn in the scene's empty middle until the UI's model component shows it.
    Ombrel::ModelPtr s_model;
    bool s_ownsFont = false;
    // The last reported positions, to report moves.
    _Vector2<float> s_lastPosition[4];
    // The fade corner, in the touch slots' logical coordinates (origin top left, y down).
    const GameRect FADE_CORNER(0, 440, 40, 480);
    bool s_fadeTouch = false;
    // The test sprite file, on the draw queue's layer 12, and the time to the next fountain.
    SpriteFile* s_sprite = nullptr;
    bool s_spriteStarted = false;
    const int SPRITE_LAYER = 12;
    float s_fountainWait = 0.0f;
    // Loaded at the title's first update, kept until the game ends.
    bool s_loaded = false;
    const long TITLE_TASK = 1;

    bool TitleRuns()
    {
        return game_work.pTaskManager && game_work.pTaskManager->GetTask() == TITLE_TASK;
    }

    // The scene is laid out over the 480 x 320 screen with the origin at its bottom left.
    _Vector2<float> At(float x, float y)
    {
        return _Vector2<float>(x - 240.0f, y - 160.0f);
    }

    // Clear of the rest of the scene; the fountain is in screen space.
    const _Vector2<float> SPRITE_AT = At(200.0f, 195.0f);
    const _Vector2<float> FOUNTAIN_AT = At(440.0f, 140.0f);

    // A marker pop and a rising puff under it at a pressed touch, both in screen space.
    void SpawnTapEffects(Game& game, _Vector2<float> touch)
    {
        const _Vector2<float> at(touch.x - 240.0f, 160.0f - touch.y);
        ActorManager* actors = ActorManager::Instance();
        if (TouchedEffect* pop = static_cast<TouchedEffect*>(actors->Create(22)))
        {
            pop->Init(nullptr);
            pop->SetPosition(at);
            pop->SetScreenRelative();
        }
        SpriteFileEffectTemplate puff;
        puff.spriteFile = "textures/test/puff.xml";
        puff.drawPriority = 14;
        puff.velocity = _Vector2<float>(0.0f, 90.0f);
        puff.screenRelative = true;
        if (Actor* effect = actors->Create(15))
        {
            effect->SetPosition(at);
            effect->Init(&puff);
        }
        std::printf("game: marker pop and puff at %g %g (update %d)\n", touch.x, touch.y, game.UpdateCount());
    }

void Load()
{
    s_loaded = true;
    s_gridTexture = Ombrel::Simple2DSystem::LoadImage("textures/test/grid_2x2.tex");
    s_ringTexture = Ombrel::Simple2DSystem::LoadImage("textures/test/texel_ring.tex");
    std::printf("game: textures %s\n", s_gridTexture && s_ringTexture ? "loaded" : "missing");

    // The game font once the load stages made it; otherwise the scene starts the fonts the
    // way the game's load stage does and owns its own copy.
    s_ownsFont = game_work.pFont == nullptr;
    if (s_ownsFont)
    {
        const Ombrel::OmbrelRectangleT<long> window = Ombrel::DisplayManager::GetInstance().GetWindowSize();
        float scalar = std::max(static_cast<float>(window.right - window.left) / 480.0f,
                                static_cast<float>(window.bottom - window.top) / 320.0f);
        scalar = std::min(2.0f, std::max(1.0f, scalar));
        Ombrel::FontInterface* fonts = Ombrel::FontInterface::GetInstance();
        fonts->Initialize(scalar, 1.0f, Ombrel::ATLAS_TEXTURE_MODE_A8, false);
        fonts->SetDefaultHorizontalLineSpacing(-1);
        fonts->m_centreByPointSize = true;
        s_font = new Ombrel::FontCacheObjectTTF("fonts/rurezorirovev.ttf", fonts, 256, 256);
        s_font->m_upperCaseOnly = true;
    }
    else
        s_font = game_work.pFont;
    // Box space: the top-left corner at (10, 40) of the scene, 230 wide and 32 high, +y up.
    s_textBox = new Ombrel::BakedStringBox(s_font, 12, 230, 32, Ombrel::ALIGN_CENTRE, 2, 0);
    _Vector2<float> corner = At(10.0f, 40.0f);
    s_textBox->SetTranslation(_Vector3<float>(corner.x, corner.y, 0.0f), false);
    s_textBox->SetUseLocalClipping(true);
    s_textBox->SetStroke(2, Colour(0, 0, 0, 255));
    s_textBox->SetGradient(Colour(255, 255, 255, 255), Colour(255, 200, 60, 255), false);
    s_textBox->SetText("Best 1,234\xEE\x80\x85");
    std::printf("game: font %s\n", s_font->IsLoaded() ? "loaded" : "missing");
    s_model = Ombrel::MeshManager::GetInstance().Load(Ombrel::AsciiString("models/skiff.binmodel"));
    std::printf("game: model %s\n", s_model ? "loaded" : "missing");
    s_sprite = new SpriteFile();
    s_sprite->Init("textures/test/sprite_sheet.xml", SPRITE_LAYER);
    s_sprite->PlayFirstAnim();
    s_spriteStarted = false;
    s_fountainWait = 0.0f;
    std::printf("game: sprite %s\n", s_sprite->IsLoaded() ? "loaded" : "missing");
}

void Unload()
{
    s_loaded = false;
    delete s_sprite;
    s_sprite = nullptr;
    s_model = Ombrel::ModelPtr();
    delete s_textBox;
    s_textBox = nullptr;
    if (s_ownsFont)
    {
        delete s_font;
        Ombrel::FontInterface::GetInstance()->Shutdown();
    }
    s_font = nullptr;
    s_ownsFont = false;
    s_gridTexture = Ombrel::Texture2DPtr();
    s_ringTexture = Ombrel::Texture2DPtr();
}

void LogTouches(Game& game)
{
    const int update = game.UpdateCount();
    for (int i = 0; i < 4; ++i)
    {
        const Touch& slot = game_work.touch[i];
        _Vector2<float> p = slot.GetPosition();
        if (slot.IsPressed())
            std::printf("touch %d pressed %g %g (update %d)\n", i, p.x, p.y, update);
        else if (slot.IsDown() && (p.x != s_lastPosition[i].x || p.y != s_lastPosition[i].y))
            std::printf("touch %d moved %g %g (update %d)\n", i, p.x, p.y, update);
        if (slot.IsReleased())
            std::printf("touch %d released %g %g (update %d)\n", i, p.x, p.y, update);
        if (slot.IsDown())
            s_lastPosition[i] = p;
    }
    std::fflush(stdout);
}

void Update(Game& game)
{
    if (!TitleRuns())
        return;
    if (!s_loaded)
        Load();
    if (s_sprite)
    {
        if (!s_spriteStarted)
            std::printf("game: sprite plays from update %d\n", game.UpdateCount());
        s_spriteStarted = true;
        s_sprite->Update(0.0f);
    }
    s_fountainWait -= game_work.frameTime;
    if (s_fountainWait <= 0.0f)
    {
        s_fountainWait += 1.0f;
        PSPParticleEmitter* fountain =
            PSPParticleManager::GetInstance()->AddEmitter(StringHash("Test_Fountain"), nullptr, nullptr);
        if (fountain)
        {
            fountain->m_screenSpace = 1;
            fountain->m_position = FOUNTAIN_AT;
            std::printf("game: fountain started (update %d)\n", game.UpdateCount());
        }
    }
    for (const Touch& slot : game_work.touch)
    {
        _Vector2<float> p = slot.GetPosition();
        if (slot.IsPressed())
            SpawnTapEffects(game, p);
        if (slot.IsPressed() && FADE_CORNER.PointInside(static_cast<long>(p.x), static_cast<long>(p.y)))
        {
            s_fadeTouch = true;
            game_work.fades.FadeToBlack(84.0f);
            std::printf("fade to black\n");
        }
    }
    bool anyDown = false;
    for (const Touch& slot : game_work.touch)
        anyDown = anyDown || slot.IsDown();
    if (s_fadeTouch && !anyDown)
    {
        s_fadeTouch = false;
        game_work.fades.FadeToNormal(84.0f);
        std::printf("fade to normal\n");
    }
    std::fflush(stdout);
}

void Draw(Game& game)
{
    if (!s_loaded || !TitleRuns())
        return;
    // The test sprite goes through the draw queue, drawn on its own after the title's.
    if (s_sprite && game_work.pBatch)
    {
        game_work.pBatch->Begin();
        s_sprite->Draw(SPRITE_AT, 0.0f, Colour::White, _Vector2<float>(1.0f, 1.0f), false);
        game_work.pBatch->Draw();
        game_work.pBatch->End();
    }
    typedef Ombrel::Simple2DSystem S2D;
    static const Ombrel::QUADCUSTOMVERTEX triangle[3] = {
        {330, 40, 0, 0, 0, 1, 0xFF00FFFFu, 0, 0},
        {450, 40, 0, 0, 0, 1, 0xFF00FFFFu, 0, 0},
        {390, 130, 0, 0, 0, 1, 0xFF00FFFFu, 0, 0},
    };
    Ombrel::Texture2DPtr none;

    // The scene's bottom strip is its own: it covers the title's start prompt there.
    S2D::DrawSprite(none, At(240, 25), _Vector2<float>(480, 50), Colour(0, 0, 0, 255));
    // Opaque sprites covering each other by recording order, translucent ones blended over
    // and hidden under later opaque ones, UV sub-rectangles (one mirrored), a texel-exact
    // UV window, a rotated bar and a triangle list.
    S2D::DrawSprite(none, At(60, 250), _Vector2<float>(60, 40), Colour(255, 0, 0, 255));
    S2D::DrawSprite(none, At(90, 250), _Vector2<float>(60, 40), Colour(0, 255, 0, 255));
    S2D::DrawSprite(none, At(110, 250), _Vector2<float>(40, 40), Colour(0, 0, 255, 128));
    S2D::DrawSprite(none, At(200, 250), _Vector2<float>(40, 40), Colour(255, 255, 0, 128));
    S2D::DrawSprite(none, At(220, 250), _Vector2<float>(40, 40), Colour(255, 255, 255, 255));
    S2D::DrawSprite(s_gridTexture, At(340, 250), _Vector2<float>(96, 96), 0.0f, 0.0f, 0.75f, 0.0f, 0.75f);
    S2D::DrawSprite(s_gridTexture, At(440, 250), _Vector2<float>(64, 64), 0.0f, 1.0f, 0.5f, 0.0f, 0.5f);
    S2D::DrawSprite(s_ringTexture, At(60, 100), _Vector2<float>(80, 80), 0.0f, 0.25f, 0.75f, 0.25f, 0.75f);
    S2D::DrawSprite(none, At(220, 90), _Vector2<float>(100, 8), 45.0f, 0.0f, 1.0f, 0.0f, 1.0f, Colour::White);
    MatrixManager& mm = MatrixManager::GetInstance();
    mm.Reset(MatrixManager::MATRIXSTACK_WORLD);
    mm.Translate(Vector3(-240.0f, -160.0f, 0.0f), MatrixManager::MATRIXSTACK_WORLD);
    S2D::DrawTris(none, triangle, 3, Ombrel::IIndexBufferDefinition::PT_TriList, S2D::ALPHA_TYPE_NORMAL);
    mm.Reset(MatrixManager::MATRIXSTACK_WORLD);
    if (s_model)
    {
        // 30 scene units to the model unit, centred at (285, 175) of the scene.
        Matrix44f world;
        Matrix44f::Identity44(world);
        world._00 = world._11 = world._22 = 30.0f;
        _Vector2<float> centre = At(285.0f, 175.0f);
        world._30 = centre.x;
        world._31 = centre.y;
        s_model->Draw(world);
    }
    if (s_textBox)
        s_textBox->Draw(1.0f, 0.0f, false);

    // A bar across the top that grows with the frames shows the loop is running.
    float bar = static_cast<float>(game.UpdateCount() % 60) * 8.0f;
    if (bar > 0.0f)
        S2D::DrawSprite(none, At(bar / 2.0f, 318.0f), _Vector2<float>(bar, 4.0f), Colour(51, 204, 77, 255));
    for (const Touch& slot : game_work.touch)
    {
        if (!slot.IsDown())
            continue;
        _Vector2<float> p = slot.GetPosition();
        S2D::DrawSprite(none, At(p.x, 320.0f - p.y), _Vector2<float>(20, 20), Colour::White);
    }
}
} // namespace

void LauncherDemoScene::Install(bool scene)
{
    LauncherLayer& layer = LauncherLayer::Get();
    layer.touchesUpdated = &LogTouches;
    if (!scene)
        return;
    layer.updated = &Update;
    layer.drawn = &Draw;
    layer.ending = &Unload;
}
