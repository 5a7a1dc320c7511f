#pragma once
// The engine's touch tracker: the event pump reports platform touches into it, the touch
// device reads it once per frame. One touch slot; ids handed out count from 1.

#include "Source/Types/Types.h"

namespace Ombrel
{
    class InputDevice;

    class Touch
    {
    public:
        struct State
        {
            float lx = 0.0f, ly = 0.0f, x = 0.0f, y = 0.0f;
            // 0: the slot is free.
            u32 internalId = 0;
            u32 externalId = 0;
            // -1 just pressed, 0 held, 1 released or free.
            s32 touchState = 1;
        };

        struct TEvnt
        {
            u32 internalId;
            // True for down or move, false for a release.
            bool dn;
            float x, y;
            float timeStampSeconds;
        };

        enum
        {
            SLOT_COUNT = 1,
            EVENT_SLOTS = 10
        };

        static Touch& GetInstance();

        void __UpdateInternal(u32 internalId, bool dn, float x, float y, float timeStampSeconds);
        void Update(float gameTime);

        s32 FindTouch(u32 exId) const;
        bool GetTouchPos(u32 uid, float& x, float& y) const;
        bool GetTouchDelta(u32 uid, float& x, float& y) const;
        u32 GetTouchInReigion(float x, float y, float w, float h) const;
        u32 GetAnyTouch() const;
        u32 GetMostRecentTouch() const;
        void Clear();
        void SendIndividualTouchCallbacks(InputDevice* device);

        const State& GetCurrentState(int slot) const { return currentState[slot]; }
        const State& GetNextState(int slot) const { return nextState[slot]; }

        Touch();

    private:
        // Applies one event to the next state; true when it pressed or released the touch.
        bool ___UpdateInternal(u32 internalId, bool dn, float x, float y);
        // The current state holds a press or release that the device has not read yet.
        bool HoldsUnreadChange() const;
        // The queue of incoming events: a ring of EVENT_SLOTS records holding at most
        // EVENT_SLOTS - 1.
        bool Push(const TEvnt& e);
        const TEvnt* Peek() const;
        bool Pop(TEvnt& e);

        State currentState[SLOT_COUNT];
        State nextState[SLOT_COUNT];
        TEvnt eventBuffer[EVENT_SLOTS];
        int inptr;
        int outptr;
        u32 externalIDGenerator;
    };
}
