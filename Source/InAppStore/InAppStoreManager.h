#pragma once
// The least of the store that the game's start-up and shutdown need until the store lands:
// the synchronisation callback and the teardown of an item list that is still empty.

#include "Source/Types/Delegates.h"

namespace Ombrel
{
    class InAppStoreManager
    {
    public:
        static InAppStoreManager* GetInstance()
        {
            static InAppStoreManager s_instance;
            return &s_instance;
        }
        void SetSyncCallback(const Delegate0<void>& callback) { m_sync = callback; }
        void Destroy() { ++m_destroys; }
        int Destroys() const { return m_destroys; }

    private:
        Delegate0<void> m_sync;
        int m_destroys = 0;
    };
}
