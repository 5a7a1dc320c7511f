#pragma once
// Messages of the debug bridge: a flat text of items and nested groups, built item by
// item and walked item by item on the other side.
//
// Text form (no terminator, no overall length; the bridge transports it):
//   '{' / '}'              start / end of a group; no separator follows either
//   str,                   a string without any of ( ) { } ,
//   (len)str,              a string holding one of them; len in bytes, decimal
//   (dlen)bytes,           raw data of len bytes
// e.g. a group of "size" and "a,b" is {size,(3)a,b,}

#include "Source/Debug/MemoryWriter.h"
#include "Source/Types/AsciiString.h"
#include "Source/Types/Types.h"

namespace Ombrel
{

class DebugBridgeInstance;

class PipeMessage
{
public:
    enum ElementType
    {
        BEGIN_GROUP = 0,
        END_GROUP = 1,
        STRING = 2,
        END = 3,
        // Nothing read yet.
        BEGIN = 4
    };

    // Writing mode, empty.
    PipeMessage();
    // Reading mode over a copy of the zero-terminated text.
    explicit PipeMessage(const char* messageToRead);
    // Reading mode with room for size bytes of text, filled through GetReadBuffer().
    explicit PipeMessage(int size);
    // Reading mode: shares cpy's read block. Writing mode: takes over cpy's built text
    // and leaves cpy's writer empty.
    PipeMessage(const PipeMessage& cpy);
    PipeMessage& operator=(const PipeMessage& cpy);
    ~PipeMessage();

    PipeMessage& AddString(const char* str);
    PipeMessage& AddString(const AsciiString& str);
    PipeMessage& AddData(const char* str, int size);
    PipeMessage& BeginGroup();
    PipeMessage& EndGroup();
    void ClearMessage();

    // The next element, or null at the end. Points into the read block (valid while
    // the message lives); the separator after it is overwritten with a zero.
    const char* GetNext();
    int GetLastElementType() const { return LastGotType; }
    int GetLastSize() const { return LastDataSize; }

    char* GetReadBuffer() { return reader; }
    MemoryWriter& GetMessage() { return message; }
    bool IsReading() const { return reading; }

    PipeMessage& SendDownPipe(DebugBridgeInstance& debugbridge, bool clear);
    PipeMessage& SendDownPipe(DebugBridgeInstance* debugbridge, bool clear);

private:
    void AllocateReadBlock(int size);
    void DropReadBlock();
    void ShareFrom(const PipeMessage& cpy);

    // Block: a 32-bit reference count, then the text, then a zero byte.
    char* reader;
    mutable MemoryWriter message;
    bool reading;
    int ridx;
    bool lastAddedWasString;
    int LastGotType;
    int LastDataSize;
    // Bytes of text in the read block; raw data may hold zero bytes, and no element
    // is read beyond this.
    int readLength;
};

} // namespace Ombrel
