#pragma once
// A consumable button at the top of a run: slides down while its item can be used, shows
// the owned count, sparkles while it can be pressed and on a tap uses one item. The four
// buttons differ only in item, textures, side, partner, show condition and press action.

#include "Game/App/GameRect.h"
#include "Game/HUD/HUD.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

struct PSPParticleEmitter;

class HUDElement_Consumable : public HUDElement
{
public:
    static constexpr float APPEAR_DELAY = 0.25f;
    static constexpr float HIGHLIGHT_MS = 32.0f;
    static constexpr float SIDE_OFFSET = 48.0f;
    static constexpr float INPUT_DEBOUNCE = 0.25f;
    static constexpr int PRESS_SOUND = 142;

    ~HUDElement_Consumable() override;

    void Update(Game& game) override;
    void Draw(Game& game) override;
    void Reset() override;
    bool IsInputDown() override;

    void SetRectPos();
    bool IsUsed() const { return m_used; }
    void SetUsed(bool used) { m_used = used; }

    // H/2 - 48 and H/2 + 64; a full slide is a fifth of the travel per 1/60 s.
    static float RestY();
    static float HiddenY();
    static float SlideSpeed();

    const _Vector2<float>& GetPos() const { return m_pos; }
    const GameRect& GetRect() const { return m_rect; }

protected:
    HUDElement_Consumable(HUD& hud, const char* item, const char* partner, float sideX, const char* icon,
                          const char* button);

    virtual bool ShowCondition(s32 qty) = 0;
    virtual void PressAction() = 0;

    const char* m_item;
    const char* m_partner;
    float m_sideX;

    Ombrel::Texture2DPtr m_iconTexture;
    Ombrel::Texture2DPtr m_buttonTexture;
    Ombrel::BakedStringBox* m_countText;
    PSPParticleEmitter* m_sparkle;
    _Vector2<float> m_pos;
    // Touch units; (-1, -1) when none.
    _Vector2<float> m_touchPos;
    GameRect m_rect;
    // Milliseconds.
    float m_highlightTimer;
    // Seconds.
    float m_appearDelay;
    bool m_inside;
    bool m_insideNow;
    bool m_used;
    s32 m_count;

private:
    HUDElement_Consumable(const HUDElement_Consumable&);
    HUDElement_Consumable& operator=(const HUDElement_Consumable&);

    void SetCountText();
    bool InsideRect(const _Vector2<float>& p) const;
    void HandleTouches();
    void Slide();
};
