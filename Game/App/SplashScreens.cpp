/*
 * Shows the loading screen while Update runs the game's load stages: a background, a rotating
 * loading line, a hint and a progress bar based on the stage count. SetupText runs after each
 * stage. It creates both text boxes once the font exists and swaps the loading line every 25
 * seconds. SetText picks lines without repeats until all of them have been shown.
 */
#include "Game/App/SplashScreens.h"

#include <cstdio>

#include "Game/App/Game.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/TaskDrawing.h"
#include "Source/Display/DisplayManager.h"
#include "Source/Display/MatrixManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/BakedStringBox.h"

namespace
{
    const Colour LOADING_TEXT_COLOUR(129, 140, 153, 255);
    const Colour HINT_COLOUR(79, 91, 106, 255);
    const Colour BAR_FILLED(122, 133, 146, 255);
    const Colour BAR_EMPTY(14, 20, 28, 255);
    // How many seconds each loading line stays before SetText replaces it.
    const float TEXT_SECONDS = 25.0f;
}

SplashScreens::SplashScreens(Ombrel::SmartPtr<Ombrel::Texture2D> texture)
    : m_background(texture), m_stageCounter(0), m_usedTexts(0), m_loadingText(nullptr), m_hintText(nullptr),
      m_textTimer(0.0f), m_lastText(-1)
{
    // Without a supplied texture, the default loading image is used.
    if (!m_background)
        m_background = Ombrel::Simple2DSystem::LoadImage("textures/menus/loading/default.tex");
}

SplashScreens::~SplashScreens()
{
    m_background = Ombrel::Texture2DPtr();
    delete m_loadingText;
    m_loadingText = nullptr;
    delete m_hintText;
    m_hintText = nullptr;
}

bool SplashScreens::Update(Game&)
{
    s32 start = m_stageCounter;
    bool result = false;
    for (;;)
    {
        result = Game::GetInstance()->LoadGameContent(m_stageCounter);
        ++m_stageCounter;
        // Each stage run subtracts one frame time, so a call that runs four stages advances the
        // text timer by four frames.
        SetupText();
        // Example with 20 stages: the first call runs only stage 0, and later calls run four
        // stages each until the counter passes 16. After that each call runs one stage. The
        // returned result is that of the last stage run.
        if (m_stageCounter == 1 || m_stageCounter - start > 3 ||
            m_stageCounter > Game::GetInstance()->GetLoadStagesCount() - 4)
            break;
    }
    return result;
}

size_t SplashScreens::ConvertHintText(const char* source, char* dest, size_t destSize)
{
    // Without a destination nothing is written. Otherwise the output is always terminated, and the
    // returned count excludes the terminator.
    if (!dest || destSize == 0)
        return 0;
    size_t out = 0;
    if (source)
    {
        for (size_t i = 0; source[i] != '\0';)
        {
            if (source[i] == '<' && (source[i + 1] == 'n' || source[i + 1] == 'N') && source[i + 2] == '>')
            {
                // There must be room for both the newline and the terminator.
                if (out + 1 >= destSize)
                    break;
                dest[out++] = '\n';
                i += 3;
                continue;
            }
            // A whole UTF-8 character or nothing, so a cut never leaves half of one.
            unsigned char lead = static_cast<unsigned char>(source[i]);
            // The lead byte sets the length: below 0x80 one byte, from 0xC0 two, from 0xE0 three,
            // from 0xF0 four. A stray continuation byte counts as one. A sequence cut off by the
            // end of the text copies only the bytes that are present.
            size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            size_t have = 1;
            while (have < length && source[i + have] != '\0')
                ++have;
            // Example: destSize 4 with "ab<n>c" gives "ab\n" and returns 3, because copying 'c'
            // would leave no room for the terminator.
            if (out + have >= destSize)
                break;
            for (size_t k = 0; k < have; ++k)
                dest[out++] = source[i + k];
            i += have;
        }
    }
    dest[out] = '\0';
    return out;
}

