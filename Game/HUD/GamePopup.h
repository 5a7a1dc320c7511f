#pragma once
// A short message in a framed box in the middle of the screen: it pops open with an
// overshoot, stays up a second and shrinks away. The waiting form is taller, turns a
// spinner under the text and stays until its owner kills it, 30 s at most; the notice form is
// wider, holds four lines and stays up as long as its owner asks. The owner
// creates it with new, updates it every frame, deletes it once Update answers true and draws
// it after its own drawing. It reads no input.

#include "Source/Texture/Texture.h"
#include "Source/Types/Vector2.h"

namespace Ombrel
{
    class BakedStringBox;
}

class GamePopup
{
public:
    enum
    {
        POPUP_DONE = 0,
        POPUP_OPENING = 1,
        POPUP_SHOWN = 2,
        POPUP_CLOSING = 3,
    };

    GamePopup(const char* text, bool waiting);
    // A notice: a wider box of up to four lines that stays up for the given seconds.
    GamePopup(const char* text, float showTime);
    virtual ~GamePopup();

    // True once done: the owner deletes the popup.
    virtual bool Update();
    virtual void Draw();
    // Starts closing, from any state.
    virtual void Kill();
    virtual void Destroy();

    void LoadContent();
    void UnloadContent();

    int State() const { return m_state; }
    float StateTimer() const { return m_stateTimer; }
    float AnimationFactor() const { return m_animationFactor; }
    float SpinnerTimer() const { return m_spinnerTimer; }
    const _Vector2<float>& BoxSize() const { return m_boxSize; }
    Ombrel::BakedStringBox* TextBox() const { return m_text; }

protected:
    // The spinner's angle in degrees: 45-degree steps, eight a second.
    float SpinnerRotation() const;

    Ombrel::Texture2DPtr m_backing;
    Ombrel::Texture2DPtr m_spinner;
    Ombrel::BakedStringBox* m_text;
    bool m_waiting;
    float m_stateTimer;
    float m_animationFactor;
    int m_state;
    float m_spinnerTimer;
    _Vector2<float> m_boxSize;
    float m_textLift;
    float m_showTime;

private:
    GamePopup(const GamePopup&);
    GamePopup& operator=(const GamePopup&);
};

// The nine-slice frame of a popup's backing around a centre, its 13-texel border unscaled:
// nothing when the texture is missing.
void DrawPopupFrame(Ombrel::Texture2DPtr& backing, const _Vector2<float>& size);
