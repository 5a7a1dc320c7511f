#pragma once
// A growable byte buffer made of a chain of blocks: bytes are appended at the end and
// read (dropped) from the front. Blocks either own their bytes or refer to bytes the
// caller keeps alive (RefWrite).

#include "Source/Types/Types.h"

namespace Ombrel
{

class MemoryWriter
{
public:
    // The smallest capacity of a new owned block.
    static constexpr int MWblockSize = 128;

    MemoryWriter();
    ~MemoryWriter();

    void Write(const void* data, int size);
    void Write(char ch);
    // The bytes without the terminator.
    void Write(const char* str);
    // Appends a new owned block with size bytes counted as used; the caller writes
    // them at the returned address.
    void* Write(int size);
    // Refers to the caller's bytes without copying; they must outlive the writer's
    // hold on them. The next write starts a new block.
    void RefWrite(const void* data, int size);
    // With copy, appends a copy of data's unread bytes; without, moves them and
    // leaves data empty.
    void Write(MemoryWriter& data, bool copy);
    void Write(const MemoryWriter& data);

    int GetTotalSize() const { return totalSize; }
    // dest holds GetTotalSize() bytes.
    void GetAllData(void* dest) const;
    // A new array (release with delete[]), or null when empty.
    u8* GetAllData() const;
    // The unread bytes made contiguous; null when empty.
    void* CondenceAllData();
    // Drops up to amnt bytes from the front.
    void Read(int amnt);
    // Copies up to amnt bytes from the front without dropping them; returns the count.
    int PeakRead(void* dest, int amnt) const;
    void Clear();
    // Consistency hook; checks nothing.
    void Test() {}

private:
    MemoryWriter(const MemoryWriter&);
    MemoryWriter& operator=(const MemoryWriter&);

    struct Block
    {
        // Bit 0: owned; bits 1 to 31: bytes used.
        u32 ownedAndSize;
        Block* next;
        // Owned blocks' bytes follow the block; others' are the caller's.
        const u8* mem;

        bool Owned() const { return (ownedAndSize & 1) != 0; }
        int Size() const { return (int)(ownedAndSize >> 1); }
        void SetSize(int size) { ownedAndSize = (ownedAndSize & 1) | ((u32)size << 1); }
        u8* OwnedData() { return reinterpret_cast<u8*>(this + 1); }
        const u8* Data() const { return Owned() ? reinterpret_cast<const u8*>(this + 1) : mem; }
    };

    void Append(Block* block);
    void ReleaseFirstBlock();

    Block* blks;
    int totalSize;
    Block* currentBlock;
    int cbRemainingCapacity;
    int cbRead;
};

} // namespace Ombrel
