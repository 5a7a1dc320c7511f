#include "Game/ShopScreens/Shop.h"

#include "Game/ShopScreens/ShopTab.h"
#include "Game/Upscale/Downscaler.h"

Ombrel::Texture2DPtr Shop::GetCoinTexture()
{
    if (!m_coin)
        m_coin = DownScaleTextureLoader::LoadImage("textures/menus/shop/coin.tex", false, 2);
    return m_coin;
}

void Shop::UpdateNameDescription(const char* identifier)
{
    for (ShopTab* tab : m_tabs)
        if (tab)
            tab->UpdateNameDescription(identifier);
}
