/*
 * Builds InputEvent records from a device's button and axis reports and offers each one to the UI
 * manager first, then to every action mapper in the device's list. The mapper pointers can be
 * shared with other devices, so ClearActions deletes removed mappers only when asked, and the
 * caller picks the one device that frees them.
 */
#include "Source/Input/InputDevice.h"

#include <set>

#include "Source/UserInterface/UserInterfaceManager.h"

namespace Ombrel
{
    void InputDevice::ButtonPressed(u32 button, u32 flags, float pressure, u32 timestamp, s32 controllerNum)
    {
        InputEvent e;
        e.eventType = flags | INPUT_EVENT_BUTTON;
        e.button.controller = controllerNum;
        e.button.key = button;
        e.button.pressure = pressure;
        e.timeStamp = timestamp;
        CheckActions(&e);
    }

    void InputDevice::AxisEvent(s32 axis, u32 flags, float absolute, float relative, u32 timestamp, s32 controllerNum)
    {
        InputEvent e;
        e.eventType = flags | INPUT_EVENT_AXIS;
        e.axis.controller = static_cast<s16>(controllerNum);
        // Only the low 8 bits of the axis code are kept; every code in the numbering, up to 210,
        // fits in them.
        e.axis.axis = static_cast<u16>(axis & 0xFF);
        e.axis.absolutePos = absolute;
        e.axis.relativePos = relative;
        e.timeStamp = timestamp;
        CheckActions(&e);
    }

    void InputDevice::CheckActions(InputEvent* e)
    {
        // An event the UI reports as handled stops here; otherwise every mapper gets it, whatever
        // the earlier mappers' callbacks answered.
        if (UserInterfaceManager::GetInstance()->HandleInput(e))
            return;
        // Indexed: a callback may add mappers while the walk runs.
        for (size_t i = 0; i < m_actions.size(); ++i)
            m_actions[i]->ProcessEvent(e);
    }

    void InputDevice::ClearActions(u32 parentHash, bool del)
    {
        std::vector<InputActionMapper*> kept;
        std::set<InputActionMapper*> removed;
        for (InputActionMapper* mapper : m_actions)
        {
            if (parentHash == 0 || mapper->GetParentHash() == parentHash)
                removed.insert(mapper);
            else
                kept.push_back(mapper);
        }
        m_actions.swap(kept);
        // A mapper added twice is still deleted once.
        if (del)
            for (InputActionMapper* mapper : removed)
                delete mapper;
    }

    // Every mapper with this action-name hash gets the callback, since several mapping lines can
    // share one name; a hash that no mapper has changes nothing.
    void InputDevice::RegisterInputCallback(u32 hash, InputCallback callback)
    {
        for (InputActionMapper* mapper : m_actions)
            if (mapper->GetHash() == hash)
                mapper->SetCallback(callback);
    }
}
