/*
 * Keeps an achievement's progress rules: every accepted change runs through ChangeProgress, which
 * stores the value, sets the dirty mark and submits at once.
 */
#include "Source/Network/SocialNetworking/Achievement.h"

namespace Ombrel
{
    void Achievement::SubmitChanges() { m_isDirty = false; }

    void Achievement::ChangeProgress(s32 progress)
    {
        m_progress = progress;
        m_isDirty = true;
        // This dispatches to the concrete override, so the dirty mark stays set unless that
        // override calls this class's body.
        SubmitChanges();
    }

    void Achievement::Unlock()
    {
        if (m_progress != m_range)
            ChangeProgress(m_range);
    }

    void Achievement::ForceUnlock() { ChangeProgress(m_range); }

    void Achievement::IncrementProgress()
    {
        if (m_progress < m_range)
            ChangeProgress(m_progress + 1);
    }

    void Achievement::SetProgress(s32 progress)
    {
        if (progress != m_progress)
            ChangeProgress(progress);
    }
}
