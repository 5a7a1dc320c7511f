#pragma once
// A connection of the debug bridge that carries PipeMessage texts. No transport exists
// in this system: messages are only built.

#include "Source/Debug/PipeMessage.h"

namespace Ombrel
{

class DebugBridgeInstance
{
public:
    virtual ~DebugBridgeInstance() {}
    virtual bool DataPending() = 0;
    virtual bool InitialiseAsServer() = 0;
    virtual bool InitialiseAsClient() = 0;
    virtual int ClientCount() = 0;
    virtual void Update() = 0;
    virtual PipeMessage ReadPM() = 0;
    // With clear, the message's built text is emptied once sent.
    virtual void Write(PipeMessage& message, bool clear) = 0;
};

} // namespace Ombrel
