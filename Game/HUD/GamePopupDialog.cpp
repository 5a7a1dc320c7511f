/*
 * Builds a yes/no question on GamePopup: the title is the popup's text, lifted above a message
 * line, with a yes and a no button, each with a glow. Update runs the base timing first, then
 * moves the buttons with the animation factor. Once shown, it closes on a touch outside the box
 * and updates the buttons with sCurrentDialogBox pointing at this dialog, so the static callbacks
 * reach YesButtonPressed or NoButtonPressed. Both answers close the dialog, and yes also opens the
 * shop's premium tab. Draw dims the screen before drawing the frame, so the dialog sits above the
 * shade.
 */
#include "Game/HUD/GamePopupDialog.h"

#include "Game/App/Game.h"
#include "Game/App/GameHelpers.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/HUD/GameButton.h"
#include "Game/ShopScreens/Shop.h"
#include "Game/Upscale/Downscaler.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/BakedStringBox.h"

namespace
{
    // The dialog whose Update runs: the callbacks have no object of their own.
    GamePopupDialog* sCurrentDialogBox = nullptr;

    const float DIALOG_WIDTH = 260.0f;
    const float DIALOG_HEIGHT = 140.0f;
    // Seconds of the shown state during which touches outside the box are ignored.
    const float DIALOG_INPUT_DELAY = 0.15f;

    Ombrel::Texture2DPtr DialogTexture(const char* path)
    {
        // Full size on a tablet-sized screen, which this platform always has.
        return DownScaleTextureLoader::LoadImage(path, !IsiPadResolution() && !IsDeviceRetinaDisplay(), 2);
    }

    _Vector2<float> DialogYesPlace(const _Vector2<float>& box)
    {
        // For the 260 x 140 box, the yes button sits at (-65, -44) from the centre and the no
        // button at (65, -44).
        return _Vector2<float>(-box.x / 2 + 65.0f, -box.y / 2 + 26.0f);
    }
    _Vector2<float> DialogNoPlace(const _Vector2<float>& box)
    {
        return _Vector2<float>(box.x / 2 - 65.0f, -box.y / 2 + 26.0f);
    }
}

GamePopupDialog::GamePopupDialog(const char* title, const char* message)
    : GamePopup(title, false), m_message(nullptr), m_yesButton(nullptr), m_noButton(nullptr), m_inputDelay(0.0f)
{
    m_textLift = 32.0f;
    // The base constructor has already loaded the popup as a plain one; the dialog then replaces
    // its size and text lift.
    m_boxSize = _Vector2<float>(DIALOG_WIDTH, DIALOG_HEIGHT);
    m_message = new Ombrel::BakedStringBox(game_work.pFont, 10.0f, 220, 25, Ombrel::ALIGN_CENTRE, 2, 10);
    m_message->SetShadow(2, Colour::Black, _Vector3<float>(1.0f, -1.0f, 0.0f), 0);
    m_message->SetGradient(Colour::White, Colour::White, false);
    m_message->SetText(message);

    Ombrel::Texture2DPtr buttonTexture = DialogTexture("textures/menus/buttonBacking.tex");
    const _Vector2<float> yes = DialogYesPlace(m_boxSize);
    const _Vector2<float> no = DialogNoPlace(m_boxSize);
    // Both buttons share one texture. At 108 x 34 and scale 0.5, each frame's middle is 103 x 29.
    m_yesButton = new GameButton(buttonTexture, yes.x, yes.y, &GamePopupDialog::YesPressed, _Vector2<float>(108, 34),
                                 0.5f);
    m_yesButton->SetupText(GETSTRING(&game_work.stringTable, 724), 14, Colour(154, 255, 139, 255),
                           _Vector2<float>(-4, 4), 0, 0, 8);
    m_noButton = new GameButton(buttonTexture, no.x, no.y, &GamePopupDialog::NoPressed, _Vector2<float>(108, 34), 0.5f);
    m_noButton->SetupText(GETSTRING(&game_work.stringTable, 723), 14, Colour(247, 234, 136, 255),
                          _Vector2<float>(-4, 4), 0, 0, 8);
    m_yesGlow = DialogTexture("textures/menus/shop/buttonBuyGlow.tex");
    m_noGlow = DialogTexture("textures/menus/shop/buttonEquipGlow.tex");
    m_inputDelay = DIALOG_INPUT_DELAY;
}

GamePopupDialog::~GamePopupDialog()
{
    // Frees the buttons and message before the glows. The base destructor then calls
    // GamePopup::Destroy again, which finds nothing left to free.
    GamePopupDialog::Destroy();
    m_yesGlow = Ombrel::Texture2DPtr();
    m_noGlow = Ombrel::Texture2DPtr();
}

void GamePopupDialog::Destroy()
{
    GamePopup::Destroy();
    // Once the base has freed the title and textures, the buttons and message are deleted, each
    // nulled so a second call deletes nothing.
    delete m_yesButton;
    m_yesButton = nullptr;
    delete m_noButton;
    m_noButton = nullptr;
    delete m_message;
    m_message = nullptr;
}

void GamePopupDialog::Kill()
{
    GamePopup::Kill();
}

