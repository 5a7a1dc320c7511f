/*
 * A user is read through the interface and filled by a provider through the concrete class's
 * setters. Loaded flags gate which lists reach callers. The concrete user does no loading of its
 * own: its load, unfriend and statistics calls do nothing, and it reports no provider. The two
 * list types differ in ownership: a friend list frees its users only on Clear, while a request
 * list frees requests and users on Release.
 */
#pragma once
// A user of a social service and the friend and friend-request lists hung on it. Callers
// hold interface pointers and release objects through Release, never delete.

#include <string>
#include <vector>

#include "Source/Network/SocialNetworking/SocialNetworkTypes.h"
#include "Source/Texture/Texture.h"
#include "Source/Types/Types.h"

namespace Ombrel
{
    class IFriendList;
    class IFriendRequestList;

    class ISocialNetworkUser
    {
    public:
        virtual void Release() = 0;
        virtual const char* GetID() const = 0;
        virtual const char* GetDisplayName() const = 0;
        virtual bool IsSignedInUser() const = 0;
        virtual bool IsRegisteredUser() const = 0;
        virtual const char* GetPassword() const = 0;
        // May return nullptr while the list is missing or not yet loaded.
        virtual IFriendList* GetFriends() = 0;
        virtual IFriendRequestList* GetFriendRequests() = 0;
        virtual void LoadFriends() = 0;
        virtual void LoadFriendRequests() = 0;
        virtual void Unfriend(ISocialNetworkUser* friendToRemove) = 0;
        virtual bool AreFriendsFullyLoaded() const = 0;
        virtual void LoadStatistics() = 0;
        virtual const char* GetStatistic(const char* name) = 0;
        virtual bool AreStatisticsLoaded() const = 0;
        virtual SocialNetworkProviderType GetProviderType() const = 0;
        virtual TexturePtr GetProfilePicture() = 0;
        virtual void SetProfilePicture(TexturePtr texture) = 0;
    };

    // Holds the state a provider sets. The list pointers are owned, released when replaced and
    // when the user is destroyed.
    class SocialNetworkUser : public ISocialNetworkUser
    {
    public:
        SocialNetworkUser();

        void Release() override;
        const char* GetID() const override { return m_id.c_str(); }
        const char* GetDisplayName() const override { return m_displayName.c_str(); }
        bool IsSignedInUser() const override { return m_isSignedIn; }
        // This class never counts as registered and has no password; a derived provider may answer
        // otherwise.
        bool IsRegisteredUser() const override { return false; }
        const char* GetPassword() const override { return nullptr; }
        // Invisible until the provider that fills the list says it is complete.
        IFriendList* GetFriends() override { return m_areFriendsFullyLoaded ? m_friendList : nullptr; }
        IFriendRequestList* GetFriendRequests() override
        {
            return m_areFriendRequestsFullyLoaded ? m_friendRequests : nullptr;
        }
        // These do nothing here, so a list reaches callers only after SetFriends and
        // SetFriendsFullyLoaded(true), or the request-list equivalents.
        void LoadFriends() override {}
        void LoadFriendRequests() override {}
        void Unfriend(ISocialNetworkUser*) override {}
        bool AreFriendsFullyLoaded() const override { return m_areFriendsFullyLoaded; }
        void LoadStatistics() override {}
        const char* GetStatistic(const char*) override { return nullptr; }
        bool AreStatisticsLoaded() const override { return m_areStatisticsLoaded; }
        // NONE, which IsKnownProvider rejects, marks a user bound to no provider.
        SocialNetworkProviderType GetProviderType() const override { return SOCIAL_NETWORK_PROVIDER_NONE; }
        TexturePtr GetProfilePicture() override { return m_profilePicture; }
        void SetProfilePicture(TexturePtr texture) override { m_profilePicture = texture; }

        // Virtual so that Release, which deletes this, frees a derived provider user whole.
        virtual ~SocialNetworkUser();
        // A null text changes nothing.
        virtual void SetID(const char* id);
        virtual void SetDisplayName(const char* displayName);
        // Only set the flags; none of these load or clear any list.
        virtual void SetSignedInUser(bool isSignedIn) { m_isSignedIn = isSignedIn; }
        virtual void SetFriendsFullyLoaded(bool loaded) { m_areFriendsFullyLoaded = loaded; }
        virtual void SetFriendRequestsFullyLoaded(bool loaded) { m_areFriendRequestsFullyLoaded = loaded; }
        virtual void SetStatisticsLoaded(bool loaded) { m_areStatisticsLoaded = loaded; }
        // Each releases the list attached before.
        virtual void SetFriends(IFriendList* friends);
        virtual void SetFriendRequests(IFriendRequestList* friendRequests);

