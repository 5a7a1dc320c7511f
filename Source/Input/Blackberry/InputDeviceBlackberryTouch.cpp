/*
 * Turns the platform's touches into a one-button mouse by following a single touch at a time. When
 * no touch is followed, each frame picks the most recent touch, or any touch. It reports that
 * touch's position on the X and Y axes with the move since the last report, and presses button 1.
 * While that touch remains the most recent, each frame reports its movement and button-down. When
 * it ends or another touch becomes the most recent, the button is released. lx and ly carry the
 * last reported position between frames, and a currTouchId of 0 means no touch is followed.
 */
#include "Source/Input/Blackberry/InputDeviceBlackberryTouch.h"

#include "Source/Input/Touch.h"

namespace Ombrel
{
    void InputDeviceBlackberryTouch::SendMouseAxes(u32 id, u32 ts)
    {
        float x = 0.0f, y = 0.0f;
        Touch::GetInstance().GetTouchPos(id, x, y);
        // Positions are truncated to whole units before the deltas are taken, so each delta is the
        // difference between two reported values.
        s32 ix = static_cast<s32>(x), iy = static_cast<s32>(y);
        AxisEvent(MK_AxisX, INPUT_EVENT_MOVED, static_cast<float>(ix), static_cast<float>(ix - lx), ts, 0);
        AxisEvent(MK_AxisY, INPUT_EVENT_MOVED, static_cast<float>(iy), static_cast<float>(iy - ly), ts, 0);
        lx = ix;
        ly = iy;
    }

    void InputDeviceBlackberryTouch::Update(float)
    {
        Touch& touch = Touch::GetInstance();
        // Every event of one frame shares this counter value, which rises by one per Update.
        u32 ts = ++randomTimestampThing;
        if (currTouchId == 0)
        {
            // With no touch at all, button 1 is reported up every frame.
            u32 id = touch.GetMostRecentTouch();
            if (id == 0)
                id = touch.GetAnyTouch();
            currTouchId = static_cast<s32>(id);
            if (id != 0)
            {
                float x = 0.0f, y = 0.0f;
                touch.GetTouchPos(id, x, y);
                s32 ix = static_cast<s32>(x), iy = static_cast<s32>(y);
                AxisEvent(MK_AxisX, INPUT_EVENT_MOVED, static_cast<float>(ix), static_cast<float>(ix - lx), ts, 0);
                AxisEvent(MK_AxisY, INPUT_EVENT_MOVED, static_cast<float>(iy), static_cast<float>(iy - ly), ts, 0);
                ButtonPressed(MK_Button1, INPUT_EVENT_PRESSED, 1.0f, ts, 0);
                lx = ix;
                ly = iy;
            }
            else
                ButtonPressed(MK_Button1, INPUT_EVENT_UP, 1.0f, ts, 0);
        }
        else
        {
            u32 recent = touch.GetMostRecentTouch();
            if (recent == 0)
                recent = touch.GetAnyTouch();
            float dx = 0.0f, dy = 0.0f;
            // The followed touch ends when it has no delta or another touch becomes the most
            // recent. Release and up are then reported in the same frame.
            if (!touch.GetTouchDelta(static_cast<u32>(currTouchId), dx, dy) || recent != static_cast<u32>(currTouchId))
            {
                ButtonPressed(MK_Button1, INPUT_EVENT_RELEASED, 1.0f, ts, 0);
                ButtonPressed(MK_Button1, INPUT_EVENT_UP, 1.0f, ts, 0);
                // The next Update picks a touch afresh, possibly the one that displaced this one.
                currTouchId = 0;
            }
            else
            {
                SendMouseAxes(static_cast<u32>(currTouchId), ts);
                ButtonPressed(MK_Button1, INPUT_EVENT_DOWN, 1.0f, ts, 0);
            }
        }
        touch.SendIndividualTouchCallbacks(this);
        // The tracker otherwise advances only when a platform touch arrives, so a press
        // or release would repeat every frame until the next one; step it once per frame
        // after it has been read, which also applies the events held behind a press or
        // release read only now.
        touch.Update(0.0f);
    }

    void InputDeviceBlackberryTouch::Reset()
    {
        // Clearing lx and ly makes the first delta after a reset relative to 0, 0.
        currTouchId = 0;
        lx = 0;
        ly = 0;
        Touch::GetInstance().Clear();
    }
}
