// The pause screen: during a run or a vehicle pickup it replaces the task's update and draws
// a dimmed overlay with the title bar, the missions, resume, retry and quit, the music,
// sound and marker toggles, and the best distance or the equipped gadgets.

#include "Game/App/Game.h"

#include <cstdio>

#include "Game/Actors/ActorManager.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Input.h"
#include "Game/App/Settings.h"
#include "Game/App/TaskManager.h"
#include "Game/HUD/ButtonManager.h"
#include "Game/HUD/GameButton.h"
#include "Game/HUD/HUD.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/MissionResultsTask.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/ShopScreens/Shop.h"
#include "Game/Slots/SlotMachine.h"
#include "Game/Sprites/PSPParticleManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/StringHash.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/FancyBakedString.h"
#include "Source/Sound/SoundManager.h"

namespace
{
    // Indices into m_pauseButtons. PauseInit fills the slots in this order, and PausedDraw looks
    // the buttons up by these values.
    enum
    {
        PAUSE_RESUME = 0,
        PAUSE_RETRY,
        PAUSE_QUIT,
        PAUSE_MUSIC,
        PAUSE_SOUND,
        PAUSE_MARKER
    };

    // A missing texture counts as empty instead of being read through a null handle.
    _Vector2<float> Size(const Ombrel::Texture2DPtr& texture, float scale)
    {
        if (!texture)
            return _Vector2<float>(0.0f, 0.0f);
        return _Vector2<float>(static_cast<float>(texture->GetWidth()) * scale,
                               static_cast<float>(texture->GetHeight()) * scale);
    }

    // Empties the input queue, when there is one, and every stored touch. It runs after pausing
    // and after a restart.
    void ClearTouches()
    {
        if (game_work.pInput)
            game_work.pInput->Clear();
        for (Touch& t : game_work.touch)
            t.Clear();
    }
}

