/*
 * Runs the results screen's action shot: a tilted thumbnail of the run's capture, or a
 * placeholder, inside a picture frame. A tap on the thumbnail zooms it to full view, and the exit
 * control or any touch release zooms it back. Update drives a state machine: idle, zoom in, frame
 * fade out, controls in, shown, controls out, frame fade in, zoom out, then idle again. m_timer
 * counts seconds within a state and is reset at each change, and a saving branch goes from saving
 * through a saved popup back to shown. m_zoom, from 0 to 1, blends every size and position between
 * thumbnail and full view, while m_tilt falls from 5 to 0 with it; static callbacks reach the live
 * instance through pSS.
 */
#include "Game/Screens/ScreenShot.h"
#include "Game/Screens/ScreenHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Game/App/GameHelpers.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/HUD/GameButton.h"
#include "Game/HUD/GamePopup.h"
#include "Game/Upscale/Downscaler.h"
#include "Source/Display/DisplayManager.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/FancyBakedString.h"

// The instance the static callbacks forward to. The constructor sets it, and the destructor clears
// it only if it still points here.
ScreenShot* pSS = nullptr;

void SSHelperInitialise() {}
void SSHelperDestroy() {}
// Weak: a platform layer (or a test) that stores frames supplies its own.
__attribute__((weak)) bool SSHelperTakeScreenShot(unsigned int, unsigned int, char*)
{
    // ProcessScreenShot ignores this result and counts the save either way.
    return false;
}
void SKRemoveBadge() {}

namespace
{
    const u32 CAPTION_STRING = 758;
    const u32 SAVED_STRING = 756;
    const int SOUND_SELECT = 111;
    const int SOUND_SOCIAL = 71;
    // The capture delay (1/30 s) is half of this one (1/15 s), so a ProcessScreenShot call while
    // saving can capture before the popup is created.
    const float SAVE_MESSAGE_DELAY = 1.0f / 15.0f;
    const float SAVE_CAPTURE_DELAY = 1.0f / 30.0f;
    // The exit control's travel from below the screen to its rest place.
    const float CONTROL_TRAVEL = 64.0f;
    // U+E003, the exit glyph of the game font.
    const char* const EXIT_GLYPH = "\xEE\x80\x83";




    float ScreenW() { return game_work.screenSize.x; }
    float ScreenH() { return game_work.screenSize.y; }
    // Coordinates are centred on the screen with y up. The rest place is 20 in from the left edge
    // and 21 above the bottom; the hidden place is 43 below the bottom, exactly CONTROL_TRAVEL
    // (64) lower.
    _Vector2<float> ExitRest() { return _Vector2<float>(-ScreenW() / 2.0f + 20.0f, -ScreenH() / 2.0f + 21.0f); }
    _Vector2<float> ExitHidden() { return _Vector2<float>(-ScreenW() / 2.0f + 20.0f, -ScreenH() / 2.0f - 43.0f); }
}

// Loads the frame, button backing and home glow, and builds the exit button at its rest place and
// the grey caption. Enter moves the button to its hidden place before each showing.
ScreenShot::ScreenShot()
    : m_position(0.0f, 0.0f), m_caption(nullptr), m_popup(nullptr), m_exitButton(nullptr), m_focus(0.0f, 0.0f),
      m_saved(false), m_state(ACTION_SHOT_IDLE), m_frameAlpha(255), m_timer(0.0f), m_tilt(5.0f), m_zoom(0.0f)
{
    pSS = this;
    m_frameTexture = LoadScreenImage("textures/menus/results2/pictureFrame.tex");
    Ombrel::Texture2DPtr backing = LoadScreenImage("textures/menus/buttonBacking.tex");
    m_homeGlowTexture = LoadScreenImage("textures/menus/results2/buttonHomeGlow.tex");
    const _Vector2<float> rest = ExitRest();
    m_exitButton = new GameButton(backing, rest.x, rest.y, &ScreenShot::ExitCallback, _Vector2<float>(36.0f, 36.0f),
                                  0.5f);
    m_exitButton->SetupText(EXIT_GLYPH, 14.0f, Colour::White, _Vector2<float>(0.0f, 2.0f), 0, 0, 0.0f);
    m_caption = new Ombrel::FancyBakedString(game_work.pFont, GETSTRING(&game_work.stringTable, CAPTION_STRING), 8.0f,
                                             Colour(62, 62, 62, 255), -1, 0.0f, 0.0f, Colour::White, 0.0f,
                                             Colour::White, 0.0f, Colour::White, 0, 0.0f, 0.0f, 0.0f, 0.0f,
                                             Colour::White, Colour::White);
    SSHelperInitialise();
}

