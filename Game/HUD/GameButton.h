#pragma once
// A button drawn as a nine-slice frame of its texture stretched to a size given in pixels:
// the outer 13 texels on each side form the corners and edges. A clip rectangle (centre
// coordinates, y up; zero height means none) cuts the frame vertically, for scrolling lists.

#include "Game/HUD/Button.h"
#include "Source/Types/Rectangle.h"

class GameButton : public Button
{
public:
    GameButton(Ombrel::Texture2DPtr texture, float x, float y, bool (*callback)(), _Vector2<float> size, float scale);
    ~GameButton() override {}

    // A missing texture leaves the button disabled at size 0.
    void Initialise(Ombrel::Texture2DPtr texture, float x, float y, bool (*callback)(), float scale,
                    _Vector2<float> size);
    void Draw(bool immediate, _Vector2<float> scale) override;
    void DrawButton(bool immediate, _Vector2<float> scale);
    void DrawSprite(bool immediate, Ombrel::Texture2DPtr& texture, _Vector2<float> centre, Colour colour,
                    _Vector2<float> size, float uLeft, float uRight, float vTop, float vBottom);
    // The same on a given layer of the draw queue when queued.
    void DrawSprite(bool immediate, Ombrel::Texture2DPtr& texture, _Vector2<float> centre, Colour colour,
                    _Vector2<float> size, float uLeft, float uRight, float vTop, float vBottom, int layer);
    // The nine pieces at the draw scale, each shrunk by a factor, in one colour.
    void DrawFrame(bool immediate, _Vector2<float> scale, Colour colour, float shrink, int layer);
    // Cuts one piece to the clip rectangle vertically; false when it lies wholly outside.
    static bool UpdateTextureData(_Vector2<float>* centre, _Vector2<float>* size, float* vTop, float* vBottom,
                                  const Ombrel::OmbrelRectangleT<float>* clip);
    // Needs no texture: the rectangle follows the stored size.
    void SetPos(float x, float y) override;
    using Button::SetPos;
    // A null rectangle is ignored; a text box that exists now is clipped in world space.
    void SetClipRect(Ombrel::OmbrelRectangleT<float>* clip);

    _Vector2<float> GetMiddleSize() const { return m_middleSize; }
    _Vector2<float> GetTopBottomSize() const { return m_topBottomSize; }
    _Vector2<float> GetLeftRightSize() const { return m_leftRightSize; }
    _Vector2<float> GetCornerSize() const { return m_cornerSize; }

protected:
    GameButton() {}
    void InitialiseFrame(Ombrel::Texture2DPtr texture, float x, float y, bool (*callback)(), float scale,
                         _Vector2<float> size);

    Ombrel::OmbrelRectangleT<float> m_clipRect;
    _Vector2<float> m_middleSize;
    _Vector2<float> m_topBottomSize;
    _Vector2<float> m_leftRightSize;
    _Vector2<float> m_cornerSize;
};

// The horizontal three-slice variant, scaled to the button's height: two caps and one
// stretched column between them. It ignores the draw scale.
class ShareButton : public GameButton
{
public:
    ShareButton(Ombrel::Texture2DPtr texture, float x, float y, bool (*callback)(), _Vector2<float> size,
                float scale);

    void Draw(bool immediate, _Vector2<float> scale) override;
    void DrawButton(bool immediate);
};
