#pragma once
// The power state; its update is called while other code waits.

#include "Source/Types/Types.h"

class PowerManager
{
public:
    enum
    {
        STATE_ON = 0,
        STATE_OFF = 1
    };

    PowerManager() : pwr_status(STATE_ON) {}
    virtual ~PowerManager() {}

    static PowerManager& GetInstance();

    void Init() { pwr_status = STATE_ON; }
    void Update() {}
    u32 GetState() const { return static_cast<u32>(pwr_status); }

private:
    volatile s32 pwr_status;
};
