#pragma once
// One equipped-gadget slot shown as the gadget's icon on a tile, with a short swap animation
// when the slot's gadget changes, press feedback and a highlight while selected. The gadgets
// tab's two are interactive (a tap selects the slot, or puts the gadget waiting in select
// mode into it); the pause screen's use the small tiles and take no touches; outside the
// shop a tap opens the shop's gadgets tab at the slot's gadget.

#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

class ShopItem;
class ShopTab;

class ShopPerkDisplay
{
public:
    explicit ShopPerkDisplay(s32 slot);
    ~ShopPerkDisplay();

    // The tab in the shop, null elsewhere.
    void Update(ShopTab* tab);
    void Draw(ShopTab* tab);
    // The shown gadget's title, null without one.
    const char* GetTitle();
    ShopItem* GetCurrentItem() const { return m_currentItem; }
    void SetSelected(bool selected) { m_selected = selected; }
    bool IsSelected() const { return m_selected; }
    void SetInteractive(bool interactive) { m_interactive = interactive; }
    s32 GetSlot() const { return m_slot; }
    float GetIconScale() const { return m_iconScale; }
    float GetPressScale() const { return m_pressScale; }

    // The display's centre in the centred, y-up coordinates sprites are drawn in; the owner
    // places it.
    _Vector2<float> m_pos;

private:
    ShopPerkDisplay(const ShopPerkDisplay&);
    ShopPerkDisplay& operator=(const ShopPerkDisplay&);

    Ombrel::Texture2DPtr m_highlightTexture;
    Ombrel::Texture2DPtr m_blankTexture;
    Ombrel::Texture2DPtr m_blankSmallTexture;
    Ombrel::Texture2DPtr m_blankSmallNoShadowTexture;
    s32 m_slot;
    bool m_selected;
    ShopItem* m_currentItem;
    float m_iconScale;
    float m_swapTimer;
    float m_pressScale;
    bool m_interactive;
};
