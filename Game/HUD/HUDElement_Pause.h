#pragma once
// The pause button in the top-right corner of a run: a plain button of the HUD's button
// manager (which owns and draws it) that answers the back key too. A press is passed on as
// the record's pause request at the element's next update.

#include "Game/HUD/HUD.h"

class HUDElement_Pause : public HUDElement
{
public:
    explicit HUDElement_Pause(HUD& hud);
    // Leaves the button to the HUD's manager, which deletes it after the elements.
    ~HUDElement_Pause() override;

    void Update(Game& game) override;
    void Draw(Game&) override {}
    void Reset() override {}

    // The button's callback.
    static bool PauseGame();
    Button* GetButton() const { return m_button; }

    // 1 while a press waits to be passed on.
    static s32 pause_game;

private:
    Ombrel::Texture2DPtr m_texture;
    Button* m_button;
};
