#pragma once
// The title screen: props drawn in the level's first room (foreground panels, logo and glow,
// table with gramophone and coffee cup, ceiling light and cones, alarm light, do-not-touch
// sign, two gadget monitors, best-distance screen, lost-dog poster, vorizuv stand), the
// pulsing start prompt and the menu's button column. A touch the column does not take
// launches the run: the logo flies off and one second later the player starts its intro at
// the wall, which bursts open. The room then scrolls away with the level and goes dark.
//
// Positions are logical, y up; the room origin is m_position plus the level's offsets.

#include <string>

#include "Game/App/GameRect.h"
#include "Game/Sprites/SpriteFile.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class ButtonFrame;
class Game;
class ShopItem;

namespace Ombrel
{
    class BakedStringBox;
    class FancyBakedString;
    class File;
}

class TitleMenu
{
public:
    // One gadget monitor: its screen sprite and the brightness of the icon shown on it.
    struct PERK_MONITORS
    {
        PERK_MONITORS() : brightness(0) {}
        ~PERK_MONITORS() {}

        SpriteFile sprite;
        u8 brightness;
    };

    // Icon brightness for the monitor sprite's frames 1 to 4.
    static const u8 monitorIconBrightness[4];
    // The record in the in-run save.
    static constexpr u32 SAVE_RECORD_SIZE = 46;

    TitleMenu();
    ~TitleMenu();

    void Update(Game& game);
    void Draw(Game& game);
    void DrawText();
    void UpdateBestString();
    void LoadVorizuv();
    bool CollidingWithPlayer();
    // The alarm light's 32 x 32 touch rectangle for the room's current place.
    GameRect GetAlarmRect() const;

    // A visit to the title, and an immediate new run.
    void Enter(Game& game);
    void Retry(Game& game);
    // The title task's exit: the room stays drawn, focus and activity go.
    void Close();
    void StartBloom();
    void CollectVorizuv() { m_vorizuvCollected = true; }

    // The stand's screen position and the size of its shown half.
    _Vector2<float> GetVorizuvPos() const;
    _Vector2<float> GetVorizuvScale() const;
    // Far off screen once the wall is broken.
    _Vector2<float> GetTouchSignPos() const;
    _Vector2<float> GetTouchSignScale() const;

    bool IsCollidingWithFrame(_Vector2<float> point) const;
    bool IsMenuOut() const;
    bool IsMenuInteractive() const { return m_focus && !m_launching && !m_wallBroken && !m_alarmRinging; }
    bool IsActive() const { return m_active; }
    bool IsFocus() const { return m_focus; }
    bool IsWallBroken() const { return m_wallBroken; }
    bool IsOnScreen() const { return m_onScreen; }
    bool IsLaunching() const { return m_launching; }
    bool IsAlarmRinging() const { return m_alarmRinging; }
    bool IsVorizuvCollected() const { return m_vorizuvCollected; }
    bool IsTouchAllowed() const { return m_touchAllowed; }
    bool IsAlarmTouched() const { return m_alarmTouched; }
    bool IsFlickerOn() const { return m_flickerOn; }
    void SetLevelScrollDelay(float seconds) { m_levelScrollDelay = seconds; }
    float GetLevelScrollDelay() const { return m_levelScrollDelay; }
    void SetPlayerStartOffset(_Vector2<float> offset) { m_playerStartOffset = offset; }
    _Vector2<float> GetPlayerStartOffset() const { return m_playerStartOffset; }

