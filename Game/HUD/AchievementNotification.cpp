/*
 * Drives one achievement or plain banner through three states: slide in, hold and slide out. Its
 * centre moves between a hidden point and a shown point measured from the screen centre. Update
 * advances the state by frame time and returns true once the banner has left; Draw renders it only
 * after Update has started it. The banner textures and the three text boxes are statics shared by
 * every banner, and each banner writes its own texts into them when it starts. A file-level timer
 * throttles the plain notifications that CustomNotificationCallback takes.
 */
#include "Game/HUD/AchievementNotification.h"

#include <cstdio>
#include <cstring>

#include "Game/App/FrameTime.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/Missions/MissionManager.h"
#include "Game/Missions/MissionResultsTask.h"
#include "Game/Progress/AchievementManager.h"
#include "Game/Upscale/Downscaler.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/Font/BakedStringBox.h"

// Shared by every banner: LoadContent loads these and UnloadContent drops them.
Ombrel::Texture2DPtr AchievementNotification::s_banner;
Ombrel::Texture2DPtr AchievementNotification::pBackingTexture;
Ombrel::Texture2DPtr AchievementNotification::pGlow;
// The text boxes stay null until LoadContent runs; Update and Draw check each one before using it.
Ombrel::BakedStringBox* AchievementNotification::m_text = nullptr;
Ombrel::BakedStringBox* AchievementNotification::m_notificationFont = nullptr;
Ombrel::BakedStringBox* AchievementNotification::m_numbertext = nullptr;

namespace
{
    // Seconds left before CustomNotificationCallback takes another plain notification; in this
    // file it counts down only inside Update.
    float notificationTimer = 0.0f;

    const float NOTIFICATION_SLIDE_TIME = 0.125f;
    const float NOTIFICATION_HOLD_TIME = 2.0f;

    // 32 units above the top edge, and 16 below it.
    _Vector2<float> NotificationHidden() { return _Vector2<float>(0.0f, game_work.screenSize.y / 2.0f + 32.0f); }
    _Vector2<float> NotificationShown() { return _Vector2<float>(0.0f, game_work.screenSize.y / 2.0f - 16.0f); }

    // Gives the fraction of a slide, from 0 to 1, for the seconds elapsed, clamped at both ends.
    // Example: 0.0625 s gives 0.5, so with a screen height of 320 the banner sits halfway between
    // 192 and 144.
    float NotificationSlide(float timer)
    {
        const float t = timer / NOTIFICATION_SLIDE_TIME;
        return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    }

    // Builds one shared box at point size 11 with the given width and a height of 16, in white,
    // with a black outline of 1 when stroke is set.
    Ombrel::BakedStringBox* NotificationTextBox(int width, Ombrel::ALIGNMENT_TYPE alignment, bool stroke)
    {
        Ombrel::BakedStringBox* box = new Ombrel::BakedStringBox(game_work.pFont, 11.0f, width, 16, alignment, 1, 5);
        if (stroke)
            box->SetStroke(1, Colour::Black);
        box->SetColour(Colour::White, false);
        return box;
    }

    // Draws the texture at a centre and size over the given horizontal texture range and the full
    // vertical range, unrotated and untinted.
    void NotificationPiece(Ombrel::Texture2DPtr& texture, const _Vector2<float>& centre, const _Vector2<float>& size,
                           float u0, float u1)
    {
        Ombrel::Simple2DSystem::DrawSprite(texture, centre, size, 0.0f, u0, u1, 0.0f, 1.0f, Colour::White);
    }

    // A quarter of the texture's pixel size; the texture passed must be loaded, since it is
    // dereferenced.
    _Vector2<float> NotificationQuarterSize(const Ombrel::Texture2DPtr& texture)
    {
        return _Vector2<float>(static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight())) *
               0.25f;
    }
}

float& AchievementNotification::NotificationTimer()
{
    return notificationTimer;
}

