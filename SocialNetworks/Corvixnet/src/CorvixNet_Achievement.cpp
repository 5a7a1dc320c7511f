/*
 * Serves one achievement of the online service by its provider id. Name, description, target and
 * icon address come from the client's achievement cache, while the progress lives in the client's
 * upload document, which Unlock writes and saves. The dashboard hears of an unlock only when the
 * achievement turns from locked to unlocked, and it drops the achievement from its list before the
 * object deletes itself.
 */
#include "SocialNetworks/Corvixnet/src/CorvixNet_Achievement.h"

#include "SocialNetworks/Corvixnet/src/CorvixNet_GUI.h"
#include "SocialNetworks/Corvixnet/src/DownloadManager.h"
#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"

namespace Ombrel
{
    namespace
    {
        // A shared null value, returned when the cache lacks an entry so that callers always get a
        // reference.
        const Json::Value& NoValue()
        {
            static const Json::Value none;
            return none;
        }
    }

    CorvixNet_Achievement::CorvixNet_Achievement(const char* id) : m_pointValue(0) { SetID(id); }

    // Reads items[provider id][key] of the cache. Without a provider id, a client or a cache the
    // answer is the null value, which callers test by type.
    const Json::Value& CorvixNet_Achievement::CacheEntry(const char* key)
    {
        const char* providerId = GetProviderID();
        SNP_CorvixNet* client = SNP_CorvixNet::GetInstance();
        if (!providerId || !providerId[0] || !client || !client->GetAchievements())
            return NoValue();
        return JsonMember(JsonMember((*client->GetAchievements())["items"], providerId), key);
    }

    const char* CorvixNet_Achievement::GetName()
    {
        const Json::Value& name = CacheEntry("name");
        return name.isString() ? name.asCString() : nullptr;
    }

    const char* CorvixNet_Achievement::GetDescription()
    {
        const Json::Value& description = CacheEntry("description");
        return description.isString() ? description.asCString() : nullptr;
    }

    bool CorvixNet_Achievement::IsUnlocked()
    {
        // A missing target (no provider id, no cache entry, or a value that is not an int) makes
        // the achievement locked, so an unknown id is never looked up in the progress document.
        // Example: maxProgress 10 with progress 10 is unlocked; with progress 9 it is not.
        const Json::Value& target = CacheEntry("maxProgress");
        SNP_CorvixNet* client = SNP_CorvixNet::GetInstance();
        SyncValue* progressDocument = client ? client->GetAchievementsUp() : nullptr;
        if (!target.isInt() || !progressDocument)
            return false;
        const Json::Value& progress = JsonMember(JsonMember((*progressDocument)["items"], GetProviderID()), "progress");
        return progress.isInt() && progress.asInt() >= target.asInt();
    }

    void CorvixNet_Achievement::Unlock()
    {
        SNP_CorvixNet* client = SNP_CorvixNet::GetInstance();
        SyncValue* progressDocument = client ? client->GetAchievementsUp() : nullptr;
        // This is taken before the write, so the dashboard hears only of the change from locked to
        // unlocked and never of a repeated unlock.
        const bool unlockedBefore = IsUnlocked();
        if (progressDocument)
        {
            const char* providerId = GetProviderID();
            // The items object and this achievement's entry are made when missing. Both the
            // progress and the difference since the last sync become the range.
            Json::Value& item = ObjectMember(MakeObject(progressDocument->GetRef("items")), providerId);
            item["differenceSinceLastSync"] = GetRange();
            item["progress"] = GetRange();
            item["achievementId"] = providerId;
            progressDocument->SaveToFile();
        }
        // IsUnlocked needs the progress document, and so a client, which is what keeps this
        // dereference on a live client.
        if (!unlockedBefore && IsUnlocked() && client->GetGui())
            client->GetGui()->AchievementUnlocked(this);
        Achievement::Unlock();
    }

    const AsciiString& CorvixNet_Achievement::GetIcon()
    {
        const Json::Value& address = CacheEntry("iconUrl");
        // No download is asked for once a file is known; until the callback stores one, every call
        // asks again.
        if (m_icon.IsEmpty() && address.isString())
            DownloadManager::GetInstance()->GetFile(address.asCString(),
                                                    DownloadedCallback(this, &CorvixNet_Achievement::IconDownloaded));
        return m_icon;
    }

    void CorvixNet_Achievement::Release()
    {
        const SNP_CorvixNet* client = SNP_CorvixNet::GetInstance();
        // Leaving the dashboard's list also clears the dashboard's last-unlocked pointer, so
        // nothing there keeps this object after the delete.
        if (client && client->GetGui())
            client->GetGui()->RemoveAchievement(this);
        delete this;
    }
}
