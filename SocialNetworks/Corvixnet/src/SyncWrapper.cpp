#include "SocialNetworks/Corvixnet/src/SyncWrapper.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "SocialNetworks/Corvixnet/src/CorvixNet_Json.h"
#include "SocialNetworks/Corvixnet/src/CorvixNet_Statistics.h"
#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "SocialNetworks/Corvixnet/src/SNUser_CorvixNet.h"
#include "Source/Network/HttpClient/HttpClient.h"

namespace Ombrel
{
    std::vector<SyncWrapper*> SyncWrapper::s_syncs;
    int SyncWrapper::s_numberSyncs = 0;

    namespace
    {
        // Calls visit(id, entry) for each object entry of entries.
        template <typename Visit>
        void SyncWrapperForEachEntry(Json::Value& entries, Visit visit)
        {
            if (!entries.isObject())
                return;
            for (const std::string& id : entries.getMemberNames())
            {
                Json::Value& entry = entries[id];
                if (entry.isObject())
                    visit(id, entry);
            }
        }

        // Moves each entry's "differenceSinceLastSync" of entries into record, zeros too.
        void SyncWrapperTakeDiffs(Json::Value& entries, Json::Value& record)
        {
            MakeObject(record);
            SyncWrapperForEachEntry(entries, [&record](const std::string& id, Json::Value& entry) {
                record[id] = JsonInt(JsonMember(entry, "differenceSinceLastSync"), 0);
                entry["differenceSinceLastSync"] = 0;
            });
        }

        // Adds the record's entry back to each id still in entries; the others are dropped.
        void SyncWrapperGiveDiffs(Json::Value& entries, const Json::Value& record, bool alsoProgress)
        {
            SyncWrapperForEachEntry(entries, [&record, alsoProgress](const std::string& id, Json::Value& entry) {
                const int diff = JsonInt(JsonMember(record, id.c_str()), 0);
                entry["differenceSinceLastSync"] = JsonInt(JsonMember(entry, "differenceSinceLastSync"), 0) + diff;
                if (alsoProgress)
                    entry["progress"] = JsonInt(JsonMember(entry, "progress"), 0) + diff;
            });
        }

        int SyncWrapperSumDiffs(const char* group, const char* id, SocialNetworkUser_CorvixNet* user)
        {
            if (!id || !user)
                return 0;
            const Json::Value& syncs = (*user->GetSyncTempSync())["syncs"];
            if (!syncs.isObject())
                return 0;
            int sum = 0;
            for (Json::Value::const_iterator it = syncs.begin(); it != syncs.end(); ++it)
            {
                const Json::Value& entry = JsonMember(JsonMember(*it, group), id);
                if (entry.isInt())
                    sum += entry.asInt();
            }
            return sum;
        }
    }

    SyncWrapper::SyncWrapper(SynchronizedCallback callback) : m_cb(callback), m_user(nullptr) {}

    SyncWrapper::SyncWrapper(const SyncWrapper& other) : m_cb(other.m_cb), m_user(other.m_user) {}

    std::string SyncWrapper::GetSyncId() const
    {
        char id[32];
        std::snprintf(id, sizeof id, "%i", static_cast<int>(reinterpret_cast<uintptr_t>(this)));
        return id;
    }

    SyncWrapper* SyncWrapper::CreateSync(HttpRequest& request, SynchronizedCallback callback)
    {
        SyncWrapper* sync = new SyncWrapper(callback);
        s_syncs.push_back(sync);
        SNP_CorvixNet* client = SNP_CorvixNet::GetInstance();
        sync->m_user = client ? client->GetSignedInCorvixNetUser() : nullptr;
        request.SetResponseCallback(HttpResponseCallback(sync, &SyncWrapper::OnResponse));
        if (client && client->GetHttpClient())
            client->GetHttpClient()->BeginRequest(request);
        sync->StashDiffs();
        return sync;
    }

    void SyncWrapper::StashDiffs()
    {
        if (!m_user)
            return;
        SyncValue* stash = m_user->GetSyncTempSync();
        Json::Value& record = MakeObject(stash->GetRef("syncs"))[GetSyncId()];
        MakeObject(record);

        SyncValue* inventory = m_user->GetInventorySync();
        SyncWrapperTakeDiffs(inventory->GetRef("items"), record["items"]);
        inventory->SaveToFile();
        SyncValue* bank = m_user->GetBankSync();
        SyncWrapperTakeDiffs(bank->GetRef("currencies"), record["currencies"]);
        bank->SaveToFile();
        SyncValue* achievements = m_user->GetAchievementsUpSync();
        SyncWrapperTakeDiffs(achievements->GetRef("items"), record["achievementitems"]);
        achievements->SaveToFile();

        SyncValue* statistics = CorvixNet_Statistics::GetInstance()->GetStatistics();
        record["statistics"] = statistics->GetRef("statistics");
        statistics->ClearFile();
        statistics->SaveToFile();

        stash->SaveToFile();
    }

