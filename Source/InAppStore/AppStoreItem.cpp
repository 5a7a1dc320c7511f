/*
 * Builds, copies and updates one store item and reports how its purchase or payload download
 * ended. When a purchase ends, the item is marked bought where that applies, dropped from the
 * manager's purchase backlog and the inventory is refreshed, all before the item's callback runs.
 * The icon pixels are held by a shared owner, so copies of the item keep them alive. A texture
 * source over the pixels is made on the first texture request and fed the new bytes whenever the
 * pixels are replaced later.
 */
#include "Source/InAppStore/AppStoreItem.h"

#include <cstring>

#include "Source/InAppStore/InAppStoreManager.h"
#include "Source/InAppStore/StringUtils.h"
#include "Source/InventoryManager/InventoryManager.h"

namespace Ombrel
{
    // Every callback starts as a static no-op, so the item can call them without checking. A
    // download progress of 1 means no download is running, and PayloadDownloadStarted sets it to
    // 0.
    AppStoreItem::AppStoreItem()
        : quantity(0),
          position(0),
          consumable(false),
          purchased(false),
          addedBySync(false),
          purchaseCurrencyAmount(0),
          successCallback(&AppStoreItem::DefaultSuccessCallback),
          failedCallback(&AppStoreItem::DefaultFailedCallback),
          downloadedCallback(&AppStoreItem::DefaultDownloadCallback),
          iconData(nullptr),
          iconWidth(0),
          iconHeight(0),
          m_downloadProgress(1.0f)
    {
        // All texts start empty, so IsProductStoreListed reports false until a product id is
        // written.
        title[0] = description[0] = category[0] = currencyIdentifier[0] = customParameter[0] = 0;
        productID[0] = localisedPrice[0] = deliverableIdentifier[0] = 0;
    }

    AppStoreItem::AppStoreItem(const AppStoreItem* item) : AppStoreItem()
    {
        if (!item)
            return;
        // With 512-byte arrays and a count of 511, each text keeps at most 511 characters plus the
        // terminator.
        strncpy_safe(title, item->title, 511);
        strncpy_safe(description, item->description, 511);
        strncpy_safe(category, item->category, 511);
        strncpy_safe(currencyIdentifier, item->currencyIdentifier, 511);
        strncpy_safe(customParameter, item->customParameter, 511);
        strncpy_safe(productID, item->productID, 511);
        strncpy_safe(localisedPrice, item->localisedPrice, 511);
        strncpy_safe(deliverableIdentifier, item->deliverableIdentifier, 511);
        uniqueItemID = item->uniqueItemID;
        addedBySync = item->addedBySync;
        quantity = item->quantity;
        consumable = item->consumable;
        purchaseCurrencyAmount = item->purchaseCurrencyAmount;
        purchased = item->purchased;
        // Copying the owner adds a reference, so iconData stays valid while either item lives.
        // Only the texture source is left behind, and this item builds its own on its first
        // GetIconTexture.
        m_iconOwner = item->m_iconOwner;
        iconData = item->iconData;
        iconWidth = item->iconWidth;
        iconHeight = item->iconHeight;
        m_downloadProgress = item->m_downloadProgress;
        successCallback = item->successCallback;
        failedCallback = item->failedCallback;
        downloadedCallback = item->downloadedCallback;
        position = item->position;
        translationKey = item->translationKey;
    }

    void AppStoreItem::PurchaseSuccessful()
    {
        purchased = true;
        // The backlog removal and inventory refresh come before successCallback, so the callback
        // sees both already done.
        InAppStoreManager::GetInstance()->RemoveItemFromPurchaseBacklog(this);
        InventoryManager::GetInstance()->UpdateInventory();
        successCallback();
    }

    void AppStoreItem::PurchaseFailed(AppStoreItemFailedStatus status)
    {
        // An item that is already owned is recorded as bought, yet failedCallback still receives
        // the status.
        if (status == ASI_AlreadyOwned)
        {
            purchased = true;
            InventoryManager::GetInstance()->UpdateInventory();
        }
        InAppStoreManager::GetInstance()->RemoveItemFromPurchaseBacklog(this);
        failedCallback(status);
    }

    void AppStoreItem::SetIconData(u8* pixels, u32 width, u32 height)
    {
        if (!pixels)
            return;
        // The pixels must come from new[], because the deleter uses delete[]. The block held
        // before is freed once no copy references it any longer.
        m_iconOwner.reset(pixels, [](u8* p) { delete[] p; });
        iconData = pixels;
        iconWidth = width;
        iconHeight = height;
        // An existing source receives the new bytes at 4 per pixel, so a 64 by 64 icon gives 16384
        // bytes.
        if (m_texSource)
            m_texSource->UpdateData(iconData, width * height * 4, false);
    }

    SmartPtr<Texture> AppStoreItem::GetIconTexture()
    {
        // No pixels have been set yet, so the result is an empty pointer.
        if (!iconData)
            return SmartPtr<Texture>();
        if (!m_texSource)
        {
            typedef TextureInfo::ChannelDescription CD;
            // Raw, uncompressed pixels with 8 bits for each of alpha, blue, green and red, in that
            // order.
            const TextureInfo::PixelFormat format(TextureInfo::Compression::Raw, 0, CD(8, CD::Alpha), CD(8, CD::Blue),
                                                  CD(8, CD::Green), CD(8, CD::Red),
                                                  TextureInfo::NumberFormat::MakeIntFormat(1, 4));
            // Width and height are cut to 16 bits.
            const TextureInfo::DataInfo info(TextureInfo::TT_2D, format, static_cast<u16>(iconWidth),
                                             static_cast<u16>(iconHeight), 1, 1);
            m_texSource = new MemoryBlockTextureSource(info, iconData, iconWidth * iconHeight * 4, false, "");
        }
        return Texture::Load(SmartPtr<TextureSource>(m_texSource), Texture::P2RM_SCALE);
    }

    void AppStoreItem::PayloadDownloadFinished(bool ok)
    {
        // A failed download leaves the progress as it was and calls no callback.
        if (!ok)
            return;
        m_downloadProgress = 1.0f;
        downloadedCallback();
    }
}
