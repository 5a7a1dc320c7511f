#pragma once
// The engine's picture of what the player owns: items and currencies with their quantities,
// and the metadata (slot -> item, item -> "Enabled"/"Disabled"). Quantities are answered by
// the social-network manager's inventory provider; every change the game makes is pushed to
// it as a difference, while the provider's own numbers are mirrored back without a push.

#include <map>
#include <string>
#include <vector>

#include "Source/Types/AsciiString.h"
#include "Source/Types/Delegates.h"
#include "Source/Types/Types.h"

namespace Ombrel
{
    typedef std::map<AsciiString, AsciiString> InventoryMetaData;
    typedef Delegate0<void> InventorySyncedCallback;

    class InventoryManager
    {
    public:
        struct INVENTORY_ITEM
        {
            char identifier[64];
            s32 qty;
        };
        struct CURRENCY_INFO
        {
            char identifier[64];
            char name[64];
            s32 qty;
        };

        static InventoryManager* GetInstance();

        CURRENCY_INFO* GetCurrencyPtr(const char* id);
        INVENTORY_ITEM* GetItemPtr(const char* id);
        // Replace the record of that identifier or append it; nothing is pushed.
        void UpdateCurrency(CURRENCY_INFO info);
        void UpdateItems(INVENTORY_ITEM item);
        // Adds to a currency, else an item, else a new item, and pushes the difference.
        void StoreAddInventory(const char* id, int qty);
        // The same, setting instead of adding; the provider is not told.
        void StoreSetInventory(const char* id, int qty);
        const char* GetItemIdentifier(s32 index) const;
        const char* GetItemIdentifierFromHash(u32 hash) const;
        s32 GetMetaDataSize() const { return static_cast<s32>(m_metaData.size()); }
        bool GetItemMetaData(s32 index, char* item, char* location, u32 bufferSize) const;
        void ClearMetaData() { m_metaData.clear(); }
        InventoryMetaData& GetInventoryMetaData() { return m_metaData; }
        void SetSyncCallback(const InventorySyncedCallback& callback) { m_callback = callback; }
        static void DefaultSyncedCallback() {}

        // Backed by the inventory provider.
        s32 GetCurrencyQty(const char* id);
        s32 GetItemQty(const char* id);
        // True when a currency of that identifier was found and changed.
        bool ModifyCurrency(const char* id, int amount);
        bool ModifyCurrency(CURRENCY_INFO* info, int amount);
        bool SetCurrency(const char* id, int amount);
        bool SetCurrency(CURRENCY_INFO* info, int amount);
        void ModifyItemQty(const char* id, int amount);
        void SetItemQty(const char* id, int amount);
        void EquipItem(const char* item, const char* location);
        void EnableItem(const char* item, bool report);
        void EnableItem(const char* item);
        void DisableItem(const char* item, bool report);
        void DisableItem(const char* item);
        bool IsItemEnabled(const char* item) const;
        // False, leaving item unchanged, for a null, empty or unknown location.
        bool GetItem(const char* location, std::string& item) const;
        bool GetItemExists(const char* location) const;
        bool IsEmpty() const;
        void UpdateInventory() { m_callback(); }
        s32 GetInventoryUserID() const { return 0; }
        void StoreInventory() {}
        void SetOfflineMergingDisabled(bool) {}

        size_t GetItemCount() const { return m_items.size(); }
        size_t GetCurrencyCount() const { return m_currency.size(); }

    private:
        InventoryManager();
        InventoryManager(const InventoryManager&) = delete;
        InventoryManager& operator=(const InventoryManager&) = delete;

        void StoreInventory(const char* id, int qty, bool add);

        std::vector<INVENTORY_ITEM> m_items;
        std::vector<CURRENCY_INFO> m_currency;
        InventoryMetaData m_metaData;
        InventorySyncedCallback m_callback;
    };

    // Push a change to the inventory provider; nothing without one.
    void _UpdateCurrency(const char* id, int qty);
    void _UpdateItem(const char* id, int qty);
    void _EquipItem(const char* id, const char* location);
}
