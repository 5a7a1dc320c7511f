// The store item's members backed by the online service's client: purchases paid in one of
// the game's currencies of the inventory.

#include "Source/InAppStore/AppStoreItem.h"
#include "Source/InAppStore/InAppStoreManager.h"
#include "Source/InventoryManager/InventoryManager.h"

namespace Ombrel
{
    bool AppStoreItem::PurchaseFeature()
    {
        InAppStoreManager::GetInstance()->AddItemToPurchaseBacklog(this);
        InventoryManager* inventory = InventoryManager::GetInstance();
        if (inventory->GetCurrencyQty(currencyIdentifier) < purchaseCurrencyAmount)
        {
            PurchaseFailed(ASI_InsufficientFunds);
            return false;
        }
        // Coins first, then the item: the provider sees the payment before the goods.
        inventory->ModifyCurrency(currencyIdentifier, -purchaseCurrencyAmount);
        inventory->StoreAddInventory(uniqueItemID.c_str(), quantity);
        PurchaseSuccessful();
        return true;
    }

    bool AppStoreItem::CanAffordItem() const
    {
        if (purchased && !consumable)
            return true;
        return InventoryManager::GetInstance()->GetCurrencyQty(currencyIdentifier) >= purchaseCurrencyAmount;
    }
}
