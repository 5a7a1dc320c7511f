/*
 * Holds the store's list of items by value, plus two backlogs of item pointers passed in by
 * callers: one for purchases in progress and one for downloads. Lookups by unique id search the
 * purchase backlog before the list. Lookups by deliverable id search the download backlog first.
 * In both cases an entry in a backlog is found before a list item with the same id, and the first
 * match always wins.
 */
#include "Source/InAppStore/InAppStoreManager.h"

#include <algorithm>
#include <cstring>

namespace Ombrel
{
    InAppStoreManager* InAppStoreManager::GetInstance()
    {
        // Built on first use and destroyed at program exit.
        static InAppStoreManager s_instance;
        return &s_instance;
    }

    // The sync callback starts as a static no-op, so ItemsSyncronized can always call it.
    InAppStoreManager::InAppStoreManager() : m_callback(&InAppStoreManager::DefaultSyncedCallback) {}

    InAppStoreManager::~InAppStoreManager()
    {
        // Clearing drops only the pointers; no item is deleted.
        currentlyPurchasingIdxs.clear();
        currentlyDownloadingIdxs.clear();
    }

    s32 InAppStoreManager::AddPurchasableItem(const AppStoreItem* item)
    {
        // The pointer constructor turns a null item into a default one. The returned index is size
        // minus one, so the third item added gets 2.
        purchasableItems.push_back(AppStoreItem(item));
        return static_cast<s32>(purchasableItems.size()) - 1;
    }

    AppStoreItem* InAppStoreManager::GetPurchasableInfo(s32 index)
    {
        // A negative or out-of-range index gives null instead of reading outside the vector.
        if (index < 0 || static_cast<size_t>(index) >= purchasableItems.size())
            return nullptr;
        return &purchasableItems[index];
    }

    AppStoreItem* InAppStoreManager::GetItemFromID(const AsciiString& id)
    {
        for (AppStoreItem* item : currentlyPurchasingIdxs)
            if (item->uniqueItemID == id)
                return item;
        for (AppStoreItem& item : purchasableItems)
            if (item.uniqueItemID == id)
                return &item;
        return nullptr;
    }

    u32 InAppStoreManager::GetIndexOfItem(const AsciiString& id) const
    {
        for (size_t i = 0; i < purchasableItems.size(); ++i)
            if (purchasableItems[i].uniqueItemID == id)
                return static_cast<u32>(i);
        return 0;
    }

    AsciiString InAppStoreManager::GetUniqueID(const char* deliverableId) const
    {
        // A null id gives an empty id without comparing anything.
        if (!deliverableId)
            return AsciiString();
        for (const AppStoreItem& item : purchasableItems)
            if (std::strcmp(item.deliverableIdentifier, deliverableId) == 0)
                return item.uniqueItemID;
        return AsciiString();
    }

    AppStoreItem* InAppStoreManager::GetDownloadingItem(const char* deliverableId)
    {
        if (!deliverableId)
            return nullptr;
        for (AppStoreItem* item : currentlyDownloadingIdxs)
            if (std::strcmp(item->deliverableIdentifier, deliverableId) == 0)
                return item;
        for (AppStoreItem& item : purchasableItems)
            if (std::strcmp(item.deliverableIdentifier, deliverableId) == 0)
                return &item;
        return nullptr;
    }

    void InAppStoreManager::RemoveItemFromPurchaseBacklog(AppStoreItem* item)
    {
        // Only the first occurrence is removed, so a pointer added twice stays in the backlog
        // once.
        auto it = std::find(currentlyPurchasingIdxs.begin(), currentlyPurchasingIdxs.end(), item);
        if (it != currentlyPurchasingIdxs.end())
            currentlyPurchasingIdxs.erase(it);
    }

    void InAppStoreManager::RemoveItemFromDownloadingBacklog(AppStoreItem* item)
    {
        auto it = std::find(currentlyDownloadingIdxs.begin(), currentlyDownloadingIdxs.end(), item);
        if (it != currentlyDownloadingIdxs.end())
            currentlyDownloadingIdxs.erase(it);
    }
}
