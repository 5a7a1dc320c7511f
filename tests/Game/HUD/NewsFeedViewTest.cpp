// The news panel: its link mark-up (either case per tag position, skipped closing-tag
// characters, joined links, a dropped lone "["), the link button's width, the scrolling
// text's rest range, limits and coasting, the unread flag and the read text's hash, posts
// without content, errors, the vertical cut of its sprites, and the news callback withdrawn
// when the panel goes.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Game/App/GameWork.h"
#include "Game/Screens/NewsFeedView.h"
#include "Source/File/StringHash.h"
#include "Source/Network/SocialNetworking/NewsFeed.h"
#include "Source/Network/SocialNetworking/SocialNetworkManager.h"
#include "tests/Game/HUD/HUDTestSupport.h"

namespace
{
    // A feed that counts how often its post was marked read.
    class CountingFeed : public Ombrel::NewsFeed
    {
    public:
        // Whatever text is given is stored on the ordinary post, which starts unread; with
        // withContent false the feed's current post is the NullPost instead, so the view gets an
        // unread post whose content is null.
        explicit CountingFeed(const char* text, bool withContent = true)
        {
            post.SetContent(text);
            post.SetUnread(true);
            if (withContent)
                SetCurrentNewsPost(&post);
            else
                SetCurrentNewsPost(&empty);
        }
        // Only counts the calls, so a test can check that the view marks a post read once rather
        // than on every frame the panel is out.
        void SetCurrentNewsPostRead() override { ++reads; }

        // A post whose content is missing altogether.
        class NullPost : public Ombrel::NewsPost
        {
        public:
            NullPost() { SetUnread(true); }
            const char* GetContent() const override { return nullptr; }
        };
        Ombrel::NewsPost post;
        NullPost empty;
        int reads = 0;
    };

    class NewsFeedTest : public HUDTest::Fixture
    {
    protected:
        void SetUp() override
        {
            HUDTest::Fixture::SetUp();
            m_view.reset(new NewsFeedView(true));
            m_view->SetPosition(_Vector2<float>(0.0f, 0.0f));
            // lastNewsItem is game-wide and ends up holding the hash of the news last read; it is
            // saved and zeroed here and restored in TearDown, so each test starts with nothing
            // read and leaves the value as it found it.
            m_lastNews = game_work.lastNewsItem;
            game_work.lastNewsItem = 0;
        }
        void TearDown() override
        {
            m_view.reset();
            game_work.lastNewsItem = m_lastNews;
            HUDTest::Fixture::TearDown();
        }
        void Frame()
        {
            Step();
            m_view->Update();
        }
        void OpenAtRest()
        {
            m_view->Slide();
            for (int i = 0; i < 6; ++i)
                Frame();
        }
        std::string Shown(const char* text)
        {
            // The returned buffer belongs to the caller and is released with delete[]; the call
            // also sets the view's url and link text, which the mark-up test reads right after it.
            char* shown = m_view->ProcessNewsString(text);
            std::string result(shown);
            delete[] shown;
            return result;
        }

        std::unique_ptr<NewsFeedView> m_view;
        u32 m_lastNews = 0;
    };
}

TEST_F(NewsFeedTest, LinkMarkUpIsTakenOutOfTheTextAndCollectedIntoOneLink)
{
    // Worked examples: tag names match in any case; an unknown tag such as [b] loses only its "[";
    // "[url=x]label" with no closing tag still yields url x and label but shows "url=x]label"; the
    // label stops at the next "[", so "a[b]c" gives "a"; two links join into url "pq" and label
    // "onetwo"; a lone "[" vanishes.
    struct Case
    {
        const char* text;
        const char* shown;
        const char* url;
        const char* label;
    } const cases[] = {
        {"News [url=target]Read more[/url] today", "News  today", "target", "Read more"},
        {"[UrL=x]y[/URL]", "", "x", "y"},
        {"[url=x]y[/UrL]", "", "x", "y"},
        {"a [b] c", "a b] c", "", ""},
        {"[url=x]label", "url=x]label", "x", "label"},
        {"[url=x][/url]", "", "x", ""},
        {"[url=x]a[b]c[/url]", "", "x", "a"},
        {"[url=p]one[/url] and [url=q]two[/url]", " and ", "pq", "onetwo"},
        {"[", "", "", ""},
        {"[url", "url", "", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Shown(c.text), c.shown) << c.text;
        EXPECT_EQ(m_view->GetUrl(), c.url) << c.text;
        EXPECT_EQ(m_view->GetLinkText(), c.label) << c.text;
        // A link button exists only when both the url and the label are non-empty, so
        // "[url=x][/url]" gets none.
        EXPECT_EQ(m_view->GetLinkButton() != nullptr, *c.url && *c.label) << c.text;
    }
    // Two sample points: a 200-wide label gives 180 and a 40-wide one gives 48, so the width is
    // not a fixed fraction of the label's.
    EXPECT_FLOAT_EQ(NewsFeedView::LinkButtonWidth(200.0f), 180.0f);
    EXPECT_FLOAT_EQ(NewsFeedView::LinkButtonWidth(40.0f), 48.0f);
}