void SplashScreens::SetupText()
{
    m_textTimer -= game_work.frameTime;
    int width = static_cast<int>(game_work.screenSize.x);
    // The boxes are created on the first call once a font exists. Until then both stay null and
    // Draw skips them.
    if (!m_loadingText && game_work.pFont)
    {
        m_loadingText = new Ombrel::BakedStringBox(game_work.pFont, 16, width, 32, Ombrel::ALIGN_CENTRE, 1, 0);
        m_loadingText->SetHorizontalLineSpacing(-2);
        m_loadingText->SetGradient(LOADING_TEXT_COLOUR, LOADING_TEXT_COLOUR, LOADING_TEXT_COLOUR, false);
        SetText();
        m_loadingText->SetTranslation(
            _Vector3<float>(-game_work.screenSize.x / 2.0f, -game_work.screenSize.y / 2.0f + 78.0f, 0.0f), false);
        m_textTimer = TEXT_SECONDS;
    }
    if (!m_hintText && game_work.pFont)
    {
        char buffer[HINT_BUFFER_SIZE];
        // String 857 is converted so that its "<n>" marks become line breaks and a long text is
        // cut only at a whole character.
        ConvertHintText(GETSTRING(&game_work.stringTable, 857), buffer, sizeof buffer);
        m_hintText = new Ombrel::BakedStringBox(game_work.pFont, 8, width, 64, Ombrel::ALIGN_CENTRE, 2, 6);
        m_hintText->SetGradient(HINT_COLOUR, HINT_COLOUR, HINT_COLOUR, false);
        m_hintText->SetText(buffer);
        m_hintText->SetHorizontalLineSpacing(-2);
        m_hintText->Update();
        m_hintText->SetTranslation(
            _Vector3<float>(-game_work.screenSize.x / 2.0f, -game_work.screenSize.y / 2.0f + 48.0f, 0.0f), false);
    }
    // After the first line has been shown, the timer replaces the line every TEXT_SECONDS.
    if (m_textTimer <= 0.0f && m_loadingText)
    {
        SetText();
        m_textTimer = TEXT_SECONDS;
    }
}

void SplashScreens::SetText()
{
    int used = 0;
    for (int i = 0; i < LOADING_TEXT_COUNT; ++i)
        if (m_usedTexts & (1ull << i))
            ++used;
    int free = LOADING_TEXT_COUNT - used;
    u32 r;
    // When every line has been used, the record is cleared and any line may come next, including
    // the one just shown.
    if (free >= 1)
        r = static_cast<u32>(MathHelper::mt.genrand_int31()) % static_cast<u32>(free);
    else
    {
        m_usedTexts = 0;
        r = static_cast<u32>(MathHelper::mt.genrand_int31()) % LOADING_TEXT_COUNT;
    }
    int chosen = 0;
    u32 seen = 0;
    for (int i = 0; i < LOADING_TEXT_COUNT; ++i)
    {
        if (m_usedTexts & (1ull << i))
            continue;
        if (seen++ == r)
        {
            chosen = i;
            break;
        }
    }
    char name[32];
    std::snprintf(name, sizeof name, "LOADING_TEXT_%i", chosen + 1);
    if (m_loadingText)
        m_loadingText->SetText(GETSTRING(&game_work.stringTable, name));
    m_usedTexts |= 1ull << chosen;
    m_lastText = chosen;
}

void SplashScreens::Draw(Game& game)
{
    Ombrel::DisplayManager::GetInstance().SetDepthBuffer(true);
    OpenScreenFrame();
    if (m_background)
        Ombrel::Simple2DSystem::DrawSprite(m_background, _Vector2<float>(0.0f, 0.0f),
                                           _Vector2<float>(game_work.screenSize.y, game_work.screenSize.x), 90.0f,
                                           0.0f, 1.0f, 0.0f, 1.0f, Colour::White);
    if (m_loadingText)
        m_loadingText->Draw(1.0f, 0.0f, true);
    if (m_hintText)
        m_hintText->Draw(1.0f, 0.0f, true);
    if (game.GetWhiteTexture())
    {
        s32 count = game.GetLoadStagesCount();
        // Progress is the number of stages run over the stage count. It is 0 when there are no
        // stages and is capped at 1.
        float progress = count > 0 ? static_cast<float>(m_stageCounter) / static_cast<float>(count) : 0.0f;
        if (progress > 1.0f)
            progress = 1.0f;
        DrawLoadingBar(_Vector2<float>(0.0f, -game_work.screenSize.y / 2.0f + 44.0f), _Vector2<float>(128.0f, 2.0f),
                       progress, BAR_FILLED, BAR_EMPTY);
    }
    Ombrel::Simple2DSystem::EndFrame(true);
}

void SplashScreens::DrawLoadingBar(_Vector2<float> centre, _Vector2<float> size, float progress, Colour filled,
                                   Colour empty)
{
    // Example: a bar 128 wide centred at 0 with progress 0.25 has a filled part 32 wide centred at
    // -48 and an empty part 96 wide centred at 16. The empty part is drawn first.
    _Vector2<float> filledSize(size.x * progress, size.y);
    _Vector2<float> filledCentre(centre.x - size.x / 2.0f + filledSize.x / 2.0f, centre.y);
    _Vector2<float> emptySize(size.x * (1.0f - progress), size.y);
    _Vector2<float> emptyCentre(centre.x + size.x / 2.0f - emptySize.x / 2.0f, centre.y);
    Ombrel::Texture2DPtr& white = Game::GetInstance()->GetWhiteTexture();
    Ombrel::Simple2DSystem::DrawSprite(white, emptyCentre, emptySize, empty);
    Ombrel::Simple2DSystem::DrawSprite(white, filledCentre, filledSize, filled);
}
