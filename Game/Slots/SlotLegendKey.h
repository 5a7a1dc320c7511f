#pragma once
// One entry of the prize legend: a reel symbol's icon and, beside it, its prize text with
// the amount filled in, both clipped to the legend's list window. Also the vertical clip of
// a centred sprite that the legend uses for its frame.

#include "Source/Texture/Texture.h"
#include "Source/Types/Rectangle.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

namespace Ombrel
{
    class BakedStringBox;
}

class SlotLegendKey
{
public:
    // The list's window about the legend's panel point: four rows of keys (48 high, 2 apart)
    // fill it exactly, so a list at rest at either end of its scroll shows only whole rows.
    static constexpr float LIST_TOP = 42.0f;
    static constexpr float ROW_PITCH = 50.0f;
    static constexpr float ROW_GAP = 2.0f;
    static constexpr int ROWS_SHOWN = 4;
    static constexpr float LIST_BOTTOM = LIST_TOP - ROWS_SHOWN * ROW_PITCH + ROW_GAP;

    SlotLegendKey(long type, long column, long row);
    ~SlotLegendKey();

    void LoadText();
    void UnloadText();
    void Update(_Vector2<float> legendOffset, _Vector2<float> scrollOffset);
    void Draw();

    // Cuts a sprite given by centre and full size to the rectangle's top and bottom, its v
    // range in proportion; false when it lies wholly outside. v0 is the top edge's for a
    // positive height, the bottom edge's for a negative one.
    static bool UpdateTextureData(_Vector2<float>* position, _Vector2<float>* size, float* v0, float* v1,
                                  Ombrel::OmbrelRectangleT<float>* clip);

    // The prize text: the first %i (or %d) of format replaced by amount, "%%" by "%",
    // any other conversion kept as written, at most size - 1 bytes.
    static void FormatAmount(const char* format, int amount, char* out, size_t size);

    s32 GetAmount() const { return m_amount; }
    s32 GetType() const { return m_type; }
    const Ombrel::BakedStringBox* GetText() const { return m_text; }
    _Vector2<float> GetPosition() const { return m_position; }

private:
    void SetTextClipping();
    SlotLegendKey(const SlotLegendKey&);
    SlotLegendKey& operator=(const SlotLegendKey&);

    Ombrel::Texture2DPtr m_icon;
    _Vector2<float> m_position;
    _Vector2<float> m_legendOffset;
    _Vector2<float> m_scrollOffset;
    s32 m_amount;
    s32 m_type;
    Ombrel::BakedStringBox* m_text;
};
