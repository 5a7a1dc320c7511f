#pragma once
// The gadget row of the shop's gadgets tab: its group, whose lock opens with a shake and a
// burst once enough gadgets are bought; its hint line; the equip into a selected slot
// display, else the first empty slot, else the tab's select mode; and the slot operations
// through which the program reads and writes the inventory's gadget slots "PERK_SLOT_1" to
// "PERK_SLOT_3" (slots 0 to 2; only 0 and 1 are used).

#include <string>

#include "Game/ShopScreens/ShopItem.h"
#include "Source/Types/Types.h"

class PerkItem : public ShopItem
{
public:
    PerkItem();
    PerkItem(Shop* shop, long storeIndex);
    PerkItem(Shop* shop, const Json::Value& sku, const Json::Value& deliverable);
    ~PerkItem() override;

    // The one hint box that every gadget row shares.
    static void LoadStaticContent();
    static void UnloadStaticContent();
    static void LoadTextures();
    static void UnloadTextures();

    // Slot 0 to 2: stores the item under the slot's key and reports it to the provider.
    static void EquipPerk(u32 slot, const char* item);
    // Slot 0 to 2: the item stored under the slot's key; otherwise item stays as passed.
    static void GetPerkInSlot(u32 slot, std::string& item);
    // True when the slot holds nothing or "EMPTY".
    static bool IsSlotEmpty(u32 slot);

    void LoadXMLData(TiXmlElement* item) override;
    void Update(Game& game, ShopTab* tab, int sortIdx, _Vector2<float>* position) override;
    void Draw(Game& game, ShopTab* tab, int index) override;
    void UpdateInformation(ShopTab* tab, int sortIdx) override;
    bool InputUpdate(Game& game, _Vector2<float> point) override;
    bool ShouldSkip() override;
    bool CanPurchase() override;
    // A locked or unlocking gadget shows no price.
    bool ShowsCost(ShopTab* tab) override;
    bool IsEquiped() override;
    // Into the one selected slot display, else the first empty slot, else the tab's select mode.
    void EquipItem() override;
    // Into the given slot; the slot display calls it in select mode.
    void EquipItem(int slot);
    void UnEquipItem() override;
    void UpdateDescriptionText() override;
    int GetBadgeShowIdx() override;
    int GetBadgePriority() override;
    Ombrel::Texture2DPtr GetBadgeBG() override;
    void LoadBadgeBackingColour(Colour& colour) override;
    const char* GetBadgeString() override;
    const char* GetMainBadgeString() override;
    void GetBadgeStringColour(Colour& colour) override;
    void GiveItem() override;

    // The group is open and its lock animation still runs.
    bool IsAnimating();
    void SetGroupID(s32 group) { m_groupID = group; }
    s32 GetGroupID() const { return m_groupID; }
    const char* GetHintKey() const { return m_hintKey; }
    u8 GetPriceAlpha() const { return m_priceAlpha; }
    float GetLockTimer() const { return m_lockTimer; }
    _Vector2<float> GetLockPos() const { return m_lockPos; }
    float GetLockShakePhaseX() const { return m_lockShakePhaseX; }
    float GetLockShakePhaseY() const { return m_lockShakePhaseY; }

    // The lock's shake phases advance by dt, each kept in [0, 1] by steps of 2.
    static float AdvanceShakePhase(float phase, float dt);

    // The lock's last shaking value; below it the lock bursts and fades.
    static const float LOCK_SHAKE_END;

    static Ombrel::BakedStringBox* m_hint;
    static Ombrel::Texture2DPtr pLockTexture;
    static PerkItem* unlockingPerk;

private:
    void InitPerkValues();
    // Not owned, and its tab reports the group as still locked.
    bool IsLocked();
    void DrawLock(ShopTab* tab, int index);

    s32 m_groupID;
    char m_hintKey[64];
    u8 m_priceAlpha;
    _Vector2<float> m_lockPos;
    float m_lockShakePhaseX;
    float m_lockShakePhaseY;
    float m_lockTimer;
};