ScreenShot::~ScreenShot()
{
    SSHelperDestroy();
    m_frameTexture = Ombrel::Texture2DPtr();
    m_placeholderTexture = Ombrel::Texture2DPtr();
    m_homeGlowTexture = Ombrel::Texture2DPtr();
    if (pSS == this)
        pSS = nullptr;
    delete m_exitButton;
    m_exitButton = nullptr;
    delete m_caption;
    m_caption = nullptr;
    delete m_popup;
    m_popup = nullptr;
}

// Resets everything for a new visit: thumbnail size, 5-degree tilt, opaque frame, and a focus
// taken from the first action shot, or a fixed point when none was taken.
void ScreenShot::Enter(Game&)
{
    const _Vector2<float> hidden = ExitHidden();
    m_exitButton->Reset();
    m_exitButton->SetPos(hidden.x, hidden.y);
    m_saved = false;
    m_zoom = 0.0f;
    m_state = ACTION_SHOT_IDLE;
    m_tilt = 5.0f;
    m_frameAlpha = 255;
    const ACTION_SHOTS& shot = game_work.actionShots[0];
    m_focus = shot.taken ? shot.position : _Vector2<float>(NO_CAPTURE_FOCUS_X, NO_CAPTURE_FOCUS_Y);
    m_placeholderTexture = LoadScreenImage(IsiPadResolution() ? "textures/menus/results/screenshotiPad.tex"
                                                             : "textures/menus/results/screenshot.tex");
}

void ScreenShot::Exit(Game&)
{
    m_placeholderTexture = Ombrel::Texture2DPtr();
    delete m_popup;
    m_popup = nullptr;
}

void ScreenShot::MoveExitButton(float x, float y)
{
    m_exitButton->SetPos(x, y);
    m_exitButton->Update();
}

// Hit-tests pressed touches against the thumbnail, centred 107 left of and 47 below m_position.
// The half extents are a third of the frame's width and of its 0.9-scaled height. Screen positions
// are first turned into centred, y-up coordinates.
bool ScreenShot::ThumbnailTapped() const
{
    const _Vector2<float> frame = TextureSize(m_frameTexture);
    const float halfW = frame.x / 3.0f;
    const float halfH = frame.y * 0.9f / 3.0f;
    for (const Touch& touch : game_work.touch)
    {
        if (!touch.IsPressed())
            continue;
        const _Vector2<float> raw = touch.GetPosition();
        const _Vector2<float> t(raw.x - ScreenW() / 2.0f, -(raw.y - ScreenH() / 2.0f));
        if (std::fabs(t.x - (m_position.x - 107.0f)) <= halfW && std::fabs(t.y - (m_position.y - 47.0f)) <= halfH)
            return true;
    }
    return false;
}

