#pragma once
// Stand-in for the statistics and profile rows of My Stuff until they land: none are added.

class Shop;
class ShopTab;

class ShopStatItem
{
public:
    static void AddStatItems(Shop*, ShopTab*) {}
};
