#pragma once
// The least of the inventory that the game object needs until the store and inventory
// land: currencies and equipped items kept in memory for the run.

#include <map>
#include <string>

#include "Source/Types/Delegates.h"

namespace Ombrel
{
    class InventoryManager
    {
    public:
        static InventoryManager* GetInstance()
        {
            static InventoryManager s_instance;
            return &s_instance;
        }

        bool ModifyCurrency(const char* currency, int amount)
        {
            if (!currency)
                return false;
            m_currencies[currency] += amount;
            return true;
        }
        bool SetCurrency(const char* currency, int amount)
        {
            if (!currency)
                return false;
            m_currencies[currency] = amount;
            return true;
        }
        int GetCurrency(const char* currency) const
        {
            auto it = currency ? m_currencies.find(currency) : m_currencies.end();
            return it == m_currencies.end() ? 0 : it->second;
        }
        // The item equipped in the category; false and empty when none.
        bool GetItem(const char* category, std::string& item) const
        {
            auto it = category ? m_equipped.find(category) : m_equipped.end();
            item = it == m_equipped.end() ? std::string() : it->second;
            return it != m_equipped.end();
        }
        // Stock comes from the online service's inventory provider, which this stand-in lacks.
        int GetItemQty(const char*) const { return 0; }
        void SetItem(const char* category, const char* item) { m_equipped[category ? category : ""] = item ? item : ""; }
        void SetSyncCallback(const Delegate0<void>& callback) { m_sync = callback; }
        // True when no currency has a positive amount and no item is equipped.
        bool IsEmpty() const
        {
            for (const auto& c : m_currencies)
                if (c.second > 0)
                    return false;
            for (const auto& e : m_equipped)
                if (!e.second.empty())
                    return false;
            return true;
        }

    private:
        std::map<std::string, int> m_currencies;
        std::map<std::string, std::string> m_equipped;
        Delegate0<void> m_sync;
    };
}
