#pragma once
// The least of the UI manager that the input devices need, until the UI framework lands:
// every input event is offered to it first. With no UI there is nothing to consume the
// event, except a routing hook that the input tests install.

#include "Source/Input/InputEvent.h"

namespace Ombrel
{
    class UserInterfaceManager
    {
    public:
        static UserInterfaceManager* GetInstance()
        {
            static UserInterfaceManager s_instance;
            return &s_instance;
        }

        // True when the UI consumed the event; the device then offers it to no mapper.
        bool HandleInput(InputEvent* event) { return m_touchRouting(event); }

        void SetTouchRouting(const InputCallback& routing) { m_touchRouting = routing; }

        // The least the game's frame needs until the UI framework lands: with no screens
        // loaded the update advances nothing and no layer exists to draw.
        void Update(float step) { ++m_updates; }
        void Draw(int layer) {}

        unsigned UpdateCount() const { return m_updates; }

    private:
        InputCallback m_touchRouting;
        unsigned m_updates = 0;
    };
}
