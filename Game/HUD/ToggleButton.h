#pragma once
// A framed two-state button for a choice among a few options shown side by side. It
// reacts the moment a touch goes down inside it, and only while not selected; it stays
// selected until its owner deselects it. Bright when selected, dimmed when not: the other
// way round from the plain button. Its frame is the framed button's nine-slice, so it is
// built on that class; its clip rectangle stays empty.

#include "Game/HUD/GameButton.h"

class ToggleButton : public GameButton
{
public:
    ToggleButton() {}
    ToggleButton(Ombrel::Texture2DPtr texture, float x, float y, bool (*callback)(), _Vector2<float> size, float scale);
    ~ToggleButton() override;

    // A missing texture leaves the toggle disabled.
    void Initialise(Ombrel::Texture2DPtr texture, float x, float y, bool (*callback)(), float scale,
                    _Vector2<float> size);

    using Button::SetupText;
    // A fixed point size, no fitting; a stroke only when its size is above 0.
    virtual void SetupText(const char* text, float pointSize, Colour colour, _Vector2<float> offset, int maxLines,
                           int width, float strokeSize, Colour strokeColour);
    void Update() override;
    void Draw(bool immediate, _Vector2<float> scale) override;

    void DrawButtonImmediate(_Vector2<float> scale);
    void DrawButtonBatch(_Vector2<float> scale);
};
