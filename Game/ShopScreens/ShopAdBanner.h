#pragma once
// The promotion ticker on the bottom bar of the shop's category menu: three texts picked at
// random from the advertisement entries scroll through a clipped strip, one unit a frame,
// and wrap around. The entries are store items whose product description is the text (or,
// after "STR_", names a string-table entry).

#include <vector>

#include <json/json.h>

#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"

namespace Ombrel
{
    class BakedStringBox;
}

class ShopAdBanner
{
public:
    struct AD_INFO
    {
        s32 m_storeIndex;
        bool m_picked;
    };

    ShopAdBanner();
    ~ShopAdBanner();

    void push_back(long storeIndex);
    // Registers a store item described by the text (cut at 511 bytes) and adds it.
    void push_back(const char* text);
    // The same with the sku's "description".
    void push_back(const Json::Value& sku);
    void Enter() { LoadText(); }
    void Exit() { UnloadText(); }
    void Update();
    void Draw();
    // Builds the three texts once; none while there is no entry.
    void LoadText();
    void UnloadText();

    const std::vector<AD_INFO>& GetAds() const { return m_ads; }
    Ombrel::BakedStringBox* GetText(int i) const { return i >= 0 && i < 3 ? m_texts[i] : nullptr; }
    _Vector2<float> GetScrollPos() const { return m_scrollPos; }
    float GetTotalWidth() const { return m_totalWidth; }

private:
    ShopAdBanner(const ShopAdBanner&);
    ShopAdBanner& operator=(const ShopAdBanner&);

    bool HasLaidOutText() const;
    // x wrapped into [-H, H] by steps of 2H + 1, H from the total width.
    float Wrap(float x) const;

    Ombrel::BakedStringBox* m_texts[3];
    _Vector2<float> m_scrollPos;
    float m_totalWidth;
    std::vector<AD_INFO> m_ads;
};
