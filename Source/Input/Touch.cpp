/*
 * Keeps the touch state that the engine reads each frame. Platform reports enter a small ring
 * queue through __UpdateInternal. Update pops them into nextState, stops after a press or release,
 * and then copies nextState into currentState, which every query and SendIndividualTouchCallbacks
 * read. A press or release therefore stays visible for exactly one advance before it becomes held
 * or free.
 */
#include "Source/Input/Touch.h"

#include "Source/Input/InputDevice.h"

namespace Ombrel
{
    // inptr one ahead of outptr means the queue is empty; ids start at 1 because 0 marks a free
    // slot or no touch.
    Touch::Touch() : eventBuffer(), inptr(1), outptr(0), externalIDGenerator(1) {}

    Touch& Touch::GetInstance()
    {
        static Touch s_instance;
        return s_instance;
    }

    bool Touch::Push(const TEvnt& e)
    {
        // Equal pointers mean the ring is full: one record always stays unused, so starting from
        // in 1 and out 0, nine pushes bring inptr round to 0.
        if (inptr == outptr)
            return false;
        eventBuffer[inptr] = e;
        inptr = (inptr + 1) % EVENT_SLOTS;
        return true;
    }

    const Touch::TEvnt* Touch::Peek() const
    {
        int next = (outptr + 1) % EVENT_SLOTS;
        return next == inptr ? nullptr : &eventBuffer[next];
    }

    bool Touch::Pop(TEvnt& e)
    {
        int next = (outptr + 1) % EVENT_SLOTS;
        if (next == inptr)
            return false;
        e = eventBuffer[next];
        outptr = next;
        return true;
    }

    void Touch::__UpdateInternal(u32 internalId, bool dn, float x, float y, float timeStampSeconds)
    {
        TEvnt e = {internalId, dn, x, y, timeStampSeconds};
        bool queued = Push(e);
        // A press or release the device has not read yet would be overwritten by this advance
        // (a tap whose release comes in the same frame would never be seen): the events behind
        // it wait for the device's step. A full queue still forces its way through.
        if (queued && HoldsUnreadChange())
            return;
        Update(0.0f);
        // From a full queue, each advance with gameTime 0 pops at least one event, so the retried
        // push finds room.
        if (!queued)
        {
            Update(0.0f);
            Push(e);
        }
    }

    void Touch::Update(float gameTime)
    {
        while (const TEvnt* e = Peek())
        {
            // A non-zero gameTime leaves events stamped later than it in the queue for a later
            // advance.
            if (gameTime != 0.0f && e->timeStampSeconds > gameTime)
                break;
            TEvnt taken;
            Pop(taken);
            // One press or release per advance: a second one would merge with it in the
            // next state (a release and a new press of the same touch read as a move).
            if (___UpdateInternal(taken.internalId, taken.dn, taken.x, taken.y))
                break;
        }
        for (int i = 0; i < SLOT_COUNT; ++i)
        {
            currentState[i] = nextState[i];
            State& n = nextState[i];
            // A released slot has its ids cleared in nextState, so it is free after one advance.
            // Other slots get lx and ly reset, so the next delta holds only new movement: after a
            // press at (10, 20) and a move to (15, 20), the next advance reads x 15 and lx 10.
            if (n.touchState == 1)
            {
                n.internalId = 0;
                n.externalId = 0;
            }
            else
            {
                n.lx = n.x;
                n.ly = n.y;
                if (n.touchState == -1)
                    n.touchState = 0;
            }
        }
    }

    bool Touch::HoldsUnreadChange() const
    {
        for (int i = 0; i < SLOT_COUNT; ++i)
        {
            const State& s = currentState[i];
            // Just pressed, or released with its ids still there: both last one advance only.
            if (s.touchState == -1 || (s.touchState == 1 && s.internalId != 0))
                return true;
        }
        return false;
    }

    bool Touch::___UpdateInternal(u32 internalId, bool dn, float x, float y)
    {
        State& slot = nextState[0];
        // Only slot 0 is used. A down for the tracked touch is a move, and its release returns
        // true only once, so a repeated release does not stop Update again.
        if (slot.internalId == internalId)
        {
            if (dn)
            {
                slot.x = x;
                slot.y = y;
                return false;
            }
            bool released = slot.touchState != 1;
            slot.touchState = 1;
            return released;
        }
        // A release of an unknown touch, or a new touch while the slot is still taken, is dropped.
        if (!dn || slot.internalId != 0)
            return false;
        slot.externalId = externalIDGenerator++;
        // 0 is skipped on wrap-around, so a live touch never gets the id that means none.
        if (externalIDGenerator == 0)
            externalIDGenerator = 1;
        slot.internalId = internalId;
        slot.touchState = -1;
        slot.x = slot.lx = x;
        slot.y = slot.ly = y;
        return true;
    }

