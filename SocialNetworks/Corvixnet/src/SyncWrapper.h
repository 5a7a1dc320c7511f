#pragma once
// The stash of synchronisations in flight: sending a request moves the user's unsent
// differences (items, currencies, achievement progress, statistics events) out of the
// documents into a record of the user's "sync.json", so they are neither sent twice nor
// lost. A handled answer drops the record, or puts its differences back on failure.

#include <string>
#include <vector>

#include "Source/Network/HttpClient/HttpRequest.h"
#include "Source/Network/SocialNetworking/SocialNetworkTypes.h"

namespace Ombrel
{
    class SocialNetworkUser_CorvixNet;

    class SyncWrapper
    {
    public:
        // Makes the record, sends the request through the client's HTTP client and stashes
        // the signed-in user's differences under the record.
        static SyncWrapper* CreateSync(HttpRequest& request, SynchronizedCallback callback);
        static void RestoreDiffs(const char* syncId, SocialNetworkUser_CorvixNet* user);
        // Puts back the differences of every record an earlier run left, as for a failed
        // answer: the next request carries them.
        static void StartupRestore();
        static void RemoveSync(SyncWrapper* sync);
        static void Destroy();
        static int GetSumItemDiffs(const char* id, SocialNetworkUser_CorvixNet* user);
        static int GetSumBankDiffs(const char* id, SocialNetworkUser_CorvixNet* user);
        static int GetNumberOfSyncs() { return s_numberSyncs; }
        static size_t GetSyncsInFlight() { return s_syncs.size(); }

        explicit SyncWrapper(SynchronizedCallback callback);
        SyncWrapper(const SyncWrapper& other);
        ~SyncWrapper() {}

        void OnResponse(HttpRequest* request, HttpResponse* response);
        // An answer about to be applied carries the differences of its request: the record
        // of the request being answered goes first, so that no count holds them twice while
        // the answer is applied and the shop takes it. Nothing outside an answer's handling.
        static void SettleAnswered();
        // Settles the record once the answer was judged: dropped when accepted, else put
        // back. Deletes this object.
        void OnAnswerHandled(bool accepted);
        std::string GetSyncId() const;
        SocialNetworkUser_CorvixNet* GetUser() const { return m_user; }

    private:
        SyncWrapper& operator=(const SyncWrapper&) = delete;
        void StashDiffs();

        SynchronizedCallback m_cb;
        // The user whose differences the record holds: the answer restores into that user
        // even when another signed in meanwhile.
        SocialNetworkUser_CorvixNet* m_user;

        static std::vector<SyncWrapper*> s_syncs;
        static int s_numberSyncs;
        // The record whose answer is being handled, null between answers.
        static SyncWrapper* s_answering;
    };
}