// A negative value marks a plain notification: the value text stays empty, and that later selects
// the single wide text box.
AchievementNotification::AchievementNotification(const char* text, int value, Ombrel::Texture2DPtr icon)
    : m_icon(icon)
{
    m_valueText[0] = '\0';
    if (value >= 0)
    {
        // U+E008, the score symbol of the game font.
        const int shown = value > MAX_SHOWN_VALUE ? MAX_SHOWN_VALUE : value;
        // The UTF-8 symbol takes 3 bytes, so the clamped maximum of 999999 fills all 11 bytes once
        // the blank and the terminator are counted.
        std::snprintf(m_valueText, sizeof m_valueText, "%s %i", "\xEE\x80\x88", shown);
    }
    // A null text gives an empty message; longer texts are cut to 127 bytes.
    std::snprintf(m_message, sizeof m_message, "%s", text ? text : "");
    m_timer = 0.0f;
    m_value = value;
    m_started = false;
    // Starting at the hidden point means the first slide frame begins off screen.
    m_pos = NotificationHidden();
    m_state = 0;
}

AchievementNotification::~AchievementNotification()
{
    Release();
}

// Drops only this banner's icon reference; the shared statics stay loaded.
void AchievementNotification::Release()
{
    m_icon = Ombrel::Texture2DPtr();
}

void AchievementNotification::LoadContent()
{
    s_banner = Ombrel::Simple2DSystem::LoadImage("textures/achievements/completePopup.tex");
    pBackingTexture = Ombrel::Simple2DSystem::LoadImage("textures/menus/shop/achievementBacking.tex");
    pGlow = DownScaleTextureLoader::LoadImage("textures/menus/shop/achievementGlow.tex", false, 2);
    // Deleting the old boxes first lets a second LoadContent replace them without leaking.
    delete m_text;
    delete m_notificationFont;
    delete m_numbertext;
    // Value banners use the 192-wide name box beside the 64-wide right-aligned score box; plain
    // banners use the 232-wide box alone.
    m_text = NotificationTextBox(192, Ombrel::ALIGN_CENTRE, true);
    m_notificationFont = NotificationTextBox(232, Ombrel::ALIGN_CENTRE, true);
    m_numbertext = NotificationTextBox(64, Ombrel::ALIGN_RIGHT_CENTRE, false);
}

void AchievementNotification::UnloadContent()
{
    // Every shared pointer is reset, so any Draw after this skips the missing pieces.
    s_banner = Ombrel::Texture2DPtr();
    pBackingTexture = Ombrel::Texture2DPtr();
    pGlow = Ombrel::Texture2DPtr();
    delete m_text;
    m_text = nullptr;
    delete m_notificationFont;
    m_notificationFont = nullptr;
    delete m_numbertext;
    m_numbertext = nullptr;
}

