#pragma once
// The tablet's touch device: reads the touch tracker once per frame and emits its touches
// as a mouse (MouseButton1 with MouseAxisX and MouseAxisY, following one primary touch)
// and per touch slot (Touch1, TouchAxisX1, TouchAxisY1).

#include "Source/Input/InputDevice.h"

namespace Ombrel
{
    class InputDeviceBlackberryTouch : public InputDevice
    {
    public:
        InputDeviceBlackberryTouch() : currTouchId(0), lx(0), ly(0), randomTimestampThing(0) {}

        void Init() override {}
        void Update(float dt) override;
        void Destroy() override { InputDevice::Destroy(); }
        void Reset() override;
        InputDeviceTypes GetDeviceType() override { return INPUTDEVICE_BLACKBERRY; }
        bool TestAxisDelta(s32, float) { return false; }

    private:
        void SendMouseAxes(u32 id, u32 ts);

        s32 currTouchId;
        s32 lx;
        s32 ly;
        u32 randomTimestampThing;
    };
}
