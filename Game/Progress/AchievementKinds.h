#pragma once
// The thirteen achievement kinds. Each reads what its condition needs every frame (the
// statistics, the inventory, the gadget slots, the game-state record, the player, the level,
// the actors, the slot machine, the missions and the screens), does nothing once unlocked,
// and keeps its own counters in its saved state after the 8-byte base state.

#include "Game/Progress/GameAchievement.h"

class DistanceAchievement : public GameAchievement
{
public:
    DistanceAchievement(TiXmlElement* element, int type);
    void Update() override;
    const char* GetDescription() override;

protected:
    u32 OwnSize() const override { return 1; }
    void PackOwn(u8* own) const override;
    void UnpackOwn(const u8* own) override;

private:
    bool m_styleMatched;
};

class VehicleAchievement : public GameAchievement
{
public:
    VehicleAchievement(TiXmlElement* element, int type);
    void Update() override;
    const char* GetDescription() override;

    // Per vehicle: its name hash and the key hashes of its lifetime distance, best ride
    // and pickups in the run.
    static u32 statz[6][4];

protected:
    u32 OwnSize() const override { return 8; }
    void PackOwn(u8* own) const override;
    void UnpackOwn(const u8* own) override;

private:
    u32 m_reserved;
    s32 m_value;
};

class VorizuvAchievement : public GameAchievement
{
public:
    VorizuvAchievement(TiXmlElement* element, int type);
    void Update() override;
    const char* GetDescription() override;

protected:
    u32 OwnSize() const override { return 8; }
    void PackOwn(u8* own) const override;
    void UnpackOwn(const u8* own) override;

private:
    s32 m_distance;
    bool m_flag;
};

class WorkerAchievement : public GameAchievement
{
public:
    WorkerAchievement(TiXmlElement* element, int type);
    void Update() override;
    const char* GetDescription() override;
    // The two words go as two writes.
    bool SaveState(Ombrel::File* file) override;

protected:
    u32 OwnSize() const override { return 8; }
    void PackOwn(u8* own) const override;
    void UnpackOwn(const u8* own) override;

private:
    s32 m_lastRunCount;
    s32 m_count;
};

class DeadAchievement : public GameAchievement
{
public:
    DeadAchievement(TiXmlElement* element, int type);
    void Update() override;
    const char* GetDescription() override;
    s32 GetCount() const { return m_count; }

protected:
    u32 OwnSize() const override { return 12; }
    void PackOwn(u8* own) const override;
    void UnpackOwn(const u8* own) override;

private:
    s32 m_count;
    s32 m_lastMissileDeaths;
    bool m_armed;
};

class FlyingPigAchievement : public GameAchievement
{
public:
    FlyingPigAchievement(TiXmlElement* element, int type);
    void Update() override;
    const char* GetDescription() override;
    s32 GetCount() const { return m_count; }

protected:
    u32 OwnSize() const override { return 4; }
    void PackOwn(u8* own) const override;
    void UnpackOwn(const u8* own) override;

private:
    s32 m_count;
};

class ActionShotAchievement : public GameAchievement
{
public:
    ActionShotAchievement(TiXmlElement* element, int type) : GameAchievement(element, type) {}
    void Update() override;
};

class DeveloperAchievement : public GameAchievement
{
public:
    // The three hidden challenges: a streak of runs that never leave the floor, idling on
    // the shop's main page, closing the title menu.
    static const char* const FLOOR_KEYWORD;
    static const char* const SHOP_KEYWORD;
    static const char* const MENU_KEYWORD;

    DeveloperAchievement(TiXmlElement* element, int type);
    void Update() override;
    const char* GetDescription() override;
    s32 GetCount() const { return m_count; }
    float GetShopSeconds() const { return m_shopSeconds; }

protected:
    u32 OwnSize() const override { return 16; }
    void PackOwn(u8* own) const override;
    void UnpackOwn(const u8* own) override;

private:
    bool m_menuWasOut;
    s32 m_count;
    bool m_leftFloor;
    bool m_deathCounted;
    float m_shopSeconds;
};

class CoinAchievement : public GameAchievement
{
public:
    CoinAchievement(TiXmlElement* element, int type);
    void Update() override;
    const char* GetDescription() override;
    // Takes the older 8-byte own record (no token flag) as well as the current one.
    bool LoadState(Ombrel::File* file, unsigned long size) override;
    s32 GetCount() const { return m_count; }
    s32 GetLastAmount() const { return m_lastAmount; }
    bool GetTokenMissed() const { return m_tokenMissed; }

protected:
    u32 OwnSize() const override { return 12; }
    void PackOwn(u8* own) const override;
    void UnpackOwn(const u8* own) override;

private:
    void UpdateMissedToken();

    s32 m_count;
    s32 m_lastAmount;
    bool m_tokenMissed;
};

class PurchaseAchievement : public GameAchievement
{
public:
    static const char* const paidList[10][2];
    static const char* const goldenList[6];
    static const char* const jpList[11];

    PurchaseAchievement(TiXmlElement* element, int type) : GameAchievement(element, type) {}
    void Update() override;
    bool CheckMatchingPair();
    int GetGoldenCount();
    int GetVorizuvCount();
};

class SlotsAchievement : public GameAchievement
{
public:
    SlotsAchievement(TiXmlElement* element, int type);
    void Update() override;
    const char* GetDescription() override;
    s32 GetCount() const { return m_count; }

protected:
    u32 OwnSize() const override { return 12; }
    void PackOwn(u8* own) const override;
    void UnpackOwn(const u8* own) override;

private:
    s32 m_count;
    bool m_rewardSeen;
    bool m_legendShown;
    s32 m_shownValue;
};

class MissionAchievement : public GameAchievement
{
public:
    MissionAchievement(TiXmlElement* element, int type) : GameAchievement(element, type) {}
    void Update() override;
    const char* GetDescription() override;
};

class GadgetAchievement : public GameAchievement
{
public:
    GadgetAchievement(TiXmlElement* element, int type) : GameAchievement(element, type) {}
    void Update() override;
    const char* GetDescription() override;
};

// What the kinds read of the game-state record.
namespace AchievementState
{
    enum Task
    {
        TASK_PLAY = 2,
        TASK_MISSION_RESULTS = 4,
        TASK_RESULTS = 5,
        TASK_SHOP = 7,
    };
    // The task manager's current task; -1 without one.
    long Task();
    // The run's distance in whole metres; 0 without a level.
    s32 RunDistance();
    // StringHash of the item worn in the inventory slot; 0 for none.
    u32 EquippedHash(const char* slot);
    // The banked coins.
    s32 CoinAmount();
}