void ScreenShot::Update(Game&)
{
    // The timer runs only in timed states. Idle, shown and the saved message wait for input or for
    // the popup instead.
    const float dt = game_work.frameTime;
    if (m_state != ACTION_SHOT_IDLE && m_state != ACTION_SHOT_SHOWN && m_state != ACTION_SHOT_SAVED_MESSAGE)
        m_timer += dt;
    const _Vector2<float> rest = ExitRest();
    switch (m_state)
    {
    case ACTION_SHOT_IDLE:
        // Only with the results screen at rest and its missions panel closed.
        if (std::fabs(m_position.x) > 0.001f || std::fabs(m_position.y) > 0.001f)
            break;
        if (ThumbnailTapped())
        {
            PlayScreenSound(SOUND_SELECT);
            m_timer = 0.0f;
            m_exitButton->Reset();
            m_state = ACTION_SHOT_ZOOM_IN;
        }
        break;
    case ACTION_SHOT_ZOOM_IN:
        // Zoom grows linearly over ZOOM_TIME, and the tilt falls from 5 to 0 as it does.
        m_zoom = std::min(m_timer / ZOOM_TIME, 1.0f);
        m_tilt = (1.0f - m_zoom) * 5.0f;
        if (m_zoom >= 1.0f)
        {
            m_timer = 0.0f;
            m_state = ACTION_SHOT_FRAME_OUT;
        }
        break;
    case ACTION_SHOT_FRAME_OUT:
        // Alpha falls linearly from 255 to 0 over FRAME_FADE_TIME and is set to exactly 0 on
        // leaving.
        m_frameAlpha = static_cast<u8>((1.0f - std::min(m_timer / FRAME_FADE_TIME, 1.0f)) * 255.0f);
        if (m_timer >= FRAME_FADE_TIME)
        {
            m_timer = 0.0f;
            m_frameAlpha = 0;
            m_state = ACTION_SHOT_CONTROLS_IN;
        }
        break;
    case ACTION_SHOT_SHOWN:
        // MoveExitButton updates the button, whose callback can call ExitCalled and change
        // m_state. That is why the state is checked again here and in the timed states below.
        MoveExitButton(rest.x, rest.y);
        if (m_state != ACTION_SHOT_SHOWN)
            break;
        // Any touch release also leaves the full view, the same as pressing the exit button.
        for (const Touch& touch : game_work.touch)
            if (touch.IsReleased())
            {
                ExitCalled();
                break;
            }
        break;
    case ACTION_SHOT_CONTROLS_IN:
    {
        // f goes from 0 to 1 over CONTROLS_TIME. The button rises CONTROL_TRAVEL from its hidden y
        // and ends exactly at the rest y.
        const float f = std::min(m_timer / CONTROLS_TIME, 1.0f);
        MoveExitButton(rest.x, ExitHidden().y + CONTROL_TRAVEL * f);
        if (m_state == ACTION_SHOT_CONTROLS_IN && m_timer >= CONTROLS_TIME)
        {
            m_timer = 0.0f;
            m_state = ACTION_SHOT_SHOWN;
        }
        break;
    }
    case ACTION_SHOT_CONTROLS_OUT:
    {
        const float f = std::min(m_timer / CONTROLS_TIME, 1.0f);
        // The reverse of sliding in: the button moves from the rest place down by CONTROL_TRAVEL
        // to the hidden y.
        MoveExitButton(rest.x, rest.y - CONTROL_TRAVEL * f);
        if (m_state == ACTION_SHOT_CONTROLS_OUT && m_timer >= CONTROLS_TIME)
        {
            m_timer = 0.0f;
            m_state = ACTION_SHOT_FRAME_IN;
        }
        break;
    }
    case ACTION_SHOT_SAVING:
        // The button is held at rest while saving. After SAVE_MESSAGE_DELAY the saved popup
        // replaces any earlier one.
        MoveExitButton(rest.x, rest.y);
        if (m_state == ACTION_SHOT_SAVING && m_timer >= SAVE_MESSAGE_DELAY)
        {
            m_timer = 0.0f;
            delete m_popup;
            m_popup = new GamePopup(GETSTRING(&game_work.stringTable, SAVED_STRING), false);
            m_state = ACTION_SHOT_SAVED_MESSAGE;
        }
        break;
    case ACTION_SHOT_SAVED_MESSAGE:
        // Returns to the full view once the popup's Update reports true.
        if (m_popup && m_popup->Update())
        {
            delete m_popup;
            m_popup = nullptr;
            m_state = ACTION_SHOT_SHOWN;
        }
        break;
    case ACTION_SHOT_FRAME_IN:
        m_frameAlpha = static_cast<u8>(std::min(m_timer / FRAME_FADE_TIME, 1.0f) * 255.0f);
        if (m_timer >= FRAME_FADE_TIME)
        {
            m_timer = 0.0f;
            m_frameAlpha = 255;
            m_state = ACTION_SHOT_ZOOM_OUT;
        }
        break;
    case ACTION_SHOT_ZOOM_OUT:
    {
        // Zoom falls from 1 to 0. Once q reaches 1 it is set to exactly 0, so the state can end.
        const float q = m_timer / ZOOM_TIME;
        m_zoom = q < 1.0f ? 1.0f - q : 0.0f;
        m_tilt = (1.0f - m_zoom) * 5.0f;
        if (m_zoom <= 0.0f)
        {
            m_timer = 0.0f;
            m_state = ACTION_SHOT_IDLE;
        }
        break;
    }
    default:
        break;
    }
}

