/*
 * Holds the service's news as text posts in one feed. Each post calls its read callback when it is
 * marked read. The feed keeps its posts in insertion order along with a current post and an unread
 * count. Posts that Purge removes are kept in a second list until the feed is destroyed, and both
 * lists release their posts then.
 */
#include "SocialNetworks/Corvixnet/src/CorvixNet_NewsPost.h"

namespace Ombrel
{
    CorvixNet_NewsPost::CorvixNet_NewsPost(IsReadCallback readCallback, bool unread)
        : m_readCallback(readCallback), m_isUnread(unread), m_contentType(NEWS_POST_CONTENT_TYPE_NONE)
    {
    }

    void CorvixNet_NewsPost::SetUnread(bool unread)
    {
        // The callback runs before the flag changes, and it runs on every mark-read, including for
        // posts already read.
        if (!unread)
            m_readCallback();
        m_isUnread = unread;
    }

    CorvixNet_NewsFeed::CorvixNet_NewsFeed() : m_currentNews(nullptr) { SetUnreadPostCount(0); }

    CorvixNet_NewsFeed::~CorvixNet_NewsFeed()
    {
        for (INewsPost* post : m_newsPosts)
            post->Release();
        for (INewsPost* post : m_purgedPosts)
            post->Release();
        m_newsPosts.clear();
        m_purgedPosts.clear();
        m_currentNews = nullptr;
    }

    void CorvixNet_NewsFeed::AddNewsPost(INewsPost* post)
    {
        if (!post)
            return;
        m_newsPosts.push_back(post);
        // The current post moves to the new one only when there is none or the current one is
        // read, so an unread current post stays current.
        if (!m_currentNews || !m_currentNews->IsUnread())
            m_currentNews = post;
        if (m_currentNews->IsUnread())
            SetUnreadPostCount(GetUnreadPostCount() + 1);
    }

    INewsPost* CorvixNet_NewsFeed::GetCurrentNewsPost()
    {
        // Worked out again on every call: the first unread post in insertion order wins.
        m_currentNews = nullptr;
        for (INewsPost* post : m_newsPosts)
        {
            if (post->IsUnread())
            {
                m_currentNews = post;
                return m_currentNews;
            }
        }
        if (!m_newsPosts.empty())
            m_currentNews = m_newsPosts.back();
        return m_currentNews;
    }

    bool CorvixNet_NewsFeed::IsCurrentNewsPostRead()
    {
        INewsPost* post = GetCurrentNewsPost();
        return !post || !post->IsUnread();
    }

    void CorvixNet_NewsFeed::SetCurrentNewsPostRead()
    {
        if (!m_currentNews)
            return;
        // The count is lowered only for an unread post and never below zero, so repeated calls do
        // not count twice. SetUnread(false) still fires the callback each time.
        if (GetUnreadPostCount() > 0 && m_currentNews->IsUnread())
            SetUnreadPostCount(GetUnreadPostCount() - 1);
        m_currentNews->SetUnread(false);
    }

    void CorvixNet_NewsFeed::Purge()
    {
        m_currentNews = nullptr;
        // Posts are moved, not released, because callers may still hold pointers to them; the
        // destructor releases them.
        m_purgedPosts.insert(m_purgedPosts.end(), m_newsPosts.begin(), m_newsPosts.end());
        m_newsPosts.clear();
        SetUnreadPostCount(0);
    }
}
