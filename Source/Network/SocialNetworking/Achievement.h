#pragma once
// Provider-independent achievements: progress towards a range, unlocked at the range.
// Every change is sent at once through the virtual SubmitChanges.

#include <string>

#include "Source/Types/Types.h"

namespace Ombrel
{
    class IAchievement
    {
    public:
        virtual const char* GetID() = 0;
        virtual s32 GetRange() = 0;
        virtual s32 GetProgress() = 0;
        virtual const char* GetName() = 0;
        virtual const char* GetDescription() = 0;
        virtual bool IsUnlocked() = 0;
        virtual bool IsSecret() = 0;
        virtual void Unlock() = 0;
        virtual void ForceUnlock() = 0;
        virtual void SetProgress(s32 progress) = 0;
        virtual void IncrementProgress() = 0;
        virtual void SubmitChanges() = 0;
        virtual void Release() = 0;
    };

    class Achievement : public IAchievement
    {
    public:
        Achievement() : m_range(0), m_progress(0), m_isSecret(false), m_isDirty(false) {}

        const char* GetID() override { return m_id.c_str(); }
        s32 GetRange() override { return m_range; }
        s32 GetProgress() override { return m_progress; }
        const char* GetName() override { return m_name.c_str(); }
        const char* GetDescription() override { return m_description.c_str(); }
        bool IsUnlocked() override { return m_progress >= m_range; }
        bool IsSecret() override { return m_isSecret; }
        // Progress above the range is brought back to it; at the range nothing happens.
        void Unlock() override;
        void ForceUnlock() override;
        // Stops at the range.
        void IncrementProgress() override;
        // Not clamped: any value other than the current one is stored and sent.
        void SetProgress(s32 progress) override;
        // The concrete achievement sends the change; it may call this body to clear the mark.
        void SubmitChanges() override = 0;
        virtual ~Achievement() {}
        virtual const char* GetProviderID() { return m_providerID.c_str(); }

        void SetID(const char* id) { m_id = id ? id : ""; }
        void SetProviderID(const char* id) { m_providerID = id ? id : ""; }
        void SetName(const char* name) { m_name = name ? name : ""; }
        void SetDescription(const char* description) { m_description = description ? description : ""; }
        void SetRange(s32 range) { m_range = range; }
        void SetSecret(bool secret) { m_isSecret = secret; }
        bool IsDirty() const { return m_isDirty; }

    private:
        void ChangeProgress(s32 progress);

        std::string m_id;
        std::string m_providerID;
        std::string m_name;
        std::string m_description;
        s32 m_range;
        s32 m_progress;
        bool m_isSecret;
        bool m_isDirty;
    };
}