void ScreenShot::Draw(Game&)
{
    DrawScreenShots();
    // The exit control and its glow show only while the full view is up, the control is moving or
    // the saved message is open.
    if (m_state == ACTION_SHOT_SHOWN || m_state == ACTION_SHOT_CONTROLS_IN || m_state == ACTION_SHOT_CONTROLS_OUT ||
        m_state == ACTION_SHOT_SAVED_MESSAGE)
    {
        m_exitButton->Draw(true, _Vector2<float>(1.0f, 1.0f));
        if (m_homeGlowTexture)
        {
            const float shrink = m_exitButton->IsSelected() ? 0.9f : 1.0f;
            const _Vector2<float> size = TextureSize(m_homeGlowTexture) * (0.5f * shrink);
            // The glow follows the button, 10 units below it, or 9 when the button is selected and
            // the glow is shrunk.
            const _Vector2<float> at = m_position + m_exitButton->GetPos() + _Vector2<float>(0.0f, -10.0f * shrink);
            Ombrel::Simple2DSystem::DrawSprite(m_homeGlowTexture, at, size, Colour::White);
        }
    }
    if (m_state == ACTION_SHOT_IDLE && m_caption)
    {
        const float k = 1.0f - m_zoom;
        // In idle with m_zoom 0, k is 1 and the caption's right end sits at m_position + (-20,
        // -127).
        const _Vector2<float> at = m_position + _Vector2<float>(-106.0f, -47.0f) * k + _Vector2<float>(86.0f, -80.0f);
        m_caption->Draw(_Vector3<float>(at.x, at.y, 0.0f), m_zoom + 1.0f, m_tilt, Ombrel::ALIGN_RIGHT_CENTRE);
    }
    if (m_popup)
        m_popup->Draw();
}

void ScreenShot::DrawScreenShots()
{
    const ACTION_SHOTS& shot = game_work.actionShots[0];
    // The capture is used only when it was taken and its render target exists and is not dirty.
    // Otherwise the placeholder is used, with the screen's size as its full view.
    const bool isCapture = shot.taken && shot.renderTarget && !shot.renderTarget->IsDirty();
    Ombrel::Texture2DPtr picture =
        isCapture ? game_work.actionShots[0].renderTarget.Cast<Ombrel::Texture2D>() : m_placeholderTexture;
    // The picture is fully opaque only in the saving state.
    const Colour colour = m_state == ACTION_SHOT_SAVING ? Colour(255, 255, 255, 255) : Colour(255, 255, 255, 254);
    DrawScreenShot(picture, m_focus, colour, isCapture);

    if (!m_frameTexture)
        return;
    const float k = 1.0f - m_zoom;
    const _Vector2<float> full = isCapture ? _Vector2<float>(480.0f, 320.0f) : _Vector2<float>(ScreenW(), ScreenH());
    // These are scale factors from the 164 by 148 thumbnail to the full view. At zoom 0 both are
    // 1; at zoom 1 a capture's frame is 480/164 ≈ 2.93 times as wide and 320/148 ≈ 2.16 times as
    // tall.
    const float sx = ((full.x - 164.0f) * m_zoom + 164.0f) / 164.0f;
    const float sy = ((full.y - 148.0f) * m_zoom + 148.0f) / 148.0f;
    const _Vector2<float> frame = TextureSize(m_frameTexture);
    const _Vector2<float> centre = m_position + _Vector2<float>(-106.0f, -47.0f) * k - _Vector2<float>(0.0f, 10.0f);
    Ombrel::Simple2DSystem::DrawSprite(m_frameTexture, centre, _Vector2<float>(frame.x * sx, frame.y * 0.9f * sy),
                                       m_tilt, 0.0f, 1.0f, 0.0f, 1.0f, Colour(255, 255, 255, m_frameAlpha));
}

