// Users, friend lists and friend requests: what a list shows, who owns whom, and what an
// index outside a list does.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Source/Network/SocialNetworking/NewsFeed.h"
#include "Source/Network/SocialNetworking/SocialNetworkUser.h"

namespace
{
    // A user that notes its release in a shared log.
    class LoggedSocialUser : public Ombrel::SocialNetworkUser
    {
    public:
        // The destructor logs the user's id, so the log shows which users were deleted and in what
        // order; Release on a heap user ends here, as the tests show.
        LoggedSocialUser(const char* id, std::vector<std::string>& log) : m_log(log) { SetID(id); }
        ~LoggedSocialUser() override { m_log.push_back(GetID()); }

    private:
        std::vector<std::string>& m_log;
    };

    class LoggedFriendRequest : public Ombrel::FriendRequest
    {
    public:
        // Logs "request " plus its id when deleted, so requests and users can be told apart in the
        // same log.
        LoggedFriendRequest(const char* id, std::vector<std::string>& log) : m_log(log) { SetRequestID(id); }
        ~LoggedFriendRequest() override { m_log.push_back(std::string("request ") + GetRequestID()); }
        void Accept() override {}
        void Reject() override {}

    private:
        std::vector<std::string>& m_log;
    };

    class LoggedNewsPost : public Ombrel::NewsPost
    {
    public:
        // Sets the caller's flag when deleted, so the test can see the feed freed it.
        explicit LoggedNewsPost(bool& released) : m_released(released) {}
        ~LoggedNewsPost() override { m_released = true; }

    private:
        bool& m_released;
    };
}

TEST(SocialNetworkUser, AttachedListsStayHiddenUntilLoadedAndAReplacedListIsReleased)
{
    std::vector<std::string> log;
    Ombrel::SocialNetworkUser* user = new Ombrel::SocialNetworkUser();
    Ombrel::FriendList* first = new Ombrel::FriendList();
    first->Add(new LoggedSocialUser("kept", log));
    user->SetFriends(first);
    // An attached list stays hidden until it is marked fully loaded; friend requests follow the
    // same rule.
    EXPECT_EQ(user->GetFriends(), nullptr) << "attached but not complete";
    user->SetFriendsFullyLoaded(true);
    EXPECT_EQ(user->GetFriends(), first);

    Ombrel::FriendRequestList* requests = new Ombrel::FriendRequestList();
    user->SetFriendRequests(requests);
    EXPECT_EQ(user->GetFriendRequests(), nullptr);
    user->SetFriendRequestsFullyLoaded(true);
    EXPECT_EQ(user->GetFriendRequests(), requests);

    // The list goes, its users stay: a friend list does not own them.
    Ombrel::ISocialNetworkUser* kept = first->GetFriendByIndex(0);
    // Detaching the list releases it but not the users it held, so "kept" is still alive and is
    // released by hand.
    user->SetFriends(nullptr);
    EXPECT_EQ(user->GetFriends(), nullptr);
    EXPECT_TRUE(log.empty());
    kept->Release();
    EXPECT_EQ(log, std::vector<std::string>{"kept"});
    user->Release();
}

TEST(SocialNetworkUser, NullTextsChangeNothingAndTheBaseAnswersItsDefaults)
{
    Ombrel::SocialNetworkUser user;
    user.SetID("id-1");
    user.SetDisplayName("Ada");
    // Null texts are ignored, so earlier values stay.
    user.SetID(nullptr);
    user.SetDisplayName(nullptr);
    EXPECT_STREQ(user.GetID(), "id-1");
    EXPECT_STREQ(user.GetDisplayName(), "Ada");
    EXPECT_FALSE(user.IsRegisteredUser());
    EXPECT_EQ(user.GetPassword(), nullptr);
    EXPECT_EQ(user.GetStatistic("runs"), nullptr);
    EXPECT_EQ(user.GetProviderType(), Ombrel::SOCIAL_NETWORK_PROVIDER_NONE);
}

