/*
 * Decides whether one input event fits one mapping-file pattern and, when it does, hands the event
 * to the registered callback. The pattern's eventType must share a bit with both the class half
 * and the kind half of the event before any key or axis is compared.
 */
#include "Source/Input/InputActionMapper.h"

namespace Ombrel
{
    InputActionMapper::InputActionMapper(const InputEvent& pattern, const InputCallback& callback, u32 hash,
                                         u32 creationHash)
        : m_active(true), m_hash(hash), m_creationHash(creationHash), m_event(pattern), m_callback(callback)
    {
    }

    bool InputActionMapper::ProcessEvent(InputEvent* e)
    {
        u32 eventClass = e->eventType & 0xFFFF0000u;
        u32 kind = e->eventType & 0xFFFFu;
        // Example: a pattern of 0x10001 (pressed button) takes an event 0x10001, but a held-down
        // event 0x10002 fails here because kind bit 2 is not in the pattern.
        if (!(m_event.eventType & eventClass) || !(m_event.eventType & kind))
            return false;
        bool match = false;
        if (eventClass == INPUT_EVENT_BUTTON)
            match = e->button.key == m_event.button.key;
        else if (eventClass == INPUT_EVENT_AXIS)
        {
            // Touch axes and later match exactly; mouse and keyboard axes match on any
            // shared bit, so a pattern on MouseAxisX also takes MouseAxisY.
            if (m_event.axis.axis > 136)
                match = e->axis.axis == m_event.axis.axis;
            else
                match = (e->axis.axis & m_event.axis.axis) != 0;
        }
        else if (eventClass == INPUT_EVENT_KINECT)
            match = e->kinect.axis == m_event.kinect.axis;
        // An event of any other class, such as AXIS2D, never matches.
        if (!match)
            return false;
        return m_callback(e);
    }
}
