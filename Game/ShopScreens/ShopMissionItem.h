#pragma once
// Stand-in for the mission unlock row until it lands: it behaves as a plain row.

#include "Game/ShopScreens/ShopItem.h"

class ShopMissionItem : public ShopItem
{
public:
    ShopMissionItem(Shop* shop, long storeIndex) : ShopItem(shop, storeIndex) {}
    ShopMissionItem(Shop* shop, const Json::Value& sku, const Json::Value& deliverable)
        : ShopItem(shop, sku, deliverable)
    {
    }
};
