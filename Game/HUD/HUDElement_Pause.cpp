#include "Game/HUD/HUDElement_Pause.h"

#include <cmath>

#include "Game/App/GameWork.h"
#include "Source/Display/Simple2DSystem.h"

s32 HUDElement_Pause::pause_game = 0;

namespace
{
    // The game given to the last update; until then the destructor leaves the record alone.
    Game* pGame = nullptr;
    // The pause sign of the game font's private-use area (U+E00D).
    const char PAUSE_SIGN[] = "\xEE\x80\x8D";
    // The touch corner at the top right, whatever the texture's size.
    const float PAUSE_CORNER = 28.0f;
}

HUDElement_Pause::HUDElement_Pause(HUD& hud) : HUDElement(hud), m_button(nullptr)
{
    const float w = game_work.screenSize.x;
    const float h = game_work.screenSize.y;
    m_texture = Ombrel::Simple2DSystem::LoadImage("textures/pause.tex");
    m_visible = true;
    // Centred in its touch corner: 8 units in, the plate and its sign ran over the screen's edges.
    const float inset = PAUSE_CORNER / 2;
    m_button = new Button(m_texture, w / 2 - inset, h / 2 - inset, &HUDElement_Pause::PauseGame, 0.6f, 0.0f, 1.0f, 0.0f, 1.0f);
    m_button->SetupText(PAUSE_SIGN, 32, Colour::White, _Vector2<float>(0.0f, 0.0f), 0, 0, 0);
    if (Ombrel::BakedStringBox* text = m_button->GetText())
    {
        text->SetStroke(1, Colour::Black);
        text->SetUseLocalClipping(false);
    }
    m_button->SetRespondsToBackButton(true);
    m_button->GetRect()->Set(0, static_cast<long>(std::trunc(w - PAUSE_CORNER)), static_cast<long>(PAUSE_CORNER),
                             static_cast<long>(std::trunc(w)));
    hud.m_buttonManager.Add(m_button);
}

HUDElement_Pause::~HUDElement_Pause()
{
    if (pGame)
        game_work.pPauseButton = nullptr;
}

bool HUDElement_Pause::PauseGame()
{
    pause_game = 1;
    return false;
}

void HUDElement_Pause::Update(Game& game)
{
    pGame = &game;
    game_work.pPauseButton = m_button;
    if (pause_game == 1)
    {
        pause_game = 0;
        game_work.pauseRequested = true;
    }
}
