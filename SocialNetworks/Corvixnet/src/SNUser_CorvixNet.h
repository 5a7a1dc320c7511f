#pragma once
// The online service's user, the guest or an account: owner of the player's ten documents,
// each in the user's folder, and kept in one registry by name.

#include <array>
#include <string>

#include "SocialNetworks/Corvixnet/src/CorvixNet_SyncValue.h"
#include "Source/Network/SocialNetworking/SocialNetworkUser.h"

namespace Ombrel
{
    class SocialNetworkUser_CorvixNet : public SocialNetworkUser
    {
    public:
        // Null for a null name; the registry's user of that name, made on first request.
        static SocialNetworkUser_CorvixNet* GetUser(const char* username, bool allowedToWrite);
        // The registry's user of that name, or null; makes none.
        static SocialNetworkUser_CorvixNet* FindUser(const char* username);
        // A user for a sign-in or registration attempt: its documents read from the folder of
        // that name with writing off, kept outside the registry, so deleting it when the service
        // refuses touches no user in use. Enter it with EnterRegistry once accepted.
        static SocialNetworkUser_CorvixNet* CreateCandidate(const char* username);
        // Enters a candidate under its display name.
        void EnterRegistry();
        bool IsInRegistry() const { return m_inRegistry; }
        // Deletes every user of the registry.
        static void Destroy();
        static size_t GetUserCount();

        SocialNetworkUser_CorvixNet(const char* username, bool allowedToWrite);
        ~SocialNetworkUser_CorvixNet() override;

        void Release() override { delete this; }
        const char* GetID() const override { return GetCorvixNetId(); }
        const char* GetDisplayName() const override;
        bool IsSignedInUser() const override { return IsRegisteredUser(); }
        bool IsRegisteredUser() const override;
        SocialNetworkProviderType GetProviderType() const override { return SOCIAL_NETWORK_PROVIDER_CORVIXNET; }

        const char* GetCorvixNetId() const { return Text("corvixnetId"); }
        const char* GetPassword() const override { return Text("password"); }
        const char* GetNewPassword() const { return Text("newPassword"); }
        const char* GetEmail() const { return Text("email"); }
        const char* GetCountryCode() const { return Text("countryId"); }
        void SetCorvixNetId(const char* id);
        void SetPassword(const char* password);
        void SetEmail(const char* email);
        void ChangePassword(const char* password);
        void FlushNewPassword() { m_user->NullValue("newPassword"); }
        void SetRegistered(bool registered) { m_user->SetValue("isMember", registered, true); }
        bool ValidatePassword(const char* password) const;

        void GetSyncUpChanges(Json::Value& out) const { m_user->GetSyncUpChanges(out); }
        void SetSyncDownChanges(const Json::Value& in);
        void SetUsername(const char* name);
        void SetFileAccess(bool allowed);
        void ResetGuest();

        IFriendList* GetFriends() override { return &m_friendList; }
        // Unless the list already holds a friend of the same id.
        void AddFriend(ISocialNetworkUser* user);
        IFriendRequestList* GetFriendRequests() override { return nullptr; }
        bool AreFriendsFullyLoaded() const override { return false; }
        bool AreStatisticsLoaded() const override { return false; }

        SyncValue* GetUserSync() const { return m_user; }
        SyncValue* GetInventorySync() const { return m_inventory; }
        SyncValue* GetBankSync() const { return m_bank; }
        SyncValue* GetMessagesSync() const { return m_messages; }
        SyncValue* GetRealPurchasesSync() const { return m_realPurchases; }
        SyncValue* GetVirtualPurchasesSync() const { return m_virtualPurchases; }
        SyncValue* GetAchievementsUpSync() const { return m_achievementsUp; }
        SyncValue* GetLeaderboardUpSync() const { return m_leaderboardUp; }
        SyncValue* GetMetaDataSync() const { return m_metaData; }
        SyncValue* GetSyncTempSync() const { return m_syncTempData; }

    private:
        SocialNetworkUser_CorvixNet(const SocialNetworkUser_CorvixNet&) = delete;
        SocialNetworkUser_CorvixNet& operator=(const SocialNetworkUser_CorvixNet&) = delete;

        void CreateSyncValues(const char* username);
        const char* Text(const char* key) const;
        std::string RegistryName() const;
        std::array<SyncValue*, 10> DocumentsInMemberOrder() const;

        SyncValue* m_user;
        SyncValue* m_inventory;
        SyncValue* m_bank;
        SyncValue* m_messages;
        SyncValue* m_realPurchases;
        SyncValue* m_virtualPurchases;
        SyncValue* m_achievementsUp;
        SyncValue* m_leaderboardUp;
        SyncValue* m_metaData;
        SyncValue* m_syncTempData;
        bool m_allowedToWrite;
        bool m_inRegistry;
        FriendList m_friendList;
    };

    // The service keeps no friend requests for this client: nothing makes one.
    class FriendRequest_CorvixNet : public FriendRequest
    {
    public:
        void Accept() override {}
        void Reject() override {}
    };
}
