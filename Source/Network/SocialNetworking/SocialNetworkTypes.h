/*
 * Provider types are single bits, so a set of providers is an OR of them, and IsKnownProvider
 * decides whether a raw word names exactly one. Dashboard pages run from 0 to 10, and the count
 * entry follows the last page. Post networks combine Facebook and Twitter as bits. The forward
 * declarations let the callback typedefs carry interface pointers without including the headers
 * that define those interfaces.
 */
#pragma once
// The social layer's enumerations and callback types. The values are fixed: providers test
// provider types bit by bit and use pages and post networks as capability numbers.

#include <map>
#include <string>
#include <vector>

#include "Source/Types/Delegates.h"
#include "Source/Types/Types.h"

namespace Ombrel
{
    // One bit per provider, so an OR of several can be tested bit by bit.
    enum SocialNetworkProviderType
    {
        // NONE is zero, so it is no bit at all; IsKnownProvider rejects it.
        SOCIAL_NETWORK_PROVIDER_NONE = 0,
        SOCIAL_NETWORK_PROVIDER_OPENFEINT = 1,
        SOCIAL_NETWORK_PROVIDER_GAMECENTER = 2,
        SOCIAL_NETWORK_PROVIDER_OPENFEINTCONNECT = 4,
        SOCIAL_NETWORK_PROVIDER_SCORELOOP = 8,
        SOCIAL_NETWORK_PROVIDER_FLURRY = 16,
        SOCIAL_NETWORK_PROVIDER_QUENWICK = 32,
        SOCIAL_NETWORK_PROVIDER_NFC_BLUETOOTH = 64,
        SOCIAL_NETWORK_PROVIDER_WINSOCK = 128,
        SOCIAL_NETWORK_PROVIDER_GAMESPY = 256,
        SOCIAL_NETWORK_PROVIDER_SKYNET = 512,
        SOCIAL_NETWORK_PROVIDER_PLUMVANEFRENZY = 1024,
        SOCIAL_NETWORK_PROVIDER_FACEBOOK = 2048,
        SOCIAL_NETWORK_PROVIDER_CORVIXNET = 4096,
        SOCIAL_NETWORK_PROVIDER_BEINTOO = 8192,
        SOCIAL_NETWORK_PROVIDER_LOCAL_TURNBASED = 16384,
        SOCIAL_NETWORK_PROVIDER_GAMECIRCLE = 32768
    };

    // One of the providers above (a single bit); a stored or received word is checked with it
    // before it becomes a provider type.
    inline bool IsKnownProvider(u32 value)
    {
        // A word with one bit set gives zero when ANDed with itself minus one. For example, 32 &
        // 31 is 0, so 32 is accepted. A mix such as 48 gives 48 & 47 = 32, so it is rejected. A
        // bit above GAMECIRCLE, such as 65536, fails the upper bound.
        return value != 0 && value <= SOCIAL_NETWORK_PROVIDER_GAMECIRCLE && (value & (value - 1)) == 0;
    }

    // A page number is also the capability that lets a provider open it.
    enum SocialNetworkDashboardPage
    {
        SOCIAL_NETWORK_DASHBOARD_PAGE_DEFAULT = 0,
        SOCIAL_NETWORK_DASHBOARD_PAGE_ACHIEVEMENTS = 1,
        SOCIAL_NETWORK_DASHBOARD_PAGE_LEADERBOARDS = 2,
        SOCIAL_NETWORK_DASHBOARD_PAGE_DEVPICKS = 3,
        SOCIAL_NETWORK_DASHBOARD_PAGE_EDIT_CREDENTIALS = 4,
        SOCIAL_NETWORK_DASHBOARD_PAGE_ADD_FRIENDS = 5,
        SOCIAL_NETWORK_DASHBOARD_PAGE_NEW_MESSAGE = 6,
        SOCIAL_NETWORK_DASHBOARD_PAGE_CHOOSE_PREFERRED_PROVIDER = 7,
        SOCIAL_NETWORK_DASHBOARD_PAGE_P2P_MATCHMAKER = 8,
        SOCIAL_NETWORK_DASHBOARD_PAGE_PURCHASE = 9,
        SOCIAL_NETWORK_DASHBOARD_PAGE_TURN_BASED_MATCHMAKER = 10,
        // Equals the number of pages, so it can size a per-page table; it is not a page itself.
        SOCIAL_NETWORK_DASHBOARD_COUNT = 11
    };