TEST_F(NewsFeedTest, OpeningThePanelMarksThePostReadAndStoresTheShownTextsHash)
{
    CountingFeed feed("Big [url=x]news[/url]!");
    m_view->OnNewsLoaded(Ombrel::SOCIAL_NETWORK_ERROR_NONE, &feed);
    EXPECT_TRUE(m_view->IsNewsUnread());
    Frame();
    EXPECT_TRUE(m_view->IsNewsUnread()) << "closed: still unread";
    EXPECT_EQ(game_work.lastNewsItem, 0u);
    EXPECT_GT(m_view->GetTextHeight(), 30.0f) << "the link's room";

    m_view->Slide();
    Frame();
    EXPECT_FALSE(m_view->IsNewsUnread());
    EXPECT_EQ(feed.reads, 1);
    // The hash is of the text as shown, with the mark-up removed: "Big [url=x]news[/url]!" becomes
    // "Big !".
    EXPECT_EQ(game_work.lastNewsItem, StringHash("Big !"));
    // Zeroing the hash shows that it is written again on each frame the panel is out, while the
    // feed is still marked read only once.
    game_work.lastNewsItem = 0;
    Frame();
    EXPECT_EQ(game_work.lastNewsItem, StringHash("Big !")) << "written every frame the panel is out";
    EXPECT_EQ(feed.reads, 1);
    EXPECT_TRUE(m_view->IsClippingSet());
}

TEST_F(NewsFeedTest, ErrorsAndPostsWithoutContentLeaveNoUnreadNewsOrAnEmptyText)
{
    CountingFeed first("First");
    m_view->OnNewsLoaded(Ombrel::SOCIAL_NETWORK_ERROR_NONE, &first);
    const u32 firstHash = m_view->GetNewsHash();
    CountingFeed failed("Second");
    // A non-zero error clears the unread flag but keeps the earlier text, so the hash still
    // matches "First"; a null feed with no error clears the flag too.
    m_view->OnNewsLoaded(static_cast<Ombrel::SocialNetworkErrorType>(1), &failed);
    EXPECT_FALSE(m_view->IsNewsUnread());
    EXPECT_EQ(m_view->GetNewsHash(), firstHash) << "the text stays";
    m_view->OnNewsLoaded(Ombrel::SOCIAL_NETWORK_ERROR_NONE, nullptr);
    EXPECT_FALSE(m_view->IsNewsUnread());

    // A post whose content is null still counts as unread news, shown as the empty string and with
    // no link button.
    CountingFeed missing("", false);
    m_view->OnNewsLoaded(Ombrel::SOCIAL_NETWORK_ERROR_NONE, &missing);
    EXPECT_TRUE(m_view->IsNewsUnread());
    EXPECT_EQ(m_view->GetNewsHash(), StringHash(""));
    EXPECT_EQ(m_view->GetLinkButton(), nullptr);
}

