#pragma once
// A message popup with a title, a message line and yes and no buttons over a darkened
// screen. It stays up until answered: yes takes the player to the shop's premium tab, no
// and a touch outside the box close it. Its owner only sees it finish.

#include "Game/HUD/GamePopup.h"

class Button;

class GamePopupDialog : public GamePopup
{
public:
    GamePopupDialog(const char* title, const char* message);
    ~GamePopupDialog() override;

    bool Update() override;
    void Draw() override;
    void Kill() override;
    void Destroy() override;

    void DrawButton(Button* button, Ombrel::Texture2DPtr glow, _Vector2<float> glowOffset, float glowScale);

    // The buttons' callbacks: they answer the dialog whose Update is running.
    static bool YesPressed();
    static bool NoPressed();
    void YesButtonPressed();
    void NoButtonPressed();

    Button* YesButton() const { return m_yesButton; }
    Button* NoButton() const { return m_noButton; }
    Ombrel::BakedStringBox* MessageBox() const { return m_message; }
    float InputDelay() const { return m_inputDelay; }

private:
    Ombrel::BakedStringBox* m_message;
    Ombrel::Texture2DPtr m_yesGlow;
    Ombrel::Texture2DPtr m_noGlow;
    Button* m_yesButton;
    Button* m_noButton;
    float m_inputDelay;
};
