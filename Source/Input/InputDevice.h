#pragma once
// One source of raw input: turns it into InputEvent records and offers each to the UI
// first, then to every action mapper.

#include <vector>

#include "Source/Input/InputActionMapper.h"

namespace Ombrel
{
    class InputDevice
    {
    public:
        virtual ~InputDevice() {}

        virtual void Init() = 0;
        virtual void Update(float dt) = 0;
        // Forgets the mappers without deleting them: the input manager owns them.
        virtual void Destroy() { m_actions.clear(); }
        virtual void Reset() {}
        virtual InputDeviceTypes GetDeviceType() = 0;
        virtual void OnAxisExtentsChanged() {}
        virtual void SetSendDownCallbacksEachUpdate(bool) {}
        virtual void SetQueueEventsUntilUpdate(bool) {}
        virtual bool IsPressed(u32 key) { return false; }
        virtual bool IsReleased(u32 key) { return false; }
        virtual bool IsDown(u32 key) { return false; }
        virtual void AddAction(InputActionMapper* mapper) { m_actions.push_back(mapper); }

        void ButtonPressed(u32 button, u32 flags, float pressure, u32 timestamp, s32 controllerNum);
        void AxisEvent(s32 axis, u32 flags, float absolute, float relative, u32 timestamp, s32 controllerNum);
        void CheckActions(InputEvent* e);
        // parentHash 0 removes every mapper.
        void ClearActions(u32 parentHash, bool del);
        void RegisterInputCallback(u32 hash, InputCallback callback);

        const std::vector<InputActionMapper*>& GetActions() const { return m_actions; }

    protected:
        std::vector<InputActionMapper*> m_actions;
    };
}
