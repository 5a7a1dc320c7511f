/*
 * Serves leaderboards from the client's documents. LoadView reads the leaderboard cache that
 * SNP_CorvixNet holds and builds one view of every usable record, calling the callback before it
 * returns. SubmitScore writes into the upload SyncValue, which queues a save, and GetScore reads
 * back from the same document. The view owns the users created for its entries and releases them
 * when it is destroyed.
 */
#include "SocialNetworks/Corvixnet/src/CorvixNet_Leaderboard.h"

#include <cinttypes>
#include <cstdio>

#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "Source/Network/SocialNetworking/SocialNetworkUser.h"

namespace Ombrel
{
    CorvixNet_Leaderboard::CorvixNet_Leaderboard(const char* id) : m_fillWithAllFriends(false) { SetID(id); }

    SocialNetworkErrorType CorvixNet_Leaderboard::LoadView(LeaderboardFilter* filter, u32, u32,
                                                           LeaderboardDataReceivedCallback callback)
    {
        // Created before the checks so that the callback gets a view on failure too; the receiver
        // owns it.
        CorvixNet_LeaderboardView* view = new CorvixNet_LeaderboardView();
        const char* providerId = GetProviderID();
        SNP_CorvixNet* client = SNP_CorvixNet::GetInstance();
        if (!providerId || !providerId[0] || !client || !client->GetLeaderboards())
        {
            callback(SOCIAL_NETWORK_ERROR_GENERAL_FAILURE, view);
            return SOCIAL_NETWORK_ERROR_GENERAL_FAILURE;
        }
        const s32 span = filter ? filter->GetTimespan() : 0;
        // A timespan of 1 picks "daily" and 7 picks "weekly"; any other value, including 0 when
        // there is no filter, picks "allTime".
        const char* key = span == 1 ? "daily" : span == 7 ? "weekly" : "allTime";
        // The path is items, then the provider id, then the period; a missing level ends as the
        // shared null.
        const Json::Value& records = JsonMember(JsonMember((*client->GetLeaderboards())["items"], providerId), key);
        // A null value counts as empty, so a missing list and an empty array both fail.
        if (records.empty() || !records.isArray())
        {
            callback(SOCIAL_NETWORK_ERROR_GENERAL_FAILURE, view);
            return SOCIAL_NETWORK_ERROR_GENERAL_FAILURE;
        }
        for (const Json::Value& record : records)
        {
            const Json::Value& name = JsonMember(record, "username");
            const Json::Value& score = JsonMember(record, "score");
            // Records without a non-empty string name or an integer score are skipped. The page
            // arguments are ignored, so every usable record goes into this one view.
            if (!name.isString() || !score.isInt() || name.asString().empty())
                continue;
            LeaderboardEntry entry(static_cast<s64>(score.asInt()), nullptr);
            // Released by the view's destructor.
            SocialNetworkUser* user = new SocialNetworkUser();
            user->SetDisplayName(name.asCString());
            entry.SetUser(user);
            const Json::Value& made = JsonMember(record, "ts");
            if (made.isInt())
            {
                char text[32];
                // Stored as decimal text under the epoch key; ts 12345 becomes "12345".
                std::snprintf(text, sizeof text, "%llu",
                              static_cast<unsigned long long>(static_cast<s64>(made.asInt())));
                entry.SetValue(LeaderboardEntry::LEADERBOARD_ENTRY_KEY_EPOCH, text);
            }
            view->AddEntry(entry);
        }
        callback(SOCIAL_NETWORK_ERROR_NONE, view);
        return SOCIAL_NETWORK_ERROR_NONE;
    }

    SocialNetworkErrorType CorvixNet_Leaderboard::SubmitScore(s64 scoreValue)
    {
        SNP_CorvixNet* client = SNP_CorvixNet::GetInstance();
        SyncValue* upload = client ? client->GetLeaderboardsUp() : nullptr;
        if (!upload)
            return SOCIAL_NETWORK_ERROR_NONE;
        const char* providerId = GetProviderID();
        // Both items and the provider's entry are made objects, and the entry's fields are
        // overwritten.
        Json::Value& item = ObjectMember(MakeObject(upload->GetRef("items")), providerId);
        item["leaderboardId"] = providerId;
        // Keeps the low 32 bits, read as signed: 4294967297 (2^32 + 1) gives 1, and 4294967295
        // gives -1.
        item["usersScore"] = static_cast<int>(static_cast<s32>(static_cast<u32>(static_cast<u64>(scoreValue))));
        // Queues a background save; the call does not wait for the disk.
        upload->SaveToFile();
        return SOCIAL_NETWORK_ERROR_NONE;
    }

    s64 CorvixNet_Leaderboard::GetScore()
    {
        SNP_CorvixNet* client = SNP_CorvixNet::GetInstance();
        SyncValue* upload = client ? client->GetLeaderboardsUp() : nullptr;
        if (!upload)
            return 0;
        const Json::Value& item = JsonMember((*upload)["items"], GetProviderID());
        // Missing or non-integer values count as 0. A submitted 120 against an all-time 150
        // returns 150.
        const s64 submitted = JsonInt(JsonMember(item, "usersScore"), 0);
        const s64 best = JsonInt(JsonMember(item, "allTime"), 0);
        return submitted > best ? submitted : best;
    }

    CorvixNet_LeaderboardView::~CorvixNet_LeaderboardView()
    {
        // Releases the users that LoadView created for the entries.
        for (LeaderboardEntry& entry : m_entries)
        {
            if (entry.GetUser())
                entry.GetUser()->Release();
        }
        m_entries.clear();
    }
}