void Game::PauseInit()
{
    // Without a button manager nothing is set up. m_pauseButtons then keeps whatever it held
    // before, which is null after PauseDeinit.
    if (!game_work.pButtonManager)
        return;
    std::printf("pause screen open (update %d)\n", m_updates);
    float w = game_work.screenSize.x;
    float h = game_work.screenSize.y;
    ButtonManager& buttons = *game_work.pButtonManager;
    // Clearing drops any buttons the manager held before the pause buttons are added.
    buttons.Clear();
    Ombrel::Texture2DPtr& backing = m_textures[TEXTURE_BUTTON_BACKING];
    Ombrel::StringTable* strings = &game_work.stringTable;

    // Resume sits on the right, retry in the middle and quit on the left, all at y -135.
    // PausedDraw's large table repeats these coordinates every frame, so moving a button needs
    // both places changed.
    GameButton* resume = new GameButton(backing, 123.0f, -135.0f, &Game::ResumeGame, _Vector2<float>(115, 40), 0.5f);
    resume->SetupText(GETSTRING(strings, 648), 14, Colour::White, _Vector2<float>(0, 0), 0, 0, 12);
    // Only resume answers the back button, so back leaves the pause screen the same way the resume
    // button does.
    resume->SetRespondsToBackButton(true);
    GameButton* retry = new GameButton(backing, -3.0f, -135.0f, &Game::RetryGame, _Vector2<float>(115, 40), 0.5f);
    retry->SetupText(GETSTRING(strings, 649), 14, Colour::White, _Vector2<float>(0, 0), 0, 0, 12);
    GameButton* quit = new GameButton(backing, -126.0f, -135.0f, &Game::QuitGame, _Vector2<float>(110, 40), 0.5f);
    quit->SetupText(GETSTRING(strings, 647), 14, Colour::White, _Vector2<float>(0, 0), 0, 0, 12);

    // Music and sound sit 22 and 62 px in from the right edge, near the top. The marker starts at
    // the left edge, but PausedDraw moves it to w/2 - 102 every frame, so this position holds only
    // until the first draw.
    GameButton* music = new GameButton(backing, w / 2 - 22, h / 2 - 20, &Game::Music, _Vector2<float>(34, 34), 0.5f);
    music->SetupText("\xEE\x80\x86", 18, Colour::White, _Vector2<float>(0, 2), 0, 0, 0);
    GameButton* sound = new GameButton(backing, w / 2 - 62, h / 2 - 20, &Game::Sound, _Vector2<float>(34, 34), 0.5f);
    sound->SetupText("\xEE\x80\x87", 18, Colour::White, _Vector2<float>(0, 2), 0, 0, 0);
    GameButton* marker =
        new GameButton(backing, -w / 2 + 5, h / 2 - 20, &Game::MarkerToggle, _Vector2<float>(34, 34), 0.5f);
    marker->SetupText("\xEE\x80\x8C", 18, Colour::White, _Vector2<float>(0, 2), 0, 0, 0);

    // The slots are filled by the enum values. The manager gets the buttons separately through
    // Add.
    m_pauseButtons[PAUSE_RESUME] = resume;
    m_pauseButtons[PAUSE_RETRY] = retry;
    m_pauseButtons[PAUSE_QUIT] = quit;
    m_pauseButtons[PAUSE_MUSIC] = music;
    m_pauseButtons[PAUSE_SOUND] = sound;
    m_pauseButtons[PAUSE_MARKER] = marker;
    buttons.Add(resume);
    buttons.Add(retry);
    buttons.Add(quit);
    buttons.Add(music);
    buttons.Add(sound);
    buttons.Add(marker);

    // State 0 makes PausedUpdate hand input to the buttons. This reset also clears state 4, which
    // PausedUpdate leaves in place after a restart.
    pause_exit = 0;
    const char* song = IsUsingDJHeadphones() ? "Music_Dubstep_Menu" : "Music_Menu";
    Ombrel::SoundManager* sounds = Ombrel::SoundManager::GetInstance();
    // The cross-fade starts only when a different song is playing, so the menu song is not
    // restarted.
    if (sounds->GetCurrentSong() != StringHash(song))
        sounds->SongSwitchCrossFade(song, 0.3f);
    // The HUD is hidden only when the task manager reports task 2, but PauseDeinit always enables
    // it again.
    if (game_work.pTaskManager && game_work.pTaskManager->GetTask() == 2 && game_work.pHud)
        game_work.pHud->Enable(false);
    if (game_work.pSound)
    {
        // Pause runs before the effect. GameSound::Pause holds every voice that is playing, so an
        // effect started first would be paused along with the rest.
        game_work.pSound->Pause();
        game_work.pSound->PlayEffect(73);
    }
    // Two perk displays are placed 40 px apart in the top-left corner. With w 480, they sit at x
    // -217 and -177. The old displays are deleted first, so calling PauseInit again replaces them
    // rather than piling them up.
    _Vector2<float> p(-w / 2 + 23, h / 2 - 20);
    for (int slot = 0; slot < 2; ++slot)
    {
        delete m_perkDisplays[slot];
        m_perkDisplays[slot] = new ShopPerkDisplay(slot);
        m_perkDisplays[slot]->SetInteractive(false);
        m_perkDisplays[slot]->m_pos = p;
        p.x += 40.0f;
    }
}

// Safe before the load stages have made the managers: closing the window during the
// first loading frames ends the game through here.
void Game::PauseDeinit()
{
    if (game_work.pButtonManager)
        game_work.pButtonManager->Clear();
    // The pointers are nulled but not deleted here; the manager's Clear above is what drops the
    // buttons.
    for (GameButton*& button : m_pauseButtons)
        button = nullptr;
    if (game_work.pHud)
        game_work.pHud->Enable(true);
    if (game_work.pSound)
        game_work.pSound->Unpause();
    for (ShopPerkDisplay*& display : m_perkDisplays)
    {
        delete display;
        display = nullptr;
    }
}

// Leaves the pause like state 5 of PausedUpdate, but does not switch back to the level's song.
void Game::UnpauseGame()
{
    PauseDeinit();
    game_work.paused = false;
    game_work.pauseRequested = false;
}

