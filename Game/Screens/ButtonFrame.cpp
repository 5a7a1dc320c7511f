#include "Game/Screens/ButtonFrame.h"

#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/HUD/CreditsView.h"
#include "Game/HUD/GameButton.h"
#include "Game/Upscale/Downscaler.h"

CreditsView* ButtonFrame::m_credits = nullptr;

namespace
{
    const float FRAME_PANEL_OFFSET = -171.0f;
    const int FRAME_CREDITS_STRING = 329;

    _Vector2<float> FrameHome()
    {
        return _Vector2<float>(game_work.screenSize.x / 2.0f + 73.0f, 0.0f);
    }
}

ButtonFrame::ButtonFrame() : m_homePosition(FrameHome()), m_creditsButton(nullptr)
{
    delete m_credits;
    m_credits = new CreditsView(true);
    m_credits->SetPosition(m_homePosition + _Vector2<float>(FRAME_PANEL_OFFSET, 0.0f));
    // On screen near the bottom-right corner, clear of the title's test scene (see the header).
    Ombrel::Texture2DPtr texture = DownScaleTextureLoader::LoadImage("textures/menus/buttonBacking.tex",
                                                                     !IsiPadResolution() && !IsDeviceRetinaDisplay(), 2);
    const float W = game_work.screenSize.x, H = game_work.screenSize.y;
    m_creditsButton = new GameButton(texture, W / 2.0f - 90.0f, 20.0f - H / 2.0f, &ButtonFrame::CreditsCallback,
                                     _Vector2<float>(60.0f, 30.0f), 0.5f);
    m_creditsButton->SetupText(GETSTRING(&game_work.stringTable, FRAME_CREDITS_STRING), 10, Colour::White,
                               _Vector2<float>(0.0f, 4.0f), 1, 0, 0);
}

ButtonFrame::~ButtonFrame()
{
    delete m_creditsButton;
    // Through its own type: the panel base has no virtual destructor.
    delete m_credits;
    m_credits = nullptr;
}

void ButtonFrame::Reset()
{
    m_homePosition = FrameHome();
    if (m_credits)
        m_credits->Enter();
}

bool ButtonFrame::Update()
{
    if (m_credits)
    {
        m_credits->SetPosition(m_homePosition + _Vector2<float>(FRAME_PANEL_OFFSET, 0.0f));
        m_credits->Update();
    }
    if (!m_creditsButton)
        return false;
    m_creditsButton->Update();
    return m_creditsButton->IsSelected();
}

void ButtonFrame::Draw()
{
    if (m_credits)
        m_credits->Draw(false);
    if (m_creditsButton)
        m_creditsButton->Draw(false, _Vector2<float>(1.0f, 1.0f));
}

bool ButtonFrame::IsCollidingWithFrame(_Vector2<float> point) const
{
    if (!m_creditsButton)
        return false;
    const float W = game_work.screenSize.x, H = game_work.screenSize.y;
    return m_creditsButton->GetRect()->PointInside(static_cast<long>(point.x + W / 2.0f),
                                                   static_cast<long>(H / 2.0f - point.y));
}

bool ButtonFrame::IsFrameOut() const
{
    return m_credits && m_credits->IsFrameOut();
}

bool ButtonFrame::CreditsCallback()
{
    if (m_credits)
        m_credits->Slide();
    return false;
}
