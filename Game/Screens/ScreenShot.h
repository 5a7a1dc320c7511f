#pragma once
// The run's action shot on the results screen: the capture of the game record's first shot
// slot (or a placeholder), framed around the player's recorded position, tilted by 5
// degrees in a picture frame. A tap on it enlarges it to the whole screen, straightened,
// with an exit control sliding up from the bottom edge; any release brings it back. While
// it is not idle it has priority over the rest of the results screen. A saving path hands
// the finished frame to the platform's screenshot hook; nothing on this platform starts it.

#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Game;
class GameButton;
class GamePopup;
namespace Ombrel
{
    class FancyBakedString;
}

// The platform's screenshot hooks: empty on this platform.
void SSHelperInitialise();
void SSHelperDestroy();
bool SSHelperTakeScreenShot(unsigned int width, unsigned int height, char* fileName);
void SKRemoveBadge();

class ScreenShot
{
public:
    enum
    {
        ACTION_SHOT_IDLE = 0,
        ACTION_SHOT_ZOOM_IN = 1,
        ACTION_SHOT_FRAME_OUT = 2,
        ACTION_SHOT_SHOWN = 3,
        ACTION_SHOT_CONTROLS_IN = 4,
        ACTION_SHOT_CONTROLS_OUT = 5,
        ACTION_SHOT_SAVING = 6,
        ACTION_SHOT_SAVED_MESSAGE = 7,
        ACTION_SHOT_FRAME_IN = 8,
        ACTION_SHOT_ZOOM_OUT = 9,
    };
    static constexpr float ZOOM_TIME = 0.125f;
    static constexpr float FRAME_FADE_TIME = 0.025f;
    static constexpr float CONTROLS_TIME = 0.125f;
    // Where the thumbnail's focus lies without a capture.
    static constexpr float NO_CAPTURE_FOCUS_X = -82.0f;
    static constexpr float NO_CAPTURE_FOCUS_Y = -84.0f;

    ScreenShot();
    ~ScreenShot();

    void Enter(Game& game);
    void Exit(Game& game);
    void Update(Game& game);
    void Draw(Game& game);
    bool IsPriority() const { return m_state != ACTION_SHOT_IDLE; }
    void ExitCalled();
    static bool ExitCallback();
    void SaveCalled();
    static bool SSSaveCallback();
    static bool SocialCallback();
    // The end-of-frame step of the saving path.
    void ProcessScreenShot();
    bool SavedActionShot() const { return m_saved; }
    void DrawScreenShots();
    void DrawScreenShot(const Ombrel::SmartPtr<Ombrel::Texture2D>& texture, _Vector2<float> focus, Colour colour,
                        bool isCapture);

    void SetPosition(const _Vector2<float>& position) { m_position = position; }
    _Vector2<float> GetPosition() const { return m_position; }
    u8 GetState() const { return m_state; }
    float GetZoom() const { return m_zoom; }
    float GetTilt() const { return m_tilt; }
    u8 GetFrameAlpha() const { return m_frameAlpha; }
    _Vector2<float> GetFocus() const { return m_focus; }
    GameButton* GetExitButton() const { return m_exitButton; }
    GamePopup* GetPopup() const { return m_popup; }

private:
    ScreenShot(const ScreenShot&);
    ScreenShot& operator=(const ScreenShot&);

    // The exit control's SetPos followed by its Update, which may call ExitCallback.
    void MoveExitButton(float x, float y);
    bool ThumbnailTapped() const;

    _Vector2<float> m_position;
    Ombrel::SmartPtr<Ombrel::Texture2D> m_frameTexture;
    Ombrel::SmartPtr<Ombrel::Texture2D> m_placeholderTexture;
    Ombrel::SmartPtr<Ombrel::Texture2D> m_homeGlowTexture;
    Ombrel::FancyBakedString* m_caption;
    GamePopup* m_popup;
    GameButton* m_exitButton;
    _Vector2<float> m_focus;
    bool m_saved;
    u8 m_state;
    u8 m_frameAlpha;
    float m_timer;
    float m_tilt;
    float m_zoom;
};

// The live action shot, which the button callbacks reach.
extern ScreenShot* pSS;
