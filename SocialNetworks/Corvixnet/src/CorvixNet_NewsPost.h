#pragma once
// The online service's news as one feed of the social layer: a text post per news media
// item, filled by the campaigns; marking a post read reports the read to its media item.

#include <string>
#include <vector>

#include "SocialNetworks/Corvixnet/src/MediaManager.h"
#include "Source/Network/SocialNetworking/NewsFeed.h"

namespace Ombrel
{
    class CorvixNet_NewsPost : public INewsPost
    {
    public:
        CorvixNet_NewsPost(IsReadCallback readCallback, bool unread);
        virtual ~CorvixNet_NewsPost() {}

        void SetContent(const char* content) { m_content = content ? content : ""; }
        const char* GetContent() const override { return m_content.c_str(); }
        NewsPostContentType GetContentType() const override { return m_contentType; }
        const char* GetMimeType() const override { return nullptr; }
        const char* GetExpirationDateString() const override { return nullptr; }
        bool IsUnread() const override { return m_isUnread; }
        // Marking it read reports the read every time, even when it was read already.
        void SetUnread(bool unread) override;
        void Release() override { delete this; }

    private:
        IsReadCallback m_readCallback;
        bool m_isUnread;
        std::string m_content;
        NewsPostContentType m_contentType;
    };

    class CorvixNet_NewsFeed : public NewsFeed
    {
    public:
        CorvixNet_NewsFeed();
        ~CorvixNet_NewsFeed() override;

        // Owned from now on; a null post is ignored.
        void AddNewsPost(INewsPost* post);
        // The first unread post, else the last one; none for an empty feed.
        INewsPost* GetCurrentNewsPost() override;
        bool IsCurrentNewsPostRead();
        void SetCurrentNewsPostRead() override;
        void RequestMoreNews() override {}
        // Forgets every post and the unread count. The forgotten posts stay valid (whoever
        // showed one may still hold it) until the feed is released.
        void Purge();
        void Release() override { delete this; }

        size_t GetPostCount() const { return m_newsPosts.size(); }

    private:
        INewsPost* m_currentNews;
        std::vector<INewsPost*> m_newsPosts;
        std::vector<INewsPost*> m_purgedPosts;
    };
}