void Game::PausedUpdate()
{
    // The perk displays update in every state, including during the fade.
    for (ShopPerkDisplay* display : m_perkDisplays)
        if (display)
            display->Update(nullptr);
    // pause_exit is a small state machine. 0 waits for buttons, 1 is quit and 2 is retry, both of
    // which start a fade and move to 3. State 3 waits for the fade, 4 rebuilds the run, 5 resumes,
    // and 6 goes back to 0. The button callbacks only set the state, and the work happens here on
    // the next update.
    switch (pause_exit)
    {
    case 0:
        // Only state 0 passes input to the buttons, so a second press during the fade is ignored.
        if (game_work.pButtonManager)
            game_work.pButtonManager->Update();
        break;
    case 1:
        game_work.fades.FadeToBlack(84.0f);
        pause_exit = 3;
        game_work.startAtTitle = true;
        if (game_work.pSound)
        {
            // Quit stops every voice and then plays its click, which is why QuitGame plays none
            // itself: a click started before KillAll would be cut off.
            game_work.pSound->KillAll();
            game_work.pSound->PlayEffect(71);
        }
        break;
    case 2:
        game_work.fades.FadeToBlack(84.0f);
        pause_exit = 3;
        // Retry uses the same fade but keeps the voices playing and restarts into the run instead
        // of the title.
        game_work.startAtTitle = false;
        break;
    case 3:
        if (!game_work.fades.IsFading())
            pause_exit = 4;
        break;
    case 4:
        // The order matters. The pause is torn down and the flags cleared, a running slot machine
        // is cancelled, and the old actors and level are cleared before missions hear of the
        // restart and a new level is loaded. Touches, particles and the HUD are reset last.
        PauseDeinit();
        game_work.paused = false;
        game_work.pauseRequested = false;
        if (game_work.pSlotMachine)
            game_work.pSlotMachine->Cancel();
        ClearRunActorsAndLevel();
        MissionManager::GetInstance()->LevelRestarted();
        // The heart count is reset to NUM_HEARTS with any fraction cut off, so 3.7 becomes 3.0.
        Settings::HEART_COUNT = static_cast<float>(static_cast<int>(Settings::NUM_HEARTS));
        LoadLevelWithNewPlayer(*this);
        ClearTouches();
        PSPParticleManager::GetInstance()->ClearEmitters();
        if (game_work.pHud)
            game_work.pHud->Reset();
        std::printf("pause screen restart (%s)\n", game_work.startAtTitle ? "title" : "run");
        break;
    case 5:
        PauseDeinit();
        // Brings back the level song, with the same 0.3 cross-fade PauseInit used for the menu
        // song.
        LevelGeneration::PlayCurrentSong(0.3f);
        game_work.paused = false;
        game_work.pauseRequested = false;
        std::printf("pause screen resume (update %d)\n", m_updates);
        break;
    case 6:
        pause_exit = 0;
        break;
    default:
        break;
    }
}

// Uses effect 71, the same number that quit plays after KillAll.
static void PlayClick()
{
    if (game_work.pSound)
        game_work.pSound->PlayEffect(71);
}

bool Game::ResumeGame()
{
    pause_exit = 5;
    PlayClick();
    return false;
}

bool Game::RetryGame()
{
    // Retry and quit both reach state 4 through the fade. They differ only in
    // game_work.startAtTitle and in whether the voices are killed.
    pause_exit = 2;
    PlayClick();
    return false;
}

bool Game::DevMenu()
{
    pause_exit = 6;
    PlayClick();
    return false;
}

bool Game::QuitGame()
{
    pause_exit = 1;
    return false;
}

bool Game::Music()
{
    // Only the flag changes here. GameSound::UpdateMusicVolume multiplies by it on its next
    // update, which brings the music down to 0 or back.
    Settings::MUSIC_ENABLED = !Settings::MUSIC_ENABLED;
    PlayClick();
    return false;
}

bool Game::Sound()
{
    Settings::AUDIO_ENABLED = !Settings::AUDIO_ENABLED;
    Ombrel::SoundManager* sounds = Ombrel::SoundManager::GetInstance();
    // The SFX volume is set before the click. PlayEffect starts nothing while AUDIO_ENABLED is
    // false, so a click is heard only when sound is being turned on. The last line sends the
    // current music volume back to the sound manager unchanged.
    sounds->SetSFXVolume(Settings::AUDIO_ENABLED ? 1.0f : 0.0f);
    PlayClick();
    sounds->SetMusicVolume(sounds->GetMusicVolume());
    return false;
}

bool Game::MarkerToggle()
{
    // PausedDraw reads this flag to light the marker toggle.
    game_work.showFriendMarkers = !game_work.showFriendMarkers;
    PlayClick();
    return false;
}

