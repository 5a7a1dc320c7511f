/*
 * Keeps each synchronisation request in flight as a heap object in a static list, and moves the
 * signed-in user's unsent differences into a record stored under "syncs" in the user's temp
 * document, keyed by that object's id. CreateSync sends the request and then stashes. The answer
 * reaches OnResponse, which marks the object as the one being answered so that SettleAnswered can
 * drop its record early. OnAnswerHandled then either drops the record or gives its differences
 * back, and deletes the object. StartupRestore gives back every record an earlier run left, and
 * the item and currency sums read what is still stashed across all records.
 */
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
    // Every sync still waiting for its answer; RemoveSync is the only place that takes one out and
    // deletes it.
    std::vector<SyncWrapper*> SyncWrapper::s_syncs;
    // Counts handled answers, accepted or refused alike; nothing here lowers it.
    int SyncWrapper::s_numberSyncs = 0;
    SyncWrapper* SyncWrapper::s_answering = nullptr;

    namespace
    {
        // Calls visit(id, entry) for each object entry of entries.
        template <typename Visit>
        void SyncWrapperForEachEntry(Json::Value& entries, Visit visit)
        {
            // A member that is absent or not an object gives no visits.
            if (!entries.isObject())
                return;
            // The names are taken up front as a vector; an entry that is not an object, such as a
            // stray number, is skipped.
            for (const std::string& id : entries.getMemberNames())
            {
                Json::Value& entry = entries[id];
                if (entry.isObject())
                    visit(id, entry);
            }
        }

        // The document's member of that name when it holds entries, else null: a document
        // without it is left as it is rather than given a null member.
        Json::Value* SyncWrapperEntries(SyncValue* document, const char* name)
        {
            return (*document)[name].isObject() ? &document->GetRef(name) : nullptr;
        }

        // Moves each entry's "differenceSinceLastSync" of the document's member into record,
        // zeros too.
        void SyncWrapperTakeDiffs(SyncValue* document, const char* name, Json::Value& record)
        {
            // The record becomes an object even when the document has no such member, so a later
            // restore finds an empty record and adds nothing.
            MakeObject(record);
            Json::Value* entries = SyncWrapperEntries(document, name);
            if (!entries)
                return;
            SyncWrapperForEachEntry(*entries, [&record](const std::string& id, Json::Value& entry) {
                // Example: an entry with differenceSinceLastSync 3 records 3 and drops to 0; a
                // missing or non-integer difference is recorded as 0.
                record[id] = JsonInt(JsonMember(entry, "differenceSinceLastSync"), 0);
                entry["differenceSinceLastSync"] = 0;
            });
            // Each document is written at once; the stash itself is saved only after every group
            // has been taken.
            document->SaveToFile();
        }

        // Adds the record's entry back to each id still in the document; the others are dropped.
        void SyncWrapperGiveDiffs(SyncValue* document, const char* name, const Json::Value& record, bool alsoProgress)
        {
            Json::Value* entries = SyncWrapperEntries(document, name);
            if (!entries)
                return;
            SyncWrapperForEachEntry(*entries, [&record, alsoProgress](const std::string& id, Json::Value& entry) {
                // An id the record lacks adds 0; a record id whose entry is gone from the document
                // is never visited, so its difference is dropped.
                const int diff = JsonInt(JsonMember(record, id.c_str()), 0);
                // Example: 2 gathered since the send plus 3 restored gives 5, so both old and new
                // changes travel with the next request.
                entry["differenceSinceLastSync"] = JsonInt(JsonMember(entry, "differenceSinceLastSync"), 0) + diff;
                // Used only for achievements, whose progress rises by the same amount: progress 7
                // with 3 restored becomes 10.
                if (alsoProgress)
                    entry["progress"] = JsonInt(JsonMember(entry, "progress"), 0) + diff;
            });
            document->SaveToFile();
        }

        // Adds the integer under group and id across every stashed record, so a caller can count
        // differences that have left the documents but are not yet confirmed; records holding 2
        // and 5 for one id give 7, and non-integer values are skipped.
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

    // A copy shares the callback and user but is not placed in s_syncs.
    SyncWrapper::SyncWrapper(const SyncWrapper& other) : m_cb(other.m_cb), m_user(other.m_user) {}

    std::string SyncWrapper::GetSyncId() const
    {
        char id[32];
        // The id is the object's address narrowed to int and printed in decimal; StashDiffs,
        // SettleAnswered and OnAnswerHandled all use it as the record's key.
        std::snprintf(id, sizeof id, "%i", static_cast<int>(reinterpret_cast<uintptr_t>(this)));
        return id;
    }

    SyncWrapper* SyncWrapper::CreateSync(HttpRequest& request, SynchronizedCallback callback)
    {
        SyncWrapper* sync = new SyncWrapper(callback);
        // Listing comes before the send, so Destroy can free the object if no answer ever arrives.
        s_syncs.push_back(sync);
        SNP_CorvixNet* client = SNP_CorvixNet::GetInstance();
        // The user is fixed here; with no client or no signed-in user, nothing is stashed and
        // nothing is restored.
        sync->m_user = client ? client->GetSignedInCorvixNetUser() : nullptr;
        request.SetResponseCallback(HttpResponseCallback(sync, &SyncWrapper::OnResponse));
        // With no HTTP client the request is not sent, yet the object stays listed until Destroy.
        if (client && client->GetHttpClient())
            client->GetHttpClient()->BeginRequest(request);
        // The stash takes every difference present at this point, including any made since the
        // previous send.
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

        SyncWrapperTakeDiffs(m_user->GetInventorySync(), "items", record["items"]);
        SyncWrapperTakeDiffs(m_user->GetBankSync(), "currencies", record["currencies"]);
        // Achievement differences go under "achievementitems" so they do not clash with the
        // inventory's "items" in the same record.
        SyncWrapperTakeDiffs(m_user->GetAchievementsUpSync(), "items", record["achievementitems"]);

        SyncValue* statistics = CorvixNet_Statistics::GetInstance()->GetStatistics();
        const Json::Value& recorded = (*statistics)["statistics"];
        // Statistics are copied whole rather than entry by entry; a document without an object
        // gives the record an empty object.
        record["statistics"] = recorded.isObject() ? recorded : Json::Value(Json::objectValue);
        // The statistics document is cleared and written back, so the events now in the record are
        // not sent again.
        statistics->ClearFile();
        statistics->SaveToFile();

        // The stash is saved last, after every document it took from.
        stash->SaveToFile();
    }

    void SyncWrapper::OnResponse(HttpRequest* request, HttpResponse* response)
    {
        SNP_CorvixNet* client = SNP_CorvixNet::GetInstance();
        // s_answering names this object only while the client handles the answer, so
        // SettleAnswered called inside that handling drops this record and no other; it is cleared
        // before OnAnswerHandled deletes the object.
        s_answering = this;
        // With no client, the answer counts as refused and the differences go back.
        const bool accepted = client && client->OnSyncResponse(request, response, m_cb);
        s_answering = nullptr;
        OnAnswerHandled(accepted);
    }

    void SyncWrapper::SettleAnswered()
    {
        if (!s_answering || !s_answering->m_user)
            return;
        // Once the record is dropped here, a refused answer later finds no record, and
        // RestoreDiffs gives nothing back for it.
        if (Json::Value* syncs = SyncWrapperEntries(s_answering->m_user->GetSyncTempSync(), "syncs"))
            syncs->removeMember(s_answering->GetSyncId());
    }

    void SyncWrapper::OnAnswerHandled(bool accepted)
    {
        // The client is looked up only when one exists.
        SNP_CorvixNet* client = SNP_CorvixNet::HasInstance() ? SNP_CorvixNet::GetInstance() : nullptr;
        const std::string id = GetSyncId();
        if (accepted)
        {
            // An accepted answer ends the record and resets the failure count.
            if (m_user)
            {
                SyncValue* stash = m_user->GetSyncTempSync();
                if (Json::Value* syncs = SyncWrapperEntries(stash, "syncs"))
                    syncs->removeMember(id);
                stash->SaveToFile();
            }
            if (client)
                client->SetFailedSyncCount(0);
        }
        else
        {
            // A refusal gives the stashed differences back to the user they were taken from, not
            // to whoever is signed in now, and adds one to the failure count.
            RestoreDiffs(id.c_str(), m_user);
            if (client)
                client->SetFailedSyncCount(client->GetFailedSyncCount() + 1);
        }
        ++s_numberSyncs;
        // RemoveSync deletes this object, so no member may be touched after this call.
        RemoveSync(this);
    }

    void SyncWrapper::RestoreDiffs(const char* syncId, SocialNetworkUser_CorvixNet* user)
    {
        if (!syncId || !user)
            return;
        SyncValue* stash = user->GetSyncTempSync();
        // The record is copied because it is removed from the stash below; a missing id gives a
        // null record, and every group adds nothing.
        const Json::Value record = JsonMember((*stash)["syncs"], syncId);

        SyncWrapperGiveDiffs(user->GetInventorySync(), "items", JsonMember(record, "items"), false);
        SyncWrapperGiveDiffs(user->GetBankSync(), "currencies", JsonMember(record, "currencies"), false);
        SyncWrapperGiveDiffs(user->GetAchievementsUpSync(), "items", JsonMember(record, "achievementitems"), true);

        // Only the statistics' "events" array goes back; other stashed statistics members are not
        // restored.
        const Json::Value& stashed = JsonMember(JsonMember(record, "statistics"), "events");
        if (stashed.isArray() && stashed.size() > 0)
        {
            Json::Value& statistics = MakeObject(CorvixNet_Statistics::GetInstance()->GetStatistics()->GetRef("statistics"));
            Json::Value& events = statistics["events"];
            if (!events.isArray())
                events = Json::Value(Json::arrayValue);
            // The stashed events are appended after any events recorded since the send.
            for (const Json::Value& event : stashed)
                events.append(event);
        }

        // The record is removed and the stash saved even when the record held nothing.
        if (Json::Value* syncs = SyncWrapperEntries(stash, "syncs"))
            syncs->removeMember(syncId);
        stash->SaveToFile();
    }

    void SyncWrapper::StartupRestore()
    {
        SNP_CorvixNet* client = SNP_CorvixNet::HasInstance() ? SNP_CorvixNet::GetInstance() : nullptr;
        SocialNetworkUser_CorvixNet* user = client ? client->GetSignedInCorvixNetUser() : nullptr;
        if (!user)
            return;
        // A record still here belongs to a request whose answer never came: its differences go
        // back into the documents, as for a failed answer, and travel with the next request.
        SyncValue* stash = user->GetSyncTempSync();
        const Json::Value& syncs = (*stash)["syncs"];
        // The names are copied first because each RestoreDiffs removes its record from this same
        // object.
        const std::vector<std::string> left = syncs.isObject() ? syncs.getMemberNames() : std::vector<std::string>();
        for (const std::string& id : left)
            RestoreDiffs(id.c_str(), user);
        // Afterwards "syncs" is reset to an empty object, which also clears anything there that
        // was not an object.
        stash->GetRef("syncs") = Json::Value(Json::objectValue);
        stash->SaveToFile();
    }

    void SyncWrapper::RemoveSync(SyncWrapper* sync)
    {
        // A sync that is not listed, including one already removed, is ignored, so a second
        // removal never deletes twice.
        std::vector<SyncWrapper*>::iterator it = std::find(s_syncs.begin(), s_syncs.end(), sync);
        if (it == s_syncs.end())
            return;
        s_syncs.erase(it);
        delete sync;
    }

    // Only the objects are freed; their records stay in the stash for StartupRestore to give back
    // in a later run.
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
