#pragma once
// The base of the title's sliding side panels: a framed panel with a tab that slides onto
// the screen and back in 0.075 s, toggled by touches or its owner. A right-hand panel
// (flipped) hides at +270, opens to the left and closes on a touch outside it; a left-hand
// panel hides at -208, opens to the right and toggles on a touch on it. Owners delete a
// panel through its own type: there is no virtual destructor.

#include "Source/Startup/Macros.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Vector2.h"

namespace Ombrel
{
    class FancyBakedString;
}

class MainFrameView
{
public:
    static constexpr float SLIDE_TIME = 0.075f;
    static constexpr float HIDDEN_RIGHT = 270.0f;
    static constexpr float HIDDEN_LEFT = -208.0f;
    static constexpr int DEFAULT_LAYER = 13;

    explicit MainFrameView(bool flipped);
    ~MainFrameView();

    void Initialise(bool flipped);
    // Safe to repeat.
    void Destroy();

    virtual void Update();
    virtual void Draw(bool immediate);
    virtual void Enter();
    virtual void Exit() {}
    virtual bool HasButtonAtPos(_Vector2<float>) { return false; }

    void SlideIn();
    void SlideOut();
    void Slide();

    void DrawBacking(bool immediate, _Vector2<float> p);
    void DrawBackingFlipped(bool immediate, _Vector2<float> p);
    void DrawSprite(bool immediate, Ombrel::Texture2DPtr& texture, const _Vector2<float>& position,
                    _Vector2<float> size, float u0, float u1, float v0, float v1, Colour colour);

    _Vector2<float> GetOffset() const { return m_slideOffset; }
    bool IsFrameOut() const { return m_isOut || m_slideTimer > 0.0f; }
    bool IsOut() const { return m_isOut; }
    float SlideTimer() const { return m_slideTimer; }
    int Layer() const { return m_layer; }
    _Vector2<float> GetPosition() const { return m_position; }
    void SetPosition(const _Vector2<float>& position) { m_position = position; }
    // The panel's centre: the anchor plus the slide offset.
    _Vector2<float> Centre() const { return m_position + m_slideOffset; }
    Ombrel::FancyBakedString* Title() const { return m_title; }

protected:
    struct BackingLayout;
    void DrawBackingLayout(bool immediate, _Vector2<float> p, const BackingLayout& layout);

    float Hidden() const { return m_flipped ? HIDDEN_RIGHT : HIDDEN_LEFT; }
    // Starts a slide in the direction given, with its sound.
    void StartSlide(bool out);
    // One frame of a finger scrolling the open panel's content: picks up a touch down on
    // the panel, follows it, and coasts at 0.9 a frame after it lifts. Returns the upward
    // move of this frame; dragged tells whether a finger holds the content.
    float DragScroll(int& touchIndex, _Vector2<float>& lastTouch, float& velocity, int& stillFrames,
                     bool& dragged) const;

    _Vector2<float> m_position;
    Ombrel::Texture2DPtr m_backingTexture;
    Ombrel::Texture2DPtr m_arrowTexture;
    Ombrel::Texture2DPtr m_arrowGlowTexture;
    float m_slideTimer;
    bool m_flipped;
    bool m_isOut;
    int m_layer;
    _Vector2<float> m_slideOffset;
    Ombrel::FancyBakedString* m_title;

private:
    MainFrameView(const MainFrameView&);
    MainFrameView& operator=(const MainFrameView&);
};