    private:
        // A copy would share both list pointers, and each copy's destructor would release them.
        SocialNetworkUser(const SocialNetworkUser&) = delete;
        SocialNetworkUser& operator=(const SocialNetworkUser&) = delete;

        std::string m_displayName;
        std::string m_id;
        bool m_isSignedIn;
        bool m_areFriendsFullyLoaded;
        bool m_areFriendRequestsFullyLoaded;
        bool m_areStatisticsLoaded;
        TexturePtr m_profilePicture;
        // Owned; null until SetFriends. The destructor releases it.
        IFriendList* m_friendList;
        IFriendRequestList* m_friendRequests;
    };

    class IFriendList
    {
    public:
        virtual void Release() = 0;
        // Counts entries, null ones included.
        virtual u32 GetCount() const = 0;
        virtual ISocialNetworkUser* GetFriendByIndex(s32 index) = 0;
        virtual ISocialNetworkUser* GetFriendByID(const char* id) = 0;
    };

    // Holds users without owning them through Release; Clear releases them.
    class FriendList : public IFriendList
    {
    public:
        // Virtual, so that Release frees a derived list whole.
        virtual ~FriendList() {}
        // Frees only the vector; users added are left alive unless Clear ran first.
        void Release() override { delete this; }
        u32 GetCount() const override { return static_cast<u32>(m_friends.size()); }
        // Throws std::out_of_range for an index outside the list.
        ISocialNetworkUser* GetFriendByIndex(s32 index) override;
        ISocialNetworkUser* GetFriendByID(const char* id) override;
        // Accepts null and duplicates alike. Clear skips null entries, and GetFriendByID skips
        // them too.
        virtual void Add(ISocialNetworkUser* user) { m_friends.push_back(user); }
        void Clear();

    private:
        std::vector<ISocialNetworkUser*> m_friends;
    };

    class IFriendRequest
    {
    public:
        virtual void Release() = 0;
        virtual const char* GetRequestID() const = 0;
        virtual ISocialNetworkUser* GetUser() = 0;
        virtual void Accept() = 0;
        virtual void Reject() = 0;
    };

    // Accept and Reject belong to the provider's own request.
    class FriendRequest : public IFriendRequest
    {
    public:
        // Null until SetUser; GetUser may return it, and FriendRequestList::Release checks for it.
        FriendRequest() : m_user(nullptr) {}
        virtual ~FriendRequest() {}

        // The user is not touched: the request list owns it.
        void Release() override { delete this; }
        const char* GetRequestID() const override { return m_requestID.c_str(); }
        ISocialNetworkUser* GetUser() override { return m_user; }
        // A null ID is stored as empty text, so GetRequestID never returns null.
        void SetRequestID(const char* id) { m_requestID = id ? id : ""; }
        // The request does not own the user. The list that holds the request releases it.
        void SetUser(ISocialNetworkUser* user) { m_user = user; }

    private:
        ISocialNetworkUser* m_user;
        std::string m_requestID;
    };

    class IFriendRequestList
    {
    public:
        virtual void Release() = 0;
        virtual u32 GetCount() const = 0;
        virtual IFriendRequest* GetFriendRequestByIndex(s32 index) = 0;
    };

    // Owns its requests and, through them, their users.
    class FriendRequestList : public IFriendRequestList
    {
    public:
        // Frees the vector only; Release releases the requests.
        virtual ~FriendRequestList() {}
        void Release() override;
        // Counts the requests; entries may not be null, since Release dereferences each.
        u32 GetCount() const override { return static_cast<u32>(m_requests.size()); }
        // Throws std::out_of_range for an index outside the list.
        IFriendRequest* GetFriendRequestByIndex(s32 index) override;
        // The list takes ownership of the request and, through it, of its user.
        virtual void Add(IFriendRequest* request) { m_requests.push_back(request); }

    private:
        std::vector<IFriendRequest*> m_requests;
    };
}
