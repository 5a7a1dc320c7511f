#pragma once
// The online service's achievements: names and targets from the achievement cache, the
// player's progress in the signed-in user's "AchievementsUp.json", the icon fetched once
// through the download manager.

#include "SocialNetworks/Corvixnet/src/CorvixNet_Json.h"
#include "Source/Network/SocialNetworking/Achievement.h"
#include "Source/Types/AsciiString.h"

namespace Ombrel
{
    class CorvixNet_Achievement : public Achievement
    {
    public:
        explicit CorvixNet_Achievement(const char* id);

        const char* GetName() override;
        const char* GetDescription() override;
        bool IsUnlocked() override;
        // Sets (never adds) the progress to the range and marks it for upload.
        void Unlock() override;
        void ForceUnlock() override { Unlock(); }
        // Changes travel with the synchronisation.
        void SubmitChanges() override {}
        // Leaves the dashboard's list first.
        void Release() override;

        // The local file of the icon; empty until the download completed. Asks the download
        // manager again at every call while it is empty.
        const AsciiString& GetIcon();
        void IconDownloaded(const AsciiString& file) { m_icon = file; }

    private:
        const Json::Value& CacheEntry(const char* key);

        [[maybe_unused]] s32 m_pointValue;
        AsciiString m_icon;
    };
}