void Game::PausedDraw()
{
    float w = game_work.screenSize.x;
    float h = game_work.screenSize.y;
    // A full-screen black sprite at alpha 192 of 255 dims the frozen game behind the overlay.
    if (m_textures[TEXTURE_BLACK])
        Ombrel::Simple2DSystem::DrawSprite(m_textures[TEXTURE_BLACK], _Vector2<float>(w, h), Colour(0, 0, 0, 192));
    // The draw order is overlay, title bar, objectives, buttons, title text, button glows, then
    // gadgets or the best distance. Later draws cover earlier ones.
    DrawTitleBarWithoutGadgets();
    MissionResultsTask::PauseDrawObjectives(*this);
    if (game_work.pButtonManager)
        game_work.pButtonManager->Draw(true);
    if (m_pauseTitle)
        m_pauseTitle->Draw(_Vector3<float>(0.0f, h / 2 - 21, 0.0f), 1.0f, 0.0f, Ombrel::ALIGN_CENTRE);

    struct Toggle
    {
        int button;
        float x;
        int glow;
        bool on;
    } const toggles[] = {
        {PAUSE_MUSIC, w / 2 - 22, TEXTURE_MUSIC_GLOW, Settings::MUSIC_ENABLED},
        {PAUSE_SOUND, w / 2 - 62, TEXTURE_SOUND_GLOW, Settings::AUDIO_ENABLED},
        {PAUSE_MARKER, w / 2 - 102, TEXTURE_MARKER_GLOW, game_work.showFriendMarkers != 0},
    };
    for (const Toggle& toggle : toggles)
    {
        GameButton* button = m_pauseButtons[toggle.button];
        if (!button)
            continue;
        button->SetPos(toggle.x, h / 2 - 20);
        _Vector2<float> offset(0.0f, -13.0f);
        _Vector2<float> lightSize = Size(m_textures[TEXTURE_TOGGLE_LIGHT], 0.5f);
        _Vector2<float> glowSize = Size(m_textures[toggle.glow], 0.5f);
        // While the button is selected, the offset and sizes shrink to 90 %. The light's -13 px
        // offset becomes -11.7 px.
        if (button->IsSelected())
        {
            offset = offset * 0.9f;
            lightSize = lightSize * 0.9f;
            glowSize = glowSize * 0.9f;
        }
        _Vector2<float> at = button->GetPos() + offset;
        Ombrel::Simple2DSystem::DrawSprite(m_textures[TEXTURE_TOGGLE_LIGHT], at, lightSize, Colour::White);
        if (toggle.on)
            Ombrel::Simple2DSystem::DrawSprite(m_textures[toggle.glow], at, glowSize, Colour::White);
    }

    struct Large
    {
        int button;
        float x;
        float y;
        int glow;
        float offsetX;
    } const large[] = {
        {PAUSE_RESUME, 123, -135, TEXTURE_RESUME_GLOW, -51},
        {PAUSE_RETRY, -3, -135, TEXTURE_RETRY_GLOW, -51},
        {PAUSE_QUIT, -126, -135, TEXTURE_QUIT_GLOW, -48},
    };
    for (const Large& entry : large)
    {
        GameButton* button = m_pauseButtons[entry.button];
        if (!button)
            continue;
        button->SetPos(entry.x, entry.y);
        _Vector2<float> size = Size(m_textures[entry.glow], 0.5f);
        _Vector2<float> offset(entry.offsetX, 0.0f);
        if (button->IsSelected())
        {
            offset = offset * 0.9f;
            size = size * 0.9f;
        }
        Ombrel::Simple2DSystem::DrawSprite(m_textures[entry.glow], button->GetPos() + offset, size, Colour::White);
    }

    // Equipped gadgets replace the best distance in the top-left corner. The value is drawn 16 px
    // below its label, and only when the label exists.
    if (PerkSystemManager::GetInstance()->GetEquippedPerkCount() > 0)
        DrawGadgets();
    else
    {
        UpdateBestString();
        if (m_bestLabel)
        {
            m_bestLabel->SetTranslation(_Vector3<float>(-w / 2 + 5, h / 2 - 5, 0.0f), false);
            m_bestLabel->Draw(1.0f, 0.0f, true);
            if (m_bestValue)
            {
                m_bestValue->SetTranslation(_Vector3<float>(-w / 2 + 5, h / 2 - 21, 0.0f), false);
                m_bestValue->Draw(1.0f, 0.0f, true);
            }
        }
    }
}

// Draws both perk displays that PauseInit created, skipping any slot that is empty.
void Game::DrawGadgets()
{
    for (ShopPerkDisplay* display : m_perkDisplays)
        if (display)
            display->Draw(nullptr);
}

