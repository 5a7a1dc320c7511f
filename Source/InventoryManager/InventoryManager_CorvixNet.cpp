// The inventory's members backed by the online service's client, the inventory provider.

#include <cstring>

#include "Source/InAppStore/StringUtils.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"

namespace Ombrel
{
    namespace
    {
        // Looked up again on every call, so a provider that appears or disappears later is picked
        // up.
        SocialNetworkProvider* InventoryProviderForQuery()
        {
            return SocialNetworkManager::GetInstance()->GetInventoryProvider();
        }
    }

    // Gives 0 when there is no provider. The local currency records are not consulted.
    s32 InventoryManager::GetCurrencyQty(const char* id)
    {
        SocialNetworkProvider* p = InventoryProviderForQuery();
        return id && p ? p->GetCurrencyQty(id) : 0;
    }

    s32 InventoryManager::GetItemQty(const char* id)
    {
        SocialNetworkProvider* p = InventoryProviderForQuery();
        return p ? p->GetItemQty(id) : 0;
    }

    // An unknown or null id turns into a null record, so the call returns false and nothing is
    // pushed.
    bool InventoryManager::ModifyCurrency(const char* id, int amount) { return ModifyCurrency(GetCurrencyPtr(id), amount); }

    bool InventoryManager::ModifyCurrency(CURRENCY_INFO* info, int amount)
    {
        if (!info)
            return false;
        // The local quantity and the provider both receive the same amount as a difference.
        info->qty += amount;
        _UpdateCurrency(info->identifier, amount);
        return true;
    }

    bool InventoryManager::SetCurrency(const char* id, int amount) { return SetCurrency(GetCurrencyPtr(id), amount); }

    // Writes the local quantity only; the provider is not told.
    bool InventoryManager::SetCurrency(CURRENCY_INFO* info, int amount)
    {
        if (!info)
            return false;
        info->qty = amount;
        return true;
    }

    // Every matching record is changed. The local quantity is clamped at 0, but the amount pushed
    // is the requested one. Example: at qty 2, amount -5 gives a sum of -3, so the record is
    // stored as 0 and -5 is pushed.
    void InventoryManager::ModifyItemQty(const char* id, int amount)
    {
        if (!id)
            return;
        for (INVENTORY_ITEM& i : m_items)
        {
            if (std::strcmp(i.identifier, id) != 0)
                continue;
            const int sum = i.qty + amount;
            i.qty = sum < 1 ? 0 : sum;
            _UpdateItem(id, amount);
        }
    }

    void InventoryManager::SetItemQty(const char* id, int amount)
    {
        if (!id)
            return;
        if (INVENTORY_ITEM* i = GetItemPtr(id))
        {
            // The difference pushed is measured against the provider's quantity, not the local
            // record. Example: the provider says 3 and the new amount is 7, so 4 is pushed.
            const s32 previous = GetItemQty(id);
            i->qty = amount;
            _UpdateItem(id, amount - previous);
        }
        else if (id[0])
        {
            // A new, non-empty id is appended locally without a push. An empty id is ignored.
            INVENTORY_ITEM item;
            strncpy_safe(item.identifier, id, 63);
            item.qty = amount;
            m_items.push_back(item);
        }
    }

    void InventoryManager::EquipItem(const char* item, const char* location)
    {
        // The provider is told before the local map records location -> item.
        _EquipItem(item, location);
        m_metaData[AsciiString(location)] = AsciiString(item);
    }

    void InventoryManager::EnableItem(const char* item, bool report)
    {
        // The report passes "Enabled" as the item and the item's name as the location. Locally the
        // item's own name becomes a key of the same map that holds the slots.
        if (report)
            _EquipItem("Enabled", item);
        EnableItem(item);
    }

    void InventoryManager::EnableItem(const char* item) { m_metaData[AsciiString(item)] = AsciiString("Enabled"); }

    void InventoryManager::DisableItem(const char* item, bool report)
    {
        if (report)
            _EquipItem("Disabled", item);
        DisableItem(item);
    }

    void InventoryManager::DisableItem(const char* item) { m_metaData[AsciiString(item)] = AsciiString("Disabled"); }

    bool InventoryManager::IsItemEnabled(const char* item) const
    {
        InventoryMetaData::const_iterator it = m_metaData.find(AsciiString(item));
        // An item with no entry counts as not enabled, and so does an item whose entry is
        // "Disabled".
        return it != m_metaData.end() && it->second.Equals("Enabled");
    }

    bool InventoryManager::GetItem(const char* location, std::string& item) const
    {
        if (!location || !location[0])
            return false;
        InventoryMetaData::const_iterator it = m_metaData.find(AsciiString(location));
        if (it == m_metaData.end())
            return false;
        item = it->second.c_str();
        return true;
    }

    bool InventoryManager::GetItemExists(const char* location) const
    {
        return location && location[0] && m_metaData.count(AsciiString(location)) > 0;
    }

    // Zero or negative quantities do not count, so the inventory is empty only when nothing has a
    // positive quantity and the map has no entries.
    bool InventoryManager::IsEmpty() const
    {
        for (const CURRENCY_INFO& c : m_currency)
            if (c.qty > 0)
                return false;
        for (const INVENTORY_ITEM& i : m_items)
            if (i.qty > 0)
                return false;
        return m_metaData.empty();
    }
}
