/*
 * Moves a popup through opening, shown, closing and done using a per-frame timer, and draws it
 * around the screen centre. Update advances m_stateTimer by the frame time and derives
 * m_animationFactor from it. Draw uses that factor to scale the frame and to fade and lift the
 * text. Both constructors load the backing and spinner textures. Destroy frees the text and
 * releases the textures, whichever of Destroy or the destructor runs first.
 */
#include "Game/HUD/GamePopup.h"

#include "Game/App/GameWork.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Math/EngineMath.h"

namespace
{
    const float POPUP_OPEN_TIME = 0.125f;
    const float POPUP_SHOW_TIME = 1.0f;
    // Waiting popups close after this many seconds shown, even when they are never killed.
    const float POPUP_WAIT_LIMIT = 30.0f;
    const float POPUP_CLOSE_TIME = 0.0625f;
    // The factor falls over this time while closing, which ends at half of it.
    const float POPUP_CLOSE_FADE = 0.125f;
    const float POPUP_BORDER_TEXELS = 13.0f;
}

// Pieces are placed around (0, 0). The middle is 10 smaller than the size in each direction, and
// the border pieces keep the texture's 13-texel size, so only the middle grows with the size.
void DrawPopupFrame(Ombrel::Texture2DPtr& backing, const _Vector2<float>& size)
{
    if (!backing || backing->GetWidth() == 0 || backing->GetHeight() == 0)
        return;
    const float W = static_cast<float>(backing->GetWidth());
    const float H = static_cast<float>(backing->GetHeight());
    const float uL = 1.0f / W * POPUP_BORDER_TEXELS, uR = 1.0f - uL;
    const float vT = 1.0f / H * POPUP_BORDER_TEXELS, vB = 1.0f - vT;
    const _Vector2<float> C(size.x - 10.0f, size.y - 10.0f);
    const _Vector2<float> T(C.x, H * vT);
    const _Vector2<float> L(W * uL, C.y);
    const _Vector2<float> K(W * uL, H * vT);
    struct Piece
    {
        _Vector2<float> centre, size;
        float u0, u1, v0, v1;
    } const pieces[] = {
        {_Vector2<float>(0.0f, 0.0f), C, uL, uR, vT, vB},
        {_Vector2<float>(0.0f, C.y / 2 + T.y / 2), T, uL, uR, 0.0f, vT},
        {_Vector2<float>(0.0f, -C.y / 2 - T.y / 2), T, uL, uR, vB, 1.0f},
        {_Vector2<float>(-C.x / 2 - L.x / 2, 0.0f), L, 0.0f, uL, vT, vB},
        {_Vector2<float>(C.x / 2 + L.x / 2, 0.0f), L, uR, 1.0f, vT, vB},
        {_Vector2<float>(-C.x / 2 - K.x / 2, C.y / 2 + K.y / 2), K, 0.0f, uL, 0.0f, vT},
        {_Vector2<float>(C.x / 2 + K.x / 2, C.y / 2 + K.y / 2), K, uR, 1.0f, 0.0f, vT},
        {_Vector2<float>(-C.x / 2 - K.x / 2, -C.y / 2 - K.y / 2), K, 0.0f, uL, vB, 1.0f},
        {_Vector2<float>(C.x / 2 + K.x / 2, -C.y / 2 - K.y / 2), K, uR, 1.0f, vB, 1.0f},
    };
    for (const Piece& p : pieces)
        Ombrel::Simple2DSystem::DrawSprite(backing, p.centre, p.size, 0.0f, p.u0, p.u1, p.v0, p.v1, Colour::White);
}

GamePopup::GamePopup(const char* text, bool waiting)
    : m_text(nullptr), m_waiting(waiting), m_stateTimer(0.0f), m_animationFactor(0.0f), m_state(POPUP_OPENING),
      m_spinnerTimer(0.0f), m_boxSize(260.0f, 100.0f), m_textLift(0.0f), m_showTime(POPUP_SHOW_TIME)
{
    if (m_waiting)
        m_boxSize.y = 160.0f;
    m_text = new Ombrel::BakedStringBox(game_work.pFont, 20.0f, 220, 50, Ombrel::ALIGN_CENTRE, 2, 20);
    m_text->SetStroke(2, Colour::Black);
    m_text->SetGradient(Colour(218, 218, 218, 255), Colour(255, 255, 255, 255), Colour(181, 186, 198, 255), false);
    m_text->SetText(text);
    LoadContent();
}

GamePopup::GamePopup(const char* text, float showTime)
    : m_text(nullptr), m_waiting(false), m_stateTimer(0.0f), m_animationFactor(0.0f), m_state(POPUP_OPENING),
      m_spinnerTimer(0.0f), m_boxSize(400.0f, 150.0f), m_textLift(0.0f), m_showTime(showTime)
{
    m_text = new Ombrel::BakedStringBox(game_work.pFont, 20.0f, 360, 100, Ombrel::ALIGN_CENTRE, 4, 20);
    m_text->SetStroke(2, Colour::Black);
    m_text->SetGradient(Colour(218, 218, 218, 255), Colour(255, 255, 255, 255), Colour(181, 186, 198, 255), false);
    m_text->SetText(text);
    LoadContent();
}