    s32 Touch::FindTouch(u32 exId) const
    {
        for (int i = 0; i < SLOT_COUNT; ++i)
            if (currentState[i].externalId == exId)
                return i;
        return -1;
    }

    bool Touch::GetTouchPos(u32 uid, float& x, float& y) const
    {
        s32 i = FindTouch(uid);
        if (i < 0)
            return false;
        x = currentState[i].x;
        y = currentState[i].y;
        return currentState[i].touchState != 1;
    }

    bool Touch::GetTouchDelta(u32 uid, float& x, float& y) const
    {
        x = 0.0f;
        y = 0.0f;
        s32 i = FindTouch(uid);
        if (i < 0)
            return false;
        const State& s = currentState[i];
        if (s.touchState == 0 || s.touchState == 1)
        {
            x = s.x - s.lx;
            y = s.y - s.ly;
        }
        return s.touchState != 1;
    }

    u32 Touch::GetTouchInReigion(float x, float y, float w, float h) const
    {
        for (int i = 0; i < SLOT_COUNT; ++i)
        {
            const State& s = currentState[i];
            if (s.touchState != -1 && s.touchState != 0)
                continue;
            // Positions are cut to whole numbers and the edges count as inside: a touch at x 9.7
            // lies in a region starting at 0 with width 9.
            float px = static_cast<float>(static_cast<s32>(s.x));
            float py = static_cast<float>(static_cast<s32>(s.y));
            if (px >= x && px <= x + w && py >= y && py <= y + h)
                return s.externalId;
        }
        return 0;
    }

    u32 Touch::GetAnyTouch() const
    {
        for (int i = 0; i < SLOT_COUNT; ++i)
            if (currentState[i].touchState == -1 || currentState[i].touchState == 0)
                return currentState[i].externalId;
        return 0;
    }

    u32 Touch::GetMostRecentTouch() const
    {
        // The newest id handed out, if a slot still holds it; before any touch this is 0.
        u32 recent = externalIDGenerator - 1;
        return FindTouch(recent) >= 0 ? recent : 0;
    }

    void Touch::Clear()
    {
        for (int i = 0; i < SLOT_COUNT; ++i)
            nextState[i] = State();
    }

    void Touch::SendIndividualTouchCallbacks(InputDevice* device)
    {
        for (int i = 0; i < SLOT_COUNT; ++i)
        {
            const State& s = currentState[i];
            if (s.touchState == -1 || s.touchState == 0)
            {
                // Axis values are whole pixels: a touch held at (10.6, 20.2) that moved from (8.9,
                // 20.2) sends x 10 with change 2 and y 20 with change 0.
                s32 ix = static_cast<s32>(s.x), iy = static_cast<s32>(s.y);
                s32 ilx = static_cast<s32>(s.lx), ily = static_cast<s32>(s.ly);
                device->AxisEvent(TK_xAxis1 + i, INPUT_EVENT_MOVED, static_cast<float>(ix),
                                  static_cast<float>(ix - ilx), 0, 0);
                device->AxisEvent(TK_yAxis1 + i, INPUT_EVENT_MOVED, static_cast<float>(iy),
                                  static_cast<float>(iy - ily), 0, 0);
                if (s.touchState == -1)
                    device->ButtonPressed(TK_Touch1 + i, INPUT_EVENT_PRESSED, 1.0f, 0, 0);
                device->ButtonPressed(TK_Touch1 + i, INPUT_EVENT_DOWN, 1.0f, 0, 0);
            }
            else
            {
                // RELEASED is sent only on the advance right after the release, while the ids are
                // still set; UP is sent on every advance while the slot is not down.
                if (s.internalId != 0 && s.externalId != 0)
                    device->ButtonPressed(TK_Touch1 + i, INPUT_EVENT_RELEASED, 1.0f, 0, 0);
                device->ButtonPressed(TK_Touch1 + i, INPUT_EVENT_UP, 1.0f, 0, 0);
            }
        }
    }
}
