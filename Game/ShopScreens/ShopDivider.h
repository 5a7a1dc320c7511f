#pragma once
// A category heading in a shop tab's list: a bar across the list with a centred, outlined
// text in a three-colour gradient and, when asked for, a down arrow on each side of it.

#include "Source/Texture/Texture.h"
#include "Source/Types/Colour.h"
#include "Source/Types/Vector2.h"

namespace Ombrel
{
    class BakedStringBox;
}

class ShopDivider
{
public:
    // The index is not used.
    explicit ShopDivider(int index);
    ~ShopDivider();

    void SetText(const char* text, Colour base, Colour mid, Colour stroke);
    // Keeps the colours.
    void UpdateText(const char* text);
    void SetActive(bool active) { m_active = active; }
    void SetPosition(_Vector2<float> position) { m_position = position; }
    void SetDownArrowsVisible(bool visible) { m_downArrowsVisible = visible; }
    float GetHeight() const { return 20.5f; }
    void Update() { m_visible = true; }
    void Draw();

    bool IsActive() const { return m_active; }
    bool IsVisible() const { return m_visible; }
    bool AreDownArrowsVisible() const { return m_downArrowsVisible; }
    _Vector2<float> GetPosition() const { return m_position; }
    Colour GetArrowColour() const { return m_arrowColour; }
    Ombrel::BakedStringBox* GetTextBox() const { return m_text; }

private:
    ShopDivider(const ShopDivider&);
    ShopDivider& operator=(const ShopDivider&);

    bool m_visible;
    bool m_active;
    Ombrel::Texture2DPtr m_downArrow;
    Ombrel::Texture2DPtr m_backing;
    Colour m_arrowColour;
    Ombrel::BakedStringBox* m_text;
    // Until a layout pass places the heading: the top of the list.
    _Vector2<float> m_position;
    bool m_downArrowsVisible;
};
