/*
 * Builds debug-bridge messages as text in a MemoryWriter and parses received ones. Each element is
 * written followed by a comma. A string containing ( ) { } or , gets a "(length)" prefix, raw data
 * always gets a "(dN)" prefix, and groups are wrapped in braces. A received text is copied into a
 * calloc'd block that has a reference count in front and a terminator behind. Copies of a reading
 * message share that block, while copying a message being built moves its text out of the source.
 * GetNext walks the block, cutting elements out in place with zero bytes.
 */
#include "Source/Debug/PipeMessage.h"

#include "Source/Debug/DebugBridgeInstance.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Ombrel
{

namespace
{

// Returned for group markers, so callers get a non-null pointer.
const char s_emptyText[] = "";

// The characters that make a string need its length prefix.
bool NeedsLengthPrefix(const char* str, int length)
{
    // Static storage starts all false, so only the five marked characters count.
    static bool s_special[256];
    static bool s_built = false;
    if (!s_built)
    {
        s_special[(u8)'('] = true;
        s_special[(u8)')'] = true;
        s_special[(u8)'{'] = true;
        s_special[(u8)'}'] = true;
        s_special[(u8)','] = true;
        s_built = true;
    }
    // Without the prefix, the reader would end the element at a comma, or would take a leading
    // brace or parenthesis as a group marker or prefix.
    for (int i = 0; i < length; ++i)
    {
        if (s_special[(u8)str[i]])
            return true;
    }
    return false;
}

// The count lives in the four bytes just before the text.
u32* RefCountOf(char* reader)
{
    return reinterpret_cast<u32*>(reader - sizeof(u32));
}

} // namespace

PipeMessage::PipeMessage()
    : reader(nullptr), reading(false), ridx(0), lastAddedWasString(false), LastGotType(BEGIN),
      LastDataSize(-1), readLength(0)
{
}

// A null or empty text gives an empty block, and GetNext then reports END at once.
PipeMessage::PipeMessage(const char* messageToRead)
    : reader(nullptr), reading(true), ridx(0), lastAddedWasString(false), LastGotType(BEGIN),
      LastDataSize(-1), readLength(0)
{
    const int length = messageToRead ? (int)strlen(messageToRead) : 0;
    AllocateReadBlock(length);
    if (length > 0)
        memcpy(reader, messageToRead, (size_t)length);
}

PipeMessage::PipeMessage(int size)
    : reader(nullptr), reading(true), ridx(0), lastAddedWasString(false), LastGotType(BEGIN),
      LastDataSize(-1), readLength(0)
{
    AllocateReadBlock(size < 0 ? 0 : size);
}

PipeMessage::PipeMessage(const PipeMessage& cpy)
    : reader(nullptr), reading(false), ridx(0), lastAddedWasString(false), LastGotType(BEGIN),
      LastDataSize(-1), readLength(0)
{
    ShareFrom(cpy);
}

PipeMessage& PipeMessage::operator=(const PipeMessage& cpy)
{
    if (&cpy != this)
    {
        // The old block and text are released before taking the copy's state.
        DropReadBlock();
        message.Clear();
        ShareFrom(cpy);
    }
    return *this;
}

PipeMessage::~PipeMessage()
{
    DropReadBlock();
}

void PipeMessage::ShareFrom(const PipeMessage& cpy)
{
    reading = cpy.reading;
    ridx = cpy.ridx;
    lastAddedWasString = cpy.lastAddedWasString;
    LastGotType = cpy.LastGotType;
    LastDataSize = cpy.LastDataSize;
    // A reading message shares the block and raises its count; a message being built has its text
    // moved from cpy.
    if (reading)
    {
        reader = cpy.reader;
        readLength = cpy.readLength;
        if (reader)
            ++*RefCountOf(reader);
    }
    else
    {
        message.Write(cpy.message, false);
    }
}

void PipeMessage::AllocateReadBlock(int size)
{
    // calloc zeroes every byte, so the byte after the text stays a terminator. For example, size 5
    // allocates 4 + 5 + 1 = 10 bytes.
    char* block = static_cast<char*>(calloc(1, sizeof(u32) + (size_t)size + 1));
    if (!block)
        abort();
    reader = block + sizeof(u32);
    *RefCountOf(reader) = 1;
    readLength = size;
}

void PipeMessage::DropReadBlock()
{
    if (!reader)
        return;
    u32* count = RefCountOf(reader);
    // The count sits at the start of the calloc'd allocation, so freeing it releases the whole
    // block.
    if (--*count == 0)
        free(count);
    reader = nullptr;
    readLength = 0;
}

PipeMessage& PipeMessage::AddString(const char* str)
{
    if (!str)
        str = s_emptyText;
    const int length = (int)strlen(str);
    // For example, "a,b" is written as "(3)a,b," while "abc" is written as "abc,".
    if (NeedsLengthPrefix(str, length))
    {
        char prefix[16];
        snprintf(prefix, sizeof(prefix), "(%d)", length);
        message.Write(prefix);
    }
    message.Write(str, length);
    message.Write(',');
    lastAddedWasString = true;
    return *this;
}

PipeMessage& PipeMessage::AddString(const AsciiString& str)
{
    return AddString(str.c_str());
}

PipeMessage& PipeMessage::AddData(const char* str, int size)
{
    if (size < 0 || !str)
        size = 0;
    char prefix[16];
    // For example, 4 bytes are written as "(d4)", then the bytes, then ','. A null pointer writes
    // "(d0),".
    snprintf(prefix, sizeof(prefix), "(d%d)", size);
    message.Write(prefix);
    message.Write(str, size);
    message.Write(',');
    lastAddedWasString = true;
    return *this;
}

PipeMessage& PipeMessage::BeginGroup()
{
    message.Write('{');
    lastAddedWasString = false;
    return *this;
}

PipeMessage& PipeMessage::EndGroup()
{
    message.Write('}');
    lastAddedWasString = false;
    return *this;
}

void PipeMessage::ClearMessage()
{
    message.Clear();
}

const char* PipeMessage::GetNext()
{
    if (!reading || !reader)
    {
        LastGotType = END;
        return nullptr;
    }

    for (;;)
    {
        // Past readLength, a zero is read instead, so the walk ends there.
        const char c = ridx < readLength ? reader[ridx] : 0;
        if (c == 0)
        {
            LastGotType = END;
            return nullptr;
        }
        if (c == '{' || c == '}')
        {
            ++ridx;
            LastGotType = c == '{' ? BEGIN_GROUP : END_GROUP;
            return s_emptyText;
        }
        // A comma right after a group's end carries no element and is skipped.
        if (c == ',' && LastGotType == END_GROUP)
        {
            ++ridx;
            continue;
        }
        break;
    }

    LastGotType = STRING;
    // LastDataSize stays -1 for an unprefixed element and becomes the prefixed length otherwise.
    LastDataSize = -1;
    const char* element = nullptr;
    if (reader[ridx] == '(')
    {
        ++ridx;
        if (ridx < readLength && reader[ridx] == 'd')
            ++ridx;
        // The received text decides the length: it is kept within the block.
        long n = 0;
        while (ridx < readLength && reader[ridx] >= '0' && reader[ridx] <= '9')
        {
            // Digits stop adding once n exceeds readLength, so n cannot overflow, and n is then
            // clamped to the bytes that remain. Example: "(3)a,b," gives element "a,b", with ridx
            // at 6.
            if (n <= readLength)
                n = n * 10 + (reader[ridx] - '0');
            ++ridx;
        }
        while (ridx < readLength && reader[ridx] != ')')
            ++ridx;
        if (ridx < readLength)
            ++ridx;
        if (n > readLength - ridx)
            n = readLength - ridx;
        element = reader + ridx;
        LastDataSize = (int)n;
        ridx += (int)n;
    }
    else
    {
        element = reader + ridx;
        while (ridx < readLength && reader[ridx] != 0 && reader[ridx] != ',')
            ++ridx;
    }

    // The separator is overwritten with a zero to end the element in place. This changes the block
    // that copies share.
    if (ridx < readLength && reader[ridx] != 0)
    {
        reader[ridx] = 0;
        ++ridx;
    }
    return element;
}

PipeMessage& PipeMessage::SendDownPipe(DebugBridgeInstance& debugbridge, bool clear)
{
    // clear is passed on to the bridge's Write, which empties the built text once it is sent.
    debugbridge.Write(*this, clear);
    return *this;
}

PipeMessage& PipeMessage::SendDownPipe(DebugBridgeInstance* debugbridge, bool clear)
{
    if (debugbridge)
        debugbridge->Write(*this, clear);
    return *this;
}

} // namespace Ombrel
