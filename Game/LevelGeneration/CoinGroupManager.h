#pragma once
// Follows the groups of touching coins the level lays, so that the coin-group missions can
// count the groups collected whole: the spawner registers each coin of a group of more than
// 5, a coin leaving play leaves its group (broken unless collected), complete groups are
// freed once a frame, and the state goes to "CoinGroupManagerSaveData.dat".

#include <vector>

#include "Source/Types/Types.h"

class Coin;

namespace Ombrel
{
    class File;
}

class CoinGroupManager
{
public:
    // Written to files whole: 12 bytes, the last three reserved.
    struct CoinGroup
    {
        // -1: a free record.
        s32 id;
        s32 remaining;
        bool broken;
        u8 reserved[3];
    };
    static_assert(sizeof(CoinGroup) == 12, "a coin group record is 12 bytes");

    CoinGroupManager();

    static CoinGroupManager* GetInstance() { return &instance; }

    void RegisterCoinToCurrentGroup(Coin* coin);
    void DeregisterCoinToCurrentGroup(Coin* coin, bool collected);
    void IncrementCoinGroup() { ++currentGroupId; }
    int GetCompletedCount() const;
    void ClearCompleted();
    void Clear();
    // 8 + 12 N bytes: the current id, N, then the N records in use.
    bool SaveState(Ombrel::File* file);
    // False at a short read or a negative count; what was read stays.
    bool LoadState(Ombrel::File* file);

    s32 GetCurrentGroupId() const { return currentGroupId; }
    const std::vector<CoinGroup>& GetGroups() const { return groups; }

    static CoinGroupManager instance;

private:
    s32 currentGroupId;
    std::vector<CoinGroup> groups;
};
