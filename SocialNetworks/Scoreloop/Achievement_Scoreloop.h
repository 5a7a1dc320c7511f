#pragma once
// The Scoreloop provider's achievements: nothing reaches the service; changes are traced
// and stay marked as not sent.

#include "Source/Network/SocialNetworking/Achievement.h"

namespace Ombrel
{
    class Achievement_Scoreloop : public Achievement
    {
    public:
        Achievement_Scoreloop() : m_pointValue(0) {}
        explicit Achievement_Scoreloop(const char* id) : m_pointValue(0) { SetID(id); }
        ~Achievement_Scoreloop() override {}

        void Unlock() override;
        void ForceUnlock() override;
        void SubmitChanges() override;
        void Release() override { delete this; }

        s32 GetPointValue() const { return m_pointValue; }
        void SetPointValue(s32 pointValue) { m_pointValue = pointValue; }

    private:
        s32 m_pointValue;
    };
}
