/*
 * Builds and scrolls the shop's promotion ticker. Each push_back registers or adds a store entry,
 * and LoadText then picks three entries at random, without repeats while unpicked entries remain.
 * It builds a clipped text box for each pick and sums their widths into m_totalWidth. Update and
 * Draw do nothing until LoadText has produced laid-out text: Update moves the shared scroll
 * position one unit left a frame, and Draw chains the three texts from that position. UnloadText
 * frees the boxes, so LoadText can build them again.
 */
#include "Game/ShopScreens/ShopAdBanner.h"

#include <cstring>
#include <string>

#include "Game/App/GameHelpers.h"
#include "Game/App/GameWork.h"
#include "Game/App/MersenneTwister.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/Font/FancyBakedString.h"
#include "Source/InAppStore/AppStoreItem.h"
#include "Source/InAppStore/InAppStoreManager.h"
#include "Source/InAppStore/StringUtils.h"
#include "Source/Types/Vector3.h"

namespace
{
    const float AD_BANNER_GAP = 22.0f;
    const float AD_BANNER_LEFT = -228.0f;
    const int AD_BANNER_STRIP_WIDTH = 456;
    const int AD_BANNER_STRIP_HEIGHT = 48;

    float AdBannerLineWidth(const Ombrel::BakedStringBox* text)
    {
        // Only the first line's width counts, so callers check GetNumberOfLines first.
        return static_cast<float>(text->GetLines()[0]->GetBounds().Width());
    }
}

ShopAdBanner::ShopAdBanner() : m_texts{nullptr, nullptr, nullptr}, m_scrollPos(0.0f, 0.0f), m_totalWidth(0.0f) {}

ShopAdBanner::~ShopAdBanner()
{
    UnloadText();
}

void ShopAdBanner::push_back(long storeIndex)
{
    m_ads.push_back({static_cast<s32>(storeIndex), false});
}

void ShopAdBanner::push_back(const char* text)
{
    Ombrel::AppStoreItem item;
    strncpy_safe(item.description, text ? text : "", 511);
    push_back(Ombrel::InAppStoreManager::GetInstance()->AddPurchasableItem(&item));
}

void ShopAdBanner::push_back(const Json::Value& sku)
{
    const Json::Value& description = sku.isObject() ? sku["description"] : Json::Value::null;
    push_back(description.isString() ? description.asCString() : "");
}

void ShopAdBanner::LoadText()
{
    // Texts that already exist are kept, so a new pick needs UnloadText first.
    if (m_texts[0] || m_ads.empty())
        return;
    const float x0 = AD_BANNER_LEFT;
    const float y0 = -game_work.screenSize.y / 2.0f + 24.0f + 2.0f;
    m_totalWidth = 0.0f;
    // Picks are cleared so that each load draws afresh.
    for (AD_INFO& ad : m_ads)
        ad.m_picked = false;
    const int count = static_cast<int>(m_ads.size());
    for (int j = 0; j < 3; ++j)
    {
        const int left = count - j;
        // r indexes among the count - j entries not yet picked; with 5 entries and j = 1, r is in
        // 0..3.
        const int r = static_cast<int>(mt.genrand_int31() % (left >= 2 ? left : 1));
        AD_INFO* chosen = nullptr;
        int n = 0;
        for (AD_INFO& ad : m_ads)
        {
            if (ad.m_picked)
                continue;
            if (n++ == r)
            {
                chosen = &ad;
                break;
            }
        }
        if (chosen)
            chosen->m_picked = true;
        else
            chosen = &m_ads[r < count ? r : 0];
        const Ombrel::AppStoreItem* product =
            Ombrel::InAppStoreManager::GetInstance()->GetPurchasableInfo(chosen->m_storeIndex);
        const char* text = product ? product->GetProductDescription() : "";
        // Text after the "STR_" prefix is used as a string-table key.
        if (std::strncmp(text, "STR_", 4) == 0)
            text = GETSTRING(&game_work.stringTable, text + 4);

        Ombrel::BakedStringBox* box =
            new Ombrel::BakedStringBox(game_work.pFont, 12.0f, 1824, 24, Ombrel::ALIGN_LEFT_CENTRE, 1, 0);
        box->SetStroke(1.0f, Colour::Black);
        box->SetGradient(Colour::White, Colour::White, false);
        box->SetTranslation(_Vector3<float>(x0, y0, 0.0f), false);
        box->SetText(text);
        box->SetWorldspaceClipping(static_cast<int>(x0), static_cast<int>(y0), AD_BANNER_STRIP_WIDTH,
                                   AD_BANNER_STRIP_HEIGHT);
        box->SetScrollPos(m_scrollPos);
        box->Update();
        m_texts[j] = box;
        if (box->GetNumberOfLines() > 0)
            m_totalWidth += AdBannerLineWidth(box);
    }
    // The gap is added once here; Wrap adds another on each side through H.
    m_totalWidth += AD_BANNER_GAP;
}

void ShopAdBanner::UnloadText()
{
    for (Ombrel::BakedStringBox*& text : m_texts)
    {
        delete text;
        text = nullptr;
    }
}

bool ShopAdBanner::HasLaidOutText() const
{
    return m_texts[0] && m_texts[0]->GetNumberOfLines() > 0;
}

float ShopAdBanner::Wrap(float x) const
{
    // With m_totalWidth 300, H = 172, so 173 wraps to 173 - 345 = -172.
    const float H = m_totalWidth / 2.0f + AD_BANNER_GAP;
    if (x > H)
        return x - (2.0f * H + 1.0f);
    if (x < -H)
        return x + (2.0f * H + 1.0f);
    return x;
}

void ShopAdBanner::Update()
{
    if (!HasLaidOutText())
        return;
    m_scrollPos.x = Wrap(m_scrollPos.x - 1.0f);
}

void ShopAdBanner::Draw()
{
    if (!HasLaidOutText())
        return;
    _Vector2<float> p = m_scrollPos;
    for (Ombrel::BakedStringBox* text : m_texts)
    {
        if (!text)
            continue;
        text->SetScrollPos(p);
        text->Draw(1.0f, 0.0f, true);
        if (text->GetNumberOfLines() > 0)
            p.x = Wrap(p.x + AdBannerLineWidth(text) + AD_BANNER_GAP);
    }
}
