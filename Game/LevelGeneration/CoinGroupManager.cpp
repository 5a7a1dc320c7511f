/*
 * Keeps one record per coin group in a reusable vector. Registering joins a coin to the record
 * with the current id. Deregistering lowers that record's count and marks it broken unless the
 * coin was collected. ClearCompleted frees records whose count reached 0 by setting their id to
 * -1, so later groups reuse the slot. A group counts as completed when its count is 0 or less and
 * it is not broken. SaveState writes only the records in use, and LoadState rebuilds the vector
 * from them.
 */
#include "Game/LevelGeneration/CoinGroupManager.h"

#include "Game/Actors/Coin.h"
#include <cstring>

#include "Source/File/File.h"

CoinGroupManager CoinGroupManager::instance;

CoinGroupManager::CoinGroupManager() : currentGroupId(0)
{
    groups.reserve(64);
}

void CoinGroupManager::RegisterCoinToCurrentGroup(Coin* coin)
{
    if (!coin)
        return;
    coin->SetGroupID(currentGroupId);
    // Walks in order and stops at the first record that either carries the current id or is free;
    // when there is neither, a new record is appended.
    for (CoinGroup& group : groups)
    {
        if (group.id == currentGroupId)
        {
            ++group.remaining;
            return;
        }
        if (group.id == -1)
        {
            group = CoinGroup{currentGroupId, 1, false, {0, 0, 0}};
            return;
        }
    }
    groups.push_back(CoinGroup{currentGroupId, 1, false, {0, 0, 0}});
}

void CoinGroupManager::DeregisterCoinToCurrentGroup(Coin* coin, bool collected)
{
    // A coin whose group id is -1 belongs to no group and is ignored.
    if (!coin || coin->GetGroupID() == -1)
        return;
    for (CoinGroup& group : groups)
        if (group.id == coin->GetGroupID())
        {
            --group.remaining;
            // A coin lost any other way breaks the group, so GetCompletedCount never counts it,
            // though ClearCompleted still frees it.
            if (!collected)
                group.broken = true;
            return;
        }
}

int CoinGroupManager::GetCompletedCount() const
{
    int n = 0;
    for (const CoinGroup& group : groups)
        if (group.id != -1 && group.remaining <= 0 && !group.broken)
            ++n;
    return n;
}

void CoinGroupManager::ClearCompleted()
{
    for (CoinGroup& group : groups)
        if (group.id != -1 && group.remaining <= 0)
        {
            group.remaining = 0;
            group.id = -1;
            group.broken = false;
        }
}

void CoinGroupManager::Clear()
{
    groups.clear();
    currentGroupId = 0;
}

bool CoinGroupManager::SaveState(Ombrel::File* file)
{
    if (!file || !file->Write(&currentGroupId, 4))
        return false;
    s32 count = 0;
    for (const CoinGroup& group : groups)
        if (group.id != -1)
            ++count;
    if (!file->Write(&count, 4))
        return false;
    for (const CoinGroup& group : groups)
    {
        if (group.id == -1)
            continue;
        // The reserved bytes are zeroed in a copy, so the file holds zeros there whatever the
        // record carried.
        CoinGroup record = group;
        record.reserved[0] = record.reserved[1] = record.reserved[2] = 0;
        if (!file->Write(&record, sizeof(record)))
            return false;
    }
    return true;
}

bool CoinGroupManager::LoadState(Ombrel::File* file)
{
    s32 count = 0;
    if (!file || !file->Read(&currentGroupId, 4) || !file->Read(&count, 4) || count < 0)
        return false;
    groups.clear();
    for (s32 i = 0; i < count; ++i)
    {
        // Read as raw bytes and unpacked field by field: bytes 0-3 are the id, bytes 4-7 the
        // count, byte 8 the broken flag, and bytes 9-11 are ignored.
        u8 bytes[12];
        if (!file->Read(bytes, sizeof(bytes)))
            return false;
        CoinGroup record;
        std::memcpy(&record.id, bytes, 4);
        std::memcpy(&record.remaining, bytes + 4, 4);
        record.broken = bytes[8] != 0;
        record.reserved[0] = record.reserved[1] = record.reserved[2] = 0;
        groups.push_back(record);
    }
    return true;
}
