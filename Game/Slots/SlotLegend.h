#pragma once
// The slot machine's prize legend: a panel resting below the screen with only its title
// strip showing, slid up by a tap on that strip, listing one key per symbol that can come
// up in two columns, dragged and flung when the list is longer than its window, and slid
// back down by a touch anywhere off the list. Coordinates are centred, y up.

#include <vector>

#include "Source/Texture/Texture.h"
#include "Source/Types/Rectangle.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

namespace Ombrel
{
    class BakedStringBox;
}
class SlotLegendKey;

class SlotLegend
{
public:
    enum LEGEND_STATE
    {
        LEGEND_CLOSED = 0,
        LEGEND_OPENING = 1,
        LEGEND_OPEN = 2,
        LEGEND_CLOSING = 3
    };

    SlotLegend();
    ~SlotLegend();

    void LoadText();
    void UnloadText();
    void Update(_Vector2<float> machineOffset);
    void Draw(_Vector2<float> machineOffset);
    bool IsActive() const { return m_state != LEGEND_CLOSED; }
    float GetSlidingPercent() const;

    // The slide offset of a closed legend: -H/2 - 48.
    static float ClosedOffset();
    // How far the list scrolls: 50 a row beyond the four its window shows; never below 0.
    float GetScrollLimit() const;

    u8 GetState() const { return m_state; }
    _Vector2<float> GetOffset() const { return m_offset; }
    _Vector2<float> GetScroll() const { return m_scroll; }
    const std::vector<SlotLegendKey*>& GetKeys() const { return m_keys; }

protected:
    void UpdatePickTest();
    void UpdateOffsets();
    void DrawBacking(_Vector2<float> machineOffset);
    void DrawBackingPiece(_Vector2<float> position, _Vector2<float> size, float u0, float u1, float v0, float v1,
                          Ombrel::OmbrelRectangleT<float>* clip);
    static bool UpdateTextureData(_Vector2<float>* position, _Vector2<float>* size, float* v0, float* v1,
                                  Ombrel::OmbrelRectangleT<float>* clip);
    // Whether a centred point lies in the area a new touch (or, closed, a release) must hit.
    bool InTouchArea(_Vector2<float> point, bool release) const;

    Ombrel::Texture2DPtr m_backingTexture;
    Ombrel::Texture2DPtr m_arrowDownTexture;
    Ombrel::Texture2DPtr m_arrowUpTexture;
    Ombrel::Texture2DPtr m_arrowGlowTexture;
    Ombrel::Texture2DPtr m_blankTexture;
    _Vector2<float> m_offset;
    _Vector2<float> m_touchPos;
    _Vector2<float> m_scroll;
    _Vector2<float> m_lastDragPos;
    // Whether m_lastDragPos holds a point: (0, 0) is a place on the screen like any other.
    bool m_hasLastDragPos;
    u8 m_state;
    s8 m_touchIndex;
    bool m_touching;
    bool m_dragging;
    bool m_textLoaded;
    float m_scrollVelocity;
    s32 m_stillFrames;
    Ombrel::BakedStringBox* m_titleText;
    std::vector<SlotLegendKey*> m_keys;

private:
    SlotLegend(const SlotLegend&);
    SlotLegend& operator=(const SlotLegend&);
};