    enum SocialNetworkErrorType
    {
        // NONE is zero, so a callback's error argument reads as false exactly when the call
        // succeeded.
        SOCIAL_NETWORK_ERROR_NONE = 0,
        SOCIAL_NETWORK_ERROR_NOT_SUPPORTED = 1,
        SOCIAL_NETWORK_ERROR_COMMUNICATION_FAILURE = 2,
        SOCIAL_NETWORK_ERROR_INVALID_CALL = 3,
        SOCIAL_NETWORK_ERROR_GENERAL_FAILURE = 4,
        SOCIAL_NETWORK_ERROR_CANELLED_BY_USER = 5
    };

    // Network n is served by capability 16 + n.
    enum SocialPostNetwork
    {
        SOCIAL_POST_NETWORK_PROVIDER_DEFAULT = 0,
        SOCIAL_POST_NETWORK_FACEBOOK = 1,
        SOCIAL_POST_NETWORK_TWITTER = 2,
        // Holds 3, the OR of FACEBOOK (1) and TWITTER (2), so both networks are named together. By
        // the rule above it is served by capability 19.
        SOCIAL_POST_NETWORK_FACEBOOK_TWITTER = 3
    };

    enum SocialNetworkAnalyticType
    {
        // Values 0 to 2 are events, where the timed pair opens and closes a duration. Values 3 to
        // 5 set facts about the user.
        SOCIAL_NETWORK_ANALYTIC_EVENT = 0,
        SOCIAL_NETWORK_ANALYTIC_EVENT_TIMED = 1,
        SOCIAL_NETWORK_ANALYTIC_EVENT_TIMED_END = 2,
        SOCIAL_NETWORK_ANALYTIC_SETTING_USER_ID = 3,
        SOCIAL_NETWORK_ANALYTIC_SETTING_AGE = 4,
        SOCIAL_NETWORK_ANALYTIC_SETTING_GENDER = 5
    };

    // Declared only, so these callbacks can pass pointers to the interfaces without this header
    // including their definitions.
    class ISocialNetworkUser;
    class ILeaderboardView;
    class IAchievement;
    class IFriendList;
    class IFriendRequestList;
    class INewsFeed;

    // Most of these callbacks pass a SocialNetworkErrorType first. SocialNotificationCallback and
    // YoutubeVideoReadyCallback pass a bool first instead, and InventorySyncedCallback passes
    // nothing.
    typedef Delegate4<void, SocialNetworkErrorType, bool, SocialNetworkProviderType, bool> DeviceOnlineStatusChangedCallback;
    typedef Delegate3<void, SocialNetworkErrorType, SocialNetworkProviderType, ISocialNetworkUser*> SignInStatusChangedCallback;
    // Has the same argument list as SignInStatusChangedCallback.
    typedef Event3<SocialNetworkErrorType, SocialNetworkProviderType, ISocialNetworkUser*> SignInStatusChangedEvent;
    typedef Delegate2<void, SocialNetworkErrorType, ILeaderboardView*> LeaderboardDataReceivedCallback;
    typedef Delegate2<void, SocialNetworkErrorType, IAchievement*> AchievementDataReceivedCallback;
    typedef Delegate3<void, SocialNetworkErrorType, SocialNetworkProviderType, ISocialNetworkUser*> AchievementsPopulatedCallback;
    typedef Delegate2<void, SocialNetworkErrorType, ISocialNetworkUser*> FriendStatusChangedCallback;
    typedef Delegate2<void, SocialNetworkErrorType, IFriendList*> FriendsLoadedCallback;
    typedef Delegate2<void, SocialNetworkErrorType, IFriendRequestList*> FriendRequestsLoadedCallback;
    typedef Delegate2<void, bool, SocialPostNetwork> SocialNotificationCallback;
    typedef Delegate2<void, SocialNetworkErrorType, INewsFeed*> NewsLoadedCallback;
    typedef Delegate3<void, bool, std::string, std::string> YoutubeVideoReadyCallback;
    typedef Delegate2<void, SocialNetworkErrorType, ISocialNetworkUser*> ProfilePictureCallback;
    typedef Delegate2<void, SocialNetworkErrorType, int> SynchronizedCallback;
    typedef Delegate0<void> InventorySyncedCallback;
    // Passes two parallel vectors of users and string-to-int maps.
    typedef Delegate3<void, SocialNetworkErrorType, std::vector<ISocialNetworkUser*>, std::vector<std::map<std::string, int>>>
        QueryFriendInventoryOwnershipCallback;
}