    void SyncWrapper::OnResponse(HttpRequest* request, HttpResponse* response)
    {
        SNP_CorvixNet* client = SNP_CorvixNet::GetInstance();
        OnAnswerHandled(client && client->OnSyncResponse(request, response, m_cb));
    }

    void SyncWrapper::OnAnswerHandled(bool accepted)
    {
        SNP_CorvixNet* client = SNP_CorvixNet::HasInstance() ? SNP_CorvixNet::GetInstance() : nullptr;
        const std::string id = GetSyncId();
        if (accepted)
        {
            if (m_user)
            {
                SyncValue* stash = m_user->GetSyncTempSync();
                Json::Value& syncs = stash->GetRef("syncs");
                if (syncs.isObject())
                    syncs.removeMember(id);
                stash->SaveToFile();
            }
            if (client)
                client->SetFailedSyncCount(0);
        }
        else
        {
            RestoreDiffs(id.c_str(), m_user);
            if (client)
                client->SetFailedSyncCount(client->GetFailedSyncCount() + 1);
        }
        ++s_numberSyncs;
        RemoveSync(this);
    }

    void SyncWrapper::RestoreDiffs(const char* syncId, SocialNetworkUser_CorvixNet* user)
    {
        if (!syncId || !user)
            return;
        SyncValue* stash = user->GetSyncTempSync();
        Json::Value& syncs = stash->GetRef("syncs");
        const Json::Value record = JsonMember(syncs, syncId);

        SyncValue* inventory = user->GetInventorySync();
        SyncWrapperGiveDiffs(inventory->GetRef("items"), JsonMember(record, "items"), false);
        inventory->SaveToFile();
        SyncValue* bank = user->GetBankSync();
        SyncWrapperGiveDiffs(bank->GetRef("currencies"), JsonMember(record, "currencies"), false);
        bank->SaveToFile();
        SyncValue* achievements = user->GetAchievementsUpSync();
        SyncWrapperGiveDiffs(achievements->GetRef("items"), JsonMember(record, "achievementitems"), true);
        achievements->SaveToFile();

        const Json::Value& stashed = JsonMember(JsonMember(record, "statistics"), "events");
        if (stashed.isArray() && stashed.size() > 0)
        {
            Json::Value& statistics = MakeObject(CorvixNet_Statistics::GetInstance()->GetStatistics()->GetRef("statistics"));
            Json::Value& events = statistics["events"];
            if (!events.isArray())
                events = Json::Value(Json::arrayValue);
            for (const Json::Value& event : stashed)
                events.append(event);
        }

        if (syncs.isObject())
            syncs.removeMember(syncId);
        stash->SaveToFile();
    }

    void SyncWrapper::StartupRestore()
    {
        SNP_CorvixNet* client = SNP_CorvixNet::HasInstance() ? SNP_CorvixNet::GetInstance() : nullptr;
        SocialNetworkUser_CorvixNet* user = client ? client->GetSignedInCorvixNetUser() : nullptr;
        if (!user)
            return;
        SyncValue* stash = user->GetSyncTempSync();
        stash->GetRef("syncs") = Json::Value(Json::objectValue);
        stash->SaveToFile();
    }

    void SyncWrapper::RemoveSync(SyncWrapper* sync)
    {
        std::vector<SyncWrapper*>::iterator it = std::find(s_syncs.begin(), s_syncs.end(), sync);
        if (it == s_syncs.end())
            return;
        s_syncs.erase(it);
        delete sync;
    }

    void SyncWrapper::Destroy()
    {
        // No answer reaches a record once the client's HTTP client is gone: free them all.
        while (!s_syncs.empty())
            RemoveSync(s_syncs.front());
    }

    int SyncWrapper::GetSumItemDiffs(const char* id, SocialNetworkUser_CorvixNet* user)
    {
        return SyncWrapperSumDiffs("items", id, user);
    }

    int SyncWrapper::GetSumBankDiffs(const char* id, SocialNetworkUser_CorvixNet* user)
    {
        return SyncWrapperSumDiffs("currencies", id, user);
    }
}