    ButtonFrame* GetButtonFrame() const { return m_buttonFrame; }
    _Vector2<float> GetPosition() const { return m_position; }
    float GetTitleY() const { return m_titleY; }
    float GetTitleSpeed() const { return m_titleSpeed; }
    float GetLaunchTimer() const { return m_launchTimer; }
    float GetMusicDelay() const { return m_musicDelay; }
    float GetFadeDelay() const { return m_fadeDelay; }
    float GetPromptAngle() const { return m_promptAngle; }
    float GetIdleAngle() const { return m_idleAngle; }
    float GetBloomTimer() const { return m_bloomTimer; }
    u8 GetBloomState() const { return m_bloomState; }
    u8 GetTitleAlpha() const { return m_titleAlpha; }
    u8 GetGlowAlpha() const { return m_glowAlpha; }
    u8 GetFlickerAlpha() const { return m_flickerAlpha; }
    // The start prompt's alpha for the current pulse phase.
    u8 GetPromptAlpha() const;
    // The logo's scale for a room scrolled to x on this screen.
    static float TitleScale(float x);
    const PERK_MONITORS& GetMonitor(int i) const { return m_perkMonitors[i]; }
    // Sets the monitor's brightness from its sprite frame (frames 1 to 4; others keep it).
    static void ApplyMonitorBrightness(PERK_MONITORS& monitor, u32 frame);
    // The alpha of a gadget icon on a monitor of that brightness.
    static u8 IconAlpha(u8 brightness) { return static_cast<u8>((brightness + 128) % 256); }
    Ombrel::BakedStringBox* GetBestText() const { return m_bestText; }
    Ombrel::FancyBakedString* GetStartPrompt() const { return m_startPrompt; }
    bool HasTitleTexture() const { return static_cast<bool>(m_title); }
    bool HasLostPoster() const { return static_cast<bool>(m_lostPoster); }
    bool HasVorizuvStand() const { return static_cast<bool>(m_vorizuvStand); }
    const std::string& GetVorizuvItem() const { return m_vorizuvItem; }
    // The lost poster's file for the counter ("" for none).
    static const char* LostPosterFile(int counter);
    // The stand texture for an equipped vorizuv item (names compare exactly).
    static const char* VorizuvStandFile(const std::string& item);

    void LoadContent();
    void UnloadContent();
    void LoadTitleTexture();
    void UnloadTitleTexture();
    void LoadLostPoster();
    ShopItem* GetPerkItem(int slot);

    bool SaveState(Ombrel::File* file);
    // Stops at the first short read; the fields read before keep their new values.
    bool LoadState(Ombrel::File* file, Game& game);

private:
    TitleMenu(const TitleMenu&);
    TitleMenu& operator=(const TitleMenu&);

    // The room follows the level: placed once, in the first focused update or draw.
    void PlaceRoom();
    // The flicker of the light cones for a new visit.
    void StartFlicker();
    void UpdateLaunch();
    void UpdateFocused();
    void UpdateUnfocused();
    void DrawRoom(const _Vector2<float>& origin);
    void DrawLogo();
    // A quad of the whole texture at its full size (or the given one) on the draw queue.
    void Queue(int layer, Ombrel::Texture2DPtr& texture, const _Vector2<float>& at, Colour colour, float width,
               float height, float u0 = 0.0f, float u1 = 1.0f);

    Ombrel::Texture2DPtr m_foreground1;
    Ombrel::Texture2DPtr m_foreground2;
    Ombrel::Texture2DPtr m_wallHole;
    Ombrel::Texture2DPtr m_title;
    Ombrel::Texture2DPtr m_vorizuvStand;
    Ombrel::Texture2DPtr m_light;
    Ombrel::Texture2DPtr m_lightEffect2;
    Ombrel::Texture2DPtr m_lightEffect;
    Ombrel::Texture2DPtr m_touchSign;
    Ombrel::Texture2DPtr m_alarmLight;
    Ombrel::Texture2DPtr m_titleGlow;
    Ombrel::Texture2DPtr m_table;
    Ombrel::Texture2DPtr m_lostPoster;
    SpriteFile m_gramophone;
    SpriteFile m_coffeeCup;
    SpriteFile m_alarmGlow;
    SpriteFile m_bestScreen;
    PERK_MONITORS m_perkMonitors[2];
    Ombrel::BakedStringBox* m_bestText;
    Ombrel::FancyBakedString* m_startPrompt;
    ButtonFrame* m_buttonFrame;
    u8 m_glowAlpha;
    u8 m_titleAlpha;
    u8 m_bloomState;
    u8 m_flickerAlpha;
    float m_musicDelay;
    float m_promptAngle;
    float m_launchTimer;
    float m_titleSpeed;
    float m_titleY;
    float m_idleAngle;
    float m_fadeDelay;
    float m_bloomTimer;
    _Vector2<float> m_position;
    bool m_launching;
    bool m_wallBroken;
    bool m_alarmRinging;
    bool m_onScreen;
    bool m_focus;
    bool m_active;
    bool m_vorizuvCollected;
    bool m_touchAllowed;
    bool m_alarmTouched;
    bool m_flickerOn;
    float m_flickerTimer;
    float m_levelScrollDelay;
    _Vector2<float> m_playerStartOffset;
    std::string m_vorizuvItem;
};
