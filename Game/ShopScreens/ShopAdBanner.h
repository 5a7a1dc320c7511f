#pragma once
// Stand-in for the promotion banner of the shop's category menu until it lands: it only
// keeps the entries it is handed (catalogue skus and store indices) and draws nothing.

#include <vector>

#include <json/json.h>

class ShopAdBanner
{
public:
    void push_back(const Json::Value& sku) { m_skus.push_back(sku); }
    void push_back(long storeIndex) { m_storeIndices.push_back(storeIndex); }
    void Enter() {}
    void Exit() {}
    void Update() {}
    void Draw() {}
    const std::vector<Json::Value>& GetSkus() const { return m_skus; }
    const std::vector<long>& GetStoreIndices() const { return m_storeIndices; }

private:
    std::vector<Json::Value> m_skus;
    std::vector<long> m_storeIndices;
};
