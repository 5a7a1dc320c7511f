#pragma once
// The least of the UI manager that the input devices need, until the UI framework lands:
// every input event is offered to it first. With no UI there is nothing to consume the
// event, except a routing hook that the input tests install.

#include <map>

#include "Source/Input/InputEvent.h"
#include "Source/Types/AsciiString.h"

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

        // The least the game's start-up and shutdown need until the UI framework lands: the
        // set-up values are kept, a screen is only named, and nothing is drawn.
        void Init(const char* cartPath, const char* projectName, const char* currentSku, const char* legacySku,
                  const std::map<AsciiString, AsciiString>& skuLayout, bool createSimple2DSystem)
        {
            m_initialised = true;
        }
        void SetDefaultLanguageSuffix(const char*) {}
        void SetLanguageSuffix(const char*) {}
        void OverrideComponentDefaultProperty(const char*, const char*, const char*) {}
        void DisplayScreen(const char* name, int, void*) { m_lastScreen = name ? name : ""; }
        void ChangeWindowSize(float width, float height)
        {
            m_width = width;
            m_height = height;
        }
        void SetInputScale(float, float) {}
        void Destroy() { m_initialised = false; }
        bool IsInitialised() const { return m_initialised; }
        const AsciiString& LastScreen() const { return m_lastScreen; }

    private:
        InputCallback m_touchRouting;
        unsigned m_updates = 0;
        bool m_initialised = false;
        AsciiString m_lastScreen;
        float m_width = 0.0f;
        float m_height = 0.0f;
    };
}
