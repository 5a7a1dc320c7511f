#pragma once
// The banner that slides down from the top edge for an unlocked achievement (icon, name,
// score) or a plain notification of the network layer (text only), holds for 2 s and
// slides back up. The achievement manager queues and runs them one at a time; the
// textures and text boxes are shared by all banners.

#include "Source/Types/Vector2.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"

class Game;
namespace Ombrel
{
    class BakedStringBox;
}

class AchievementNotification
{
public:
    // The symbol, a blank and six digits; larger scores show the largest that fits.
    static const s32 MAX_SHOWN_VALUE = 999999;

    AchievementNotification(const char* text, int value, Ombrel::Texture2DPtr icon);
    virtual ~AchievementNotification();

    // Shared content: loaded once before any banner exists, freed when the achievements go.
    static void LoadContent();
    static void UnloadContent();

    // True once the banner has slid back out.
    bool Update(Game&);
    void Draw(Game&);
    void Reset() {}
    void Release();

    u8 State() const { return m_state; }
    float Timer() const { return m_timer; }
    bool Started() const { return m_started; }
    const char* Message() const { return m_message; }
    const char* ValueText() const { return m_valueText; }
    const _Vector2<float>& Position() const { return m_pos; }

    // Seconds before another plain notification is taken.
    static float& NotificationTimer();

    static Ombrel::Texture2DPtr s_banner;
    static Ombrel::Texture2DPtr pBackingTexture;
    static Ombrel::Texture2DPtr pGlow;
    static Ombrel::BakedStringBox* m_text;
    static Ombrel::BakedStringBox* m_notificationFont;
    static Ombrel::BakedStringBox* m_numbertext;

private:
    AchievementNotification(const AchievementNotification&);
    AchievementNotification& operator=(const AchievementNotification&);

    u8 m_state;
    float m_timer;
    s32 m_value;
    bool m_started;
    char m_message[128];
    char m_valueText[11];
    _Vector2<float> m_pos;
    Ombrel::Texture2DPtr m_icon;
};

// The network layer's notifications: category 2 only, at most one per throttle period.
void CustomNotificationCallback(const char* text, int category, int value);