// Crops the texture to a window of the drawn size around focus, in texture coordinates from 0 to
// 1, kept inside the picture. Captures also keep a 0.125 margin at top and bottom. For example,
// with a 1024 by 768 capture the source is 512 by 384; at zoom 0 with focus (0, 0) this gives left
// 0.340, right 0.660, top 0.307 and bottom 0.693.
void ScreenShot::DrawScreenShot(const Ombrel::SmartPtr<Ombrel::Texture2D>& texture, _Vector2<float> focus,
                                Colour colour, bool isCapture)
{
    if (!texture)
        return;
    const float k = 1.0f - m_zoom;
    const _Vector2<float> centre = m_position + _Vector2<float>(-106.0f, -49.0f) * k;
    const _Vector2<float> full = isCapture ? _Vector2<float>(512.0f, 384.0f) : _Vector2<float>(ScreenW(), ScreenH());
    const _Vector2<float> size((full.x - 164.0f) * m_zoom + 164.0f, (full.y - 148.0f) * m_zoom + 148.0f);
    const _Vector2<float> source = isCapture ? TextureSize(texture) * 0.5f : _Vector2<float>(ScreenW(), ScreenH());
    if (source.x <= 0.0f || source.y <= 0.0f)
        return;
    const float margin = isCapture ? 0.125f : 0.0f;

    // Focus is measured from the source's centre with y up, so the top edge subtracts focus.y. A
    // window running past the right or bottom limit is shifted back inside.
    float left = std::max((focus.x + source.x / 2.0f - size.x / 2.0f) / source.x, 0.0f);
    float right = left + size.x / source.x;
    if (right > 1.0f)
    {
        right = 1.0f;
        left = 1.0f - size.x / source.x;
    }
    float top = std::max((source.y / 2.0f - focus.y - size.y / 2.0f) / source.y, margin);
    float bottom = top + size.y / source.y;
    if (bottom > 1.0f - margin)
    {
        bottom = 1.0f - margin;
        top = bottom - size.y / source.y;
    }
    Ombrel::Texture2DPtr picture = texture;
    Ombrel::Simple2DSystem::DrawSprite(picture, centre, size, m_tilt, left, right, top, bottom, colour);
}

void ScreenShot::ExitCalled()
{
    PlayScreenSound(SOUND_SELECT);
    // Starts the slide-out; the reverse sequence then runs back to idle.
    m_state = ACTION_SHOT_CONTROLS_OUT;
    m_timer = 0.0f;
}

bool ScreenShot::ExitCallback()
{
    if (pSS)
        pSS->ExitCalled();
    return false;
}

void ScreenShot::SaveCalled()
{
    // Enters saving from whatever state is current. Update later shows the popup and returns to
    // the full view.
    m_state = ACTION_SHOT_SAVING;
    m_timer = 0.0f;
}

bool ScreenShot::SSSaveCallback()
{
    if (pSS)
        pSS->SaveCalled();
    return true;
}

bool ScreenShot::SocialCallback()
{
    PlayScreenSound(SOUND_SOCIAL);
    return false;
}

void ScreenShot::ProcessScreenShot()
{
    // Captures the back buffer when saving has lasted SAVE_CAPTURE_DELAY. m_saved is cleared only
    // by Enter, so a visit captures at most once.
    if (m_state != ACTION_SHOT_SAVING || m_saved || m_timer < SAVE_CAPTURE_DELAY)
        return;
    char name[64];
    // Names follow the running counter, so a counter of 7 gives "TRVK_7.jpeg". The counter
    // advances whatever the helper returns.
    std::snprintf(name, sizeof(name), "TRVK_%lu.jpeg", static_cast<unsigned long>(game_work.screenshotCounter));
    Ombrel::DisplayManager& display = Ombrel::DisplayManager::GetInstance();
    SSHelperTakeScreenShot(display.GetBackBufferWidth(), display.GetBackBufferHeight(), name);
    ++game_work.screenshotCounter;
    m_saved = true;
}
