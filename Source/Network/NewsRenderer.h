#pragma once
// The news banner: a textured panel slides up from below, shows a text the player can drag
// (springing back past either end, with a fading scroll bar) and at most one link as a
// button inside the text, and slides back down on a tap in a close area or outside it.
// Drawing space: origin at the centre of the logical 480 x 320 screen, y upward.

#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Rectangle.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"
#include "Source/Types/Vector3.h"

namespace Ombrel
{

class Font;

// The banner's look; the owner may adjust it before starting a banner.
struct OpenFeintNewsRenderInfo
{
    OpenFeintNewsRenderInfo();
    ~OpenFeintNewsRenderInfo() { Destroy(); }

    // Releases the three textures and forgets the font.
    void Destroy();

    // Set by StartNewsRender.
    TexturePtr m_texture;
    // Without it no scroll bar is drawn.
    TexturePtr m_sideBarTexture;
    // Two looks stacked: v 0..0.5 released, 0.5..1 pressed. Without it neither the button
    // nor its label is drawn.
    TexturePtr m_newsButtonTexture;
    // Not owned; set by StartNewsRender.
    Font* m_font;
    bool m_capsOnly;
    Colour m_textColour;
    // The font scale, and the line step that makes room for the button.
    u32 m_fontSize;
    // Relative to the panel's centre.
    Vector3 m_textPosition;
    Vector3 m_onScreenPosition;
    u32 m_textWidth;
    // A touch going down here starts no drag; one whose last reported position lies here
    // closes the banner when lifted.
    OmbrelRectangle m_closeButtonArea;
    OmbrelRectangle m_closeArea;
    // Where the text shows and can be dragged, for the resting panel.
    OmbrelRectangleDec m_textArea;
    dec32 m_textureScale;
};

enum NewsRendererState : s32
{
    NEWS_RENDERER_STATE_IN = 0,
    NEWS_RENDERER_STATE_IDLE = 1,
    NEWS_RENDERER_STATE_SCROLL = 2,
    NEWS_RENDERER_STATE_OUT = 3,
};

class OpenFeintNewsRenderer
{
public:
    static const int NEWS_STRING_SIZE = 4096;
    static const int URL_SIZE = 512;

    OpenFeintNewsRenderer();
    virtual ~OpenFeintNewsRenderer() { Destroy(); }

    void Destroy() { m_renderInfo.Destroy(); }
    OpenFeintNewsRenderInfo* GetRenderInfo() { return &m_renderInfo; }

    // Both are required: the texture's height is read at once, the font measures the text.
    void StartNewsRender(const TexturePtr& texture, Font* font);
    // False once the slide-out has finished (and in every update after it).
    bool Update(dec32 dt);
    void Draw();
    // Called when a touch goes down and again with each later position while it is held.
    void ModalTouchDown(dec32 x, dec32 y);
    void ModalTouchEnded(dec32 x, dec32 y);
    // Releases the textures at once; the state stays as it was.
    void CancelNewsRender() { Destroy(); }
    void SetNewsString(const char* string);

    // Read access for tests and tools.
    NewsRendererState GetState() const { return m_state; }
    const Vector3& GetPosition() const { return m_position; }
    const Vector2& GetTextOffset() const { return m_textOffset; }
    const char* GetProcessedNews() const { return m_newsString; }
    const char* GetUrlLink() const { return m_urlLink; }
    const char* GetUrlName() const { return m_urlName; }
    dec32 GetButtonHeight() const { return m_buttonHeight; }
    dec32 GetButtonWidth() const { return m_buttonWidth; }
    bool IsButtonDown() const { return m_buttonDown; }
    dec32 GetScrollVelocity() const { return m_scrollVel; }
    dec32 GetHeightOfText() const { return m_heightOfText; }
    u8 GetSidebarAlpha() const { return m_sidebarAlpha; }

protected:
    void GetNewsString();
    void ProcessNewsString();
    bool IsValidChar(char testChar);
    int ParseUrl(int i, int length);
    void TransitionOut();
    void GetButtonInfo(Vector2* trans, Vector2* scale);
    void DrawLinkButton(OmbrelRectangleDec* rect);
    bool UpdateCoords(Vector2* trans, Vector2* scale, dec32* v0, dec32* v1, OmbrelRectangleDec* rect);

private:
    // The font scale, never below a tenth, so the line steps stay finite.
    dec32 FontSize() const;
    // The text window moved with the panel.
    OmbrelRectangleDec MovedTextArea() const;
    dec32 TextAreaHeight() const;
    dec32 MaxOffset() const;

    OpenFeintNewsRenderInfo m_renderInfo;
    Vector3 m_position;
    Vector3 m_targetPosition;
    Vector3 m_originalPosition;
    Vector2 m_touchPoint;
    Vector2 m_scrollStartPos;
    // A larger y moves the text up and shows later lines.
    Vector2 m_textOffset;
    NewsRendererState m_state;
    char m_newsString[NEWS_STRING_SIZE];
    dec32 m_transitionTimeCurrent;
    // -1 until measured at the first draw.
    dec32 m_heightOfText;
    dec32 m_scrollVel;
    s32 m_movementFrame;
    // From the text origin down to the button's centre; -1 when the text has no link.
    dec32 m_buttonHeight;
    dec32 m_buttonWidth;
    bool m_buttonDown;
    u8 m_sidebarAlpha;
    dec32 m_urlFontSize;
    dec32 m_textMovement;
    char m_urlLink[URL_SIZE];
    char m_urlName[URL_SIZE];
};

} // namespace Ombrel
