/*
 * Keeps written bytes in a singly linked chain of malloc'd blocks, with blks at the front and
 * currentBlock at the tail. Writes fill the tail's spare room (cbRemainingCapacity) before
 * appending a block. Reads advance cbRead inside the first block and free a block once it is used
 * up. totalSize always counts only the unread bytes, which is the figure that GetAllData and
 * CondenceAllData copy.
 */
#include "Source/Debug/MemoryWriter.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace Ombrel
{

MemoryWriter::MemoryWriter()
{
    blks = nullptr;
    totalSize = 0;
    currentBlock = nullptr;
    cbRemainingCapacity = 0;
    cbRead = 0;
}

MemoryWriter::~MemoryWriter()
{
    Clear();
}

// The first block appended to an empty chain also becomes its head.
void MemoryWriter::Append(Block* block)
{
    block->next = nullptr;
    if (currentBlock)
        currentBlock->next = block;
    else
        blks = block;
    currentBlock = block;
}

// cbRead is an offset into the first block only, so it restarts at 0 for the block that takes its
// place.
void MemoryWriter::ReleaseFirstBlock()
{
    Block* first = blks;
    blks = first->next;
    if (!blks)
    {
        currentBlock = nullptr;
        cbRemainingCapacity = 0;
    }
    cbRead = 0;
    free(first);
}

// For example, with 10 bytes of room left and 25 to write, 10 go into the current block and 15 go
// into a new 128-byte block, leaving 113 bytes of room.
void MemoryWriter::Write(const void* data, int size)
{
    Test();
    if (size <= 0)
        return;
    const u8* bytes = static_cast<const u8*>(data);
    if (currentBlock && cbRemainingCapacity > 0)
    {
        const int n = size < cbRemainingCapacity ? size : cbRemainingCapacity;
        memcpy(currentBlock->OwnedData() + currentBlock->Size(), bytes, (size_t)n);
        currentBlock->SetSize(currentBlock->Size() + n);
        cbRemainingCapacity -= n;
        totalSize += n;
        bytes += n;
        size -= n;
    }
    if (size > 0)
        memcpy(Write(size), bytes, (size_t)size);
    Test();
}

void MemoryWriter::Write(char ch)
{
    Write(&ch, 1);
}

void MemoryWriter::Write(const char* str)
{
    if (str)
        Write(str, (int)strlen(str));
}

// ownedAndSize is set to 1 before SetSize so that the owned bit survives. The bytes follow the
// header in the same allocation.
void* MemoryWriter::Write(int size)
{
    Test();
    if (size < 0)
        size = 0;
    const int capacity = size > MWblockSize ? size : MWblockSize;
    Block* block = static_cast<Block*>(malloc(sizeof(Block) + (size_t)capacity));
    if (!block)
        abort();
    block->ownedAndSize = 1;
    block->SetSize(size);
    block->mem = nullptr;
    Append(block);
    cbRemainingCapacity = capacity - size;
    totalSize += size;
    Test();
    return block->OwnedData();
}

// Only the header is allocated. With no room of its own, the block forces the next write into a
// new block.
void MemoryWriter::RefWrite(const void* data, int size)
{
    Test();
    if (size <= 0)
        return;
    Block* block = static_cast<Block*>(malloc(sizeof(Block)));
    if (!block)
        abort();
    block->ownedAndSize = 0;
    block->SetSize(size);
    block->mem = static_cast<const u8*>(data);
    Append(block);
    cbRemainingCapacity = 0;
    totalSize += size;
    Test();
}

void MemoryWriter::Write(MemoryWriter& data, bool copy)
{
    if (&data == this || data.totalSize == 0)
        return;
    if (copy)
    {
        // The data writer's read offset applies only to its first block.
        int offset = data.cbRead;
        for (const Block* block = data.blks; block; block = block->next)
        {
            Write(block->Data() + offset, block->Size() - offset);
            offset = 0;
        }
        return;
    }

    Test();
    // The source's read offset cannot be carried over, so the unread part of its first block is
    // copied. Its later blocks are relinked, not copied, and this writer takes over their spare
    // room.
    const int firstRest = data.blks->Size() - data.cbRead;
    if (firstRest > 0)
        memcpy(Write(firstRest), data.blks->Data() + data.cbRead, (size_t)firstRest);
    Block* rest = data.blks->next;
    if (rest)
    {
        if (currentBlock)
            currentBlock->next = rest;
        else
            blks = rest;
        currentBlock = data.currentBlock;
        cbRemainingCapacity = data.cbRemainingCapacity;
        for (Block* block = rest; block; block = block->next)
            totalSize += block->Size();
    }
    // Only the source's first block is freed; the rest now belong to this chain.
    free(data.blks);
    data.blks = nullptr;
    data.currentBlock = nullptr;
    data.totalSize = 0;
    data.cbRemainingCapacity = 0;
    data.cbRead = 0;
    Test();
}

// Despite const, the bytes are moved, and data is left empty.
void MemoryWriter::Write(const MemoryWriter& data)
{
    Write(const_cast<MemoryWriter&>(data), false);
}

void MemoryWriter::GetAllData(void* dest) const
{
    PeakRead(dest, totalSize);
}

u8* MemoryWriter::GetAllData() const
{
    if (totalSize == 0)
        return nullptr;
    u8* bytes = new u8[(size_t)totalSize];
    GetAllData(bytes);
    return bytes;
}

// Any earlier data pointers become invalid when several blocks are merged. A single block is
// already contiguous, so the return is offset past the bytes already read.
void* MemoryWriter::CondenceAllData()
{
    if (totalSize == 0)
        return nullptr;
    if (blks == currentBlock)
        return const_cast<u8*>(blks->Data()) + cbRead;

    const int size = totalSize;
    const int capacity = size > MWblockSize ? size : MWblockSize;
    Block* block = static_cast<Block*>(malloc(sizeof(Block) + (size_t)capacity));
    if (!block)
        abort();
    block->ownedAndSize = 1;
    block->SetSize(size);
    block->mem = nullptr;
    block->next = nullptr;
    GetAllData(block->OwnedData());
    // Clear also resets cbRead, because the new block holds only the unread bytes.
    Clear();
    blks = block;
    currentBlock = block;
    totalSize = size;
    cbRemainingCapacity = capacity - size;
    return block->OwnedData();
}

// Example: the first block has 100 bytes, cbRead is 90, and amnt is 15. The first 10 bytes release
// the block, and the next block starts with cbRead 5.
void MemoryWriter::Read(int amnt)
{
    while (amnt > 0 && blks)
    {
        const int available = blks->Size() - cbRead;
        if (amnt < available)
        {
            cbRead += amnt;
            totalSize -= amnt;
            return;
        }
        amnt -= available;
        totalSize -= available;
        ReleaseFirstBlock();
    }
}

int MemoryWriter::PeakRead(void* dest, int amnt) const
{
    u8* out = static_cast<u8*>(dest);
    int copied = 0;
    int offset = cbRead;
    for (const Block* block = blks; block && copied < amnt; block = block->next)
    {
        int n = block->Size() - offset;
        if (n > amnt - copied)
            n = amnt - copied;
        if (n > 0)
            memcpy(out + copied, block->Data() + offset, (size_t)n);
        copied += n;
        offset = 0;
    }
    return copied;
}

// For referenced blocks, only the header is freed; the caller's bytes are left alone.
void MemoryWriter::Clear()
{
    while (blks)
    {
        Block* block = blks;
        blks = block->next;
        free(block);
    }
    totalSize = 0;
    currentBlock = nullptr;
    cbRemainingCapacity = 0;
    cbRead = 0;
}

} // namespace Ombrel
