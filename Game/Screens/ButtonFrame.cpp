#include "Game/Screens/ButtonFrame.h"

#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/HUD/CreditsView.h"
#include "Game/HUD/GameButton.h"
#include "Game/Screens/MissionList.h"
#include "Game/Upscale/Downscaler.h"

CreditsView* ButtonFrame::m_credits = nullptr;
MissionList* ButtonFrame::m_missions = nullptr;

namespace
{
    const float FRAME_PANEL_OFFSET = -171.0f;
    const int FRAME_CREDITS_STRING = 329;
    const int FRAME_MISSIONS_STRING = 325;

    _Vector2<float> FrameHome()
    {
        return _Vector2<float>(game_work.screenSize.x / 2.0f + 73.0f, 0.0f);
    }
}

ButtonFrame::ButtonFrame() : m_homePosition(FrameHome()), m_creditsButton(nullptr), m_missionsButton(nullptr)
{
    delete m_credits;
    m_credits = new CreditsView(true);
    m_credits->SetPosition(m_homePosition + _Vector2<float>(FRAME_PANEL_OFFSET, 0.0f));
    delete m_missions;
    m_missions = new MissionList(true);
    m_missions->SetPosition(m_homePosition + _Vector2<float>(FRAME_PANEL_OFFSET, 0.0f));
    // On screen near the bottom-right corner, clear of the title's test scene (see the header).
    Ombrel::Texture2DPtr texture = DownScaleTextureLoader::LoadImage("textures/menus/buttonBacking.tex",
                                                                     !IsiPadResolution() && !IsDeviceRetinaDisplay(), 2);
    const float W = game_work.screenSize.x, H = game_work.screenSize.y;
    m_creditsButton = new GameButton(texture, W / 2.0f - 90.0f, 20.0f - H / 2.0f, &ButtonFrame::CreditsCallback,
                                     _Vector2<float>(60.0f, 30.0f), 0.5f);
    m_creditsButton->SetupText(GETSTRING(&game_work.stringTable, FRAME_CREDITS_STRING), 10, Colour::White,
                               _Vector2<float>(0.0f, 4.0f), 1, 0, 0);
    m_missionsButton = new GameButton(texture, W / 2.0f - 28.0f, 105.0f - H / 2.0f, &ButtonFrame::MissionsCallback,
                                      _Vector2<float>(50.0f, 30.0f), 0.5f);
    m_missionsButton->SetupText(GETSTRING(&game_work.stringTable, FRAME_MISSIONS_STRING), 10, Colour::White,
                                _Vector2<float>(0.0f, 4.0f), 1, 0, 0);
    // Under the panels' layer: the open panel covers it.
    m_missionsButton->SetPriority(MissionList::LAYER - 1);
}

ButtonFrame::~ButtonFrame()
{
    delete m_creditsButton;
    delete m_missionsButton;
    // Through their own types: the panel base has no virtual destructor.
    delete m_credits;
    m_credits = nullptr;
    delete m_missions;
    m_missions = nullptr;
}

void ButtonFrame::Reset()
{
    m_homePosition = FrameHome();
    if (m_credits)
        m_credits->Enter();
    if (m_missions)
        m_missions->Enter();
}

bool ButtonFrame::Update()
{
    if (m_credits)
    {
        m_credits->SetPosition(m_homePosition + _Vector2<float>(FRAME_PANEL_OFFSET, 0.0f));
        m_credits->Update();
    }
    if (m_missions)
    {
        m_missions->SetPosition(m_homePosition + _Vector2<float>(FRAME_PANEL_OFFSET, 0.0f));
        m_missions->Update();
    }
    bool selected = false;
    for (Button* button : {m_creditsButton, m_missionsButton})
    {
        if (!button)
            continue;
        button->Update();
        selected = selected || button->IsSelected();
    }
    return selected;
}

void ButtonFrame::Draw()
{
    if (m_credits)
        m_credits->Draw(false);
    if (m_missions)
        m_missions->Draw(false);
    for (Button* button : {m_creditsButton, m_missionsButton})
        if (button)
            button->Draw(false, _Vector2<float>(1.0f, 1.0f));
}

bool ButtonFrame::IsCollidingWithFrame(_Vector2<float> point) const
{
    const float W = game_work.screenSize.x, H = game_work.screenSize.y;
    for (Button* button : {m_creditsButton, m_missionsButton})
        if (button && button->GetRect()->PointInside(static_cast<long>(point.x + W / 2.0f),
                                                     static_cast<long>(H / 2.0f - point.y)))
            return true;
    return false;
}

bool ButtonFrame::IsFrameOut() const
{
    return (m_credits && m_credits->IsFrameOut()) || (m_missions && m_missions->IsFrameOut());
}

bool ButtonFrame::CreditsCallback()
{
    if (m_credits)
        m_credits->Slide();
    return false;
}

bool ButtonFrame::MissionsCallback()
{
    if (m_missions)
        m_missions->Slide();
    return false;
}
