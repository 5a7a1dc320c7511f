/*
 * Frees a user's friend and friend-request lists, looks users up in a friend list, and tears down
 * request lists. Ownership runs downward: a user releases its two lists, a request list releases
 * each request's user and then the request itself, and a friend list releases its users only
 * through Clear. Both index lookups go through SocialUserListAt, so any index outside the list
 * throws instead of reading past it.
 */
#include "Source/Network/SocialNetworking/SocialNetworkUser.h"

#include <cstring>
#include <stdexcept>

namespace Ombrel
{
    namespace
    {
        // vector::at takes size_t: a negative index must not wrap into range.
        template <typename T>
        T SocialUserListAt(const std::vector<T>& list, s32 index)
        {
            // The cast below would turn -1 into the largest size_t. Throwing here reports the real
            // cause.
            if (index < 0)
                throw std::out_of_range("negative list index");
            // at throws std::out_of_range past the end. For example, a list of 3 throws for index
            // 3.
            return list.at(static_cast<size_t>(index));
        }
    }

    SocialNetworkUser::SocialNetworkUser()
        : m_isSignedIn(false),
          m_areFriendsFullyLoaded(false),
          m_areFriendRequestsFullyLoaded(false),
          m_areStatisticsLoaded(false),
          m_friendList(nullptr),
          m_friendRequests(nullptr)
    {
    }

    SocialNetworkUser::~SocialNetworkUser()
    {
        // Both lists are released whatever their loaded flags say, even though GetFriends hides a
        // list until its flag is set.
        if (m_friendList)
        {
            m_friendList->Release();
            m_friendList = nullptr;
        }
        if (m_friendRequests)
        {
            m_friendRequests->Release();
            m_friendRequests = nullptr;
        }
    }

    void SocialNetworkUser::Release() { delete this; }

    void SocialNetworkUser::SetID(const char* id)
    {
        // Leaves the earlier ID in place when given null.
        if (id)
            m_id = id;
    }

    void SocialNetworkUser::SetDisplayName(const char* displayName)
    {
        if (displayName)
            m_displayName = displayName;
    }

    void SocialNetworkUser::SetFriends(IFriendList* friends)
    {
        // The user takes ownership of the new list. Passing nullptr releases the current list and
        // leaves none.
        if (m_friendList)
            m_friendList->Release();
        m_friendList = friends;
    }

    void SocialNetworkUser::SetFriendRequests(IFriendRequestList* friendRequests)
    {
        if (m_friendRequests)
            m_friendRequests->Release();
        m_friendRequests = friendRequests;
    }

    ISocialNetworkUser* FriendList::GetFriendByIndex(s32 index) { return SocialUserListAt(m_friends, index); }

    ISocialNetworkUser* FriendList::GetFriendByID(const char* id)
    {
        if (!id)
            return nullptr;
        // Linear search for the first match. With duplicate IDs the earliest entry wins, and null
        // entries are skipped.
        for (ISocialNetworkUser* user : m_friends)
            if (user && std::strcmp(user->GetID(), id) == 0)
                return user;
        return nullptr;
    }

    void FriendList::Clear()
    {
        // Each non-null user is released before the vector empties. Deleting the list with Release
        // alone leaves its users alive.
        for (ISocialNetworkUser* user : m_friends)
            if (user)
                user->Release();
        m_friends.clear();
    }

    IFriendRequest* FriendRequestList::GetFriendRequestByIndex(s32 index) { return SocialUserListAt(m_requests, index); }

    void FriendRequestList::Release()
    {
        // The user is released first, because FriendRequest::Release leaves its user alone. Every
        // stored request is dereferenced, so none may be null.
        for (IFriendRequest* request : m_requests)
        {
            if (ISocialNetworkUser* user = request->GetUser())
                user->Release();
            request->Release();
        }
        m_requests.clear();
        // Must come last. The list is gone afterward and cannot be touched again.
        delete this;
    }
}
