#pragma once
// The game's immediate-mode touch button: a textured rectangle placed from the screen
// centre (y up) with an optional text box, polled once per frame. It captures a touch that
// goes down inside its rectangle (touch coordinates: top-left origin, y down), highlights
// while that touch stays inside and calls its callback when it is released inside; it may
// also answer the device's back key.

#include "Game/App/GameRect.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class Button
{
public:
    // Members only, the texture empty and the rectangle zero: derived buttons initialise
    // every field themselves.
    Button();
    Button(Ombrel::Texture2DPtr texture, float x, float y, bool (*callback)(), float scale, float u0, float u1, float v0,
           float v1);
    Button(Ombrel::Texture2DPtr texture, int x, int y, bool (*callback)(), float scale, float u0, float u1, float v0,
           float v1);
    // Managers delete framed buttons through Button pointers.
    virtual ~Button();

    // A missing texture, or one without area, leaves the button disabled at size 0.
    void Initialise(Ombrel::Texture2DPtr texture, float x, float y, bool (*callback)(), float scale, float u0, float u1,
                    float v0, float v1);

    // "<n>" breaks the line; at most 127 characters are kept.
    virtual void SetupText(const char* text, float pointSize, Colour colour, _Vector2<float> offset, int maxLines,
                           int width, float inset);
    void SetupFancyText(const char* text, float pointSize, Colour top, Colour middle, Colour bottom, float strokeSize,
                        Colour strokeColour, _Vector2<float> offset, int maxLines, int width);
    virtual void Update();
    virtual void Draw(bool immediate, _Vector2<float> scale);
    virtual void SetPos(float x, float y);
    void SetPos(const _Vector2<float>& pos) { SetPos(pos.x, pos.y); }
    // Forgets the touch without firing: a held touch's release calls nothing.
    void Reset();
    bool InRect() const;

    _Vector2<float> GetPos() const { return m_pos; }
    // The drawn size in pixels.
    _Vector2<float> GetScale() const { return m_size; }
    Ombrel::BakedStringBox* GetText() const { return m_text; }
    GameRect* GetRect() { return &m_rect; }
    bool IsSelected() const { return m_highlightTimer > 0.0f || m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    void SetRespondsToBackButton(bool responds) { m_respondsToBackButton = responds; }
    void SetCallback(bool (*callback)()) { m_callback = callback; }
    void SetPriority(int priority) { m_priority = priority; }
    void SetCollidedTimer(float milliseconds) { m_collidedTimer = milliseconds; }
    bool IsDisabled() const { return m_disabled; }

protected:
    // The touch rectangle of a size centred on a position.
    void ComputeRect(float x, float y, float w, float h);
    // The text position (top-left corner) for a draw scale and highlight.
    _Vector3<float> TextPosition(_Vector2<float> scale, bool highlighted) const;
    // The text box drawn at once or queued, after its sprite.
    void DrawText(bool immediate, _Vector2<float> scale, bool highlighted);
    void BuildText(const char* text, float pointSize, int maxLines, int width, float inset, bool fancy,
                   float strokeSize, Colour strokeColour);

    Ombrel::BakedStringBox* m_text;
    bool (*m_callback)();
    Ombrel::Texture2DPtr m_texture;
    _Vector2<float> m_pos;
    _Vector2<float> m_size;
    s32 m_textWidth;
    float m_u0, m_u1, m_v0, m_v1;
    float m_scale;
    float m_collidedTimer;
    GameRect m_rect;
    bool m_inside;
    bool m_insideNow;
    bool m_selected;
    bool m_disabled;
    bool m_textShrunk;
    s32 m_priority;
    s32 m_touchIndex;
    float m_highlightTimer;
    float m_textHeight;
    _Vector2<float> m_textOffset;
    _Vector2<float> m_touchPos;
    Colour m_textColours[3];
    bool m_respondsToBackButton;

private:
    Button(const Button&);
    Button& operator=(const Button&);
};

// True when the texture exists and has area: the buttons divide by its size.
bool ButtonTextureUsable(const Ombrel::Texture2DPtr& texture);

// A label's text buffer: copying stops after 127 output characters, the terminator kept.
const int BUTTON_TEXT_BYTES = 128;
// Copies at most 127 characters, each "<n>" or "<N>" as one line break; null gives "".
void CopyButtonText(char (&out)[BUTTON_TEXT_BYTES], const char* text);
