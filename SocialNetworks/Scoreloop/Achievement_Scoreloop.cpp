/*
 * Unlocking traces the achievement's id and then defers to the base Achievement. Submitting only
 * works out a completion percent for the trace, and traces again when the provider id is empty.
 */
#include "SocialNetworks/Scoreloop/Achievement_Scoreloop.h"

#include "SocialNetworks/Scoreloop/ScoreloopTrace.h"

namespace Ombrel
{
    void Achievement_Scoreloop::Unlock()
    {
        ScoreloopTrace("[Scoreloop Sample] Scoreloop Achievement unlock %s", GetID());
        Achievement::Unlock();
    }

    void Achievement_Scoreloop::ForceUnlock()
    {
        ScoreloopTrace("[Scoreloop Sample] Scoreloop Achievement force unlock %s", GetID());
        Achievement::ForceUnlock();
    }

    void Achievement_Scoreloop::SubmitChanges()
    {
        // Whole quotient first: 0 until the range is reached, then 100.
        s32 range = GetRange();
        // Example: progress 7 of range 10 gives 7 / 10 = 0, so percent 0; a zero range stays at 0
        // rather than dividing by zero.
        float percent = range == 0 ? 0.0f : static_cast<float>((GetProgress() / range) * 100);
        ScoreloopTrace("[Scoreloop Sample] Scoreloop achievement submit changes (dirty) percent: %f, %s",
                       static_cast<double>(percent), GetProviderID());
        if (GetProviderID()[0] == '\0')
            ScoreloopTrace("[Scoreloop Sample] Scoreloop achievement not identified");
    }
}
