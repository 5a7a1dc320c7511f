/*
 * Keeps the player's items and currencies as two vectors of fixed-size records, found by a linear
 * strcmp scan, plus a map that holds both slot-to-item and item-to-state entries.
 * StoreAddInventory and StoreSetInventory both route through the private StoreInventory, which
 * tries a currency first, then an item, and only then creates a new item. Only the adding form
 * reports its change, through the free _Update* functions, and those reach the
 * SocialNetworkManager's inventory provider only when one exists. UpdateCurrency and UpdateItems
 * write local records only.
 */
#include "Source/InventoryManager/InventoryManager.h"

#include <cstring>

#include "Source/File/StringHash.h"
#include "Source/InAppStore/StringUtils.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"

namespace Ombrel
{
    // A function-local static, so it is built on the first call and shared by every caller
    // afterwards.
    InventoryManager* InventoryManager::GetInstance()
    {
        static InventoryManager s_instance;
        return &s_instance;
    }

    // Starts with the empty static callback, so UpdateInventory can be called before
    // SetSyncCallback without calling through an unset delegate.
    InventoryManager::InventoryManager() : m_callback(&InventoryManager::DefaultSyncedCallback) {}

    // Returns the first record whose identifier equals id. A null id, or no match, gives nullptr.
    InventoryManager::CURRENCY_INFO* InventoryManager::GetCurrencyPtr(const char* id)
    {
        if (!id)
            return nullptr;
        for (CURRENCY_INFO& c : m_currency)
            if (std::strcmp(c.identifier, id) == 0)
                return &c;
        return nullptr;
    }

    InventoryManager::INVENTORY_ITEM* InventoryManager::GetItemPtr(const char* id)
    {
        if (!id)
            return nullptr;
        for (INVENTORY_ITEM& i : m_items)
            if (std::strcmp(i.identifier, id) == 0)
                return &i;
        return nullptr;
    }

    // The record is passed by value, so forcing the final bytes to 0 terminates this copy without
    // touching the caller's buffers.
    void InventoryManager::UpdateCurrency(CURRENCY_INFO info)
    {
        info.identifier[sizeof info.identifier - 1] = 0;
        info.name[sizeof info.name - 1] = 0;
        // A record that already exists keeps its own identifier and takes the new name (at most 63
        // characters) and quantity. An empty identifier is never appended.
        if (CURRENCY_INFO* c = GetCurrencyPtr(info.identifier))
        {
            strncpy_safe(c->name, info.name, 63);
            c->qty = info.qty;
        }
        else if (info.identifier[0])
            m_currency.push_back(info);
    }

    void InventoryManager::UpdateItems(INVENTORY_ITEM item)
    {
        item.identifier[sizeof item.identifier - 1] = 0;
        if (INVENTORY_ITEM* i = GetItemPtr(item.identifier))
            i->qty = item.qty;
        else if (item.identifier[0])
            m_items.push_back(item);
    }

    // Example: if "gold" is a currency at 10, adding 5 leaves 15 and pushes 5, while setting 5
    // leaves 5 and pushes nothing.
    void InventoryManager::StoreInventory(const char* id, int qty, bool add)
    {
        if (!id)
            return;
        if (CURRENCY_INFO* c = GetCurrencyPtr(id))
        {
            c->qty = add ? c->qty + qty : qty;
            if (add)
                _UpdateCurrency(id, qty);
            return;
        }
        if (INVENTORY_ITEM* i = GetItemPtr(id))
        {
            i->qty = add ? i->qty + qty : qty;
            if (add)
                _UpdateItem(i->identifier, qty);
            return;
        }
        // Neither list knew the id, so it becomes an item whose starting quantity is qty; when
        // adding, the whole qty is pushed as the difference.
        INVENTORY_ITEM item;
        strncpy_safe(item.identifier, id, 63);
        item.qty = qty;
        UpdateItems(item);
        if (add)
            _UpdateItem(id, qty);
    }

    void InventoryManager::StoreAddInventory(const char* id, int qty) { StoreInventory(id, qty, true); }

    void InventoryManager::StoreSetInventory(const char* id, int qty) { StoreInventory(id, qty, false); }

    const char* InventoryManager::GetItemIdentifier(s32 index) const
    {
        if (index < 0 || static_cast<size_t>(index) >= m_items.size())
            return nullptr;
        return m_items[index].identifier;
    }

    // A hash of 0 means "none". Records with an empty identifier are skipped, and the first record
    // whose hash matches wins.
    const char* InventoryManager::GetItemIdentifierFromHash(u32 hash) const
    {
        if (hash == 0)
            return nullptr;
        for (const INVENTORY_ITEM& i : m_items)
            if (i.identifier[0] && StringHash(i.identifier) == hash)
                return i.identifier;
        return nullptr;
    }

    // The index counts in the map's key order, so entry 0 has the smallest key, and reaching it
    // takes index steps. The value is written to item and the key to location. Each is cut to
    // bufferSize - 1 characters and always terminated. A bufferSize of 0 writes nothing but still
    // returns true.
    bool InventoryManager::GetItemMetaData(s32 index, char* item, char* location, u32 bufferSize) const
    {
        if (index < 0 || static_cast<size_t>(index) >= m_metaData.size())
            return false;
        InventoryMetaData::const_iterator it = m_metaData.begin();
        std::advance(it, index);
        if (bufferSize > 0 && item)
        {
            std::strncpy(item, it->second.c_str(), bufferSize);
            item[bufferSize - 1] = 0;
        }
        if (bufferSize > 0 && location)
        {
            std::strncpy(location, it->first.c_str(), bufferSize);
            location[bufferSize - 1] = 0;
        }
        return true;
    }

    void _UpdateCurrency(const char* id, int qty)
    {
        // With no inventory provider, the change stays local only.
        if (SocialNetworkProvider* p = SocialNetworkManager::GetInstance()->GetInventoryProvider())
            p->UpdateCurrency(id, qty);
    }

    void _UpdateItem(const char* id, int qty)
    {
        if (SocialNetworkProvider* p = SocialNetworkManager::GetInstance()->GetInventoryProvider())
            p->UpdateItem(id, qty);
    }

    void _EquipItem(const char* id, const char* location)
    {
        if (SocialNetworkProvider* p = SocialNetworkManager::GetInstance()->GetInventoryProvider())
            p->EquipItem(id, location);
    }
}
