#pragma once
// The input event record handed to input callbacks, and the numbering of keys, kinds
// and classes that the input mapping file names.

#include "Source/Types/AsciiString.h"
#include "Source/Types/Delegates.h"
#include "Source/Types/Types.h"

namespace Ombrel
{
    // Kind flags in the low 16 bits of eventType, class flags in the high 16 bits.
    enum InputEventTypes
    {
        INPUT_EVENT_PRESSED = 0x1,
        INPUT_EVENT_DOWN = 0x2,
        INPUT_EVENT_RELEASED = 0x4,
        INPUT_EVENT_UP = 0x8,
        INPUT_EVENT_ACTIVE = 0x10,
        INPUT_EVENT_MOVED = 0x20,
        INPUT_EVENT_DEAD = 0x40,
        INPUT_EVENT_BUTTON = 0x10000,
        INPUT_EVENT_AXIS = 0x20000,
        INPUT_EVENT_AXIS2D = 0x40000,
        INPUT_EVENT_KINECT = 0x80000,
    };

    // One numbering for every device: keyboard, mouse, touch, accelerometer, controller.
    enum KeyCode
    {
        KC_None = 0,
        KC_SysRq = 107,
    };

    enum MouseKey
    {
        MK_Button1 = 108,
        MK_Button8 = 115,
        MK_AxisX = 116,
        MK_AxisY = 117,
        MK_AxisZ = 118,
    };

    enum TouchKey
    {
        TK_Touch1 = 137,
        TK_Touch16 = 152,
        TK_xAxis1 = 153,
        TK_xAxis16 = 168,
        TK_yAxis1 = 169,
        TK_yAxis16 = 184,
    };

    enum AccelerationKey
    {
        AK_xAxis = 185,
        AK_yAxis = 186,
        AK_zAxis = 187,
    };

    enum Xbox360Key
    {
        X360K_Up = 188,
        X360K_RightStick_Y = 207,
        X360K_KinectSkeleton = 208,
        X360K_KinectDepth = 209,
        X360K_KinectColor = 210,
    };

    enum InputDeviceTypes
    {
        INPUTDEVICE_UNKNOWN = 0,
        INPUTDEVICE_ANDROID_TOUCH = 1,
        INPUTDEVICE_IPHONE_TOUCH = 2,
        INPUTDEVICE_PC_TOUCH = 3,
        INPUTDEVICE_BADA = 4,
        INPUTDEVICE_WEBOS = 5,
        INPUTDEVICE_NOKIA = 6,
        INPUTDEVICE_BLACKBERRY = 7,
        INPUTDEVICE_KEYBOARD = 8,
        INPUTDEVICE_MOUSE = 9,
        INPUTDEVICE_360_CONTROLLER = 10,
        INPUTDEVICE_360_KINECT = 11,
        INPUTDEVICE_PSP = 12,
        INPUTDEVICE_PC_PRIMESENSE = 13,
    };

    enum InputInitOptions
    {
        INPUT_INIT_MOUSE = 1,
        INPUT_INIT_KEYBOARD = 2,
        INPUT_INIT_GAMEPAD = 4,
        INPUT_INIT_TOUCH = 8,
        INPUT_TOUCH_EXCLUSIVE = 16,
        INPUT_INIT_ALL = 15,
    };

    struct ButtonEvent
    {
        s32 controller;
        u32 key;
        float pressure;
    };

    struct axisEvent
    {
        s16 controller;
        u16 axis;
        float absolutePos;
        float relativePos;
    };

    struct KinectEventData
    {
        s16 controller;
        u16 axis;
        void* data;
    };

    // "{ value=65537, PRESSED, BUTTON }"
    AsciiString EventType_ToString(u32 eventType);
}

struct InputEvent
{
    u32 eventType;
    // The axis of axisEvent and KinectEventData share one place.
    union
    {
        u16 chr;
        Ombrel::ButtonEvent button;
        Ombrel::axisEvent axis;
        Ombrel::KinectEventData kinect;
    };
    u32 timeStamp;

    InputEvent() : eventType(0), kinect(), timeStamp(0) {}

    Ombrel::AsciiString ToString() const;
};

typedef Ombrel::Delegate1<bool, InputEvent*> InputCallback;
