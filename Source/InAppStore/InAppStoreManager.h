#pragma once
// The list of everything that can be bought. Items are held by value: a pointer into the
// list, the purchase backlog's included, lives only until the next AddPurchasableItem, so
// callers keep an item's index.

#include <vector>

#include "Source/InAppStore/AppStoreItem.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Delegates.h"
#include "Source/Types/Types.h"

namespace Ombrel
{
    typedef Delegate0<void> InAppStoreManagerSyncedCallback;

    class InAppStoreManager
    {
    public:
        static InAppStoreManager* GetInstance();

        // Appends a copy of item; returns its index.
        s32 AddPurchasableItem(const AppStoreItem* item);
        AppStoreItem* GetPurchasableInfo(s32 index);
        s32 GetPurchasableCount() const { return static_cast<s32>(purchasableItems.size()); }
        AppStoreItem* GetItemFromID(const AsciiString& id);
        // 0 when no item has the id, the same as the first item.
        u32 GetIndexOfItem(const AsciiString& id) const;
        AsciiString GetUniqueID(const char* deliverableId) const;
        AppStoreItem* GetDownloadingItem(const char* deliverableId);
        void AddItemToPurchaseBacklog(AppStoreItem* item) { currentlyPurchasingIdxs.push_back(item); }
        void RemoveItemFromPurchaseBacklog(AppStoreItem* item);
        void AddItemToDownloadingBacklog(AppStoreItem* item) { currentlyDownloadingIdxs.push_back(item); }
        void RemoveItemFromDownloadingBacklog(AppStoreItem* item);
        size_t GetPurchaseBacklogSize() const { return currentlyPurchasingIdxs.size(); }
        void SetSyncCallback(const InAppStoreManagerSyncedCallback& callback) { m_callback = callback; }
        void ItemsSyncronized() { m_callback(); }
        static void DefaultSyncedCallback() {}
        // Nothing to do on this platform.
        void EnterStore() {}
        void LeaveStore() {}
        void UpdateInformation(void*) {}
        void Destroy() {}

    private:
        InAppStoreManager();
        ~InAppStoreManager();
        InAppStoreManager(const InAppStoreManager&) = delete;
        InAppStoreManager& operator=(const InAppStoreManager&) = delete;

        std::vector<AppStoreItem> purchasableItems;
        InAppStoreManagerSyncedCallback m_callback;
        std::vector<AppStoreItem*> currentlyPurchasingIdxs;
        std::vector<AppStoreItem*> currentlyDownloadingIdxs;
    };
}
