// The service's news feed: which post is current, how the unread count follows the posts
// added and read, reads reported to their media item, and posts kept valid past a purge.

#include <gtest/gtest.h>

#include <string>

#include "SocialNetworks/Corvixnet/src/CorvixNet_NewsPost.h"

namespace
{
    struct NewsReads
    {
        static std::string s_log;
        static void A() { s_log += "A"; }
        static void B() { s_log += "B"; }
        static void C() { s_log += "C"; }
    };
    std::string NewsReads::s_log;

    Ombrel::CorvixNet_NewsPost* Post(void (*read)(), bool unread, const char* text)
    {
        Ombrel::CorvixNet_NewsPost* post = new Ombrel::CorvixNet_NewsPost(Ombrel::IsReadCallback(read), unread);
        post->SetContent(text);
        return post;
    }

    struct FeedHolder
    {
        Ombrel::CorvixNet_NewsFeed* feed = new Ombrel::CorvixNet_NewsFeed();
        ~FeedHolder() { feed->Release(); }
    };
}

TEST(CorvixNetNewsFeed, TheFirstUnreadPostIsCurrentElseTheLast)
{
    NewsReads::s_log.clear();
    FeedHolder holder;
    Ombrel::CorvixNet_NewsFeed* feed = holder.feed;
    EXPECT_EQ(feed->GetCurrentNewsPost(), nullptr);
    EXPECT_TRUE(feed->IsCurrentNewsPostRead());
    feed->SetCurrentNewsPostRead();
    feed->AddNewsPost(nullptr);
    EXPECT_EQ(feed->GetPostCount(), 0u);

    feed->AddNewsPost(Post(&NewsReads::A, false, "a"));
    feed->AddNewsPost(Post(&NewsReads::B, true, "b"));
    feed->AddNewsPost(Post(&NewsReads::C, true, "c"));
    const char* expected[] = {"b", "c", "c"};
    for (const char* text : expected)
    {
        Ombrel::INewsPost* current = feed->GetCurrentNewsPost();
        ASSERT_NE(current, nullptr);
        EXPECT_STREQ(current->GetContent(), text);
        EXPECT_EQ(current->GetContentType(), Ombrel::NEWS_POST_CONTENT_TYPE_NONE);
        EXPECT_EQ(current->GetMimeType(), nullptr);
        feed->SetCurrentNewsPostRead();
    }
    // The last read marks C again: its callback runs again, the count stays at 0.
    EXPECT_EQ(NewsReads::s_log, "BCC");
    EXPECT_EQ(feed->GetUnreadPostCount(), 0u);
    EXPECT_TRUE(feed->IsCurrentNewsPostRead());
}

TEST(CorvixNetNewsFeed, TheUnreadCountFollowsTheCurrentPostAndAPurgeKeepsPostsValid)
{
    NewsReads::s_log.clear();
    FeedHolder holder;
    Ombrel::CorvixNet_NewsFeed* feed = holder.feed;
    // Read, unread, read: 0, 1, then 2, as an unread post is current.
    struct Step
    {
        bool unread;
        u32 count;
    } steps[] = {{false, 0}, {true, 1}, {false, 2}};
    for (const Step& step : steps)
    {
        feed->AddNewsPost(Post(&NewsReads::A, step.unread, "x"));
        EXPECT_EQ(feed->GetUnreadPostCount(), step.count);
    }
    Ombrel::INewsPost* held = feed->GetCurrentNewsPost();
    ASSERT_TRUE(held->IsUnread());
    feed->Purge();
    EXPECT_EQ(feed->GetUnreadPostCount(), 0u);
    EXPECT_EQ(feed->GetPostCount(), 0u);
    EXPECT_EQ(feed->GetCurrentNewsPost(), nullptr);
    // Whoever showed the post may still mark it read.
    held->SetUnread(false);
    EXPECT_EQ(NewsReads::s_log, "A");
    EXPECT_FALSE(held->IsUnread());
}
