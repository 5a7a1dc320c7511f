#pragma once
// One line of the input mapping file: an event pattern, the action's name hash, the hash
// of the file it came from, and the callback registered under the name.

#include "Source/Input/InputEvent.h"

namespace Ombrel
{
    class InputActionMapper
    {
    public:
        InputActionMapper(const InputEvent& pattern, const InputCallback& callback, u32 hash, u32 creationHash);

        u32 GetHash() const { return m_hash; }
        u32 GetParentHash() const { return m_creationHash; }
        void SetCallback(const InputCallback& callback) { m_callback = callback; }
        const InputEvent& GetPattern() const { return m_event; }

        // Calls the callback when the event matches the pattern; returns its answer.
        bool ProcessEvent(InputEvent* e);

    private:
        [[maybe_unused]] bool m_active;
        u32 m_hash;
        u32 m_creationHash;
        InputEvent m_event;
        InputCallback m_callback;
    };
}