TEST(FriendList, ReleaseKeepsTheUsersClearReleasesThemAndLookUpsAreExact)
{
    std::vector<std::string> log;
    Ombrel::FriendList* list = new Ombrel::FriendList();
    LoggedSocialUser* a = new LoggedSocialUser("same", log);
    LoggedSocialUser* b = new LoggedSocialUser("same", log);
    LoggedSocialUser* c = new LoggedSocialUser("Other", log);
    list->Add(a);
    list->Add(b);
    list->Add(c);
    // Duplicate ids are allowed; lookup returns the first one added and compares byte for byte, so
    // case counts.
    EXPECT_EQ(list->GetFriendByID("same"), a) << "the first added wins";
    EXPECT_EQ(list->GetFriendByID("other"), nullptr) << "byte for byte";
    EXPECT_EQ(list->GetFriendByID("nobody"), nullptr);
    // Clear releases every user in the order they were added and leaves the list empty but usable.
    list->Clear();
    EXPECT_EQ(log, (std::vector<std::string>{"same", "same", "Other"}));
    EXPECT_EQ(list->GetCount(), 0u);
    list->Add(new LoggedSocialUser("after", log));
    Ombrel::ISocialNetworkUser* after = list->GetFriendByIndex(0);
    // Release frees only the list, so the user added after Clear is still alive and released
    // separately.
    list->Release();
    EXPECT_EQ(log.size(), 3u) << "Release leaves the users alive";
    after->Release();
}

TEST(FriendList, AnIndexOutsideEitherListIsRefusedNotRead)
{
    std::vector<std::string> log;
    Ombrel::FriendList friends;
    LoggedSocialUser one("one", log);
    friends.Add(&one);
    Ombrel::FriendRequestList* requests = new Ombrel::FriendRequestList();
    requests->Add(new LoggedFriendRequest("r", log));
    // Minus one, the count itself, a far index and the largest s32 each throw out_of_range instead
    // of reading past either list.
    for (s32 index : {-1, 1, 1000, 0x7fffffff})
    {
        SCOPED_TRACE(index);
        EXPECT_THROW(friends.GetFriendByIndex(index), std::out_of_range);
        EXPECT_THROW(requests->GetFriendRequestByIndex(index), std::out_of_range);
    }
    EXPECT_EQ(friends.GetFriendByIndex(0), &one);
    EXPECT_STREQ(requests->GetFriendRequestByIndex(0)->GetRequestID(), "r");
    // Releasing the list releases its request "r"; friends and one are on the stack because the
    // friend list owns nothing.
    requests->Release();
}

TEST(FriendRequestList, ReleaseTakesEachRequestsUserThenTheRequestInOrder)
{
    std::vector<std::string> log;
    Ombrel::FriendRequestList* requests = new Ombrel::FriendRequestList();
    LoggedFriendRequest* withUser = new LoggedFriendRequest("1", log);
    // A request owns its user: Release frees the user, then the request, then the next request in
    // the order added.
    withUser->SetUser(new LoggedSocialUser("asker", log));
    requests->Add(withUser);
    // Without a user: nothing else is touched.
    requests->Add(new LoggedFriendRequest("2", log));
    requests->Release();
    EXPECT_EQ(log, (std::vector<std::string>{"asker", "request 1", "request 2"}));
}

TEST(NewsFeed, ANewPostIsReadAndEmptyAndTheFeedReleasesItsPost)
{
    bool released = false;
    LoggedNewsPost* post = new LoggedNewsPost(released);
    // A new post starts read, with no content type and empty texts.
    EXPECT_FALSE(post->IsUnread());
    EXPECT_EQ(post->GetContentType(), Ombrel::NEWS_POST_CONTENT_TYPE_NONE);
    EXPECT_STREQ(post->GetContent(), "");
    EXPECT_STREQ(post->GetMimeType(), "");
    EXPECT_STREQ(post->GetExpirationDateString(), "");
    Ombrel::NewsFeed* feed = new Ombrel::NewsFeed();
    EXPECT_EQ(feed->GetUnreadPostCount(), 0u);
    // The feed owns its current post and releases it on Release.
    feed->SetCurrentNewsPost(post);
    feed->Release();
    EXPECT_TRUE(released);
}