GamePopup::~GamePopup()
{
    // The call is qualified. A derived destructor has already run its own Destroy, which reaches
    // this one, so this second call finds m_text null and deletes nothing.
    GamePopup::Destroy();
}

void GamePopup::LoadContent()
{
    m_backing = Ombrel::Simple2DSystem::LoadImage("textures/menus/popupBacking.tex");
    m_spinner = Ombrel::Simple2DSystem::LoadImage("textures/loading.tex");
}

void GamePopup::UnloadContent()
{
    m_backing = Ombrel::Texture2DPtr();
    m_spinner = Ombrel::Texture2DPtr();
}

void GamePopup::Destroy()
{
    delete m_text;
    // Nulling the pointer lets Destroy run more than once.
    m_text = nullptr;
    UnloadContent();
}

void GamePopup::Kill()
{
    m_stateTimer = 0.0f;
    // Restarting the timer makes the close fade start from full size, whatever state the popup was
    // in.
    m_state = POPUP_CLOSING;
}

bool GamePopup::Update()
{
    const float dt = game_work.frameTime;
    m_spinnerTimer += dt;
    // The timer wraps after a second and feeds SpinnerRotation.
    if (m_spinnerTimer > 1.0f)
        m_spinnerTimer = 0.0f;
    switch (m_state)
    {
    case POPUP_OPENING:
    {
        m_stateTimer += dt;
        // e is the opening progress, clamped to 1 so the last frame lands on 135 degrees.
        float e = m_stateTimer / POPUP_OPEN_TIME;
        if (e > 1.0f)
            e = 1.0f;
        // 135 degrees of the 16-bit angle at e = 1: the sine overshoots past 1 at 90.
        const u16 angle = static_cast<u16>(static_cast<int>(e * 135.0f * 182.0f));
        // Dividing by the sine of 135 degrees makes the factor exactly 1 at the end. Before that
        // it peaks near 1.41 at 90 degrees, two thirds of the way through the opening.
        m_animationFactor = Math::SinIdx(angle) / 0.70710677f;
        if (m_stateTimer >= POPUP_OPEN_TIME)
        {
            m_stateTimer = 0.0f;
            m_state = POPUP_SHOWN;
        }
        break;
    }
    case POPUP_SHOWN:
        m_stateTimer += dt;
        m_animationFactor = 1.0f;
        // A waiting popup needs both limits, so with the one-second show time it stays up 30 s
        // unless killed.
        if (m_stateTimer >= m_showTime && (!m_waiting || m_stateTimer >= POPUP_WAIT_LIMIT))
        {
            m_stateTimer = 0.0f;
            m_state = POPUP_CLOSING;
        }
        break;
    case POPUP_CLOSING:
    {
        m_stateTimer += dt;
        const float e = m_stateTimer / POPUP_CLOSE_FADE;
        // Example: 0.03 s into closing, the factor is 1 - 0.03/0.125 = 0.76.
        m_animationFactor = e < 1.0f ? 1.0f - e : 0.0f;
        if (m_stateTimer >= POPUP_CLOSE_TIME)
        {
            m_stateTimer = 0.0f;
            m_state = POPUP_DONE;
        }
        break;
    }
    default:
        // Only a popup already done answers true. The frame that reaches done still answers false,
        // and the owner deletes the popup on the next call.
        return true;
    }
    return false;
}

float GamePopup::SpinnerRotation() const
{
    // Example: at 0.3 s the step is 2, giving -90 + 360 = 270 degrees; the steps run backwards
    // from 360.
    return static_cast<float>(static_cast<int>(m_spinnerTimer * 8.0f) * -45 + 360);
}

void GamePopup::Draw()
{
    if (m_state == POPUP_DONE || !(m_animationFactor > 0.0f))
        return;
    // The frame's pieces follow the backing's size: without it there is no popup to show.
    if (!m_backing || m_backing->GetWidth() == 0 || m_backing->GetHeight() == 0)
        return;
    // The frame's size follows the factor, so it grows from the centre, overshoots its full size
    // while opening, and shrinks back toward the centre.
    DrawPopupFrame(m_backing, m_boxSize * m_animationFactor);
    if (m_text)
    {
        // The text box's top left, its box centred in the frame.
        _Vector3<float> position(-static_cast<float>(m_text->GetWidth()) / 2,
                                 m_textLift * m_animationFactor + static_cast<float>(m_text->GetHeight()) / 2, 0.0f);
        // Waiting popups raise the text 24 higher, clear of the spinner drawn at y -42.
        if (m_waiting)
            position.y += 24.0f;
        m_text->SetTranslation(position, false);
        m_text->Draw(m_animationFactor, 0.0f, true);
    }
    if (m_waiting && m_spinnerTimer >= 0.0f && m_spinner)
    {
        // The spinner is drawn at three quarters of its texture size, turned by SpinnerRotation.
        const _Vector2<float> size(static_cast<float>(m_spinner->GetWidth()) * 0.75f,
                                   static_cast<float>(m_spinner->GetHeight()) * 0.75f);
        Ombrel::Simple2DSystem::DrawSprite(m_spinner, _Vector2<float>(0.0f, -42.0f), size, SpinnerRotation(), 0.0f,
                                           1.0f, 0.0f, 1.0f, Colour::White);
    }
}