void Game::DrawTitleBarWithoutGadgets()
{
    float w = game_work.screenSize.x;
    float h = game_work.screenSize.y;
    Ombrel::Texture2DPtr& bar = m_textures[TEXTURE_PAUSE_TITLE_BAR];
    Ombrel::Texture2DPtr& glow = m_textures[TEXTURE_PAUSE_TITLE_GLOW];
    // The bar and the glow behind the title are drawn independently: either may be missing.
    if (bar && bar->GetWidth() != 0)
    {
        float wt = static_cast<float>(bar->GetWidth());
        float ht = static_cast<float>(bar->GetHeight());
        float y = h / 2 - ht / 4;
        // Each slice takes texels first to last of the bar texture and draws them width pixels
        // wide at x. Every slice is drawn at half the texture height, and y puts it half that
        // height below h/2.
        struct Slice
        {
            float first, last, x, width;
        } const slices[] = {
            {0, 32, -w / 2, 16},
            {wt - 32, wt, w / 2, 16},
            {96, 160, 0, 184},
            {32, 96, -108, 32},
            {152, 216, 108, 32},
            {216, 232, 58 + w / 4, w / 2 - 132},
            {24, 40, -(58 + w / 4), w / 2 - 132},
        };
        for (const Slice& s : slices)
            Ombrel::Simple2DSystem::DrawSprite(bar, _Vector2<float>(s.x, y), _Vector2<float>(s.width, ht / 2), 0.0f,
                                               s.first / wt, s.last / wt, 0.0f, 1.0f);
    }
    if (!glow)
        return;

    // The glow is drawn as three pieces 26 px below the bar line. The right half of the texture is
    // stretched to 160 px in the middle. The whole texture is drawn on the left and mirrored on
    // the right, with u running from 1 to 0, each a quarter of the texture width beyond the
    // middle's 80 px half-width.
    float wp = static_cast<float>(glow->GetWidth());
    float hp = static_cast<float>(glow->GetHeight());
    float gy = h / 2 - hp / 4 - 26;
    Ombrel::Simple2DSystem::DrawSprite(glow, _Vector2<float>(0, gy), _Vector2<float>(160, hp / 2), 0.0f, 0.5f, 1.0f,
                                       0.0f, 1.0f);
    Ombrel::Simple2DSystem::DrawSprite(glow, _Vector2<float>(-(wp / 4 + 80), gy), _Vector2<float>(wp / 2, hp / 2), 0.0f,
                                       0.0f, 1.0f, 0.0f, 1.0f);
    Ombrel::Simple2DSystem::DrawSprite(glow, _Vector2<float>(wp / 4 + 80, gy), _Vector2<float>(wp / 2, hp / 2), 0.0f,
                                       1.0f, 0.0f, 0.0f, 1.0f);
}

// The variant over the gadget title bar; the pause screen draws the plain bar.
void Game::DrawTitleBarWithGadgets()
{
    float w = game_work.screenSize.x;
    float h = game_work.screenSize.y;
    Ombrel::Texture2DPtr& bar = m_textures[TEXTURE_GADGET_TITLE_BAR];
    // One full-width stretched draw of the bar. Without the texture, the gadgets are not drawn
    // either.
    if (!bar)
        return;
    float ht = static_cast<float>(bar->GetHeight());
    Ombrel::Simple2DSystem::DrawSprite(bar, _Vector2<float>(0.0f, h / 2 - ht / 4), _Vector2<float>(w, ht / 2), 0.0f,
                                       0.0f, 1.0f, 0.0f, 1.0f);
    DrawGadgets();
}

// The two statics are shared by every Game instance. The first call only sets isDeviceSleep. On
// later calls, tasks 2 and 6 open the pause screen unless a fade is running or the game is already
// paused. Task 3 instead flips all effects between paused and resumed on each call.
void Game::pauseOnSleep()
{
    static bool isDeviceSleep = false;
    static bool soundPaused = false;
    ++m_pauseCalls;
    std::printf("pauseOnSleep %d (update %d)\n", m_pauseCalls, m_updates);
    // The flush makes each log line appear straight away.
    std::fflush(stdout);
    if (isDeviceSleep && game_work.pTaskManager)
    {
        long task = game_work.pTaskManager->GetTask();
        if (task == 2 || task == 6)
        {
            if (!game_work.fades.IsFading() && !game_work.paused)
            {
                // The flags are set before PauseInit, and the touches are cleared after it.
                game_work.pauseRequested = false;
                game_work.paused = true;
                PauseInit();
                ClearTouches();
            }
        }
        else if (task == 3)
        {
            Ombrel::SoundManager* sounds = Ombrel::SoundManager::GetInstance();
            if (!soundPaused)
            {
                sounds->SFXPauseAll();
                soundPaused = true;
            }
            else
            {
                sounds->SFXUnpauseAll();
                soundPaused = false;
            }
        }
    }
    isDeviceSleep = true;
}
