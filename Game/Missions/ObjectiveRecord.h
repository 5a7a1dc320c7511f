#pragma once
// The saved records of the objectives that count around the runs: each field written or read
// whole, in the machine's byte order; a flag is one byte, 0 or 1. A failed write or a short
// read answers false and the record stops there.

#include "Game/App/GameWork.h"
#include "Game/App/TaskManager.h"
#include "Source/File/File.h"
#include "Source/Types/Types.h"

template <typename T> bool ObjectiveRecordWrite(Ombrel::File* file, const T& value)
{
    return file && file->Write(static_cast<const void*>(&value), sizeof(T));
}

template <typename T> bool ObjectiveRecordRead(Ombrel::File* file, T& value)
{
    return file && file->Read(static_cast<void*>(&value), sizeof(T));
}

inline bool ObjectiveRecordWriteFlag(Ombrel::File* file, bool flag)
{
    const u8 byte = flag ? 1 : 0;
    return ObjectiveRecordWrite(file, byte);
}

// Any byte but 0 reads as set.
inline bool ObjectiveRecordReadFlag(Ombrel::File* file, bool& flag)
{
    u8 byte = 0;
    if (!ObjectiveRecordRead(file, byte))
        return false;
    flag = byte != 0;
    return true;
}

// The task manager's current task; -1 without one.
inline long ObjectiveCurrentTask()
{
    return game_work.pTaskManager ? game_work.pTaskManager->GetTask() : -1;
}

// A count or a difference kept in 32 bits: a loaded record may hold any value, and a sum or
// difference past the range stops at its end instead of wrapping.
inline s32 ObjectiveSaturate(long long value)
{
    if (value > 0x7fffffffLL)
        return 0x7fffffff;
    if (value < -0x80000000LL)
        return -0x7fffffff - 1;
    return static_cast<s32>(value);
}