TEST_F(NewsFeedTest, ATallTextRestsInItsRangeStopsAtItsLimitsAndAFlingCoasts)
{
    OpenAtRest();
    m_view->SetTextHeight(300.0f);
    struct Case
    {
        float fling, stop, rest;
    } const cases[] = {
        {1000.0f, 365.0f, 236.0f},
        {-1000.0f, -64.0f, 80.0f},
    };
    for (const Case& c : cases)
    {
        m_view->SetScrollVelocity(c.fling);
        Frame();
        // A fling of 1000 would carry past the rest range in one frame, so it is stopped hard at
        // 365 with its velocity zeroed; downwards the stop is at -64. Over the following frames
        // the text returns to the nearer end of the rest range, 236 or 80.
        EXPECT_FLOAT_EQ(m_view->GetScroll(), c.stop);
        EXPECT_EQ(m_view->GetScrollVelocity(), 0.0f);
        for (int i = 0; i < 200; ++i)
            Frame();
        EXPECT_FLOAT_EQ(m_view->GetScroll(), c.rest);
    }
    // Anywhere in [80, 236] is a rest.
    m_view->SetScrollVelocity(60.0f / 0.9f);
    // The velocity decays by 0.9 each frame and the scroll moves by the decayed value, so 60/0.9
    // gives 60 on the first frame and 54 on the second, the step checked here, with no pull back
    // inside the rest range.
    Frame();
    const float at = m_view->GetScroll();
    Frame();
    EXPECT_FLOAT_EQ(m_view->GetScroll(), at + 54.0f);

    m_view->SetTextHeight(0.0f);
    for (int i = 0; i < 200; ++i)
        Frame();
    EXPECT_FLOAT_EQ(m_view->GetScroll(), 80.0f);
    // Downwards: a short text is already at its upper limit.
    m_view->SetScrollVelocity(-10.0f);
    float speed = 10.0f, previous = m_view->GetScroll();
    for (;;)
    {
        // Mirrors the view's decay: 10 × 0.9^n first falls below 1 at n = 22 (about 0.985), and
        // after that frame the view's velocity reads zero.
        speed *= 0.9f;
        Frame();
        if (speed < 1.0f)
            break;
        EXPECT_NEAR(previous - m_view->GetScroll(), speed, 1e-3f);
        previous = m_view->GetScroll();
    }
    EXPECT_EQ(m_view->GetScrollVelocity(), 0.0f);
}

TEST_F(NewsFeedTest, AGlowAboveTheBandIsHiddenAndOneAcrossItsTopKeepsItsVisiblePart)
{
    const Ombrel::OmbrelRectangleT<float> clip(-480.0f, 83.0f, 960.0f, -83.0f);
    _Vector2<float> at(0.0f, 100.0f), size(20.0f, 20.0f);
    float v0 = 0.0f, v1 = 1.0f;
    // The clip band's top is at 83; a 20-tall sprite centred at y 100 spans 90 to 110, wholly
    // above it, so it is rejected.
    EXPECT_FALSE(NewsFeedView::UpdateTextureData(&at, &size, &v0, &v1, &clip));
    at = _Vector2<float>(0.0f, 83.0f);
    // Centred on 83 the sprite spans 73 to 93; its upper half is cut, leaving a height of 10
    // centred at 78, and v0 moves to 0.5 so the visible half keeps its own part of the texture.
    EXPECT_TRUE(NewsFeedView::UpdateTextureData(&at, &size, &v0, &v1, &clip));
    EXPECT_FLOAT_EQ(v0, 0.5f);
    EXPECT_FLOAT_EQ(v1, 1.0f);
    EXPECT_FLOAT_EQ(size.y, 10.0f);
    EXPECT_FLOAT_EQ(at.y, 78.0f);
}

TEST_F(NewsFeedTest, ThePanelHoldsTheNewsCallbackOnlyWhileItLives)
{
    Ombrel::SocialNetworkManager* manager = Ombrel::SocialNetworkManager::GetInstance();
    EXPECT_FALSE(manager->GetNewsLoadedCallback().IsNull());
    CountingFeed feed("Through the manager");
    manager->GetNewsLoadedCallback()(Ombrel::SOCIAL_NETWORK_ERROR_NONE, &feed);
    EXPECT_TRUE(m_view->IsNewsUnread());
    m_view.reset();
    EXPECT_TRUE(manager->GetNewsLoadedCallback().IsNull());
    // A late answer reaches nothing.
    manager->GetNewsLoadedCallback()(Ombrel::SOCIAL_NETWORK_ERROR_NONE, &feed);
}