bool GamePopupDialog::Update()
{
    // A finished dialog returns at once, leaving its buttons where they were.
    if (GamePopup::Update())
        return true;
    sCurrentDialogBox = this;
    const float f = m_animationFactor;
    if (m_yesButton)
        m_yesButton->SetPos(DialogYesPlace(m_boxSize) * f);
    if (m_noButton)
        m_noButton->SetPos(DialogNoPlace(m_boxSize) * f);
    if (m_state == POPUP_SHOWN)
    {
        // The delay counts down only while the dialog is shown.
        if (m_inputDelay > 0.0f)
            m_inputDelay -= game_work.frameTime;
        else
        {
            const float w = m_boxSize.x, h = m_boxSize.y;
            for (Touch& touch : game_work.touch)
            {
                if (!touch.IsPressed())
                    continue;
                const _Vector2<float> at = touch.GetPosition();
                // Touch positions become centre-relative with y up, matching the box; a touch at
                // the screen centre is (0, 0).
                const float px = at.x - game_work.screenSize.x / 2.0f;
                const float py = -(at.y - game_work.screenSize.y / 2.0f);
                // The unscaled box: its drawn border does not count as inside.
                if (px < -w / 2 || px > w / 2 || py < -h / 2 || py > h / 2)
                    Kill();
            }
        }
        // Shown until answered.
        m_stateTimer = 0.0f;
        if (m_yesButton)
            m_yesButton->Update();
        if (m_noButton)
            m_noButton->Update();
    }
    sCurrentDialogBox = nullptr;
    return false;
}

void GamePopupDialog::Draw()
{
    // Without the backing there is no frame to size: draw nothing at all.
    if (!m_backing || m_backing->GetWidth() == 0 || m_backing->GetHeight() == 0)
        return;
    const float f = m_animationFactor;
    // The shade's alpha rises with the factor, up to 128, which is half opacity.
    const u8 alpha = f < 1.0f ? static_cast<u8>(f * 128.0f) : 128;
    Ombrel::Texture2DPtr& white = Game::GetInstance()->GetWhiteTexture();
    if (white)
        Ombrel::Simple2DSystem::DrawSprite(white, _Vector2<float>(0.0f, 0.0f), game_work.screenSize, 0.0f, 0.0f, 1.0f,
                                           0.0f, 1.0f, Colour(0, 0, 0, alpha));
    GamePopup::Draw();
    if (m_state == POPUP_DONE || !(f > 0.0f))
        return;
    if (m_message)
    {
        // x -110 is half the message box's 220 width, which centres it. y moves from 12.5 at
        // factor 0 to 0.5 at factor 1.
        m_message->SetTranslation(_Vector3<float>(-110.0f, f * -12.0f + 12.5f, 0.0f), false);
        m_message->Draw(f, 0.0f, true);
    }
    DrawButton(m_yesButton, m_yesGlow, _Vector2<float>(0.0f, -10.0f), 0.5f);
    DrawButton(m_noButton, m_noGlow, _Vector2<float>(0.0f, -10.0f), 0.5f);
}

void GamePopupDialog::DrawButton(Button* button, Ombrel::Texture2DPtr glow, _Vector2<float> glowOffset,
                                 float glowScale)
{
    if (!button)
        return;
    const float f = m_animationFactor;
    // Buttons are drawn immediately, with the factor as their scale.
    button->Draw(true, _Vector2<float>(f, f));
    glowOffset = glowOffset * f;
    if (!glow || glow->GetWidth() == 0 || glow->GetHeight() == 0)
        return;
    const float GW = static_cast<float>(glow->GetWidth());
    const float GH = static_cast<float>(glow->GetHeight());
    // Example: a 64 x 32 glow at scale 0.5 and factor 1 gives 16 x 16 caps and a 30 x 16 middle.
    // side = 23 puts the caps at plus and minus 23, so the three pieces join edge to edge, 62 wide
    // in all.
    _Vector2<float> cap = _Vector2<float>(GW * 0.5f, GH) * glowScale * f;
    _Vector2<float> middle(30.0f * f, cap.y);
    // A pressed button's glow shrinks by 0.9, as its frame does.
    if (button->IsSelected())
    {
        glowOffset = glowOffset * 0.9f;
        cap = cap * 0.9f;
        middle = middle * 0.9f;
    }
    const _Vector2<float> centre = button->GetPos() + glowOffset;
    const float side = (cap.x + middle.x) / 2.0f;
    Ombrel::Simple2DSystem::DrawSprite(glow, _Vector2<float>(centre.x - side, centre.y), cap, 0.0f, 0.0f, 0.5f, 0.0f,
                                       1.0f, Colour::White);
    Ombrel::Simple2DSystem::DrawSprite(glow, centre, middle, 0.0f, 0.5f, 0.5f, 0.0f, 1.0f, Colour::White);
    Ombrel::Simple2DSystem::DrawSprite(glow, _Vector2<float>(centre.x + side, centre.y), cap, 0.0f, 0.5f, 1.0f, 0.0f,
                                       1.0f, Colour::White);
}

bool GamePopupDialog::YesPressed()
{
    // The dialog is known only while its Update runs; a callback at any other time just plays the
    // sound.
    if (sCurrentDialogBox)
        sCurrentDialogBox->YesButtonPressed();
    if (game_work.pSound)
        game_work.pSound->PlayEffect(71);
    return false;
}

bool GamePopupDialog::NoPressed()
{
    if (sCurrentDialogBox)
        sCurrentDialogBox->NoButtonPressed();
    if (game_work.pSound)
        game_work.pSound->PlayEffect(71);
    return false;
}

void GamePopupDialog::YesButtonPressed()
{
    // Without a shop, the yes answer only closes the dialog.
    if (game_work.pShop)
        game_work.pShop->GotoPremuimTab();
    Kill();
}

void GamePopupDialog::NoButtonPressed()
{
    Kill();
}