bool AchievementNotification::Update(Game&)
{
    // The throttle counts down before the pause check, so it keeps running while a banner waits.
    if (notificationTimer > 0.0f)
        notificationTimer -= game_work.frameTime;
    // A mission banner or the prestige cash-in's white flash is up: wait, unstarted banners
    // undrawn.
    if (MissionObjective::showingObjectiveComplete || MissionResultsTask::GetScreenFlashBrightness() > 0.0f)
        return false;
    // Runs once, on the first unpaused frame. It plays the sound and writes this banner's texts
    // into the shared boxes, overwriting whatever the previous banner left there.
    if (!m_started)
    {
        if (game_work.pSound)
            game_work.pSound->PlayEffect(153);
        m_started = true;
        if (m_valueText[0] != '\0')
        {
            if (m_numbertext)
                m_numbertext->SetText(m_valueText);
            if (m_text)
                m_text->SetText(m_message);
        }
        else if (m_notificationFont)
            m_notificationFont->SetText(m_message);
    }
    // Set on every running frame and cleared only when the slide out ends.
    game_work.achievementShowing = true;
    const float dt = game_work.frameTime;
    switch (m_state)
    {
    // Slide in: the position follows the clamped fraction. At the end the banner snaps to the
    // shown point and the timer restarts for the hold.
    case 0:
        m_timer += dt;
        m_pos = _Vector2<float>::Lerp(NotificationHidden(), NotificationShown(), NotificationSlide(m_timer));
        if (m_timer >= NOTIFICATION_SLIDE_TIME)
        {
            m_state = 1;
            m_timer = 0.0f;
            m_pos = NotificationShown();
        }
        break;
    case 1:
        m_timer += dt;
        // Holds at the shown point for NOTIFICATION_HOLD_TIME, as TimerReached judges it.
        if (TimerReached(m_timer, NOTIFICATION_HOLD_TIME))
        {
            m_state = 2;
            m_timer = 0.0f;
        }
        break;
    case 2:
        m_timer += dt;
        // Slide out, the reverse of state 0. Reaching the hidden point clears the shared showing
        // flag and reports the banner finished.
        m_pos = _Vector2<float>::Lerp(NotificationShown(), NotificationHidden(), NotificationSlide(m_timer));
        if (m_timer >= NOTIFICATION_SLIDE_TIME)
        {
            m_pos = NotificationHidden();
            game_work.achievementShowing = false;
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void AchievementNotification::Draw(Game&)
{
    // A banner that has not started, because a mission banner or the flash is still holding it
    // back, draws nothing.
    if (!m_started)
        return;
    if (s_banner)
    {
        const float bw = static_cast<float>(s_banner->GetWidth());
        const float bh = static_cast<float>(s_banner->GetHeight());
        // The banner is built from three pieces of one texture. The middle sixteenth (u 0.46875 to
        // 0.53125) is stretched to 234 wide, then the left and right halves are drawn at their own
        // width, 124 to either side of the centre.
        NotificationPiece(s_banner, m_pos, _Vector2<float>(234.0f, bh), 0.46875f, 0.53125f);
        NotificationPiece(s_banner, m_pos - _Vector2<float>(124.0f, 0.0f), _Vector2<float>(bw / 2.0f, bh), 0.0f, 0.5f);
        NotificationPiece(s_banner, m_pos + _Vector2<float>(124.0f, 0.0f), _Vector2<float>(bw / 2.0f, bh), 0.5f, 1.0f);
    }
    // The icon sits 100 left and 2 up from the centre at quarter size. The backing and the glow
    // sit 120 left, and the glow is drawn over the backing and only together with it.
    if (m_icon)
        NotificationPiece(m_icon, m_pos + _Vector2<float>(-100.0f, 2.0f), NotificationQuarterSize(m_icon), 0.0f, 1.0f);
    if (pBackingTexture)
    {
        const _Vector2<float> centre = m_pos + _Vector2<float>(-120.0f, 2.0f);
        NotificationPiece(pBackingTexture, centre, NotificationQuarterSize(pBackingTexture), 0.0f, 1.0f);
        if (pGlow)
            NotificationPiece(pGlow, centre, NotificationQuarterSize(pGlow), 0.0f, 1.0f);
    }
    // Taking the translation as the box's left edge: the 192-wide name box starts 96 left and is
    // centred, the score box spans 58 to 122 right, and the plain 232-wide box starts 116 left and
    // is centred. All of them sit 11 up.
    if (m_valueText[0] != '\0')
    {
        if (m_text)
        {
            m_text->SetTranslation(_Vector3<float>(m_pos.x - 96.0f, m_pos.y + 11.0f, 0.0f), false);
            m_text->Draw(1.0f, 0.0f, true);
        }
        if (m_numbertext)
        {
            m_numbertext->SetTranslation(_Vector3<float>(m_pos.x + 58.0f, m_pos.y + 11.0f, 0.0f), false);
            m_numbertext->Draw(1.0f, 0.0f, true);
        }
    }
    else if (m_notificationFont)
    {
        m_notificationFont->SetTranslation(_Vector3<float>(m_pos.x - 116.0f, m_pos.y + 11.0f, 0.0f), false);
        m_notificationFont->Draw(1.0f, 0.0f, true);
    }
}

// Takes only category 2 and only when the throttle has run out. The value argument is ignored: the
// banner gets value -1 and no icon, so it shows as plain text. Each accepted call blocks the
// others for 10 seconds of Update time.
void CustomNotificationCallback(const char* text, int category, int)
{
    if (category != 2 || notificationTimer > 0.0f)
        return;
    notificationTimer = 10.0f;
    AchievementManager::GetInstance()->PushNotification(new AchievementNotification(text, -1, Ombrel::Texture2DPtr()));
}
