#pragma once
// One purchasable item of the store list: texts of at most 511 characters, the price in a
// currency of the inventory, what a purchase grants and the callbacks told of its outcome.

#include <memory>
#include <string>

#include "Source/Texture/MemoryBlockTextureSource.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Delegates.h"
#include "Source/Types/ReferenceCounter.h"
#include "Source/Types/Types.h"

namespace Ombrel
{
    class AppStoreItem
    {
    public:
        enum AppStoreItemFailedStatus
        {
            ASI_PurchaseFailed = 0,
            ASI_PurchaseCancelled = 1,
            ASI_PurchasingDisabled = 2,
            ASI_InsufficientFunds = 3,
            ASI_ProductUnavailable = 4,
            ASI_AlreadyOwned = 5,
            ASI_MustBeOnline = 6,
            ASI_PurchaseFailed_Silent = 7
        };

        AppStoreItem();
        // Copies the texts (cut to 511 characters), flags, numbers, icon and callbacks of
        // item, not its texture source; a null item gives a default one.
        explicit AppStoreItem(const AppStoreItem* item);
        AppStoreItem(const AppStoreItem& other) = default;
        AppStoreItem& operator=(const AppStoreItem& other) = default;
        ~AppStoreItem() = default;

        const char* GetProductTitle() const { return title; }
        const char* GetProductDescription() const { return description; }
        const char* GetProductCategory() const { return category; }
        const char* GetProductDeliverableIdentifier() const { return deliverableIdentifier; }
        const char* GetProductLocalisedPrice() const { return localisedPrice; }
        s32 GetDeliverableQty() const { return quantity; }
        s32 GetProductPurchaseCurrencyAmount() const { return purchaseCurrencyAmount; }
        bool IsProductStoreListed() const { return productID[0] != 0; }
        void SetProductPurchased(bool value) { purchased = value; }

        void PurchaseSuccessful();
        void PurchaseFailed(AppStoreItemFailedStatus status);

        // Takes ownership of pixels (4 bytes each); null changes nothing.
        void SetIconData(u8* pixels, u32 width, u32 height);
        SmartPtr<Texture> GetIconTexture();
        void PayloadDownloadStarted() { m_downloadProgress = 0.0f; }
        void PayloadDownloadProgress(f32 progress) { m_downloadProgress = progress; }
        void PayloadDownloadFinished(bool ok);

        // Backed by the online service's client.
        bool PurchaseFeature();
        bool CanAffordItem() const;
        bool IsProductPurchased() const { return purchased; }
        bool IsConsumable() const { return consumable; }
        bool RequiresPayloadDownload() const { return false; }
        void DownloadPayload() {}
        bool GetCustomData(const char*, std::string&) const { return false; }

        static void DefaultSuccessCallback() {}
        static void DefaultFailedCallback(AppStoreItemFailedStatus) {}
        static void DefaultDownloadCallback() {}

        char title[512];
        char description[512];
        char category[512];
        char currencyIdentifier[512];
        char customParameter[512];
        s32 quantity;
        AsciiString uniqueItemID;
        s32 position;
        AsciiString translationKey;
        char productID[512];
        bool consumable;
        bool purchased;
        bool addedBySync;
        char localisedPrice[512];
        s32 purchaseCurrencyAmount;
        char deliverableIdentifier[512];
        Delegate0<void> successCallback;
        Delegate1<void, AppStoreItemFailedStatus> failedCallback;
        Delegate0<void> downloadedCallback;
        SmartPtr<MemoryBlockTextureSource> m_texSource;
        // Shared by every copy of the item and freed with the last one.
        std::shared_ptr<u8> m_iconOwner;
        u8* iconData;
        u32 iconWidth;
        u32 iconHeight;
        f32 m_downloadProgress;
    };
}
